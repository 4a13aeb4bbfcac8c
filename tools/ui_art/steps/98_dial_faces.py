"""The face of the designer's orientation dials in gfx/Interface:
Dial_Face.png, a dark disc in a light rim with a tick every 30 degrees and
a longer one at the top, where the needle rests at no turn. The dial draws
its needle over it, so a dial reads as a dial and not as a lone spike.

Drawn four times larger and reduced, from ellipses and lines only, so two
runs give the same bytes. No text: the tooltips name the dials."""

import math
import os

from PIL import Image, ImageDraw

from art_common import colour, write_png

SCALE = 4


def make(out_folder, art):
    c = art["controls"]
    d = c["dial"]
    size = d["size"]
    big = size * SCALE
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    rim = d["rim"] * SCALE
    draw.ellipse((0, 0, big - 1, big - 1), fill=colour(d["edge"]))
    draw.ellipse((rim, rim, big - 1 - rim, big - 1 - rim), fill=colour(d["face"]))
    centre = big / 2.0
    outer = centre - rim - 2 * SCALE
    for step in range(12):
        angle = math.radians(step * 30)
        length = d["long_tick"] if step == 0 else d["tick"]
        inner = outer - length * SCALE
        sx, sy = math.sin(angle), -math.cos(angle)
        draw.line((round(centre + sx * inner), round(centre + sy * inner), round(centre + sx * outer),
                   round(centre + sy * outer)), fill=colour(d["ink"]), width=SCALE)
    hub = d["hub"] * SCALE
    draw.ellipse((centre - hub, centre - hub, centre + hub, centre + hub), fill=colour(d["edge"]))
    write_png(os.path.join(out_folder, c["folder"], "Dial_Face.png"), image.resize((size, size), Image.LANCZOS))
