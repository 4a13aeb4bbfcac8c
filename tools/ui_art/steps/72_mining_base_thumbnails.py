"""The mining-base pictures: "Thumbnails/<Thumbnail>.png" for every
"Thumbnail" that Data/AsteroidFieldMiningBaseModules.xml names (one per
base type in our data), shown by the mining-base chooser's rows.

Each picture is the map's model of the type's first module (tools/gfx/
ships.py's mining-base geometry: the landing pad with its lights and the
type's works), drawn by model_picture: the hull grey, the trim and lights
in the type's map colour (research cyan, morale and industry yellow,
population green)."""

import os
import xml.etree.ElementTree as ElementTree

from art_common import colour, write_png
import model_picture
import ships

HERE = os.path.dirname(os.path.abspath(__file__))
MODULES = os.path.join(HERE, "..", "..", "..", "gamedata", "Data", "AsteroidFieldMiningBaseModules.xml")


def first_modules():
    """(thumbnail, model) of each thumbnail's first module, in file order."""
    out = []
    seen = set()
    for module in ElementTree.parse(MODULES).getroot().iter("Module"):
        thumbnail = (module.findtext("Thumbnail") or "").strip()
        model = (module.findtext("Model") or "").strip()
        if thumbnail and thumbnail not in seen:
            seen.add(thumbnail)
            out.append((thumbnail, model))
    return out


def make(out_folder, art):
    spec = art["mining_base_thumbnails"]
    folder = os.path.join(out_folder, spec["folder"])
    hull = colour(spec["hull"])
    kinds = {kind["name"]: kind for kind in spec["types"]}
    for thumbnail, model in first_modules():
        kind = next((kinds[name] for name in kinds if name in model), None)
        trim = colour(kind["trim"]) if kind else hull
        lights = colour(kind["lights"]) if kind else hull
        image = model_picture.draw(ships.mining_base_geometry(model), spec["size"], (hull, trim, lights))
        write_png(os.path.join(folder, thumbnail + ".png"), image)
