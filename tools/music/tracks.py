#!/usr/bin/env python3
"""The galaxy's music: every track the map's music chooser names
(galaxy/galaxy_music.cpp: the war, losing, peace, campaign and Vorkash
tables), each its own piece of more than a minute that loops without a
seam:

  war00..war06       minor and phrygian marches: driving drums, brass
                     stabs, an ostinato bass, a hard melody;
  losing00..losing03 slow minor laments over timpani, sparse and low;
  alliance00..03     warm major pieces: pads, arpeggios, a singing line;
  space00, space02..space08
                     the quiet of space: slow pads of seventh chords,
                     glassy arpeggios, a distant melody ("space04" also
                     rolls under the credits);
  exploration        a bright mixolydian journey with plucked arpeggios;
  deepspace          dark drones, distant bells, hardly a beat;
  campaign00, 01     heroic themes with a steady march;
  vorkash00..03      the Vorkash's own: phrygian dominant, tribal drums,
                     reed leads.

Each is written as 32-bit samples (musiclib.py) into WORK_FOLDER, and one
line "Music<TAB>NAME<TAB>RATE<TAB>GAIN" is printed for make_music.sh, which encodes
them.

usage: tracks.py WORK_FOLDER
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import musiclib as m  # noqa: E402
from musiclib import Arrangement, Piece, Section  # noqa: E402

LEAST_SECONDS = 62.0


def war(name, seed, bpm, root, scale, verse, chorus, drums="march", lead="brass"):
    arrangement = Arrangement(pad=("choir", "pad", 3, 0.35), bass=("bass", "eighths", 2, 0.55),
                              arp=("pluck", "pluck", 4, 0.16, "broken", 2), drums=(drums, 0.55),
                              lead=(lead, "legato", 5, 0.42, "heroic"), room=(0.75, 2))
    sections = {
        "I": Section(verse, bass=True, arp=False, drums=False),
        "A": Section(verse, melody="a"),
        "B": Section(chorus, melody="b"),
        "C": Section(verse[::-1], arp=True, drums=True),
    }
    return Piece(name, bpm, root, scale, arrangement, sections, "IAABACBA", seed, least_seconds=LEAST_SECONDS)


def losing(name, seed, bpm, root, verse, chorus):
    arrangement = Arrangement(pad=("choir", "swell", 3, 0.5), bass=("sub", "whole", 2, 0.5),
                              arp=("bell", "bell", 5, 0.12, "sparse", 8), drums=("timpani", 0.45),
                              lead=("reed", "legato", 5, 0.38, "sparse"), room=(1.0, 3))
    sections = {
        "I": Section(verse, arp=True, drums=False, bass=False),
        "A": Section(verse, melody="a"),
        "B": Section(chorus, melody="b", drums=False),
    }
    return Piece(name, bpm, root, "minor", arrangement, sections, "IABAB", seed, least_seconds=LEAST_SECONDS)


def alliance(name, seed, bpm, root, scale, verse, chorus):
    arrangement = Arrangement(pad=("pad", "pad", 4, 0.42), bass=("bass", "walk", 2, 0.45),
                              arp=("pluck", "pluck", 5, 0.16, "updown", 2), drums=("soft", 0.4),
                              lead=("warm", "legato", 5, 0.42, "flowing"), room=(0.75, 3))
    sections = {
        "I": Section(verse, drums=False, bass=False),
        "A": Section(verse, melody="a"),
        "B": Section(chorus, melody="b"),
        "C": Section(chorus, drums=False),
    }
    return Piece(name, bpm, root, scale, arrangement, sections, "IAABCAB", seed, sevenths=True,
                 least_seconds=LEAST_SECONDS)


def space(name, seed, bpm, root, scale, verse, chorus, arp="glass", lead="glass"):
    arrangement = Arrangement(pad=("pad", "swell", 4, 0.5), bass=("sub", "whole", 2, 0.4),
                              arp=(arp, "bell", 5, 0.12, "up", 4), drums=None,
                              lead=(lead, "legato", 6, 0.32, "sparse"), room=(1.5, 3))
    sections = {
        "I": Section(verse, bass=False, arp=False),
        "A": Section(verse, melody="a"),
        "B": Section(chorus),
        "C": Section(chorus, melody="b"),
    }
    return Piece(name, bpm, root, scale, arrangement, sections, "IABAC", seed, sevenths=True,
                 least_seconds=LEAST_SECONDS)


def campaign(name, seed, bpm, root, scale, verse, chorus):
    arrangement = Arrangement(pad=("choir", "pad", 4, 0.38), bass=("bass", "pulse", 2, 0.5),
                              arp=("pluck", "pluck", 4, 0.14, "up", 2), drums=("battle", 0.5),
                              lead=("brass", "legato", 5, 0.44, "heroic"), room=(0.75, 2))
    sections = {
        "I": Section(verse, drums=False, arp=False),
        "A": Section(verse, melody="a"),
        "B": Section(chorus, melody="b"),
        "C": Section(chorus, arp=True, drums=False, bass=True),
    }
    return Piece(name, bpm, root, scale, arrangement, sections, "IABACB", seed, least_seconds=LEAST_SECONDS)


def vorkash(name, seed, bpm, root, verse, chorus):
    arrangement = Arrangement(pad=("hollow", "drone", 3, 0.35), bass=("bass", "pulse", 2, 0.5),
                              arp=("pluck", "pluck", 5, 0.14, "broken", 2), drums=("tribal", 0.5),
                              lead=("reed", "lead", 5, 0.42, "busy"), room=(0.5, 2))
    sections = {
        "I": Section(verse, melody=None, arp=False),
        "A": Section(verse, melody="a"),
        "B": Section(chorus, melody="b"),
        "C": Section(verse, arp=True, drums=True),
    }
    return Piece(name, bpm, root, "phrygian_dominant", arrangement, sections, "IAABCBA", seed,
                 least_seconds=LEAST_SECONDS)


def exploration():
    arrangement = Arrangement(pad=("pad", "pad", 4, 0.38), bass=("bass", "eighths", 2, 0.42),
                              arp=("pluck", "pluck", 5, 0.18, "updown", 2), drums=("pulse", 0.4),
                              lead=("warm", "lead", 5, 0.42, "flowing"), room=(0.75, 3))
    sections = {"I": Section([0, 6, 3, 0], drums=False), "A": Section([0, 6, 3, 0], melody="a"),
                "B": Section([3, 4, 6, 4], melody="b"), "C": Section([5, 3, 6, 0])}
    return Piece("exploration", 112, 62, "mixolydian", arrangement, sections, "IAABCAB", 41,
                 least_seconds=LEAST_SECONDS)


def deepspace():
    arrangement = Arrangement(pad=("hollow", "drone", 3, 0.55), bass=("sub", "whole", 1, 0.45),
                              arp=("bell", "bell", 6, 0.1, "sparse", 16), drums=None,
                              lead=("glass", "swell", 6, 0.25, "sparse"), room=(2.0, 3))
    sections = {"A": Section([0, 0, 5, 5]), "B": Section([0, 1, 0, 6], melody="a"), "C": Section([3, 3, 0, 0])}
    return Piece("deepspace", 56, 45, "phrygian", arrangement, sections, "ABCB", 43, least_seconds=LEAST_SECONDS)


def pieces():
    out = [
        war("war00", 101, 120, 57, "minor", [0, 5, 3, 4], [5, 3, 6, 4]),
        war("war01", 102, 132, 52, "phrygian", [0, 1, 0, 6], [3, 1, 6, 0], drums="drive"),
        war("war02", 103, 126, 55, "harmonic", [0, 3, 4, 0], [5, 3, 4, 4]),
        war("war03", 104, 138, 50, "minor", [0, 6, 5, 4], [3, 4, 5, 6], drums="battle"),
        war("war04", 105, 116, 53, "dorian", [0, 3, 0, 4], [6, 3, 4, 0], lead="reed"),
        war("war05", 106, 128, 58, "minor", [0, 2, 5, 4], [3, 5, 6, 4], drums="drive"),
        war("war06", 107, 144, 51, "phrygian", [0, 1, 3, 1], [5, 4, 1, 0], drums="battle"),
        losing("losing00", 201, 66, 50, [0, 5, 3, 4], [5, 3, 0, 4]),
        losing("losing01", 202, 60, 53, [0, 3, 5, 4], [3, 0, 5, 6]),
        losing("losing02", 203, 70, 48, [0, 6, 5, 6], [3, 5, 4, 0]),
        losing("losing03", 204, 63, 55, [5, 3, 0, 4], [0, 5, 6, 4]),
        alliance("alliance00", 301, 92, 60, "major", [0, 4, 5, 3], [3, 4, 0, 0]),
        alliance("alliance01", 302, 88, 65, "lydian", [0, 1, 0, 4], [5, 3, 1, 4]),
        alliance("alliance02", 303, 96, 62, "major", [0, 3, 4, 0], [5, 2, 3, 4]),
        alliance("alliance03", 304, 84, 58, "mixolydian", [0, 6, 3, 0], [3, 4, 6, 0]),
        space("space00", 401, 72, 57, "lydian", [0, 1, 0, 4], [3, 1, 5, 4]),
        space("space02", 402, 66, 60, "major", [0, 3, 5, 4], [3, 0, 5, 1], arp="bell"),
        space("space03", 403, 76, 55, "dorian", [0, 3, 0, 6], [5, 3, 6, 0], lead="warm"),
        # The credits roll over this one: two open fifths that drift.
        space("space04", 404, 64, 50, "mixolydian", [0, 6, 0, 6], [3, 6, 0, 0], arp="bell", lead="warm"),
        space("space05", 405, 80, 62, "lydian", [0, 4, 1, 0], [5, 4, 1, 4], arp="pluck"),
        space("space06", 406, 70, 53, "minor", [0, 5, 2, 6], [3, 5, 6, 0]),
        space("space07", 407, 74, 59, "major", [0, 5, 3, 4], [1, 4, 0, 0], arp="bell", lead="warm"),
        space("space08", 408, 68, 56, "dorian", [0, 1, 3, 0], [6, 3, 1, 4]),
        exploration(),
        deepspace(),
        campaign("campaign00", 501, 104, 55, "minor", [0, 5, 6, 4], [2, 5, 3, 4]),
        campaign("campaign01", 502, 110, 60, "major", [0, 4, 5, 3], [0, 3, 4, 4]),
        vorkash("vorkash00", 601, 100, 52, [0, 1, 0, 6], [0, 3, 1, 0]),
        vorkash("vorkash01", 602, 116, 57, [0, 6, 5, 1], [3, 1, 0, 0]),
        vorkash("vorkash02", 603, 92, 50, [0, 3, 1, 0], [5, 6, 1, 0]),
        vorkash("vorkash03", 604, 124, 55, [0, 1, 3, 1], [6, 5, 1, 0]),
    ]
    return out


if __name__ == "__main__":
    m.write_pieces(pieces(), "Music", sys.argv)
