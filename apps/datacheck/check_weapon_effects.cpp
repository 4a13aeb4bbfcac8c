// Data check of the battle's weapon effects: every model, texture and sound
// that a weapon's effect values name, and those the battle and the damage
// effects load by fixed name, must be there, and every sound must be a WAV
// file the mixer can read (checked by its header; no sound library here).
//  - "Animation" names a model of "gfx\weapons", "Explosion" a picture of
//    "gfx\explosions";
//  - "AttackSound", "ExplosionSound0" to "2" and "DeflectSound" name files
//    "<name>.wav" of "Sfx";
//  - the frame values are numbers from 0 to 10000 with the launch frame not
//    after the impact frame, and the width percent is not negative;
//  - the weapons the battles draw a shot as when a design carries no weapon
//    of the shot's class are there.
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "apps/datacheck/sound_files.h"
#include "data/component_def.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kWeaponClass = 1;
constexpr int kMostFrames = 10000;

// Models and pictures the battle, the shield glow and the damage bolts load
// by name, relative to "gfx".
const char* const kFixedGraphics[] = {
    "weapons/Miniballs.x",       "weapons/Defense_Sphere.x",  "weapons/shield_texture.png",
    "weapons/point_texture.png", "weapons/armor_texture.png", "weapons/elec_dmg_0.x",
    "weapons/elec_dmg_1.x",      "explosions/shockwave01.X",  "explosions/exp_01.png",
};

// The invasion's ground units' weapons and hit, and their sounds.
const char* const kInvasionGraphics[] = {
    "weapons/wfx_miniballs01.X",    "weapons/WFX_Sparrow01.X",       "weapons/wfx_spacecannon01.X",
    "weapons/WFX_Invasion_Laser.X", "weapons/WFX_SubspaceBlast01.X", "weapons/wfx_laser01.X",
    "explosions/explosion01.png",
};
const char* const kInvasionSounds[] = {"battle_mini_attack", "invasion_laser_attack", "battle_phasor_attack",
                                       "battle_explosion_small", "battle_explosion_small_2"};

// Sounds played by fixed name.
const char* const kFixedSounds[] = {
    "BATTLE_DEFAULT_ATTACK", "BATTLE_DEFAULT_DEFLECT", "BATTLE_EXPLOSION_SMALL", "battle_elec_damage_0",
    "battle_elec_damage_1",  "battle_elec_damage_2",   "battle_elec_damage_3",   "battle_elec_damage_4",
};

// The battles' stand-in weapons (by name, any case), with the shots each
// stands for.
const char* const kStandInWeapons[][2] = {
    {"ParticleBeam", "beam shots (type 1)"},
    {"Sparrow", "missile shots (type 2)"},
    {"Miniballs0", "every other shot, and the default weapon"},
};

// What the fleet battle scene loads and plays by name: the death explosions
// (a random one of 13) and their sounds, the engine emitters' particle and
// the asteroids of a battle in an asteroid field.
const char* const kBattleSceneGraphics[] = {
    "explosions/Exp_01.png", "explosions/Exp_02.png",  "explosions/Exp_03.png", "explosions/Exp_04.png",
    "explosions/Exp_05.png", "explosions/Exp_06.png",  "explosions/Exp_07.png", "explosions/Exp_08.png",
    "explosions/Exp_09.png", "explosions/Exp_10.png",  "explosions/Exp_11.png", "explosions/Exp_12.png",
    "explosions/Exp_13.png", "particles/particle.png", "models/Asteroid_0.x",   "models/Asteroid_1.x",
    "models/Asteroid_2.x",   "models/Asteroid_3.x",    "models/Asteroid_4.x",
};
const char* const kBattleSceneSounds[] = {
    "BATTLE_DEFAULT_EXPLOSION",   "BATTLE_DEFAULT_EXPLOSION_1",  "BATTLE_DEFAULT_EXPLOSION_2",
    "BATTLE_DEFAULT_EXPLOSION_3", "BATTLE_DEFAULT_EXPLOSION_4",  "BATTLE_DEFAULT_EXPLOSION_5",
    "BATTLE_STARBASE_EXPLOSION",  "BATTLE_MININGBASE_EXPLOSION",
};

void NeedGraphic(const std::string& install, const std::string& relative, const std::string& why,
                 datacheck::CheckResult& result) {
  if (!plat::FileExists(install + "/gfx/" + relative))
    result.errors.push_back("gfx/" + relative + ": missing (" + why + ")");
}

void NeedSound(const std::string& install, const std::string& name, const std::string& why,
               datacheck::CheckResult& result) {
  const std::string shown = "Sfx/" + name + ".wav";
  std::vector<unsigned char> bytes;
  if (!plat::ReadWholeFile(install + "/" + shown, bytes)) {
    result.errors.push_back(shown + ": missing (" + why + ")");
    return;
  }
  const std::string problem = datacheck::WavProblem(bytes);
  if (!problem.empty()) result.errors.push_back(shown + ": " + problem + " (" + why + ")");
}

datacheck::CheckResult CheckWeaponEffects(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::string& install = context.installFolder;
  for (const char* name : kFixedGraphics) NeedGraphic(install, name, "the battle loads it", result);
  for (const char* name : kFixedSounds) NeedSound(install, name, "the battle plays it", result);
  for (const char* name : kBattleSceneGraphics)
    NeedGraphic(install, name, "the fleet battle loads it", result);
  for (const char* name : kBattleSceneSounds) NeedSound(install, name, "the fleet battle plays it", result);
  for (const char* name : kInvasionGraphics) NeedGraphic(install, name, "the invasion view loads it", result);
  for (const char* name : kInvasionSounds) NeedSound(install, name, "the invasion view plays it", result);

  std::vector<CComponentDef*> weapons;
  CollectComponentDefsOfClass(kWeaponClass, weapons);
  int valued = 0;
  for (const CComponentDef* weapon : weapons) {
    if (weapon == nullptr) continue;
    const char* name = weapon->GetName();
    const std::string who = std::string("Data/QV2Types.xml: weapon '") + (name != nullptr ? name : "") + "'";
    if (weapon->HasValue("Animation") != 0) {
      ++valued;
      NeedGraphic(install, std::string("weapons/") + weapon->GetString("Animation", ""), who + " fires it",
                  result);
    }
    if (weapon->HasValue("Explosion") != 0)
      NeedGraphic(install, std::string("explosions/") + weapon->GetString("Explosion", ""),
                  who + " explodes with it", result);
    for (const char* key :
         {"AttackSound", "ExplosionSound0", "ExplosionSound1", "ExplosionSound2", "DeflectSound"}) {
      if (weapon->HasValue(key) != 0) NeedSound(install, weapon->GetString(key, ""), who + " " + key, result);
    }
    const int launch = weapon->GetInt("LaunchFrame", 1);
    const int impact = weapon->GetInt("ImpactFrame", 30);
    const int count = weapon->GetInt("FrameCount", 30);
    if (launch < 0 || impact < 0 || count < 0 || launch > kMostFrames || impact > kMostFrames ||
        count > kMostFrames)
      result.errors.push_back(who + ": frame values must lie in 0.." + std::to_string(kMostFrames));
    else if (launch > impact)
      result.errors.push_back(who + ": the launch frame comes after the impact frame");
    if (weapon->GetInt("ScaleWidthPercent", 100) < 0)
      result.errors.push_back(who + ": a negative width percent");
  }
  for (const auto& standIn : kStandInWeapons) {
    bool found = false;
    for (const CComponentDef* weapon : weapons) {
      const char* name = weapon != nullptr ? weapon->GetName() : nullptr;
      if (name != nullptr && plat::CompareNoCase(name, standIn[0]) == 0) found = true;
    }
    if (!found)
      result.errors.push_back(std::string("Data/QV2Types.xml: no weapon '") + standIn[0] +
                              "': the battles draw " + standIn[1] + " as it");
  }
  result.counts.push_back({"weapons with a shot model", valued});
  return result;
}

datacheck::DataCheckRegistrar s_registerWeaponEffects("weapon effects", &CheckWeaponEffects);

}  // namespace
