"""The ship views' picture buttons in gfx/Interface: the button face of each
state (the controls step's Button_<State>.png, stretched by its nine-slice
border to the button's size) with a picture of what the button does on it.

The camera pad (Camera_<Name>_<State>.png): turn the model left or right,
tilt it up or down, look from the top, the side or the front, the default
view, the default zoom, zoom in and out, turn the model on its own, and show
the hard points. The designer's part strip (Strip_<Name>_<State>.png):
reset the chosen part's size and turn, show every part, components only,
extras only.

Pictures are drawn four times larger and reduced, from lines and polygons
only, so two runs give the same bytes. No text: the tooltips name the
buttons."""

import math
import os

from PIL import Image, ImageDraw

from art_common import colour, write_png

SCALE = 4
STATES = ("Normal", "Pressed", "Hover", "Disabled")


def _nine_slice(image, size, border):
    """The image stretched to size, its corners kept and its edges and middle
    stretched between them."""
    w, h = size
    sw, sh = image.size
    b = border
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    xs = [(0, b, 0, b), (b, sw - b, b, w - b), (sw - b, sw, w - b, w)]
    ys = [(0, b, 0, b), (b, sh - b, b, h - b), (sh - b, sh, h - b, h)]
    for sx0, sx1, dx0, dx1 in xs:
        for sy0, sy1, dy0, dy1 in ys:
            piece = image.crop((sx0, sy0, sx1, sy1)).resize((dx1 - dx0, dy1 - dy0), Image.NEAREST)
            out.paste(piece, (dx0, dy0))
    return out


def _turn_arrow(draw, cx, cy, r, start, end, clockwise, ink, width):
    """An arc from start to end degrees (Pillow's: clockwise from east) with
    an arrowhead at the end the arrow turns towards."""
    draw.arc((cx - r, cy - r, cx + r, cy + r), start, end, fill=ink, width=width)
    tip_angle = end if clockwise else start
    a = math.radians(tip_angle)
    tx, ty = cx + r * math.cos(a), cy + r * math.sin(a)
    # The tangent in the direction of travel.
    sign = 1 if clockwise else -1
    dx, dy = -math.sin(a) * sign, math.cos(a) * sign
    nx, ny = math.cos(a), math.sin(a)
    head = width * 2.2
    points = [(tx + dx * head, ty + dy * head), (tx + nx * head, ty + ny * head), (tx - nx * head, ty - ny * head)]
    draw.polygon([(round(x), round(y)) for x, y in points], fill=ink)


def _box(draw, x0, y0, x1, y1, ink, width):
    draw.rectangle((x0, y0, x1, y1), outline=ink, width=width)


def _magnifier(draw, w, h, ink, width, mark):
    r = h * 0.26
    cx, cy = w * 0.44, h * 0.42
    draw.ellipse((cx - r, cy - r, cx + r, cy + r), outline=ink, width=width)
    a = math.radians(45)
    draw.line((cx + r * math.cos(a), cy + r * math.sin(a), cx + r * 2.0 * math.cos(a), cy + r * 2.0 * math.sin(a)),
              fill=ink, width=round(width * 1.6))
    bar = r * 0.55
    thin = max(1, round(width * 0.8))
    if mark in ("plus", "minus", "equal"):
        if mark == "equal":
            draw.line((cx - bar, cy - bar * 0.4, cx + bar, cy - bar * 0.4), fill=ink, width=thin)
            draw.line((cx - bar, cy + bar * 0.4, cx + bar, cy + bar * 0.4), fill=ink, width=thin)
        else:
            draw.line((cx - bar, cy, cx + bar, cy), fill=ink, width=thin)
        if mark == "plus":
            draw.line((cx, cy - bar, cx, cy + bar), fill=ink, width=thin)


def _picture(name, w, h, ink):
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    lw = round(h / 12)
    cx, cy = w / 2, h / 2
    r = h * 0.3
    if name == "Rotate_Left":
        _turn_arrow(draw, cx, cy, r, 200, 480, False, ink, lw)
    elif name == "Rotate_Right":
        _turn_arrow(draw, cx, cy, r, 60, 340, True, ink, lw)
    elif name in ("Rotate_Up", "Rotate_Down"):
        # The model as a dot and an arrow turning over it: leaving at the top
        # to tilt up, at the bottom to tilt down.
        d = r * 0.3
        draw.ellipse((cx - d, cy - d, cx + d, cy + d), fill=ink)
        _turn_arrow(draw, cx + r * 0.25, cy, r, 110, 250, name == "Rotate_Up", ink, lw)
    elif name in ("Rotate_Top", "Rotate_Side", "Rotate_Front"):
        # The model as a box and an arrow looking at it from above, from the
        # left, or straight on (the box seen face on with its centre marked).
        bw, bh = w * 0.34, h * 0.26
        if name == "Rotate_Top":
            bx, by = cx - bw / 2, cy + h * 0.06
            _box(draw, bx, by, bx + bw, by + bh, ink, lw)
            draw.line((cx, h * 0.1, cx, by - lw * 2.2), fill=ink, width=lw)
            draw.polygon([(round(cx - lw * 2), round(by - lw * 2.6)), (round(cx + lw * 2), round(by - lw * 2.6)),
                          (round(cx), round(by - lw * 0.6))], fill=ink)
        elif name == "Rotate_Side":
            bx, by = cx - bw / 2 + w * 0.12, cy - bh / 2
            _box(draw, bx, by, bx + bw, by + bh, ink, lw)
            draw.line((w * 0.12, cy, bx - lw * 2.2, cy), fill=ink, width=lw)
            draw.polygon([(round(bx - lw * 2.6), round(cy - lw * 2)), (round(bx - lw * 2.6), round(cy + lw * 2)),
                          (round(bx - lw * 0.6), round(cy))], fill=ink)
        else:
            s = h * 0.5
            _box(draw, cx - s / 2, cy - s / 2, cx + s / 2, cy + s / 2, ink, lw)
            d = s * 0.16
            draw.ellipse((cx - d, cy - d, cx + d, cy + d), fill=ink)
    elif name == "Rotate_Default":
        # Back to the start: a turning arrow around a dot.
        _turn_arrow(draw, cx, cy, r, 300, 580, True, ink, lw)
        d = r * 0.3
        draw.ellipse((cx - d, cy - d, cx + d, cy + d), fill=ink)
    elif name == "Zoom_Default2":
        _magnifier(draw, w, h, ink, lw, "equal")
    elif name == "Zoom_In":
        _magnifier(draw, w, h, ink, lw, "plus")
    elif name == "Zoom_Out":
        _magnifier(draw, w, h, ink, lw, "minus")
    elif name == "Rotate_Play":
        t = h * 0.3
        draw.polygon([(round(cx - t * 0.8), round(cy - t)), (round(cx - t * 0.8), round(cy + t)),
                      (round(cx + t), round(cy))], fill=ink)
    elif name == "Points_Toggle":
        # Hard points: three marked mounts joined along a hull line.
        points = [(w * 0.28, h * 0.64), (w * 0.5, h * 0.36), (w * 0.72, h * 0.64)]
        draw.line([(round(x), round(y)) for x, y in points], fill=ink, width=max(1, lw // 2))
        d = h * 0.1
        for x, y in points:
            draw.ellipse((x - d, y - d, x + d, y + d), outline=ink, width=lw)
            draw.line((x - d * 1.8, y, x + d * 1.8, y), fill=ink, width=max(1, lw // 2))
            draw.line((x, y - d * 1.8, x, y + d * 1.8), fill=ink, width=max(1, lw // 2))
    elif name == "Reset":
        # The part back to its first size and turn: an arrow turning back
        # around a small part.
        _turn_arrow(draw, cx, cy, r, 200, 480, False, ink, lw)
        d = r * 0.25
        draw.rectangle((cx - d, cy - d, cx + d, cy + d), fill=ink)
    elif name in ("All", "Components", "Extras"):
        # A row of part tiles: all of them lit, only the square ones (the
        # components) or only the round ones (the extras).
        t = h * 0.36
        gap = t * 0.45
        x = cx - (3 * t + 2 * gap) / 2
        y0, y1 = cy - t / 2, cy + t / 2
        kinds = ("square", "round", "square")
        for kind in kinds:
            lit = name == "All" or (name == "Components") == (kind == "square")
            box = (x, y0, x + t, y1)
            if kind == "square":
                draw.rectangle(box, fill=ink if lit else None, outline=ink, width=max(1, lw // 2))
            else:
                draw.ellipse(box, fill=ink if lit else None, outline=ink, width=max(1, lw // 2))
            x += t + gap
    else:
        raise ValueError("unknown picture button %r" % name)
    return image


NAMES = ("Rotate_Left", "Rotate_Right", "Rotate_Up", "Rotate_Top", "Rotate_Side", "Rotate_Front", "Rotate_Down",
         "Rotate_Default", "Zoom_Default2", "Zoom_In", "Zoom_Out", "Rotate_Play", "Points_Toggle")


STRIP = ("Reset", "All", "Components", "Extras")


def make(out_folder, art):
    c = art["controls"]
    out = os.path.join(out_folder, c["folder"])
    for state in STATES:
        ink = colour(c["ink"] if state != "Disabled" else c["ink_disabled"])
        with Image.open(os.path.join(out, "Button_%s.png" % state)) as source:
            button = source.convert("RGBA")
        for prefix, names, size in (("Camera", NAMES, tuple(c["camera"]["size"])),
                                    ("Strip", STRIP, tuple(c["camera"]["strip_size"]))):
            face = _nine_slice(button, size, c["button"]["border"])
            for name in names:
                big = _picture(name, size[0] * SCALE, size[1] * SCALE, ink)
                picture = big.resize(size, Image.LANCZOS)
                image = face.copy()
                # Pressed: the picture sinks with the face.
                image.alpha_composite(picture, (1, 1) if state == "Pressed" else (0, 0))
                write_png(os.path.join(out, "%s_%s_%s.png" % (prefix, name, state)), image)
