/*
 * Decides after a turn whether a major empire has won, reading the galaxy through const references
 * and changing only the culture counters. Check makes two passes over the major slots: the first
 * advances the counters, the second tests the rules for each living empire and returns at the
 * first hit. A turn counted in the first pass can therefore win in the same call, and a second
 * call for the same turn would count it twice.
 */
#include "galaxy/observer_victory.h"

#include <cstddef>

#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_victory.h"
#include "platform/safeguards.h"

namespace {

constexpr DWORD kAllied = 9;
constexpr DWORD kTeam = 10;

// What CheckEliminated would decide, without the destruction it does: an
// empire without people has fallen even before its turn says so.
bool IsLivingCiv(const classCivilization* civ) {
  return civ != nullptr && civ->Banner().m_Eliminated == 0 && civ->Statistics().m_Population > 0;
}

const classCivilization* Major(const classGalaxy& galaxy, LONG slot) {
  return galaxy.GetCivilization(static_cast<ULONG>(slot));
}

bool HoldsVictoryTech(const classGalaxy& galaxy, const classCivilization& civ) {
  if (galaxy.Victory().m_VictoryRules[classGalaxy::VICTORY_TECH] == 0) return false;
  const LONG techId = galaxy.Techs().GetSpecialTechId(classGalaxy::SPECIAL_TECH_VICTORY);
  // A stored value of -1 is what counts as holding the technology; an id outside the vector means
  // no victory.
  return techId >= 0 && static_cast<size_t>(techId) < civ.Research().m_TechPoints.size() &&
         civ.Research().m_TechPoints[techId] == -1;
}

bool HasConquered(const classGalaxy& galaxy, LONG slot) {
  for (LONG other = 0; other < NUM_MAJOR_CIV_SLOTS; ++other)
    if (other != slot && IsLivingCiv(Major(galaxy, other))) return false;
  // Besides the major slots only this race can block conquest; other empires may still be alive.
  const classCivilization* menace = galaxy.Empires().GetCivOfRace(static_cast<ULONG>(RACE_ID_MENACE));
  return menace == nullptr || !IsLivingCiv(menace);
}

// Relations are read from each other empire's side towards the slot, and one living major that is
// neither allied nor teamed refuses the victory.
bool HasAllianceVictory(const classGalaxy& galaxy, LONG slot) {
  if (galaxy.Victory().m_VictoryRules[classGalaxy::VICTORY_ALLIED] == 0) return false;
  bool anyAlly = false;
  for (LONG other = 0; other < NUM_MAJOR_CIV_SLOTS; ++other) {
    const classCivilization* civ = Major(galaxy, other);
    if (other == slot || !IsLivingCiv(civ)) continue;
    const DWORD relation = civ->Relations().GetRelation(static_cast<ULONG>(slot));
    if (relation != kAllied && relation != kTeam) return false;
    anyAlly = true;
  }
  // Without a living partner there is no alliance, so a sole surviving major does not win this way
  // while the Menace still blocks conquest.
  return anyAlly;
}

bool IsAtPeace(const classGalaxy& galaxy, LONG slot) {
  for (LONG other = 0; other < NUM_MAJOR_CIV_SLOTS; ++other) {
    const classCivilization* civ = Major(galaxy, other);
    if (other != slot && IsLivingCiv(civ) && civ->Relations().IsAtWarWith(static_cast<ULONG>(slot)))
      return false;
  }
  return true;
}

bool CultureRuleOn(const classGalaxy& galaxy) {
  return galaxy.Victory().m_VictoryRules[classGalaxy::VICTORY_CULTURAL] != 0 &&
         galaxy.Calendar().m_lYear > classGalaxy::FIRST_YEAR;
}

}  // namespace

ObserverVictory CObserverVictory::Check(const classGalaxy& galaxy) {
  if (CultureRuleOn(galaxy))
    for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
      const classCivilization* civ = Major(galaxy, slot);
      // A share of exactly 75 does not count. A turn that fails the test leaves the counter as it
      // is, so the counted turns need not be consecutive.
      if (IsLivingCiv(civ) && civ->Statistics().m_TerritoryShare > kCultureShare && IsAtPeace(galaxy, slot))
        ++m_CultureTurns[slot];
    }

  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    const classCivilization* civ = Major(galaxy, slot);
    if (!IsLivingCiv(civ)) continue;
    if (HoldsVictoryTech(galaxy, *civ)) return {classGalaxy::GAME_OVER_TECHNOLOGY, slot};
    if (HasConquered(galaxy, slot)) return {classGalaxy::GAME_OVER_CONQUEST, slot};
    if (HasAllianceVictory(galaxy, slot)) return {classGalaxy::GAME_OVER_ALLIANCE, slot};
    // The counter must pass 10, so the eleventh counted turn wins. Testing the rule again keeps
    // turns counted earlier from winning while it is off.
    if (CultureRuleOn(galaxy) && m_CultureTurns[slot] > kCultureTurns)
      return {classGalaxy::GAME_OVER_CULTURE, slot};
  }
  return {};
}
