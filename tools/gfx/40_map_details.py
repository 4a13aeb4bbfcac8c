#!/usr/bin/env python3
"""Small map graphics: the construction beam's ring ("details/ring3.png"),
the map-object overlay icons ("Overlays/*_16.png" and the 32-pixel
"ZoomIcon_Planet_*.png" glyphs), the hard-point indicator
("models/hardpoint.x", a small octahedron) and the planet terrain edge
masks ("Terrain/<pattern>Side<side><variant>.png": white where the
neighbouring tile's terrain shows through, black elsewhere).

usage: 40_map_details.py GFX_FOLDER
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gfxlib import png, shapes, xfile  # noqa: E402


def ring3(size):
    radius = size * 96  # three quarters of the half side, in 1/256 pixel
    width = size * 24

    def pixel(x, y):
        v = shapes.ring(shapes.distance(x, y, size, size), radius, width)
        return (v, v, v, v)
    return png.square(size, pixel)


# Overlay glyphs on a 16 × 16 grid: a function of the pixel giving 0..255.
def glyph_diamond(x, y):
    return 255 if abs(2 * x + 1 - 16) + abs(2 * y + 1 - 16) <= 14 else 0


def glyph_square(x, y):
    return 255 if 2 <= x <= 13 and 2 <= y <= 13 else 0


def glyph_flag(x, y):
    pole = x in (3, 4) and 1 <= y <= 14
    cloth = 5 <= x <= 13 and 2 <= y <= 8
    return 255 if pole or cloth else 0


def glyph_rocks(x, y):
    for cx2, cy2, r in ((10, 10, 4), (22, 12, 3), (14, 22, 4)):
        if shapes.distance(x, y, cx2, cy2) < r * 256:
            return 255
    return 0


def glyph_cross(x, y):
    return 255 if abs(x - y) <= 1 or abs(x + y - 15) <= 1 else 0


def icon(size, shape, colour):
    def pixel(x, y):
        v = shape(x * 16 // size, y * 16 // size)
        return (colour[0], colour[1], colour[2], v)
    return png.square(size, pixel)


def zoom_icon(kind):
    size = 32

    def pixel(x, y):
        d = shapes.distance(x, y, size, size)
        disc = d < 12 * 256
        rim = shapes.ring(d, 13 * 256, 2 * 256)
        if kind == "Defended":
            colour = (220, 60, 50)
            mark = abs(x - 16) <= 1 or abs(y - 16) <= 1
        elif kind == "Occupied":
            colour = (80, 200, 90)
            mark = shapes.distance(x, y, size, size) < 5 * 256
        else:
            colour = (170, 170, 170)
            mark = False
        if mark and disc:
            return (255, 255, 255, 255)
        if disc:
            return (colour[0], colour[1], colour[2], 200)
        return (colour[0], colour[1], colour[2], rim)
    return png.square(size, pixel)


def octahedron(radius):
    r = radius
    positions = [(r, 0, 0), (-r, 0, 0), (0, r, 0), (0, -r, 0), (0, 0, r), (0, 0, -r)]
    faces = [[0, 2, 4], [4, 2, 1], [1, 2, 5], [5, 2, 0], [4, 3, 0], [1, 3, 4], [5, 3, 1], [0, 3, 5]]
    material = ((1.0, 0.0, 0.0, 0.5), 0.0, (0.0, 0.0, 0.0), (0.0, 0.0, 0.0), None)
    mesh = xfile.Mesh("HardPointMesh", positions, faces, materials=[material], face_materials=[0] * 8)
    return xfile.Frame("HardPoint", meshes=[mesh])


# The sides each pattern shows, for the side the mask is named by: one side;
# a run of two from the named side on (N, E, S, W order); a run of three
# centred on it; all four.
SIDES = "NESW"


def mask_sides(pattern, side):
    i = SIDES.index(side)
    if pattern == 1:
        return [i]
    if pattern == 2:
        return [i, (i + 1) % 4]
    if pattern == 3:
        return [(i + 3) % 4, i, (i + 1) % 4]
    return [0, 1, 2, 3]


def edge_mask(size, pattern, side, variant):
    sides = mask_sides(pattern, side)
    reach = size * 2 // 5  # how far the neighbour shows through

    def pixel(x, y):
        wobble = (shapes.fractal_noise(97 + variant * 31 + pattern * 7 + SIDES.index(side), x, y, 8, 2) - 128) // 32
        best = 0
        for s in sides:
            edge = (y, size - 1 - x, size - 1 - y, x)[s]  # pixels from side s
            d = edge + wobble
            if d < reach:
                best = max(best, (reach - max(d, 0)) * 255 // reach)
        return (best, best, best, 255)
    return png.square(size, pixel)


def main(root):
    png.write(os.path.join(root, "details", "ring3.png"), 64, 64, ring3(64))
    overlays = os.path.join(root, "Overlays")
    for name, shape, colour in (("Anomaly", glyph_diamond, (200, 120, 255)),
                                ("Resource", glyph_square, (255, 210, 60)),
                                ("RallyPoint", glyph_flag, (90, 200, 255)),
                                ("AsteroidField", glyph_rocks, (180, 150, 120)),
                                ("Destination", glyph_cross, (120, 255, 120))):
        png.write(os.path.join(overlays, name + "_16.png"), 16, 16, icon(16, shape, colour))
    for kind in ("Defended", "Occupied", "Empty"):
        # The galaxy view asks for these at the top of the gfx folder.
        png.write(os.path.join(root, "ZoomIcon_Planet_%s.png" % kind), 32, 32, zoom_icon(kind))
    xfile.write(os.path.join(root, "models", "hardpoint.x"), [octahedron(0.1)])
    terrain = os.path.join(root, "Terrain")
    for pattern in range(1, 5):
        for side in SIDES:
            for variant in range(2):
                name = "%dSide%s%d.png" % (pattern, side, variant + 1)
                png.write(os.path.join(terrain, name), 32, 32, edge_mask(32, pattern, side, variant))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
