#!/usr/bin/env python3
"""Every file a generator's second run wrote holds the first run's bytes.

    same_bytes.py SECOND_RUN FIRST_RUN

Walks SECOND_RUN and compares each file, byte for byte, with the file of
the same relative path under FIRST_RUN (which may hold more: the build's
folder also gets other generators' files). Prints each file that differs
or is missing and exits 1; prints the count and exits 0 when all match.
One process for every file: a cmp per file cost more than the generator.
"""

import os
import sys

CHUNK = 1 << 20


def same_file(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        while True:
            block = fa.read(CHUNK)
            if block != fb.read(CHUNK):
                return False
            if not block:
                return True


def main(args):
    if len(args) != 2:
        print(__doc__.strip().splitlines()[2].strip())
        return 2
    second, first = args
    if not os.path.isdir(second):
        print(f"same_bytes: no folder {second}")
        return 2
    compared = 0
    bad = 0
    for folder, subfolders, files in os.walk(second):
        subfolders.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, second)
            other = os.path.join(first, rel)
            compared += 1
            if not os.path.isfile(other):
                print(f"same_bytes: {rel}: not in {first}")
                bad += 1
            elif not same_file(path, other):
                print(f"same_bytes: {rel}: differs")
                bad += 1
    if compared == 0:
        print(f"same_bytes: {second} holds no file")
        return 1
    print(f"same_bytes: {compared} files, {bad} differ")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
