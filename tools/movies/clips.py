"""The small clips the game's windows play: frames, tone and still picture.

The names come from the data, so each clip the game can ask for exists:
  - the news robot of every race record's "RobotMovie" (default
    "NewsRobot_Alien"), plain and in its three alignment variants ("_Evil",
    "_Neutral", "_Good"), which the headline window plays;
  - one clip per technology movie (the technologies' "Model"), in
    Movies/techs, which the headline window plays beside the robot;
  - per race record with a "Portrait": the portrait clip under the
    portrait's file name (the alien message window's main and fallback
    movie, the still standing in where no movie plays), and the three
    attitude clips its "FriendlyTradeMovie", "DefaultTradeMovie" and
    "UnfriendlyTradeMovie" name (the alien message window's happy, neutral
    and angry speaker), and the senate clip its "RovereZavozuzMovie" names
    (the voting window's portrait: a grave half smile under a slight frown).
Every clip is tiny (96 x 72, one second at 12 frames a second) and drawn
from fixed numbers, so two runs give the same bytes.

usage: clips.py DATA_FOLDER WORK_FOLDER
Writes WORK_FOLDER/NAME.rgb, NAME.wav and NAME.png for every clip and prints
one line "FOLDER<tab>NAME<tab>WIDTH<tab>HEIGHT<tab>RATE" per clip (FOLDER "." or
"techs"; a technology's movie name may hold spaces).
"""

import math
import os
import struct
import sys
import wave
import xml.etree.ElementTree as ElementTree

from PIL import Image, ImageDraw

WIDTH, HEIGHT = 96, 72
RATE = 12
FRAMES = 12  # one second
AUDIO_RATE = 22050
DEFAULT_ROBOT = "NewsRobot_Alien"
# The robot's paint in each alignment variant: the plain robot, then evil,
# neutral and good.
ROBOT_VARIANTS = [
    ("", (150, 150, 160)),
    ("_Evil", (190, 50, 40)),
    ("_Neutral", (110, 140, 190)),
    ("_Good", (70, 170, 90)),
]
# The mouth and brow of each attitude: how far the mouth's middle bends
# (positive: a smile) and how steeply the brows slant (positive: a frown).
ATTITUDES = {"FriendlyTradeMovie": (5, -1), "DefaultTradeMovie": (0, 0), "UnfriendlyTradeMovie": (-5, 3),
             "RovereZavozuzMovie": (2, 1)}


def short_name(path):
    """The file name without folder and extension ("Gfx\\Race\\X" -> "X")."""
    name = path.replace("\\", "/").rsplit("/", 1)[-1]
    return name.rsplit(".", 1)[0] if "." in name else name


def read_xml(path):
    # The data files are ISO-8859-1; ElementTree honours the declaration.
    return ElementTree.parse(path).getroot()


def parse_colour(text, fallback):
    try:
        parts = [int(p) for p in text.split(",")]
        return tuple(max(0, min(255, p)) for p in parts[-3:]) if len(parts) >= 3 else fallback
    except (AttributeError, ValueError):
        return fallback


def name_number(name):
    """A small fixed number from a name, to vary the drawings."""
    value = 2166136261
    for byte in name.encode("latin-1", "replace"):
        value = ((value ^ byte) * 16777619) & 0xFFFFFFFF
    return value


def backdrop(top, bottom):
    image = Image.new("RGB", (WIDTH, HEIGHT))
    draw = ImageDraw.Draw(image)
    for y in range(HEIGHT):
        t = y / (HEIGHT - 1)
        draw.line([(0, y), (WIDTH - 1, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)))
    return image


def robot_frame(paint, index):
    image = backdrop((10, 14, 30), (30, 40, 70))
    draw = ImageDraw.Draw(image)
    bob = round(2 * math.sin(2 * math.pi * index / FRAMES))
    cx, top = WIDTH // 2, 16 + bob
    # Antenna, head, eyes that blink once, and a speaker grille for a mouth.
    draw.line([(cx, top - 10), (cx, top)], fill=paint, width=2)
    lamp = (255, 230, 120) if index % 6 < 3 else (120, 100, 50)
    draw.ellipse([cx - 3, top - 14, cx + 3, top - 8], fill=lamp)
    draw.rounded_rectangle([cx - 24, top, cx + 24, top + 40], radius=8, fill=paint, outline=(230, 230, 240))
    eye_height = 1 if index == FRAMES // 2 else 6
    for side in (-1, 1):
        ex = cx + side * 11
        draw.rectangle([ex - 5, top + 12 - eye_height // 2, ex + 5, top + 12 + eye_height // 2], fill=(20, 240, 255))
    for row in range(3):
        y = top + 26 + row * 4
        draw.line([(cx - 12, y), (cx + 12, y)], fill=(40, 40, 50), width=2)
    return image


def tech_frame(name, index):
    number = name_number(name)
    hue = ((number & 0xFF), ((number >> 8) & 0x7F) + 100, ((number >> 16) & 0x7F) + 128)
    image = backdrop((6, 8, 18), (18, 24, 44))
    draw = ImageDraw.Draw(image)
    cx, cy = WIDTH / 2, HEIGHT / 2
    spokes = 3 + number % 4
    turn = 2 * math.pi * index / (FRAMES * spokes)
    # A turning ring of orbs around a glowing core: a discovery, drawn the
    # same way for every technology, its colour and count from its name.
    for k in range(spokes):
        angle = turn + 2 * math.pi * k / spokes
        x, y = cx + math.cos(angle) * 26, cy + math.sin(angle) * 20
        draw.line([(cx, cy), (x, y)], fill=tuple(c // 2 for c in hue), width=1)
        draw.ellipse([x - 5, y - 5, x + 5, y + 5], fill=hue)
    glow = 9 + (index % 4)
    draw.ellipse([cx - glow, cy - glow, cx + glow, cy + glow], fill=(240, 240, 200))
    return image


def face_frame(skin, index, mouth, brows):
    image = backdrop((12, 10, 24), (36, 28, 52))
    draw = ImageDraw.Draw(image)
    cx, cy = WIDTH // 2, HEIGHT // 2 + 4
    sway = round(1.5 * math.sin(2 * math.pi * index / FRAMES))
    cx += sway
    # A tall alien head with large eyes; blinks once a second.
    draw.ellipse([cx - 20, cy - 30, cx + 20, cy + 28], fill=skin, outline=tuple(min(255, c + 60) for c in skin))
    eye_open = index != FRAMES - 3
    for side in (-1, 1):
        ex = cx + side * 9
        if eye_open:
            draw.ellipse([ex - 6, cy - 12, ex + 6, cy - 2], fill=(10, 10, 20))
            draw.ellipse([ex - 2 + side, cy - 10, ex + 1 + side, cy - 7], fill=(240, 240, 240))
        else:
            draw.line([(ex - 6, cy - 7), (ex + 6, cy - 7)], fill=(10, 10, 20), width=2)
        # A brow slanting down towards the nose frowns, up towards it smiles.
        draw.line([(ex - 6, cy - 16 + side * brows), (ex + 6, cy - 16 - side * brows)], fill=(20, 16, 30), width=2)
    # The mouth: three points bent by the attitude, opening as it talks.
    talk = 1 + (index % 3)
    draw.line([(cx - 9, cy + 14), (cx, cy + 14 + mouth), (cx + 9, cy + 14)], fill=(30, 10, 20), width=2)
    draw.line([(cx - 5, cy + 14 + talk), (cx + 5, cy + 14 + talk)], fill=(60, 20, 30), width=1)
    return image


def write_tone(path, pitch):
    frames = FRAMES * AUDIO_RATE // RATE
    data = bytearray()
    for i in range(frames):
        seconds = i / AUDIO_RATE
        envelope = min(1.0, seconds / 0.1) * min(1.0, (frames - i) / (AUDIO_RATE * 0.2))
        value = int(round(0.15 * envelope * math.sin(2 * math.pi * pitch * seconds) * 32767))
        data += struct.pack("<h", value)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(AUDIO_RATE)
        out.writeframes(bytes(data))


def write_clip(work, name, draw, pitch):
    last = None
    with open(os.path.join(work, name + ".rgb"), "wb") as out:
        for index in range(FRAMES):
            last = draw(index)
            out.write(last.tobytes())
    write_tone(os.path.join(work, name + ".wav"), pitch)
    last.save(os.path.join(work, name + ".png"), format="PNG", optimize=False)


def clip_list(data):
    """(folder, name, drawer, pitch) of every clip, each name once."""
    clips, seen = [], set()

    def add(folder, name, draw, pitch):
        if name and (folder, name) not in seen:
            seen.add((folder, name))
            clips.append((folder, name, draw, pitch))

    races = read_xml(os.path.join(data, "RaceConfig.xml")).findall("Race")
    for race in races:
        robot = short_name(race.findtext("RobotMovie", DEFAULT_ROBOT) or DEFAULT_ROBOT)
        for suffix, paint in ROBOT_VARIANTS:
            add(".", robot + suffix, lambda i, p=paint: robot_frame(p, i), 330)
    for race in races:
        portrait = short_name(race.findtext("Portrait", "") or "")
        if not portrait:
            continue
        skin = parse_colour(race.findtext("RaceColor", ""), (120, 120, 120))
        add(".", portrait, lambda i, s=skin: face_frame(s, i, 0, 0), 220)
        for key, (mouth, brows) in ATTITUDES.items():
            movie = short_name(race.findtext(key, "") or "")
            add(".", movie, lambda i, s=skin, m=mouth, b=brows: face_frame(s, i, m, b), 220 + 40 * mouth)
    techs = read_xml(os.path.join(data, "TechTree.xml"))
    for model in sorted({(t.text or "").strip() for t in techs.iter("Model")}):
        add("techs", model, lambda i, n=model: tech_frame(n, i), 440)
    return clips


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-3])
    data, work = sys.argv[1:]
    for folder, name, draw, pitch in clip_list(data):
        write_clip(work, name, draw, pitch)
        print("\t".join([folder, name, str(WIDTH), str(HEIGHT), str(RATE)]))


if __name__ == "__main__":
    main()
