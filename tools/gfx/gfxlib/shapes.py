"""Seeded integer-hash noise and radial shapes, all in integers.

Values are 0..255 unless a function says otherwise; distances are in
1/256 pixel.
"""

from math import isqrt

MASK = 0xFFFFFFFF


def hash32(seed, x, y):
    """A well-mixed 32-bit value of three integers."""
    h = (seed * 0x9E3779B1 + x * 0x85EBCA77 + y * 0xC2B2AE3D) & MASK
    h ^= h >> 15
    h = (h * 0x2C1B3C6D) & MASK
    h ^= h >> 12
    h = (h * 0x297A2D39) & MASK
    h ^= h >> 15
    return h


# The hashed corner values value_noise has met: every pixel of a cell reads
# the same four, and the hash is most of the generators' time. Emptied when
# full, so a long run keeps a bounded table.
_CORNERS = {}
_CORNERS_KEPT = 1 << 16


def _corners(seed, cx, cy):
    """The four corners' values (0..255) of cell (cx, cy), made once."""
    key = (seed, cx, cy)
    found = _CORNERS.get(key)
    if found is None:
        if len(_CORNERS) >= _CORNERS_KEPT:
            _CORNERS.clear()
        found = _CORNERS[key] = (
            hash32(seed, cx, cy) & 255,
            hash32(seed, cx + 1, cy) & 255,
            hash32(seed, cx, cy + 1) & 255,
            hash32(seed, cx + 1, cy + 1) & 255,
        )
    return found


def value_noise(seed, x, y, cell):
    """Smooth noise 0..255 over cells of `cell` pixels (bilinear between
    hashed corners, with a smoothstep weight in 1/256)."""
    cx, fx = divmod(x, cell)
    cy, fy = divmod(y, cell)
    wx = (fx * 256) // cell
    wy = (fy * 256) // cell
    wx = (wx * wx * (768 - 2 * wx)) >> 16
    wy = (wy * wy * (768 - 2 * wy)) >> 16
    a, b, c, d = _corners(seed, cx, cy)
    top = a * (256 - wx) + b * wx
    bottom = c * (256 - wx) + d * wx
    return (top * (256 - wy) + bottom * wy) >> 16


def fractal_noise(seed, x, y, cell, octaves):
    """Octaves of value noise, each half the cell and half the weight."""
    total = 0
    weight = 128
    spent = 0
    for octave in range(octaves):
        total += value_noise(seed + octave * 101, x, y, max(1, cell >> octave)) * weight
        spent += weight
        weight >>= 1
    return total // spent


def distance(x, y, cx2, cy2):
    """Distance in 1/256 pixel from pixel (x, y)'s centre to the point
    (cx2 / 2, cy2 / 2) given in half pixels."""
    dx = 2 * x + 1 - cx2
    dy = 2 * y + 1 - cy2
    return isqrt((dx * dx + dy * dy) * 16384)


def falloff(dist, radius, power=2):
    """255 at the centre down to 0 at radius (both in 1/256 pixel), shaped
    by an integer power."""
    if radius <= 0 or dist >= radius:
        return 0
    rest = ((radius - dist) * 256) // radius  # 0..256
    value = 256
    for _ in range(power):
        value = (value * rest) >> 8
    return min(255, value)


def ring(dist, radius, width):
    """255 on the circle of radius, falling to 0 at width on either side."""
    if width <= 0:
        return 0
    off = abs(dist - radius)
    if off >= width:
        return 0
    rest = ((width - off) * 256) // width
    return min(255, (rest * rest) >> 8)


def scale(value, factor):
    """value × factor / 255, rounded down."""
    return (value * factor) // 255


def ramp(stops, t):
    """Colour at t (0..255) between (position, (r, g, b)) stops."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            w = ((t - p0) * 256) // max(1, p1 - p0)
            return tuple((a * (256 - w) + b * w) >> 8 for a, b in zip(c0, c1))
    return stops[-1][1]
