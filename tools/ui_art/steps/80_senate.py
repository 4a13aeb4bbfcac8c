"""The senate's pictures: an emblem for each of the four governments (a
round seal in the government's colour with a crown, columns, a crowd or a
ring of stars), a small badge for each political party of the data set in
the party's own colour, and the seat picture: a light chair back the
senate control tints with the colour of the party holding the seat.

Shapes are drawn at four times the size and scaled down."""

import math
import os
import xml.etree.ElementTree as ET

from PIL import Image, ImageDraw

from art_common import colour, write_png

SCALE = 4
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))


def _star(cx, cy, outer, inner, points=5, turn=-math.pi / 2):
    out = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = turn + i * math.pi / points
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def _government(spec, size, rim):
    big = size * SCALE

    def p(*values):
        return [v * big / 100 for v in values]

    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    ground = colour(spec["ground"])
    width = max(1, big // 30)
    draw.ellipse(p(3, 3, 97, 97), fill=ground, outline=rim, width=width)
    draw.ellipse(p(10, 10, 90, 90), outline=rim, width=max(1, width // 2))
    shape = spec["shape"]
    if shape == "crown":
        draw.polygon([tuple(p(26, 66)), tuple(p(22, 34)), tuple(p(38, 50)), tuple(p(50, 28)),
                      tuple(p(62, 50)), tuple(p(78, 34)), tuple(p(74, 66))], fill=rim)
        draw.rectangle(p(26, 68, 74, 76), fill=rim)
    elif shape == "columns":
        draw.polygon([tuple(p(20, 36)), tuple(p(50, 20)), tuple(p(80, 36))], fill=rim)
        for x in (26, 45, 64):
            draw.rectangle(p(x, 40, x + 10, 70), fill=rim)
        draw.rectangle(p(20, 72, 80, 78), fill=rim)
    elif shape == "people":
        for x, y in ((30, 44), (50, 36), (70, 44)):
            draw.ellipse(p(x - 7, y - 7, x + 7, y + 7), fill=rim)
            draw.chord(p(x - 13, y + 9, x + 13, y + 35), 180, 360, fill=rim)
    else:  # a ring of stars round a larger one
        for i in range(8):
            a = i * math.pi / 4
            draw.polygon(_star(*p(50 + 30 * math.cos(a), 50 + 30 * math.sin(a)), big * 0.06, big * 0.025),
                         fill=rim)
        draw.polygon(_star(*p(50, 50), big * 0.16, big * 0.065), fill=rim)
    return image.resize((size, size), Image.LANCZOS)


def _party(index, size, fill, rim):
    big = size * SCALE
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    width = max(1, big // 14)
    # A shield in the party's colour, with a mark that tells the parties apart
    # beside their colours.
    draw.polygon([(big * 0.1, big * 0.08), (big * 0.9, big * 0.08), (big * 0.9, big * 0.5),
                  (big * 0.5, big * 0.94), (big * 0.1, big * 0.5)], fill=fill, outline=rim, width=width)
    mark = index % 4
    c = big * 0.46
    if mark == 0:
        draw.ellipse((c - big * 0.14, c - big * 0.14, c + big * 0.14, c + big * 0.14), fill=rim)
    elif mark == 1:
        draw.polygon(_star(big * 0.5, c, big * 0.2, big * 0.08), fill=rim)
    elif mark == 2:
        draw.rectangle((big * 0.36, c - big * 0.14, big * 0.64, c + big * 0.14), fill=rim)
    else:
        draw.polygon([(big * 0.5, c - big * 0.18), (big * 0.68, c), (big * 0.5, c + big * 0.18),
                      (big * 0.32, c)], fill=rim)
    return image.resize((size, size), Image.LANCZOS)


def _seat(spec):
    size = spec["size"]
    big = size * SCALE
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    fill, edge = colour(spec["fill"]), colour(spec["edge"])
    width = max(1, big // 12)
    # A chair back above its seat, as seen from the speaker's stand.
    draw.rounded_rectangle((big * 0.18, big * 0.06, big * 0.82, big * 0.62), radius=big * 0.18, fill=fill,
                           outline=edge, width=width)
    draw.rounded_rectangle((big * 0.06, big * 0.58, big * 0.94, big * 0.92), radius=big * 0.1, fill=fill,
                           outline=edge, width=width)
    return image.resize((size, size), Image.LANCZOS)


def _parties(path):
    """(picture file name, (r, g, b)) of each party, in the data's order."""
    out = []
    for party in ET.parse(path).getroot().iter("Party"):
        model = (party.findtext("Model") or "").replace("\\", "/")
        if not model:
            continue
        rgb = tuple(int(party.findtext(k) or 0) for k in ("ColorRed", "ColorGreen", "ColorBlue"))
        out.append((os.path.basename(model), rgb))
    return out


def make(out_folder, art):
    spec = art["senate"]
    rim = colour(spec["rim"])
    folder = os.path.join(out_folder, spec["government_folder"])
    for government in spec["governments"]:
        write_png(os.path.join(folder, government["file"]), _government(government, spec["government_size"], rim))
    folder = os.path.join(out_folder, spec["party_folder"])
    parties = _parties(os.path.join(ROOT, "gamedata", spec["parties_file"]))
    for index, (name, rgb) in enumerate(parties):
        write_png(os.path.join(folder, name), _party(index, spec["party_size"], rgb + (255,), (24, 26, 34, 255)))
    write_png(os.path.join(out_folder, spec["seat"]["file"]), _seat(spec["seat"]))
