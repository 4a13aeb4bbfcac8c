"""The title screen's "please wait" animation gfx/BusyPleaseWait.png: a bit
strip of square frames laid left to right. Each frame is a ring of dots; the
bright head sits one dot further round in each frame and the dots behind it
fade, so the strip played in a loop turns clockwise."""

import math
import os

from PIL import Image, ImageDraw

from art_common import colour, write_png


def frame_image(look, index):
    size, count = look["frame"], look["frames"]
    ring, dot = look["ring"], look["dot"]
    r, g, b, _ = colour(look["colour"])
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    centre = (size - 1) / 2.0
    for k in range(count):
        # Dot k stands k eighths of a turn clockwise from the top; the head of
        # frame index is dot index, the dot behind it the next brightest.
        angle = 2.0 * math.pi * k / count
        x = centre + ring * math.sin(angle)
        y = centre - ring * math.cos(angle)
        behind = (index - k) % count
        alpha = max(40, 255 - behind * 40)
        draw.ellipse((round(x - dot), round(y - dot), round(x + dot), round(y + dot)), fill=(r, g, b, alpha))
    return image


def strip(look):
    size, count = look["frame"], look["frames"]
    image = Image.new("RGBA", (size * count, size), (0, 0, 0, 0))
    for index in range(count):
        image.paste(frame_image(look, index), (index * size, 0))
    return image


def make(out_folder, art):
    look = art["busy"]
    write_png(os.path.join(out_folder, look["file"]), strip(look))
