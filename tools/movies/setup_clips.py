"""The title screen's and the galaxy setup's movies: frames, tone and still
picture.

  - "UM_TitleAnim" and "TitleAnim": a spiral galaxy turning slowly in front
    of a star field (the first in warm, the second in cool colours), which
    the title screen plays behind its menu;
  - "galaxy_map_0" .. "galaxy_map_7": the galaxy setup's size preview, one
    per item of the size list: a galaxy whose extent grows with the size
    (0 to 5), a map laid out on a grid (6, the custom map) and a galaxy
    that flickers between the sizes (7, the random size).
Every frame is drawn from fixed numbers, so two runs give the same bytes.

usage: setup_clips.py WORK_FOLDER
Writes WORK_FOLDER/NAME.rgb, NAME.wav and NAME.png for every clip and prints
one line "FOLDER<tab>NAME<tab>WIDTH<tab>HEIGHT<tab>RATE" per clip, as
clips.py does.
"""

import math
import os
import random
import struct
import sys
import wave

from PIL import Image, ImageDraw

AUDIO_RATE = 22050
TITLE_SIZE, TITLE_RATE, TITLE_FRAMES = (320, 240), 15, 30
PREVIEW_SIZE, PREVIEW_RATE, PREVIEW_FRAMES = (160, 120), 15, 15
SIZE_ITEMS = 8
CUSTOM_ITEM, RANDOM_ITEM = 6, 7


def star_field(size, seed, count):
    rng = random.Random(seed)
    return [(rng.randrange(size[0]), rng.randrange(size[1]), rng.randrange(80, 200)) for _ in range(count)]


def galaxy_points(seed, count, arms=2):
    """(radius 0..1, angle) of each star of a spiral."""
    rng = random.Random(seed)
    points = []
    for k in range(count):
        radius = math.sqrt(rng.random())
        arm = (k % arms) * 2 * math.pi / arms
        angle = arm + radius * 3.2 + rng.uniform(-0.35, 0.35)
        points.append((radius, angle))
    return points


def draw_galaxy(draw, centre, extent, points, turn, inner, outer):
    cx, cy = centre
    for radius, angle in points:
        a = angle + turn
        x = cx + extent * radius * math.cos(a)
        y = cy + extent * 0.55 * radius * math.sin(a)
        mix = radius
        colour = tuple(int(i + (o - i) * mix) for i, o in zip(inner, outer))
        draw.point((round(x), round(y)), fill=colour)
    draw.ellipse((cx - 4, cy - 3, cx + 4, cy + 3), fill=inner)


def title_frame(index, field, points, inner, outer):
    image = Image.new("RGB", TITLE_SIZE, (4, 6, 16))
    draw = ImageDraw.Draw(image)
    for x, y, level in field:
        draw.point((x, y), fill=(level, level, level))
    turn = 2 * math.pi * index / (TITLE_FRAMES * 4)
    draw_galaxy(draw, (TITLE_SIZE[0] // 2, TITLE_SIZE[1] // 2), 130, points, turn, inner, outer)
    return image


def preview_frame(item, index, points):
    image = Image.new("RGB", PREVIEW_SIZE, (4, 6, 16))
    draw = ImageDraw.Draw(image)
    centre = (PREVIEW_SIZE[0] // 2, PREVIEW_SIZE[1] // 2)
    turn = 2 * math.pi * index / (PREVIEW_FRAMES * 6)
    if item == CUSTOM_ITEM:
        for gx in range(10, PREVIEW_SIZE[0], 20):
            draw.line((gx, 0, gx, PREVIEW_SIZE[1]), fill=(30, 44, 80))
        for gy in range(10, PREVIEW_SIZE[1], 20):
            draw.line((0, gy, PREVIEW_SIZE[0], gy), fill=(30, 44, 80))
        rng = random.Random(60)
        for _ in range(18):
            x, y = rng.randrange(1, 8) * 20 - 10, rng.randrange(1, 6) * 20 - 10
            draw.ellipse((x - 2, y - 2, x + 2, y + 2), fill=(250, 220, 140))
        return image
    size = (index // 3) % 6 if item == RANDOM_ITEM else item
    extent = 20 + 11 * size
    draw_galaxy(draw, centre, extent, points, turn, (255, 230, 180), (120, 150, 255))
    return image


def write_tone(path, frames, rate, pitch):
    samples = frames * AUDIO_RATE // rate
    data = bytearray()
    for i in range(samples):
        seconds = i / AUDIO_RATE
        envelope = min(1.0, seconds / 0.2) * min(1.0, (samples - i) / (AUDIO_RATE * 0.3))
        value = int(round(0.1 * envelope * math.sin(2 * math.pi * pitch * seconds) * 32767))
        data += struct.pack("<h", value)
    write_wave(path, data)


def write_wave(path, data):
    """data: 16-bit mono samples at AUDIO_RATE, as bytes."""
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(AUDIO_RATE)
        out.writeframes(bytes(data))


def write_clip(work, name, size, rate, frames, draw, pitch, sound=None):
    """The clip's frames, its sound (a steady tone of the pitch, or what
    sound(path) writes) and its last frame as the still picture."""
    last = None
    with open(os.path.join(work, name + ".rgb"), "wb") as out:
        for index in range(frames):
            last = draw(index)
            out.write(last.tobytes())
    wav = os.path.join(work, name + ".wav")
    if sound is None:
        write_tone(wav, frames, rate, pitch)
    else:
        sound(wav)
    last.save(os.path.join(work, name + ".png"), format="PNG", optimize=False)
    print("\t".join([".", name, str(size[0]), str(size[1]), str(rate)]))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-4])
    work = sys.argv[1]
    field = star_field(TITLE_SIZE, 11, 260)
    spiral = galaxy_points(12, 1400)
    write_clip(work, "UM_TitleAnim", TITLE_SIZE, TITLE_RATE, TITLE_FRAMES,
               lambda i: title_frame(i, field, spiral, (255, 220, 150), (220, 90, 60)), 110)
    write_clip(work, "TitleAnim", TITLE_SIZE, TITLE_RATE, TITLE_FRAMES,
               lambda i: title_frame(i, field, spiral, (220, 240, 255), (80, 120, 230)), 130)
    small = galaxy_points(13, 500)
    for item in range(SIZE_ITEMS):
        write_clip(work, "galaxy_map_%d" % item, PREVIEW_SIZE, PREVIEW_RATE, PREVIEW_FRAMES,
                   lambda i, n=item: preview_frame(n, i, small), 160 + 20 * item)


if __name__ == "__main__":
    main()
