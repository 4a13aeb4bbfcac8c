"""The races' faces: one drawing per species, so the empires differ in
shape and not only in colour, shared by the race portraits
(steps/92_race_portraits.py) and the leaders' clips the message and trade
windows play (tools/movies/clips.py).

SPECIES lists the species in the races' order (the position of a race's
"RaceImage<nn>" portrait): a human; a reptile with a snout and a crest; a
smooth amphibian with gill frills; a jowled trader with long ears; a
leaf-crowned plant folk; a faceted crystal with one glowing eye; a massive
tusked miner; a hooded void nomad behind a visor; a long-necked, beaked
scholar; a luminous, haloed survivor; an insect with mandibles, compound
eyes and feelers; a floating gas bell with tentacles; a masked figure
(the custom race); a many-eyed maw; a domed, three-eyed broker; a feline
with tall ears and whiskers.

face() draws one into a Pillow image: the species, its skin colour and
its expression (how far the mouth bends: positive smiles; how steeply the
brows slant: positive frowns; eyes shut for a blink; the mouth opening as
it talks). Drawn at twice the size and scaled down, from fixed numbers
only, so the same arguments give the same pixels.
"""

from PIL import Image, ImageDraw

SPECIES = ["human", "reptile", "amphibian", "trader", "plant", "crystal", "miner", "nomad", "avian", "radiant",
           "insect", "gasbell", "masked", "maw", "broker", "feline"]

SUPERSAMPLE = 2


def shade(rgb, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in rgb[:3]) + (255,)


def mix(a, b, t):
    return tuple(int(x + (y - x) * t) for x, y in zip(a[:3], b[:3])) + (255,)


class Canvas:
    """Drawing in a unit box: x 0..1 across, y 0..1 down."""

    def __init__(self, image, box):
        self.draw = ImageDraw.Draw(image)
        self.x0, self.y0, self.w, self.h = box

    def p(self, x, y):
        return (self.x0 + x * self.w, self.y0 + y * self.h)

    def ellipse(self, x0, y0, x1, y1, fill, outline=None, width=1):
        self.draw.ellipse([self.p(x0, y0), self.p(x1, y1)], fill=fill, outline=outline,
                          width=max(1, int(width * self.w / 100)))

    def polygon(self, points, fill):
        self.draw.polygon([self.p(x, y) for x, y in points], fill=fill)

    def line(self, points, fill, width):
        self.draw.line([self.p(x, y) for x, y in points], fill=fill, width=max(1, int(width * self.w / 100)),
                       joint="curve")

    def arc(self, x0, y0, x1, y1, start, end, fill, width):
        self.draw.arc([self.p(x0, y0), self.p(x1, y1)], start, end, fill=fill, width=max(1, int(width * self.w / 100)))


def eyes(c, y, spread, radius, blink, iris=(18, 16, 26, 255), glint=True, slit=False, count=2, tall=1.0):
    for k in range(count):
        x = 0.5 + (k - (count - 1) / 2.0) * spread
        if blink:
            c.line([(x - radius, y), (x + radius, y)], iris, 3)
            continue
        c.ellipse(x - radius, y - radius * tall, x + radius, y + radius * tall, (235, 232, 220, 255))
        if slit:
            c.ellipse(x - radius * 0.22, y - radius * 0.9 * tall, x + radius * 0.22, y + radius * 0.9 * tall, iris)
        else:
            c.ellipse(x - radius * 0.6, y - radius * 0.6 * tall, x + radius * 0.6, y + radius * 0.6 * tall, iris)
        if glint:
            c.ellipse(x - radius * 0.35, y - radius * 0.5 * tall, x - radius * 0.05, y - radius * 0.2 * tall,
                      (250, 250, 255, 255))


def brows(c, y, spread, half, slant, colour, width=3):
    for side in (-1, 1):
        x = 0.5 + side * spread
        # A brow lower towards the nose frowns, higher smiles.
        c.line([(x - half, y - side * slant * 0.012), (x + half, y + side * slant * 0.012)], colour, width)


def mouth(c, y, half, bend, talk, colour, width=3):
    c.line([(0.5 - half, y), (0.5, y + bend * 0.012), (0.5 + half, y)], colour, width)
    if talk:
        c.ellipse(0.5 - half * 0.45, y + 0.005, 0.5 + half * 0.45, y + 0.005 + talk * 0.012, shade(colour, 0.6))


def shoulders(c, colour):
    c.ellipse(0.06, 0.8, 0.94, 1.3, colour)


# ---- the species -------------------------------------------------------------


def human(c, skin, e):
    hair = shade(skin, 0.35)
    shoulders(c, (60, 70, 100, 255))
    c.polygon([(0.42, 0.7), (0.58, 0.7), (0.6, 0.85), (0.4, 0.85)], shade(skin, 0.85))
    c.ellipse(0.27, 0.14, 0.73, 0.78, skin)
    c.ellipse(0.22, 0.4, 0.3, 0.55, shade(skin, 0.9))
    c.ellipse(0.7, 0.4, 0.78, 0.55, shade(skin, 0.9))
    c.polygon([(0.27, 0.36), (0.3, 0.16), (0.5, 0.1), (0.7, 0.16), (0.73, 0.36), (0.64, 0.24), (0.4, 0.26)], hair)
    eyes(c, 0.43, 0.16, 0.04, e["blink"])
    brows(c, 0.37, 0.08, 0.06, e["brows"], hair)
    c.line([(0.5, 0.45), (0.48, 0.56), (0.52, 0.57)], shade(skin, 0.7), 2)
    mouth(c, 0.65, 0.08, e["mouth"], e["talk"], (140, 60, 60, 255))


def reptile(c, skin, e):
    dark = shade(skin, 0.55)
    shoulders(c, shade(skin, 0.5))
    # The crest: spikes down the skull.
    for k in range(5):
        x = 0.36 + k * 0.07
        c.polygon([(x - 0.03, 0.22), (x, 0.06 + abs(k - 2) * 0.04), (x + 0.03, 0.22)], dark)
    c.ellipse(0.28, 0.16, 0.72, 0.62, skin)
    # The snout, long and low.
    c.polygon([(0.33, 0.45), (0.67, 0.45), (0.62, 0.8), (0.38, 0.8)], skin)
    c.ellipse(0.37, 0.7, 0.63, 0.84, skin)
    for k in range(6):
        x, y = 0.34 + (k % 3) * 0.13, 0.28 + (k // 3) * 0.1
        c.arc(x, y, x + 0.08, y + 0.06, 200, 340, dark, 2)
    eyes(c, 0.38, 0.2, 0.045, e["blink"], iris=(20, 10, 0, 255), slit=True)
    brows(c, 0.31, 0.1, 0.07, e["brows"] + 1, dark, 4)
    c.ellipse(0.45, 0.72, 0.47, 0.74, dark)
    c.ellipse(0.53, 0.72, 0.55, 0.74, dark)
    mouth(c, 0.79, 0.11, e["mouth"], e["talk"], shade(skin, 0.35))


def amphibian(c, skin, e):
    frill = shade(skin, 0.75)
    shoulders(c, shade(skin, 0.55))
    for side in (-1, 1):
        for k in range(3):
            y = 0.38 + k * 0.1
            c.polygon([(0.5 + side * 0.24, y), (0.5 + side * (0.4 + 0.03 * (1 - abs(k - 1))), y - 0.06),
                       (0.5 + side * 0.25, y + 0.06)], frill)
    c.ellipse(0.22, 0.2, 0.78, 0.76, skin)
    c.ellipse(0.3, 0.24, 0.7, 0.4, shade(skin, 1.1))
    eyes(c, 0.42, 0.24, 0.07, e["blink"], iris=(10, 40, 50, 255))
    mouth(c, 0.64, 0.14, e["mouth"], e["talk"], shade(skin, 0.45))
    brows(c, 0.32, 0.12, 0.06, e["brows"], shade(skin, 0.55), 2)


def trader(c, skin, e):
    shoulders(c, (120, 40, 60, 255))
    for side in (-1, 1):
        c.polygon([(0.5 + side * 0.22, 0.3), (0.5 + side * 0.46, 0.5), (0.5 + side * 0.42, 0.72),
                   (0.5 + side * 0.24, 0.5)], shade(skin, 0.8))
    c.ellipse(0.26, 0.16, 0.74, 0.66, skin)
    c.ellipse(0.3, 0.48, 0.7, 0.84, shade(skin, 0.92))
    eyes(c, 0.38, 0.14, 0.03, e["blink"])
    brows(c, 0.33, 0.07, 0.05, e["brows"], shade(skin, 0.45))
    c.ellipse(0.44, 0.42, 0.56, 0.56, shade(skin, 0.8))
    mouth(c, 0.68, 0.12, e["mouth"], e["talk"], shade(skin, 0.4))
    # A gold chain of office.
    c.arc(0.3, 0.7, 0.7, 0.98, 20, 160, (230, 200, 90, 255), 3)


def plant(c, skin, e):
    leaf = shade(skin, 0.7)
    shoulders(c, shade(skin, 0.45))
    for k in range(7):
        x = 0.24 + k * 0.087
        c.polygon([(x - 0.05, 0.3), (x, 0.04 + abs(k - 3) * 0.04), (x + 0.05, 0.3)],
                  leaf if k % 2 else shade(skin, 0.9))
    c.ellipse(0.3, 0.2, 0.7, 0.76, skin)
    c.line([(0.5, 0.22), (0.5, 0.36)], shade(skin, 0.6), 2)
    eyes(c, 0.46, 0.14, 0.035, e["blink"], iris=(40, 30, 10, 255))
    brows(c, 0.4, 0.07, 0.05, e["brows"], shade(skin, 0.5), 2)
    mouth(c, 0.64, 0.06, e["mouth"], e["talk"], shade(skin, 0.4))
    c.line([(0.36, 0.56), (0.32, 0.7)], shade(skin, 0.75), 2)
    c.line([(0.64, 0.56), (0.68, 0.7)], shade(skin, 0.75), 2)


def crystal(c, skin, e):
    shoulders(c, shade(skin, 0.4))
    facets = [((0.5, 0.08), (0.72, 0.3), (0.5, 0.4)), ((0.5, 0.08), (0.28, 0.3), (0.5, 0.4)),
              ((0.28, 0.3), (0.5, 0.4), (0.34, 0.66)), ((0.72, 0.3), (0.5, 0.4), (0.66, 0.66)),
              ((0.34, 0.66), (0.5, 0.4), (0.5, 0.8)), ((0.66, 0.66), (0.5, 0.4), (0.5, 0.8))]
    for k, tri in enumerate(facets):
        c.polygon(list(tri), shade(skin, 0.6 + 0.12 * (k % 4)))
    glow = (255, 240, 255, 255) if not e["blink"] else shade(skin, 1.2)
    c.ellipse(0.43, 0.36, 0.57, 0.5, shade(skin, 1.5))
    c.ellipse(0.46, 0.39, 0.54, 0.47, glow)
    # Its "mouth": a line of light that bends as it speaks.
    mouth(c, 0.62, 0.08, e["mouth"], e["talk"], shade(skin, 1.6), 2)


def miner(c, skin, e):
    dark = shade(skin, 0.5)
    shoulders(c, (90, 80, 70, 255))
    for side in (-1, 1):
        c.polygon([(0.5 + side * 0.2, 0.22), (0.5 + side * 0.4, 0.06), (0.5 + side * 0.3, 0.26)], (210, 200, 180, 255))
    c.polygon([(0.22, 0.22), (0.78, 0.22), (0.82, 0.7), (0.66, 0.84), (0.34, 0.84), (0.18, 0.7)], skin)
    c.polygon([(0.22, 0.22), (0.78, 0.22), (0.76, 0.34), (0.24, 0.34)], dark)
    eyes(c, 0.42, 0.18, 0.025, e["blink"], iris=(30, 10, 0, 255), glint=False)
    brows(c, 0.37, 0.09, 0.07, e["brows"] + 1, dark, 5)
    for side in (-1, 1):
        c.polygon([(0.5 + side * 0.12, 0.72), (0.5 + side * 0.17, 0.56), (0.5 + side * 0.2, 0.74)],
                  (235, 228, 210, 255))
    mouth(c, 0.73, 0.12, e["mouth"], e["talk"], shade(skin, 0.3), 4)


def nomad(c, skin, e):
    cloth = shade(skin, 0.45)
    shoulders(c, cloth)
    c.polygon([(0.2, 0.85), (0.26, 0.2), (0.5, 0.06), (0.74, 0.2), (0.8, 0.85)], cloth)
    c.ellipse(0.32, 0.22, 0.68, 0.76, (40, 36, 40, 255))
    # The visor: a band that glows where the eyes are.
    c.polygon([(0.32, 0.38), (0.68, 0.38), (0.66, 0.48), (0.34, 0.48)], (20, 20, 26, 255))
    glow = shade(skin, 1.6) if not e["blink"] else shade(skin, 0.8)
    for side in (-1, 1):
        c.ellipse(0.5 + side * 0.09 - 0.04, 0.41, 0.5 + side * 0.09 + 0.04, 0.45, glow)
    brows(c, 0.37, 0.09, 0.05, e["brows"], shade(skin, 1.2), 2)
    # The breathing grille, which flickers when it talks.
    for k in range(3):
        y = 0.58 + k * 0.045 + (0.005 * e["talk"] if k == 1 else 0)
        c.line([(0.42, y), (0.58, y + e["mouth"] * 0.002)], (90, 90, 100, 255), 2)


def avian(c, skin, e):
    feathers = shade(skin, 0.7)
    shoulders(c, (70, 50, 90, 255))
    c.polygon([(0.44, 0.5), (0.56, 0.5), (0.6, 0.88), (0.4, 0.88)], skin)
    for k in range(5):
        c.polygon([(0.36 + k * 0.05, 0.22), (0.3 + k * 0.1, 0.02 + abs(k - 2) * 0.03), (0.42 + k * 0.05, 0.22)],
                  feathers)
    c.ellipse(0.3, 0.14, 0.7, 0.56, skin)
    # The beak, hooked, opening as it talks.
    c.polygon([(0.44, 0.38), (0.56, 0.38), (0.5, 0.6 + 0.01 * e["mouth"])], (220, 170, 60, 255))
    if e["talk"]:
        c.polygon([(0.46, 0.47), (0.54, 0.47), (0.5, 0.52 + 0.01 * e["talk"])], (90, 40, 30, 255))
    eyes(c, 0.32, 0.22, 0.04, e["blink"], iris=(200, 120, 0, 255))
    brows(c, 0.26, 0.11, 0.06, e["brows"], shade(skin, 0.45), 3)


def radiant(c, skin, e):
    glow = shade(skin, 1.4)
    shoulders(c, shade(skin, 0.6))
    c.ellipse(0.2, 0.06, 0.8, 0.56, shade(skin, 0.55))
    c.ellipse(0.24, 0.1, 0.76, 0.52, (14, 16, 30, 255))
    c.ellipse(0.33, 0.12, 0.67, 0.8, skin)
    c.ellipse(0.38, 0.16, 0.62, 0.36, glow)
    eyes(c, 0.46, 0.13, 0.035, e["blink"], iris=(60, 80, 140, 255))
    brows(c, 0.4, 0.07, 0.04, e["brows"], shade(skin, 0.6), 2)
    mouth(c, 0.66, 0.05, e["mouth"], e["talk"], shade(skin, 0.5), 2)


def insect(c, skin, e):
    dark = shade(skin, 0.45)
    shoulders(c, dark)
    for side in (-1, 1):
        c.line([(0.5 + side * 0.06, 0.2), (0.5 + side * 0.2, 0.03), (0.5 + side * 0.3, 0.06)], dark, 3)
    c.ellipse(0.26, 0.14, 0.74, 0.66, skin)
    c.polygon([(0.34, 0.5), (0.66, 0.5), (0.58, 0.78), (0.42, 0.78)], shade(skin, 0.85))
    # Compound eyes: big, dark, faceted.
    for side in (-1, 1):
        x = 0.5 + side * 0.15
        if e["blink"]:
            c.line([(x - 0.09, 0.36), (x + 0.09, 0.36)], (10, 10, 10, 255), 4)
        else:
            c.ellipse(x - 0.1, 0.26, x + 0.1, 0.46, (20, 30, 20, 255))
            for k in range(3):
                c.arc(x - 0.08 + k * 0.03, 0.28, x + 0.02 + k * 0.03, 0.44, 240, 300, (60, 90, 60, 255), 1)
    # Mandibles that close as it smiles and open as it talks.
    spread = 0.03 + 0.01 * e["talk"] - 0.004 * e["mouth"]
    for side in (-1, 1):
        c.polygon([(0.5 + side * 0.07, 0.72), (0.5 + side * (0.02 + spread), 0.86), (0.5 + side * 0.12, 0.78)], dark)
    brows(c, 0.24, 0.12, 0.05, e["brows"], dark, 3)


def gasbell(c, skin, e):
    light = shade(skin, 1.3)
    for k in range(6):
        x = 0.3 + k * 0.08
        sway = 0.02 * ((k % 2) * 2 - 1)
        c.line([(x, 0.55), (x + sway, 0.72), (x - sway, 0.9)], shade(skin, 0.7), 3)
    c.ellipse(0.2, 0.12, 0.8, 0.62, skin)
    c.ellipse(0.28, 0.16, 0.72, 0.4, light)
    c.polygon([(0.2, 0.42), (0.8, 0.42), (0.74, 0.6), (0.26, 0.6)], skin)
    eyes(c, 0.44, 0.16, 0.03, e["blink"], iris=(30, 30, 50, 255), count=3, tall=0.7)
    mouth(c, 0.54, 0.07, e["mouth"], e["talk"], shade(skin, 0.5), 2)
    brows(c, 0.38, 0.15, 0.05, e["brows"], shade(skin, 0.6), 2)


def masked(c, skin, e):
    shoulders(c, shade(skin, 0.5))
    c.ellipse(0.28, 0.14, 0.72, 0.78, shade(skin, 0.7))
    c.polygon([(0.3, 0.3), (0.7, 0.3), (0.66, 0.62), (0.5, 0.74), (0.34, 0.62)], (220, 220, 228, 255))
    for side in (-1, 1):
        x = 0.5 + side * 0.1
        if e["blink"]:
            c.line([(x - 0.05, 0.44), (x + 0.05, 0.44)], (30, 30, 40, 255), 3)
        else:
            c.polygon([(x - 0.06, 0.41), (x + 0.06, 0.41), (x + 0.04, 0.47), (x - 0.04, 0.47)], (30, 30, 40, 255))
    brows(c, 0.37, 0.1, 0.06, e["brows"], (120, 120, 130, 255), 2)
    mouth(c, 0.6, 0.06, e["mouth"], e["talk"], (120, 120, 130, 255), 2)


def maw(c, skin, e):
    dark = shade(skin, 0.25)
    shoulders(c, dark)
    for k in range(7):
        x = 0.2 + k * 0.1
        c.line([(x, 0.6), (x + 0.04, 0.8), (x - 0.03, 0.98)], shade(skin, 0.4), 4)
    c.ellipse(0.18, 0.1, 0.82, 0.7, shade(skin, 0.5))
    # The maw, ringed with teeth; it opens to speak (it does not).
    open_ = 0.12 + 0.02 * e["talk"] - 0.01 * max(0, e["mouth"])
    c.ellipse(0.34, 0.46 - open_ / 2, 0.66, 0.46 + open_ / 2 + 0.06, (20, 0, 6, 255))
    for k in range(8):
        x = 0.37 + k * 0.035
        top = 0.46 - open_ / 2
        c.polygon([(x, top + 0.01), (x + 0.017, top + 0.05), (x + 0.034, top + 0.01)], (230, 225, 200, 255))
    # Eyes all over, red.
    for k, (x, y) in enumerate(((0.32, 0.24), (0.45, 0.18), (0.58, 0.19), (0.7, 0.27), (0.26, 0.36), (0.74, 0.38))):
        r = 0.025 + 0.008 * (k % 2)
        if e["blink"] and k % 2:
            c.line([(x - r, y), (x + r, y)], (40, 0, 0, 255), 2)
        else:
            c.ellipse(x - r, y - r, x + r, y + r, (230, 40, 30, 255))
    brows(c, 0.13, 0.2, 0.05, e["brows"], dark, 2)


def broker(c, skin, e):
    shoulders(c, (40, 80, 90, 255))
    c.ellipse(0.24, 0.04, 0.76, 0.56, skin)
    c.polygon([(0.34, 0.42), (0.66, 0.42), (0.56, 0.78), (0.44, 0.78)], skin)
    c.ellipse(0.36, 0.1, 0.64, 0.3, shade(skin, 1.12))
    eyes(c, 0.46, 0.14, 0.045, e["blink"], iris=(10, 10, 20, 255), count=3, tall=1.3)
    brows(c, 0.38, 0.14, 0.05, e["brows"], shade(skin, 0.6), 2)
    mouth(c, 0.66, 0.05, e["mouth"], e["talk"], shade(skin, 0.45), 2)


def feline(c, skin, e):
    dark = shade(skin, 0.5)
    shoulders(c, (50, 60, 50, 255))
    for side in (-1, 1):
        c.polygon([(0.5 + side * 0.12, 0.22), (0.5 + side * 0.3, 0.02), (0.5 + side * 0.3, 0.32)], skin)
        c.polygon([(0.5 + side * 0.16, 0.22), (0.5 + side * 0.27, 0.08), (0.5 + side * 0.27, 0.28)], shade(skin, 1.2))
    c.ellipse(0.24, 0.16, 0.76, 0.72, skin)
    c.ellipse(0.38, 0.48, 0.62, 0.72, shade(skin, 1.15))
    eyes(c, 0.4, 0.18, 0.045, e["blink"], iris=(40, 120, 30, 255), slit=True)
    brows(c, 0.33, 0.09, 0.05, e["brows"], dark, 2)
    c.polygon([(0.46, 0.52), (0.54, 0.52), (0.5, 0.56)], (90, 40, 50, 255))
    mouth(c, 0.6, 0.06, e["mouth"], e["talk"], dark, 2)
    for side in (-1, 1):
        for k in range(3):
            c.line([(0.5 + side * 0.08, 0.56 + k * 0.02), (0.5 + side * 0.26, 0.52 + k * 0.04)],
                   (230, 230, 220, 255), 1)


DRAWERS = {"human": human, "reptile": reptile, "amphibian": amphibian, "trader": trader, "plant": plant,
           "crystal": crystal, "miner": miner, "nomad": nomad, "avian": avian, "radiant": radiant, "insect": insect,
           "gasbell": gasbell, "masked": masked, "maw": maw, "broker": broker, "feline": feline}


def species_of(position):
    return SPECIES[position % len(SPECIES)]


def face(image, box, position, skin, mouth_bend=0, brow_slant=0, blink=False, talk=0):
    """Draws the species of a race position into image within box
    (x, y, width, height), head and shoulders, in the skin colour."""
    x, y, w, h = box
    big = Image.new("RGBA", (w * SUPERSAMPLE, h * SUPERSAMPLE), (0, 0, 0, 0))
    canvas = Canvas(big, (0, 0, w * SUPERSAMPLE, h * SUPERSAMPLE))
    skin = tuple(skin[:3]) + (255,)
    DRAWERS[species_of(position)](canvas, skin, {"mouth": mouth_bend, "brows": brow_slant, "blink": blink,
                                                 "talk": talk})
    small = big.resize((w, h), Image.LANCZOS)
    image.alpha_composite(small, (x, y))
