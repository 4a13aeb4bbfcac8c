// classStarShip: attack and defence per weapon type (base, effective and
// with the assists of nearby starbases), the family of starbase assist sums,
// the strongest-ship record, and the damage rolls that both battle kinds
// fire with.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/debug_log.h"
#include "data/component_def.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/sector_mapper.h"
#include "objects/colony.h"
#include "objects/starbase.h"
#include "objects/starbase_assist.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

// Works out what a ship hits and withstands with, then turns those strengths into random damage.
// The getters start from the design's value, add flat amounts and scale by a percentage built from
// the owner's combat level and abilities; the full variants add what nearby military starbases
// lend. FireWeapon and FireCombined know nothing of ships: they take strengths and a caller's
// array of three defences, one per weapon class, which they wear down in place, so the order of
// shots matters. GetWeaponOrder ranks a design's weapons against such an array.
constexpr int kAbilityWeapons = 1;
constexpr int kAbilityDefense = 2;

// A percentage sum below -100 counts as -99: exactly -100 still zeroes the
// value, one point less leaves 1 % of it.
long long EffectivePercent(long long pct) { return pct < -100 ? -99 : pct; }

// The accuracy share of a shot's strength it always deals: luck / 100, from
// 0 (a negative luck) to 1 (100 and more).
double AccuracyShare(LONG luck) {
  const double share = static_cast<double>(luck) / 100.0;
  return share < 0.0 ? 0.0 : share > 1.0 ? 1.0 : share;
}

// The damage a strength rolls before defences: at least its accuracy share,
// at most all of it; 0 when the range is empty or the roll is below 1.
LONG RollStrength(long long strength, double share) {
  // Strength 40 at share 0.25 gives a low of 10 and a span of 31, so the roll lies in 10..40. At
  // share 1 the span is 1 and the full strength always comes out.
  long long low = static_cast<long long>(TruncToLong(static_cast<double>(strength) * share));
  if (low < 0) low = 0;
  const long long span = strength - low + 1;
  // Also guards the modulo below: strength -1 leaves a span of exactly 0.
  if (span <= 0) return 0;
  const long long rolled = low + crt_rand() % span;
  return rolled < 1 ? 0 : ClampToLong(rolled);
}

// What the defence of class k absorbs, with the two others (i, j) behind it.
LONG RollAbsorption(const LONG d[3], int k, int i, int j) {
  // With defences {10, 9, 16} and k = 0, the class's own part rolls 0..10 and the other two add
  // the root of a roll in 0..25, at most 5. An own defence of 0 still leaves the root part.
  const long long others = static_cast<long long>(d[i]) + d[j] + 1;
  const long long x = others > 0 ? crt_rand() % others : 0;
  const long long own = static_cast<long long>(d[k]) + 1;
  if (own <= 0) return 0;
  return ClampToLong(crt_rand() % own + TruncToLong(std::sqrt(static_cast<double>(x))));
}

// Stops at 0: a defence of 3 hit by 5 ends at 0, and the surplus is dropped.
void WearDown(LONG& defence, LONG amount) { defence = defence > amount ? defence - amount : 0; }

}  // namespace

// ---- Attack and defence ----

float classStarShip::GetBaseAttack(LONG type) {
  return m_pDesign != nullptr ? m_pDesign->GetAttack(type) : 0.0f;
}

float classStarShip::GetBaseDefense(LONG type) {
  return m_pDesign != nullptr ? m_pDesign->GetDefense(type) : 0.0f;
}

LONG classStarShip::GetAttack(LONG type) {
  if (m_lHitPoints < 0 || m_pDesign == nullptr) return 0;
  long long base = TruncToLong(m_pDesign->GetAttack(type));
  if (IsStarbase()) base += m_pStarbase->GetStarbaseAttack(type);
  classCivilization* civ = GetOwnerCiv();
  // This bonus is flat and joins the base before the percentage, so an armed ship has it scaled
  // too, while an unarmed one gets it as it is.
  if (g_pGalaxy != nullptr && g_pGalaxy->Senate().IsRZLawActive(classGalaxy::RZ_LAW_TROOP_BONUS) &&
      (m_dwAbilities & SHIP_ABILITY_TROOPS) && civ != nullptr && civ->TradeRoutes().m_RZMember != 0)
    base += g_pGalaxy->Senate().GetRZLawValue(classGalaxy::RZ_LAW_TROOP_BONUS);

  if ((m_dwAbilities & SHIP_ABILITY_ARMED) && base > 0) {
    // Combat level 2, quality 5 and a weapons ability of 10 give 36 %. Base 50 with an attack
    // bonus of 4 then yields 136 * 54 / 100 = 73; in orbit the 54 first becomes 68, which yields
    // 92.
    const long long pct =
        EffectivePercent(10LL * (civ != nullptr ? civ->Treasury().m_CombatLevel : 0) + m_lQuality +
                         (civ != nullptr ? civ->Abilities().GetAbility(kAbilityWeapons) : 0) + 1);
    long long value = base + m_lAttackBonus;
    // A ship in orbit fights from its planet's cover.
    if (m_pOrbitedPlanet != nullptr) value = TruncToLong(static_cast<double>(value) * 1.25 + 1.0);
    const LONG result = ClampToLong((pct + 100) * value / 100);
    if (result < 0) DebugMessage("AI Report: Negative Attack from Ability");
    return result;
  }
  // Unarmed ships and bases of 0 or less skip the percentage, the attack bonus and the orbit
  // cover. A negative base is logged but still returned, so callers must cope with values below 0.
  if (base < 0) DebugMessage("AI Report: Negative Attack from Base result");
  return ClampToLong(base);
}

LONG classStarShip::GetDefense(LONG type) {
  if (m_pDesign == nullptr) return 0;
  // Troops that sit in orbit are only cargo to an attacker.
  if ((m_dwAbilities & SHIP_ABILITY_TROOPS) && m_pOrbitedPlanet != nullptr) return 1;
  long long base = TruncToLong(m_pDesign->GetDefense(type));
  if (IsStarbase()) base += m_pStarbase->GetStarbaseDefense(type);
  // Leaves before the defence bonus is added, so that bonus cannot give a defence to a ship that
  // has none of this type.
  if (base <= 0) return ClampToLong(base);
  classCivilization* civ = GetOwnerCiv();
  // A defence ability of 10, combat level 1 and a colony bonus of 5 make 26 %; base 30 with a
  // defence bonus of 10 gives 126 * 40 / 100 = 50.
  const long long pct = EffectivePercent(
      (civ != nullptr ? civ->Abilities().GetAbility(kAbilityDefense) + 10LL * civ->Treasury().m_CombatLevel
                      : 0) +
      (m_pHomeColony != nullptr ? m_pHomeColony->GetBonus(COLONY_BONUS_STARSHIP) : 0) + 1);
  return ClampToLong((pct + 100) * (base + m_lDefenseBonus) / 100);
}

LONG classStarShip::GetFullAttack() {
  float assist[3];
  GetStarbaseAttackAssist(assist);
  // The fractions of the three assists are summed before truncation, so two halves still count as
  // 1. The member keeps the result of the latest call and does not follow later changes.
  m_lLastFullAttack = TruncToLong(static_cast<double>(GetAttack(-1)) + assist[0] + assist[1] + assist[2]);
  return m_lLastFullAttack;
}

LONG classStarShip::GetFullDefense() {
  float assist[3];
  GetStarbaseDefenseAssist(assist);
  m_lLastFullDefense = TruncToLong(static_cast<double>(GetDefense(-1)) + assist[0] + assist[1] + assist[2]);
  return m_lLastFullDefense;
}

// ---- Starbase assists ----

template <typename Visit>
void classStarShip::ForEachStarbaseInRange(LONG type, bool ownersOnly, Visit visit) {
  ForEachAssistingStarbase(*this, m_lOwner, type, ownersOnly, visit);
}

void classStarShip::GetStarbaseAttackAssist(float out[3]) {
  // Cleared before the early return, because callers add all three values without checking. One
  // class with a design attack of 1 is enough to receive the assists of all three.
  out[0] = out[1] = out[2] = 0.0f;
  // Only a ship with guns of its own is helped to aim them.
  if (GetBaseAttack(1) < 1.0f && GetBaseAttack(2) < 1.0f && GetBaseAttack(0) < 1.0f) return;
  // Assists stack: each base visited adds its full share.
  ForEachStarbaseInRange(STARBASE_TYPE_MILITARY, true, [&](classStarShip&, classStarbase& record) {
    for (int t = 0; t < 3; ++t) out[t] += record.m_AttackAssist[t];
  });
}

void classStarShip::GetStarbaseDefenseAssist(float out[3]) {
  out[0] = out[1] = out[2] = 0.0f;
  // The test reads the design's defence, not GetDefense, so bonuses do not qualify a ship.
  if (GetBaseDefense(1) < 1.0f && GetBaseDefense(2) < 1.0f && GetBaseDefense(0) < 1.0f) return;
  ForEachStarbaseInRange(STARBASE_TYPE_MILITARY, true, [&](classStarShip&, classStarbase& record) {
    for (int t = 0; t < 3; ++t) out[t] += record.m_DefenseAssist[t];
  });
}

LONG classStarShip::GetStarbaseRepairAssist() {
  long long sum = 0;
  ForEachStarbaseInRange(STARBASE_TYPE_MILITARY, true, [&](classStarShip&, classStarbase& record) {
    sum += record.m_Abilities[SB_REPAIR_ASSIST];
  });
  return ClampToLong(sum);
}

LONG classStarShip::GetStarbaseSpeedAssist() {
  if (IsStarbase()) return 0;
  long long sum = 0;
  ForEachStarbaseInRange(STARBASE_TYPE_MILITARY, true, [&](classStarShip&, classStarbase& record) {
    sum += record.GetAbilityValue(SB_SPEED_ASSIST);
  });
  return ClampToLong(sum);
}

LONG classStarShip::GetStarbaseSlowdown() {
  classCivilization* civ = GetOwnerCiv();
  long long sum = 0;
  // Passing false lets the visit reach other owners' bases; the ship's own are then skipped before
  // any relation is looked up.
  ForEachStarbaseInRange(STARBASE_TYPE_MILITARY, false, [&](classStarShip& base, classStarbase& record) {
    // Anyone short of friendship (relation below 6) is slowed.
    if (base.GetOwner() != m_lOwner && civ->Relations().GetRelation(base.GetOwner()) < 6)
      sum += record.GetAbilityValue(SB_SLOW_ENEMIES);
  });
  return ClampToLong(sum);
}

LONG classStarShip::GetStarbaseTradeAssist(LONG income) {
  long long percent = 0;
  ForEachStarbaseInRange(STARBASE_TYPE_ECONOMIC, true, [&](classStarShip&, classStarbase& record) {
    percent += record.m_Abilities[SB_TRADE];
  });
  // An income of 50 at 30 % gives 15. An income of 3 at 10 % truncates to 0 and is raised to 1, as
  // is any non-zero income with no base in range.
  const LONG result = ClampToLong(static_cast<long long>(income) * percent / 100);
  // Any income at all earns the route a little.
  return result == 0 && income != 0 ? 1 : result;
}

void classStarShip::RecordStrongestShip() {
  if (IsFleet()) return;
  classCivilization* civ = GetOwnerCiv();
  if (civ == nullptr) return;
  // Attack counts in full and defence by half: attack 20 with defence 15 scores 27. An equal score
  // does not replace the holder, except that an armed ship may enter with 0 while the record is
  // still 0.
  const LONG strength = GetDefense(-1) / 2 + GetAttack(-1);
  const DWORD held = static_cast<DWORD>(civ->Statistics().GetStrongestShipValue());
  // The record only holds strengths of 0 and more: a negative strength read
  // unsigned would beat every real ship.
  if (strength >= 0 &&
      (held < static_cast<DWORD>(strength) || (held == 0 && (m_dwAbilities & SHIP_ABILITY_ARMED))))
    civ->Statistics().RecordStrongestShip(strength, m_Name.c_str());
}

// ---- Damage rolls ----

LONG classStarShip::FireWeapon(LONG weaponClass, LONG strength, LONG bonus, LONG defences[3], LONG luck) {
  if (weaponClass < 0 || weaponClass > 2) return 0;
  const int k = static_cast<int>(weaponClass);
  // i and j become the two classes other than k: 1 and 2 for class 0, 0 and 2 for class 1, 0 and 1
  // for class 2.
  const int i = k == 0 ? 1 : 0;
  const int j = k == 2 ? 1 : 2;
  const LONG rolled = RollStrength(static_cast<long long>(strength) + bonus, AccuracyShare(luck));
  // A shot that rolls nothing wears no defence down.
  if (rolled < 1) return 0;
  // Absorption is rolled before the wear, so the shot meets the defences as they stood when it was
  // fired.
  const LONG absorbed = RollAbsorption(defences, k, i, j);
  const LONG damage = rolled > absorbed ? rolled - absorbed : 0;
  if (defences[k] > 0) {
    // Wear takes the whole roll, not just the damage that got through. A roll of 12 against a
    // defence of 8 with 5 absorbed deals 7 and leaves that defence at 0.
    WearDown(defences[k], rolled);
  } else if (defences[i] != defences[j]) {
    // With its own defence gone, the shot wears the stronger of the other two; a tie is settled by
    // a near-even draw.
    WearDown(defences[i] > defences[j] ? defences[i] : defences[j], rolled);
  } else {
    WearDown(crt_rand() % 100 > 50 ? defences[i] : defences[j], rolled);
  }
  return damage;
}

LONG classStarShip::FireCombined(const float attacks[3], LONG defences[3], LONG luck) {
  const double share = AccuracyShare(luck);
  LONG rolled[3] = {};
  // The order of the draws here and in the absorptions below decides which random number each
  // class gets, so reordering them changes the outcome for the same seed.
  for (int k : {1, 0, 2}) rolled[k] = RollStrength(TruncToLong(attacks[k]), share);
  LONG absorbed[3] = {};
  // All three absorptions read the defences before any wear, unlike three FireWeapon calls in a
  // row.
  absorbed[2] = RollAbsorption(defences, 2, 0, 1);
  absorbed[1] = RollAbsorption(defences, 1, 0, 2);
  absorbed[0] = RollAbsorption(defences, 0, 1, 2);
  long long damage = 0;
  // Each class is cut off at 0 by itself, so spare absorption in one does not help another: rolls
  // {10, 4, 6} against {3, 9, 6} deal 7.
  for (int k = 0; k < 3; ++k) damage += rolled[k] > absorbed[k] ? rolled[k] - absorbed[k] : 0;

  LONG& d0 = defences[0];
  LONG& d1 = defences[1];
  LONG& d2 = defences[2];
  // These are references into the caller's array, so each step sees the wear of the one before.
  // With {5, 0, 4} and rolls {6, 3, 2}, class 0 empties d0, class 1 finds d1 empty and takes d2 to
  // 1, and class 2 then takes it to 0. A random number is drawn only on a tie.
  if (d0 >= 1)
    WearDown(d0, rolled[0]);
  else if (d2 < d1 || (d2 == d1 && crt_rand() % 100 > 50))
    WearDown(d1, rolled[0]);
  else
    WearDown(d2, rolled[0]);
  if (d1 != 0)
    WearDown(d1, rolled[1]);
  else if (d2 < d0 || (d2 == d0 && crt_rand() % 100 > 50))
    WearDown(d0, rolled[1]);
  else
    WearDown(d2, rolled[1]);
  if (d2 >= 1)
    WearDown(d2, rolled[2]);
  else if (d1 > d0 || (d1 == d0 && crt_rand() % 100 < 51))
    WearDown(d1, rolled[2]);
  else
    WearDown(d0, rolled[2]);
  return ClampToLong(damage);
}

bool classStarShip::WeaponBetter(LONG classA, LONG strengthA, LONG classB, LONG strengthB,
                                 const LONG defences[3]) {
  // Estimates absorption without drawing random numbers: the class's defence plus the root of the
  // other two, the upper end of what RollAbsorption gives. For {10, 9, 16}, class 0 expects 15 and
  // class 1 expects 14.
  auto expected = [&](LONG k) -> long long {
    if (k < 0 || k > 2) return 0;
    const long long others = static_cast<long long>(defences[(k + 1) % 3]) + defences[(k + 2) % 3];
    return TruncToLong(static_cast<double>(defences[k]) +
                       std::sqrt(others > 0 ? static_cast<double>(others) : 0.0));
  };
  auto score = [&](LONG k, LONG strength) -> long long {
    // An unknown class scores 0, which still beats a real weapon weaker than its expected
    // absorption.
    return k < 0 || k > 2 ? 0 : strength - expected(k);
  };
  // Ties return true in both directions, so this alone is no strict ordering.
  return score(classA, strengthA) >= score(classB, strengthB);
}

void classStarShip::GetWeaponOrder(const LONG defences[3], std::vector<const CComponentDef*>& out) const {
  // Cleared first, so a ship without a design yields an empty list instead of the caller's old
  // contents.
  out.clear();
  if (m_pDesign == nullptr) return;
  for (const CComponentDef* part : m_pDesign->GetComponents())
    if (part != nullptr && part->GetComponentClass() == 1) out.push_back(part);
  // The sort needs a strict ordering, and a comparison that is true for equals would be undefined
  // behaviour. Equal weapons keep the design's order. The ranking holds for the defences passed in
  // and goes stale as they wear down.
  std::stable_sort(out.begin(), out.end(), [defences](const CComponentDef* a, const CComponentDef* b) {
    // Strictly better first: "at least as good" both ways keeps the order.
    return WeaponBetter(a->GetWeaponClass(), a->GetStrength(), b->GetWeaponClass(), b->GetStrength(),
                        defences) &&
           !WeaponBetter(b->GetWeaponClass(), b->GetStrength(), a->GetWeaponClass(), a->GetStrength(),
                         defences);
  });
}
