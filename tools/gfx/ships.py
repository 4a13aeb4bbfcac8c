#!/usr/bin/env python3
"""Ship models, their textures, race logos and the bundled designs' ship
configurations.

Reads Data/QV2Types.xml (hulls and parts), Data/QV2Ships.xml (the premade
designs) and the ship styles (Data/English/ShipStyles/*.xml, their Prefix),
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
  "LightMap.png", the neutral light map any model falls back to
  ("BumpMap.png" is map_objects.py's).
Race/: "RaceLogo00.png" to "RaceLogo35.png" and "RaceLogo_default.png".
"ShipUpgradeIcon.PNG", "ShipImproveAsteroidFieldIcon.PNG" (map labels).
../Data/ShipCfg/ (Ship designs) and ../Data/ShipTemplates/ (ShipTemplate
designs): "<prefix>_<design Model>.shipcfg" for every style prefix, written
as the ship designer saves them: section "HULL" with "Version", "BASE_HULL"
and per mounted part its hard point = "S0_<Model>.x" and the "_Scale",
"_Yaw", "_Pitch", "_Roll" and "_Component" keys. Drives go to "P" mounts,
every other part to "W" mounts, in the design's order. The same again as
"S<n>_<design Model>.shipcfg" for every style number, on "S<n>_" hulls.

Every number is a rational with six decimals or an integer; pixels come
from integer noise, so two runs write the same bytes.

usage: ships.py GFX_FOLDER   (the configurations go beside it, to ../Data)
"""

import glob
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


def hull_model(prefix, style, model, category, weapon_mounts, drive_mounts, folder, file_prefix=None):
    look = STYLE_LOOKS[style % len(STYLE_LOOKS)]
    default_w, default_p, (length, width, height) = CLASS_SHAPES.get(category, CLASS_SHAPES["Medium"])
    width = width * look[0] / 1000.0
    height = height * look[1] / 1000.0
    weapon_mounts = max(weapon_mounts, default_w)
    drive_mounts = max(drive_mounts, default_p)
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
    materials = [
        ((1.0, 1.0, 1.0, 1.0), 24.0, (0.4, 0.4, 0.4), (0.0, 0.0, 0.0), "%s_Hull.png" % prefix),
        ((1.0, 1.0, 1.0, 1.0), 32.0, (0.6, 0.6, 0.6), (0.0, 0.0, 0.0), "%s_Trim.png" % prefix),
        ((1.0, 1.0, 1.0, 1.0), 8.0, (0.2, 0.2, 0.2), (0.3, 0.3, 0.3), "%s_Engine.png" % prefix),
    ]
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
    xfile.write(os.path.join(folder, "%s_%s.x" % (file_prefix or prefix, model)),
                [xfile.Frame("Root", children=[body] + points)])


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

    hulls = [(name, model, category) for name, (kind, model, category) in catalogue.items()
             if kind == "Hull" and model]
    for style, prefix in enumerate(prefixes):
        for name, model, category in hulls:
            w, p = needs.get(name, (0, 0))
            hull_model(prefix, style, model, category, w, p, models)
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
            hull_model(prefix, prefixes.index(prefix), model, category, w, p, models, "S%d" % number)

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
