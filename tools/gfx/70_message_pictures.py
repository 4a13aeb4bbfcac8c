#!/usr/bin/env python3
"""The message box's own pictures, beside its text: "Star05.png" (a bright
star, for naming and searching planets, stars and ships),
"UnitedPlayets_small.png" (the galactic senate's emblem: a world inside a
ring of member stars) and "Event_spy.png" (an agent's hooded eye, for the
espionage tips). 72 × 72 pixels, the message box's picture frame.

Every picture is drawn from a function of the pixel; the same bytes come
out on every run.

usage: 70_message_pictures.py GFX_FOLDER
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gfxlib import png, shapes  # noqa: E402

SIZE = 72
# Distances in 1/256 pixel.
PX = 256


def over(under, top):
    """top (r, g, b, a) painted over under (r, g, b, a)."""
    a = top[3]
    rest = 255 - a
    return (
        (top[0] * a + under[0] * rest) // 255,
        (top[1] * a + under[1] * rest) // 255,
        (top[2] * a + under[2] * rest) // 255,
        min(255, a + under[3] * rest // 255),
    )


def space(x, y, seed):
    """A dark blue field with a few faint stars."""
    n = shapes.fractal_noise(seed, x, y, 24, 3)
    base = (6 + n // 24, 8 + n // 20, 22 + n // 10, 255)
    if shapes.hash32(seed + 7, x, y) % 97 == 0:
        return over(base, (200, 210, 255, 160))
    return base


def star(x, y):
    """A white-yellow star with a soft halo and four long rays."""
    d = shapes.distance(x, y, SIZE, SIZE)
    pixel = space(x, y, 5)
    halo = shapes.falloff(d, 30 * PX, 3)
    pixel = over(pixel, (255, 200, 110, halo))
    dx, dy = abs(2 * x + 1 - SIZE), abs(2 * y + 1 - SIZE)
    ray = 0
    if dx <= 2 or dy <= 2:
        ray = shapes.falloff(d, 34 * PX, 2) * 3 // 4
    elif abs(dx - dy) <= 2:
        ray = shapes.falloff(d, 20 * PX, 2) // 2
    pixel = over(pixel, (255, 240, 200, ray))
    return over(pixel, (255, 252, 235, shapes.falloff(d, 11 * PX, 1)))


def senate(x, y):
    """A blue world with a pale continent band inside a gold ring of twelve
    small stars, on a deep blue shield."""
    d = shapes.distance(x, y, SIZE, SIZE)
    pixel = (14, 24, 70, 255) if d <= 35 * PX else (0, 0, 0, 0)
    world = 16 * PX
    if d <= world:
        land = shapes.fractal_noise(11, x, y, 10, 3)
        shade = 255 - (d * 110) // world
        colour = (90, 170, 110) if land > 140 else (40, 100, 200)
        pixel = (colour[0] * shade // 255, colour[1] * shade // 255, colour[2] * shade // 255, 255)
    pixel = over(pixel, (150, 200, 255, shapes.ring(d, world, PX)))
    # Twelve member stars on a circle of radius 26 px, at whole-pixel
    # positions from a fixed table (no floating point).
    for sx, sy in MEMBER_STARS:
        sd = shapes.distance(x, y, 2 * sx + 1, 2 * sy + 1)
        pixel = over(pixel, (255, 215, 90, shapes.falloff(sd, 4 * PX, 1)))
    return over(pixel, (220, 180, 70, shapes.ring(d, 35 * PX, PX)))


# (36 + 26 sin, 36 - 26 cos) of every 30 degrees, rounded.
MEMBER_STARS = [(36, 10), (49, 13), (58, 23), (62, 36), (58, 49), (49, 58),
                (36, 62), (23, 58), (14, 49), (10, 36), (14, 23), (23, 13)]


def spy(x, y):
    """A dark hood around one watchful green eye, on a dim red field."""
    pixel = (40 + shapes.fractal_noise(21, x, y, 18, 2) // 8, 8, 12, 255)
    # The hood: a tall ellipse, darker towards its edge.
    hx, hy = 2 * x + 1 - SIZE, 2 * y + 1 - (SIZE + 16)
    hood = hx * hx * 4 + hy * hy * 2
    limit = 56 * 56 * 4
    if hood <= limit:
        depth = 255 - hood * 200 // limit
        pixel = (depth // 12, depth // 12, depth // 10, 255)
    # The eye: an almond of two arcs around a green iris and a black pupil.
    ex, ey = 2 * x + 1 - SIZE, 2 * y + 1 - (SIZE - 8)
    almond = ex * ex + ey * ey * 9
    if almond <= 40 * 40:
        pixel = (215, 215, 200, 255)
        iris = ex * ex + ey * ey
        if iris <= 11 * 11:
            pixel = (40, 190, 90, 255)
        if iris <= 5 * 5:
            pixel = (5, 10, 5, 255)
        if (ex + 4) ** 2 + (ey + 4) ** 2 <= 6:
            pixel = (240, 255, 240, 255)
    elif almond <= 44 * 44:
        pixel = (120, 130, 120, 255)
    return pixel


def main(root):
    png.write(os.path.join(root, "Star05.png"), SIZE, SIZE, png.square(SIZE, star))
    png.write(os.path.join(root, "UnitedPlayets_small.png"), SIZE, SIZE, png.square(SIZE, senate))
    png.write(os.path.join(root, "Event_spy.png"), SIZE, SIZE, png.square(SIZE, spy))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
