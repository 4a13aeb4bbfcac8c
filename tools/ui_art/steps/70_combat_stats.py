"""The small combat-value icons beside a ship's figures in the planet side
panel's ship view, in gfx/Interface: the three weapon classes (mass driver,
beam, missile) on a warm plate and the three defence classes (armour,
shield, point defence) on a cool plate. Each is drawn from straight lines
and circles on a 32 x 32 canvas; the panel scales it down."""

import os

from PIL import Image, ImageDraw

from art_common import write_png

SIZE = 32
ATTACK_PLATE = (150, 62, 36, 255)
DEFENCE_PLATE = (36, 82, 150, 255)
INK = (255, 240, 210, 255)


def plate(fill):
    image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((1, 1, SIZE - 2, SIZE - 2), radius=6, fill=fill, outline=(255, 255, 255, 160), width=1)
    return image, draw


def mass_driver(draw):
    # Three slugs in a row.
    for x in (7, 14, 21):
        draw.ellipse((x, 13, x + 5, 18), fill=INK)


def beam(draw):
    draw.line((5, 26, 26, 5), fill=INK, width=3)
    draw.line((5, 20, 20, 5), fill=INK, width=1)


def missile(draw):
    draw.polygon([(6, 22), (20, 8), (24, 12), (10, 26)], fill=INK)
    draw.polygon([(20, 8), (26, 6), (24, 12)], fill=(255, 180, 90, 255))


def armour(draw):
    for y in (8, 14, 20):
        draw.rectangle((7, y, 24, y + 4), fill=INK)


def shield(draw):
    draw.arc((5, 5, 26, 26), start=200, end=340, fill=INK, width=3)
    draw.arc((9, 9, 22, 22), start=200, end=340, fill=INK, width=2)


def point_defence(draw):
    draw.ellipse((9, 9, 22, 22), outline=INK, width=2)
    draw.line((15, 4, 15, 27), fill=INK, width=1)
    draw.line((4, 15, 27, 15), fill=INK, width=1)


ICONS = (
    ("Stat_Mass.png", ATTACK_PLATE, mass_driver),
    ("Stat_Beam.png", ATTACK_PLATE, beam),
    ("Stat_Missile.png", ATTACK_PLATE, missile),
    ("Stat_Armor.png", DEFENCE_PLATE, armour),
    ("Stat_Shield.png", DEFENCE_PLATE, shield),
    ("Stat_Point.png", DEFENCE_PLATE, point_defence),
)


def make(out_folder, art):
    folder = os.path.join(out_folder, "Interface")
    for name, fill, sign in ICONS:
        image, draw = plate(fill)
        sign(draw)
        write_png(os.path.join(folder, name), image)
