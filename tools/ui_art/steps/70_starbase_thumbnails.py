"""The starbase pictures of the message box: "Thumbnails/S0_<Type>Starbase<n>.png"
for the four starbase types and the levels 0 to 4 (the level is the number
of modules built; a bigger starbase shows as level 4), at the message box's
picture size.

Each picture is the station model that tools/gfx/ships.py writes for the map
(hub, ring on four spokes, docking spines, lights), seen from above at a
slant on dark space: the trim and lights in the type's colours, and the
works a starbase adds as it grows: at level 0, with nothing built yet, its
lights are still dark; two module pods on the ring per level above the
first, from level 3 a pod at each spine's end, at level 4 a tower
on the hub.

The model is turned by rotations with rational sines (3-4-5 triangles), its
faces filled far to near at four times the size and scaled down; the same
bytes come out on every run."""

import os

from PIL import Image, ImageDraw

from art_common import colour, write_png
from gfxlib import png, shapes
import ships

SCALE = 4
# The station's half length, half width and half height: a large hull's.
LENGTH, WIDTH, HEIGHT = ships.CLASS_SHAPES["Large"][2]
# Towards the light, in view space (a unit vector): from the upper left,
# in front.
LIGHT = (-0.36, 0.48, 0.8)


def station(level):
    """The station's geometry at a level: ships.py's station and the
    modules of its level."""
    g = ships.Geometry()
    mesh = ships.station_hull(LENGTH, WIDTH, HEIGHT, 8, [])[0].meshes[0]
    g.positions, g.normals, g.faces = list(mesh.positions), list(mesh.normals), list(mesh.faces)
    g.uvs, g.face_materials = list(mesh.uvs), list(mesh.face_materials)
    ring_outer = LENGTH * 0.75
    ring_mid = ring_outer - WIDTH * 0.25
    pod = WIDTH * 0.35
    # Pods on the ring's corners between the spokes, two a level.
    corners = (1, 5, 3, 7, 0, 4)
    for k in corners[:2 * max(level - 1, 0)]:
        dx, dz = ships.OCTAGON[k]
        g.prism(dx * ring_mid, dz * ring_mid, pod, HEIGHT * 0.4, HEIGHT * 1.6, 1, cap=2, top=pod * 0.6)
    if level >= 3:
        # Past the spines' lit ends, so the pods cover none of them.
        end = ring_outer + LENGTH * 0.3 + WIDTH * 0.15 + pod * 2.2
        for z in (end, -end):
            g.box(-pod, pod, -pod, pod, z - pod * 2.0, z + pod * 2.0, 1)
    if level >= 4:
        g.prism(0.0, 0.0, WIDTH * 0.35, HEIGHT * 0.7, HEIGHT * 3.2, 1, cap=2, top=WIDTH * 0.15)
    return g


def view(point):
    """Model space to view space: a turn of the station about its upright
    axis (cos 4/5, sin 3/5), then a tilt of its top towards the viewer
    (cos 3/5, sin 4/5). View space: x right, y up, z towards the viewer."""
    x, y, z = point
    x, z = x * 0.8 - z * 0.6, x * 0.6 + z * 0.8
    y, z = y * 0.6 - z * 0.8, y * 0.8 + z * 0.6
    return x, y, z


def shade(rgb, normal, glow):
    lit = normal[0] * LIGHT[0] + normal[1] * LIGHT[1] + normal[2] * LIGHT[2]
    level = glow if glow else 0.35 + 0.65 * max(0.0, lit)
    return tuple(min(255, int(c * level + 0.5)) for c in rgb[:3]) + (255,)


def render(size, level, hull, trim, lights):
    g = station(level)
    colours = (hull, trim, lights)
    faces = []
    for face, material in zip(g.faces, g.face_materials):
        corners = [view(g.positions[i]) for i in face]
        normal = view(g.normals[face[0]])
        if normal[2] <= 0.0:
            continue  # turned away
        depth = sum(c[2] for c in corners) / len(corners)
        faces.append((depth, corners, shade(colours[material], normal, 1.0 if material == 2 else 0.0)))
    faces.sort(key=lambda f: f[0])
    xs = [c[0] for f in faces for c in f[1]]
    ys = [c[1] for f in faces for c in f[1]]
    span = max(max(xs) - min(xs), max(ys) - min(ys))
    big = size * SCALE
    fit = big * 0.88 / span
    cx, cy = (max(xs) + min(xs)) / 2.0, (max(ys) + min(ys)) / 2.0
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    for _, corners, fill in faces:
        draw.polygon([(round(big / 2 + (x - cx) * fit), round(big / 2 - (y - cy) * fit)) for x, y, _ in corners],
                     fill=fill)
    model = image.resize((size, size), Image.BOX)
    background = Image.frombytes("RGBA", (size, size), bytes(png.square(size, space)))
    background.alpha_composite(model)
    return background


def space(x, y):
    """A dark blue field with a few faint stars."""
    n = shapes.fractal_noise(17, x, y, 24, 3)
    if shapes.hash32(23, x, y) % 89 == 0:
        return (150, 160, 200, 255)
    return (6 + n // 24, 8 + n // 20, 22 + n // 10, 255)


def make(out_folder, art):
    spec = art["starbase_thumbnails"]
    folder = os.path.join(out_folder, spec["folder"])
    hull = colour(spec["hull"])
    for kind in spec["types"]:
        for level in spec["levels"]:
            # Nothing built yet: the lights are not on.
            lights = colour(kind["lights"]) if level > 0 else hull
            image = render(spec["size"], level, hull, colour(kind["trim"]), lights)
            write_png(os.path.join(folder, "S0_%sStarbase%d.png" % (kind["name"], level)), image)
