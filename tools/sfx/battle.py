#!/usr/bin/env python3
"""The explosions of ships, starbases and mining bases in battle, in the
sound folder:

- "BATTLE_DEFAULT_EXPLOSION" and "BATTLE_DEFAULT_EXPLOSION_1" to "_5": the
  last blast of a dying ship, six variants (the battle picks one at random):
  a noise burst over a falling rumble, each with its own noise, length,
  darkness and pitch;
- "BATTLE_STARBASE_EXPLOSION": a long, deep blast with a second boom;
- "BATTLE_MININGBASE_EXPLOSION": a crunching blast with a rattle of debris;
- "battle00" to "battle02": the battle viewer's opening cues, a low chord
  swelling under a drum roll, one key and rhythm each.

usage: battle.py SFX_FOLDER
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import sfxlib as s  # noqa: E402


def blast(seconds, seed, smooth, rumble_hz, rumble_gain):
    body = s.envelope(s.noise(seconds, seed, smooth), 0.004, 2.2)
    rumble = s.envelope(s.tone(seconds, rumble_hz, rumble_hz * 0.4), 0.01, 2.5)
    return s.mix(body, s.scale(rumble, rumble_gain))


def delayed(samples, seconds):
    return [0.0] * s.frames(seconds) + samples


# (length in seconds, noise seed, smoothing, rumble pitch, rumble gain) of
# the six ship explosions.
SHIP_BLASTS = [
    (1.1, 101, 0.88, 70.0, 0.6),
    (0.9, 102, 0.80, 95.0, 0.5),
    (1.3, 103, 0.92, 55.0, 0.7),
    (1.0, 104, 0.84, 80.0, 0.45),
    (1.2, 105, 0.90, 62.0, 0.65),
    (0.8, 106, 0.78, 110.0, 0.4),
]


# (root pitch, drum seed, drum rate) of the three opening cues.
CUES = [(110.0, 401, 0.08), (98.0, 402, 0.06), (130.8, 403, 0.1)]


def cue(root_hz, seed, rate):
    chord = s.mix(s.tone(2.4, root_hz), s.scale(s.tone(2.4, root_hz * 1.5), 0.6),
                  s.scale(s.tone(2.4, root_hz * 2.0, root_hz * 2.02, "saw"), 0.25))
    swell = s.envelope(chord, 0.9, 1.2)
    drums = s.envelope(s.gate(s.noise(2.4, seed, 0.6), seed + 1, 0.5, rate), 0.02, 1.8)
    return s.mix(swell, s.scale(drums, 0.4))


def main(root):
    def out(name, samples, volume=0.85):
        s.write(os.path.join(root, name + ".wav"), samples, volume)

    for i, (seconds, seed, smooth, hz, gain) in enumerate(SHIP_BLASTS):
        name = "BATTLE_DEFAULT_EXPLOSION" if i == 0 else "BATTLE_DEFAULT_EXPLOSION_%d" % i
        out(name, blast(seconds, seed, smooth, hz, gain))
    first = blast(2.2, 201, 0.94, 45.0, 0.8)
    second = delayed(s.scale(blast(1.6, 202, 0.93, 38.0, 0.7), 0.7), 0.45)
    out("BATTLE_STARBASE_EXPLOSION", s.mix(first, second), 0.9)
    crunch = blast(1.4, 301, 0.86, 75.0, 0.5)
    rattle = s.envelope(s.gate(s.noise(1.4, 302, 0.3), 303, 0.35, 0.02), 0.05, 1.5)
    out("BATTLE_MININGBASE_EXPLOSION", s.mix(crunch, s.scale(rattle, 0.35)))
    for i, (hz, seed, rate) in enumerate(CUES):
        out("battle%02d" % i, cue(hz, seed, rate), 0.7)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
