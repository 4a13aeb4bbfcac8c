#!/usr/bin/env python3
"""Ship models, their textures, race logos and the bundled designs' ship
configurations.

Reads Data/QV2Types.xml (hulls and parts), Data/QV2Ships.xml (the premade
designs), Data/AsteroidFieldMiningBaseModules.xml and the ship styles
(Data/English/ShipStyles/*.xml, their Prefix), and writes:

models/:
  "<prefix>_<hull Model>.x" for every hull and style prefix, and
  "S<n>_<hull Model>.x" for every hull and style number n (the base game
  names its styles by their place in the galaxy's style list; such a hull
  is its style's own, with the same textures): frame "Root" holding "Body"
  (one mesh with three material subsets: 0 hull, 1 trim, 2 engine) and the
  hard points as empty leaf frames: "W01"... in pairs along the sides at
  half height, front to back (general and weapon mounts; where the body is
  narrower a gallery runs there on struts, and a collar lifts each mount
  off a lower deck), "P01"... at the stern (drive mounts), "E01"... behind
  the stern (engine glow) and "L0" on the back (logo marker). A hull has as many "W" and "P" frames as its size class gives or
  its designs need, whichever is more. The bodies are lofted and bevelled,
  one outline per size class (gfxlib/hulls.py), each style with its own
  proportions, cross-section, nose, wings, fins, panel pattern and colours
  (STYLES);
  "<prefix>_Hull.png", "<prefix>_Trim.png", "<prefix>_Engine.png", and the
  hull's "_n" (normal) and "_l" (light) maps, which the ship's whole mesh
  reads (gfxlib/hull_textures.py);
  "S0_<Model>.x" for every part Model the data names but hulls, drawn by
  the part's kind and class (gfxlib/parts.py), textured "S0_Parts.png"
  (with "_n" and "_l"), "S0_PartsTrim.png" and "S0_PartsGlow.png";
  "S<n>_<Model>.x" for every extra (Structure) Model and every style number
  n but 0, "S99_<Model>.x" and "S100_<Model>.x": the designer lists extras
  in the player's own style, in the other styles and in the two generic
  ones. A styled extra is drawn in its style's proportions and textures;
  the generic ones in "S99_Parts.png" and "S100_Parts.png" (with "_n" and
  "_l"). "S0" is the parts' own style, so style 0's extras are the plain
  "S0_" ones;
  "LightMap.png", the neutral (unlit) light map any model falls back to
  ("BumpMap.png" is map_objects.py's).
  A station hull (a hull of a design with a part of the "Starbase"
  ability) is drawn as a station instead, lying flat on the map: a hub
  with a spire, a ring of habitat segments on four spokes, two docking
  spines, lights; "W01" on the hub's top (where the station core sits),
  the other "W" frames round the ring, no drive or engine frames.
  "S0_<Model>.x" for every mining-base module Model: the module's works on
  a landing pad, standing on the rock at the frame's origin (y up), by the
  base type the Model names (Research: lattice masts with dishes, Morale:
  lit domes, Population: habitat towers, Industrial: smelters with stacks)
  and one more of them per level (the Model's last digit), textured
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

Every number is written with six decimals; pixels come from integer hashes
and Pillow's fixed drawing, so two runs write the same bytes.

usage: ships.py GFX_FOLDER   (the configurations go beside it, to ../Data)
"""

import glob
import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gfxlib import hull_textures, hulls, ini, output, parts as part_models, png, shapes, xfile  # noqa: E402
from gfxlib.mesh import Geometry  # noqa: E402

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

# The styles in the galaxy's list order (a style's place picks its look,
# round again past the end): width and height (per mille: the hard points
# stand where these have always put them), cross-section,
# nose (0 blunt .. 1 needle), wing sweep and span, fins, panel pattern, and
# the hull, trim and engine colours (the empire's colours tint them).
STYLES = [
    hulls.Style(1000, 1000, "round", 0.9, 1.1, 1.2, 1, "bands", (236, 228, 206), (226, 182, 72), (255, 214, 130),
                "halo"),
    hulls.Style(1200, 800, "box", 0.15, 0.4, 0.7, 0, "plates", (168, 140, 124), (206, 96, 56), (255, 130, 60),
                "armour"),
    hulls.Style(900, 1100, "box", 0.55, 0.8, 1.0, 1, "grid", (190, 192, 198), (150, 162, 180), (130, 205, 255)),
    hulls.Style(1100, 900, "box", 0.6, 0.9, 1.0, 1, "grid", (196, 204, 218), (80, 120, 196), (120, 186, 255),
                "antenna"),
    hulls.Style(1300, 700, "keel", 0.8, 1.0, 1.1, 1, "chevrons", (160, 206, 200), (48, 128, 128), (90, 255, 225),
                "fins"),
    hulls.Style(800, 1200, "hex", 0.35, 0.7, 0.9, 2, "hex", (180, 162, 210), (98, 66, 150), (205, 130, 255),
                "spines"),
    hulls.Style(1000, 1300, "dome", 0.25, 0.6, 0.8, 0, "stripes", (220, 200, 158), (156, 104, 54), (255, 192, 96),
                "domes"),
    hulls.Style(1000, 1000, "round", 0.7, 1.2, 1.3, 2, "bands", (196, 220, 186), (94, 156, 94), (156, 255, 156),
                "rings"),
    hulls.Style(1200, 800, "diamond", 0.9, 1.4, 1.4, 1, "scales", (184, 206, 234), (226, 238, 252), (150, 205, 255),
                "shards"),
    hulls.Style(900, 1100, "keel", 0.5, 1.0, 0.9, 1, "plates", (176, 180, 142), (116, 126, 74), (224, 255, 130),
                "radiators"),
    hulls.Style(1100, 900, "round", 0.45, 0.8, 1.0, 0, "scales", (208, 170, 102), (126, 84, 34), (255, 176, 70),
                "ribs"),
    hulls.Style(1300, 700, "diamond", 0.85, 1.3, 1.1, 2, "chevrons", (150, 140, 146), (206, 48, 48), (255, 90, 66),
                "spikes"),
    hulls.Style(800, 1200, "hex", 0.3, 0.5, 0.8, 1, "stripes", (172, 178, 184), (214, 184, 46), (255, 232, 126),
                "blisters"),
    hulls.Style(1000, 1300, "diamond", 1.0, 1.0, 1.5, 2, "hex", (206, 188, 236), (126, 230, 240), (206, 156, 255),
                "crystals"),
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
    """name -> (kind, Model, Category, Class) in file order."""
    found = {}
    for element in read_xml(os.path.join(DATA, "QV2Types.xml")):
        name = element.get("Name")
        if not name:
            continue
        found[name] = (element.tag, (element.findtext("Model") or "").strip(),
                       (element.findtext("Category") or "").strip(), (element.findtext("Class") or "").strip())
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


def style_look(style):
    return STYLES[style % len(STYLES)]


def hull_materials(prefix):
    return [
        ((1.0, 1.0, 1.0, 1.0), 24.0, (0.4, 0.4, 0.4), (0.0, 0.0, 0.0), "%s_Hull.png" % prefix),
        ((1.0, 1.0, 1.0, 1.0), 32.0, (0.6, 0.6, 0.6), (0.0, 0.0, 0.0), "%s_Trim.png" % prefix),
        ((1.0, 1.0, 1.0, 1.0), 8.0, (0.2, 0.2, 0.2), (0.3, 0.3, 0.3), "%s_Engine.png" % prefix),
    ]


# Unit directions at multiples of 45 degrees in the map's plane (x, z), six
# decimals: the stations' octagons.
OCTAGON = [(1.0, 0.0), (0.707107, 0.707107), (0.0, 1.0), (-0.707107, 0.707107), (-1.0, 0.0),
           (-0.707107, -0.707107), (0.0, -1.0), (0.707107, -0.707107)]


def station_geometry(length, width, height, modules=4):
    """A station lying flat, its size from the hull's class shape (the
    ring's radius its half length): a drum hub with a spire, a ring of
    habitat segments on four spokes, docking spines fore and aft with lit
    ends, running lights. modules (0 to 4) is how much is built on it:
    from 1 its lights burn, then pods on the ring, pods at the spines' ends
    and at 4 a tower on the hub (the message box's pictures grow so; the
    map's model has them all). Returns the geometry and the ring's middle
    radius and top, the hub's top."""
    g = Geometry()
    ring_outer = length * 0.75
    ring_inner = ring_outer - width * 0.5
    ring_mid = (ring_inner + ring_outer) / 2.0
    tube = (ring_outer - ring_inner) / 2.0
    hub = width * 0.9
    lights = 2 if modules > 0 else 1
    # The hub: a bevelled drum, a collar, a spire above and a keel below.
    g.frustum("y", (0.0, 0.0, 0.0), hub * 0.85, hub, height * 0.35, 8, 0, start=-height * 0.7)
    g.frustum("y", (0.0, 0.0, 0.0), hub, hub, height * 0.7, 8, 0, cap0=False, cap1=False, start=-height * 0.35)
    g.frustum("y", (0.0, 0.0, 0.0), hub, hub * 0.8, height * 0.35, 8, 1, cap0=False, start=height * 0.35)
    g.frustum("y", (0.0, 0.0, 0.0), hub * 1.02, hub * 1.02, height * 0.12, 8, lights, cap0=False, cap1=False,
              start=-height * 0.06)
    g.frustum("-y", (0.0, 0.0, 0.0), hub * 0.5, 0.0, height * 1.0, 8, 1, start=height * 0.7)
    hub_top = height * 0.7
    # The ring: faceted habitat segments with lit window bands.
    g.torus("y", (0.0, 0.0, 0.0), ring_mid, tube, 16, 6, 0)
    for dx, dz in OCTAGON:
        x, z = dx * ring_mid, dz * ring_mid
        g.bevel_box(x - tube * 0.8, x + tube * 0.8, -tube * 1.15, tube * 1.15, z - tube * 0.8, z + tube * 0.8,
                    tube * 0.25, 1)
    # Spokes: four tubes from the hub to the ring, with a lit band.
    spoke = width * 0.14
    for dx, dz in OCTAGON[::2]:
        axis = "x" if dx else "z"
        sign = dx + dz
        g.frustum(axis if sign > 0 else "-" + axis, (0.0, 0.0, 0.0), spoke, spoke, ring_inner - hub * 0.9, 6, 1,
                  cap0=False, cap1=False, start=hub * 0.9)
    # Docking spines fore and aft, lit at their ends.
    spine = ring_outer + length * 0.3
    for sign in (1.0, -1.0):
        z0, z1 = sorted((sign * hub * 0.9, sign * spine))
        g.bevel_box(-spoke * 1.5, spoke * 1.5, -spoke, spoke, z0, z1, spoke * 0.4, 0)
        z = sign * spine
        g.bevel_box(-spoke * 2.5, spoke * 2.5, -spoke * 1.5, spoke * 1.5, z - spoke, z + spoke, spoke * 0.3, lights)
        for k in range(3):
            zc = sign * (ring_outer + length * 0.08 * (k + 1))
            g.bevel_box(-spoke * 2.2, spoke * 2.2, -spoke * 0.6, spoke * 0.6, zc - spoke * 0.3, zc + spoke * 0.3,
                        spoke * 0.1, 1)
    # Running lights on the ring's corners.
    for dx, dz in OCTAGON:
        x, z = dx * (ring_outer + spoke * 0.2), dz * (ring_outer + spoke * 0.2)
        g.bevel_box(x - spoke * 0.5, x + spoke * 0.5, tube * 0.4, tube * 0.4 + spoke, z - spoke * 0.5,
                    z + spoke * 0.5, spoke * 0.1, lights)
    pod = width * 0.35
    for k in (1, 5, 3, 7, 0, 4)[:2 * max(modules - 1, 0)]:
        dx, dz = OCTAGON[k]
        g.frustum("y", (dx * ring_mid, 0.0, dz * ring_mid), pod, pod * 0.6, height * 1.2, 8, 1,
                  start=tube, cap_material=lights)
    if modules >= 3:
        end = spine + spoke + pod * 2.2
        for sign in (1.0, -1.0):
            z = sign * end
            g.bevel_box(-pod, pod, -pod, pod, z - pod * 2.0, z + pod * 2.0, pod * 0.2, 1)
    if modules >= 4:
        g.frustum("y", (0.0, 0.0, 0.0), width * 0.35, width * 0.15, height * 1.6, 8, 1, start=hub_top,
                  cap_material=lights)
    return g, ring_mid, tube, hub_top


def station_hull(length, width, height, weapon_mounts, materials):
    """The map's station and its hard points. Returns the body frame and
    the hard points."""
    g, ring_mid, tube, hub_top = station_geometry(length, width, height)
    points = [xfile.Frame("W01", matrix=matrix_at(0.0, hub_top + height * 0.35, 0.0))]
    for k in range(1, weapon_mounts):
        dx, dz = OCTAGON[(k - 1) % 8]
        points.append(xfile.Frame("W%02d" % (k + 1), matrix=matrix_at(dx * ring_mid, tube * 1.15, dz * ring_mid)))
    points.append(xfile.Frame("L0", matrix=matrix_at(0.0, hub_top, width * 0.45)))
    return xfile.Frame("Body", meshes=[g.mesh("BodyMesh", materials)]), points


MINING_BASE_TYPES = ("Research", "Morale", "Population", "Industrial")
STATION_MATERIALS = [
    ((1.0, 1.0, 1.0, 1.0), 24.0, (0.4, 0.4, 0.4), (0.0, 0.0, 0.0), "S0_Station_Hull.png"),
    ((1.0, 1.0, 1.0, 1.0), 32.0, (0.6, 0.6, 0.6), (0.0, 0.0, 0.0), "S0_Station_Trim.png"),
    ((1.0, 1.0, 1.0, 1.0), 8.0, (0.2, 0.2, 0.2), (0.5, 0.5, 0.5), "S0_Station_Lights.png"),
]


def mining_works(g, kind, x, z, size):
    """One of a base type's works standing on the pad at (x, z)."""
    y0 = 1.0
    if kind == "Research":
        # A lattice mast: four legs narrowing upward, a dish and a beacon.
        top = y0 + size * 2.2
        for dx, dz in ((1, 1), (1, -1), (-1, -1), (-1, 1)):
            g.frustum("y", (x + dx * size * 0.3, 0.0, z + dz * size * 0.3), size * 0.08, size * 0.05, top - y0, 4,
                      1, start=y0)
        g.frustum("y", (x, 0.0, z), size * 0.2, size * 0.2, size * 0.3, 6, 0, start=top - size * 0.3)
        g.frustum("z", (x, top + size * 0.5, 0.0), size * 0.15, size * 1.0, size * 0.35, 10, 1, cap1=False,
                  start=z - size * 0.1)
        g.disc("z", (x, top + size * 0.5, z + size * 0.25), size * 0.96, 10, 1, -1)
        g.ball((x, top + size * 0.5, z + size * 0.7), size * 0.12, 6, 2)
    elif kind == "Morale":
        g.frustum("y", (x, 0.0, z), size, size * 0.95, size * 0.5, 10, 0, start=y0)
        g.frustum("y", (x, 0.0, z), size * 0.96, size * 0.96, size * 0.12, 10, 2, cap0=False, cap1=False,
                  start=y0 + size * 0.3)
        g.ball((x, y0 + size * 0.5, z), size * 0.92, 12, 1, squash=(1.0, 0.7, 1.0))
        g.ball((x, y0 + size * 1.15, z), size * 0.12, 6, 2)
    elif kind == "Population":
        g.frustum("y", (x, 0.0, z), size * 0.5, size * 0.42, size * 2.6, 8, 0, start=y0, cap_material=1)
        for k in range(3):
            g.torus("y", (x, y0 + size * (0.7 + 0.7 * k), z), size * 0.55, size * 0.08, 10, 4, 2 if k % 2 else 1)
        g.frustum("y", (x, 0.0, z), size * 0.42, 0.0, size * 0.8, 8, 1, start=y0 + size * 2.6)
    elif kind == "Industrial":
        g.bevel_box(x - size * 0.75, x + size * 0.75, y0, y0 + size, z - size * 0.7, z + size * 0.7, size * 0.12, 0)
        g.bevel_box(x - size * 0.55, x + size * 0.55, y0 + size * 0.25, y0 + size * 0.45, z + size * 0.7,
                    z + size * 0.78, size * 0.03, 2)
        for k, dx in enumerate((-0.35, 0.25)):
            g.frustum("y", (x + size * dx, 0.0, z - size * 0.25), size * 0.2, size * 0.15, size * (1.6 + 0.5 * k), 8, 1,
                      start=y0 + size)
            g.frustum("y", (x + size * dx, 0.0, z - size * 0.25), size * 0.17, size * 0.17, size * 0.12, 8, 2,
                      cap0=False, start=y0 + size * (2.5 + 0.5 * k))
    else:
        g.bevel_box(x - size * 0.6, x + size * 0.6, y0, y0 + size, z - size * 0.6, z + size * 0.6, size * 0.1, 0)


def mining_base_geometry(model):
    """A mining-base module on its landing pad: the type's main works in the
    middle, one smaller work more round it per level. Materials: the
    station's hull, trim and lights."""
    kind = next((t for t in MINING_BASE_TYPES if t in model), "")
    level = int(model[-1]) if model[-1:].isdigit() else 0
    g = Geometry()
    # The pad: a bevelled octagon braced into the rock, a lit rim.
    g.frustum("y", (0.0, 0.0, 0.0), 8.2, 9.0, 2.2, 8, 0, start=-2.0)
    g.frustum("y", (0.0, 0.0, 0.0), 9.0, 8.6, 0.8, 8, 1, cap0=False, start=0.2, cap_material=0)
    g.frustum("y", (0.0, 0.0, 0.0), 6.6, 6.6, 0.06, 8, 2, cap0=False, cap1=False, start=1.0)
    for dx, dz in OCTAGON[1::2]:
        g.bevel_box(dx * 8.0 - 0.5, dx * 8.0 + 0.5, 1.0, 1.3, dz * 8.0 - 0.5, dz * 8.0 + 0.5, 0.1, 2)
        # Braces down the pad's side into the rock, no deeper than the pad.
        g.frustum("-y", (dx * 8.7, 0.0, dz * 8.7), 0.5, 0.3, 2.8, 6, 1, start=-1.0)
    mining_works(g, kind, 0.0, 0.0, 4.6)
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


def hull_text(prefix, style, model, category, weapon_mounts, drive_mounts, station=False, variant=0):
    """The .x text of a hull in a style."""
    look = style_look(style)
    default_w, default_p, (length, width, height) = CLASS_SHAPES.get(category, CLASS_SHAPES["Medium"])
    width = width * look.width / 1000.0
    height = height * look.height / 1000.0
    weapon_mounts = max(weapon_mounts, default_w)
    drive_mounts = max(drive_mounts, default_p)
    materials = hull_materials(prefix)
    if station:
        body, points = station_hull(length, width, height, weapon_mounts, materials)
        return xfile.encode([xfile.Frame("Root", children=[body] + points)])
    g, deck = hulls.build(category, look, length, width, height, variant)
    points = []
    # Weapon and general mounts: pairs along the sides at half height, front
    # to back, where they always were (the designer's placements and its
    # tests find them there); the body gets what they stand on.
    rows = (weapon_mounts + 1) // 2
    mount_y = height * 0.5
    row_z = [length * 0.5 - length * (row + 0.5) / max(rows, 1) for row in range(rows)]
    hulls.mount_supports(g, deck, width, mount_y, row_z)
    for k in range(weapon_mounts):
        x = width if k % 2 == 0 else -width
        points.append(xfile.Frame("W%02d" % (k + 1), matrix=matrix_at(x, mount_y, row_z[k // 2])))
    for k in range(drive_mounts):
        x = width * 0.6 * (k - (drive_mounts - 1) / 2.0) / max(drive_mounts, 1)
        points.append(xfile.Frame("P%02d" % (k + 1), matrix=matrix_at(x, 0.0, -length * 0.8)))
        points.append(xfile.Frame("E%02d" % (k + 1), matrix=matrix_at(x, 0.0, -length * 0.9)))
    points.append(xfile.Frame("L0", matrix=matrix_at(0.0, height, -length * 0.1)))
    body = xfile.Frame("Body", meshes=[g.mesh("BodyMesh", materials)])
    return xfile.encode([xfile.Frame("Root", children=[body] + points)])


PART_MATERIALS = [
    ((1.0, 1.0, 1.0, 1.0), 24.0, (0.5, 0.5, 0.5), (0.0, 0.0, 0.0), "S0_Parts.png"),
    ((1.0, 1.0, 1.0, 1.0), 32.0, (0.6, 0.6, 0.6), (0.0, 0.0, 0.0), "S0_PartsTrim.png"),
    ((1.0, 1.0, 1.0, 1.0), 8.0, (0.2, 0.2, 0.2), (0.5, 0.5, 0.5), "S0_PartsGlow.png"),
]


def part_tiers(catalogue):
    """Each part's place among the parts of its kind and class, in file
    order: the better weapons get more barrels, the later drives more
    rings."""
    counts, tiers = {}, {}
    for name, (kind, model, _, cls) in catalogue.items():
        if kind == "Hull" or not model:
            continue
        key = (kind, cls)
        tiers[name] = counts.get(key, 0)
        counts[key] = tiers[name] + 1
    return tiers


def part_model(model, kind, cls, tier, name, folder):
    g = part_models.part(kind, cls, tier, model or name)
    xfile.write(os.path.join(folder, "%s_%s.x" % (COMPONENT_PREFIX, model)),
                [xfile.Frame("Part", meshes=[g.mesh("PartMesh", PART_MATERIALS)])])


# The generic styles the designer lists extras in besides the race styles,
# with the colour of their parts.
GENERIC_EXTRA_STYLES = ((99, (120, 126, 138)), (100, (196, 184, 140)))


def extra_text(model, look, materials):
    """An extra in a style: the structure's model in the style's
    proportions."""
    g = Geometry()
    part_models.extra(g, model, look.width / 1000.0, look.height / 1000.0)
    return xfile.encode([xfile.Frame("Part", meshes=[g.mesh("PartMesh", materials)])])


def write_style_textures(models, prefix, look, seed):
    """A style's hull, trim and engine textures and the hull's maps."""
    base = os.path.join(models, prefix)
    size = hull_textures.SIZE
    accent = look.trim
    write_image(base + "_Hull.png", hull_textures.plating(look.pattern, size, seed, look.hull, accent))
    write_image(base + "_Hull_n.png", hull_textures.normal_map(hull_textures.height_map(look.pattern, size, seed)))
    write_image(base + "_Hull_l.png", hull_textures.window_lights(size, seed, (255, 226, 168), look.engine))
    write_image(base + "_Trim.png", hull_textures.trim(hull_textures.SMALL, seed + 1, look.trim))
    write_image(base + "_Engine.png", hull_textures.glow(hull_textures.SMALL, look.engine))


def write_image(path, image):
    rgba = image.convert("RGBA")
    png.write(path, rgba.width, rgba.height, rgba.tobytes())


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

    hulls_found = [(name, model, category) for name, (kind, model, category, _) in catalogue.items()
                   if kind == "Hull" and model]
    # A class's hulls after its first are its variants.
    variants, seen = {}, {}
    for name, _, category in hulls_found:
        variants[name] = seen.get(category, 0)
        seen[category] = variants[name] + 1
    # Every hull once per style; the base game's "S<n>_" names of a style
    # hold the same text.
    numbered = {}
    for number, prefix in enumerate(styles()):
        if prefix in prefixes:
            numbered.setdefault(prefix, []).append("S%d" % number)
    for style, prefix in enumerate(prefixes):
        for name, model, category in hulls_found:
            w, p = needs.get(name, (0, 0))
            text = hull_text(prefix, style, model, category, w, p, station=name in station_hulls,
                             variant=variants[name] % 2)
            for file_prefix in [prefix] + numbered.get(prefix, []):
                output.write_text(os.path.join(models, "%s_%s.x" % (file_prefix, model)), text)
        write_style_textures(models, prefix, style_look(style), 1000 + style * 10)

    tiers = part_tiers(catalogue)
    written = set()
    for name, (kind, model, _, cls) in catalogue.items():
        if kind == "Hull" or not model or model in written:
            continue
        written.add(model)
        part_model(model, kind, cls, tiers.get(name, 0), name, models)
    write_image(os.path.join(models, "S0_Parts.png"),
                hull_textures.plating("grid", hull_textures.SMALL, 3000, (196, 198, 204), (150, 156, 170)))
    write_image(os.path.join(models, "S0_Parts_n.png"),
                hull_textures.normal_map(hull_textures.height_map("grid", hull_textures.SMALL, 3000)))
    write_image(os.path.join(models, "S0_Parts_l.png"), hull_textures.window_lights(hull_textures.SMALL, 3000,
                                                                                  (255, 226, 168), (255, 120, 80)))
    write_image(os.path.join(models, "S0_PartsTrim.png"), hull_textures.trim(hull_textures.SMALL, 3001,
                                                                             (150, 158, 172)))
    write_image(os.path.join(models, "S0_PartsGlow.png"), hull_textures.glow(hull_textures.SMALL, (170, 220, 255)))
    # The neutral light map: nothing lit.
    png.write(os.path.join(models, "LightMap.png"), 8, 8, bytes((0, 0, 0, 255)) * 64)

    # Extras in every style the designer lists them in.
    extras = []
    for name, (kind, model, _, _) in catalogue.items():
        if kind == "Structure" and model and model not in extras:
            extras.append(model)
    for number, prefix in enumerate(styles()):
        if number == 0 or prefix not in prefixes:
            continue
        look = style_look(prefixes.index(prefix))
        for model in extras:
            output.write_text(os.path.join(models, "S%d_%s.x" % (number, model)),
                              extra_text(model, look, hull_materials(prefix)))
    for number, colour in GENERIC_EXTRA_STYLES:
        base = os.path.join(models, "S%d_Parts" % number)
        write_image(base + ".png", hull_textures.plating("grid", hull_textures.SMALL, 3200 + number, colour, colour))
        write_image(base + "_n.png",
                    hull_textures.normal_map(hull_textures.height_map("grid", hull_textures.SMALL, 3200 + number)))
        write_image(base + "_l.png", hull_textures.window_lights(hull_textures.SMALL, 3400 + number,
                                                                 (255, 226, 168), (255, 226, 168)))
        materials = [PART_MATERIALS[0][:4] + ("S%d_Parts.png" % number,)] + PART_MATERIALS[1:]
        for model in extras:
            output.write_text(os.path.join(models, "S%d_%s.x" % (number, model)),
                              extra_text(model, STYLES[2], materials))

    # The mining bases: a model and a configuration of it for every module.
    for model in mining_base_models():
        mining_base_model(model, models)
        ini.write(os.path.join(data, "ShipCfg", "%s_%s.shipcfg" % (COMPONENT_PREFIX, model)),
                  [("HULL", [("Version", CONFIG_VERSION), ("BASE_HULL", "%s_%s.x" % (COMPONENT_PREFIX, model))])])
    for part, colour, seed in (("Hull", (176, 178, 184), 1), ("Trim", (210, 204, 190), 2),
                               ("Lights", (255, 236, 190), 3)):
        base = os.path.join(models, "S0_Station_%s" % part)
        if part == "Lights":
            write_image(base + ".png", hull_textures.glow(hull_textures.SMALL, colour))
        elif part == "Trim":
            write_image(base + ".png", hull_textures.trim(hull_textures.SMALL, 3100 + seed, colour))
        else:
            write_image(base + ".png", hull_textures.plating("plates", hull_textures.SIZE, 3100 + seed, colour,
                                                             (120, 140, 170)))
        write_image(base + "_n.png",
                    hull_textures.normal_map(hull_textures.height_map("plates", hull_textures.SIZE, 3100 + seed)))
        write_image(base + "_l.png", hull_textures.window_lights(hull_textures.SIZE, 3110 + seed,
                                                                 (255, 230, 170), (255, 120, 90)))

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
