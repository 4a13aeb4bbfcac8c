#!/usr/bin/env python3
"""The leader portraits of the minor races, shown on the foreign-relations
screen's minor-races page: "Race/MinorPortrait14.png" to
"Race/MinorPortrait16.png" (the races' numbers), 128 × 160 pixels. Each is a
figure's head and shoulders in silhouette against a glow of the race's own
hue, with a rim of light and two bright eyes; the races differ in hue, head
shape and crest.

Every picture is drawn from a function of the pixel; the same bytes come
out on every run.

usage: 72_minor_portraits.py GFX_FOLDER
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gfxlib import png, shapes  # noqa: E402

WIDTH = 128
HEIGHT = 160

# Race number: (glow hue, head half-width, head half-height, crest spikes).
RACES = {
    14: ((200, 120, 60), 26, 32, 0),
    15: ((70, 170, 120), 22, 36, 3),
    16: ((110, 120, 230), 30, 28, 5),
}


def inside_ellipse(x, y, cx, cy, rx, ry):
    """How deep (x, y) lies inside the ellipse: below 1.0 inside."""
    dx = (x + 0.5 - cx) / rx
    dy = (y + 0.5 - cy) / ry
    return dx * dx + dy * dy


def portrait(number):
    hue, rx, ry, spikes = RACES[number]
    head_x, head_y = WIDTH / 2.0, 62.0
    out = bytearray()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            # The glow behind the figure, brightest at the head.
            d = shapes.distance(x, y, WIDTH, 2 * int(head_y))
            glow = shapes.falloff(d, 90 * 256, 2)
            n = shapes.fractal_noise(900 + number, x, y, 16, 3)
            r = 8 + (hue[0] * glow) // 320 + n // 40
            g = 8 + (hue[1] * glow) // 320 + n // 40
            b = 14 + (hue[2] * glow) // 320 + n // 32
            head = inside_ellipse(x, y, head_x, head_y, rx, ry)
            # Shoulders: a wide ellipse cut by the picture's bottom edge.
            body = inside_ellipse(x, y, head_x, HEIGHT + 10.0, 58.0, 64.0)
            neck = abs(x + 0.5 - head_x) < rx * 0.55 and head_y < y < HEIGHT - 40
            crest = False
            if spikes:
                for k in range(spikes):
                    sx = head_x + (k - (spikes - 1) / 2.0) * (rx * 1.4 / spikes)
                    top = head_y - ry - 14 + abs(k - (spikes - 1) / 2.0) * 4
                    if top <= y <= head_y - ry + 6 and abs(x + 0.5 - sx) < (y - top) * 0.25 + 0.5:
                        crest = True
            if head < 1.0 or body < 1.0 or neck or crest:
                # The figure: dark, with a rim of the glow's light at its edge.
                edge = head if head < 1.0 else body if body < 1.0 else 0.9
                rim = max(0.0, edge - 0.82) / 0.18
                r = 12 + int(hue[0] * rim * 0.8)
                g = 12 + int(hue[1] * rim * 0.8)
                b = 16 + int(hue[2] * rim * 0.8)
                for ex in (head_x - rx * 0.4, head_x + rx * 0.4):
                    if inside_ellipse(x, y, ex, head_y - 2, 4.0, 2.2) < 1.0:
                        r, g, b = 250, 240, 200
            out += bytes((min(r, 255), min(g, 255), min(b, 255), 255))
    return bytes(out)


def main(root):
    race = os.path.join(root, "Race")
    for number in sorted(RACES):
        png.write(os.path.join(race, "MinorPortrait%d.png" % number), WIDTH, HEIGHT, portrait(number))


if __name__ == "__main__":
    main(sys.argv[1])
