#!/usr/bin/env python3
"""Particle textures: "particle.png" and "light.png" (radial gradients),
"smoke.png" (a noisy grey puff) and "Fire.png" (a flame-coloured puff).

Particles are drawn additively (or dimming, for smoke), so colour and alpha
both fade to nothing at the rim.

usage: 10_particles.py GFX_FOLDER
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gfxlib import png, shapes  # noqa: E402


def soft_dot(size):
    radius = size * 128  # half the side, in 1/256 pixel

    def pixel(x, y):
        v = shapes.falloff(shapes.distance(x, y, size, size), radius, 2)
        return (v, v, v, v)
    return png.square(size, pixel)


def light(size):
    radius = size * 128

    def pixel(x, y):
        d = shapes.distance(x, y, size, size)
        core = shapes.falloff(d, radius // 4, 1)
        halo = shapes.falloff(d, radius, 3)
        v = min(255, core + halo)
        return (v, v, min(255, v + 16) if v else 0, v)
    return png.square(size, pixel)


def puff(size, seed, colour):
    radius = size * 128

    def pixel(x, y):
        shape = shapes.falloff(shapes.distance(x, y, size, size), radius, 1)
        grain = shapes.fractal_noise(seed, x, y, size // 4, 3)
        v = shapes.scale(shape, grain)
        v = min(255, v * 3 // 2)
        r, g, b = colour(v)
        return (shapes.scale(r, v), shapes.scale(g, v), shapes.scale(b, v), v)
    return png.square(size, pixel)


FIRE = [(0, (96, 16, 0)), (96, (224, 72, 8)), (176, (255, 176, 40)), (255, (255, 244, 200))]


def main(root):
    folder = os.path.join(root, "particles")
    png.write(os.path.join(folder, "particle.png"), 32, 32, soft_dot(32))
    png.write(os.path.join(folder, "light.png"), 64, 64, light(64))
    png.write(os.path.join(folder, "smoke.png"), 64, 64, puff(64, 11, lambda v: (160, 156, 150)))
    png.write(os.path.join(folder, "Fire.png"), 64, 64, puff(64, 23, lambda v: shapes.ramp(FIRE, v)))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
