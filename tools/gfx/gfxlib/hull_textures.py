"""The ships' textures: hull plating in a ship style's panel pattern, trim,
the engines' glow, and for each its normal map ("_n": the panel seams,
hatches and rivets as slopes) and light map ("_l": black but for lit
windows and running lights, added to the lit surface).

A texture tile covers mesh.TILE model units, so panels keep one size on
every hull. Pixels come from integer hashes and Pillow's drawing and
filters, never from random draws, so two runs give the same bytes.
"""

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from . import shapes

SIZE = 128
SMALL = 64


def _hash(seed, x, y=0):
    return shapes.hash32(seed, x, y)


def noise(seed, size, cell, low, high):
    """Smooth grey noise from low to high: a small grid of hashed values
    scaled up with bilinear filtering (the grid wraps, so the tile does)."""
    n = max(2, size // cell)
    small = Image.new("L", (n + 1, n + 1))
    small.putdata([low + (_hash(seed, x % n, y % n) % 256) * (high - low) // 255
                   for y in range(n + 1) for x in range(n + 1)])
    # Scale (n + 1) cells to size + one cell, then keep the tile: the last
    # row and column equal the first, so the edges meet.
    big = small.resize((size + size // n, size + size // n), Image.BILINEAR)
    return big.crop((size // (2 * n), size // (2 * n), size // (2 * n) + size, size // (2 * n) + size))


def panel_outlines(pattern, size, seed):
    """The panel seams of a pattern as lists of line segments and boxes:
    (segments, hatches, rivets) in pixels of a size x size tile."""
    segments, hatches, rivets = [], [], []
    q = size // 4
    if pattern == "grid":
        for k in range(4):
            segments.append(((0, k * q), (size, k * q)))
            segments.append(((k * q, 0), (k * q, size)))
            if _hash(seed, k) % 2:
                segments.append(((k * q + q // 2, k * q), (k * q + q // 2, k * q + q)))
    elif pattern == "plates":
        for row in range(4):
            y = row * q
            segments.append(((0, y), (size, y)))
            x = (_hash(seed, row) % q)
            while x < size:
                segments.append(((x, y), (x, y + q)))
                x += q + (_hash(seed, row, x) % q)
    elif pattern == "stripes":
        for k in range(8):
            segments.append(((0, k * size // 8), (size, k * size // 8)))
        for k in range(2):
            segments.append(((k * size // 2 + q // 2, 0), (k * size // 2 + q // 2, size)))
    elif pattern == "bands":
        for k in range(2):
            x = k * size // 2
            segments.append(((x, 0), (x, size)))
            segments.append(((x + 6, 0), (x + 6, size)))
        for k in range(4):
            segments.append(((0, k * q), (size, k * q)))
    elif pattern == "hex":
        r = size // 8
        h = r * 173 // 100
        for row in range(-1, size // h + 2):
            for col in range(-1, size // (3 * r) + 2):
                cx = col * 3 * r + (3 * r // 2 if row % 2 else 0)
                cy = row * h // 2
                pts = [(cx + r, cy), (cx + r // 2, cy + h // 2), (cx - r // 2, cy + h // 2), (cx - r, cy),
                       (cx - r // 2, cy - h // 2), (cx + r // 2, cy - h // 2)]
                for i in range(6):
                    segments.append((pts[i], pts[(i + 1) % 6]))
    elif pattern == "scales":
        r = size // 8
        for row in range(0, size // r + 1):
            for col in range(-1, size // (2 * r) + 1):
                cx = col * 2 * r + (r if row % 2 else 0)
                cy = row * r
                segments.append(("arc", (cx - r, cy - r, cx + r, cy + r)))
    elif pattern == "chevrons":
        for k in range(-2, 6):
            y = k * q
            segments.append(((0, y), (size // 2, y + q // 2)))
            segments.append(((size // 2, y + q // 2), (size, y)))
        segments.append(((0, 0), (size, 0)))
    # Hatches and rivets at fixed hashed places.
    for k in range(3):
        x = _hash(seed, 100 + k) % (size - 20) + 4
        y = _hash(seed, 200 + k) % (size - 14) + 4
        hatches.append((x, y, x + 10 + k * 3, y + 7))
    for k in range(10):
        rivets.append((_hash(seed, 300 + k) % size, _hash(seed, 400 + k) % size))
    return segments, hatches, rivets


def _draw_segments(draw, segments, fill, width=1):
    for seg in segments:
        if seg[0] == "arc":
            draw.arc(seg[1], 0, 180, fill=fill, width=width)
        else:
            draw.line([seg[0], seg[1]], fill=fill, width=width)


def height_map(pattern, size, seed):
    """Panels at mid height, seams sunk, hatches sunk with a raised rim,
    rivets raised."""
    segments, hatches, rivets = panel_outlines(pattern, size, seed)
    image = Image.new("L", (size, size), 150)
    draw = ImageDraw.Draw(image)
    _draw_segments(draw, segments, 70, 2)
    for box in hatches:
        draw.rectangle(box, fill=110, outline=190)
    for x, y in rivets:
        draw.ellipse((x - 1, y - 1, x + 1, y + 1), fill=210)
    return image


def normal_map(height):
    """Slopes of a height map, in the (x, y, z) colour form the ship shader
    reads (128 flat; x right, y down the picture)."""
    dx = height.filter(ImageFilter.Kernel((3, 3), [-1, 0, 1, -2, 0, 2, -1, 0, 1], scale=4, offset=128))
    dy = height.filter(ImageFilter.Kernel((3, 3), [-1, -2, -1, 0, 0, 0, 1, 2, 1], scale=4, offset=128))
    z = Image.new("L", height.size, 240)
    return Image.merge("RGB", (dx, dy, z))


def plating(pattern, size, seed, colour, accent):
    """The base colour: the style's colour over soft noise and weathering,
    seams dark, hatches outlined, a few panels in the accent colour."""
    base = noise(seed, size, 16, 200, 245)
    grime = noise(seed + 1, size, 32, 0, 40)
    shade = ImageChops.subtract(base, grime)
    rgb = Image.merge("RGB", [shade.point(lambda v, c=c: v * c // 255) for c in colour])
    draw = ImageDraw.Draw(rgb)
    segments, hatches, rivets = panel_outlines(pattern, size, seed)
    if pattern in ("stripes", "bands"):
        # An accent stripe along the panels.
        y = size // 2 + 6
        draw.rectangle((0, y, size, y + 5), fill=accent)
    else:
        # Two panels of the accent colour.
        for k in range(2):
            x = (_hash(seed, 500 + k) % 4) * size // 4
            y = (_hash(seed, 600 + k) % 4) * size // 4
            draw.rectangle((x + 2, y + 2, x + size // 4 - 3, y + size // 4 - 3),
                           fill=tuple((a * 3 + b) // 4 for a, b in zip(accent, colour)))
    dark = tuple(c * 11 // 20 for c in colour)
    _draw_segments(draw, segments, dark, 1)
    for box in hatches:
        draw.rectangle(box, outline=dark)
    for x, y in rivets:
        draw.point((x, y), fill=tuple(min(255, c + 30) for c in colour))
    return rgb


def window_lights(size, seed, window, beacon):
    """The light map: dark, with two rows of small lit windows and a few
    running lights."""
    # A faint glow everywhere, so a side turned from the light still shows.
    image = Image.new("RGB", (size, size), (64, 64, 70))
    draw = ImageDraw.Draw(image)
    for row, y in enumerate((size * 3 // 8, size * 7 // 8)):
        x = 3 + _hash(seed, 700 + row) % 8
        while x < size - 4:
            if _hash(seed, x, row) % 5:
                draw.rectangle((x, y, x + 2, y + 1), fill=window)
            x += 6
    for k in range(3):
        x = _hash(seed, 800 + k) % size
        y = _hash(seed, 900 + k) % size
        draw.rectangle((x, y, x + 1, y + 1), fill=beacon)
    return image


def trim(size, seed, colour):
    """Trim: bright edge bands and a hazard-striped strip."""
    base = noise(seed, size, 16, 215, 250)
    rgb = Image.merge("RGB", [base.point(lambda v, c=c: v * c // 255) for c in colour])
    draw = ImageDraw.Draw(rgb)
    dark = tuple(c // 2 for c in colour)
    for y in (0, size // 2):
        draw.line([(0, y), (size, y)], fill=dark)
    y = size // 4
    for x in range(-size, size, 8):
        draw.polygon([(x, y), (x + 4, y), (x + 8, y + 6), (x + 4, y + 6)], fill=dark)
    return rgb


def glow(size, colour):
    """The engine glow: white at the centre through the engine colour to a
    dim rim (a disc's texture coordinates span the picture)."""
    image = Image.new("RGB", (size, size))
    pixels = []
    half = size / 2.0
    for y in range(size):
        for x in range(size):
            d = ((x + 0.5 - half) ** 2 + (y + 0.5 - half) ** 2) ** 0.5 / half
            if d < 0.35:
                t = d / 0.35
                pixels.append(tuple(int(255 + (c - 255) * t) for c in colour))
            else:
                t = min(1.0, (d - 0.35) / 0.65)
                pixels.append(tuple(int(c * (1.0 - 0.75 * t)) for c in colour))
    image.putdata(pixels)
    return image


def flat_normals(size):
    return Image.new("RGB", (size, size), (128, 128, 240))
