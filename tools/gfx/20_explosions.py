#!/usr/bin/env python3
"""Explosion strips "Exp_01.png" to "Exp_13.png": 16 square frames left to
right, a fireball disc that swells and fades inside a ring that runs
outward; each strip has its own size, palette and grain. And
"shockwave.png", one bright ring, and "explosion01.png", the invasion's
ground units' small hit (the first strip's look at a quarter of its area).

The impact effect names "exp_01.png": under case-insensitive file names
and resource keys that is "Exp_01.png", so it is not written twice.

usage: 20_explosions.py GFX_FOLDER
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gfxlib import png, shapes  # noqa: E402

FRAMES = 16

PALETTES = [
    [(0, (64, 8, 0)), (100, (216, 64, 8)), (180, (255, 180, 48)), (255, (255, 250, 220))],   # fire
    [(0, (8, 16, 64)), (100, (40, 96, 224)), (180, (140, 200, 255)), (255, (240, 250, 255))],  # plasma
    [(0, (40, 0, 48)), (100, (160, 32, 200)), (180, (236, 140, 255)), (255, (255, 240, 255))],  # violet
    [(0, (16, 40, 0)), (100, (72, 200, 32)), (180, (190, 255, 120)), (255, (245, 255, 230))],   # green
]


def strip(index, side):
    seed = 1000 + index * 37
    palette = PALETTES[index % len(PALETTES)]
    width = side * FRAMES
    out = bytearray(width * side * 4)
    centre = side  # in half pixels
    full = side * 128  # half the side in 1/256 pixel
    for frame in range(FRAMES):
        # 0..255 over the strip's life.
        age = (frame * 255) // (FRAMES - 1)
        disc_radius = full * (96 + age) // 352
        ring_radius = full * (40 + age * 3 // 4) // 256
        ring_width = full // 10 + full * age // 2048
        life = 255 - age * age // 300
        for y in range(side):
            for x in range(side):
                d = shapes.distance(x, y, centre, centre)
                grain = shapes.fractal_noise(seed + frame * 7, x, y, max(2, side // 6), 2)
                disc = shapes.falloff(d, disc_radius, 1)
                disc = shapes.scale(disc, 128 + grain // 2)
                rim = shapes.ring(d, ring_radius, ring_width)
                heat = min(255, disc + rim * 3 // 4)
                heat = shapes.scale(heat, max(0, life))
                r, g, b = shapes.ramp(palette, heat)
                at = ((y * width) + frame * side + x) * 4
                out[at] = shapes.scale(r, heat)
                out[at + 1] = shapes.scale(g, heat)
                out[at + 2] = shapes.scale(b, heat)
                out[at + 3] = heat
    return width, side, out


def shockwave(side):
    full = side * 128
    out = bytearray()
    for y in range(side):
        for x in range(side):
            d = shapes.distance(x, y, side, side)
            v = shapes.ring(d, full * 3 // 4, full // 5)
            out += bytes((v, v, min(255, v + v // 4), v))
    return out


def main(root):
    folder = os.path.join(root, "explosions")
    for index in range(13):
        side = 32 if index % 3 == 2 else 64
        width, height, pixels = strip(index, side)
        png.write(os.path.join(folder, "Exp_%02d.png" % (index + 1)), width, height, pixels)
    png.write(os.path.join(folder, "shockwave.png"), 128, 128, shockwave(128))
    width, height, pixels = strip(0, 32)
    png.write(os.path.join(folder, "explosion01.png"), width, height, pixels)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
