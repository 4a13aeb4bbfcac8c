#!/usr/bin/env python3
"""The mining-base panel's influence warning while the owner has not yet
been warned that the base may defect: "Revolt_Yellow.png", the map's red
"RevoltWarning.PNG" (60_map_status.py) in yellow, an exclamation mark in a
ring at 24 x 24 pixels.

Drawn from a function of the pixel; the same bytes come out on every run.

usage: 62_influence_warnings.py GFX_FOLDER
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gfxlib import png  # noqa: E402

SIZE = 24
YELLOW = (250, 210, 50)


def warning(x, y):
    # On a 16 x 16 grid: a ring round the mark, the mark's bar and dot.
    gx, gy = x * 16 // SIZE, y * 16 // SIZE
    d = (2 * gx - 15) ** 2 + (2 * gy - 15) ** 2
    ring = 12 ** 2 <= d <= 15 ** 2
    mark = 7 <= gx <= 8 and (3 <= gy <= 9 or 11 <= gy <= 12)
    return YELLOW + (255 if ring or mark else 0,)


def main(root):
    png.write(os.path.join(root, "Revolt_Yellow.png"), SIZE, SIZE, png.square(SIZE, warning))


if __name__ == "__main__":
    main(sys.argv[1])
