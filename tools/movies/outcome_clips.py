"""The movies of a game's outcome, played before the end-of-game summary:

  - "Victory_Military": the player's galaxy turning while a red front of
    conquest sweeps outward over it;
  - "Victory_Research": a ring of green light widening from the core;
  - "Victory_Alliance": five gold stars joined by lines around the core;
  - "Victory_Culture": the spiral's stars taking on the player's warm
    colours from the centre out;
  - "You_Lose": the galaxy darkening and shrinking to a cold point.
Short on purpose (two seconds each); every frame is drawn from fixed
numbers, so two runs give the same bytes.

usage: outcome_clips.py WORK_FOLDER
Writes WORK_FOLDER/NAME.rgb, NAME.wav and NAME.png for every movie and
prints one line "FOLDER<tab>NAME<tab>WIDTH<tab>HEIGHT<tab>RATE" per movie,
as the other clip scripts do.
"""

import math
import sys

from PIL import Image, ImageDraw

from setup_clips import draw_galaxy, galaxy_points, star_field, write_clip

SIZE, RATE, FRAMES = (320, 240), 15, 30
CENTRE = (SIZE[0] // 2, SIZE[1] // 2)


def base(index, field, points, inner, outer, extent=110):
    image = Image.new("RGB", SIZE, (4, 6, 16))
    draw = ImageDraw.Draw(image)
    for x, y, level in field:
        draw.point((x, y), fill=(level, level, level))
    draw_galaxy(draw, CENTRE, extent, points, 2 * math.pi * index / (FRAMES * 4), inner, outer)
    return image, draw


def military(index, field, points):
    image, draw = base(index, field, points, (255, 230, 200), (150, 150, 170))
    reach = 10 + 100 * index / (FRAMES - 1)
    cx, cy = CENTRE
    for ring in range(3):
        r = max(reach - ring * 8, 1)
        draw.ellipse((cx - r, cy - r * 0.55, cx + r, cy + r * 0.55), outline=(230 - 50 * ring, 40, 30))
    return image


def research(index, field, points):
    image, draw = base(index, field, points, (220, 255, 230), (90, 160, 120))
    cx, cy = CENTRE
    r = 6 + 120 * index / (FRAMES - 1)
    draw.ellipse((cx - r, cy - r, cx + r, cy + r), outline=(80, 255, 120), width=2)
    return image


def alliance(index, field, points):
    image, draw = base(index, field, points, (255, 245, 200), (160, 140, 90))
    cx, cy = CENTRE
    turn = 2 * math.pi * index / (FRAMES * 2)
    corners = [(cx + 80 * math.cos(turn + k * 2 * math.pi / 5), cy + 60 * math.sin(turn + k * 2 * math.pi / 5))
               for k in range(5)]
    shown = 1 + 4 * index // (FRAMES - 1)
    for k in range(shown):
        draw.line(corners[k] + corners[(k + 1) % 5], fill=(240, 200, 80))
    for x, y in corners:
        draw.ellipse((x - 4, y - 4, x + 4, y + 4), fill=(255, 220, 90))
    return image


def culture(index, field, points):
    mix = index / (FRAMES - 1)
    outer = (int(120 + 135 * mix), int(150 - 40 * mix), int(255 - 175 * mix))
    image, _ = base(index, field, points, (255, 200, 120), outer)
    return image


def defeat(index, field, points):
    fade = 1 - index / FRAMES
    inner = tuple(int(c * fade) for c in (200, 210, 255))
    outer = tuple(int(c * fade) for c in (60, 80, 160))
    image, _ = base(index, field, points, inner, outer, extent=20 + 90 * fade)
    return image


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-4])
    work = sys.argv[1]
    field = star_field(SIZE, 21, 240)
    spiral = galaxy_points(22, 1200)
    for name, draw, pitch in (("Victory_Military", military, 196), ("Victory_Research", research, 262),
                              ("Victory_Alliance", alliance, 294), ("Victory_Culture", culture, 330),
                              ("You_Lose", defeat, 98)):
        write_clip(work, name, SIZE, RATE, FRAMES, lambda i, d=draw: d(i, field, spiral), pitch)


if __name__ == "__main__":
    main()
