"""An INI writer: sections in the order given, "KEY=value" lines, CRLF-free
and without blanks around the "=", numbers as the game writes them."""

from . import output


def format_value(value):
    if isinstance(value, float):
        return "%f" % value
    return str(value)


def encode(sections):
    """sections: list of (name, list of (key, value))."""
    lines = []
    for name, keys in sections:
        if lines:
            lines.append("")
        lines.append("[%s]" % name)
        for key, value in keys:
            lines.append("%s=%s" % (key, format_value(value)))
    return "\n".join(lines) + "\n"


def write(path, sections):
    output.write_text(path, encode(sections))
