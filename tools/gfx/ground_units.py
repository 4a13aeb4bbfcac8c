#!/usr/bin/env python3
"""The ground invasion's unit models, in "models/": for every ship style n
(in the order of the styles' prefixes in Data/English/ShipStyles, n = 0,
1, ...) "S<n>_Turret.X", "S<n>_Carrier.X", "S<n>_Tank.X" and
"S<n>_Soldier.X", each with its ground shadow "S<n>_<Kind>_Shadow.png".

A unit is a frame "Root" holding the frame "Body" with a box mesh in two
materials (0: the body, tinted by the force's first colour; 1: the trim,
tinted by its second and darkened when the unit dies), a muzzle "W01" in
front of it (+x) and a hit point "H1" at its middle. Three animation sets
of 30 ticks a second: "Idle" (a slow breath of the body), "Running" (a
bounce) and "Shot" (the body tips over onto its side and comes to rest on
the ground, once: a dead unit stays in sight). Styles differ in
proportions, so each style's units look their own.

Numbers come from integer tables and six-decimal text, so every run writes
the same bytes.

usage: ground_units.py GFX_FOLDER
"""

import math
import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gfxlib import png, xfile  # noqa: E402

TICKS = 30
ROOT_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT_DIR, "gamedata", "Data")

# Kind: (half length x, height, half width z, hovers above the ground).
KINDS = [
    ("Turret", (14.0, 24.0, 14.0, 0.0)),
    ("Carrier", (18.0, 10.0, 12.0, 6.0)),
    ("Tank", (15.0, 12.0, 10.0, 0.0)),
    ("Soldier", (4.0, 16.0, 4.0, 0.0)),
]
SHADOW_SIDE = 32


def style_count():
    prefixes = []
    folder = os.path.join(DATA, "English", "ShipStyles")
    for name in sorted(os.listdir(folder)):
        if not name.lower().endswith(".xml"):
            continue
        with open(os.path.join(folder, name), encoding="latin-1") as f:
            root = ET.fromstring(f.read())
        for style in root.iter("ShipStyle"):
            prefix = (style.findtext("Prefix") or "").strip()
            if prefix and prefix not in prefixes:
                prefixes.append(prefix)
    return max(1, len(prefixes))


def body_mesh(hx, hy, hz, lift):
    """A box from y = lift to lift + hy: sides in material 0, top and bottom
    (the trim) in material 1."""
    corners = []
    for y in (lift, lift + hy):
        for x, z in ((-hx, -hz), (hx, -hz), (hx, hz), (-hx, hz)):
            corners.append((x, y, z))
    faces = [[0, 1, 2, 3], [7, 6, 5, 4]]  # bottom, top
    for k in range(4):
        a, b = k, (k + 1) % 4
        faces.append([a, a + 4, b + 4, b])
    normals = [(round(x / hx * 0.577, 6), round((y - lift - hy / 2) / (hy / 2) * 0.577, 6),
                round(z / hz * 0.577, 6)) for x, y, z in corners]
    uvs = [(0.0 if x < 0 else 1.0, 0.0 if y == lift else 1.0) for x, y, z in corners]
    white = ((1.0, 1.0, 1.0, 1.0), 8.0, (0.3, 0.3, 0.3), (0.0, 0.0, 0.0), "S0_Parts.png")
    return xfile.Mesh("BodyMesh", corners, faces, normals=normals, uvs=uvs, materials=[white, white],
                      face_materials=[1, 1, 0, 0, 0, 0])


def translate(x, y, z):
    return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1]


def quaternion_about_x(angle):
    return (round(math.cos(angle / 2), 6), round(math.sin(angle / 2), 6), 0.0, 0.0)


def animation_sets(hy, hz):
    still = (0.0, 0.0, 0.0)
    idle = xfile.AnimationSet("Idle", [xfile.Animation(
        "Body", scales=[(0, (1.0, 1.0, 1.0)), (15, (1.0, 1.04, 1.0)), (TICKS, (1.0, 1.0, 1.0))],
        positions=[(0, still), (TICKS, still)])])
    running = xfile.AnimationSet("Running", [xfile.Animation(
        "Body", positions=[(0, still), (8, (0.0, hy * 0.08, 0.0)), (15, still), (23, (0.0, hy * 0.08, 0.0)),
                           (TICKS, still)])])
    # Tipped a quarter turn about x at its base, the body spans y = -hz to
    # hz; raised by hz it lies on the ground (a hovering one falls).
    shot = xfile.AnimationSet("Shot", [xfile.Animation(
        "Body", rotations=[(0, (1.0, 0.0, 0.0, 0.0)), (TICKS, quaternion_about_x(math.pi / 2))],
        positions=[(0, still), (TICKS, (0.0, hz, 0.0))])])
    return [idle, running, shot]


def shadow_texture(size):
    """A soft dark ellipse filling the square, transparent outside (integer
    steps only)."""
    out = bytearray()
    r2 = (size - 1) * (size - 1)
    for y in range(size):
        for x in range(size):
            dx, dy = 2 * x - (size - 1), 2 * y - (size - 1)
            d2 = dx * dx + dy * dy
            alpha = 160 * (r2 - d2) // r2 if d2 < r2 else 0
            out += bytes([0, 0, 0, alpha])
    return out


def main(root):
    folder = os.path.join(root, "models")
    os.makedirs(folder, exist_ok=True)
    shadow = shadow_texture(SHADOW_SIDE)
    for n in range(style_count()):
        # Each style stretches its units a little differently.
        stretch = 1.0 + 0.05 * (n % 5)
        for kind, (hx, hy, hz, lift) in KINDS:
            body = xfile.Frame("Body", meshes=[body_mesh(hx * stretch, hy, hz, lift)])
            muzzle = xfile.Frame("W01", matrix=translate(hx * stretch, lift + hy * 0.75, 0.0))
            hit = xfile.Frame("H1", matrix=translate(0.0, lift + hy * 0.5, 0.0))
            top = xfile.Frame("Root", children=[body, muzzle, hit])
            name = "S%d_%s" % (n, kind)
            xfile.write(os.path.join(folder, name + ".X"), [top], animation_sets(hy, hz), ticks_per_second=TICKS)
            png.write(os.path.join(folder, name + "_Shadow.png"), SHADOW_SIDE, SHADOW_SIDE, shadow)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
