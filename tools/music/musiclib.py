"""A small sequencer for the generated music: instruments built from sine
partials and seeded noise, pieces written as sections of bars over a chord
progression, with a bass line, pads, arpeggios, drums and a melody that a
seeded generator writes from the chords.

Cheap by design (the music is made at build time). Sounds are kept as one
big integer each, a sample a 32-bit field (a signed digit: the integer is
the sum of sample << 32 * place), so mixing a note into a bar is one shift
and one addition of integers, which Python does at machine speed, and the
sum is exact. Every note, drum hit and layer of a bar is made once and
kept; a bar, a section and the piece are sums of those. The piece's tail
(the last notes' release and the echoes) is folded back onto its start, so
it loops without a seam.

Everything comes from fixed numbers and a 32-bit linear congruential
generator, never the random module or the clock, so every run gives the
same samples. write_samples() stores them as 32-bit integers for FFmpeg,
with the gain that brings the loudest to the volume asked.
"""

import array
import math
import os
import sys

# 16 kHz: the music is encoded at 32 kbit/s, whose encoder keeps nothing
# above about 7 kHz anyway.
RATE = 16000
TWO_PI = 2.0 * math.pi
# One unit of amplitude in a sample field; the sums of a piece stay far
# inside 32 bits (the envelope's gains below multiply this by 4096).
SCALE = 1 << 10
GAIN_STEPS = 4096
# Samples an envelope holds one level for.
SEGMENT = 128

SCALES = {
    "major": (0, 2, 4, 5, 7, 9, 11),
    "minor": (0, 2, 3, 5, 7, 8, 10),
    "dorian": (0, 2, 3, 5, 7, 9, 10),
    "phrygian": (0, 1, 3, 5, 7, 8, 10),
    "lydian": (0, 2, 4, 6, 7, 9, 11),
    "mixolydian": (0, 2, 4, 5, 7, 9, 10),
    "harmonic": (0, 2, 3, 5, 7, 8, 11),
    "phrygian_dominant": (0, 1, 4, 5, 7, 8, 10),
}


class Random:
    """A 32-bit linear congruential generator."""

    def __init__(self, seed):
        self.state = (seed * 2654435761 + 12345) & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state >> 8

    def below(self, n):
        return self.next() % n

    def pick(self, items):
        return items[self.below(len(items))]


def hz(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


# ---- samples as one integer ---------------------------------------------------

_masks = {}


def _mask(n):
    """Bit 31 of each of n fields."""
    found = _masks.get(n)
    if found is None:
        found = _masks[n] = int.from_bytes(b"\x00\x00\x00\x80" * n, "little")
    return found


def from_ints(data):
    """An array('i') (or its little-endian bytes) as a sound: (value, n)."""
    raw = data if isinstance(data, bytes) else _le_bytes(data)
    n = len(raw) // 4
    u = int.from_bytes(raw, "little")
    # Fields with bit 31 set stood for negative samples: take 2^32 off each.
    return u - ((u & _mask(n)) << 1), n


def to_bytes(value, n):
    """The first n fields of a sound as little-endian int32 bytes."""
    m = _mask(n)
    return (((value + m) & ((1 << (32 * n)) - 1)) ^ m).to_bytes(4 * n, "little")


def _le_bytes(data):
    if sys.byteorder != "little":
        data = array.array("i", data)
        data.byteswap()
    return data.tobytes()


def from_floats(samples):
    return from_ints(array.array("i", [int(v * SCALE) for v in samples]))


def mixed(sounds):
    """Sounds at offsets, [(value, n, offset)], summed: (value, n). Each
    addition costs the size of the sum so far: for sounds that follow one
    another use sequence()."""
    total, length = 0, 0
    for value, n, offset in sounds:
        total += value << (32 * offset)
        length = max(length, offset + n)
    return total, length


def split(value, length):
    """A sound cut after length samples: its head (the first length
    fields) and the rest, moved to the start."""
    m = _mask(length)
    head = ((value + m) & ((1 << (32 * length)) - 1)) - m
    return head, (value - head) >> (32 * length)


def _bodies(sounds):
    """Sounds one after another, [(value, n, length)]: each starts length
    samples after the one before, what runs past it (a release, an echo)
    sounding over the next. Returns the int32 bytes of each one's length
    and what runs past the last (value, n). Costs the sounds' sizes, once
    each."""
    carry, carry_n = 0, 0
    bodies = []
    for value, n, length in sounds:
        value += carry
        n = max(n, carry_n)
        head, carry = split(value, length)
        carry_n = max(0, n - length)
        bodies.append(to_bytes(head, length))
    return bodies, carry, carry_n


def sequence(sounds):
    """Sounds one after another (see _bodies), what runs past the last
    kept at the end: (value, n)."""
    bodies, carry, carry_n = _bodies(sounds)
    value, total = from_ints(b"".join(bodies))
    return value + (carry << (32 * total)), total + carry_n


def loop(sounds):
    """Sounds one after another (see _bodies), what runs past the last
    folded onto the start, so the whole plays round without a seam: int32
    bytes."""
    bodies, carry, carry_n = _bodies(sounds)
    head = b"".join(bodies)
    n = max(carry_n, 1)
    start, _ = from_ints(head[:4 * n])
    folded, _ = split(start + carry, n)
    return to_bytes(folded, n) + head[4 * n:]


# ---- instruments -------------------------------------------------------------

# Each timbre is voices (frequency ratio, harmonics as (multiple, weight)):
# a voice's harmonics are whole multiples of its frequency, so one short
# block of whole periods holds it and is repeated to any length; detuned
# pairs (the pads' width) and a bell's inharmonic partials are voices of
# their own.
TIMBRES = {
    "pad": ((1.0, ((1, 1.0), (2, 0.25), (3, 0.12))), (1.004, ((1, 0.8),))),
    "warm": ((1.0, ((1, 1.0), (2, 0.35), (3, 0.15), (4, 0.06))),),
    "hollow": ((1.0, ((1, 1.0), (3, 0.3), (5, 0.12), (7, 0.05))),),
    "brass": ((1.0, ((1, 1.0), (2, 0.7), (3, 0.5), (4, 0.35), (5, 0.2), (6, 0.1))),),
    "bell": ((1.0, ((1, 1.0),)), (2.76, ((1, 0.5),)), (5.4, ((1, 0.25),)), (8.93, ((1, 0.1),))),
    "pluck": ((1.0, ((1, 1.0), (2, 0.5), (3, 0.3), (4, 0.15), (5, 0.08))),),
    "bass": ((1.0, ((1, 1.0), (2, 0.45), (3, 0.12))),),
    "sub": ((1.0, ((1, 1.0), (2, 0.15))),),
    "choir": ((1.0, ((1, 1.0), (2, 0.45), (3, 0.3), (4, 0.08))), (1.006, ((1, 0.7),))),
    "reed": ((1.0, ((1, 1.0), (3, 0.6), (5, 0.35), (7, 0.2), (9, 0.1))),),
    "glass": ((1.0, ((1, 1.0), (4, 0.3))), (6.2, ((1, 0.12),))),
}

# Envelope of each articulation: attack and release in seconds, and the
# decay rate while held (per second, 0: held level).
ARTICULATIONS = {
    "pad": (0.6, 0.9, 0.0),
    "swell": (1.2, 1.2, 0.0),
    "lead": (0.04, 0.25, 0.4),
    "legato": (0.12, 0.4, 0.1),
    "pluck": (0.004, 0.25, 4.0),
    "bell": (0.003, 1.2, 1.6),
    "stab": (0.02, 0.12, 2.5),
    "bass": (0.01, 0.12, 1.2),
    "drone": (1.5, 1.5, 0.0),
}

_blocks = {}
_kept = {}


def block(freq, harmonics, weight):
    """Whole periods of a voice as int32 bytes, as few samples as keep its
    pitch within a fifth of a cent (cached)."""
    key = (round(freq, 4), harmonics, weight)
    found = _blocks.get(key)
    if found is None:
        period = RATE / freq
        best = None
        for periods in range(1, 97):
            length = max(1, round(periods * period))
            error = abs(periods * period - length) / (periods * period)
            if best is None or error < best[0]:
                best = (error, periods, length)
            if error < 0.0001:
                break
        _, periods, length = best
        sin = math.sin
        parts = [(TWO_PI * periods * k / length, w * weight * SCALE) for k, w in harmonics
                 if freq * k < RATE * 0.45]
        found = _blocks[key] = _le_bytes(array.array(
            "i", [int(sum(w * sin(step * i) for step, w in parts)) for i in range(length)]))
    return found


def tone(freq, n, timbre):
    """n samples of a timbre at freq as int32 bytes, its loudest sum about
    one unit."""
    voices = TIMBRES[timbre]
    total = sum(w for _, harmonics in voices for _, w in harmonics)
    value = 0
    for ratio, harmonics in voices:
        b = block(freq * ratio, harmonics, 1.0 / total)
        tiled = (b * (4 * n // len(b) + 1))[:4 * n]
        value += from_ints(tiled)[0]
    return to_bytes(value, n)


def shaped(raw, levels, segment):
    """Bytes of int32 samples times a level each segment samples (levels:
    0..1), in steps of 1 / GAIN_STEPS: (value, n). A run of segments of one
    step is scaled at once."""
    n = len(raw) // 4
    steps = [int(level * GAIN_STEPS + 0.5) for level in levels]
    parts = []
    k = 0
    while k < len(steps) and 4 * segment * k < len(raw):
        run = k + 1
        while run < len(steps) and steps[run] == steps[k]:
            run += 1
        piece = raw[4 * segment * k:4 * segment * run]
        if steps[k] == 0:
            parts.append(bytes(len(piece)))
        else:
            value, m = from_ints(piece)
            parts.append(to_bytes(value * steps[k], m))
        k = run
    return from_ints(b"".join(parts))[0], n


def envelope_segment(articulation):
    """Samples the envelope holds a level for: short for a quick attack, so
    a pluck starts clean, long for the slow pads."""
    return SEGMENT if ARTICULATIONS[articulation][0] < 0.05 else 4 * SEGMENT


def envelope_levels(n, articulation, hold, gain):
    attack, release, decay = ARTICULATIONS[articulation]
    a = attack * RATE
    r = max(1, n - hold)
    segment = envelope_segment(articulation)
    levels = []
    for k in range((n + segment - 1) // segment):
        i = k * segment + segment / 2.0
        level = math.exp(-decay * i / RATE)
        if i < a:
            level *= i / a
        if i >= hold:
            level *= 0.5 + 0.5 * math.cos(math.pi * min(1.0, (i - hold) / r))
        levels.append(gain * level)
    return levels


def note(midi, seconds, timbre, articulation, gain):
    """A note held for seconds, its release after: (value, n), cached."""
    hold = int(seconds * RATE)
    n = hold + int(ARTICULATIONS[articulation][1] * RATE)
    key = (midi, n, timbre, articulation, round(gain, 4))
    found = _kept.get(key)
    if found is None:
        found = _kept[key] = shaped(tone(hz(midi), n, timbre), envelope_levels(n, articulation, hold, gain),
                                    envelope_segment(articulation))
    return found


def chord(midis, seconds, timbre, articulation, gain):
    key = (tuple(midis), int(seconds * RATE), timbre, articulation, round(gain, 4), "chord")
    found = _kept.get(key)
    if found is None:
        found = _kept[key] = mixed([note(m, seconds, timbre, articulation, gain / len(midis) ** 0.5) + (0,)
                                    for m in midis])
    return found


def noise(seed, n):
    state = seed & 0xFFFFFFFF
    out = []
    for _ in range(n):
        state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
        out.append((state >> 8) / 8388608.0 - 1.0)
    return out


def drum(kind, gain):
    """One drum hit (cached): kick, snare, hat, tom, timpani, shaker or
    rim. Its samples are worked out one by one: they are few."""
    key = ("drum", kind, round(gain, 4))
    found = _kept.get(key)
    if found is not None:
        return found
    g = gain * GAIN_STEPS
    exp, sin = math.exp, math.sin
    if kind in ("kick", "tom", "timpani"):
        f0, f1, tau, length, decay = {"kick": (140.0, 46.0, 0.03, 0.35, 9.0), "tom": (220.0, 120.0, 0.05, 0.4, 7.0),
                                      "timpani": (110.0, 82.0, 0.08, 1.4, 2.2)}[kind]
        n = int(length * RATE)
        samples = [g * sin(TWO_PI * (f1 * t + (f0 - f1) * tau * (1.0 - exp(-t / tau)))) * exp(-decay * t)
                   for t in (i / RATE for i in range(n))]
        if kind == "timpani":
            rumble = noise(77, n)
            samples = [v + g * 0.08 * r * exp(-3.0 * i / RATE) for i, (v, r) in enumerate(zip(samples, rumble))]
    elif kind == "snare":
        n = int(0.25 * RATE)
        samples = [g * (0.7 * h * exp(-18.0 * i / RATE) + 0.4 * sin(TWO_PI * 185.0 * i / RATE) * exp(-25.0 * i / RATE))
                   for i, h in enumerate(noise(11, n))]
    elif kind in ("hat", "shaker", "rim"):
        length, decay, attack = {"hat": (0.06, 70.0, 0), "shaker": (0.12, 25.0, 0.03), "rim": (0.05, 90.0, 0)}[kind]
        n = int(length * RATE)
        base = noise(23 if kind == "hat" else 29, n + 1)
        a = max(1, int(attack * RATE))
        samples = [g * 0.5 * (base[i + 1] - base[i]) * exp(-decay * i / RATE) * min(1.0, (i + 1) / a)
                   for i in range(n)]
        if kind == "rim":
            samples = [v + g * 0.5 * sin(TWO_PI * 1700.0 * i / RATE) * exp(-60.0 * i / RATE)
                       for i, v in enumerate(samples)]
    else:
        raise ValueError("no drum " + kind)
    found = _kept[key] = from_floats(samples)
    return found


def echo(sound, delay_seconds, taps):
    """The sound and taps of itself after it, each half as loud: a room
    (four times as loud in all: the piece's loudness is set at the end)."""
    value, n = sound
    d = int(delay_seconds * RATE)
    out = value << taps
    for k in range(1, taps + 1):
        out += value << (32 * d * k + taps - k)
    return out, n + d * taps


def write_samples(path, raw, volume):
    """Little-endian int32 samples to a file; returns the gain that brings
    the loudest to volume of full scale (FFmpeg applies it while
    encoding)."""
    samples = array.array("i")
    samples.frombytes(raw)
    if sys.byteorder != "little":
        samples.byteswap()
    peak = max(max(samples), -min(samples)) if samples else 0
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)
    with open(path, "wb") as f:
        f.write(raw)
    return volume * 2147483647.0 / peak if peak > 0 else 1.0


# ---- arrangement ---------------------------------------------------------------

# Drum patterns: per instrument, one character a sixteenth ("x" a hit, "o" a
# soft one, "." a rest).
DRUMS = {
    "march": {"kick": "x...x...x...x...", "snare": "....x.......x.o.", "hat": "x.o.x.o.x.o.x.o."},
    "drive": {"kick": "x..x..x.x..x..x.", "snare": "....x.......x...", "hat": "xoxoxoxoxoxoxoxo"},
    "battle": {"kick": "x...x.x.x...x.x.", "tom": "..o...o...o.x.x.", "snare": "....x.......x...",
               "hat": "x.x.x.x.x.x.x.x."},
    "soft": {"kick": "x.......x.......", "shaker": "..o...o...o...o.", "rim": "....x.......x..."},
    "tribal": {"tom": "x..x..x.x.x..x..", "kick": "x.......x..x....", "rim": ".o...o...o...o.o"},
    "timpani": {"timpani": "x.......o......."},
    "pulse": {"kick": "x.......x.......", "hat": "..o...o...o...o."},
    "news": {"kick": "x...x...x...x...", "rim": "..x...x...x...x.", "hat": "oooooooooooooooo"},
}

RHYTHMS = {
    "sparse": ((4, 4), (8,), (2, 2, 4), (6, 2), (4, 2, 2)),
    "flowing": ((2, 2, 2, 2), (3, 1, 2, 2), (2, 1, 1, 4), (4, 2, 2), (2, 2, 4)),
    "busy": ((1, 1, 2, 1, 1, 2), (2, 1, 1, 2, 2), (1, 1, 1, 1, 2, 2), (2, 2, 1, 1, 2)),
    "heroic": ((3, 1, 4), (2, 2, 3, 1), (6, 2), (4, 2, 2), (3, 1, 2, 2)),
}


class Arrangement:
    """How a piece is played: its instruments, patterns and room."""

    def __init__(self, pad=("pad", "pad", 4, 0.5), bass=("bass", "half", 2, 0.5), arp=None, drums=None,
                 lead=("warm", "lead", 5, 0.45, "flowing"), room=(0.375, 2)):
        self.pad = pad  # timbre, articulation, octave, gain
        self.bass = bass  # timbre, pattern (whole, half, pulse, eighths, walk), octave, gain
        self.arp = arp  # timbre, articulation, octave, gain, pattern (up, updown, broken, sparse), step in 16ths
        self.drums = drums  # (pattern name, gain) or None
        self.lead = lead  # timbre, articulation, octave, gain, rhythm set
        self.room = room  # echo delay in beats, taps


class Section:
    """A section: its chords (scale degrees, one a bar) and which voices
    play; melody names the phrase it plays (a phrase comes back the same)."""

    def __init__(self, degrees, melody=None, bass=True, arp=True, drums=True, pad=True):
        self.degrees = degrees
        self.melody = melody
        self.bass, self.arp, self.drums, self.pad = bass, arp, drums, pad


class Piece:
    def __init__(self, name, bpm, root, scale, arrangement, sections, form, seed, sevenths=False,
                 volume=0.8, least_seconds=0.0):
        self.name, self.bpm, self.root, self.scale = name, bpm, root, SCALES[scale]
        self.arrangement, self.sections, self.form, self.seed = arrangement, sections, form, seed
        self.sevenths, self.volume, self.least_seconds = sevenths, volume, least_seconds


def degree_pitch(scale, root, degree):
    octave, step = divmod(degree, len(scale))
    return root + 12 * octave + scale[step]


def chord_tones(piece, degree, octave, sevenths):
    base = piece.root + 12 * (octave - 4)
    tones = [degree_pitch(piece.scale, base, degree + k) for k in (0, 2, 4)]
    if sevenths:
        tones.append(degree_pitch(piece.scale, base, degree + 6))
    return tones


def phrase(piece, section, name):
    """A melody over the section's chords: (bar, start in eighths, length
    in eighths, midi). Steps move through the scale; strong beats land on
    chord tones; the phrase ends on its last chord's root."""
    rng = Random(piece.seed * 131 + sum(ord(c) for c in name))
    _, _, octave, _, rhythm = piece.arrangement.lead
    rhythms = RHYTHMS[rhythm]
    base = piece.root + 12 * (octave - 4)
    scale = piece.scale
    notes = []
    degree = section.degrees[0] + 7 + rng.pick((0, 2, 4))
    for bar, chord_degree in enumerate(section.degrees):
        pattern = rng.pick(rhythms)
        at = 0
        for k, length in enumerate(pattern):
            strong = at % 4 == 0
            if strong:
                # The chord tone nearest to where the line is.
                targets = [chord_degree + 7 + o for o in (-7, -5, -3, 0, 2, 4, 7)]
                degree = min(targets, key=lambda t: (abs(t - degree), t))
            else:
                degree += rng.pick((-2, -1, -1, 1, 1, 2, 0))
            degree = max(3, min(degree, 15))
            last = bar == len(section.degrees) - 1 and k == len(pattern) - 1
            if last:
                degree = chord_degree + 7
            if rng.below(9) != 0 or strong or last:
                notes.append((bar, at, length, degree_pitch(scale, base, degree)))
            at += length
    return notes


class Bars:
    """The layers of bars of one piece, each made once: the pad, bass and
    arpeggio of a chord, the drums of a pattern, a phrase's bar."""

    def __init__(self, piece):
        self.piece = piece
        beat = 60.0 / piece.bpm
        self.bar_seconds = 4 * beat
        self.bar_n = int(round(self.bar_seconds * RATE))
        self.sixteenth = self.bar_n // 16
        self.kept = {}

    def layer(self, key, make):
        found = self.kept.get(key)
        if found is None:
            found = self.kept[key] = mixed(make())
        return found

    def pad(self, degree):
        piece, arr = self.piece, self.piece.arrangement
        timbre, art, octave, gain = arr.pad
        return self.layer(("pad", degree), lambda: [chord(chord_tones(piece, degree, octave, piece.sevenths),
                                                           self.bar_seconds * 0.92, timbre, art, gain) + (0,)])

    def bass(self, degree):
        piece, s = self.piece, self.sixteenth
        timbre, pattern, octave, gain = piece.arrangement.bass
        root = chord_tones(piece, degree, octave, False)[0]
        fifth = root + 7
        hits = {"whole": [(0, 16, root)], "half": [(0, 8, root), (8, 8, root)],
                "pulse": [(k * 4, 3, root) for k in range(4)],
                "eighths": [(k * 2, 2, root if k % 4 != 3 else fifth) for k in range(8)],
                "walk": [(0, 4, root), (4, 4, fifth), (8, 4, root + 12), (12, 4, fifth)]}[pattern]
        return self.layer(("bass", degree), lambda: [note(midi, steps * s / RATE * 0.9, timbre, "bass", gain) +
                                                     (at * s,) for at, steps, midi in hits])

    def arp(self, degree):
        piece, s = self.piece, self.sixteenth
        timbre, art, octave, gain, pattern, step = piece.arrangement.arp
        tones = chord_tones(piece, degree, octave, piece.sevenths)
        tones = tones + [tones[0] + 12]
        order = {"up": tones, "updown": tones + tones[-2:0:-1], "broken": [tones[0], tones[2], tones[1], tones[3]],
                 "sparse": [tones[0], tones[2]]}[pattern]
        return self.layer(("arp", degree), lambda: [note(order[k % len(order)], step * s / RATE * 0.6, timbre, art,
                                                         gain) + (k * step * s,) for k in range(16 // step)])

    def drums(self):
        name, gain = self.piece.arrangement.drums
        hits = [(kind, k, c) for kind, pattern in DRUMS[name].items() for k, c in enumerate(pattern) if c != "."]
        return self.layer(("drums",), lambda: [drum(kind, gain * (1.0 if c == "x" else 0.45)) + (k * self.sixteenth,)
                                               for kind, k, c in hits])

    def melody(self, name, bar, notes):
        timbre, art, _, gain, _ = self.piece.arrangement.lead
        eighth = self.sixteenth * 2
        mine = [(at, steps, midi) for b, at, steps, midi in notes if b == bar]
        return self.layer(("melody", name, bar), lambda: [note(midi, steps * eighth / RATE * 0.92, timbre, art,
                                                               gain) + (at * eighth,) for at, steps, midi in mine])


def render_section(bars, section, phrases):
    """The section as one sound (with its last notes' release and echoes
    past its end) and its length."""
    arr = bars.piece.arrangement
    played = []
    for b, degree in enumerate(section.degrees):
        layers = []
        if section.pad and arr.pad:
            layers.append(bars.pad(degree) + (0,))
        if section.bass and arr.bass:
            layers.append(bars.bass(degree) + (0,))
        if section.arp and arr.arp:
            layers.append(bars.arp(degree) + (0,))
        if section.drums and arr.drums:
            layers.append(bars.drums() + (0,))
        if section.melody:
            layers.append(bars.melody(section.melody, b, phrases[section.melody]) + (0,))
        played.append(mixed(layers) + (bars.bar_n,))
    sound = sequence(played)
    delay, taps = arr.room
    if taps:
        sound = echo(sound, delay * bars.bar_seconds / 4.0, taps)
    else:
        sound = (sound[0] << 2, sound[1])
    return sound, bars.bar_n * len(section.degrees)


def render(piece):
    """The whole piece: its form's sections one after another (each made
    once), going on round the form until it lasts least_seconds, the tail
    folded onto the start so the loop has no seam. Returns its int32
    bytes."""
    phrases = {}
    for section in piece.sections.values():
        if section.melody and section.melody not in phrases:
            phrases[section.melody] = phrase(piece, section, section.melody)
    bars = Bars(piece)
    rendered = {}
    parts = []
    total = 0
    k = 0
    while k < len(piece.form) or total < piece.least_seconds * RATE:
        key = piece.form[k % len(piece.form)]
        if key not in rendered:
            rendered[key] = render_section(bars, piece.sections[key], phrases)
        sound, length = rendered[key]
        parts.append(sound + (length,))
        total += length
        k += 1
    # What runs past the end starts the loop again.
    return loop(parts)


def write_pieces(pieces, folder, argv):
    """The command line of a list of pieces: each rendered into WORK as
    NAME.s32, and one line "FOLDER<TAB>NAME<TAB>RATE<TAB>GAIN" printed for
    make_music.sh (FOLDER: the music folder it goes to)."""
    if len(argv) != 2:
        sys.exit("usage: %s WORK_FOLDER" % os.path.basename(argv[0]))
    for piece in pieces:
        gain = write_samples(os.path.join(argv[1], piece.name + ".s32"), render(piece), piece.volume)
        print("%s\t%s\t%d\t%.6f" % (folder, piece.name, RATE, gain))
