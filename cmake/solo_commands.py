#!/usr/bin/env python3
"""One compile command per source file, out of a batched build.

A batched build (cmake/unity.cmake) compiles several .cpp files as one
translation unit, and its compile_commands.json names the batches, not the
files. clang-tidy and the check that each file includes what it uses need
each file on its own, as a file-by-file build compiles it:

    solo_commands.py BUILD_FOLDER OUTPUT_FOLDER

writes OUTPUT_FOLDER/compile_commands.json with one entry per source file:
a batch's files get their batch's command with the batch replaced by the
file. Every command loses what only a batch needs (QV_UNITY_BUILD, which
leaves the poison of platform/safeguards.h out, and gcc's
-Wno-subobject-linkage) and the precompiled header, which would hand a file
headers it does not include itself. The output is written only when it
changed, so its time stamp says when the commands last changed.
"""

import json
import os
import re
import shlex
import sys

INCLUDE = re.compile(r'^#include "([^"]+\.(?:cpp|cc|cxx|c))"\s*$')
BATCH_ONLY = {"-DQV_UNITY_BUILD", "-Wno-subobject-linkage", "-Winvalid-pch"}


def batch_members(path):
    with open(path, encoding="utf-8") as f:
        return [m.group(1) for m in (INCLUDE.match(line) for line in f) if m]


def solo_arguments(arguments, source):
    """The batch's (or the file's) arguments for the one file, without the
    precompiled header and without what only a batch needs."""
    out = []
    i = 0
    while i < len(arguments):
        a = arguments[i]
        nxt = arguments[i + 1] if i + 1 < len(arguments) else ""
        if a in BATCH_ONLY:
            i += 1
            continue
        # gcc: -include <target>/cmake_pch.hxx; clang: -Xclang -include-pch
        # -Xclang <pch> -Xclang -include -Xclang <target>/cmake_pch.hxx.
        if a == "-include" and "cmake_pch" in nxt:
            i += 2
            continue
        if a == "-Xclang" and nxt in ("-include-pch", "-include"):
            i += 4
            continue
        if a == "-c":
            out += ["-c", source]
            i += 2
            continue
        out.append(a)
        i += 1
    return out


def main():
    if len(sys.argv) != 3:
        print("usage: solo_commands.py BUILD_FOLDER OUTPUT_FOLDER", file=sys.stderr)
        return 2
    build, output = (os.path.abspath(p) for p in sys.argv[1:])
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    own = {os.path.abspath(os.path.join(e["directory"], e["file"])) for e in entries}
    solo = {}
    for e in entries:
        path = os.path.abspath(os.path.join(e["directory"], e["file"]))
        arguments = e.get("arguments") or shlex.split(e["command"])
        sources = [path]
        if os.sep + "Unity" + os.sep in path and path.startswith(build + os.sep):
            # A file that has an entry of its own (the benchmark files)
            # keeps that one.
            sources = [s for s in batch_members(path) if os.path.abspath(s) not in own]
        for source in sources:
            solo[source] = {
                "directory": e["directory"],
                "file": source,
                "arguments": solo_arguments(arguments, source),
            }
    text = json.dumps([solo[k] for k in sorted(solo)], indent=1) + "\n"
    os.makedirs(output, exist_ok=True)
    target = os.path.join(output, "compile_commands.json")
    try:
        with open(target, encoding="utf-8") as f:
            if f.read() == text:
                return 0
    except OSError:
        pass
    with open(target + ".new", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(target + ".new", target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
