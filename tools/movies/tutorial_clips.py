"""The tutorials' movies: frames, sound and still picture.

  - "Tutorial_Map": a small star map that scrolls and zooms in on the home
    star while the turn counter beside it ticks from 1 to 4;
  - "Tutorial_Colonies": a ship flies from a star to a planet, which turns
    green as the colony takes root, and the colony's first buildings rise on
    it one by one.
The tutorial screen plays them at 30 frames a second with their transcript
beside them, and empties the transcript when the movie ends: each runs 20
seconds, time enough to read it. They are 160 x 120, so the files stay
small; the sound is a soft chime at each step of the story, silence between.
The still picture is the tutorial list's row picture. Every frame is drawn
from fixed numbers, so two runs give the same bytes.

usage: tutorial_clips.py WORK_FOLDER
Writes WORK_FOLDER/NAME.rgb, NAME.wav and NAME.png for every clip and prints
one line "FOLDER<tab>NAME<tab>WIDTH<tab>HEIGHT<tab>RATE" per clip, as
clips.py does.
"""

import math
import random
import struct
import sys

from PIL import Image, ImageDraw

from setup_clips import AUDIO_RATE, write_clip, write_wave

SIZE, RATE, SECONDS = (160, 120), 30, 20
FRAMES = RATE * SECONDS
# The turn counter of the map's movie: one turn every five seconds.
TURN_FRAMES = 5 * RATE
# The colonies' movie: the flight, then one building every two seconds.
FLIGHT_FRAMES = 6 * RATE
BUILDING_FRAMES = 2 * RATE
BUILDINGS = [(122, 52), (134, 50), (128, 62), (118, 62), (138, 61), (126, 70)]


def stars(seed, count):
    rng = random.Random(seed)
    return [(rng.randrange(-80, 240), rng.randrange(-60, 180), rng.randrange(90, 230)) for _ in range(count)]


def map_frame(index, field):
    image = Image.new("RGB", SIZE, (6, 8, 20))
    draw = ImageDraw.Draw(image)
    t = index / (FRAMES - 1)
    # Eased, so the camera comes to rest over the home star.
    ease = 0.5 - 0.5 * math.cos(math.pi * t)
    zoom = 1.0 + 0.8 * ease
    cx, cy = 80 + 24 * ease, 60 + 12 * ease
    for x, y, level in field:
        px = round(80 + (x - cx) * zoom)
        py = round(60 + (y - cy) * zoom)
        if 0 <= px < SIZE[0] and 0 <= py < SIZE[1]:
            draw.point((px, py), fill=(level, level, level))
    r = round(4 * zoom)
    draw.ellipse((80 - r, 60 - r, 80 + r, 60 + r), fill=(255, 210, 90))
    draw.rectangle((120, 100, 156, 116), outline=(120, 160, 230))
    draw.text((124, 103), "T%d" % (1 + index // TURN_FRAMES), fill=(230, 236, 250))
    return image


def colony_frame(index, field):
    image = Image.new("RGB", SIZE, (6, 8, 20))
    draw = ImageDraw.Draw(image)
    for x, y, level in field:
        if 0 <= x < SIZE[0] and 0 <= y < SIZE[1]:
            draw.point((x, y), fill=(level, level, level))
    draw.ellipse((14, 50, 34, 70), fill=(255, 220, 120))
    settled = index >= FLIGHT_FRAMES
    planet = (90, 200, 110) if settled else (150, 120, 100)
    draw.ellipse((112, 40, 152, 80), fill=planet)
    if settled:
        built = min(len(BUILDINGS), 1 + (index - FLIGHT_FRAMES) // BUILDING_FRAMES)
        for x, y in BUILDINGS[:built]:
            draw.rectangle((x - 2, y - 3, x + 2, y + 2), fill=(225, 230, 240))
    else:
        t = index / FLIGHT_FRAMES
        sx = round(34 + (108 - 34) * t)
        draw.polygon([(sx, 60), (sx - 8, 56), (sx - 8, 64)], fill=(200, 220, 255))
    return image


def write_chimes(path, frames, chimes):
    """A quiet track of the clip's length: a short, fading tone of the given
    pitch at each (frame, pitch) of chimes, silence elsewhere."""
    samples = frames * AUDIO_RATE // RATE
    length = int(AUDIO_RATE * 0.6)
    track = [0.0] * samples
    for frame, pitch in chimes:
        start = frame * AUDIO_RATE // RATE
        for i in range(min(length, samples - start)):
            seconds = i / AUDIO_RATE
            envelope = min(1.0, seconds / 0.01) * math.exp(-seconds * 6.0)
            track[start + i] += 0.08 * envelope * math.sin(2 * math.pi * pitch * seconds)
    data = bytearray()
    for value in track:
        data += struct.pack("<h", int(round(max(-1.0, min(1.0, value)) * 32767)))
    write_wave(path, data)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-4])
    work = sys.argv[1]
    field = stars(41, 220)
    turns = [(turn * TURN_FRAMES, 660) for turn in range(FRAMES // TURN_FRAMES)]
    write_clip(work, "Tutorial_Map", SIZE, RATE, FRAMES, lambda i: map_frame(i, field), 0,
               lambda path: write_chimes(path, FRAMES, turns))
    buildings = [(FLIGHT_FRAMES + n * BUILDING_FRAMES, 880) for n in range(len(BUILDINGS))]
    write_clip(work, "Tutorial_Colonies", SIZE, RATE, FRAMES, lambda i: colony_frame(i, field), 0,
               lambda path: write_chimes(path, FRAMES, [(0, 520)] + buildings))


if __name__ == "__main__":
    main()
