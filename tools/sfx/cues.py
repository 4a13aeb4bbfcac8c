#!/usr/bin/env python3
"""The interface's named cues, in the sound folder:
- "Good_Click1" to "_Click4", "Neutral_Click1" to "4" and "Evil_Click1" to
  "4": the empire screens' clicks in the voice of the player's alignment
  (1 a selection, 2 a button, 3 a confirmation, 4 a window closed): bright
  glassy tones for the good, clean ticks for the neutral, low buzzing
  knocks for the evil, so each number sounds alike in its kind;
- "Click1": a right click a map icon accepted, a soft low tick;
- "QV2_MainGameUI1": a race or opponent picked by its picture, a chime;
- "QV2_WonVote" and "QV2_LostVote": the assembly's result for the player,
  a rising major call or a falling minor one;
- "PlanetScreen_ClassA" and "PlanetScreen_ClassE": a planet shown in its
  window, a bright shimmer for a rich world, a low hum for a poor one;
- "QV2_SelPlanetTile1": a tile of the planet map picked, a small blip;
- "QV2_SelListBok1": an improvement placed, a knock under a chime;
- "Purchase": something bought outright, two bright pings over a rattle;
- "EmptyStar_Clicked": a star of nobody's clicked on the map, a hollow
  ping;
- the messages' cues: "mw" (a notice: two rising tones), "war" (war is
  declared: a low blast on a drum hit), "spy" (a defection feared: a
  tense low pulse) and "invasion" (a holding lost: a falling siren).

usage: cues.py SFX_FOLDER
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import sfxlib as s  # noqa: E402


def delayed(samples, seconds):
    return [0.0] * s.frames(seconds) + samples


def knock(seconds, start, end):
    return s.envelope(s.tone(seconds, start, end), 0.002, 3.0)


def clicks():
    """(name, samples, volume) of the alignment clicks."""
    out = []
    for n in range(1, 5):
        # Good: glassy sine tones with an octave over them.
        pitch = (1320.0, 1100.0, 880.0, 990.0)[n - 1]
        if n == 3:
            good = s.mix(s.envelope(s.tone(0.12, pitch), 0.002, 3.0),
                         delayed(s.envelope(s.tone(0.2, pitch * 1.5), 0.002, 3.0), 0.07))
        elif n == 4:
            good = s.mix(s.envelope(s.tone(0.12, pitch * 1.5), 0.002, 3.0),
                         delayed(s.envelope(s.tone(0.2, pitch), 0.002, 3.0), 0.07))
        else:
            good = s.envelope(s.mix(s.tone(0.06 * n + 0.06, pitch), s.scale(s.tone(0.06 * n + 0.06, pitch * 2), 0.3)),
                              0.002, 3.0)
        out.append(("Good_Click%d" % n, good, 0.4))
        # Neutral: short dry ticks.
        tick = knock(0.02 + 0.01 * n, 1600.0 - 150 * n, 1200.0 - 150 * n)
        if n >= 3:
            second = knock(0.04, 1300.0 if n == 3 else 900.0, 1000.0 if n == 3 else 700.0)
            tick = s.mix(tick, delayed(second, 0.06))
        out.append(("Neutral_Click%d" % n, tick, 0.45))
        # Evil: low square knocks with a buzz.
        low = (330.0, 260.0, 220.0, 196.0)[n - 1]
        evil = s.envelope(s.tone(0.05 + 0.02 * n, low, low * 0.8, "square"), 0.002, 2.5)
        if n >= 3:
            evil = s.mix(evil, delayed(s.envelope(s.tone(0.08, low * (0.75 if n == 3 else 0.6), low * 0.5, "square"),
                                                  0.002, 2.5), 0.07))
        out.append(("Evil_Click%d" % n, evil, 0.35))
    return out


def fanfare(notes, step, shape, length):
    voice = []
    for k, hz in enumerate(notes):
        voice = s.mix(voice, delayed(s.envelope(s.mix(s.tone(length, hz, shape=shape),
                                                      s.scale(s.tone(length, hz * 2), 0.25)), 0.01, 1.8), k * step))
    return voice


def main(root):
    def out(name, samples, volume=0.6):
        s.write(os.path.join(root, name + ".wav"), samples, volume)

    for name, samples, volume in clicks():
        out(name, samples, volume)
    out("Click1", knock(0.05, 500.0, 380.0), 0.35)
    out("QV2_MainGameUI1", s.envelope(s.mix(s.tone(0.35, 784.0), s.scale(s.tone(0.35, 1175.0), 0.4),
                                            s.scale(s.tone(0.35, 1568.0), 0.15)), 0.003, 2.5), 0.45)
    out("QV2_WonVote", fanfare([392.0, 494.0, 587.0, 784.0], 0.14, "saw", 0.6), 0.6)
    out("QV2_LostVote", fanfare([392.0, 349.0, 311.0, 262.0], 0.18, "saw", 0.7), 0.55)
    shimmer = s.mix(*[s.scale(s.tone(1.2, f, f * 1.01), 0.4 / (k + 1)) for k, f in enumerate((660.0, 990.0, 1320.0,
                                                                                             1980.0))])
    out("PlanetScreen_ClassA", s.envelope(shimmer, 0.3, 1.5), 0.45)
    hum = s.mix(s.tone(1.2, 110.0, 104.0), s.scale(s.tone(1.2, 165.0, 158.0, "saw"), 0.2),
                s.scale(s.noise(1.2, 71, 0.95), 0.3))
    out("PlanetScreen_ClassE", s.envelope(hum, 0.3, 1.5), 0.45)
    out("QV2_SelPlanetTile1", s.envelope(s.tone(0.06, 1400.0, 1600.0), 0.002, 2.0), 0.35)
    out("QV2_SelListBok1", s.mix(knock(0.1, 200.0, 100.0),
                                 delayed(s.envelope(s.mix(s.tone(0.3, 1046.0), s.scale(s.tone(0.3, 1568.0), 0.4)),
                                                    0.003, 2.5), 0.05)), 0.5)
    pings = s.mix(s.envelope(s.tone(0.25, 2093.0), 0.002, 3.0), delayed(s.envelope(s.tone(0.35, 2637.0), 0.002, 3.0),
                                                                        0.09))
    rattle = s.envelope(s.gate(s.noise(0.25, 91, 0.1), 92, 0.5, 0.015), 0.005, 2.0)
    out("Purchase", s.mix(pings, s.scale(rattle, 0.25)), 0.5)
    out("EmptyStar_Clicked", s.envelope(s.mix(s.tone(0.3, 587.0, 560.0), s.scale(s.tone(0.3, 1760.0), 0.1)),
                                        0.003, 3.0), 0.35)
    out("mw", s.mix(s.envelope(s.tone(0.25, 659.0), 0.005, 2.0), delayed(s.envelope(s.tone(0.4, 988.0), 0.005, 2.0),
                                                                          0.16)), 0.5)
    blast = s.envelope(s.mix(s.tone(1.1, 98.0, 92.0, "saw"), s.scale(s.tone(1.1, 147.0, 138.0, "saw"), 0.6)),
                       0.04, 1.6)
    drum = s.envelope(s.mix(s.noise(0.5, 131, 0.85), s.scale(s.tone(0.5, 80.0, 45.0), 0.8)), 0.003, 2.5)
    out("war", s.mix(blast, drum), 0.7)
    pulse = []
    for k in range(3):
        pulse = s.mix(pulse, delayed(s.envelope(s.tone(0.18, 147.0 if k % 2 == 0 else 156.0, shape="square"), 0.01,
                                                1.5), 0.24 * k))
    out("spy", s.mix(pulse, delayed(knock(0.03, 2200.0, 1800.0), 0.62)), 0.4)
    siren = s.envelope(s.mix(s.tone(1.0, 880.0, 440.0, "saw"), s.scale(s.tone(1.0, 660.0, 330.0), 0.5)), 0.02, 1.3)
    out("invasion", siren, 0.5)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
