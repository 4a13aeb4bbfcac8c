"""Helpers shared by the art steps: a Pillow image to a deterministic PNG,
and colours from art.toml."""

from gfxlib import png


def colour(value):
    """[r, g, b] or [r, g, b, a] from art.toml as an RGBA tuple."""
    value = tuple(int(v) for v in value)
    return value if len(value) == 4 else value + (255,)


def write_png(path, image):
    """Writes a Pillow image through the fixed-option PNG writer."""
    rgba = image.convert("RGBA")
    png.write(path, rgba.width, rgba.height, rgba.tobytes())
