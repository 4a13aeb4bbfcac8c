"""The ship report's backdrop, gfx/Grid_Backgorund.png (the name as the
report asks for it): a fine grid over a dark field, in greys so that the
owner's interface colour tints it. The lines fade toward the corners, so
the model in the middle stands out. Sizes and greys are in art.toml's
[ship_report]."""

import math
import os

from PIL import Image

from art_common import write_png


def grid(look):
    width, height = look["size"]
    major, minor = look["major"], look["minor"]
    field = tuple(look["field"])
    major_line = tuple(look["major_line"])
    minor_line = tuple(look["minor_line"])
    image = Image.new("RGBA", (width, height))
    pixels = image.load()
    cx, cy = (width - 1) / 2.0, (height - 1) / 2.0
    reach = math.hypot(cx, cy)
    for y in range(height):
        for x in range(width):
            if x % major == 0 or y % major == 0:
                line = major_line
            elif x % minor == 0 or y % minor == 0:
                line = minor_line
            else:
                line = None
            # Full strength in the middle, a third of it in the corners.
            fade = 1.0 - 0.67 * (math.hypot(x - cx, y - cy) / reach) ** 2
            if line is None:
                colour = field
            else:
                colour = tuple(int(round(f + (l - f) * fade)) for f, l in zip(field, line))
            pixels[x, y] = colour + (255,)
    return image


def make(out_folder, art):
    look = art["ship_report"]
    write_png(os.path.join(out_folder, look["file"]), grid(look))
