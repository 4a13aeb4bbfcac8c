"""The planet screen's pictures of the selected tile: one for each terrain
kind in gfx/Terrain ("Prairie_Query.png" ...), a patch of that ground, and
one for each "S_QueryGraphicName" of Data/PlanetImprovements.xml in
gfx/Improvements/query, the improvement's tile icon standing on its ground
under a sky.

The grain of the ground is a fixed pattern of the pixel position, so two
runs draw the same picture."""

import importlib.util
import os
import xml.etree.ElementTree as ElementTree

from PIL import Image, ImageDraw

from art_common import colour, write_png

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
IMPROVEMENTS = os.path.join(ROOT, "gamedata", "Data", "PlanetImprovements.xml")


def _planet_map_step():
    """The tile map's step, whose improvement icons the pictures show."""
    spec = importlib.util.spec_from_file_location("ui_art_step_60_for_query", os.path.join(HERE, "60_planet_map.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def _grain(x, y):
    """0..15, a scattered but fixed value for a pixel."""
    return ((x * 7919 + y * 104729 + (x * y) % 97) >> 3) & 15


def terrain(spec, size):
    ground = colour(spec["ground"])
    grain = colour(spec["grain"])
    image = Image.new("RGBA", (size, size), ground)
    pixels = image.load()
    for y in range(size):
        for x in range(size):
            if _grain(x, y) < 4:
                pixels[x, y] = grain
    draw = ImageDraw.Draw(image)
    rim = tuple(v // 2 for v in ground[:3]) + (255,)
    draw.rectangle((0, 0, size - 1, size - 1), outline=rim, width=2)
    return image


def query_names():
    """The improvements' query picture names with the icon each shows, in
    file order, each name once."""
    found = {}
    for element in ElementTree.parse(IMPROVEMENTS).getroot().iter("Improvement"):
        query = (element.findtext("S_QueryGraphicName") or "").strip()
        icon = (element.findtext("S_IconName") or "").strip()
        if query and query not in found:
            found[query] = icon or query
    return list(found.items())


def improvement(icon_name, size, query, planet, step):
    image = Image.new("RGBA", (size, size), (0, 0, 0, 255))
    draw = ImageDraw.Draw(image)
    top, bottom = (colour(c) for c in query["sky"])
    horizon = size * 5 // 8
    for y in range(horizon):
        t = y / max(1, horizon - 1)
        draw.line((0, y, size - 1, y), fill=tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,))
    ground = colour(query["ground"])
    draw.rectangle((0, horizon, size - 1, size - 1), fill=ground)
    icon = step.improvement_icon(icon_name, size, planet["icon_rules"], planet["icon_default"], planet["icon_ink"])
    icon = icon.resize((size * 3 // 4, size * 3 // 4), Image.LANCZOS)
    image.alpha_composite(icon, (size // 8, size // 6))
    draw.rectangle((0, 0, size - 1, size - 1), outline=(24, 32, 48, 255), width=2)
    return image


def make(out_folder, art):
    query = art["query"]
    size = query["size"]
    for spec in query["terrains"]:
        write_png(os.path.join(out_folder, query["terrain_folder"], spec["file"]), terrain(spec, size))
    step = _planet_map_step()
    folder = os.path.join(out_folder, query["improvement_folder"])
    for name, icon_name in query_names():
        write_png(os.path.join(folder, name), improvement(icon_name, size, query, art["planet"], step))
