#!/usr/bin/env python3
"""Ribbon textures: "models/traderoute.png", the trade route's texture (the
ribbon has no texture coordinates, so only its first texel, white, shows),
and "ShipIntelWnd_Endpoint.png", the round end mark of the ship report's
data-bubble lines.

usage: ribbons.py GFX_FOLDER
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gfxlib import png  # noqa: E402


def trade_route(side):
    # White along the middle, fading to the edges across the width.
    out = bytearray()
    for y in range(side):
        for x in range(side):
            edge = min(x, side - 1 - x)
            v = 255 if x == 0 and y == 0 else min(255, 128 + edge * 255 // side)
            out += bytes((v, v, v, 255))
    return out


def endpoint(side):
    # A white dot with a soft rim.
    out = bytearray()
    centre = (side - 1) / 2.0
    for y in range(side):
        for x in range(side):
            d2 = (x - centre) ** 2 + (y - centre) ** 2
            r2 = (side / 2.0) ** 2
            a = 0 if d2 >= r2 else min(255, int(255 * 2 * (1 - d2 / r2)))
            out += bytes((255, 255, 255, a))
    return out


def main(root):
    png.write(os.path.join(root, "models", "traderoute.png"), 16, 16, trade_route(16))
    png.write(os.path.join(root, "ShipIntelWnd_Endpoint.png"), 16, 16, endpoint(16))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
