"""The ranking screen's two stand-in pictures under gfx/Omnirank/: the
portrait of a character without one ("NoPortrait.png", a grey head and
shoulders in a framed square) and the logo of an empire without one
("NoEmpire.png", an empty shield). No text, fixed numbers only."""

import os

from PIL import Image, ImageDraw

from art_common import write_png

SIZE = 128
FRAME = (90, 100, 120, 255)
BACK = (24, 28, 40, 255)
FIGURE = (120, 128, 145, 255)


def portrait():
    image = Image.new("RGBA", (SIZE, SIZE), BACK)
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 0, SIZE - 1, SIZE - 1), outline=FRAME, width=3)
    draw.ellipse((44, 22, 84, 66), fill=FIGURE)
    draw.pieslice((20, 70, 108, 158), 180, 360, fill=FIGURE)
    return image


def shield():
    image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    outline = [(24, 16), (104, 16), (104, 64), (64, 116), (24, 64)]
    draw.polygon(outline, fill=BACK, outline=FRAME)
    draw.line(outline + [outline[0]], fill=FRAME, width=3)
    draw.line((64, 28, 64, 96), fill=FIGURE, width=2)
    draw.line((36, 48, 92, 48), fill=FIGURE, width=2)
    return image


def make(out_folder, art):
    folder = os.path.join(out_folder, "Omnirank")
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "NoPortrait.png"), portrait())
    write_png(os.path.join(folder, "NoEmpire.png"), shield())
