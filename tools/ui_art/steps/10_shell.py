"""The program's own images: the window icon 103 and the system pointers
104 (normal) and 113 (targeting), with Cursors.ini naming each pointer's
file and hot spot."""

import os

from PIL import Image, ImageDraw

from art_common import colour, write_png


def icon(spec):
    size = spec["size"]
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((0, 0, size - 1, size - 1), radius=size // 8, fill=colour(spec["space"]))
    m = size // 4
    draw.ellipse((m, m, size - 1 - m, size - 1 - m), fill=colour(spec["planet"]))
    # The night side: a second disc offset down and right, clipped to the planet.
    shade = Image.new("L", (size, size), 0)
    ImageDraw.Draw(shade).ellipse((m, m, size - 1 - m, size - 1 - m), fill=255)
    cut = Image.new("L", (size, size), 0)
    ImageDraw.Draw(cut).ellipse((m + size // 8, m + size // 8, size - 1 - m + size // 8,
                                 size - 1 - m + size // 8), fill=255)
    night = Image.new("RGBA", (size, size), colour(spec["planet_shadow"]))
    mask = Image.new("L", (size, size), 0)
    mask.paste(cut, (0, 0), shade)
    image.paste(night, (0, 0), mask)
    # The ring, flattened, across the planet.
    ring = colour(spec["ring"])
    draw.ellipse((size // 16, size * 7 // 16, size - 1 - size // 16, size * 9 // 16 + 1),
                 outline=ring, width=max(1, size // 32))
    return image


def pointer(spec):
    size = spec["size"]
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    # An arrow whose tip is the hot spot at the top left.
    outline = [(0, 0), (0, 20), (5, 15), (9, 24), (12, 23), (8, 14), (15, 14)]
    draw.polygon(outline, fill=colour(spec["fill"]), outline=colour(spec["edge"]))
    return image


def target(spec):
    size = spec["size"]
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    cx, cy = spec["hot_spot"]
    edge, fill = colour(spec["edge"]), colour(spec["fill"])
    for pen, width in ((edge, 4), (fill, 2)):
        draw.ellipse((cx - 10, cy - 10, cx + 10, cy + 10), outline=pen, width=width)
        draw.line((cx, cy - 15, cx, cy - 5), fill=pen, width=width)
        draw.line((cx, cy + 5, cx, cy + 15), fill=pen, width=width)
        draw.line((cx - 15, cy, cx - 5, cy), fill=pen, width=width)
        draw.line((cx + 5, cy, cx + 15, cy), fill=pen, width=width)
    return image


def make(out_folder, art):
    from gfxlib import output

    shell = art["shell"]
    folder = os.path.join(out_folder, shell["folder"])
    write_png(os.path.join(folder, shell["icon"]["file"]), icon(shell["icon"]))
    write_png(os.path.join(folder, shell["pointer"]["file"]), pointer(shell["pointer"]))
    write_png(os.path.join(folder, shell["target"]["file"]), target(shell["target"]))
    lines = ["; The program's pointers: file and hot spot by resource id.", ""]
    for key in ("pointer", "target"):
        spec = shell[key]
        lines += ["[%d]" % spec["id"], "File=%s" % spec["file"],
                  "HotSpotX=%d" % spec["hot_spot"][0], "HotSpotY=%d" % spec["hot_spot"][1], ""]
    lines += ["[%d]" % shell["icon"]["id"], "File=%s" % shell["icon"]["file"], ""]
    output.write_text(os.path.join(folder, "Cursors.ini"), "\n".join(lines))
