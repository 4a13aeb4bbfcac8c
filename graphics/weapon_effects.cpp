/*
 * Answers two kinds of question for battle effects and ship logic: which animation, frames,
 * textures and sounds a component uses, with fallbacks for missing values, and which component of
 * a ship's design suits a purpose. The design searches copy the component list through
 * GetDesignComponents, filter it by class or ability, and keep one part by value, ratio, strength
 * or cost. They return null when nothing qualifies, as they do for a null ship or one without a
 * design. The weapon lookups by name search the component definitions instead of a ship.
 */
#include "graphics/weapon_effects.h"

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "data/component_def.h"
#include "data/ship_types.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

// These codes are compared with GetComponentClass, so they must stay equal to the values used in
// the component data.
constexpr LONG kWeapon = 1;
constexpr LONG kDefence = 2;
constexpr LONG kEngine = 3;
constexpr LONG kSensor = 4;
constexpr LONG kLifeSupport = 5;
constexpr LONG kHull = 6;

void CopyText(const char* text, char* out, std::size_t size) {
  if (out == nullptr || size == 0) return;
  // Text longer than the buffer is cut, and the result is still terminated.
  std::snprintf(out, size, "%s", text);
}

// Gives an empty list for a null ship or a missing design, so the searches can loop over it
// without a check of their own.
std::vector<CComponentDef*> Parts(const classStarShip* ship) {
  std::vector<CComponentDef*> parts;
  GetDesignComponents(ship, parts);
  return parts;
}

bool HasAbility(const CComponentDef* part, const char* ability) {
  // The comparison is exact, including case. A part without the key reads as empty text and so
  // matches none of the abilities asked for here. The part itself must not be null.
  return std::strcmp(part->GetString("Ability", ""), ability) == 0;
}

// Keeps the part whose value and value ratio both beat the kept ones (so
// the first of equals stays). The ratio of a part that costs nothing is
// infinite.
template <class Accept, class Value, class Ratio>
CComponentDef* BestByValueAndRatio(const classStarShip* ship, Accept accept, Value value, Ratio ratio) {
  CComponentDef* best = nullptr;
  double keptValue = 0.0;
  double keptRatio = 0.0;
  for (CComponentDef* part : Parts(ship)) {
    if (part == nullptr || !accept(part)) continue;
    const double c = value(part);
    const double r = ratio(part, c);
    // Both tests are strict and start from 0, so a part of value 0 is never kept. List order
    // matters when the tests disagree: with ratios of value per cost, value 10 at cost 10 (ratio
    // 1) and value 20 at cost 40 (ratio 0.5) cannot replace each other, so whichever comes first
    // stays. An infinite ratio cannot be beaten by any later part.
    if (c > keptValue && r > keptRatio) {
      best = part;
      keptValue = c;
      keptRatio = r;
    }
  }
  return best;
}

double PerCost(const CComponentDef* part, double value) {
  const auto cost = static_cast<double>(part->GetCost());
  // Handled apart because 0 divided by 0 would give NaN, which fails every comparison.
  if (cost == 0.0) return value > 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
  return value / cost;
}

// The strength rule of weapons and defences: strength, and cost per
// strength.
CComponentDef* BestByStrength(const classStarShip* ship, LONG componentClass) {
  return BestByValueAndRatio(
      ship, [componentClass](const CComponentDef* p) { return p->GetComponentClass() == componentClass; },
      [](const CComponentDef* p) { return static_cast<double>(p->GetStrength()); },
      [](const CComponentDef* p, double c) {
        const auto cost = static_cast<double>(p->GetCost());
        // Avoids a division by zero; a part of strength 0 loses on its value in any case.
        if (c == 0.0) return cost > 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
        return cost / c;
      });
}

// Ranks by MaxCapacity and capacity per cost. A part that has the ability but no MaxCapacity
// counts as 0 and is not returned.
CComponentDef* BestByAbility(const classStarShip* ship, const char* ability) {
  return BestByValueAndRatio(
      ship, [ability](const CComponentDef* p) { return HasAbility(p, ability); },
      [](const CComponentDef* p) { return static_cast<double>(p->GetInt("MaxCapacity", 0)); }, PerCost);
}

template <class Value>
CComponentDef* BestOfClassPerCost(const classStarShip* ship, LONG componentClass, Value value) {
  return BestByValueAndRatio(
      ship, [componentClass](const CComponentDef* p) { return p->GetComponentClass() == componentClass; }, value,
      PerCost);
}

// The cheapest part with the ability (unsigned comparison of the costs, the
// first of equals).
CComponentDef* CheapestWithAbility(const classStarShip* ship, const char* ability) {
  CComponentDef* best = nullptr;
  auto bestCost = std::numeric_limits<std::uint32_t>::max();
  for (CComponentDef* part : Parts(ship)) {
    if (part == nullptr || !HasAbility(part, ability)) continue;
    // As an unsigned number a cost of -1 would become 4294967295, so a negative cost ranks as very
    // dear, not as the cheapest.
    const auto cost = static_cast<std::uint32_t>(part->GetCost());
    // The null test lets the first match in even if its cost equals the starting maximum.
    if (best == nullptr || cost < bestCost) {
      best = part;
      bestCost = cost;
    }
  }
  return best;
}

// Ignores case and returns the first match among all weapon definitions; entries without a name
// are passed over.
CComponentDef* WeaponNamed(const char* name) {
  std::vector<CComponentDef*> weapons;
  CollectComponentDefsOfClass(kWeapon, weapons);
  for (CComponentDef* weapon : weapons) {
    const char* own = weapon != nullptr ? weapon->GetName() : nullptr;
    if (own != nullptr && plat::StrICmp(own, name) == 0) return weapon;
  }
  return nullptr;
}

}  // namespace

const char* GetWeaponAnimation(const CComponentDef* component) {
  // The default passed for a missing Animation is null, so callers must be ready for a null result
  // even with a valid component.
  return component != nullptr ? component->GetString("Animation", nullptr) : "Miniballs.x";
}

int GetLaunchFrame(const CComponentDef* component) {
  return component != nullptr ? component->GetInt("LaunchFrame", 1) : 1;
}

int GetImpactFrame(const CComponentDef* component) {
  // The two fallbacks differ: a component without the key gives 30, while no component at all
  // gives 1. GetFrameCount follows the same pattern.
  return component != nullptr ? component->GetInt("ImpactFrame", 30) : 1;
}

int GetFrameCount(const CComponentDef* component) {
  return component != nullptr ? component->GetInt("FrameCount", 30) : 1;
}

int GetScaleWidthPercent(const CComponentDef* component) {
  const int percent = component != nullptr ? component->GetInt("ScaleWidthPercent", 100) : 100;
  // A stored 0 counts as unset, so the width is never scaled to nothing. Negative values pass
  // through unchanged.
  return percent == 0 ? 100 : percent;
}

void GetExplosionTexture(const CComponentDef* component, char* out, std::size_t size) {
  CopyText(component != nullptr ? component->GetString("Explosion", "exp_01.png") : "exp_01.png", out, size);
}

void GetRandomExplosionTexture(char* out, std::size_t size) {
  // Returning here also leaves the random stream where it was.
  if (out == nullptr || size == 0) return;
  // The remainder runs from 0 to 12, so the names go from Exp_01.png to Exp_13.png; a draw of 25
  // gives 12 and thus Exp_13.png.
  std::snprintf(out, size, "Exp_%02d.png", crt_rand() % 13 + 1);
}

const char* GetAttackSound(const CComponentDef* component) {
  return component != nullptr ? component->GetString("AttackSound", "BATTLE_DEFAULT_ATTACK")
                              : "BATTLE_DEFAULT_ATTACK";
}

const char* GetDeflectSound(const CComponentDef* component) {
  return component != nullptr ? component->GetString("DeflectSound", "BATTLE_DEFAULT_DEFLECT")
                              : "BATTLE_DEFAULT_DEFLECT";
}

const char* GetExplosionSound(const CComponentDef* component) {
  // Drawn before the null check, so each call advances the random stream once whether or not there
  // is a component.
  const int first = crt_rand() % 3;
  if (component != nullptr) {
    // Steps down from the drawn number to the first sound that exists. If only ExplosionSound0 is
    // set, every draw ends there; if only ExplosionSound2 is set, a draw of 0 or 1 falls through
    // to the default.
    for (int n = first; n >= 0; --n) {
      const std::string key = "ExplosionSound" + std::to_string(n);
      if (const char* sound = component->GetValueText(key.c_str())) return sound;
    }
  }
  return "BATTLE_EXPLOSION_SMALL";
}

void GetDesignComponents(const classStarShip* ship, std::vector<CComponentDef*>& out) {
  // Clearing first means a caller's old entries never survive, even when there is no design. The
  // list is copied, but its pointers still refer to the design's own components.
  out.clear();
  const classShipTypes* design = ship != nullptr ? ship->GetDesign() : nullptr;
  if (design != nullptr) out = design->GetComponents();
}

CComponentDef* GetBestWeaponOfClass(LONG weaponClass, const classStarShip* ship) {
  CComponentDef* best = nullptr;
  for (CComponentDef* part : Parts(ship)) {
    if (part == nullptr || part->GetComponentClass() != kWeapon || part->GetWeaponClass() != weaponClass) continue;
    // Only strength counts here, and the first of equals stays. Because the first match is always
    // taken, a weapon of strength 0 can be returned, unlike in FindBestWeaponModule.
    if (best == nullptr || part->GetStrength() > best->GetStrength()) best = part;
  }
  return best;
}

CComponentDef* GetWeaponDefForType(LONG type) {
  // Any type other than 1 or 2 uses Miniballs0. If the named weapon is missing the default is
  // tried, so the result is null only when that is missing too.
  const char* name = type == 1 ? "ParticleBeam" : type == 2 ? "Sparrow" : "Miniballs0";
  if (CComponentDef* weapon = WeaponNamed(name)) return weapon;
  return GetDefaultWeaponDef();
}

CComponentDef* GetDefaultWeaponDef() {
  std::vector<CComponentDef*> weapons;
  CollectComponentDefsOfClass(kWeapon, weapons);
  for (CComponentDef* weapon : weapons) {
    const char* own = weapon != nullptr ? weapon->GetName() : nullptr;
    // Case matters here, unlike in WeaponNamed.
    if (own != nullptr && std::strcmp(own, "Miniballs0") == 0) return weapon;
  }
  return nullptr;
}

CComponentDef* FindBestWeaponModule(const classStarShip* ship) { return BestByStrength(ship, kWeapon); }
CComponentDef* FindBestDefenseModule(const classStarShip* ship) { return BestByStrength(ship, kDefence); }
CComponentDef* FindBestColonyModule(const classStarShip* ship) { return BestByAbility(ship, "Colonize"); }
CComponentDef* FindBestTroopModule(const classStarShip* ship) { return BestByAbility(ship, "Troops"); }
CComponentDef* FindBestSurveyModule(const classStarShip* ship) { return BestByAbility(ship, "Survey"); }

// A faster engine replaces the kept one only if it also gives more speed per cost; engines with
// speed 0 are never chosen.
CComponentDef* FindBestEngineModule(const classStarShip* ship) {
  return BestOfClassPerCost(ship, kEngine, [](const CComponentDef* p) { return static_cast<double>(p->GetSpeed()); });
}

CComponentDef* FindBestLifeSupportModule(const classStarShip* ship) {
  return BestOfClassPerCost(ship, kLifeSupport,
                            [](const CComponentDef* p) { return static_cast<double>(p->GetRange()); });
}

CComponentDef* FindBestSensorModule(const classStarShip* ship) {
  return BestOfClassPerCost(ship, kSensor,
                            [](const CComponentDef* p) { return static_cast<double>(p->GetSensorRange()); });
}

// This and the three searches below look at cost alone, so capacity plays no part and a free
// module wins.
CComponentDef* FindCheapestSpaceTruckModule(const classStarShip* ship) {
  return CheapestWithAbility(ship, "SpaceTruck");
}
CComponentDef* FindCheapestStarbaseModule(const classStarShip* ship) {
  return CheapestWithAbility(ship, "ConstructStarbase");
}
CComponentDef* FindCheapestSporeModule(const classStarShip* ship) { return CheapestWithAbility(ship, "Spore"); }
CComponentDef* FindCheapestTradeModule(const classStarShip* ship) { return CheapestWithAbility(ship, "Trade"); }

// Takes the first hull in the design's order, without comparing strength or cost.
CComponentDef* FindHullModule(const classStarShip* ship) {
  for (CComponentDef* part : Parts(ship)) {
    if (part != nullptr && part->GetComponentClass() == kHull) return part;
  }
  return nullptr;
}
