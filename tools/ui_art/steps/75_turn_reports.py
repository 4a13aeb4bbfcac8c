"""The turn reports' pictures: the four info icons the game screen's bar
shows (a planet, a ship, two hands of diplomacy, an agent's eye), light on
a transparent ground so the bar's tint gives each kind its colour, and the
headline's backdrop, a dark studio gradient with the news network's bands,
and the plain icon's question mark.

Shapes are drawn at four times the size and scaled down."""

import os

from PIL import Image, ImageDraw

from art_common import colour, write_png

SCALE = 4


def _icon(kind, size, rim, body):
    big = size * SCALE

    def p(*values):
        return [v * big // 40 for v in values]

    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    width = big // 16
    if kind == "planet":
        draw.ellipse(p(8, 8, 32, 32), fill=body, outline=rim, width=width)
        draw.arc(p(1, 15, 39, 25), 160, 380, fill=rim, width=width * 2)
        draw.arc(p(2, 16, 38, 24), 160, 380, fill=body, width=width)
    elif kind == "ship":
        draw.polygon([tuple(p(20, 3)), tuple(p(33, 34)), tuple(p(20, 27)), tuple(p(7, 34))],
                     fill=body, outline=rim, width=width)
    elif kind == "diplomacy":
        draw.ellipse(p(4, 10, 26, 32), fill=body, outline=rim, width=width)
        draw.ellipse(p(14, 8, 36, 30), fill=body, outline=rim, width=width)
        draw.line(p(12, 21, 28, 19), fill=rim, width=width)
    elif kind == "question":
        draw.ellipse(p(4, 4, 36, 36), fill=body, outline=rim, width=width)
        draw.arc(p(13, 9, 27, 23), 180, 450, fill=rim, width=width * 2)
        draw.line(p(20, 23, 20, 27), fill=rim, width=width * 2)
        draw.ellipse(p(18, 30, 22, 34), fill=rim)
    else:  # the agent's eye
        draw.chord(p(3, 8, 37, 36), 180, 360, fill=body, outline=rim, width=width)
        draw.chord(p(3, 4, 37, 32), 0, 180, fill=body, outline=rim, width=width)
        draw.ellipse(p(14, 12, 26, 24), fill=rim)
    return image.resize((size, size), Image.LANCZOS)


def _backdrop(spec):
    w, h = spec["size"]
    image = Image.new("RGBA", (w, h))
    draw = ImageDraw.Draw(image)
    top, bottom = spec["top"], spec["bottom"]
    for y in range(h):
        t = y / (h - 1)
        draw.line((0, y, w, y), fill=tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,))
    line = tuple(spec["line"]) + (255,)
    for y in (h // 6, h - h // 6):
        draw.rectangle((0, y - 2, w, y + 2), fill=line)
    return image


def make(out_folder, art):
    spec = art["turn_reports"]
    rim, body = colour(spec["rim"]), colour(spec["body"])
    folder = os.path.join(out_folder, spec["icon_folder"])
    for kind, name in (("planet", "Planet.png"), ("ship", "Ship.png"), ("diplomacy", "Diplomacy.png"),
                       ("agent", "Spy_Dropdown_Logo.png")):
        write_png(os.path.join(folder, name), _icon(kind, spec["icon"], rim, body))
    write_png(os.path.join(out_folder, spec["backdrop"]["file"]), _backdrop(spec["backdrop"]))
    # The plain info icon's picture (a question mark; every kind of icon
    # has its own): the screen packages' step puts it in the screens folder.
    write_png(os.path.join(out_folder, spec["question"]), _icon("question", spec["icon"], rim, body))
