"""The planet tile map's markers: a badge for each district bonus kind and
the construction and upgrade badges in gfx/PlanetBonuses, each drawn in a
corner of its tile, and the agent's mark in gfx/Improvements, drawn over
the whole tile.

A badge is a disc in its kind's colour with a dark rim and a light sign;
the agent's mark is a translucent ring round the tile's middle with a
watching eye. Everything is drawn at four times the size and scaled down."""

import os

from PIL import Image, ImageDraw

from art_common import colour, write_png

SCALE = 4


def _sign(draw, sign, s, ink):
    """Draws a sign on a size-s canvas; coordinates are in 1/32 of s."""

    def p(*values):
        return [v * s // 32 for v in values]

    def poly(*points):
        draw.polygon([tuple(p(x, y)) for x, y in points], fill=ink)

    w = max(1, s // 16)
    if sign == "vase":
        draw.ellipse(p(9, 13, 23, 26), fill=ink)
        draw.rectangle(p(13, 8, 19, 15), fill=ink)
        draw.rectangle(p(11, 7, 21, 9), fill=ink)
    elif sign == "sprout":
        draw.line(p(16, 26, 16, 12), fill=ink, width=w * 2)
        draw.ellipse(p(6, 9, 16, 16), fill=ink)
        draw.ellipse(p(16, 6, 26, 13), fill=ink)
        draw.rectangle(p(9, 24, 23, 26), fill=ink)
    elif sign == "crystals":
        poly((8, 25), (10, 13), (13, 9), (15, 13), (15, 25))
        poly((15, 25), (17, 10), (20, 5), (23, 10), (24, 25))
        poly((22, 25), (24, 16), (26, 14), (27, 25))
    elif sign == "drop":
        poly((16, 5), (23, 17), (9, 17))
        draw.ellipse(p(9, 12, 23, 26), fill=ink)
    elif sign == "columns":
        for x0, top in ((7, 9), (14, 13), (21, 8)):
            draw.rectangle(p(x0, top, x0 + 4, 25), fill=ink)
        draw.rectangle(p(6, 24, 26, 26), fill=ink)
    elif sign == "atom":
        draw.ellipse(p(5, 12, 27, 20), outline=ink, width=w)
        draw.ellipse(p(12, 5, 20, 27), outline=ink, width=w)
        draw.ellipse(p(14, 14, 18, 18), fill=ink)
    elif sign == "book":
        poly((5, 9), (15, 11), (15, 25), (5, 23))
        poly((17, 11), (27, 9), (27, 23), (17, 25))
    elif sign == "pick":
        draw.line(p(9, 25, 21, 11), fill=ink, width=w * 2)
        poly((8, 12), (16, 6), (27, 9), (16, 9))
    elif sign == "scaffold":
        draw.rectangle(p(8, 7, 11, 26), fill=ink)
        draw.rectangle(p(21, 7, 24, 26), fill=ink)
        for y in (10, 17, 24):
            draw.rectangle(p(8, y - 1, 24, y + 1), fill=ink)
        draw.line(p(11, 10, 21, 17), fill=ink, width=w)
        draw.line(p(11, 17, 21, 24), fill=ink, width=w)
    elif sign == "up":
        poly((16, 5), (26, 16), (20, 16), (20, 26), (12, 26), (12, 16), (6, 16))


def badge(spec, size, ink):
    big = size * SCALE
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    fill = colour(spec["colour"])
    rim = tuple(v // 3 for v in fill[:3]) + (255,)
    draw.ellipse((0, 0, big - 1, big - 1), fill=rim)
    edge = big // 14
    draw.ellipse((edge, edge, big - 1 - edge, big - 1 - edge), fill=fill)
    _sign(draw, spec["sign"], big, colour(ink))
    return image.resize((size, size), Image.LANCZOS)


def agent_mark(spec):
    size = spec["size"]
    big = size * SCALE
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    rgb = colour(spec["colour"])[:3]
    # A veil over the middle of the tile, a ring round it, then the eye.
    m = big // 5
    draw.ellipse((m, m, big - 1 - m, big - 1 - m), fill=rgb + (96,), outline=rgb + (230,), width=big // 24)
    c = big // 2
    eye_w, eye_h = big * 7 // 32, big * 4 // 32
    draw.chord((c - eye_w, c - eye_h * 2, c + eye_w, c + eye_h * 2 - big // 16), 20, 160, fill=(240, 236, 250, 255))
    draw.chord((c - eye_w, c - eye_h * 2 + big // 16, c + eye_w, c + eye_h * 2), 200, 340, fill=(240, 236, 250, 255))
    r = big * 3 // 64
    draw.ellipse((c - r * 2, c - r * 2, c + r * 2, c + r * 2), fill=(60, 20, 90, 255))
    draw.ellipse((c - r, c - r, c + r, c + r), fill=(10, 4, 16, 255))
    return image.resize((size, size), Image.LANCZOS)


def make(out_folder, art):
    spec = art["planet_markers"]
    folder = os.path.join(out_folder, spec["folder"])
    for kind in spec["bonuses"] + [spec["building"], spec["upgrading"]]:
        write_png(os.path.join(folder, kind["file"]), badge(kind, spec["badge"], spec["ink"]))
    write_png(os.path.join(out_folder, spec["agent"]["file"]), agent_mark(spec["agent"]))
