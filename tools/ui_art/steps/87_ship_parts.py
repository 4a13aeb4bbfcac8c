"""The ship parts lists' pictures. gfx/Thumbnails/NoImage.png stands for no
part at all (the "Nothing" row, and a part whose picture is missing): a dark
plate with a grey rim and a ring struck through."""

import os

from PIL import Image, ImageDraw

from art_common import write_png


def no_image(look):
    size = look["size"]
    plate = tuple(look["plate"]) + (235,)
    rim = tuple(look["rim"]) + (255,)
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((1, 1, size - 2, size - 2), radius=6, fill=plate, outline=rim, width=2)
    inset = size // 4
    draw.ellipse((inset, inset, size - 1 - inset, size - 1 - inset), outline=rim, width=3)
    draw.line((inset + 2, size - 3 - inset, size - 3 - inset, inset + 2), fill=rim, width=3)
    return image


def make(out_folder, art):
    look = art["ship_parts"]
    write_png(os.path.join(out_folder, look["folder"], "NoImage.png"), no_image(look))
