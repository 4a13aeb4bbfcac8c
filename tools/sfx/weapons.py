#!/usr/bin/env python3
"""The battle's weapon and damage sounds, in the sound folder:

- "BATTLE_DEFAULT_ATTACK": a short falling zap, the shot of a weapon that
  names no sound of its own; "BATTLE_DEFAULT_DEFLECT": a bright ring with a
  fast decay, a shot stopped by a defence; "BATTLE_EXPLOSION_SMALL": a
  low-passed noise burst;
- the weapon families' own sounds the bundled weapons name:
  "weapon_slug_attack" (a thump and a hiss), "weapon_beam_attack" (a humming
  sweep), "weapon_missile_attack" (a rising rush of noise),
  "weapon_explosion_medium" and "weapon_explosion_large" (longer, deeper
  bursts);
- "battle_elec_damage_0" to "battle_elec_damage_4": the crackle of a damaged
  ship's electrical bolt, five variants;
- the invasion's ground units: "battle_mini_attack" (a rattle of short
  pops: turrets, carriers and tanks; also the sample the options screen
  plays when the effects' volume changes), "invasion_laser_attack" (a thin
  rising zip: the soldiers), "battle_phasor_attack" (a lower, longer hum:
  the base edition's soldiers) and "battle_explosion_small_2" (a short dull
  burst: a tank's hit).

usage: weapons.py SFX_FOLDER
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import sfxlib as s  # noqa: E402


def explosion(seconds, seed, smooth, rumble_hz):
    body = s.envelope(s.noise(seconds, seed, smooth), 0.005, 2.0)
    rumble = s.envelope(s.tone(seconds, rumble_hz, rumble_hz * 0.5), 0.01, 3.0)
    return s.mix(body, s.scale(rumble, 0.5))


def main(root):
    def out(name, samples, volume=0.8):
        s.write(os.path.join(root, name + ".wav"), samples, volume)

    out("BATTLE_DEFAULT_ATTACK", s.envelope(s.tone(0.22, 1800.0, 400.0, "saw"), 0.003, 1.5), 0.6)
    out("BATTLE_DEFAULT_DEFLECT",
        s.envelope(s.mix(s.tone(0.3, 2400.0), s.scale(s.tone(0.3, 3600.0), 0.4)), 0.002, 4.0), 0.5)
    out("BATTLE_EXPLOSION_SMALL", explosion(0.6, 11, 0.85, 90.0))

    out("weapon_slug_attack",
        s.mix(s.envelope(s.tone(0.12, 160.0, 60.0), 0.002, 2.0),
              s.scale(s.envelope(s.noise(0.25, 21, 0.3), 0.002, 3.0), 0.5)), 0.7)
    out("weapon_beam_attack",
        s.envelope(s.mix(s.tone(0.45, 620.0, 880.0, "square"), s.scale(s.tone(0.45, 1240.0, 1760.0), 0.5)), 0.02,
                   1.0), 0.45)
    out("weapon_missile_attack", s.envelope(s.noise(0.6, 31, 0.6), 0.25, 1.0), 0.6)
    out("weapon_explosion_medium", explosion(0.9, 41, 0.9, 70.0))
    out("weapon_explosion_large", explosion(1.4, 51, 0.93, 50.0), 0.9)

    pops = s.gate(s.noise(0.18, 81, 0.2), 82, 0.5, 0.02)
    out("battle_mini_attack", s.envelope(pops, 0.002, 2.0), 0.5)
    out("invasion_laser_attack", s.envelope(s.tone(0.16, 900.0, 2600.0, "saw"), 0.003, 2.0), 0.45)
    out("battle_phasor_attack", s.envelope(s.tone(0.35, 420.0, 640.0, "square"), 0.01, 1.5), 0.4)
    out("battle_explosion_small_2", explosion(0.45, 91, 0.8, 110.0), 0.7)

    for n in range(5):
        crackle = s.gate(s.noise(0.2 + 0.05 * n, 61 + n, 0.1), 71 + n, 0.55, 0.012)
        buzz = s.scale(s.tone(0.2 + 0.05 * n, 110.0 + 20.0 * n, shape="square"), 0.25)
        out("battle_elec_damage_%d" % n, s.envelope(s.mix(crackle, buzz), 0.002, 1.5), 0.55)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
