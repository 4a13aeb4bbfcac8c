"""The screen controls' looks in gfx/Interface, which the screen packages
carry as members: buttons and check boxes in four states, nine-slice panels
and popup frames, scrollbar arrows, track and thumb, slider track and thumb,
the status-bar fill, list-row states, entry and combo frames, spinner
buttons, lock buttons (a padlock, shut when latched) and geometric icons. No text is drawn here: the font manager draws
every word on top.

Also the software cursor strip gfx/Cursors/Default/Arrow.png, the galaxy
map's five pointer-mode cursors beside it, with their
Default.ini."""

import math
import os

from PIL import Image, ImageDraw

from art_common import colour, write_png


def _gradient(size, top, bottom):
    """A vertical gradient from top to bottom colour, whole-pixel steps."""
    w, h = size
    image = Image.new("RGBA", (w, h))
    draw = ImageDraw.Draw(image)
    top, bottom = colour(top), colour(bottom)
    for y in range(h):
        t = y / max(1, h - 1)
        draw.line((0, y, w - 1, y), fill=tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
    return image


def _rounded_mask(size, radius):
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, size[0] - 1, size[1] - 1), radius=radius, fill=255)
    return mask


def _bevel(size, radius, face, light, dark):
    """A raised (or, with light and dark swapped, sunken) rounded face."""
    w, h = size
    image = Image.new("RGBA", size, (0, 0, 0, 0))
    base = _gradient(size, [min(255, c + 18) for c in face[:3]], [max(0, c - 18) for c in face[:3]])
    image.paste(base, (0, 0), _rounded_mask(size, radius))
    draw = ImageDraw.Draw(image)
    # Light on the top and left edges, dark on the bottom and right.
    draw.arc((0, 0, 2 * radius, 2 * radius), 180, 270, fill=colour(light))
    draw.line((radius, 0, w - 1 - radius, 0), fill=colour(light))
    draw.line((0, radius, 0, h - 1 - radius), fill=colour(light))
    draw.arc((w - 1 - 2 * radius, h - 1 - 2 * radius, w - 1, h - 1), 0, 90, fill=colour(dark))
    draw.line((radius, h - 1, w - 1 - radius, h - 1), fill=colour(dark))
    draw.line((w - 1, radius, w - 1, h - 1 - radius), fill=colour(dark))
    draw.arc((w - 1 - 2 * radius, 0, w - 1, 2 * radius), 270, 360, fill=colour(dark))
    draw.arc((0, h - 1 - 2 * radius, 2 * radius, h - 1), 90, 180, fill=colour(dark))
    return image


def _state_looks(c):
    return list(zip(c["states"], c["face"], c["light"], c["dark"]))


def _arrow(draw, box, direction, ink):
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    points = {
        "Up": [(cx, y0), (x1, y1), (x0, y1)],
        "Down": [(x0, y0), (x1, y0), (cx, y1)],
        "Left": [(x0, cy), (x1, y0), (x1, y1)],
        "Right": [(x0, y0), (x1, cy), (x0, y1)],
    }[direction]
    draw.polygon([(round(x), round(y)) for x, y in points], fill=ink)


def _icon(shape, size, fill, edge):
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    m, s = 2, size - 3
    if shape == "Circle":
        draw.ellipse((m, m, s, s), fill=fill, outline=edge)
    elif shape == "Square":
        draw.rectangle((m + 1, m + 1, s - 1, s - 1), fill=fill, outline=edge)
    elif shape == "Triangle":
        draw.polygon([(size // 2, m), (s, s), (m, s)], fill=fill, outline=edge)
    elif shape == "Diamond":
        draw.polygon([(size // 2, m), (s, size // 2), (size // 2, s), (m, size // 2)], fill=fill, outline=edge)
    elif shape == "Star":
        c, outer, inner = (size - 1) / 2, (size - 1) / 2 - 1, (size - 1) / 5
        points = []
        for k in range(10):
            r = outer if k % 2 == 0 else inner
            a = -math.pi / 2 + k * math.pi / 5
            points.append((round(c + r * math.cos(a)), round(c + r * math.sin(a))))
        draw.polygon(points, fill=fill, outline=edge)
    elif shape == "Cross":
        t = size // 6
        draw.rectangle((size // 2 - t, m, size // 2 + t, s), fill=fill, outline=edge)
        draw.rectangle((m, size // 2 - t, s, size // 2 + t), fill=fill, outline=edge)
    else:
        raise ValueError("unknown icon shape %r" % shape)
    return image


def _padlock(draw, size, shut, body, edge):
    """A padlock in the middle of a button face: its shackle down in the body
    when shut, swung up and aside when open."""
    w, h = size
    bw, bh = 12, 8
    x0, y0 = (w - bw) // 2, h // 2 - 1
    if shut:
        draw.arc((x0 + 2, y0 - 7, x0 + bw - 3, y0 + 5), 180, 360, fill=edge, width=2)
    else:
        draw.arc((x0 + 6, y0 - 9, x0 + bw + 3, y0 + 3), 180, 360, fill=edge, width=2)
    draw.rectangle((x0, y0, x0 + bw - 1, y0 + bh - 1), fill=body, outline=edge)
    draw.rectangle((x0 + bw // 2 - 1, y0 + 2, x0 + bw // 2, y0 + 5), fill=edge)


def _frame(size, radius, top, bottom, edge):
    image = Image.new("RGBA", size, (0, 0, 0, 0))
    image.paste(_gradient(size, top, bottom), (0, 0), _rounded_mask(size, radius))
    ImageDraw.Draw(image).rounded_rectangle((0, 0, size[0] - 1, size[1] - 1), radius=radius,
                                            outline=colour(edge), width=2)
    return image


def controls(out, c):
    put = lambda name, image: write_png(os.path.join(out, name), image)  # noqa: E731
    ink = colour(c["ink"])
    looks = _state_looks(c)

    b = c["button"]
    for state, face, light, dark in looks:
        put("Button_%s.png" % state, _bevel(tuple(b["size"]), b["radius"], face, light, dark))

    k = c["check"]
    for i, (state, face, light, dark) in enumerate(looks):
        size = (k["size"], k["size"])
        image = _bevel(size, k["radius"], face, dark if i != 2 else light, light if i != 2 else dark)
        draw = ImageDraw.Draw(image)
        mark = ink if state != "Disabled" else colour(c["ink_disabled"])
        if state == "Pressed":  # the checked look
            s = k["size"]
            draw.line([(s * 4 // 20, s * 10 // 20), (s * 8 // 20, s * 14 // 20), (s * 15 // 20, s * 5 // 20)],
                      fill=mark, width=max(2, s // 8))
        put("Check_%s.png" % state, image)

    p = c["panel"]
    put("Panel.png", _frame(tuple(p["size"]), p["radius"], p["top"], p["bottom"], p["edge"]))
    q = c["popup"]
    popup = _frame(tuple(q["size"]), q["radius"], q["top"], q["bottom"], q["edge"])
    draw = ImageDraw.Draw(popup)
    draw.rectangle((2, 2, q["size"][0] - 3, q["band"]), fill=colour(q["band_colour"]))
    draw.line((2, q["band"], q["size"][0] - 3, q["band"]), fill=colour(q["edge"]))
    put("Popup.png", popup)

    s = c["scroll"]
    w = s["width"]
    for direction in ("Up", "Down", "Left", "Right"):
        for state, face, light, dark in looks:
            image = _bevel((w, w), 2, face, light, dark)
            _arrow(ImageDraw.Draw(image), (4, 4, w - 5, w - 5), direction,
                   ink if state != "Disabled" else colour(c["ink_disabled"]))
            put("Scroll_%s_%s.png" % (direction, state), image)
    track = Image.new("RGBA", (w, 32), colour(s["track"]))
    ImageDraw.Draw(track).rectangle((0, 0, w - 1, 31), outline=colour(s["track_edge"]))
    put("Scroll_Track.png", track)
    for state, face, light, dark in looks:
        put("Scroll_Thumb_%s.png" % state, _bevel((w, s["thumb_length"]), 3, face, light, dark))

    sl = c["slider"]
    track = Image.new("RGBA", tuple(sl["track"]), colour(sl["track_colour"]))
    ImageDraw.Draw(track).rounded_rectangle((0, 0, sl["track"][0] - 1, sl["track"][1] - 1), radius=3,
                                            outline=colour(sl["track_edge"]))
    put("Slider_Track.png", track)
    for state, face, light, dark in looks:
        put("Slider_Thumb_%s.png" % state, _bevel(tuple(sl["thumb"]), 3, face, light, dark))
    put("Status_Fill.png", _gradient(tuple(sl["fill"]), sl["fill_top"], sl["fill_bottom"]))
    put("Status_Back.png", track.resize(tuple(sl["fill"]), Image.NEAREST))

    r = c["row"]
    for state in ("normal", "pressed", "hover"):
        image = Image.new("RGBA", tuple(r["size"]), colour(r[state]))
        ImageDraw.Draw(image).rectangle((0, 0, r["size"][0] - 1, r["size"][1] - 1),
                                        outline=colour(r[state][:3] + [255]))
        put("Row_%s.png" % state.capitalize(), image)

    e = c["entry"]
    for name, edge in (("Entry_Frame", e["edge"]), ("Entry_Focus", e["focus_edge"])):
        image = Image.new("RGBA", tuple(e["size"]), colour(e["face"]))
        ImageDraw.Draw(image).rectangle((0, 0, e["size"][0] - 1, e["size"][1] - 1), outline=colour(edge))
        put(name + ".png", image)
    combo = Image.new("RGBA", tuple(e["size"]), colour(e["face"]))
    ImageDraw.Draw(combo).rectangle((0, 0, e["size"][0] - 1, e["size"][1] - 1), outline=colour(e["edge"]))
    put("Combo_Frame.png", combo)

    sp = c["spin"]
    for direction in ("Up", "Down"):
        for state, face, light, dark in looks:
            image = _bevel(tuple(sp["size"]), 2, face, light, dark)
            _arrow(ImageDraw.Draw(image), (4, 3, sp["size"][0] - 5, sp["size"][1] - 4), direction,
                   ink if state != "Disabled" else colour(c["ink_disabled"]))
            put("Spin_%s_%s.png" % (direction, state), image)

    lk = c["lock"]
    for state, face, light, dark in looks:
        image = _bevel(tuple(lk["size"]), b["radius"], face, light, dark)
        # Pressed is the latched look: the share is locked, the shackle shut.
        _padlock(ImageDraw.Draw(image), tuple(lk["size"]), state == "Pressed",
                 colour(lk["body"] if state != "Disabled" else c["ink_disabled"]), colour(lk["edge"]))
        put("Lock_%s.png" % state, image)

    i = c["icons"]
    for shape in i["shapes"]:
        put("Icon_%s.png" % shape, _icon(shape, i["size"], colour(i["colour"]), colour(i["edge"])))


def cursor(out_folder, look):
    from gfxlib import output

    frames = look["frames"]
    strip = Image.new("RGBA", (32 * frames, 32), (0, 0, 0, 0))
    outline = [(0, 0), (0, 20), (5, 15), (9, 24), (12, 23), (8, 14), (15, 14)]
    hx, hy = look["hot_spot"]
    for n in range(frames):
        frame = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
        draw = ImageDraw.Draw(frame)
        draw.polygon([(x + hx, y + hy) for x, y in outline], fill=colour(look["fill"]), outline=colour(look["edge"]))
        # The glint runs down the arrow's left edge, one step a frame.
        y = hy + 2 + n * 16 // frames
        draw.line((hx + 1, y, hx + 1, y + 3), fill=colour(look["glint"]), width=1)
        strip.paste(frame, (32 * n, 0))
    folder = os.path.join(out_folder, look["folder"])
    write_png(os.path.join(folder, look["file"]), strip)
    lines = ["; Each cursor strip: its frames (32 pixels wide each) and its hot spot.", "",
             "[%s]" % look["file"], "Frames=%d" % frames, "Hot spot x=%d" % hx, "Hot spot y=%d" % hy, ""]
    for name, (mx, my), image in mode_cursors(look):
        write_png(os.path.join(folder, name), image)
        lines += ["[%s]" % name, "Frames=1", "Hot spot x=%d" % mx, "Hot spot y=%d" % my, ""]
    output.write_text(os.path.join(folder, "Default.ini"), "\n".join(lines))


def mode_cursors(look):
    """The galaxy map's pointer-mode cursors, one 32 x 32 frame each, with
    their hot spots: placing and removing an agent (a hooded figure with a
    plus or a minus), choosing a launch point (a ring with an outward
    arrow), placing a rally point (a cross-hair) and moving an asteroid
    field's target (a rock with an arrow)."""
    fill, edge = colour(look["fill"]), colour(look["edge"])
    glint = colour(look["glint"])
    out = []

    def agent(sign):
        image = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
        d = ImageDraw.Draw(image)
        d.ellipse((9, 3, 19, 13), fill=fill, outline=edge)
        d.polygon([(5, 28), (9, 15), (19, 15), (23, 28)], fill=fill, outline=edge)
        d.rectangle((20, 20, 30, 24), fill=glint, outline=edge)
        if sign == "+":
            d.rectangle((23, 17, 27, 27), fill=glint, outline=edge)
            d.rectangle((21, 21, 29, 23), fill=glint)
        return image

    out.append(("Place_Agent.png", (14, 8), agent("+")))
    out.append(("Remove_Agent.png", (14, 8), agent("-")))

    launch = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(launch)
    d.ellipse((8, 8, 23, 23), outline=fill, width=3)
    d.polygon([(16, 0), (11, 7), (21, 7)], fill=glint, outline=edge)
    d.line((16, 7, 16, 12), fill=glint, width=2)
    out.append(("LaunchPt.png", (16, 16), launch))

    cross = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(cross)
    d.ellipse((6, 6, 25, 25), outline=edge, width=3)
    d.ellipse((7, 7, 24, 24), outline=fill, width=1)
    for box in ((15, 0, 16, 12), (15, 19, 16, 31), (0, 15, 12, 16), (19, 15, 31, 16)):
        d.rectangle(box, fill=fill)
    out.append(("Cross.png", (16, 16), cross))

    rock = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(rock)
    d.polygon([(4, 14), (9, 7), (17, 8), (21, 14), (18, 22), (8, 23)], fill=(150, 130, 110, 255), outline=edge)
    d.line((18, 18, 29, 29), fill=glint, width=2)
    d.polygon([(31, 31), (24, 29), (29, 24)], fill=glint)
    out.append(("Move_Asteroid.png", (12, 15), rock))
    return out


def make(out_folder, art):
    c = art["controls"]
    controls(os.path.join(out_folder, c["folder"]), c)
    cursor(out_folder, art["cursor"])
