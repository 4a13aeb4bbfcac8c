"""The title screen's emblem gfx/Logo.png (a ringed world under a sweeping
arc, no lettering), the refusal picture gfx/Conquered.png (a cracked shield)
and the galaxy setup's icons in gfx/InfoIcons: one motif per spinner (star
clusters, anomalies, technology, stars, planets, habitable worlds, asteroid
fields, minor races) drawn with its level, 1 to 5 marks under the motif (the
minor races' icon shows one small figure per race, 0 to 8), and the random
item's die Random_1.png."""

import math
import os

from PIL import Image, ImageDraw

from art_common import colour, write_png


def logo(look):
    width, height = look["size"]
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    cx, cy, r = width // 2, height // 2 + 10, height // 4
    ring = (cx - 2 * r, cy - r // 3, cx + 2 * r, cy + r // 3)
    # The ring's far half behind the world, its near half in front.
    draw.arc(ring, 180, 360, fill=colour(look["ring"]), width=4)
    draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=colour(look["world"]))
    draw.ellipse((cx - r + r // 3, cy - r, cx + r, cy + r - r // 3), fill=colour(look["light"]))
    draw.arc(ring, 0, 180, fill=colour(look["ring"]), width=4)
    # Three arcs sweeping over the world, thinning outwards.
    for k, w in enumerate((8, 5, 3)):
        reach = int(r * (1.6 + 0.35 * k))
        draw.arc((cx - reach * 2, cy - reach, cx + reach * 2, cy + reach), 195, 345, fill=colour(look["arc"]), width=w)
    return image


def shield(look):
    size = look["size"]
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    m = size // 8
    outline = [(m, m), (size - m, m), (size - m, size // 2), (size // 2, size - m), (m, size // 2)]
    draw.polygon(outline, fill=colour(look["fill"]), outline=colour(look["edge"]))
    crack = [(size // 2, m), (size // 2 - m, size // 3), (size // 2 + m // 2, size // 2),
             (size // 2 - m // 2, 2 * size // 3), (size // 2, size - m)]
    draw.line(crack, fill=colour(look["crack"]), width=max(2, size // 24))
    return image


def motif(draw, kind, size, ink):
    c = size / 2.0
    top = size * 0.42
    if kind == "Density":
        for dx, dy in ((-8, -4), (-4, -8), (-6, 2), (6, -6), (9, 0), (4, 4)):
            draw.ellipse((c + dx - 2, top + dy - 2, c + dx + 2, top + dy + 2), fill=ink)
    elif kind == "Anomaly":
        for r in (11, 7, 3):
            draw.arc((c - r, top - r, c + r, top + r), 30 * r, 30 * r + 250, fill=ink, width=2)
    elif kind == "Tech":
        draw.rectangle((c - 9, top - 7, c + 9, top + 7), outline=ink, width=2)
        for k in (-5, 0, 5):
            draw.line((c + k, top - 11, c + k, top - 7), fill=ink, width=2)
            draw.line((c + k, top + 7, c + k, top + 11), fill=ink, width=2)
    elif kind == "Stars":
        points = []
        for k in range(10):
            a = math.pi * k / 5 - math.pi / 2
            r = 11 if k % 2 == 0 else 5
            points.append((c + r * math.cos(a), top + r * math.sin(a)))
        draw.polygon(points, fill=ink)
    elif kind == "Planets":
        draw.ellipse((c - 8, top - 8, c + 8, top + 8), fill=ink)
        draw.ellipse((c - 14, top - 4, c + 14, top + 4), outline=ink, width=1)
    elif kind == "Habitable":
        draw.ellipse((c - 10, top - 10, c + 10, top + 10), outline=ink, width=2)
        draw.polygon([(c - 5, top + 4), (c, top - 7), (c + 5, top + 4)], fill=ink)
    elif kind == "AsteroidFields":
        for dx, dy, r in ((-8, 2, 4), (0, -5, 3), (7, 3, 5), (-2, 7, 2), (10, -7, 2)):
            draw.polygon([(c + dx - r, top + dy), (c + dx, top + dy - r), (c + dx + r, top + dy + 1),
                          (c + dx + 1, top + dy + r)], fill=ink)


def level_marks(draw, level, size, ink):
    """level marks, 1 to 5, in a row under the motif."""
    width = 4 * level + 2 * (level - 1)
    x = (size - width) // 2
    for _ in range(level):
        draw.rectangle((x, size - 9, x + 3, size - 5), fill=ink)
        x += 6


def figures(draw, count, size, ink):
    """count small figures in up to two rows of four."""
    for k in range(count):
        row, col = divmod(k, 4)
        x = 6 + col * 8
        y = 8 + row * 14
        draw.ellipse((x, y, x + 4, y + 4), fill=ink)
        draw.rectangle((x, y + 5, x + 4, y + 11), fill=ink)
    if count == 0:
        draw.line((8, size - 8, size - 8, 8), fill=ink, width=2)


def icon(look, kind, level):
    size = look["size"]
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((0, 0, size - 1, size - 1), radius=6, fill=colour(look["back"]),
                           outline=colour(look["edge"]))
    ink = colour(look["ink"])
    if kind == "MinorRaces":
        figures(draw, level, size, ink)
    else:
        motif(draw, kind, size, ink)
        level_marks(draw, level, size, colour(look["marks"]))
    return image


def die(look):
    size = look["size"]
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((0, 0, size - 1, size - 1), radius=6, fill=colour(look["back"]),
                           outline=colour(look["edge"]))
    m = size // 5
    draw.rounded_rectangle((m, m, size - m, size - m), radius=4, fill=colour(look["ink"]))
    for px, py in ((0.35, 0.35), (0.5, 0.5), (0.65, 0.65), (0.65, 0.35), (0.35, 0.65)):
        x, y = px * size, py * size
        draw.ellipse((x - 2, y - 2, x + 2, y + 2), fill=colour(look["back"]))
    return image


def make(out_folder, art):
    look = art["setup"]
    write_png(os.path.join(out_folder, look["logo"]["file"]), logo(look["logo"]))
    write_png(os.path.join(out_folder, look["refusal"]["file"]), shield(look["refusal"]))
    icons = look["icons"]
    folder = os.path.join(out_folder, icons["folder"])
    os.makedirs(folder, exist_ok=True)
    for kind, levels in icons["levels"].items():
        first, last = levels
        for level in range(first, last + 1):
            write_png(os.path.join(folder, "%s_%d.png" % (kind, level)), icon(icons, kind, level))
    write_png(os.path.join(folder, "Random_1.png"), die(icons))
