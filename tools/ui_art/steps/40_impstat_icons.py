"""The improvement ability icons: "ImpStat_*.png" and "ImpStat_Generic.png"
in gfx/Improvements, the pictures the improvement summary windows draw
beside each ability's text (the game's ability icon table names them). Each
is a disc in the ability's colour, with a darker rim, and a white sign of
its own."""

import os

from PIL import Image, ImageDraw

from art_common import colour, write_png


def _sign(draw, sign, s, ink):
    """Draws the sign on a size-s canvas; coordinates are in 1/32 of s."""

    def p(*values):
        return [v * s // 32 for v in values]

    w = max(1, s // 16)
    if sign == "coin":
        draw.ellipse(p(9, 9, 23, 23), outline=ink, width=w)
        draw.line(p(16, 11, 16, 21), fill=ink, width=w)
    elif sign == "shield":
        draw.polygon([tuple(p(10, 9)), tuple(p(22, 9)), tuple(p(22, 17)), tuple(p(16, 24)), tuple(p(10, 17))],
                     outline=ink, width=w)
    elif sign == "smile":
        draw.ellipse(p(11, 11, 14, 14), fill=ink)
        draw.ellipse(p(18, 11, 21, 14), fill=ink)
        draw.arc(p(10, 10, 22, 22), 30, 150, fill=ink, width=w)
    elif sign == "people":
        draw.ellipse(p(9, 9, 14, 14), fill=ink)
        draw.ellipse(p(18, 9, 23, 14), fill=ink)
        draw.rectangle(p(9, 16, 14, 23), fill=ink)
        draw.rectangle(p(18, 16, 23, 23), fill=ink)
    elif sign == "flask":
        draw.rectangle(p(14, 8, 18, 15), fill=ink)
        draw.polygon([tuple(p(14, 15)), tuple(p(18, 15)), tuple(p(23, 24)), tuple(p(9, 24))], fill=ink)
    elif sign == "rays":
        draw.ellipse(p(13, 13, 19, 19), fill=ink)
        for x0, y0, x1, y1 in ((16, 7, 16, 11), (16, 21, 16, 25), (7, 16, 11, 16), (21, 16, 25, 16)):
            draw.line(p(x0, y0, x1, y1), fill=ink, width=w)
    elif sign == "hands":
        draw.line(p(8, 18, 16, 12), fill=ink, width=w * 2)
        draw.line(p(16, 12, 24, 18), fill=ink, width=w * 2)
    elif sign == "cross":
        draw.rectangle(p(14, 8, 18, 24), fill=ink)
        draw.rectangle(p(8, 14, 24, 18), fill=ink)
    elif sign == "wrench":
        draw.line(p(11, 21, 20, 12), fill=ink, width=w * 2)
        draw.ellipse(p(17, 8, 24, 15), outline=ink, width=w)
    elif sign == "rings":
        for r in (3, 6, 9):
            draw.ellipse(p(16 - r, 16 - r, 16 + r, 16 + r), outline=ink, width=w)
    elif sign == "chevrons":
        for y in (10, 15, 20):
            draw.line(p(9, y + 4, 16, y, 23, y + 4), fill=ink, width=w)
    elif sign == "arrow":
        draw.line(p(8, 16, 20, 16), fill=ink, width=w * 2)
        draw.polygon([tuple(p(18, 10)), tuple(p(25, 16)), tuple(p(18, 22))], fill=ink)
    elif sign == "boxes":
        draw.rectangle(p(8, 16, 15, 23), fill=ink)
        draw.rectangle(p(17, 16, 24, 23), fill=ink)
        draw.rectangle(p(12, 8, 20, 15), fill=ink)
    elif sign == "inward":
        for x0, y0 in ((8, 8), (24, 8), (8, 24), (24, 24)):
            draw.line(p(x0, y0, (x0 + 16) // 2, (y0 + 16) // 2), fill=ink, width=w)
        draw.rectangle(p(14, 14, 18, 18), fill=ink)
    else:  # the generic sign
        draw.ellipse(p(12, 12, 20, 20), fill=ink)


def icon(spec, size, ink):
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    fill = colour(spec["colour"])
    rim = tuple(v // 2 for v in fill[:3]) + (255,)
    draw.ellipse((0, 0, size - 1, size - 1), fill=rim)
    draw.ellipse((1, 1, size - 2, size - 2), fill=fill)
    _sign(draw, spec["sign"], size, ink)
    return image


def make(out_folder, art):
    impstat = art["impstat"]
    folder = os.path.join(out_folder, impstat["folder"])
    ink = colour(impstat["ink"])
    for spec in impstat["icons"]:
        write_png(os.path.join(folder, spec["file"]), icon(spec, impstat["size"], ink))
