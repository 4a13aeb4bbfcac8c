"""The events page's info icons that the turn reports' bar has no use for:
a skull (a fallen empire), a flask (research), two arrows crossing
(trade), a speech bubble (first contacts and statements) and a flag
(everything else). Light shapes on a transparent ground in gfx/InfoIcons,
the size and colours of the turn reports' icons, so the page's tint gives
each kind its colour.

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
    if kind == "skull":
        draw.ellipse(p(7, 4, 33, 28), fill=body, outline=rim, width=width)
        draw.rectangle(p(13, 24, 27, 35), fill=body, outline=rim, width=width)
        draw.ellipse(p(12, 12, 19, 19), fill=rim)
        draw.ellipse(p(21, 12, 28, 19), fill=rim)
        for x in (17, 23):
            draw.line(p(x, 28, x, 35), fill=rim, width=width)
    elif kind == "flask":
        draw.polygon([tuple(p(16, 4)), tuple(p(24, 4)), tuple(p(24, 16)), tuple(p(34, 35)), tuple(p(6, 35)),
                      tuple(p(16, 16))], fill=body, outline=rim, width=width)
        draw.line(p(10, 27, 30, 27), fill=rim, width=width)
    elif kind == "trade":
        draw.line(p(6, 12, 32, 12), fill=body, width=width * 2)
        draw.polygon([tuple(p(27, 5)), tuple(p(36, 12)), tuple(p(27, 19))], fill=body, outline=rim)
        draw.line(p(8, 28, 34, 28), fill=body, width=width * 2)
        draw.polygon([tuple(p(13, 21)), tuple(p(4, 28)), tuple(p(13, 35))], fill=body, outline=rim)
    elif kind == "dialog":
        draw.rounded_rectangle(p(4, 6, 36, 28), radius=big // 8, fill=body, outline=rim, width=width)
        draw.polygon([tuple(p(10, 26)), tuple(p(18, 26)), tuple(p(8, 36))], fill=body, outline=rim)
        for x in (12, 20, 28):
            draw.ellipse(p(x - 2, 15, x + 2, 19), fill=rim)
    else:  # the flag
        draw.line(p(8, 4, 8, 37), fill=rim, width=width * 2)
        draw.polygon([tuple(p(9, 5)), tuple(p(34, 9)), tuple(p(28, 15)), tuple(p(34, 21)), tuple(p(9, 21))],
                     fill=body, outline=rim, width=width)
    return image.resize((size, size), Image.LANCZOS)


def make(out_folder, art):
    spec = art["turn_reports"]
    rim, body = colour(spec["rim"]), colour(spec["body"])
    folder = os.path.join(out_folder, spec["icon_folder"])
    for kind, name in (("skull", "Skull_Dropdown_Logo.png"), ("flask", "Research.png"),
                       ("trade", "Trade_Dropdown_Logo.png"), ("dialog", "Dialog_Dropdown_Logo.png"),
                       ("flag", "Flag_Dropdown_Logo.png")):
        write_png(os.path.join(folder, name), _icon(kind, spec["icon"], rim, body))
