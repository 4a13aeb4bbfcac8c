"""The governor page's rally-point pictures in gfx/InfoIcons and the colony
list's defence shield in gfx/Interface. A rally point is a pennant on a
staff over a round plate: gold for the point a colony sends its new ships
to, steel blue for the point ships travel to. The shield is a heater shield
with a bright rim and a bar across it. All are drawn from polygons and
lines, so two runs give the same bytes."""

import os

from PIL import Image, ImageDraw

from art_common import write_png

SIZE = 32
INK = (250, 246, 232, 255)


def rally(fill, accent):
    image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse((1, 1, SIZE - 2, SIZE - 2), fill=fill, outline=(255, 255, 255, 170), width=1)
    # The staff, its foot and the pennant flying right.
    draw.line((11, 6, 11, 25), fill=INK, width=2)
    draw.line((7, 25, 16, 25), fill=INK, width=2)
    draw.polygon([(12, 6), (24, 10), (12, 15)], fill=accent)
    return image


def shield():
    width, height = 14, 16
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    outline = [(1, 1), (12, 1), (12, 8), (7, 14), (6, 14), (1, 8)]
    draw.polygon(outline, fill=(60, 120, 200, 255), outline=(220, 236, 255, 255))
    draw.line((3, 6, 10, 6), fill=(220, 236, 255, 255), width=1)
    return image


def make(out_folder, art):
    icons = os.path.join(out_folder, "InfoIcons")
    write_png(os.path.join(icons, "ColonyRally.png"), rally((176, 140, 30, 255), (200, 40, 40, 255)))
    write_png(os.path.join(icons, "ShipRally.png"), rally((60, 96, 150, 255), (240, 200, 60, 255)))
    write_png(os.path.join(out_folder, "Interface", "Defence_Shield.png"), shield())
