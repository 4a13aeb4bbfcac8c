"""The chosen slot's look in gfx/Interface: Slot_Chosen.png, a row face with
a bright gold rim, which a row of latched picture slots (the opponent
screen's) shows on the one slot whose race the screen shows, so it stands
out from the other latched slots. Nine-slice: the rim lies within the row
border of art.toml."""

import os

from PIL import Image, ImageDraw

from art_common import colour, write_png


def make(out_folder, art):
    c = art["controls"]
    r = c["row"]
    w, h = r["size"]
    image = Image.new("RGBA", (w, h), colour(r["chosen"]))
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 0, w - 1, h - 1), outline=colour(r["chosen_rim"]))
    draw.rectangle((1, 1, w - 2, h - 2), outline=colour(r["chosen_rim"]))
    write_png(os.path.join(out_folder, c["folder"], "Slot_Chosen.png"), image)
