"""The race portraits: "Race/RaceImage<nn>.png" for each playable race
position and "Race/Race_Custom.png" for the custom race, shown by the race
selection buttons, the opponent slots and rows and the custom race
editor's portrait gallery.

Each portrait is the position's species (species.py: a human, a reptile,
an amphibian, a trader, a plant folk, a crystal, a miner, a void nomad, an
avian, a radiant survivor, an insect, a gas bell, a masked figure, a
many-eyed maw, a domed broker, a feline), head and shoulders in the race's
skin colour, over a dark backdrop lit from below by a band of the same
hue. The custom race is a grey silhouette: no text is drawn into
images."""

import os

from PIL import Image, ImageDraw

from art_common import colour, write_png
import species


def backdrop(size, back, skin):
    w, h = size
    image = Image.new("RGBA", (w, h), back)
    draw = ImageDraw.Draw(image)
    for y in range(h // 2, h):
        t = (y - h // 2) / (h / 2)
        band = tuple(int(back[i] * (1 - t * 0.6) + skin[i] * t * 0.35) for i in range(3)) + (255,)
        draw.line([(0, y), (w, y)], fill=band)
    return image


def portrait(size, back, skin, position):
    image = backdrop(size, back, skin)
    species.face(image, (0, 0, size[0], size[1]), position, skin)
    return image


def silhouette(size, back, skin):
    """A head and shoulders without a face."""
    w, h = size
    image = backdrop(size, back, skin)
    draw = ImageDraw.Draw(image)
    body = tuple(int(c * 0.55) for c in skin[:3]) + (255,)
    draw.ellipse([w * 0.08, h * 0.78, w * 0.92, h * 1.25], fill=body)
    draw.ellipse([w * 0.29, h * 0.16, w * 0.71, h * 0.7], fill=tuple(int(c * 0.9) for c in skin[:3]) + (255,))
    return image


def make(out_folder, art):
    spec = art["race_portraits"]
    folder = os.path.join(out_folder, spec["folder"])
    os.makedirs(folder, exist_ok=True)
    size = tuple(spec["size"])
    back = colour(spec["backdrop"])
    for position, skin in enumerate(spec["skins"]):
        write_png(os.path.join(folder, "RaceImage%02d.png" % position), portrait(size, back, colour(skin), position))
    write_png(os.path.join(folder, "Race_Custom.png"), silhouette(size, back, colour(spec["custom_skin"])))
