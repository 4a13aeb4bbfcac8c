"""The random events' pictures: every "Image" that Data/Events.xml names
under "Gfx\\Events\\" as "Events/<name>.png", shown by the random event
screen beside the event's text.

Each picture is a small scene over a dark starry sky: a planet on the
horizon, lit in the event's hue, and the event's motif in front of it (a
drifting freighter, a fleet, a lone liner, brush strokes, a coin, a vault
door, books, a pick, falling comets). Events of a mod or of later data
without a motif of their own get the sky and the planet alone. The sizes
and hues are in art.toml's [event_pictures].

The same for the pictures the game's own event messages name (art.toml's
[event_message_pictures], in the graphics folder itself): a wormhole for a
population boom, a strike force, a juggernaut, colony pods, a harvest, a
protest, a blasted planet, and the first starbase, the first freighter
lost and a battleship built."""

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


def motif_wormhole(draw, size, accent):
    w, h = size
    cx, cy = w * 0.32, h * 0.36
    for i in range(9):
        r = h * (0.30 - 0.03 * i)
        start = i * 40
        draw.arc([cx - r * 1.4, cy - r, cx + r * 1.4, cy + r], start, start + 250,
                 fill=tuple(min(255, int(c * (0.5 + 0.06 * i))) for c in accent[:3]) + (255,), width=3)
    draw.ellipse([cx - 6, cy - 4, cx + 6, cy + 4], fill=(255, 255, 255, 255))


def motif_juggernaut(draw, size, accent):
    w, h = size
    ship(draw, w * 0.14, h * 0.38, w * 0.56, (120, 110, 120, 255), accent)
    for i in range(5):
        x = w * (0.22 + 0.07 * i)
        draw.rectangle([x, h * 0.26, x + w * 0.03, h * 0.32], fill=(80, 74, 84, 255))
        draw.line([(x + w * 0.015, h * 0.26), (x + w * 0.06, h * 0.2)], fill=(80, 74, 84, 255), width=3)


def motif_pods(draw, size, accent):
    w, h = size
    for i, (fx, fy) in enumerate(((0.18, 0.18), (0.32, 0.30), (0.46, 0.16), (0.26, 0.48))):
        x, y = w * fx, h * fy
        draw.line([(x, y - h * 0.12), (x, y)], fill=(255, 200, 120, 120), width=2)
        draw.ellipse([x - 7, y - 5, x + 7, y + 7], fill=(210, 214, 220, 255))
        draw.arc([x - 12, y - 16, x + 12, y + 4], 180, 360, fill=accent, width=2)


def motif_harvest(draw, size, accent):
    w, h = size
    for i in range(7):
        x = w * (0.06 + 0.07 * i)
        draw.line([(x, h * 0.70), (x + w * 0.01, h * 0.40)], fill=(150, 170, 70, 255), width=2)
        draw.ellipse([x - 4 + w * 0.01, h * 0.33, x + 4 + w * 0.01, h * 0.43], fill=accent)
    draw.rectangle([0, h * 0.70, w * 0.58, h * 0.74], fill=(110, 80, 40, 255))


def motif_protest(draw, size, accent):
    w, h = size
    for i in range(8):
        x = w * (0.06 + 0.065 * i)
        y = h * (0.60 + 0.03 * (i % 2))
        draw.ellipse([x - 6, y - 30, x + 6, y - 18], fill=(40, 36, 44, 255))
        draw.rectangle([x - 8, y - 18, x + 8, y + 10], fill=(40, 36, 44, 255))
        if i % 2 == 0:
            draw.line([(x + 6, y - 14), (x + 12, y - 36)], fill=(40, 36, 44, 255), width=4)
            draw.ellipse([x + 8, y - 44, x + 16, y - 34], fill=(40, 36, 44, 255))
    draw.rectangle([w * 0.20, h * 0.16, w * 0.44, h * 0.30], fill=accent)
    draw.line([(w * 0.22, h * 0.30), (w * 0.22, h * 0.52)], fill=(90, 70, 50, 255), width=3)
    draw.line([(w * 0.42, h * 0.30), (w * 0.42, h * 0.52)], fill=(90, 70, 50, 255), width=3)


def motif_blasted(draw, size, accent):
    w, h = size
    r = h * 0.26
    cx, cy = w * 0.30, h * 0.42
    draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(110, 80, 60, 255))
    for k, (dx, dy, cr) in enumerate(((0.3, -0.2, 0.18), (-0.35, 0.15, 0.12), (0.05, 0.35, 0.1))):
        draw.ellipse([cx + dx * r - cr * r, cy + dy * r - cr * r, cx + dx * r + cr * r, cy + dy * r + cr * r],
                     fill=(70, 50, 40, 255))
    draw.ellipse([cx + r * 0.1, cy - r * 0.5, cx + r * 0.6, cy], fill=accent)
    draw.line([(cx + r * 0.35, cy - r * 0.25), (cx + r * 1.6, cy - r * 1.4)], fill=(255, 240, 200, 255), width=3)


def motif_station(draw, size, accent):
    w, h = size
    cx, cy = w * 0.30, h * 0.40
    r = h * 0.26
    draw.ellipse([cx - r * 1.3, cy - r * 0.55, cx + r * 1.3, cy + r * 0.55], outline=(190, 196, 210, 255), width=5)
    draw.ellipse([cx - r * 0.3, cy - r * 0.3, cx + r * 0.3, cy + r * 0.3], fill=(170, 176, 190, 255))
    for dx in (-1, 1):
        draw.line([(cx + dx * r * 0.3, cy), (cx + dx * r * 1.3, cy)], fill=(150, 156, 170, 255), width=3)
    draw.line([(cx, cy - r * 0.3), (cx, cy - r * 0.9)], fill=(150, 156, 170, 255), width=2)
    draw.ellipse([cx - 3, cy - r * 0.95 - 3, cx + 3, cy - r * 0.95 + 3], fill=accent)


def motif_wreck(draw, size, accent):
    w, h = size
    ship(draw, w * 0.08, h * 0.40, w * 0.22, (150, 140, 120, 255), (60, 60, 60, 255))
    draw.polygon([(w * 0.36, h * 0.34), (w * 0.50, h * 0.36), (w * 0.48, h * 0.46), (w * 0.38, h * 0.44)],
                 fill=(150, 140, 120, 255))
    for i in range(5):
        a = i * 2 * math.pi / 5
        x, y = w * 0.33 + math.cos(a) * h * 0.12, h * 0.40 + math.sin(a) * h * 0.12
        draw.line([(w * 0.33, h * 0.40), (x, y)], fill=accent, width=3)
    draw.ellipse([w * 0.33 - 9, h * 0.40 - 9, w * 0.33 + 9, h * 0.40 + 9], fill=(255, 240, 180, 255))


def motif_dock(draw, size, accent):
    w, h = size
    ship(draw, w * 0.10, h * 0.42, w * 0.44, (200, 206, 218, 255), accent)
    for i in range(4):
        x = w * (0.12 + 0.12 * i)
        draw.line([(x, h * 0.18), (x, h * 0.62)], fill=(100, 104, 116, 255), width=2)
    draw.line([(w * 0.10, h * 0.18), (w * 0.50, h * 0.18)], fill=(100, 104, 116, 255), width=3)
    draw.line([(w * 0.10, h * 0.62), (w * 0.50, h * 0.62)], fill=(100, 104, 116, 255), width=3)


MOTIFS = {
    "wormhole": motif_wormhole,
    "juggernaut": motif_juggernaut,
    "pods": motif_pods,
    "harvest": motif_harvest,
    "protest": motif_protest,
    "blasted": motif_blasted,
    "station": motif_station,
    "wreck": motif_wreck,
    "dock": motif_dock,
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
    # The event messages' own pictures, which the code names, in the
    # pictures' folder: each its scene in the same manner.
    for index, look in enumerate(art["event_message_pictures"]["pictures"]):
        image, draw = sky(size, 20261218 + index * 7919)
        planet(draw, size, colour(look["hue"]))
        MOTIFS[look["motif"]](draw, size, colour(look["accent"]))
        write_png(os.path.join(out_folder, look["file"] + ".png"), image)
