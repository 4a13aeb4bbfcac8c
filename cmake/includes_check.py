#!/usr/bin/env python3
"""Each file includes what it uses: compiles files one by one.

    includes_check.py SOLO_COMMANDS STAMP_FOLDER JOBS FILE...

A batched build compiles a file after the other files of its batch, so a
file that uses a header it does not include compiles there while an earlier
file of the batch includes it. This compiles each FILE on its own (syntax
only), with its own command out of SOLO_COMMANDS (cmake/solo_commands.py:
no batch, no precompiled header): a .cpp as itself, a header as the only
include of an otherwise empty file, with the command of a .cpp beside it.
A file that passed is not compiled again while its text and its command
stay the same (a stamp in STAMP_FOLDER). Prints each failure with the
compiler's output and exits 1 when any failed.
"""

import concurrent.futures
import hashlib
import json
import os
import subprocess
import sys


def command_for(path, commands, by_folder):
    """The .cpp's own arguments; for a header, those of the .cpp of the same
    name, or of another .cpp of its folder or the nearest folder above."""
    if path in commands:
        return commands[path], None
    stem = os.path.splitext(path)[0]
    for ext in (".cpp", ".cc"):
        if stem + ext in commands:
            return commands[stem + ext], path
    folder = os.path.dirname(path)
    while folder and folder != os.path.dirname(folder):
        if folder in by_folder:
            return commands[by_folder[folder]], path
        folder = os.path.dirname(folder)
    return None, path


def syntax_only(arguments, source, header):
    out = []
    i = 0
    while i < len(arguments):
        a = arguments[i]
        if a == "-o":
            i += 2
            continue
        if a == "-c":
            out += ["-fsyntax-only"] + (["-x", "c++", "-"] if header else [source])
            i += 2
            continue
        if header and a == source:
            i += 1
            continue
        out.append(a)
        i += 1
    return out


def main():
    if len(sys.argv) < 4:
        print("usage: includes_check.py SOLO_COMMANDS STAMP_FOLDER JOBS FILE...", file=sys.stderr)
        return 2
    database, stamps, jobs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    files = [os.path.abspath(f) for f in sys.argv[4:]]
    with open(database, encoding="utf-8") as f:
        entries = json.load(f)
    commands = {e["file"]: (e["directory"], e["arguments"]) for e in entries}
    by_folder = {}
    for path in sorted(commands):
        by_folder.setdefault(os.path.dirname(path), path)
    os.makedirs(stamps, exist_ok=True)

    def check(path):
        found, header = command_for(path, commands, by_folder)
        if found is None:
            return path, None, "no compile command for it or a .cpp beside it"
        directory, arguments = found
        source = arguments[arguments.index("-c") + 1]
        argv = syntax_only(arguments, source, header)
        with open(path, "rb") as f:
            text = f.read()
        key = hashlib.sha256(path.encode() + b"\0" + text + b"\0" + "\0".join(argv).encode()).hexdigest()
        stamp = os.path.join(stamps, key)
        if os.path.exists(stamp):
            return path, True, ""
        given = f'#include "{header}"\n' if header else None
        run = subprocess.run(argv, cwd=directory, input=given, capture_output=True, text=True)
        if run.returncode == 0:
            open(stamp, "w").close()
            return path, True, ""
        return path, False, run.stdout + run.stderr

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        for path, ok, output in pool.map(check, files):
            if not ok:
                failed += 1
                print(f"includes: {os.path.relpath(path)}: does not compile on its own")
                print(output.rstrip())
    print(f"includes: {len(files) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
