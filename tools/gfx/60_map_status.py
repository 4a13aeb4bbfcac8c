#!/usr/bin/env python3
"""The galaxy map's status and role pictures: the planet and ship status
icons of the overlay slots (starport, capital, unrest, defended,
production, agents, stacked ships, with their tiny companions), the ship
role icons and the planet class and environment icons in "Overlays/", the
selection marker "selected.dds", the destination cursor's animated strip
"destinationCursor.png", the two launch-direction previews
"LaunchPointPreviewS.png" and "LaunchPointPreviewSW.png" and the launch
point highlight "LaunchPoints.png" (the planet's tile and its eight
neighbours).

Every picture is a small glyph drawn from a function of the pixel; the
same bytes come out on every run.

usage: 60_map_status.py GFX_FOLDER
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gfxlib import output, png, shapes  # noqa: E402


# ---- glyphs on a 16 × 16 grid (0..255 coverage)

def g_disc(x, y):
    return 255 if (2 * x - 15) ** 2 + (2 * y - 15) ** 2 <= 13 ** 2 else 0


def g_ring(x, y):
    d = (2 * x - 15) ** 2 + (2 * y - 15) ** 2
    return 255 if 9 ** 2 <= d <= 14 ** 2 else 0


def g_square(x, y):
    return 255 if 2 <= x <= 13 and 2 <= y <= 13 else 0


def g_triangle(x, y):
    # Point up.
    return 255 if y >= 2 and abs(2 * x - 15) <= (y - 1) * 2 - 1 and y <= 13 else 0


def g_chevron(x, y):
    return 255 if abs(2 * x - 15) // 2 + 3 >= y >= abs(2 * x - 15) // 2 and y <= 13 else 0


def g_diamond(x, y):
    return 255 if abs(2 * x - 15) + abs(2 * y - 15) <= 14 else 0


def g_cross(x, y):
    return 255 if 6 <= x <= 9 or 6 <= y <= 9 else 0


def g_star(x, y):
    return 255 if g_diamond(x, y) or (abs(x - y) <= 1 or abs(x + y - 15) <= 1) and g_disc(x, y) else 0


def g_bar(x, y):
    return 255 if 3 <= y <= 12 and (x % 4) in (1, 2) else 0


def g_crown(x, y):
    return 255 if (9 <= y <= 12 and 2 <= x <= 13) or (y >= 4 and y <= 8 and x in (2, 3, 7, 8, 12, 13)) else 0


def g_exclaim(x, y):
    return 255 if 7 <= x <= 8 and (2 <= y <= 9 or 12 <= y <= 13) else 0


def g_shield(x, y):
    return 255 if 2 <= x <= 13 and 2 <= y <= 13 - abs(2 * x - 15) // 4 else 0


def g_gear(x, y):
    d = (2 * x - 15) ** 2 + (2 * y - 15) ** 2
    tooth = (x in (7, 8) or y in (7, 8)) and d <= 15 ** 2
    return 255 if (6 ** 2 <= d <= 11 ** 2) or tooth and d >= 6 ** 2 else 0


def g_eye(x, y):
    d = (2 * x - 15) ** 2 + 4 * (2 * y - 15) ** 2
    return 255 if d <= 14 ** 2 and not (2 * x - 15) ** 2 + (2 * y - 15) ** 2 <= 4 ** 2 else 0


def g_stack(x, y):
    return 255 if any(1 + k * 4 <= y <= 3 + k * 4 and 1 + k * 2 <= x <= 12 + k for k in range(3)) else 0


def g_dot(x, y):
    return 255 if (2 * x - 15) ** 2 + (2 * y - 15) ** 2 <= 7 ** 2 else 0


def icon(size, glyph, colour):
    def pixel(x, y):
        return (colour[0], colour[1], colour[2], glyph(x * 16 // size, y * 16 // size))
    return png.square(size, pixel)


# The overlay slots' pictures: large (24 pixels) and tiny (8 pixels).
SLOT_PICTURES = (
    ("PlanetStarport_Building.png", "Tiny_Staport_Overlay.png", g_gear, (120, 220, 255)),
    ("PlanetStarport_Idle.png", "Tiny_Staport_Not_Building_Overlay.png", g_gear, (120, 130, 150)),
    ("HomeworldCapital.PNG", "Tiny_Capital_Overlay.png", g_crown, (255, 215, 70)),
    ("RevoltWarning.PNG", "Tiny_Revolt_Overlay.png", g_exclaim, (255, 70, 50)),
    ("LowMorale.PNG", "Low_Moral.png", g_triangle, (255, 160, 40)),
    ("PlanetDefended.PNG", "Tiny_Defended_Overlay.png", g_shield, (90, 160, 255)),
    ("ProductionCapital.PNG", "Tiny_Soc_Overlay.png", g_bar, (110, 230, 110)),
    ("Overlay_Social_Notbuilding.PNG", "No_Production.png", g_bar, (140, 140, 140)),
    ("AgentIcon.PNG", "Tiny_Agent_Overlay.png", g_eye, (210, 120, 255)),
)

# Ship roles: glyph and tint (the map tints them again with the owner's
# colour, so they are kept light).
ROLE_ICONS = (
    ("Monster", g_star, (255, 200, 200)),
    ("SporeShip", g_dot, (220, 255, 200)),
    ("Transport", g_square, (240, 240, 255)),
    ("Colony", g_disc, (240, 255, 240)),
    ("Cargo", g_stack, (255, 250, 230)),
    ("Construct", g_gear, (255, 255, 255)),
    ("Survey", g_eye, (255, 255, 255)),
    ("SpaceTruck", g_bar, (255, 255, 240)),
    ("Starbase_Mill", g_ring, (255, 230, 230)),
    ("Starbase_Res", g_ring, (230, 255, 230)),
    ("Starbase_So", g_ring, (230, 230, 255)),
    ("Starbase_Mine", g_ring, (255, 255, 220)),
    ("Starbase", g_ring, (255, 255, 255)),
    ("Scout", g_chevron, (255, 255, 255)),
    ("Defender", g_shield, (255, 255, 255)),
    ("Fighter", g_triangle, (255, 255, 255)),
    ("Capital", g_diamond, (255, 255, 255)),
)

ENVIRONMENTS = ("Gravity", "Aquatic", "Toxic", "Barren", "RadioActive")
ABILITY_COLOURS = (("Red", (230, 60, 50)), ("Yellow", (240, 210, 60)), ("Green", (80, 220, 90)))
ENVIRONMENT_GLYPHS = {"Gravity": g_chevron, "Aquatic": g_disc, "Toxic": g_cross, "Barren": g_square,
                      "RadioActive": g_star}


def planet_class_icon(level):
    # Larger discs for the better planet classes.
    radius = 4 + level

    def glyph(x, y):
        return 255 if (2 * x - 15) ** 2 + (2 * y - 15) ** 2 <= (2 * radius) ** 2 else 0
    return icon(16, glyph, (235, 235, 235))


def selection_marker(size):
    # A thin green ring with four corner ticks, clear inside.
    def pixel(x, y):
        d = shapes.distance(x, y, size, size)
        v = shapes.ring(d, size * 110, size * 10)
        return (90, 255, 120, v)
    return png.square(size, pixel)


def dds(width, height, rgba):
    """An uncompressed 32-bit DDS (A8R8G8B8): header, then BGRA rows."""
    flags = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000
    pixel_format = struct.pack("<8I", 32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header = struct.pack("<7I", 124, flags, height, width, width * 4, 0, 0) + b"\0" * 44 + pixel_format
    header += struct.pack("<5I", 0x1000, 0, 0, 0, 0)
    body = bytearray()
    for i in range(0, len(rgba), 4):
        r, g, b, a = rgba[i:i + 4]
        body += bytes((b, g, r, a))
    return b"DDS " + header + bytes(body)


def destination_strip(frames, size):
    # A ring of four dashes that turns a little each frame.
    out = bytearray()
    for y in range(size):
        for f in range(frames):
            for x in range(size):
                dx, dy = 2 * x + 1 - size, 2 * y + 1 - size
                d2 = dx * dx + dy * dy
                inside = (size * 0.62) ** 2 <= d2 <= (size * 0.9) ** 2
                # Angle bucket without floating trigonometry: the octant and
                # the frame's offset pick the dashes.
                octant = (0 if dx >= 0 else 4) + (0 if dy >= 0 else 2) + (1 if abs(dx) > abs(dy) else 0)
                dash = (octant + f) % 2 == 0
                a = 255 if inside and dash else 0
                out += bytes((120, 255, 140, a))
    return bytes(out)


def launch_preview(diagonal, size):
    # An arrow from the planet's tile toward the next one: south for the
    # straight quad, south-west for the diagonal one (the map turns them).
    def pixel(x, y):
        if diagonal:
            u = (x - (size - 1 - y))          # across the diagonal
            v = (x + (size - 1 - y)) - size   # along it, from the centre outward
            along, across = -v, u
        else:
            along, across = 2 * y - size, 2 * x + 1 - size
        shaft = abs(across) <= size // 10 and -size // 3 <= along <= size // 3
        head = size // 3 - size // 4 <= along <= size * 2 // 3 - size // 4 and \
            abs(across) <= (size * 2 // 3 - size // 4 - along)
        a = 230 if shaft or head else 0
        return (255, 255, 255, a)
    return png.square(size, pixel)


def launch_points(size):
    # Three by three tiles: the eight neighbours a ship may launch toward,
    # each a soft frame with a faint fill; the planet's own tile stays clear.
    cell = size // 3
    def pixel(x, y):
        cx, cy = min(x // cell, 2), min(y // cell, 2)
        if cx == 1 and cy == 1:
            return (255, 255, 255, 0)
        u, v = x - cx * cell, y - cy * cell
        edge = min(u, v, cell - 1 - u, cell - 1 - v)
        a = 220 if edge <= 1 else (120 if edge <= 3 else 48)
        return (255, 255, 255, a)
    return png.square(size, pixel)


def main(root):
    for large, tiny, glyph, colour in SLOT_PICTURES:
        png.write(os.path.join(root, large), 24, 24, icon(24, glyph, colour))
        png.write(os.path.join(root, tiny), 8, 8, icon(8, glyph, colour))
    png.write(os.path.join(root, "StackedShips.png"), 24, 24, icon(24, g_stack, (255, 255, 255)))
    overlays = os.path.join(root, "Overlays")
    for name, glyph, colour in ROLE_ICONS:
        png.write(os.path.join(overlays, name + "_16.png"), 16, 16, icon(16, glyph, colour))
        # The ship windows' type pictures: the same glyph at 48 pixels.
        png.write(os.path.join(overlays, name + "_48.png"), 48, 48, icon(48, glyph, colour))
    for level in range(1, 6):
        png.write(os.path.join(overlays, "Planet_L%d_16.png" % level), 16, 16, planet_class_icon(level))
    for env in ENVIRONMENTS:
        for ending, colour in ABILITY_COLOURS:
            png.write(os.path.join(overlays, "%s_%s.png" % (env, ending)), 16, 16,
                      icon(16, ENVIRONMENT_GLYPHS[env], colour))
    for ending, colour in ABILITY_COLOURS:
        png.write(os.path.join(overlays, "Small%s.png" % ending), 8, 8, icon(8, g_dot, colour))
    output.write_bytes(os.path.join(root, "selected.dds"), dds(64, 64, selection_marker(64)))
    frames = 8
    png.write(os.path.join(root, "destinationCursor.png"), 32 * frames, 32, destination_strip(frames, 32))
    png.write(os.path.join(root, "LaunchPointPreviewS.png"), 64, 64, launch_preview(False, 64))
    png.write(os.path.join(root, "LaunchPointPreviewSW.png"), 64, 64, launch_preview(True, 64))
    png.write(os.path.join(root, "LaunchPoints.png"), 96, 96, launch_points(96))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
