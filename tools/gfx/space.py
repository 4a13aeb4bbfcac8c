#!/usr/bin/env python3
"""The background of the 3D views, in "Space/": the star sprites
"Star0.png" to "Star3.png" (a soft radial dot, each with its own core size
and halo), the nebulae "nebula0.png" to "nebula7.png" (seeded cloudy noise
in one palette each, fading out towards the edges) and "white_Star2.png",
the plain white dot of the galaxy map's star field.

In "Space/battles/", the battle viewer's backdrop: a coloured pair of
nebulae for each empire colour ("nebula_blue0.png", "nebula_red0.png" and
"nebula_red1.png", "nebula_yellow0.png", "nebula_green0.png",
"nebula_purple0.png", "nebula_white0.png"), three neutral ones
("Nebula_generic0.png" to "Nebula_generic2.png") and "nebula0.png" to
"nebula7.png" of its own, all 64 pixels square (they are drawn soft).

The battle asks for "white_star2.png": under case-insensitive file names and
resource keys that is "white_Star2.png", so it is not written twice.

usage: space.py GFX_FOLDER
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gfxlib import png, shapes  # noqa: E402

# (core radius, halo radius) as fractions of 256 of half the side, and tint.
STARS = [
    (60, 256, (255, 255, 255)),
    (40, 220, (255, 250, 235)),
    (90, 256, (235, 245, 255)),
    (30, 180, (255, 255, 250)),
]

NEBULA_PALETTES = [
    [(0, (0, 0, 0)), (120, (40, 20, 90)), (200, (150, 70, 200)), (255, (255, 200, 255))],
    [(0, (0, 0, 0)), (120, (10, 40, 90)), (200, (60, 140, 220)), (255, (210, 240, 255))],
    [(0, (0, 0, 0)), (120, (90, 20, 20)), (200, (220, 90, 60)), (255, (255, 220, 180))],
    [(0, (0, 0, 0)), (120, (10, 60, 50)), (200, (60, 190, 150)), (255, (210, 255, 230))],
    [(0, (0, 0, 0)), (120, (70, 50, 10)), (200, (210, 160, 60)), (255, (255, 245, 200))],
    [(0, (0, 0, 0)), (120, (60, 10, 60)), (200, (200, 60, 160)), (255, (255, 210, 240))],
    [(0, (0, 0, 0)), (120, (20, 30, 70)), (200, (110, 120, 210)), (255, (235, 235, 255))],
    [(0, (0, 0, 0)), (120, (40, 40, 40)), (200, (150, 150, 170)), (255, (250, 250, 255))],
]


def star(side, core, halo, tint):
    full = side * 128  # half the side in 1/256 pixel
    out = bytearray()
    for y in range(side):
        for x in range(side):
            d = shapes.distance(x, y, side, side)
            bright = shapes.falloff(d, full * core // 256, 1)
            glow = shapes.falloff(d, full * halo // 256, 3)
            a = min(255, bright + glow // 2)
            out += bytes((shapes.scale(tint[0], 255), shapes.scale(tint[1], 255), shapes.scale(tint[2], 255), a))
    return out


# The battle backdrop's named nebulae: (file name, palette index, seed).
BATTLE_NEBULAE = [
    ("nebula_blue0.png", 1, 7001), ("nebula_red0.png", 2, 7002), ("nebula_red1.png", 2, 7003),
    ("nebula_yellow0.png", 4, 7004), ("nebula_green0.png", 3, 7005), ("nebula_purple0.png", 0, 7006),
    ("nebula_white0.png", 7, 7007), ("Nebula_generic0.png", 6, 7008), ("Nebula_generic1.png", 7, 7009),
    ("Nebula_generic2.png", 5, 7010),
]
BATTLE_NEBULA_SIDE = 64


def nebula(index, side):
    return cloud_texture(5000 + index * 101, NEBULA_PALETTES[index], side)


def cloud_texture(seed, palette, side):
    full = side * 128
    out = bytearray()
    for y in range(side):
        for x in range(side):
            cloud = shapes.fractal_noise(seed, x, y, max(4, side // 4), 4)
            edge = shapes.falloff(shapes.distance(x, y, side, side), full, 1)
            density = shapes.scale(cloud, edge)
            r, g, b = shapes.ramp(palette, density)
            out += bytes((r, g, b, shapes.scale(density, 200)))
    return out


def main(root):
    folder = os.path.join(root, "Space")
    for index, (core, halo, tint) in enumerate(STARS):
        png.write(os.path.join(folder, "Star%d.png" % index), 32, 32, star(32, core, halo, tint))
    for index in range(8):
        png.write(os.path.join(folder, "nebula%d.png" % index), 128, 128, nebula(index, 128))
    png.write(os.path.join(folder, "white_Star2.png"), 16, 16, star(16, 80, 200, (255, 255, 255)))
    battles = os.path.join(folder, "battles")
    side = BATTLE_NEBULA_SIDE
    for name, palette, seed in BATTLE_NEBULAE:
        png.write(os.path.join(battles, name), side, side, cloud_texture(seed, NEBULA_PALETTES[palette], side))
    for index in range(8):
        png.write(os.path.join(battles, "nebula%d.png" % index), side, side,
                  cloud_texture(7100 + index * 13, NEBULA_PALETTES[index], side))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
