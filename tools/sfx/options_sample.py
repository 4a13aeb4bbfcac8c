#!/usr/bin/env python3
"""The sample the options screen plays when the effects volume changes, in
the sound folder: "battle_mini_attack", a short zap of a small weapon (a
falling square sweep over a snap of noise).

usage: options_sample.py SFX_FOLDER
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import sfxlib as s  # noqa: E402


def main(root):
    sweep = s.envelope(s.tone(0.35, 1400.0, 300.0, "square"), 0.003, 1.6)
    snap = s.envelope(s.noise(0.35, 511, 0.5), 0.002, 3.0)
    s.write(os.path.join(root, "battle_mini_attack.wav"), s.mix(s.scale(sweep, 0.5), s.scale(snap, 0.4)), 0.8)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
