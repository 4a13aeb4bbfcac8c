#!/usr/bin/env python3
"""Broken package sources give one clear error line from the generator and
exit code 1, never a traceback: each case writes one source into a scratch
folder and runs make_screens.py on it.

usage: bad_sources.py GFX_FOLDER SCRATCH
"""

import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# name, source text, text the error must hold
CASES = [
    ("not_toml", '[screen\nobjid = "A"\n', "Bad.toml"),
    ("no_screen", 'objid = "A"\n', "one [screen] table"),
    ("unknown_key", '[screen]\nobjid = "A"\ncolour = 3\n', "unknown keys colour"),
    ("unknown_style", '[screen]\nobjid = "A"\nstyle = "shiny"\n', "no style 'shiny'"),
    ("unknown_font", '[screen]\nobjid = "A"\nfont = "huge"\n', "no font style 'huge'"),
    ("twice", '[screen]\nobjid = "A"\n[[screen.control]]\nobjid = "a"\n', "the objid is used twice"),
    ("bad_rect", '[screen]\nobjid = "A"\nrect = [1, 2, 3]\n', "rect is [x, y, width, height]"),
    ("two_lines", '[screen]\nobjid = "A"\ntooltip = "one\\ntwo"\n', "is not a one-line word"),
    ("bad_script_key", '[screen]\nobjid = "A"\nscripts = { "Object.Size" = "1" }\n', "is no layout script key"),
    ("no_objid", '[screen]\ntag = "Button"\n', "a control without objid"),
    ("keys_not_table", '[screen]\nobjid = "A"\nkeys = 3\n', "Bad.toml"),
    ("control_not_table", '[screen]\nobjid = "A"\ncontrol = [1]\n', "Bad.toml"),
]


def main(gfx, scratch):
    failures = 0
    for name, text, expected in CASES:
        folder = os.path.join(scratch, name)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(os.path.join(folder, "src"))
        with open(os.path.join(folder, "src", "Bad.toml"), "w") as f:
            f.write(text)
        run = subprocess.run([sys.executable, "-B", os.path.join(HERE, "make_screens.py"), "--gfx", gfx,
                              "--sources", os.path.join(folder, "src"), "--screens", os.path.join(folder, "out"),
                              "--tips", os.path.join(folder, "out.tips")],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        lines = run.stderr.strip().splitlines()
        if run.returncode != 1 or len(lines) != 1 or expected not in lines[0] or \
                not lines[0].startswith("make_screens: "):
            print("%s: exit %d, stderr %r; expected one line holding %r" % (name, run.returncode, run.stderr,
                                                                           expected))
            failures += 1
        else:
            shutil.rmtree(folder, ignore_errors=True)
    print("%d of %d broken sources refused clearly" % (len(CASES) - failures, len(CASES)))
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
