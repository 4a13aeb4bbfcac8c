"""The trade window's six item icons in gfx/InfoIcons, one per kind of
item a side can give: money, goods, treaties, star systems, technologies
and ships. Each is a sign in light ink on a round plate of its kind's
colour, drawn from lines, circles and polygons on a 32 x 32 canvas; the
item rows and the list headings scale it down."""

import os

from PIL import Image, ImageDraw

from art_common import write_png

SIZE = 32
INK = (250, 246, 232, 255)


def plate(fill):
    image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse((1, 1, SIZE - 2, SIZE - 2), fill=fill, outline=(255, 255, 255, 170), width=1)
    return image, draw


def money(draw):
    # A stack of three coins.
    for y in (19, 14, 9):
        draw.ellipse((8, y, 23, y + 6), fill=INK, outline=(120, 96, 20, 255))


def goods(draw):
    # A crate with its bands.
    draw.rectangle((8, 10, 23, 23), fill=INK)
    draw.line((8, 16, 23, 16), fill=(90, 60, 30, 255), width=2)
    draw.line((15, 10, 15, 23), fill=(90, 60, 30, 255), width=2)


def treaties(draw):
    # A scroll with two lines of writing and a seal.
    draw.rectangle((8, 8, 23, 24), fill=INK)
    draw.line((11, 12, 20, 12), fill=(70, 70, 110, 255), width=1)
    draw.line((11, 16, 20, 16), fill=(70, 70, 110, 255), width=1)
    draw.ellipse((17, 19, 23, 25), fill=(190, 40, 40, 255))


def planets(draw):
    # A world with its ring: the far half of the ring behind it, the near
    # half across it in the plate's colour's shadow.
    draw.arc((3, 12, 28, 20), start=180, end=360, fill=INK, width=2)
    draw.ellipse((10, 8, 21, 19), fill=INK)
    draw.arc((3, 12, 28, 20), start=0, end=180, fill=(20, 70, 50, 255), width=2)


def tech(draw):
    # An atom: two orbits and a core.
    draw.ellipse((6, 12, 25, 19), outline=INK, width=2)
    draw.ellipse((12, 6, 19, 25), outline=INK, width=2)
    draw.ellipse((14, 14, 17, 17), fill=INK)


def ships(draw):
    # A hull seen from above, nose up.
    draw.polygon([(15, 5), (22, 24), (15, 20), (8, 24)], fill=INK)


ICONS = (
    ("Trade_Money.png", (176, 140, 30, 255), money),
    ("Trade_Trade.png", (150, 96, 48, 255), goods),
    ("Trade_Treaties.png", (60, 84, 150, 255), treaties),
    ("Trade_Planets.png", (40, 130, 90, 255), planets),
    ("Trade_Tech.png", (110, 60, 160, 255), tech),
    ("Trade_Ships.png", (150, 56, 56, 255), ships),
)


def make(out_folder, art):
    folder = os.path.join(out_folder, "InfoIcons")
    for name, fill, sign in ICONS:
        image, draw = plate(fill)
        sign(draw)
        write_png(os.path.join(folder, name), image)
