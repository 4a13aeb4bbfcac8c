#!/usr/bin/env python3
"""The credits' music, "space04": eight seconds of a slow drifting pad, two
open fifths (D and its fifth, then B flat and its fifth) that swell and
fade over each other with a faint shimmer an octave up, so the credits roll
over a quiet wash that loops without a seam.

Written as a 16-bit mono WAV at the effects' rate with tools/sfx/sfxlib, from
fixed numbers only, so every run writes the same bytes; make_music.sh
encodes it into the music folder.

usage: space04.py WAV_PATH
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sfx"))

import sfxlib as s  # noqa: E402

LENGTH = 8.0
# (start seconds, root Hz) of each swell; every swell lasts half the loop.
SWELLS = [(0.0, 146.83), (4.0, 116.54)]


def swell(samples):
    """Rises and falls as half a sine, so each swell starts and ends silent."""
    n = len(samples)
    return [v * math.sin(math.pi * i / max(1, n - 1)) for i, v in enumerate(samples)]


def main(path):
    track = [0.0] * s.frames(LENGTH)
    half = LENGTH / 2
    for start, root in SWELLS:
        pad = s.mix(s.tone(half, root), s.scale(s.tone(half, root * 1.5), 0.6),
                    s.scale(s.tone(half, root * 4.0), 0.08))
        offset = s.frames(start)
        for i, v in enumerate(swell(pad)):
            if offset + i < len(track):
                track[offset + i] += v * 0.35
    s.write(path, track, 0.6)


if __name__ == "__main__":
    main(sys.argv[1])
