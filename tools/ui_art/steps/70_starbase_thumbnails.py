"""The starbase pictures of the message box: "Thumbnails/S0_<Type>Starbase<n>.png"
for the four starbase types and the levels 0 to 4 (the level is the number
of modules built; a bigger starbase shows as level 4), at the message box's
picture size.

Each picture is the station model that tools/gfx/ships.py writes for the map
(hub, ring on four spokes, docking spines, lights), drawn by model_picture
(seen from above at a slant on dark space): the trim and lights in the
type's colours, and the works a starbase adds as it grows: at level 0, with
nothing built yet, its lights are still dark; two module pods on the ring
per level above the first, from level 3 a pod at each spine's end, at level
4 a tower on the hub."""

import os

from art_common import colour, write_png
import model_picture
import ships

# The station's half length, half width and half height: a large hull's.
LENGTH, WIDTH, HEIGHT = ships.CLASS_SHAPES["Large"][2]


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


def render(size, level, hull, trim, lights):
    return model_picture.draw(station(level), size, (hull, trim, lights))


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
