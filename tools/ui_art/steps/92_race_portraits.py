"""The race portraits: "Race/RaceImage<nn>.png" for each playable race
position and "Race/Race_Custom.png" for the custom race, shown by the race
selection buttons, the opponent slots and rows and the custom race
editor's portrait gallery.

Each portrait is a head drawn from simple shapes whose proportions follow
the position (wide or narrow skull, eye count and size, crest or none), in
the race's skin colour over a dark backdrop lit from below by a lighter
band of the same hue. The custom race is a grey silhouette with a question
mark's place left empty: no text is drawn into images."""

import os

from PIL import Image, ImageDraw

from art_common import colour, write_png


def shade(rgb, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in rgb[:3]) + (255,)


def portrait(size, backdrop, skin, position, silhouette=False):
    w, h = size
    image = Image.new("RGBA", (w, h), backdrop)
    draw = ImageDraw.Draw(image)
    # A band of light below, in the skin's hue.
    for y in range(h // 2, h):
        t = (y - h // 2) / (h / 2)
        band = tuple(int(backdrop[i] * (1 - t * 0.6) + skin[i] * t * 0.35) for i in range(3)) + (255,)
        draw.line([(0, y), (w, y)], fill=band)
    # Shoulders.
    draw.ellipse([w * 0.08, h * 0.78, w * 0.92, h * 1.25], fill=shade(skin, 0.55))
    # Skull: wider or narrower by position.
    width = 0.42 + 0.05 * (position % 4)
    height = 0.46 + 0.03 * (position % 3)
    left, right = w * (0.5 - width / 2), w * (0.5 + width / 2)
    top, bottom = h * 0.16, h * (0.16 + height)
    draw.ellipse([left, top, right, bottom], fill=shade(skin, 0.9))
    draw.ellipse([left + w * 0.04, top + h * 0.03, right - w * 0.12, bottom - h * 0.12], fill=shade(skin, 1.05))
    if silhouette:
        return image
    # A crest on every third race.
    if position % 3 == 0:
        draw.polygon([(w * 0.5, top - h * 0.08), (w * 0.42, top + h * 0.06), (w * 0.58, top + h * 0.06)],
                     fill=shade(skin, 0.7))
    # Eyes: two, three or four, spaced across the face.
    eyes = 2 + position % 3
    eye_y = top + (bottom - top) * 0.42
    radius = w * (0.035 + 0.01 * (position % 2))
    for e in range(eyes):
        x = w * 0.5 + (e - (eyes - 1) / 2) * w * 0.12
        draw.ellipse([x - radius, eye_y - radius, x + radius, eye_y + radius], fill=(16, 16, 24, 255))
        draw.ellipse([x - radius * 0.35, eye_y - radius * 0.6, x + radius * 0.15, eye_y - radius * 0.1],
                     fill=(230, 240, 255, 255))
    # Mouth.
    mouth_y = top + (bottom - top) * 0.72
    draw.line([(w * 0.42, mouth_y), (w * 0.58, mouth_y)], fill=shade(skin, 0.45), width=2)
    return image


def make(out_folder, art):
    spec = art["race_portraits"]
    folder = os.path.join(out_folder, spec["folder"])
    os.makedirs(folder, exist_ok=True)
    size = tuple(spec["size"])
    backdrop = colour(spec["backdrop"])
    for position, skin in enumerate(spec["skins"]):
        write_png(os.path.join(folder, "RaceImage%02d.png" % position),
                  portrait(size, backdrop, colour(skin), position))
    write_png(os.path.join(folder, "Race_Custom.png"),
              portrait(size, backdrop, colour(spec["custom_skin"]), 0, silhouette=True))
