"""Writing generated files: a temporary name in the same folder, then a
rename, so a reader never sees half a file."""

import os


def write_bytes(path, data):
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)
    # One temporary name per process: two builds of one tree may make the
    # graphics at the same time.
    temp = "%s.%d.tmp" % (path, os.getpid())
    with open(temp, "wb") as f:
        f.write(data)
    os.replace(temp, path)


def write_text(path, text):
    write_bytes(path, text.encode("ascii"))


def write_text_if_changed(path, text):
    """Writes the text only when the file holds another, so what a build
    makes from the file is not made again for nothing."""
    try:
        with open(path, encoding="ascii") as f:
            if f.read() == text:
                return
    except (OSError, UnicodeDecodeError):
        pass
    write_text(path, text)
