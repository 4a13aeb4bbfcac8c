"""The invasion windows' pictures.

- "TacticImages/<Image>.png" for every tactic of Data/InvTactics.xml: the
  tactic chooser shows it beside the tactic's description. A dusk sky over
  a strip of ground, and the tactic's sign in its hue (chevrons of troops,
  falling shells, a cross-hair, a speech bubble, a cloud of spores); a
  tactic without a listed look gets the chevrons in the default hue.
- "Invasion/Invasion_Ground01.png" and "Invasion/Invasion_Horizon01.png":
  the ground battle's terrain where the planet gives none (a speckled soil
  that tiles, and a band of hills under a pale sky fading to clear at the
  top).
- "Invasion/DestroyedImp.png": the tile map's mark of an improvement the
  invasion destroyed (a broken red ring on clear ground).
- "Msg_Graveyard.png": the message picture of the invasion's losses (rows of
  grave markers under a dark sky).

Sizes and hues are in art.toml's [invasion]. No random draws: the speckles
come from a small fixed generator."""

import math
import os
import xml.etree.ElementTree as ElementTree

from PIL import Image, ImageDraw

from art_common import colour, write_png

HERE = os.path.dirname(os.path.abspath(__file__))
TACTICS = os.path.join(HERE, "..", "..", "..", "gamedata", "Data", "InvTactics.xml")


def tactic_pictures():
    """(picture name, internal name) of every tactic, in file order."""
    out = []
    for tactic in ElementTree.parse(TACTICS).getroot().iter("Tactic"):
        image = (tactic.findtext("Image") or "").strip()
        if image and image not in [name for name, _ in out]:
            out.append((image, (tactic.findtext("InternalName") or "").strip()))
    return out


def speckles(draw, box, count, seed, shades):
    x0, y0, x1, y1 = box
    state = seed
    for _ in range(count):
        values = []
        for _ in range(3):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            values.append(state)
        x = x0 + values[0] % max(1, x1 - x0)
        y = y0 + values[1] % max(1, y1 - y0)
        draw.point((x, y), fill=shades[values[2] % len(shades)])


def dusk(size, ground):
    width, height = size
    image = Image.new("RGBA", size)
    draw = ImageDraw.Draw(image)
    horizon = int(height * 0.68)
    for y in range(horizon):
        t = y / max(1, horizon - 1)
        draw.line([(0, y), (width - 1, y)], fill=(int(20 + 70 * t), int(18 + 40 * t), int(40 + 30 * t), 255))
    draw.rectangle([0, horizon, width - 1, height - 1], fill=ground)
    return image, draw, horizon


def sign_chevrons(draw, size, hue, horizon):
    w, _ = size
    for i in range(3):
        x = w * (0.28 + 0.16 * i)
        y = horizon - 10 - 6 * i
        draw.line([(x - 14, y + 10), (x, y - 4), (x + 14, y + 10)], fill=hue, width=5)


def sign_shells(draw, size, hue, horizon):
    w, _ = size
    for i in range(4):
        x = w * (0.2 + 0.2 * i)
        draw.line([(x - 10, 8 + 6 * i), (x, horizon - 8)], fill=hue, width=3)
        draw.ellipse([x - 8, horizon - 12, x + 8, horizon + 2], fill=(255, 200, 90, 255))


def sign_crosshair(draw, size, hue, horizon):
    w, _ = size
    cx, cy, r = w * 0.5, horizon * 0.55, horizon * 0.35
    draw.ellipse([cx - r, cy - r, cx + r, cy + r], outline=hue, width=4)
    draw.line([(cx - r * 1.3, cy), (cx + r * 1.3, cy)], fill=hue, width=3)
    draw.line([(cx, cy - r * 1.3), (cx, cy + r * 1.3)], fill=hue, width=3)


def sign_bubble(draw, size, hue, horizon):
    w, _ = size
    draw.rounded_rectangle([w * 0.25, horizon * 0.2, w * 0.75, horizon * 0.7], radius=12, fill=hue)
    draw.polygon([(w * 0.35, horizon * 0.68), (w * 0.3, horizon * 0.9), (w * 0.45, horizon * 0.68)], fill=hue)
    for i in range(3):
        x = w * (0.38 + 0.12 * i)
        draw.ellipse([x - 5, horizon * 0.45 - 5, x + 5, horizon * 0.45 + 5], fill=(40, 30, 50, 255))


def sign_spores(draw, size, hue, horizon):
    w, _ = size
    for i in range(9):
        a = i * 2.0 * math.pi / 9
        r = horizon * (0.18 + 0.06 * (i % 3))
        x, y = w * 0.5 + math.cos(a) * r * 1.6, horizon * 0.5 + math.sin(a) * r
        draw.ellipse([x - 7, y - 7, x + 7, y + 7], fill=hue)


SIGNS = {
    "chevrons": sign_chevrons,
    "shells": sign_shells,
    "crosshair": sign_crosshair,
    "bubble": sign_bubble,
    "spores": sign_spores,
}


def make_tactics(out_folder, spec):
    folder = os.path.join(out_folder, "TacticImages")
    size = tuple(spec["tactic_size"])
    looks = {look["tactic"]: look for look in spec["tactics"]}
    for picture, tactic in tactic_pictures():
        look = looks.get(tactic, {"hue": spec["tactic_hue"], "sign": "chevrons"})
        image, draw, horizon = dusk(size, colour(spec["soil"]))
        SIGNS.get(look["sign"], sign_chevrons)(draw, size, colour(look["hue"]), horizon)
        write_png(os.path.join(folder, picture + ".png"), image)


def make_terrain(out_folder, spec):
    folder = os.path.join(out_folder, "Invasion")
    soil = colour(spec["soil"])
    size = tuple(spec["ground_size"])
    ground = Image.new("RGBA", size, soil)
    shades = [tuple(max(0, min(255, c + d)) for c in soil[:3]) + (255,) for d in (-30, -15, 15, 30)]
    speckles(ImageDraw.Draw(ground), (0, 0) + size, size[0] * size[1] // 6, 7321, shades)
    write_png(os.path.join(folder, "Invasion_Ground01.png"), ground)

    width, height = spec["horizon_size"]
    horizon = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    draw = ImageDraw.Draw(horizon)
    sky = colour(spec["sky"])
    hills_top = int(height * 0.55)
    for y in range(hills_top):
        alpha = int(255 * y / max(1, hills_top - 1))
        draw.line([(0, y), (width - 1, y)], fill=sky[:3] + (alpha,))
    hills = colour(spec["hills"])
    points = [(0, height)]
    for x in range(0, width + 1, 8):
        points.append((x, hills_top + int(height * 0.12 * (1 + math.sin(x / width * 6 * math.pi)) / 2)))
    points.append((width, height))
    draw.rectangle([0, hills_top, width - 1, height - 1], fill=sky)
    draw.polygon(points, fill=hills)
    write_png(os.path.join(folder, "Invasion_Horizon01.png"), horizon)

    side = spec["mark_size"]
    mark = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    draw = ImageDraw.Draw(mark)
    red = colour(spec["mark"])
    draw.arc([4, 4, side - 5, side - 5], 20, 160, fill=red, width=max(3, side // 10))
    draw.arc([4, 4, side - 5, side - 5], 200, 340, fill=red, width=max(3, side // 10))
    draw.line([(side * 0.3, side * 0.3), (side * 0.7, side * 0.7)], fill=red, width=max(3, side // 10))
    write_png(os.path.join(folder, "DestroyedImp.png"), mark)


def make_graveyard(out_folder, spec):
    size = tuple(spec["graveyard_size"])
    image, draw, horizon = dusk(size, colour(spec["soil"]))
    stone = colour(spec["stone"])
    w, h = size
    for row in range(2):
        for i in range(5):
            x = w * (0.12 + 0.18 * i) + row * w * 0.09
            y = horizon + 6 + row * (h - horizon) * 0.4
            draw.rectangle([x - 3, y - 22, x + 3, y], fill=stone)
            draw.rectangle([x - 10, y - 16, x + 10, y - 11], fill=stone)
    write_png(os.path.join(out_folder, "Msg_Graveyard.png"), image)


def make(out_folder, art):
    spec = art["invasion"]
    make_tactics(out_folder, spec)
    make_terrain(out_folder, spec)
    make_graveyard(out_folder, spec)
