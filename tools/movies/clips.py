"""The small clips the game's windows play: frames, tone and still picture.

The names come from the data, so each clip the game can ask for exists:
  - the news robot of every race record's "RobotMovie" (default
    "NewsRobot_Alien"), plain and in its three alignment variants ("_Evil",
    "_Neutral", "_Good"), which the headline window plays: a robot anchor
    at its desk before a wall screen, painted by the alignment;
  - one clip per technology movie (the technologies' "Model"), in
    Movies/techs, which the headline window plays beside the robot: a
    picture of the branch (an atom, a helix, a gear, a ship under way, a
    gun firing, a shielded planet, masks, a lit stage, clasped hands,
    speech bubbles);
  - per race record with a "Portrait": the portrait clip under the
    portrait's file name (the alien message window's main and fallback
    movie, the still standing in where no movie plays), and the three
    attitude clips its "FriendlyTradeMovie", "DefaultTradeMovie" and
    "UnfriendlyTradeMovie" name (the alien message window's happy, neutral
    and angry speaker), and the senate clip its "RovereZavozuzMovie" names
    (the voting window's portrait: a grave half smile under a slight
    frown). The speaker is the race's species as its race portrait draws it
    (tools/ui_art/species.py, in the portrait's skin from
    tools/ui_art/art.toml), talking and blinking.
Every clip is small (192 x 144, the message window's picture, one second at
12 frames a second) and drawn from fixed numbers, so two runs give the same
bytes.

usage: clips.py DATA_FOLDER WORK_FOLDER
Writes WORK_FOLDER/NAME.rgb, NAME.wav and NAME.png for every clip and prints
one line "FOLDER<tab>NAME<tab>WIDTH<tab>HEIGHT<tab>RATE" per clip (FOLDER "." or
"techs"; a technology's movie name may hold spaces).
"""

import math
import os
import struct
import sys
import tomllib
import wave
import xml.etree.ElementTree as ElementTree

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ui_art"))

import species  # noqa: E402

WIDTH, HEIGHT = 192, 144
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
ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ui_art")


def short_name(path):
    """The file name without folder and extension ("Gfx\\Race\\X" -> "X")."""
    name = path.replace("\\", "/").rsplit("/", 1)[-1]
    return name.rsplit(".", 1)[0] if "." in name else name


def read_xml(path):
    # The data files are ISO-8859-1; ElementTree honours the declaration.
    return ElementTree.parse(path).getroot()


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
    """The news: a robot anchor at its desk before a wall screen showing a
    planet, its eyes blinking once, its speaker grille lit as it talks."""
    image = backdrop((10, 14, 30), (24, 30, 56))
    draw = ImageDraw.Draw(image)
    # The wall screen behind, with a planet and a ticker band.
    draw.rounded_rectangle([12, 10, WIDTH - 12, 92], radius=6, fill=(16, 30, 60), outline=(60, 90, 140), width=2)
    draw.ellipse([WIDTH - 74, 22, WIDTH - 28, 68], fill=(60, 110, 170))
    draw.arc([WIDTH - 74, 22, WIDTH - 28, 68], 100, 260, fill=(150, 200, 240), width=3)
    ticker = (index * 6) % 40
    for k in range(6):
        x = 18 + k * 30 - ticker
        if 14 < x < WIDTH - 40:
            draw.rectangle([x, 80, x + 18, 84], fill=(200, 210, 230))
    bob = round(1.5 * math.sin(2 * math.pi * index / FRAMES))
    cx, top = WIDTH // 2 - 20, 34 + bob
    dark = tuple(c // 2 for c in paint)
    # Shoulders, neck, head with an antenna and a visor of two eyes.
    draw.rounded_rectangle([cx - 40, top + 56, cx + 40, top + 100], radius=14, fill=dark)
    draw.rectangle([cx - 8, top + 46, cx + 8, top + 60], fill=(90, 90, 100))
    draw.line([(cx + 14, top - 12), (cx + 10, top)], fill=(200, 200, 210), width=2)
    lamp = (255, 230, 120) if index % 6 < 3 else (120, 100, 50)
    draw.ellipse([cx + 11, top - 17, cx + 19, top - 9], fill=lamp)
    draw.rounded_rectangle([cx - 26, top, cx + 26, top + 50], radius=12, fill=paint, outline=(230, 230, 240), width=2)
    draw.rounded_rectangle([cx - 20, top + 10, cx + 20, top + 24], radius=6, fill=(12, 18, 30))
    eye = 1 if index == FRAMES // 2 else 5
    for side in (-1, 1):
        ex = cx + side * 10
        draw.ellipse([ex - 5, top + 17 - eye, ex + 5, top + 17 + eye], fill=(40, 240, 255))
    talk = index % 3
    for row in range(3):
        y = top + 32 + row * 5
        lit = (255, 200, 120) if row <= talk else (50, 50, 60)
        draw.line([(cx - 12, y), (cx + 12, y)], fill=lit, width=2)
    # The desk in front.
    draw.polygon([(0, HEIGHT - 34), (WIDTH, HEIGHT - 34), (WIDTH, HEIGHT), (0, HEIGHT)], fill=(60, 50, 70))
    draw.line([(0, HEIGHT - 34), (WIDTH, HEIGHT - 34)], fill=(170, 150, 190), width=2)
    draw.rectangle([WIDTH - 60, HEIGHT - 30, WIDTH - 16, HEIGHT - 18], fill=(200, 60, 60))
    return image


def tech_picture(draw, kind, hue, index):
    """A technology branch's picture at the middle of the frame."""
    cx, cy = WIDTH / 2, HEIGHT / 2
    turn = 2 * math.pi * index / FRAMES
    light = tuple(min(255, c + 80) for c in hue)
    if kind == "Tech_Science":
        # An atom: three orbits and their electrons round a nucleus.
        for k in range(3):
            a = math.pi * k / 3
            points = [(cx + 50 * math.cos(t) * math.cos(a) - 18 * math.sin(t) * math.sin(a),
                       cy + 50 * math.cos(t) * math.sin(a) + 18 * math.sin(t) * math.cos(a))
                      for t in [2 * math.pi * j / 24 for j in range(25)]]
            draw.line(points, fill=hue, width=2)
            t = turn + k * 2.1
            x = cx + 50 * math.cos(t) * math.cos(a) - 18 * math.sin(t) * math.sin(a)
            y = cy + 50 * math.cos(t) * math.sin(a) + 18 * math.sin(t) * math.cos(a)
            draw.ellipse([x - 5, y - 5, x + 5, y + 5], fill=light)
        draw.ellipse([cx - 10, cy - 10, cx + 10, cy + 10], fill=(255, 240, 200))
    elif kind == "Tech_Biology":
        # A turning double helix.
        for j in range(22):
            y = 12 + j * 5.6
            phase = turn + j * 0.45
            x1, x2 = cx + 28 * math.sin(phase), cx - 28 * math.sin(phase)
            if j % 2 == 0:
                draw.line([(x1, y), (x2, y)], fill=tuple(c // 2 for c in hue), width=2)
            draw.ellipse([x1 - 4, y - 4, x1 + 4, y + 4], fill=light)
            draw.ellipse([x2 - 4, y - 4, x2 + 4, y + 4], fill=hue)
    elif kind == "Tech_Industry":
        # A turning gear over a factory's roofs.
        teeth = 10
        points = []
        for j in range(teeth * 2):
            r = 38 if j % 2 == 0 else 30
            t = turn / 2 + math.pi * j / teeth
            points.append((cx + r * math.cos(t), cy - 10 + r * math.sin(t)))
        draw.polygon(points, fill=hue)
        draw.ellipse([cx - 12, cy - 22, cx + 12, cy + 2], fill=(20, 24, 40))
        draw.polygon([(20, HEIGHT - 10), (20, HEIGHT - 30), (50, HEIGHT - 42), (50, HEIGHT - 30), (80, HEIGHT - 42),
                      (80, HEIGHT - 30), (110, HEIGHT - 42), (110, HEIGHT - 10)], fill=(70, 70, 90))
        draw.rectangle([130, HEIGHT - 56, 140, HEIGHT - 10], fill=(90, 90, 110))
    elif kind == "Tech_Propulsion":
        # A ship crossing the frame with its exhaust.
        x = 40 + (index * 8) % 120
        draw.polygon([(x + 36, cy), (x - 10, cy - 14), (x - 4, cy), (x - 10, cy + 14)], fill=light)
        draw.polygon([(x - 8, cy - 6), (x - 40, cy), (x - 8, cy + 6)], fill=(255, 200, 90))
        for k in range(8):
            draw.point((40 + k * 19 % WIDTH, 20 + k * 37 % (HEIGHT - 30)), fill=(220, 220, 255))
    elif kind == "Tech_Weapons":
        # A gun turret firing a bolt at a target.
        draw.rectangle([20, cy + 10, 60, cy + 30], fill=(90, 90, 110))
        draw.polygon([(50, cy + 12), (90, cy - 4), (94, cy + 4), (56, cy + 20)], fill=hue)
        bolt = 94 + (index * 10) % 80
        draw.line([(bolt, cy - 4), (bolt + 16, cy - 10)], fill=(255, 230, 120), width=4)
        draw.ellipse([WIDTH - 40, cy - 30, WIDTH - 16, cy - 6], outline=(230, 80, 60), width=3)
    elif kind == "Tech_Defenses":
        # A planet under a shield that pulses.
        draw.ellipse([cx - 30, cy - 30, cx + 30, cy + 30], fill=(60, 110, 160))
        r = 44 + 3 * math.sin(turn)
        draw.ellipse([cx - r, cy - r, cx + r, cy + r], outline=light, width=3)
        draw.arc([cx - r - 6, cy - r - 6, cx + r + 6, cy + r + 6], 200, 340, fill=hue, width=2)
    elif kind == "Tech_Culture":
        # Two masks, one glad, one grave.
        for k, (x, bend) in enumerate(((cx - 26, 6), (cx + 26, -6))):
            draw.ellipse([x - 22, cy - 30, x + 22, cy + 26], fill=light if k == 0 else hue)
            for side in (-1, 1):
                draw.ellipse([x + side * 9 - 5, cy - 12, x + side * 9 + 5, cy - 4], fill=(20, 20, 30))
            draw.line([(x - 10, cy + 8), (x, cy + 8 + bend), (x + 10, cy + 8)], fill=(20, 20, 30), width=3)
    elif kind == "Tech_Entertainment":
        # A stage under sweeping spotlights.
        for k in range(2):
            t = turn + k * math.pi
            x = cx + 40 * math.sin(t)
            draw.polygon([(20 + k * (WIDTH - 40), 10), (x - 16, HEIGHT - 30), (x + 16, HEIGHT - 30)],
                         fill=tuple(c // 3 + 30 for c in hue))
        draw.rectangle([20, HEIGHT - 30, WIDTH - 20, HEIGHT - 14], fill=(120, 60, 40))
    elif kind == "Diplomatic Relations":
        # Two hands clasped.
        draw.rounded_rectangle([cx - 60, cy - 8, cx - 4, cy + 14], radius=8, fill=light)
        draw.rounded_rectangle([cx + 4, cy - 8, cx + 60, cy + 14], radius=8, fill=hue)
        draw.ellipse([cx - 16, cy - 16, cx + 16, cy + 16], fill=tuple((a + b) // 2 for a, b in zip(light, hue)))
    elif kind == "UniversalTranslator":
        # Two speech bubbles with a wave passing between them.
        draw.rounded_rectangle([16, 20, 80, 60], radius=10, fill=light)
        draw.rounded_rectangle([WIDTH - 80, 70, WIDTH - 16, 110], radius=10, fill=hue)
        points = [(84 + j * 3, cy + 10 * math.sin(turn + j * 0.5)) for j in range(10)]
        draw.line(points, fill=(255, 240, 200), width=2)
    else:
        # Any other: a discovery, a ring of orbs round a glowing core.
        spokes = 3 + name_number(kind) % 4
        for k in range(spokes):
            angle = turn / spokes + 2 * math.pi * k / spokes
            x, y = cx + math.cos(angle) * 52, cy + math.sin(angle) * 40
            draw.line([(cx, cy), (x, y)], fill=tuple(c // 2 for c in hue), width=2)
            draw.ellipse([x - 10, y - 10, x + 10, y + 10], fill=hue)
        glow = 18 + (index % 4) * 2
        draw.ellipse([cx - glow, cy - glow, cx + glow, cy + glow], fill=(240, 240, 200))


def tech_frame(name, index):
    number = name_number(name)
    hue = ((number & 0xFF), ((number >> 8) & 0x7F) + 100, ((number >> 16) & 0x7F) + 128)
    image = backdrop((6, 8, 18), (18, 24, 44))
    tech_picture(ImageDraw.Draw(image), name, hue, index)
    return image


def read_skins():
    """The race portraits' skins (tools/ui_art/art.toml): a leader looks as
    the race's portrait does."""
    with open(os.path.join(ART, "art.toml"), "rb") as f:
        spec = tomllib.load(f)["race_portraits"]
    return [tuple(int(c) for c in skin) for skin in spec["skins"]]


class Speaker:
    """One race's leader: its species' face in a few poses, drawn once (a
    talking mouth in three states, and a blink) and swayed per frame."""

    def __init__(self, position, skin, mouth, brows):
        self.poses = {}
        for talk, blink in ((0, False), (1, False), (2, False), (1, True)):
            pose = Image.new("RGBA", (WIDTH, HEIGHT), (0, 0, 0, 0))
            species.face(pose, (WIDTH // 2 - HEIGHT * 4 // 10, 8, HEIGHT * 8 // 10, HEIGHT), position, skin,
                         mouth, brows, blink, talk)
            self.poses[(talk, blink)] = pose

    def frame(self, index):
        image = backdrop((12, 10, 24), (36, 28, 52)).convert("RGBA")
        sway = round(2 * math.sin(2 * math.pi * index / FRAMES))
        pose = self.poses[(1, True)] if index == FRAMES - 3 else self.poses[(index % 3, False)]
        image.alpha_composite(pose, (sway, 0))
        return image.convert("RGB")


def portrait_position(portrait, fallback):
    """The race position a portrait's number names ("RaceImage05",
    "MinorPortrait14": a minor race's number)."""
    digits = "".join(ch for ch in portrait if ch.isdigit())
    return int(digits) if digits else fallback


def parse_colour(text, fallback):
    try:
        parts = [int(p) for p in text.split(",")]
        return tuple(max(0, min(255, p)) for p in parts[-3:]) if len(parts) >= 3 else fallback
    except (AttributeError, ValueError):
        return fallback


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
    skins = read_skins()
    for number, race in enumerate(races):
        portrait = short_name(race.findtext("Portrait", "") or "")
        if not portrait:
            continue
        position = portrait_position(portrait, number)
        # A playable race in its portrait's skin, a minor one in its colour.
        skin = skins[position] if position < len(skins) else parse_colour(race.findtext("RaceColor", ""),
                                                                          (120, 120, 120))
        add(".", portrait, Speaker(position, skin, 0, 0).frame, 220)
        for key, (mouth, brows) in ATTITUDES.items():
            movie = short_name(race.findtext(key, "") or "")
            if movie and (".", movie) not in seen:
                add(".", movie, Speaker(position, skin, mouth, brows).frame, 220 + 40 * mouth)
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
