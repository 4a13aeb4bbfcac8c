#!/usr/bin/env python3
"""The ground invasion's unit models, in "models/": for every ship style n
(in the order of the styles' prefixes in Data/English/ShipStyles, n = 0,
1, ...) "S<n>_Turret.X", "S<n>_Carrier.X", "S<n>_Tank.X" and
"S<n>_Soldier.X", each with its ground shadow "S<n>_<Kind>_Shadow.png".

A unit is a frame "Root" holding the frame "Body" with one mesh in two
materials (0: the body, tinted by the force's first colour; 1: the trim,
tinted by its second and darkened when the unit dies), a muzzle "W01" at
the tip of its gun (+x) and a hit point "H1" at its middle. Each kind has
its own shape, built from flat-shaded solids: the turret a squat
octagonal base under a head with twin barrels, the carrier a hovering
wedge with side pods and a cabin, the tank a sloped hull on two tracks
under a turret and gun, the soldier legs, body, head, pack and rifle.
Three animation sets of 30 ticks a second: "Idle" (a slow breath of the
body), "Running" (a bounce) and "Shot" (the body tips over onto its side
and comes to rest on the ground, once: a dead unit stays in sight).
Styles differ in proportions, so each style's units look their own.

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

# Kind: the room the shape stands in: (half length x, height, half width z,
# hovers above the ground). The fall ("Shot") turns the body about its base
# and raises it by the half width, so it comes to lie on the ground.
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


def _r(v):
    return round(v, 6)


class Solid:
    """Convex solids gathered into one flat-shaded mesh: every face has its
    own corners, so each face shows one normal, pointing away from its
    solid's middle."""

    def __init__(self, stretch):
        self.stretch = stretch
        self.positions, self.normals, self.uvs, self.faces, self.materials = [], [], [], [], []

    def _face(self, points, centre, material):
        a, b, c = points[0], points[1], points[2]
        u = (b[0] - a[0], b[1] - a[1], b[2] - a[2])
        v = (c[0] - a[0], c[1] - a[1], c[2] - a[2])
        n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        mid = [sum(p[k] for p in points) / len(points) for k in range(3)]
        out = [mid[k] - centre[k] for k in range(3)]
        if n[0] * out[0] + n[1] * out[1] + n[2] * out[2] < 0:
            points = list(reversed(points))
            n = (-n[0], -n[1], -n[2])
        length = math.sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) or 1.0
        normal = tuple(_r(x / length) for x in n)
        first = len(self.positions)
        for x, y, z in points:
            self.positions.append((_r(x), _r(y), _r(z)))
            self.normals.append(normal)
            # Planar texture coordinates across the face's widest sides.
            if abs(normal[1]) > 0.7:
                self.uvs.append((_r(x * 0.05), _r(z * 0.05)))
            elif abs(normal[0]) > abs(normal[2]):
                self.uvs.append((_r(z * 0.05), _r(y * 0.05)))
            else:
                self.uvs.append((_r(x * 0.05), _r(y * 0.05)))
        self.faces.append(list(range(first, first + len(points))))
        self.materials.append(material)

    def hexahedron(self, bottom, top, material, cap_material=None):
        """Four corners at the bottom and the four above them, each in the
        order (-x, -z), (+x, -z), (+x, +z), (-x, +z); x is stretched."""
        corners = [(x * self.stretch, y, z) for x, y, z in bottom + top]
        centre = [sum(p[k] for p in corners) / 8.0 for k in range(3)]
        cap = material if cap_material is None else cap_material
        self._face([corners[i] for i in (0, 1, 2, 3)], centre, cap)
        self._face([corners[i] for i in (4, 5, 6, 7)], centre, cap)
        for k in range(4):
            a, b = k, (k + 1) % 4
            self._face([corners[a], corners[a + 4], corners[b + 4], corners[b]], centre, material)

    def box(self, x0, x1, y0, y1, z0, z1, material, cap_material=None):
        ring = [(x0, z0), (x1, z0), (x1, z1), (x0, z1)]
        self.hexahedron([(x, y0, z) for x, z in ring], [(x, y1, z) for x, z in ring], material, cap_material)

    def prism(self, cx, cz, y0, y1, radius, sides, material, cap_material=None):
        """An upright prism of so many sides about (cx, cz)."""
        ring = [(cx + radius * math.cos(2 * math.pi * (k + 0.5) / sides),
                 cz + radius * math.sin(2 * math.pi * (k + 0.5) / sides)) for k in range(sides)]
        corners = [(x * self.stretch, y0, z) for x, z in ring] + [(x * self.stretch, y1, z) for x, z in ring]
        centre = [sum(p[k] for p in corners) / len(corners) for k in range(3)]
        cap = material if cap_material is None else cap_material
        self._face(corners[:sides], centre, cap)
        self._face(corners[sides:], centre, cap)
        for k in range(sides):
            a, b = k, (k + 1) % sides
            self._face([corners[a], corners[sides + a], corners[sides + b], corners[b]], centre, material)

    def mesh(self):
        white = ((1.0, 1.0, 1.0, 1.0), 8.0, (0.3, 0.3, 0.3), (0.0, 0.0, 0.0), "S0_Parts.png")
        return xfile.Mesh("BodyMesh", self.positions, self.faces, normals=self.normals, uvs=self.uvs,
                          materials=[white, white], face_materials=self.materials)


BODY, TRIM = 0, 1


def turret(solid):
    """A squat octagonal base, a column, a head and twin barrels; the muzzle
    at the barrels' tips."""
    solid.prism(0.0, 0.0, 0.0, 7.0, 13.5, 8, TRIM)
    solid.prism(0.0, 0.0, 7.0, 12.0, 8.0, 8, BODY)
    solid.hexahedron([(-9.0, 12.0, -8.0), (7.0, 12.0, -8.0), (7.0, 12.0, 8.0), (-9.0, 12.0, 8.0)],
                     [(-8.0, 21.0, -6.5), (4.0, 21.0, -6.5), (4.0, 21.0, 6.5), (-8.0, 21.0, 6.5)], BODY, TRIM)
    for z in (-3.0, 3.0):
        solid.box(5.0, 14.0, 15.5, 18.0, z - 1.2, z + 1.2, TRIM)
    return (14.0, 16.75, 0.0)


def carrier(solid):
    """A hovering wedge (the nose lower than the back), two side pods, a
    cabin and four hover pads; the gun under the nose."""
    solid.hexahedron([(-17.0, 6.0, -7.0), (15.0, 6.0, -5.0), (15.0, 6.0, 5.0), (-17.0, 6.0, 7.0)],
                     [(-15.0, 12.5, -5.5), (7.0, 10.0, -3.5), (7.0, 10.0, 3.5), (-15.0, 12.5, 5.5)], BODY)
    solid.box(-9.0, 1.0, 12.0, 15.5, -3.5, 3.5, TRIM)
    for side in (-1.0, 1.0):
        solid.hexahedron([(-16.0, 6.5, 7.5 * side), (-1.0, 6.5, 7.5 * side),
                          (-1.0, 6.5, 11.5 * side), (-16.0, 6.5, 11.5 * side)],
                         [(-15.0, 10.5, 7.5 * side), (-4.0, 9.5, 7.5 * side),
                          (-4.0, 9.5, 10.5 * side), (-15.0, 10.5, 10.5 * side)], TRIM)
        for x in (-11.0, 8.0):
            solid.box(x - 2.5, x + 2.5, 4.5, 6.0, 5.5 * side - 1.5, 5.5 * side + 1.5, TRIM)
    solid.box(12.0, 18.0, 6.5, 8.0, -0.8, 0.8, TRIM)
    return (18.0, 7.25, 0.0)


def tank(solid):
    """Two tracks, a hull sloped front and back, a turret and its gun."""
    for side in (-1.0, 1.0):
        solid.box(-14.5, 14.5, 0.0, 4.5, 6.0 * side, 10.0 * side, TRIM)
    solid.hexahedron([(-14.0, 2.0, -6.5), (14.0, 2.0, -6.5), (14.0, 2.0, 6.5), (-14.0, 2.0, 6.5)],
                     [(-12.0, 7.5, -7.5), (9.0, 7.5, -7.5), (9.0, 7.5, 7.5), (-12.0, 7.5, 7.5)], BODY)
    solid.hexahedron([(-7.0, 7.5, -5.0), (4.0, 7.5, -5.0), (4.0, 7.5, 5.0), (-7.0, 7.5, 5.0)],
                     [(-6.0, 11.0, -4.0), (2.0, 11.0, -4.0), (2.0, 11.0, 4.0), (-6.0, 11.0, 4.0)], BODY, TRIM)
    solid.box(3.0, 15.0, 8.6, 9.9, -0.7, 0.7, TRIM)
    return (15.0, 9.25, 0.0)


def soldier(solid):
    """Legs, a body, a head, a pack on the back and a rifle held forward."""
    for z in (-1.5, 1.5):
        solid.box(-1.1, 1.1, 0.0, 7.0, z - 1.0, z + 1.0, TRIM)
    solid.hexahedron([(-1.6, 7.0, -2.6), (1.6, 7.0, -2.6), (1.6, 7.0, 2.6), (-1.6, 7.0, 2.6)],
                     [(-1.8, 12.5, -3.0), (1.8, 12.5, -3.0), (1.8, 12.5, 3.0), (-1.8, 12.5, 3.0)], BODY)
    solid.prism(0.0, 0.0, 12.7, 15.6, 1.6, 6, BODY, TRIM)
    solid.box(-3.4, -1.8, 7.8, 12.0, -2.0, 2.0, TRIM)
    solid.box(-0.5, 5.0, 9.3, 10.5, 2.9, 3.8, TRIM)
    return (5.0, 9.9, 3.35)


SHAPES = {"Turret": turret, "Carrier": carrier, "Tank": tank, "Soldier": soldier}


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
            solid = Solid(stretch)
            mx, my, mz = SHAPES[kind](solid)
            body = xfile.Frame("Body", meshes=[solid.mesh()])
            muzzle = xfile.Frame("W01", matrix=translate(_r(mx * stretch), my, mz))
            hit = xfile.Frame("H1", matrix=translate(0.0, lift + hy * 0.5, 0.0))
            top = xfile.Frame("Root", children=[body, muzzle, hit])
            name = "S%d_%s" % (n, kind)
            xfile.write(os.path.join(folder, name + ".X"), [top], animation_sets(hy, hz), ticks_per_second=TICKS)
            png.write(os.path.join(folder, name + "_Shadow.png"), SHADOW_SIDE, SHADOW_SIDE, shadow)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
