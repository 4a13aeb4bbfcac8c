#!/usr/bin/env python3
"""The interface's short sounds, in the sound folder:

- "QV2_AddToShip": a part put on a hull in the ship designer: a low knock
  under a short rising chirp, a piece clicking into its mount;
- "QV2_RemFromShip": a part taken off again: the same knock under a falling
  chirp;
- "QV2_ClickPlayerStar", "QV2_ClickPlayerShip", "QV2_ClickAlienShip": a
  click on an own star, an own ship and another empire's ship on the galaxy
  map: a soft bell, a brighter double blip and a lower, buzzing blip, so the
  three can be told apart without looking;
- "QV2_MainMenuClick1": a button of the title and setup screens: a short,
  dry tick with a faint high ring.

usage: interface.py SFX_FOLDER
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import sfxlib as s  # noqa: E402


def knock():
    return s.envelope(s.tone(0.08, 180.0, 90.0), 0.002, 3.0)


def main(root):
    def out(name, samples, volume=0.6):
        s.write(os.path.join(root, name + ".wav"), samples, volume)

    out("QV2_AddToShip", s.mix(knock(), s.scale(s.envelope(s.tone(0.12, 700.0, 1400.0), 0.004, 2.0), 0.5)))
    out("QV2_RemFromShip", s.mix(knock(), s.scale(s.envelope(s.tone(0.12, 1400.0, 600.0), 0.004, 2.0), 0.5)))
    out("QV2_ClickPlayerStar",
        s.envelope(s.mix(s.tone(0.25, 880.0), s.scale(s.tone(0.25, 1320.0), 0.3)), 0.003, 3.0), 0.4)
    blip = s.envelope(s.tone(0.05, 1500.0, 1700.0), 0.002, 2.0)
    out("QV2_ClickPlayerShip", s.mix(blip, s.scale(s.envelope(s.tone(0.1, 1900.0), 0.05, 3.0), 0.4)), 0.4)
    out("QV2_ClickAlienShip", s.envelope(s.tone(0.09, 520.0, 440.0, "square"), 0.002, 2.0), 0.3)
    out("QV2_MainMenuClick1",
        s.mix(s.envelope(s.tone(0.03, 1200.0, 900.0), 0.001, 4.0), s.scale(s.envelope(s.tone(0.12, 2400.0), 0.002, 3.0), 0.2)),
        0.4)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
