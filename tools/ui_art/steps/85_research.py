"""The research screen's pictures. gfx/Overlays/TechTreeEntry.png and its
sisters are the technology tree's box, drawn white so the screen's tint
gives it the kind's colour: a rounded plate with a darker inner field
between end caps of 20 pixels (a group's box is cut into slices between
them); the selected looks have a bright rim, the researched looks a filled
field. TechTreeEntry_Tickline.png divides a group's slices. gfx/TechGrid.png
is the faint grid behind the tree, one repeat of which the screen stretches
over 1024 by 768 pixels. gfx/Thumbnails/tech_<kind>.png is the list's
picture of each technology kind of Data/TechTree.xml: a disc with the
kind's sign."""

import os
import xml.etree.ElementTree as ElementTree

from PIL import Image, ImageDraw

from art_common import colour, write_png

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
TECH_TREE = os.path.join(ROOT, "gamedata", "Data", "TechTree.xml")

# The list pictures' colours by kind (the tree's own colours where it has
# them; the others of our own).
KIND_COLOURS = {
    "Weapons": (206, 16, 16), "Propulsion": (33, 138, 181), "Culture": (231, 219, 24),
    "Defenses": (165, 81, 189), "Biology": (16, 113, 41), "Industry": (230, 115, 0),
    "Science": (79, 70, 230), "Entertainment": (236, 0, 127),
}


def entry(look, selected, done):
    width, height = look["entry_size"]
    cap = look["cap"]
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    rim = 255 if selected else 200
    draw.rounded_rectangle((1, 3, width - 2, height - 4), radius=12, fill=(rim, rim, rim, 235))
    field = 230 if done else 120
    draw.rounded_rectangle((cap - 6, 8, width - cap + 5, height - 9), radius=6, fill=(field, field, field, 255))
    # The caps' studs.
    for x in (cap // 2, width - cap // 2 - 1):
        draw.ellipse((x - 3, height // 2 - 3, x + 3, height // 2 + 3), fill=(255, 255, 255, 255))
    if selected:
        draw.rounded_rectangle((0, 2, width - 1, height - 3), radius=12, outline=(255, 255, 255, 255), width=2)
    return image


def tickline(look):
    height = look["entry_size"][1]
    image = Image.new("RGBA", (2, height), (0, 0, 0, 0))
    ImageDraw.Draw(image).line((0, 8, 0, height - 9), fill=(255, 255, 255, 255), width=2)
    return image


def grid(look):
    width, height = look["grid_size"]
    step = look["grid_step"]
    r, g, b, _ = colour(look["grid_colour"])
    image = Image.new("RGBA", (width, height), (0, 0, 0, 255))
    draw = ImageDraw.Draw(image)
    # Faint: the screen tints it with the empire's colour, and the tree's
    # boxes and links must stand out in front of it.
    line = (r // 5, g // 5, b // 5, 255)
    for x in range(0, width, step):
        draw.line((x, 0, x, height - 1), fill=line)
    for y in range(0, height, step):
        draw.line((0, y, width - 1, y), fill=line)
    return image


def kinds():
    root = ElementTree.parse(TECH_TREE).getroot()
    seen = []
    for element in root:
        if element.tag not in seen:
            seen.append(element.tag)
    return seen


def thumbnail(look, kind):
    size = look["thumbnail_size"]
    r, g, b = KIND_COLOURS.get(kind, (128, 128, 128))
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse((1, 1, size - 2, size - 2), fill=(r, g, b, 255), outline=(255, 255, 255, 255))
    # The kind's initial as a sign: a small white block pattern per letter.
    code = sum(ord(c) for c in kind)
    for i in range(9):
        if (code >> i) & 1:
            x = size // 2 - 6 + (i % 3) * 4
            y = size // 2 - 6 + (i // 3) * 4
            draw.rectangle((x, y, x + 3, y + 3), fill=(255, 255, 255, 255))
    return image


def make(out_folder, art):
    look = art["research"]
    overlays = os.path.join(out_folder, look["overlays"])
    for name, selected, done in (("TechTreeEntry.png", False, False), ("_TechTreeEntry.png", True, False),
                                 ("TechTreeEntryDone.png", False, True), ("_TechTreeEntryDone.png", True, True)):
        write_png(os.path.join(overlays, name), entry(look, selected, done))
    write_png(os.path.join(overlays, "TechTreeEntry_Tickline.png"), tickline(look))
    write_png(os.path.join(out_folder, look["grid"]), grid(look))
    for kind in kinds():
        write_png(os.path.join(out_folder, look["thumbnails"], "tech_%s.png" % kind), thumbnail(look, kind))
