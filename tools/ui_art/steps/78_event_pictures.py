"""The random events' pictures: every "Image" that Data/Events.xml names
under "Gfx\\Events\\" as "Events/<name>.png", shown by the random event
screen beside the event's text.

Each picture is a small scene over a dark starry sky: a planet on the
horizon, lit in the event's hue, and the event's motif in front of it (a
drifting freighter, a fleet, a lone liner, brush strokes, a coin, a vault
door, books, a pick, falling comets). Events of a mod or of later data
without a motif of their own get the sky and the planet alone. The sizes
and hues are in art.toml's [event_pictures]."""

import math
import os
import xml.etree.ElementTree as ElementTree

from PIL import Image, ImageDraw

from art_common import colour, write_png

HERE = os.path.dirname(os.path.abspath(__file__))
EVENTS = os.path.join(HERE, "..", "..", "..", "gamedata", "Data", "Events.xml")
PREFIX = "gfx\\events\\"


def named_pictures():
    """(picture name, event name) for each "Gfx\\Events\\" picture, in file order."""
    out = []
    seen = set()
    for event in ElementTree.parse(EVENTS).getroot().iter("Event"):
        image = (event.findtext("Image") or "").strip()
        if not image.lower().startswith(PREFIX):
            continue
        name = os.path.splitext(image[len(PREFIX):])[0]
        if name and name not in seen:
            seen.add(name)
            out.append((name, (event.findtext("InternalName") or "").strip()))
    return out


def sky(size, seed):
    """A dark blue gradient with stars from a small fixed generator."""
    width, height = size
    image = Image.new("RGBA", size)
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / (height - 1)
        draw.line([(0, y), (width - 1, y)], fill=(int(4 + 12 * t), int(6 + 14 * t), int(18 + 34 * t), 255))
    state = seed
    for _ in range(width * height // 220):
        values = []
        for _ in range(3):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            values.append(state)
        shade = 120 + values[2] % 136
        draw.point((values[0] % width, values[1] % height), fill=(shade, shade, min(255, shade + 30), 255))
    return image, draw


def planet(draw, size, hue):
    """A large planet rising from the bottom edge, lit from the upper left."""
    width, height = size
    radius = width * 0.55
    cx, cy = width * 0.62, height + radius * 0.55
    steps = 24
    for i in range(steps):
        k = 1.0 - i / steps
        r = radius * k
        light = 0.35 + 0.65 * (i / steps)
        shift = (1.0 - k) * radius * 0.35
        fill = tuple(int(c * light) for c in hue[:3]) + (255,)
        draw.ellipse([cx - r - shift, cy - r - shift, cx + r - shift, cy + r - shift], fill=fill)


def ship(draw, x, y, length, body, glow):
    """A small ship pointing right: a hull, a bridge and an engine glow."""
    h = length * 0.28
    draw.polygon([(x, y - h), (x + length * 0.75, y - h * 0.6), (x + length, y), (x + length * 0.75, y + h * 0.6),
                  (x, y + h)], fill=body)
    draw.rectangle([x + length * 0.35, y - h * 1.3, x + length * 0.55, y - h * 0.6], fill=body)
    draw.ellipse([x - h * 0.9, y - h * 0.6, x + h * 0.3, y + h * 0.6], fill=glow)


def motif_freighter(draw, size, accent):
    w, h = size
    ship(draw, w * 0.18, h * 0.40, w * 0.42, (150, 140, 120, 255), (60, 60, 60, 255))
    for i in range(3):
        draw.rectangle([w * (0.24 + 0.09 * i), h * 0.47, w * (0.31 + 0.09 * i), h * 0.56], fill=accent)


def motif_fleet(draw, size, accent):
    w, h = size
    for i, (fx, fy) in enumerate(((0.10, 0.25), (0.30, 0.40), (0.15, 0.55), (0.42, 0.22), (0.48, 0.52))):
        ship(draw, w * fx, h * fy, w * (0.16 - 0.01 * (i % 2)), (190, 196, 210, 255), accent)


def motif_liner(draw, size, accent):
    w, h = size
    ship(draw, w * 0.20, h * 0.38, w * 0.50, (220, 224, 230, 255), (120, 255, 120, 255))
    for i in range(6):
        draw.ellipse([w * (0.30 + 0.05 * i), h * 0.36, w * (0.32 + 0.05 * i), h * 0.40], fill=accent)


def motif_strokes(draw, size, accent):
    w, h = size
    hues = [(230, 80, 80, 255), (240, 200, 60, 255), (80, 160, 240, 255), accent]
    for i, fill in enumerate(hues):
        y = h * (0.22 + 0.12 * i)
        draw.line([(w * 0.10, y), (w * 0.30, y - h * 0.06), (w * 0.55, y + h * 0.04)], fill=fill, width=max(3, h // 28))


def motif_coin(draw, size, accent):
    w, h = size
    r = h * 0.20
    cx, cy = w * 0.28, h * 0.42
    draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(230, 190, 60, 255), outline=(140, 100, 20, 255), width=3)
    draw.rectangle([cx - r * 0.15, cy - r * 0.6, cx + r * 0.15, cy + r * 0.6], fill=(140, 100, 20, 255))


def motif_vault(draw, size, accent):
    w, h = size
    r = h * 0.26
    cx, cy = w * 0.30, h * 0.44
    draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(110, 116, 128, 255), outline=accent, width=4)
    for i in range(6):
        a = i * math.pi / 3
        draw.line([(cx, cy), (cx + math.cos(a) * r * 0.8, cy + math.sin(a) * r * 0.8)], fill=(60, 64, 72, 255),
                  width=3)


def motif_books(draw, size, accent):
    w, h = size
    fills = [(160, 60, 50, 255), (60, 110, 160, 255), (70, 140, 80, 255), accent, (170, 140, 70, 255)]
    for i, fill in enumerate(fills):
        x = w * (0.12 + 0.07 * i)
        draw.rectangle([x, h * (0.30 + 0.03 * (i % 2)), x + w * 0.055, h * 0.62], fill=fill)


def motif_pick(draw, size, accent):
    w, h = size
    draw.line([(w * 0.15, h * 0.65), (w * 0.40, h * 0.25)], fill=(150, 110, 60, 255), width=max(4, h // 24))
    draw.arc([w * 0.22, h * 0.12, w * 0.58, h * 0.42], 200, 340, fill=(180, 186, 196, 255), width=max(4, h // 24))
    draw.rectangle([w * 0.08, h * 0.66, w * 0.52, h * 0.72], fill=accent)


def motif_comets(draw, size, accent):
    w, h = size
    for i, (fx, fy) in enumerate(((0.20, 0.20), (0.42, 0.34), (0.12, 0.50))):
        x, y = w * fx, h * fy
        tail = w * (0.14 - 0.02 * i)
        draw.line([(x - tail, y - tail * 0.5), (x, y)], fill=accent, width=3)
        draw.ellipse([x - 4, y - 4, x + 4, y + 4], fill=(255, 250, 230, 255))


MOTIFS = {
    "freighter": motif_freighter,
    "fleet": motif_fleet,
    "liner": motif_liner,
    "strokes": motif_strokes,
    "coin": motif_coin,
    "vault": motif_vault,
    "books": motif_books,
    "pick": motif_pick,
    "comets": motif_comets,
}


def make(out_folder, art):
    spec = art["event_pictures"]
    folder = os.path.join(out_folder, spec["folder"])
    size = tuple(spec["size"])
    looks = {look["event"]: look for look in spec["events"]}
    default = {"hue": spec["hue"], "accent": spec["accent"], "motif": ""}
    for index, (picture, event) in enumerate(named_pictures()):
        look = looks.get(event, default)
        image, draw = sky(size, 20261216 + index * 7919)
        planet(draw, size, colour(look["hue"]))
        motif = MOTIFS.get(look["motif"])
        if motif is not None:
            motif(draw, size, colour(look["accent"]))
        write_png(os.path.join(folder, picture + ".png"), image)
