"""The loading dialog's picture gfx/UM_TitleBack.png: a vertical gradient of
deep space, a seeded starfield and a planet lit from the upper right."""

import os
import random

from PIL import Image, ImageDraw

from art_common import colour, write_png


def title(look):
    width, height = look["size"]
    top, bottom = look["top"], look["bottom"]
    image = Image.new("RGBA", (width, height))
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / max(1, height - 1)
        draw.line((0, y, width - 1, y),
                  fill=tuple(int(round(a + (b - a) * t)) for a, b in zip(top, bottom)) + (255,))
    rng = random.Random(look["seed"])
    for _ in range(look["stars"]):
        x, y = rng.randrange(width), rng.randrange(height)
        level = rng.randrange(120, 256)
        if rng.random() < 0.08:
            draw.ellipse((x - 1, y - 1, x + 1, y + 1), fill=(level, level, 255, 255))
        else:
            draw.point((x, y), fill=(level, level, level, 255))
    # The planet: a disc, its night side a second disc offset down and left.
    r = height // 3
    cx, cy = width // 4, height - r // 2
    box = (cx - r, cy - r, cx + r, cy + r)
    draw.ellipse(box, fill=colour(look["planet"]))
    night = Image.new("L", (width, height), 0)
    ImageDraw.Draw(night).ellipse((box[0] - r // 3, box[1] + r // 4, box[2] - r // 3, box[3] + r // 4), fill=255)
    disc = Image.new("L", (width, height), 0)
    ImageDraw.Draw(disc).ellipse(box, fill=255)
    mask = Image.new("L", (width, height), 0)
    mask.paste(night, (0, 0), disc)
    image.paste(Image.new("RGBA", (width, height), colour(look["planet_shadow"])), (0, 0), mask)
    return image


def make(out_folder, art):
    look = art["title"]
    write_png(os.path.join(out_folder, look["file"]), title(look))
