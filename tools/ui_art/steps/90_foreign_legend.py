"""The treaties page's legend swatch: a light bar with a darker rim that
the page tints with each line kind's colour (the colours are the
player's, kept in the preferences, so the picture itself carries none)."""

import os

from PIL import Image, ImageDraw

from art_common import colour, write_png


def make(out_folder, art):
    spec = art["foreign_legend"]
    width, height = spec["size"]
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((0, 0, width - 1, height - 1), radius=3, fill=colour(spec["fill"]),
                           outline=colour(spec["edge"]), width=1)
    # A soft highlight along the top, so the bar reads as a raised chip.
    draw.line((3, 2, width - 4, 2), fill=colour(spec["shine"]), width=1)
    write_png(os.path.join(out_folder, spec["file"]), image)
