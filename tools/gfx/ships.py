#!/usr/bin/env python3
"""Ship models, their textures, race logos and the bundled designs' ship
configurations.

Reads Data/QV2Types.xml (hulls and parts), Data/QV2Ships.xml (the premade
designs), Data/AsteroidFieldMiningBaseModules.xml and the ship styles (Data/English/ShipStyles/*.xml, their Prefix),
and writes:

models/:
  "<prefix>_<hull Model>.x" for every hull and style prefix, and
  "S<n>_<hull Model>.x" for every hull and style number n (the base game
  names its styles by their place in the galaxy's style list; such a hull
  is its style's own, with the same textures): frame "Root"
  holding "Body" (one mesh with three material subsets: 0 hull, 1 trim,
  2 engine) and the hard points as empty leaf frames: "W01"... along the
  back and sides (general and weapon mounts), "P01"... at the stern (drive
  mounts), "E01"... behind the stern (engine glow) and "L0" on the back
  (logo marker). A hull has as many "W" and "P" frames as its size class
  gives or its designs need, whichever is more. Each style draws its hulls a
  little wider or flatter and in its own colours;
  "<prefix>_Hull.png", "<prefix>_Trim.png", "<prefix>_Engine.png" with their
  "_n" (normal) and "_l" (light) maps;
  "S0_<Model>.x" for every part Model the data names but hulls: a small
  block, barrel, nozzle or dish by the part's kind, textured
  "S0_Parts.png" (with "_n" and "_l");
  "S<n>_<Model>.x" for every extra (Structure) Model and every style number
  n but 0, "S99_<Model>.x" and "S100_<Model>.x": the designer lists extras
  in the player's own style, in the other styles and in the two generic
  ones. A styled extra is drawn in its style's proportions and
  "<prefix>_Trim.png"; the generic ones in "S99_Parts.png" and
  "S100_Parts.png" (with "_n" and "_l"). "S0" is the parts' own style, so
  style 0's extras are the plain "S0_" ones;
  "LightMap.png", the neutral light map any model falls back to
  ("BumpMap.png" is map_objects.py's).
  A station hull (a hull of a design with a part of the "Starbase"
  ability) is drawn as a station instead, lying flat on the map: a hub, a
  ring on four spokes, two docking spines, lights; "W01" on the hub's top
  (where the station core sits), the other "W" frames round the ring, no
  drive or engine frames.
  "S0_<Model>.x" for every mining-base module Model: the module's works on
  a landing pad, standing on the rock at the frame's origin (y up), by the
  base type the Model names (Research: masts with dishes, Morale: domes,
  Population: habitat towers, Industrial: smelters with stacks) and one
  more of them per level (the Model's last digit), textured
  "S0_Station_Hull.png", "S0_Station_Trim.png", "S0_Station_Lights.png"
  (with "_n" and "_l").
Race/: "RaceLogo00.png" to "RaceLogo35.png" and "RaceLogo_default.png".
"ShipUpgradeIcon.PNG", "ShipImproveAsteroidFieldIcon.PNG" (map labels).
../Data/ShipCfg/ (Ship designs) and ../Data/ShipTemplates/ (ShipTemplate
designs): "<prefix>_<design Model>.shipcfg" for every style prefix, written
as the ship designer saves them: section "HULL" with "Version", "BASE_HULL"
and per mounted part its hard point = "S0_<Model>.x" and the "_Scale",
"_Yaw", "_Pitch", "_Roll" and "_Component" keys. Drives go to "P" mounts,
every other part to "W" mounts, in the design's order. The same again as
"S<n>_<design Model>.shipcfg" for every style number, on "S<n>_" hulls.
../Data/ShipCfg/: "S0_<module Model>.shipcfg" for every mining-base module
(Data/AsteroidFieldMiningBaseModules.xml), its base hull the module's model.

Every number is a rational with six decimals or an integer; pixels come
from integer noise, so two runs write the same bytes.

usage: ships.py GFX_FOLDER   (the configurations go beside it, to ../Data)
"""

import glob
import math
import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gfxlib import ini, output, png, shapes, xfile  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "gamedata", "Data")

CONFIG_VERSION = 1
COMPONENT_PREFIX = "S0"

# Hard points per size class (weapon/general mounts, drive mounts) and the
# hull's half length, half width and half height in model units.
CLASS_SHAPES = {
    "Tiny": (2, 1, (6.0, 1.5, 1.0)),
    "Small": (3, 1, (9.0, 2.5, 1.5)),
    "Medium": (4, 2, (14.0, 4.0, 2.5)),
    "Large": (6, 2, (20.0, 6.0, 3.5)),
    "Huge": (8, 3, (26.0, 8.0, 4.5)),
    "Gigantic": (10, 3, (34.0, 10.0, 6.0)),
    "Cargo": (4, 2, (22.0, 7.0, 6.0)),
}

# Per style: width and height factors (per mille) and the three colours.
STYLE_LOOKS = [
    (1000, 1000, (150, 160, 175), (200, 170, 60), (90, 160, 255)),
    (1200, 800, (120, 60, 50), (230, 200, 150), (255, 120, 40)),
    (900, 1100, (70, 110, 80), (170, 210, 120), (120, 255, 160)),
    (1100, 900, (60, 70, 120), (190, 190, 230), (160, 120, 255)),
    (1300, 700, (140, 140, 120), (90, 80, 60), (255, 220, 120)),
    (800, 1200, (100, 60, 110), (230, 150, 230), (255, 80, 200)),
    (1000, 1300, (170, 150, 110), (110, 70, 40), (255, 180, 90)),
]


def read_xml(path):
    return ET.parse(path).getroot()


def styles():
    """The bundled styles' prefixes in the galaxy's list order, whose place
    is a style's number: files in case-blind name order, styles in file
    order, a later style of a known name taking that name's place."""
    names, prefixes = [], []
    paths = glob.glob(os.path.join(DATA, "English", "ShipStyles", "*.xml"))
    for path in sorted(paths, key=lambda p: (os.path.basename(p).lower(), p)):
        for style in read_xml(path).iter("ShipStyle"):
            name = style.get("Name") or ""
            prefix = (style.findtext("Prefix") or "").strip()
            if name in names:
                prefixes[names.index(name)] = prefix
            else:
                names.append(name)
                prefixes.append(prefix)
    return prefixes


def style_prefixes():
    """Each prefix once, in the list's order."""
    out = []
    for prefix in styles():
        if prefix and prefix not in out:
            out.append(prefix)
    return out


def parts():
    """name -> (kind, Model, Category) in file order."""
    found = {}
    for element in read_xml(os.path.join(DATA, "QV2Types.xml")):
        name = element.get("Name")
        if not name:
            continue
        found[name] = (element.tag, (element.findtext("Model") or "").strip(),
                       (element.findtext("Category") or "").strip())
    return found


def station_parts():
    """The names of the parts with the "Starbase" ability: a design with one
    is a station."""
    return {element.get("Name") for element in read_xml(os.path.join(DATA, "QV2Types.xml"))
            if any((a.text or "").strip() == "Starbase" for a in element.findall("Ability"))}


def mining_base_models():
    """Every mining-base module's Model, each once, in file order."""
    out = []
    for module in read_xml(os.path.join(DATA, "AsteroidFieldMiningBaseModules.xml")).iter("Module"):
        model = (module.findtext("Model") or "").strip()
        if model and model not in out:
            out.append(model)
    return out


def designs():
    """(kind, Model, [component names]) for every premade design."""
    out = []
    for element in read_xml(os.path.join(DATA, "QV2Ships.xml")):
        if element.tag not in ("Ship", "ShipTemplate"):
            continue
        model = (element.findtext("Model") or "").strip()
        components = [(c.text or "").strip() for c in element.findall("Component")]
        if model:
            out.append((element.tag, model, components))
    return out


def split_design(components, catalogue):
    """The design's hull name, its drive parts and its other parts."""
    hull, drives, others = None, [], []
    for name in components:
        kind = catalogue.get(name, (None,))[0]
        if kind == "Hull":
            if hull is None:
                hull = name
        elif kind == "Drive":
            drives.append(name)
        elif kind is not None:
            others.append(name)
    return hull, drives, others


def matrix_at(x, y, z):
    return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1]


def box(x0, x1, y0, y1, z0, z1, material, positions, normals, uvs, faces, face_materials):
    """Appends a box with flat faces (four vertices a side)."""
    sides = [
        ((1, 0, 0), [(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)]),
        ((-1, 0, 0), [(x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (x0, y0, z0)]),
        ((0, 1, 0), [(x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)]),
        ((0, -1, 0), [(x0, y0, z1), (x0, y0, z0), (x1, y0, z0), (x1, y0, z1)]),
        ((0, 0, 1), [(x1, y0, z1), (x1, y1, z1), (x0, y1, z1), (x0, y0, z1)]),
        ((0, 0, -1), [(x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0)]),
    ]
    for normal, corners in sides:
        base = len(positions)
        for i, corner in enumerate(corners):
            positions.append(corner)
            normals.append(normal)
            uvs.append(((0.0, 0.0), (0.0, 1.0), (1.0, 1.0), (1.0, 0.0))[i])
        faces.append([base, base + 1, base + 2])
        faces.append([base, base + 2, base + 3])
        face_materials += [material, material]


# Unit directions at multiples of 45 degrees in the map's plane (x, z), six
# decimals: the stations' octagons.
OCTAGON = [(1.0, 0.0), (0.707107, 0.707107), (0.0, 1.0), (-0.707107, 0.707107), (-1.0, 0.0),
           (-0.707107, -0.707107), (0.0, -1.0), (0.707107, -0.707107)]


class Geometry:
    """One mesh's lists, with flat faces that always face away from the
    point or direction given."""

    def __init__(self):
        self.positions, self.normals, self.uvs, self.faces, self.face_materials = [], [], [], [], []

    def box(self, x0, x1, y0, y1, z0, z1, material):
        box(x0, x1, y0, y1, z0, z1, material, self.positions, self.normals, self.uvs, self.faces,
            self.face_materials)

    def polygon(self, corners, material, outward):
        """A flat triangle or quad; outward: a direction the face turns to."""
        a, b, c = corners[0], corners[1], corners[2]
        u = (b[0] - a[0], b[1] - a[1], b[2] - a[2])
        v = (c[0] - a[0], c[1] - a[1], c[2] - a[2])
        n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        if n[0] * outward[0] + n[1] * outward[1] + n[2] * outward[2] < 0:
            corners = corners[::-1]
            n = (-n[0], -n[1], -n[2])
        length = math.sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2])
        normal = (n[0] / length, n[1] / length, n[2] / length)
        base = len(self.positions)
        corner_uvs = ((0.0, 0.0), (0.0, 1.0), (1.0, 1.0), (1.0, 0.0)) if len(corners) == 4 else \
            ((0.5, 0.0), (0.0, 1.0), (1.0, 1.0))
        for corner, uv in zip(corners, corner_uvs):
            self.positions.append(corner)
            self.normals.append(normal)
            self.uvs.append(uv)
        for k in range(1, len(corners) - 1):
            self.faces.append([base, base + k, base + k + 1])
            self.face_materials.append(material)

    def prism(self, cx, cz, radius, y0, y1, material, cap=None, top=None):
        """An octagonal column; cap: the top's material, top: the top's
        radius (a cone's or a roof's, smaller than the column's)."""
        top = radius if top is None else top
        cap = material if cap is None else cap
        for k in range(8):
            (ax, az), (bx, bz) = OCTAGON[k], OCTAGON[(k + 1) % 8]
            mid = (ax + bx, 0.0, az + bz)
            if top > 0:
                self.polygon([(cx + ax * radius, y0, cz + az * radius), (cx + ax * top, y1, cz + az * top),
                              (cx + bx * top, y1, cz + bz * top), (cx + bx * radius, y0, cz + bz * radius)],
                             material, mid)
                self.polygon([(cx, y1, cz), (cx + ax * top, y1, cz + az * top), (cx + bx * top, y1, cz + bz * top)],
                             cap, (0.0, 1.0, 0.0))
            else:
                self.polygon([(cx + ax * radius, y0, cz + az * radius), (cx, y1, cz),
                              (cx + bx * radius, y0, cz + bz * radius)], material, (mid[0], radius, mid[2]))
            self.polygon([(cx, y0, cz), (cx + ax * radius, y0, cz + az * radius),
                          (cx + bx * radius, y0, cz + bz * radius)], material, (0.0, -1.0, 0.0))

    def ring(self, inner, outer, y0, y1, material):
        """A flat octagonal ring round the origin."""
        for k in range(8):
            (ax, az), (bx, bz) = OCTAGON[k], OCTAGON[(k + 1) % 8]
            mid = (ax + bx, 0.0, az + bz)
            self.polygon([(ax * outer, y0, az * outer), (ax * outer, y1, az * outer), (bx * outer, y1, bz * outer),
                          (bx * outer, y0, bz * outer)], material, mid)
            self.polygon([(ax * inner, y0, az * inner), (ax * inner, y1, az * inner), (bx * inner, y1, bz * inner),
                          (bx * inner, y0, bz * inner)], material, (-mid[0], 0.0, -mid[2]))
            for y, up in ((y1, 1.0), (y0, -1.0)):
                self.polygon([(ax * inner, y, az * inner), (ax * outer, y, az * outer), (bx * outer, y, bz * outer),
                              (bx * inner, y, bz * inner)], material, (0.0, up, 0.0))

    def mesh(self, name, materials):
        return xfile.Mesh(name, self.positions, self.faces, normals=self.normals, uvs=self.uvs,
                          materials=materials, face_materials=self.face_materials)


def station_hull(length, width, height, weapon_mounts, materials):
    """A station lying flat: its size from the hull's class shape (the ring's
    radius its half length). Returns the body frame and the hard points."""
    g = Geometry()
    ring_outer = length * 0.75
    ring_inner = ring_outer - width * 0.5
    hub = width * 0.9
    g.prism(0.0, 0.0, hub, -height * 0.7, height * 0.7, 0, cap=1)
    g.prism(0.0, 0.0, hub * 0.6, -height * 1.3, -height * 0.7, 1, top=hub * 0.3)
    g.ring(ring_inner, ring_outer, -height * 0.4, height * 0.4, 0)
    spoke = width * 0.15
    g.box(hub * 0.9, ring_inner, -spoke, spoke, -spoke, spoke, 1)
    g.box(-ring_inner, -hub * 0.9, -spoke, spoke, -spoke, spoke, 1)
    g.box(-spoke, spoke, -spoke, spoke, hub * 0.9, ring_inner, 1)
    g.box(-spoke, spoke, -spoke, spoke, -ring_inner, -hub * 0.9, 1)
    # Docking spines fore and aft, lit at their ends.
    spine = ring_outer + length * 0.3
    g.box(-spoke * 1.5, spoke * 1.5, -spoke, spoke, ring_outer, spine, 1)
    g.box(-spoke * 1.5, spoke * 1.5, -spoke, spoke, -spine, -ring_outer, 1)
    for z in (spine, -spine):
        g.box(-spoke * 2.5, spoke * 2.5, -spoke * 1.5, spoke * 1.5, z - spoke, z + spoke, 2)
    # Running lights on the ring's corners.
    ring_mid = (ring_inner + ring_outer) / 2.0
    for dx, dz in OCTAGON:
        g.box(dx * ring_mid - spoke, dx * ring_mid + spoke, height * 0.4, height * 0.4 + spoke,
              dz * ring_mid - spoke, dz * ring_mid + spoke, 2)
    points = [xfile.Frame("W01", matrix=matrix_at(0.0, height * 0.7, 0.0))]
    for k in range(1, weapon_mounts):
        dx, dz = OCTAGON[(k - 1) % 8]
        points.append(xfile.Frame("W%02d" % (k + 1), matrix=matrix_at(dx * ring_mid, height * 0.4, dz * ring_mid)))
    points.append(xfile.Frame("L0", matrix=matrix_at(0.0, height * 0.7, hub * 0.5)))
    return xfile.Frame("Body", meshes=[g.mesh("BodyMesh", materials)]), points


MINING_BASE_TYPES = ("Research", "Morale", "Population", "Industrial")
STATION_MATERIALS = [
    ((1.0, 1.0, 1.0, 1.0), 24.0, (0.4, 0.4, 0.4), (0.0, 0.0, 0.0), "S0_Station_Hull.png"),
    ((1.0, 1.0, 1.0, 1.0), 32.0, (0.6, 0.6, 0.6), (0.0, 0.0, 0.0), "S0_Station_Trim.png"),
    ((1.0, 1.0, 1.0, 1.0), 8.0, (0.2, 0.2, 0.2), (0.5, 0.5, 0.5), "S0_Station_Lights.png"),
]


def mining_works(g, kind, x, z, size):
    """One of a base type's works standing on the pad at (x, z)."""
    if kind == "Research":
        g.box(x - 0.4, x + 0.4, 1.0, 1.0 + size * 2.0, z - 0.4, z + 0.4, 1)
        g.prism(x, z, size * 0.9, 1.0 + size * 2.0, 1.4 + size * 2.0, 1, cap=0)
        g.box(x - 0.3, x + 0.3, 1.4 + size * 2.0, 2.2 + size * 2.0, z - 0.3, z + 0.3, 2)
    elif kind == "Morale":
        g.prism(x, z, size, 1.0, 1.0 + size * 0.6, 0)
        g.prism(x, z, size, 1.0 + size * 0.6, 1.0 + size * 1.6, 2, top=0.0)
    elif kind == "Population":
        g.prism(x, z, size * 0.5, 1.0, 1.0 + size * 2.4, 0, cap=1)
        g.prism(x, z, size * 0.55, 1.0 + size * 1.0, 1.0 + size * 1.2, 2)
        g.prism(x, z, size * 0.55, 1.0 + size * 1.8, 1.0 + size * 2.0, 2)
    elif kind == "Industrial":
        g.box(x - size * 0.7, x + size * 0.7, 1.0, 1.0 + size, z - size * 0.7, z + size * 0.7, 0)
        g.box(x - size * 0.5, x + size * 0.5, 1.0 + size * 0.2, 1.0 + size * 0.4, z + size * 0.7, z + size * 0.8, 2)
        g.prism(x + size * 0.3, z - size * 0.3, size * 0.2, 1.0 + size, 1.0 + size * 2.2, 1)
    else:
        g.box(x - size * 0.6, x + size * 0.6, 1.0, 1.0 + size, z - size * 0.6, z + size * 0.6, 0)


def mining_base_geometry(model):
    """A mining-base module on its landing pad: the type's main works in the
    middle, one smaller work more round it per level. Materials: the
    station's hull, trim and lights."""
    kind = next((t for t in MINING_BASE_TYPES if t in model), "")
    level = int(model[-1]) if model[-1:].isdigit() else 0
    g = Geometry()
    g.prism(0.0, 0.0, 9.0, -2.0, 1.0, 0, cap=1)
    for dx, dz in OCTAGON[1::2]:
        g.box(dx * 8.0 - 0.5, dx * 8.0 + 0.5, 1.0, 1.3, dz * 8.0 - 0.5, dz * 8.0 + 0.5, 2)
    mining_works(g, kind, 0.0, 0.0, 4.0)
    for k in range(level):
        dx, dz = OCTAGON[k * 2]
        mining_works(g, kind, dx * 6.0, dz * 6.0, 2.0)
    return g


def mining_base_model(model, folder):
    g = mining_base_geometry(model)
    body = xfile.Frame("Body", meshes=[g.mesh("BodyMesh", STATION_MATERIALS)])
    marker = xfile.Frame("L0", matrix=matrix_at(0.0, 1.0, -6.0))
    xfile.write(os.path.join(folder, "%s_%s.x" % (COMPONENT_PREFIX, model)),
                [xfile.Frame("Root", children=[body, marker])])


def hull_model(prefix, style, model, category, weapon_mounts, drive_mounts, folder, file_prefix=None,
               station=False):
    look = STYLE_LOOKS[style % len(STYLE_LOOKS)]
    default_w, default_p, (length, width, height) = CLASS_SHAPES.get(category, CLASS_SHAPES["Medium"])
    width = width * look[0] / 1000.0
    height = height * look[1] / 1000.0
    weapon_mounts = max(weapon_mounts, default_w)
    drive_mounts = max(drive_mounts, default_p)
    materials = [
        ((1.0, 1.0, 1.0, 1.0), 24.0, (0.4, 0.4, 0.4), (0.0, 0.0, 0.0), "%s_Hull.png" % prefix),
        ((1.0, 1.0, 1.0, 1.0), 32.0, (0.6, 0.6, 0.6), (0.0, 0.0, 0.0), "%s_Trim.png" % prefix),
        ((1.0, 1.0, 1.0, 1.0), 8.0, (0.2, 0.2, 0.2), (0.3, 0.3, 0.3), "%s_Engine.png" % prefix),
    ]
    path = os.path.join(folder, "%s_%s.x" % (file_prefix or prefix, model))
    if station:
        body, points = station_hull(length, width, height, weapon_mounts, materials)
        xfile.write(path, [xfile.Frame("Root", children=[body] + points)])
        return
    positions, normals, uvs, faces, face_materials = [], [], [], [], []
    # The ship points along +z: the body, a narrower nose, a dorsal trim
    # ridge and fins, and the engine block at the stern.
    box(-width, width, -height, height, -length * 0.6, length * 0.6, 0, positions, normals, uvs, faces,
        face_materials)
    box(-width * 0.5, width * 0.5, -height * 0.6, height * 0.6, length * 0.6, length, 0, positions, normals, uvs,
        faces, face_materials)
    box(-width * 0.15, width * 0.15, height, height * 1.5, -length * 0.5, length * 0.3, 1, positions, normals, uvs,
        faces, face_materials)
    box(-width * 1.6, -width, -height * 0.2, height * 0.2, -length * 0.4, 0.0, 1, positions, normals, uvs, faces,
        face_materials)
    box(width, width * 1.6, -height * 0.2, height * 0.2, -length * 0.4, 0.0, 1, positions, normals, uvs, faces,
        face_materials)
    box(-width * 0.8, width * 0.8, -height * 0.8, height * 0.8, -length * 0.8, -length * 0.6, 2, positions, normals,
        uvs, faces, face_materials)
    mesh = xfile.Mesh("BodyMesh", positions, faces, normals=normals, uvs=uvs, materials=materials,
                      face_materials=face_materials)
    points = []
    # Weapon and general mounts: pairs along the sides, front to back, then
    # on the back's centre line.
    for k in range(weapon_mounts):
        row = k // 2
        rows = (weapon_mounts + 1) // 2
        z = length * 0.5 - length * (row + 0.5) / max(rows, 1)
        x = width if k % 2 == 0 else -width
        points.append(xfile.Frame("W%02d" % (k + 1), matrix=matrix_at(x, height * 0.5, z)))
    for k in range(drive_mounts):
        x = width * 0.6 * (k - (drive_mounts - 1) / 2.0) / max(drive_mounts, 1)
        points.append(xfile.Frame("P%02d" % (k + 1), matrix=matrix_at(x, 0.0, -length * 0.8)))
        points.append(xfile.Frame("E%02d" % (k + 1), matrix=matrix_at(x, 0.0, -length * 0.9)))
    points.append(xfile.Frame("L0", matrix=matrix_at(0.0, height, -length * 0.1)))
    body = xfile.Frame("Body", meshes=[mesh])
    xfile.write(path, [xfile.Frame("Root", children=[body] + points)])


def part_model(model, kind, folder):
    positions, normals, uvs, faces, face_materials = [], [], [], [], []
    if kind == "Weapon":
        box(-0.4, 0.4, 0.0, 0.6, -0.6, 0.6, 0, positions, normals, uvs, faces, face_materials)
        box(-0.12, 0.12, 0.2, 0.44, 0.6, 2.2, 0, positions, normals, uvs, faces, face_materials)
    elif kind == "Drive":
        box(-0.6, 0.6, -0.6, 0.6, -1.6, 0.0, 0, positions, normals, uvs, faces, face_materials)
    elif kind == "Sensor":
        box(-0.1, 0.1, 0.0, 1.2, -0.1, 0.1, 0, positions, normals, uvs, faces, face_materials)
        box(-0.8, 0.8, 1.2, 1.3, -0.8, 0.8, 0, positions, normals, uvs, faces, face_materials)
    elif kind == "Defense":
        box(-1.0, 1.0, 0.0, 0.2, -1.2, 1.2, 0, positions, normals, uvs, faces, face_materials)
    else:
        box(-0.7, 0.7, 0.0, 0.9, -0.9, 0.9, 0, positions, normals, uvs, faces, face_materials)
    materials = [((1.0, 1.0, 1.0, 1.0), 24.0, (0.5, 0.5, 0.5), (0.0, 0.0, 0.0), "S0_Parts.png")]
    mesh = xfile.Mesh("PartMesh", positions, faces, normals=normals, uvs=uvs, materials=materials,
                      face_materials=face_materials)
    xfile.write(os.path.join(folder, "%s_%s.x" % (COMPONENT_PREFIX, model)),
                [xfile.Frame("Part", meshes=[mesh])])


# The generic styles the designer lists extras in besides the race styles,
# with the colour of their parts.
GENERIC_EXTRA_STYLES = ((99, (120, 126, 138)), (100, (196, 184, 140)))


def extra_model(model, file_prefix, look, texture, folder):
    """An extra in a style: the plain part's block in the style's
    proportions, with a ridge of trim along its top."""
    width = look[0] / 1000.0
    height = look[1] / 1000.0
    positions, normals, uvs, faces, face_materials = [], [], [], [], []
    box(-0.7 * width, 0.7 * width, 0.0, 0.9 * height, -0.9, 0.9, 0, positions, normals, uvs, faces,
        face_materials)
    box(-0.15 * width, 0.15 * width, 0.9 * height, 1.2 * height, -0.7, 0.7, 0, positions, normals, uvs, faces,
        face_materials)
    materials = [((1.0, 1.0, 1.0, 1.0), 24.0, (0.5, 0.5, 0.5), (0.0, 0.0, 0.0), texture)]
    mesh = xfile.Mesh("PartMesh", positions, faces, normals=normals, uvs=uvs, materials=materials,
                      face_materials=face_materials)
    xfile.write(os.path.join(folder, "%s_%s.x" % (file_prefix, model)), [xfile.Frame("Part", meshes=[mesh])])


def plated_texture(seed, side, colour):
    """Hull plates: noise with darker seams every 16 pixels."""
    out = bytearray()
    for y in range(side):
        for x in range(side):
            n = shapes.fractal_noise(seed, x, y, 8, 2)
            shade = 170 + n * 85 // 255
            if x % 16 == 0 or y % 16 == 0:
                shade = shade * 3 // 5
            out += bytes((colour[0] * shade // 255, colour[1] * shade // 255, colour[2] * shade // 255, 255))
    return bytes(out)


def plate_normals(side):
    """Normals that dip into the seams of plated_texture."""
    out = bytearray()
    for y in range(side):
        for x in range(side):
            nx = 100 if x % 16 == 0 else (156 if x % 16 == 1 else 128)
            ny = 100 if y % 16 == 0 else (156 if y % 16 == 1 else 128)
            out += bytes((nx, ny, 255, 255))
    return bytes(out)


def light_texture(seed, side):
    """Soft light variation: mid grey with gentle noise."""
    out = bytearray()
    for y in range(side):
        for x in range(side):
            v = 150 + shapes.fractal_noise(seed, x, y, 16, 2) * 60 // 255
            out += bytes((v, v, v, 255))
    return bytes(out)


def logo(index, side):
    """A ring and a spoked star in the race's colour."""
    hue = [(230, 60, 60), (60, 200, 90), (70, 120, 240), (230, 200, 60), (200, 80, 220), (60, 210, 220)]
    colour = hue[index % len(hue)]
    spokes = 3 + index % 5
    out = bytearray()
    for y in range(side):
        for x in range(side):
            a = shapes.ring(shapes.distance(x, y, side, side), side * 256 * 2 // 5, side * 256 * 3 // 50)
            # Spokes: within a band round rays from the centre at multiples of
            # 360 / spokes degrees (directions rounded to the 30-degree table).
            dx, dy = x + 0.5 - side / 2.0, y + 0.5 - side / 2.0
            for k in range(spokes):
                cx, cy = STAR_DIRS[(k * 12 // spokes) % 12]
                along = dx * cx + dy * cy
                if 0 <= along <= side * 0.32 and abs(dx * cy - dy * cx) < side * 0.05:
                    a = 255
            out += bytes((colour[0], colour[1], colour[2], a))
    return bytes(out)


# Unit directions at multiples of 30 degrees, six decimals.
STAR_DIRS = [(1.0, 0.0), (0.866025, 0.5), (0.5, 0.866025), (0.0, 1.0), (-0.5, 0.866025), (-0.866025, 0.5),
             (-1.0, 0.0), (-0.866025, -0.5), (-0.5, -0.866025), (0.0, -1.0), (0.5, -0.866025), (0.866025, -0.5)]


def icon(kind, side):
    """The map labels' icons: an up arrow (upgrade) or a pick over a rock
    (asteroid work), white on transparent."""
    out = bytearray()
    for y in range(side):
        for x in range(side):
            on = False
            if kind == "upgrade":
                on = (abs(x - side // 2) <= (y - 2) // 2 and y < side // 2) or \
                     (abs(x - side // 2) <= side // 8 and side // 2 <= y < side - 2)
            else:
                rock = shapes.distance(x, y, side, side + side // 2) < side * 256 * 3 // 10
                pick = abs((x - 2) - (side - 2 - y)) <= 1 and y < side // 2
                on = rock or pick
            out += bytes((255, 255, 255, 255)) if on else bytes((0, 0, 0, 0))
    return bytes(out)


def config_keys(hull_model_name, drives, others, catalogue, weapon_mounts, drive_mounts):
    keys = [("Version", CONFIG_VERSION), ("BASE_HULL", hull_model_name)]
    mounts = []
    for k, name in enumerate(others[:weapon_mounts]):
        mounts.append(("W%02d" % (k + 1), name))
    for k, name in enumerate(drives[:drive_mounts]):
        mounts.append(("P%02d" % (k + 1), name))
    # In hard point order, as the designer's placement map writes them.
    for point, name in sorted(mounts):
        model = catalogue[name][1]
        keys += [(point, "%s_%s.x" % (COMPONENT_PREFIX, model)), (point + "_Scale", 1.0), (point + "_Yaw", 0.0),
                 (point + "_Pitch", 0.0), (point + "_Roll", 0.0), (point + "_Component", name)]
    return keys


def main(root):
    models = os.path.join(root, "models")
    data = os.path.join(os.path.dirname(os.path.abspath(root)), "Data")
    catalogue = parts()
    prefixes = style_prefixes()
    all_designs = designs()

    # Mounts each hull needs for its designs.
    needs = {}
    for _, _, components in all_designs:
        hull, drives, others = split_design(components, catalogue)
        if hull is None:
            continue
        w, p = needs.get(hull, (0, 0))
        needs[hull] = (max(w, len(others)), max(p, len(drives)))

    # The hulls of stations are drawn as stations.
    stations = station_parts()
    station_hulls = set()
    for _, _, components in all_designs:
        hull, _, _ = split_design(components, catalogue)
        if hull is not None and stations.intersection(components):
            station_hulls.add(hull)

    hulls = [(name, model, category) for name, (kind, model, category) in catalogue.items()
             if kind == "Hull" and model]
    for style, prefix in enumerate(prefixes):
        for name, model, category in hulls:
            w, p = needs.get(name, (0, 0))
            hull_model(prefix, style, model, category, w, p, models, station=name in station_hulls)
        look = STYLE_LOOKS[style % len(STYLE_LOOKS)]
        for part, colour, seed in (("Hull", look[2], 1), ("Trim", look[3], 2), ("Engine", look[4], 3)):
            base = os.path.join(models, "%s_%s" % (prefix, part))
            png.write(base + ".png", 32, 32, plated_texture(1000 + style * 10 + seed, 32, colour))
            png.write(base + "_n.png", 32, 32, plate_normals(32))
            png.write(base + "_l.png", 32, 32, light_texture(2000 + style * 10 + seed, 32))
    # The base game's hulls by style number: each its style's hull.
    for number, prefix in enumerate(styles()):
        if prefix not in prefixes:
            continue
        for name, model, category in hulls:
            w, p = needs.get(name, (0, 0))
            hull_model(prefix, prefixes.index(prefix), model, category, w, p, models, "S%d" % number,
                       station=name in station_hulls)

    written = set()
    for name, (kind, model, _) in catalogue.items():
        if kind == "Hull" or not model or model in written:
            continue
        written.add(model)
        part_model(model, kind, models)
    png.write(os.path.join(models, "S0_Parts.png"), 32, 32, plated_texture(3000, 32, (180, 180, 190)))
    png.write(os.path.join(models, "S0_Parts_n.png"), 32, 32, plate_normals(32))
    png.write(os.path.join(models, "S0_Parts_l.png"), 32, 32, light_texture(3001, 32))
    png.write(os.path.join(models, "LightMap.png"), 8, 8, bytes((255, 255, 255, 255)) * 64)

    # Extras in every style the designer lists them in.
    extras = []
    for name, (kind, model, _) in catalogue.items():
        if kind == "Structure" and model and model not in extras:
            extras.append(model)
    for number, prefix in enumerate(styles()):
        if number == 0 or prefix not in prefixes:
            continue
        look = STYLE_LOOKS[prefixes.index(prefix) % len(STYLE_LOOKS)]
        for model in extras:
            extra_model(model, "S%d" % number, look, "%s_Trim.png" % prefix, models)
    for number, colour in GENERIC_EXTRA_STYLES:
        base = os.path.join(models, "S%d_Parts" % number)
        png.write(base + ".png", 32, 32, plated_texture(3200 + number, 32, colour))
        png.write(base + "_n.png", 32, 32, plate_normals(32))
        png.write(base + "_l.png", 32, 32, light_texture(3400 + number, 32))
        for model in extras:
            extra_model(model, "S%d" % number, STYLE_LOOKS[0], "S%d_Parts.png" % number, models)

    # The mining bases: a model and a configuration of it for every module.
    for model in mining_base_models():
        mining_base_model(model, models)
        ini.write(os.path.join(data, "ShipCfg", "%s_%s.shipcfg" % (COMPONENT_PREFIX, model)),
                  [("HULL", [("Version", CONFIG_VERSION), ("BASE_HULL", "%s_%s.x" % (COMPONENT_PREFIX, model))])])
    for part, colour, seed in (("Hull", (170, 172, 178), 1), ("Trim", (205, 200, 190), 2),
                               ("Lights", (255, 235, 190), 3)):
        base = os.path.join(models, "S0_Station_%s" % part)
        png.write(base + ".png", 32, 32, plated_texture(3100 + seed, 32, colour))
        png.write(base + "_n.png", 32, 32, plate_normals(32))
        png.write(base + "_l.png", 32, 32, light_texture(3110 + seed, 32))

    race = os.path.join(root, "Race")
    for index in range(36):
        png.write(os.path.join(race, "RaceLogo%02d.png" % index), 64, 64, logo(index, 64))
    png.write(os.path.join(race, "RaceLogo_default.png"), 64, 64, logo(36, 64))
    png.write(os.path.join(root, "ShipUpgradeIcon.PNG"), 16, 16, icon("upgrade", 16))
    png.write(os.path.join(root, "ShipImproveAsteroidFieldIcon.PNG"), 16, 16, icon("asteroid", 16))

    for kind, design_model, components in all_designs:
        hull, drives, others = split_design(components, catalogue)
        if hull is None:
            continue
        w, p = needs[hull]
        category = catalogue[hull][2]
        default_w, default_p, _ = CLASS_SHAPES.get(category, CLASS_SHAPES["Medium"])
        folder = os.path.join(data, "ShipCfg" if kind == "Ship" else "ShipTemplates")
        file_prefixes = prefixes + ["S%d" % number for number, prefix in enumerate(styles()) if prefix]
        for prefix in file_prefixes:
            keys = config_keys("%s_%s.x" % (prefix, catalogue[hull][1]), drives, others, catalogue,
                               max(w, default_w), max(p, default_p))
            ini.write(os.path.join(folder, "%s_%s.shipcfg" % (prefix, design_model)), [("HULL", keys)])


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
