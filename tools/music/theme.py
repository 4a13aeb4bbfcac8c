#!/usr/bin/env python3
"""The title screen's music, "UM_MainTheme": four bars that loop, an
unhurried minor progression (A minor, F, C, G at 84 beats a minute) with a
soft pad on the chords, a plucked bass on each beat and a slow falling
melody over it, so the menu has a calm tune that comes round again without
a seam (every voice ends before the loop point).

Written as a 16-bit mono WAV at the effects' rate with tools/sfx/sfxlib, from
fixed numbers only, so every run writes the same bytes; make_music.sh
encodes it into the music folder.

usage: theme.py WAV_PATH
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sfx"))

import sfxlib as s  # noqa: E402

BEAT = 60.0 / 84.0
BARS = 4
# Semitones above A (220 Hz) of each bar's chord, root first.
CHORDS = [(0, 3, 7), (-4, 0, 3), (3, 7, 10), (-2, 2, 5)]
# The melody: (bar, beat, semitones above A 440 Hz, beats held).
MELODY = [(0, 0, 7, 2), (0, 2, 3, 2), (1, 0, 5, 1.5), (1, 1.5, 3, 0.5), (1, 2, 0, 2),
          (2, 0, 3, 1), (2, 1, 7, 1), (2, 2, 10, 2), (3, 0, 9, 1), (3, 1, 7, 1), (3, 2, 5, 1.5)]


def hz(base, semitones):
    return base * 2.0 ** (semitones / 12.0)


def add(track, start_seconds, samples, gain):
    offset = s.frames(start_seconds)
    for i, v in enumerate(samples):
        if offset + i < len(track):
            track[offset + i] += v * gain


def soft(samples, attack_seconds):
    """Rises over the attack and falls away smoothly to silence."""
    n = len(samples)
    rise = max(1, s.frames(attack_seconds))
    return [v * (i / rise if i < rise else 0.5 + 0.5 * math.cos(math.pi * (i - rise) / max(1, n - rise)))
            for i, v in enumerate(samples)]


def main(path):
    bar = 4 * BEAT
    track = [0.0] * s.frames(BARS * bar)
    for b, chord in enumerate(CHORDS):
        for note in chord:
            pad = s.mix(s.tone(bar * 0.98, hz(220.0, note)), s.scale(s.tone(bar * 0.98, hz(440.0, note)), 0.25))
            add(track, b * bar, soft(pad, 0.4), 0.18)
        for beat in range(4):
            bass = s.envelope(s.tone(BEAT * 0.9, hz(110.0, chord[0]), shape="saw"), 0.005, 2.5)
            add(track, b * bar + beat * BEAT, bass, 0.16 if beat % 2 else 0.22)
    for b, beat, note, held in MELODY:
        voice = s.mix(s.tone(held * BEAT * 0.95, hz(440.0, note)),
                      s.scale(s.tone(held * BEAT * 0.95, hz(880.0, note)), 0.15))
        add(track, b * bar + beat * BEAT, soft(voice, 0.03), 0.3)
    s.write(path, track, 0.7)


if __name__ == "__main__":
    main(sys.argv[1])
