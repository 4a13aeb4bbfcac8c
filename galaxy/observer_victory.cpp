#include "galaxy/observer_victory.h"

#include <cstddef>

#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "platform/safeguards.h"

namespace {

constexpr DWORD kAllied = 9;
constexpr DWORD kTeam = 10;

// What CheckEliminated would decide, without the destruction it does: an
// empire without people has fallen even before its turn says so.
bool IsLivingCiv(const classCivilization* civ) {
  return civ != nullptr && civ->m_Eliminated == 0 && civ->m_Population > 0;
}

const classCivilization* Major(const classGalaxy& galaxy, LONG slot) {
  return galaxy.GetCivilization(static_cast<ULONG>(slot));
}

bool HoldsVictoryTech(const classGalaxy& galaxy, const classCivilization& civ) {
  if (galaxy.m_VictoryRules[classGalaxy::VICTORY_TECH] == 0) return false;
  const LONG techId = galaxy.GetSpecialTechId(classGalaxy::SPECIAL_TECH_VICTORY);
  return techId >= 0 && static_cast<size_t>(techId) < civ.m_TechPoints.size() &&
         civ.m_TechPoints[techId] == -1;
}

bool HasConquered(const classGalaxy& galaxy, LONG slot) {
  for (LONG other = 0; other < NUM_MAJOR_CIV_SLOTS; ++other)
    if (other != slot && IsLivingCiv(Major(galaxy, other))) return false;
  const classCivilization* menace = galaxy.GetCivOfRace(static_cast<ULONG>(RACE_ID_MENACE));
  return menace == nullptr || !IsLivingCiv(menace);
}

bool HasAllianceVictory(const classGalaxy& galaxy, LONG slot) {
  if (galaxy.m_VictoryRules[classGalaxy::VICTORY_ALLIED] == 0) return false;
  bool anyAlly = false;
  for (LONG other = 0; other < NUM_MAJOR_CIV_SLOTS; ++other) {
    const classCivilization* civ = Major(galaxy, other);
    if (other == slot || !IsLivingCiv(civ)) continue;
    const DWORD relation = civ->GetRelation(static_cast<ULONG>(slot));
    if (relation != kAllied && relation != kTeam) return false;
    anyAlly = true;
  }
  return anyAlly;
}

bool IsAtPeace(const classGalaxy& galaxy, LONG slot) {
  for (LONG other = 0; other < NUM_MAJOR_CIV_SLOTS; ++other) {
    const classCivilization* civ = Major(galaxy, other);
    if (other != slot && IsLivingCiv(civ) && civ->IsAtWarWith(static_cast<ULONG>(slot))) return false;
  }
  return true;
}

bool CultureRuleOn(const classGalaxy& galaxy) {
  return galaxy.m_VictoryRules[classGalaxy::VICTORY_CULTURAL] != 0 &&
         galaxy.m_lYear > classGalaxy::FIRST_YEAR;
}

}  // namespace

ObserverVictory CObserverVictory::Check(const classGalaxy& galaxy) {
  if (CultureRuleOn(galaxy))
    for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
      const classCivilization* civ = Major(galaxy, slot);
      if (IsLivingCiv(civ) && civ->m_TerritoryShare > kCultureShare && IsAtPeace(galaxy, slot))
        ++m_CultureTurns[slot];
    }

  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    const classCivilization* civ = Major(galaxy, slot);
    if (!IsLivingCiv(civ)) continue;
    if (HoldsVictoryTech(galaxy, *civ)) return {classGalaxy::GAME_OVER_TECHNOLOGY, slot};
    if (HasConquered(galaxy, slot)) return {classGalaxy::GAME_OVER_CONQUEST, slot};
    if (HasAllianceVictory(galaxy, slot)) return {classGalaxy::GAME_OVER_ALLIANCE, slot};
    if (CultureRuleOn(galaxy) && m_CultureTurns[slot] > kCultureTurns)
      return {classGalaxy::GAME_OVER_CULTURE, slot};
  }
  return {};
}
