"""The improvement figure icons in gfx/Improvements: "ImpStat_*.png" and
"ImpStat_Generic.png", the pictures the improvement windows draw beside each
ability's and figure's text, and the planet screen's "ImpType_*.png" of the
unique kinds of improvement. Each is a disc in its colour, with a darker
rim, and a white sign of its own."""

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
    elif sign == "anvil":
        draw.polygon([tuple(p(7, 11)), tuple(p(25, 11)), tuple(p(21, 16)), tuple(p(11, 16))], fill=ink)
        draw.rectangle(p(14, 16, 18, 21), fill=ink)
        draw.rectangle(p(10, 21, 22, 24), fill=ink)
    elif sign == "wheat":
        draw.line(p(16, 7, 16, 25), fill=ink, width=w)
        for y in (9, 13, 17):
            draw.ellipse(p(11, y, 15, y + 4), fill=ink)
            draw.ellipse(p(17, y, 21, y + 4), fill=ink)
    elif sign == "star":
        points = [(16, 6), (19, 13), (26, 13), (20, 18), (22, 26), (16, 21), (10, 26), (12, 18), (6, 13), (13, 13)]
        draw.polygon([tuple(p(x, y)) for x, y in points], fill=ink)
    elif sign == "wall":
        for y, offset in ((9, 0), (15, 3), (21, 0)):
            for x in range(8 + offset, 24, 6):
                draw.rectangle(p(x, y, min(x + 5, 24), y + 4), fill=ink)
    elif sign == "speed":
        for x in (8, 15):
            draw.polygon([tuple(p(x, 9)), tuple(p(x + 8, 16)), tuple(p(x, 23))], fill=ink)
    elif sign == "clock":
        draw.ellipse(p(8, 8, 24, 24), outline=ink, width=w)
        draw.line(p(16, 16, 16, 10), fill=ink, width=w)
        draw.line(p(16, 16, 21, 16), fill=ink, width=w)
    elif sign == "upkeep":
        draw.ellipse(p(7, 9, 19, 21), outline=ink, width=w)
        draw.line(p(13, 12, 13, 18), fill=ink, width=w)
        draw.line(p(20, 20, 26, 20), fill=ink, width=w * 2)
    elif sign == "crown":
        draw.polygon([tuple(p(7, 22)), tuple(p(7, 10)), tuple(p(12, 16)), tuple(p(16, 8)), tuple(p(20, 16)),
                      tuple(p(25, 10)), tuple(p(25, 22))], fill=ink)
    elif sign == "spiral":
        for r, start in ((3, 0), (6, 180), (9, 0)):
            draw.arc(p(16 - r, 16 - r, 16 + r, 16 + r), start, start + 180, fill=ink, width=w)
    elif sign == "crate":
        draw.rectangle(p(9, 10, 23, 23), outline=ink, width=w)
        draw.line(p(9, 10, 23, 23), fill=ink, width=w)
        draw.line(p(23, 10, 9, 23), fill=ink, width=w)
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
