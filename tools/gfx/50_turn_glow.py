#!/usr/bin/env python3
"""The game screen's turn-button glow ("models/Turn_Glow.png"): a soft
warm halo, brightest along a rounded bar the size of the button and fading
to clear at the picture's edge. The screen stretches it over the button and
breathes its alpha.

usage: 50_turn_glow.py GFX_FOLDER
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gfxlib import png, shapes  # noqa: E402

WIDTH, HEIGHT = 128, 32


def turn_glow():
    out = bytearray()
    half_bar = (WIDTH - HEIGHT) // 2  # the bar's straight part, each side of the middle
    radius = (HEIGHT // 2) * 256
    for y in range(HEIGHT):
        for x in range(WIDTH):
            # Distance to the bar's middle line, in 1/256 pixel.
            cx = min(max(2 * x + 1, WIDTH - 2 * half_bar), WIDTH + 2 * half_bar)
            dist = shapes.distance(x, y, cx, HEIGHT)
            a = shapes.falloff(dist, radius, 2)
            out += bytes((255, 214, 120, a))
    return bytes(out)


def main(root):
    png.write(os.path.join(root, "models", "Turn_Glow.png"), WIDTH, HEIGHT, turn_glow())


if __name__ == "__main__":
    main(sys.argv[1])
