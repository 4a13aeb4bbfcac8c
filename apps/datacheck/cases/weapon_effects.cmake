# Broken weapon-effect values: a shot model, an explosion picture and a sound
# that do not exist, frames out of order, and a missing stand-in weapon.
qv_datacheck_cases("weapon effects"
  "weapon_animation|Data/QV2Types.xml|<Animation>Beam.x<|<Animation>LostBeam.x<|gfx/weapons/LostBeam.x|'PulseLaser'"
  "weapon_explosion|Data/QV2Types.xml|<Explosion>Exp_06.png<|<Explosion>Exp_99.png<|gfx/explosions/Exp_99.png|'GuidedMissile'"
  "weapon_sound|Data/QV2Types.xml|<AttackSound>weapon_slug_attack<|<AttackSound>lost_attack<|Sfx/lost_attack.wav|'MassDriver'"
  "weapon_frames|Data/QV2Types.xml|<LaunchFrame>1<|<LaunchFrame>31<|'MassDriver'|launch frame comes after"
  "weapon_stand_in|Data/QV2Types.xml|<Weapon Name=\"Sparrow\">|<Weapon Name=\"Swallow\">|no weapon 'Sparrow'|missile shots"
  "weapon_sound_not_wav|Sfx/BATTLE_DEFAULT_DEFLECT.wav|@copy|Data/QV2Types.xml|Sfx/BATTLE_DEFAULT_DEFLECT.wav|not a RIFF WAVE")
