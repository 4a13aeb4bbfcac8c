// Weapon planning (slot 38): the empire's armament against its main rival's,
// class by class, turned into priorities for the three weapon classes and
// the three defence classes that the research choice and the ship designer
// read.
//
// Weapon classes: 0 mass driver (armour answers it), 1 beam (shields),
// 2 missile (point defence). The empire's tables run beam, missile, mass
// driver.
//
// Threads: the AI worker in the research phase, under the round's game-state
// lock; its draws come from the round's stream.
#include <cmath>
#include <cstdlib>

#include "ai/ai_civilization.h"
#include "ai/ai_turn_phases.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ratings.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

// Table position (beam, missile, mass driver) -> weapon class.
constexpr LONG kClassOf[3] = {1, 2, 0};
constexpr DWORD kNotDrawn = 0xFFFFFFFFu;
constexpr DWORD kFavouredBonus = 12;
constexpr DWORD kBeamOnlyPreference = 50;
constexpr LONG kLateYear = 2230;
constexpr float kNoWinner = -1000.0f;

// Per weapon class 0..2.
struct Armament {
  LONGLONG attack[3] = {};
  LONGLONG defense[3] = {};
  LONGLONG ships = 0;
};

classCivilization* ChooseRival(const classCivilization& civ) {
  // An enemy at war counts while it has at least a third of our might; else
  // the leading other major empire.
  const LONG enemy = civ.Relations().GetStrongestEnemy();
  if (enemy >= 0) {
    classCivilization* other = g_pGalaxy->GetCivilization(static_cast<ULONG>(enemy));
    if (other != nullptr && other->Statistics().m_MilitaryMight >= civ.Statistics().m_MilitaryMight / 3)
      return other;
  }
  const LONG leader = g_pGalaxy->Ratings().GetLeadingCivExcept(static_cast<ULONG>(civ.m_PlayerID));
  return leader >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(leader)) : nullptr;
}

}  // namespace

void CivAI::PlanWeaponPreferences() { RunWeaponPlanning(Civ(), 1); }

void classAICivilization_Vorkash::PlanWeaponPreferences() { RunWeaponPlanning(*this, 3); }

void RunWeaponPlanning(classCivilization& civ, int droppedDraws) {
  if (civ.AI().m_WeaponBasePreference[0] == kNotDrawn) {
    // The worker's stream is seeded per round from the game seed, so the
    // draws replay alike in both worker modes; the dropped draws stay.
    for (int i = 0; i < droppedDraws; ++i) crt_rand();
    for (int k = 0; k < 3; ++k) {
      civ.AI().m_WeaponBasePreference[k] = 0;
      civ.AI().m_WeaponBaseCounters[k] = 0;
    }
    civ.AI().m_WeaponBasePreference[crt_rand() % 3] += kFavouredBonus;
    if (!civ.Research().IsTechAllowedNamed("Mass Driver Theory") &&
        !civ.Research().IsTechAllowedNamed("Missile Weapon Theory"))
      civ.AI().m_WeaponBasePreference[0] = kBeamOnlyPreference;
  }

  const classCivilization* rival = ChooseRival(civ);
  if (rival == nullptr) return;

  // Fleets are skipped: their members are counted one by one.
  Armament theirs;
  Armament ours;
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (ship->IsFleet() || ship->IsRemoved() || ship->GetAttack(-1) <= 0) continue;
    if (ship->GetOwner() == rival->m_PlayerID) {
      for (LONG c = 0; c < 3; ++c) {
        theirs.attack[c] += ship->GetAttack(c);
        theirs.defense[c] += ship->GetDefense(c);
      }
      ++theirs.ships;
    } else if (ship->GetOwner() == civ.m_PlayerID) {
      for (LONG c = 0; c < 3; ++c) ours.attack[c] += ship->GetAttack(c);
      ++ours.ships;
    }
  }
  for (LONG c = 0; c < 3; ++c) {
    if (theirs.ships > 0) {
      theirs.attack[c] /= theirs.ships;
      theirs.defense[c] /= theirs.ships;
    }
    if (ours.ships > 0) ours.attack[c] = ours.attack[c] / ours.ships + 1;
  }

  const LONGLONG theirTotal = theirs.attack[0] + theirs.attack[1] + theirs.attack[2];
  const LONGLONG ourTotal = ours.attack[0] + ours.attack[1] + ours.attack[2];
  civ.AI().m_OutGunned = static_cast<double>(theirTotal) > 1.25 * static_cast<double>(ourTotal) ? 1 : 0;
  // Shields answer beams, point defence missiles, armour mass drivers.
  for (int k = 0; k < 3; ++k)
    civ.AI().m_DefenseClassPriority[k] = static_cast<DWORD>(2 * theirs.attack[kClassOf[k]]);

  float desire[3] = {};
  LONGLONG armament[3] = {};
  int winner = 0;
  float best = kNoWinner;
  for (int k = 0; k < 3; ++k) {
    const LONGLONG a = ours.attack[kClassOf[k]];
    const float p = static_cast<float>(civ.AI().m_WeaponBasePreference[k]);
    desire[k] =
        std::pow(static_cast<float>(a), 0.99f) + 1.5f * p - static_cast<float>(theirs.defense[kClassOf[k]]);
    if (desire[k] > best) {
      best = desire[k];
      winner = k;
    }
    armament[k] = desire[k] > 0.0f ? static_cast<LONGLONG>(std::sqrt(static_cast<double>(a))) : 0;
  }

  const bool late = g_pGalaxy->Calendar().m_lYear >= kLateYear;
  for (int k = 0; k < 3; ++k) {
    const LONGLONG p = civ.AI().m_WeaponBasePreference[k];
    // Early on the drawn preference leads; from 2230 the own armament and
    // the winning class do.
    civ.AI().m_WeaponClassPriority[k] =
        static_cast<DWORD>(late ? p / 3 + armament[k] : armament[k] / 2 + 2 * p);
  }
  if (late)
    civ.AI().m_WeaponClassPriority[winner] += static_cast<DWORD>((std::fabs(desire[winner]) + 2.0f) * 3.0f);
}
