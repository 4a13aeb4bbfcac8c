"""The starbase pictures of the message box: "Thumbnails/S0_<Type>Starbase<n>.png"
for the four starbase types and the levels 0 to 4 (the level is the number
of modules built; a bigger starbase shows as level 4), at the message box's
picture size.

Each picture is the station model that tools/gfx/ships.py writes for the map
(a hub with its spire, a ring of habitat segments on four spokes, docking
spines, lights), drawn by model_picture (seen from above at a slant on dark
space): the trim and lights in the type's colours, and the works a
starbase adds as it grows (ships.station_geometry): at level 0, with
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
    """The station's geometry with the works of its level."""
    return ships.station_geometry(LENGTH, WIDTH, HEIGHT, level)[0]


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
