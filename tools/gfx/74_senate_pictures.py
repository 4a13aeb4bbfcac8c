#!/usr/bin/env python3
"""The senate's and the alignments' pictures: "RovereZavozuz_small.png"
(the senate's gavel before a ring of member stars, for its notices,
72 x 72) and, in gfx/ethics, the three paths' emblems in two sizes
("ethic_good_large.png" 128 x 128, "ethic_good_small.png" 48 x 48, and
so for neutral and evil) with "Undecided_Large.png" for an empire that
has not chosen: a sun for good, a balance for neutral, a horned moon for
evil, a question of grey for undecided.

Every picture is drawn from a function of the pixel; the same bytes come
out on every run.

usage: 74_senate_pictures.py GFX_FOLDER
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gfxlib import png  # noqa: E402

SENATE_SIZE = 72


def senate(x, y):
    size = SENATE_SIZE
    cx, cy = x + 0.5 - size / 2, y + 0.5 - size / 2
    r = math.hypot(cx, cy)
    pixel = (18, 22, 48, 255)
    if r > size / 2 - 1:
        return (0, 0, 0, 0)
    # Twelve member stars on a ring.
    for k in range(12):
        a = k * math.pi / 6
        sx, sy = math.cos(a) * 27, math.sin(a) * 27
        if math.hypot(cx - sx, cy - sy) < 3.2:
            return (250, 226, 120, 255)
    # The gavel: a slanted head and a handle.
    u = (cx + cy) / math.sqrt(2)
    v = (cx - cy) / math.sqrt(2)
    if abs(u + 4) < 5 and abs(v + 2) < 11:
        return (176, 112, 56, 255)
    if abs(v - 2) < 2 and -1 < u < 17:
        return (140, 86, 40, 255)
    if r < 20:
        pixel = (34, 44, 92, 255)
    return pixel


def emblem(kind, size):
    half = size / 2
    grounds = {"good": (40, 96, 170), "neutral": (70, 84, 96), "evil": (110, 20, 28), "undecided": (56, 56, 60)}
    figure = {"good": (255, 220, 110), "neutral": (220, 226, 232), "evil": (230, 230, 210), "undecided": (170, 170, 176)}
    ground, ink = grounds[kind], figure[kind]

    def pixel(x, y):
        cx, cy = (x + 0.5 - half) / half, (y + 0.5 - half) / half
        r = math.hypot(cx, cy)
        if r > 0.97:
            return (0, 0, 0, 0)
        if r > 0.88:
            return (200, 184, 120, 255)
        shade = 1.0 - 0.35 * r
        base = tuple(int(c * shade) for c in ground) + (255,)
        if kind == "good":
            a = math.atan2(cy, cx)
            rays = 0.42 + 0.12 * max(0.0, math.cos(a * 12))
            return ink + (255,) if r < 0.28 or (r < rays and r < 0.56) else base
        if kind == "neutral":
            beam = abs(cy + 0.3) < 0.05 and abs(cx) < 0.55
            post = abs(cx) < 0.05 and -0.35 < cy < 0.5
            pans = any(math.hypot(cx - px, cy - 0.05) < 0.2 and cy > 0.05 for px in (-0.45, 0.45))
            foot = abs(cy - 0.5) < 0.05 and abs(cx) < 0.25
            return ink + (255,) if beam or post or pans or foot else base
        if kind == "evil":
            moon = math.hypot(cx, cy) < 0.5 and math.hypot(cx - 0.22, cy - 0.1) > 0.42
            return ink + (255,) if moon else base
        hook = abs(math.hypot(cx, cy + 0.2) - 0.28) < 0.07 and (cy < -0.2 or cx > 0)
        stem = abs(cx) < 0.07 and 0.05 < cy < 0.3
        dot = math.hypot(cx, cy - 0.48) < 0.08
        return ink + (255,) if hook or stem or dot else base

    return pixel


def main(root):
    png.write(os.path.join(root, "RovereZavozuz_small.png"), SENATE_SIZE, SENATE_SIZE,
              png.square(SENATE_SIZE, senate))
    folder = os.path.join(root, "ethics")
    os.makedirs(folder, exist_ok=True)
    for kind in ("good", "neutral", "evil"):
        for name, size in (("large", 128), ("small", 48)):
            png.write(os.path.join(folder, "ethic_%s_%s.png" % (kind, name)), size, size,
                      png.square(size, emblem(kind, size)))
    png.write(os.path.join(folder, "Undecided_Large.png"), 128, 128, png.square(128, emblem("undecided", 128)))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
