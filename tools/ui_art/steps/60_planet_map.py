"""The planet tile map's pictures: the four tile highlights and the tile
cursor in gfx/Terrain, the military, social and research pictographs in
gfx, and an icon for every improvement of Data/PlanetImprovements.xml in
gfx/Improvements/Icons (the icon the tile of a built improvement shows).

The highlights are a translucent fill with a bright edge; the cursor is four
dark-rimmed corner brackets just inside the tile's part of its square. An
icon is a rounded plate in its kind's colour with a light sign, and pips for
the level a digit at the end of its name gives."""

import os
import re
import xml.etree.ElementTree as ElementTree

from PIL import Image, ImageDraw

from art_common import colour, write_png

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
IMPROVEMENTS = os.path.join(ROOT, "gamedata", "Data", "PlanetImprovements.xml")


def highlight(spec, size, fill_alpha, edge_alpha):
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    rgb = colour(spec["colour"])[:3]
    draw.rectangle((0, 0, size - 1, size - 1), fill=rgb + (fill_alpha,))
    edge = max(2, size // 16)
    for i in range(edge):
        # The edge fades inward.
        alpha = edge_alpha - (edge_alpha - fill_alpha) * i // edge
        draw.rectangle((i, i, size - 1 - i, size - 1 - i), outline=rgb + (alpha,))
    return image


def cursor(spec):
    size = spec["size"]
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    ink = colour(spec["colour"])
    # The tile's part of the square.
    lo = spec["margin"] * size // spec["cells"]
    hi = size - 1 - lo
    # The brackets lie inside the tile, on a highlight's translucent fill
    # rather than on its bright edge, as a light core in a dark rim, so they
    # read over every highlight and over bare ground, even at the pulse's
    # faintest.
    core = max(4, size // 20)
    rim = core + max(4, size // 32)
    inset = rim // 2 + 2
    a, b = lo + inset, hi - inset
    arm = (hi - lo) // 4
    for fill, w in (((0, 0, 0, 220), rim), (ink, core)):
        h = w // 2
        for x, y, dx, dy in ((a, a, 1, 1), (b, a, -1, 1), (a, b, 1, -1), (b, b, -1, -1)):
            x1 = x + dx * arm
            y1 = y + dy * arm
            draw.rectangle((min(x, x1) - h, y - h, max(x, x1) + h, y + h), fill=fill)
            draw.rectangle((x - h, min(y, y1) - h, x + h, max(y, y1) + h), fill=fill)
    return image


def _sign(draw, sign, s, ink):
    """Draws a sign on a size-s canvas; coordinates are in 1/32 of s."""

    def p(*values):
        return [v * s // 32 for v in values]

    w = max(1, s // 16)
    if sign == "factory":
        draw.polygon([tuple(p(7, 24)), tuple(p(7, 15)), tuple(p(12, 12)), tuple(p(12, 15)), tuple(p(17, 12)),
                      tuple(p(17, 15)), tuple(p(22, 12)), tuple(p(22, 24))], fill=ink)
        draw.rectangle(p(22, 7, 25, 24), fill=ink)
    elif sign == "farm":
        draw.pieslice(p(9, 8, 23, 22), 180, 360, fill=ink)
        for y in (18, 21, 24):
            draw.line(p(7, y, 25, y), fill=ink, width=w)
    elif sign == "flask":
        draw.rectangle(p(14, 7, 18, 14), fill=ink)
        draw.polygon([tuple(p(14, 14)), tuple(p(18, 14)), tuple(p(24, 25)), tuple(p(8, 25))], fill=ink)
    elif sign == "coin":
        draw.ellipse(p(8, 8, 24, 24), outline=ink, width=w * 2)
        draw.line(p(16, 11, 16, 21), fill=ink, width=w * 2)
    elif sign == "shield":
        draw.polygon([tuple(p(9, 7)), tuple(p(23, 7)), tuple(p(23, 16)), tuple(p(16, 25)), tuple(p(9, 16))],
                     fill=ink)
    elif sign == "rocket":
        draw.polygon([tuple(p(16, 5)), tuple(p(20, 12)), tuple(p(20, 21)), tuple(p(12, 21)), tuple(p(12, 12))],
                     fill=ink)
        draw.polygon([tuple(p(12, 16)), tuple(p(8, 24)), tuple(p(12, 22))], fill=ink)
        draw.polygon([tuple(p(20, 16)), tuple(p(24, 24)), tuple(p(20, 22))], fill=ink)
        draw.rectangle(p(14, 22, 18, 26), fill=ink)
    elif sign == "people":
        draw.ellipse(p(7, 7, 14, 14), fill=ink)
        draw.ellipse(p(18, 7, 25, 14), fill=ink)
        draw.pieslice(p(5, 16, 16, 30), 180, 360, fill=ink)
        draw.pieslice(p(16, 16, 27, 30), 180, 360, fill=ink)
    elif sign == "cross":
        draw.rectangle(p(13, 7, 19, 25), fill=ink)
        draw.rectangle(p(7, 13, 25, 19), fill=ink)
    elif sign == "arena":
        draw.ellipse(p(6, 10, 26, 24), outline=ink, width=w * 2)
        draw.ellipse(p(12, 14, 20, 20), fill=ink)
    elif sign == "eye":
        draw.chord(p(6, 8, 26, 26), 200, 340, fill=ink)
        draw.chord(p(6, 6, 26, 24), 20, 160, fill=ink)
        draw.ellipse(p(13, 13, 19, 19), fill=(0, 0, 0, 0))
    elif sign == "up":
        draw.polygon([tuple(p(16, 6)), tuple(p(25, 16)), tuple(p(7, 16))], fill=ink)
        draw.rectangle(p(13, 16, 19, 25), fill=ink)
    elif sign == "x":
        draw.line(p(8, 8, 24, 24), fill=ink, width=w * 2)
        draw.line(p(24, 8, 8, 24), fill=ink, width=w * 2)
    elif sign == "gem":
        draw.polygon([tuple(p(10, 9)), tuple(p(22, 9)), tuple(p(26, 14)), tuple(p(16, 26)), tuple(p(6, 14))],
                     fill=ink)
    elif sign == "star":
        points = [(16, 5), (19, 13), (27, 13), (21, 18), (23, 26), (16, 21), (9, 26), (11, 18), (5, 13), (13, 13)]
        draw.polygon([tuple(p(x, y)) for x, y in points], fill=ink)
    else:  # a dome on its base: the settlements and everything else
        draw.pieslice(p(8, 9, 24, 25), 180, 360, fill=ink)
        draw.rectangle(p(6, 18, 26, 22), fill=ink)


def pictograph(spec, size):
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    fill = colour(spec["colour"])
    rim = tuple(v // 2 for v in fill[:3]) + (255,)
    draw.ellipse((0, 0, size - 1, size - 1), fill=rim)
    draw.ellipse((1, 1, size - 2, size - 2), fill=fill)
    _sign(draw, spec["sign"], size, (255, 255, 255, 255))
    return image


def icon_names():
    """The improvements' icon names, in file order, each once."""
    names = []
    for element in ElementTree.parse(IMPROVEMENTS).getroot().iter("S_IconName"):
        name = (element.text or "").strip()
        if name and name not in names:
            names.append(name)
    return names


def icon_rule(name, rules, default):
    stem = os.path.splitext(name)[0]
    for rule in rules:
        for word in rule["words"]:
            if word in stem:
                return rule
    return default


def improvement_icon(name, size, rules, default, ink):
    rule = icon_rule(name, rules, default)
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    fill = colour(rule["colour"])
    rim = tuple(v // 2 for v in fill[:3]) + (255,)
    inset = size // 10
    radius = size // 6
    draw.rounded_rectangle((inset, inset, size - 1 - inset, size - 1 - inset), radius=radius, fill=rim)
    draw.rounded_rectangle((inset + 2, inset + 2, size - 3 - inset, size - 3 - inset), radius=radius - 2, fill=fill)
    # The sign in the plate's upper part, leaving room for the pips.
    sign = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    _sign(ImageDraw.Draw(sign), rule["sign"], size, colour(ink))
    sign = sign.resize((size * 3 // 4, size * 3 // 4), Image.LANCZOS)
    image.alpha_composite(sign, (size // 8, size // 10))
    level = re.search(r"(\d+)$", os.path.splitext(name)[0])
    if level:
        count = min(int(level.group(1)), 5)
        pip = max(3, size // 16)
        gap = pip * 2
        x0 = (size - (count * gap - pip)) // 2
        y = size - inset - pip * 3
        for i in range(count):
            x = x0 + i * gap
            draw.ellipse((x, y, x + pip, y + pip), fill=colour(ink))
    return image


def make(out_folder, art):
    planet = art["planet"]
    terrain = os.path.join(out_folder, planet["terrain_folder"])
    for spec in planet["highlights"]:
        write_png(os.path.join(terrain, spec["file"]),
                  highlight(spec, planet["tile"], planet["highlight_fill_alpha"], planet["highlight_edge_alpha"]))
    write_png(os.path.join(terrain, planet["cursor"]["file"]), cursor(planet["cursor"]))
    for spec in planet["pictographs"]:
        write_png(os.path.join(out_folder, spec["file"]), pictograph(spec, planet["pictograph_size"]))
    icons = os.path.join(out_folder, planet["icon_folder"])
    for name in icon_names():
        write_png(os.path.join(icons, name),
                  improvement_icon(name, planet["tile"], planet["icon_rules"], planet["icon_default"],
                                   planet["icon_ink"]))
