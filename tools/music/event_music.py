#!/usr/bin/env python3
"""The event music: short pieces that play over the map's music while a
window is open and loop until it closes (the sound system fades them out
then):

  Race00..Race15  each empire's cue (the races' "RaceMusic"), played when
                  its leader speaks (first contact, messages, trade): a
                  motif of its own in its own key, mode, pace and voice;
  SenateVote      the election window: a solemn chorale under a bell;
  RovereZavozuz   the assembly's vote: a grand processional;
  DISC            the news: a bright jingle over a ticking beat.

Each is written as 32-bit samples (musiclib.py) into WORK_FOLDER, and one
line "Event Music<TAB>NAME<TAB>RATE<TAB>GAIN" is printed for make_music.sh.

usage: event_music.py WORK_FOLDER
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import musiclib as m  # noqa: E402
from musiclib import Arrangement, Piece, Section  # noqa: E402

LEAST_SECONDS = 12.0

# Each empire's cue: (pace, key, mode, pad, lead, arpeggio, drums, chords,
# rhythm of its motif). The races in their configuration's order.
RACE_CUES = [
    (96, 60, "major", "pad", "brass", "pluck", "march", [0, 4, 5, 4], "heroic"),        # Race00
    (84, 52, "phrygian_dominant", "hollow", "reed", "pluck", "tribal", [0, 1, 0, 6], "busy"),
    (72, 57, "dorian", "choir", "warm", "glass", None, [0, 3, 0, 4], "flowing"),
    (104, 55, "mixolydian", "pad", "pluck", "bell", "soft", [0, 6, 3, 0], "flowing"),
    (66, 62, "lydian", "pad", "glass", "bell", None, [0, 1, 4, 0], "sparse"),
    (58, 50, "phrygian", "hollow", "glass", "bell", None, [0, 1, 0, 1], "sparse"),      # Race05
    (120, 48, "minor", "choir", "brass", "pluck", "battle", [0, 5, 6, 0], "heroic"),
    (110, 53, "harmonic", "hollow", "reed", "pluck", "drive", [0, 3, 4, 0], "busy"),
    (88, 58, "minor", "pad", "warm", "pluck", "pulse", [0, 5, 3, 4], "flowing"),
    (76, 64, "major", "choir", "warm", "glass", "soft", [0, 3, 4, 0], "flowing"),
    (132, 51, "phrygian", "hollow", "reed", "pluck", "tribal", [0, 1, 6, 1], "busy"),  # Race10
    (70, 59, "lydian", "pad", "bell", "glass", None, [0, 4, 1, 0], "sparse"),
    (92, 60, "dorian", "pad", "warm", "pluck", "pulse", [0, 3, 6, 4], "flowing"),
    (64, 49, "harmonic", "choir", "reed", "bell", "timpani", [0, 5, 4, 0], "sparse"),
    (100, 56, "mixolydian", "pad", "brass", "pluck", "soft", [0, 6, 4, 0], "heroic"),
    (116, 54, "phrygian_dominant", "hollow", "brass", "pluck", "battle", [0, 1, 4, 0], "busy"),  # Race15
]


def race_cue(number, cue):
    bpm, root, scale, pad, lead, arp, drums, degrees, rhythm = cue
    arrangement = Arrangement(pad=(pad, "pad", 4, 0.45), bass=("bass", "half" if drums else "whole", 2, 0.42),
                              arp=(arp, "pluck" if arp == "pluck" else "bell", 5, 0.14, "up", 4),
                              drums=(drums, 0.42) if drums else None,
                              lead=(lead, "lead" if rhythm == "busy" else "legato", 5, 0.46, rhythm),
                              room=(0.75, 2))
    # A two-bar motif and its two-bar answer.
    sections = {"A": Section(degrees[:2], melody="motif"), "B": Section(degrees[2:], melody="answer")}
    return Piece("Race%02d" % number, bpm, root, scale, arrangement, sections, "AB", 700 + number,
                 least_seconds=LEAST_SECONDS)


def senate_vote():
    arrangement = Arrangement(pad=("choir", "swell", 4, 0.55), bass=("sub", "whole", 2, 0.45),
                              arp=("bell", "bell", 5, 0.16, "sparse", 8), drums=None,
                              lead=("warm", "legato", 5, 0.36, "sparse"), room=(1.0, 3))
    sections = {"A": Section([0, 3, 4, 0], melody="a"), "B": Section([5, 3, 1, 4])}
    return Piece("SenateVote", 60, 55, "major", arrangement, sections, "AB", 801, least_seconds=LEAST_SECONDS)


def rovere_zavozuz():
    arrangement = Arrangement(pad=("choir", "pad", 4, 0.5), bass=("bass", "walk", 2, 0.45),
                              arp=("pluck", "pluck", 5, 0.12, "updown", 2), drums=("timpani", 0.5),
                              lead=("brass", "legato", 5, 0.46, "heroic"), room=(0.75, 2))
    sections = {"A": Section([0, 4, 5, 3], melody="a"), "B": Section([0, 3, 4, 0], melody="b")}
    return Piece("RovereZavozuz", 76, 58, "mixolydian", arrangement, sections, "AB", 802,
                 least_seconds=LEAST_SECONDS)


def news():
    arrangement = Arrangement(pad=("pad", "pad", 4, 0.3), bass=("bass", "eighths", 2, 0.45),
                              arp=("bell", "bell", 6, 0.14, "up", 2), drums=("news", 0.45),
                              lead=("brass", "lead", 5, 0.45, "busy"), room=(0.25, 1))
    sections = {"A": Section([0, 4, 0, 4], melody="a"), "B": Section([3, 4, 5, 4])}
    return Piece("DISC", 128, 60, "major", arrangement, sections, "AB", 803, least_seconds=LEAST_SECONDS)


def pieces():
    return [race_cue(k, cue) for k, cue in enumerate(RACE_CUES)] + [senate_vote(), rovere_zavozuz(), news()]


if __name__ == "__main__":
    m.write_pieces(pieces(), "Event Music", sys.argv)
