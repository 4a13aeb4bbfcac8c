"""The tutorials' movies: frames, tone and still picture.

  - "Tutorial_Map": a small star map that scrolls and zooms in on the home
    star while a turn counter ticks from 1 to 2;
  - "Tutorial_Colonies": a ship flies from a star to a planet, which turns
    green as the colony takes root.
Each is two seconds of 160 x 120 at 15 frames a second, so the movies stay
tiny; the still picture is the tutorial list's row picture. Every frame is
drawn from fixed numbers, so two runs give the same bytes.

usage: tutorial_clips.py WORK_FOLDER
Writes WORK_FOLDER/NAME.rgb, NAME.wav and NAME.png for every clip and prints
one line "FOLDER<tab>NAME<tab>WIDTH<tab>HEIGHT<tab>RATE" per clip, as
clips.py does.
"""

import random
import sys

from PIL import Image, ImageDraw

from setup_clips import write_clip

SIZE, RATE, FRAMES = (160, 120), 15, 30


def stars(seed, count):
    rng = random.Random(seed)
    return [(rng.randrange(-80, 240), rng.randrange(-60, 180), rng.randrange(90, 230)) for _ in range(count)]


def map_frame(index, field):
    image = Image.new("RGB", SIZE, (6, 8, 20))
    draw = ImageDraw.Draw(image)
    t = index / (FRAMES - 1)
    zoom = 1.0 + 0.6 * t
    cx, cy = 80 + 20 * t, 60 + 10 * t
    for x, y, level in field:
        px = round(80 + (x - cx) * zoom)
        py = round(60 + (y - cy) * zoom)
        if 0 <= px < SIZE[0] and 0 <= py < SIZE[1]:
            draw.point((px, py), fill=(level, level, level))
    r = round(4 * zoom)
    draw.ellipse((80 - r, 60 - r, 80 + r, 60 + r), fill=(255, 210, 90))
    draw.rectangle((120, 100, 156, 116), outline=(120, 160, 230))
    turn = 1 if index < FRAMES // 2 else 2
    draw.text((124, 103), "T%d" % turn, fill=(230, 236, 250))
    return image


def colony_frame(index, field):
    image = Image.new("RGB", SIZE, (6, 8, 20))
    draw = ImageDraw.Draw(image)
    for x, y, level in field:
        if 0 <= x < SIZE[0] and 0 <= y < SIZE[1]:
            draw.point((x, y), fill=(level, level, level))
    draw.ellipse((14, 50, 34, 70), fill=(255, 220, 120))
    settled = index >= FRAMES * 2 // 3
    planet = (90, 200, 110) if settled else (150, 120, 100)
    draw.ellipse((116, 44, 148, 76), fill=planet)
    t = min(1.0, index / (FRAMES * 2 // 3))
    sx = round(34 + (112 - 34) * t)
    draw.polygon([(sx, 60), (sx - 8, 56), (sx - 8, 64)], fill=(200, 220, 255))
    return image


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-4])
    work = sys.argv[1]
    field = stars(41, 220)
    write_clip(work, "Tutorial_Map", SIZE, RATE, FRAMES, lambda i: map_frame(i, field), 150)
    write_clip(work, "Tutorial_Colonies", SIZE, RATE, FRAMES, lambda i: colony_frame(i, field), 190)


if __name__ == "__main__":
    main()
