"""The loading dialog's hint pictures and the campaign and mission pictures
under gfx/loading/, and the save lists' icon gfx/SaveGameIcon.png.

The names come from the data: every "Image" of Data/English/QV2_Hints.xml,
and every "Image=Gfx\\Loading\\..." line of the English campaigns and
scenarios. Each picture is a starry sky over a planet's rim in a hue chosen
by the name, with a motif picked by a word of the name (a colony dome, a
starbase ring, a convoy of ships, a beacon); other names get the sky and the
rim alone. Sizes and hues are in art.toml's [loading_pictures]."""

import os
import xml.etree.ElementTree as ElementTree

from PIL import Image, ImageDraw

from art_common import colour, write_png

HERE = os.path.dirname(os.path.abspath(__file__))
ENGLISH = os.path.join(HERE, "..", "..", "..", "gamedata", "Data", "English")
PREFIX = "gfx\\loading\\"


def picture_names():
    """Picture file names below the loading folder, in a fixed order."""
    names = []
    hints = os.path.join(ENGLISH, "QV2_Hints.xml")
    for hint in ElementTree.parse(hints).getroot().iter("Hint"):
        image = (hint.findtext("Image") or "").strip()
        if image:
            names.append(image.replace("\\", "/"))
    for folder in ("Campaigns", "Scenarios"):
        path = os.path.join(ENGLISH, folder)
        for file in sorted(os.listdir(path)):
            if not file.lower().endswith((".qv2campaign", ".qv2scenario")):
                continue
            with open(os.path.join(path, file), encoding="latin-1") as f:
                for line in f:
                    key, _, value = line.strip().partition("=")
                    if key.lower() == "image" and value.lower().startswith(PREFIX):
                        names.append(value[len(PREFIX):].replace("\\", "/"))
    seen, out = set(), []
    for name in names:
        if name.lower() not in seen:
            seen.add(name.lower())
            out.append(name)
    return out


def name_seed(name):
    seed = 0
    for ch in name.lower():
        seed = (seed * 131 + ord(ch)) & 0x7FFFFFFF
    return seed


def sky(size, seed):
    width, height = size
    image = Image.new("RGBA", size)
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / (height - 1)
        draw.line([(0, y), (width - 1, y)], fill=(int(3 + 14 * t), int(5 + 16 * t), int(16 + 38 * t), 255))
    state = seed or 1
    for _ in range(width * height // 240):
        values = []
        for _ in range(3):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            values.append(state)
        shade = 110 + values[2] % 146
        draw.point((values[0] % width, values[1] % height), fill=(shade, shade, min(255, shade + 30), 255))
    return image, draw


def rim(draw, size, hue):
    width, height = size
    r = width
    cx, cy = width // 2, height + r - height // 4
    draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=hue)
    glow = tuple(min(255, c + 60) for c in hue[:3]) + (255,)
    draw.arc((cx - r, cy - r, cx + r, cy + r), 200, 340, fill=glow, width=3)


def dome(draw, size, ink):
    width, height = size
    x, y = width // 3, height - height // 4 - 6
    draw.pieslice((x - 40, y - 40, x + 40, y + 40), 180, 360, fill=(40, 60, 90, 255), outline=ink, width=2)
    for k in range(-30, 31, 15):
        draw.line((x + k, y, x + k // 2, y - 36), fill=ink, width=1)


def ring(draw, size, ink):
    width, height = size
    x, y = width * 2 // 3, height // 3
    draw.ellipse((x - 60, y - 18, x + 60, y + 18), outline=ink, width=3)
    draw.rectangle((x - 6, y - 40, x + 6, y + 40), fill=ink)


def convoy(draw, size, ink):
    width, height = size
    for k in range(4):
        x, y = width // 5 + k * 70, height // 4 + k * 22
        draw.polygon([(x, y), (x + 40, y + 6), (x, y + 12)], fill=ink)
        draw.line((x - 24, y + 6, x, y + 6), fill=(120, 180, 255, 255), width=2)


def beacon(draw, size, ink):
    width, height = size
    x, y = width // 2, height // 3
    for k, radius in enumerate((70, 48, 26)):
        draw.ellipse((x - radius, y - radius, x + radius, y + radius), outline=ink, width=2 + k)
    draw.ellipse((x - 8, y - 8, x + 8, y + 8), fill=(255, 230, 150, 255))


MOTIFS = [("colony", dome), ("landing", dome), ("starbase", ring), ("accord", ring), ("supply", convoy),
          ("convoy", convoy), ("rim", beacon), ("stand", beacon), ("beacon", beacon)]


def loading_picture(name, spec):
    size = tuple(spec["size"])
    seed = name_seed(name)
    image, draw = sky(size, seed)
    hues = spec["hues"]
    rim(draw, size, colour(hues[seed % len(hues)]))
    lower = name.lower()
    for word, motif in MOTIFS:
        if word in lower:
            motif(draw, size, colour(spec["accent"]))
            break
    return image


def save_icon(spec):
    n = spec["size"]
    image = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((2, 2, n - 3, n - 3), radius=4, fill=colour(spec["disk"]))
    draw.rectangle((n // 4, 4, n * 3 // 4, n // 3), fill=colour(spec["shutter"]))
    draw.rectangle((n // 5, n // 2, n * 4 // 5, n - 6), fill=colour(spec["label"]))
    return image


def make(out_folder, art):
    spec = art["loading_pictures"]
    for name in picture_names():
        path = os.path.join(out_folder, spec["folder"], *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, loading_picture(name, spec))
    icon = art["save_icon"]
    write_png(os.path.join(out_folder, icon["file"]), save_icon(icon))
