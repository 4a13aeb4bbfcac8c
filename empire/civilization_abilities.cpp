// An empire's abilities: the race's bonus, the lasting adjustments, the
// cached totals with the trade goods, the senate and the starbases, the
// read rule with the galaxy's modifier and the Disease, the super ability
// and the colonisation levels.
#include "empire/civilization_abilities.h"

#include <algorithm>
#include <iterator>

#include "core/debug_log.h"
#include "data/empire_records.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_research.h"
#include "empire/election.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

// A trade-good slot record's words: kind, owner, ability index, amount.
constexpr int kSlotKind = 0;
constexpr int kSlotAbility = 2;
constexpr int kSlotAmount = 3;
constexpr LONG kActiveTradeGood = 10;

bool IsAbility(int index) { return index >= 0 && index < NUM_ABILITIES; }

// Whether a ship's starbase modules count toward its owner's abilities.
const classStarbase* BonusStarbaseOf(const classStarShip& ship, LONG owner) {
  if (ship.GetOwner() != owner || ship.IsRemoved()) return nullptr;
  const classStarbase* starbase = ship.GetStarbase();
  return starbase != nullptr && starbase->HasAbilityBonus() ? starbase : nullptr;
}

}  // namespace

LONG CivAbilities::GetRaceAbility(int index) const {
  return IsAbility(index) ? m_RaceAbility[index] : 0;
}

LONG CivAbilities::GetAbilityAdjustment(int index) const {
  return IsAbility(index) ? m_AbilityAdjust[index] : 0;
}

void CivAbilities::SetRaceAbility(int index, LONG value) {
  if (IsAbility(index)) m_RaceAbility[index] = value;
}

void CivAbilities::SetAbilityAdjustment(int index, LONG value) {
  if (IsAbility(index)) m_AbilityAdjust[index] = value;
}

int CivAbilities::AddAbilityAdjustment(int index, LONG amount) {
  if (IsAbility(index)) m_AbilityAdjust[index] += amount;
  return index;
}

void CivAbilities::ClearAbilities() {
  std::fill(std::begin(m_RaceAbility), std::end(m_RaceAbility), 0);
  std::fill(std::begin(m_AbilityAdjust), std::end(m_AbilityAdjust), 0);
  std::fill(std::begin(m_Ability), std::end(m_Ability), 0);
}

LONG CivAbilities::SumTradeGoodsAndSenate(int index) const {
  LONG total = m_RaceAbility[index] + m_AbilityAdjust[index];
  for (int i = 0; i < NUM_TRADE_GOOD_SLOTS; ++i) {
    const classTradeGoodSlot& slot = Civ().Improvements().m_TradeGoods[i];
    if (slot.m_Values[kSlotKind] == kActiveTradeGood && slot.m_Values[kSlotAbility] == index)
      total += slot.m_Values[kSlotAmount];
  }
  return total + Civ().Elections().m_Election->GetSenateBonus(index);
}

LONG CivAbilities::SumAbility(int index) const {
  if (!IsAbility(index)) return 0;
  LONG total = SumTradeGoodsAndSenate(index);
  if (g_pGalaxy != nullptr) {
    for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
         ship = static_cast<classStarShip*>(ship->GetNext()))
      if (const classStarbase* starbase = BonusStarbaseOf(*ship, Civ().m_PlayerID))
        total += starbase->GetAbilityBonus(index);
  }
  return total;
}

LONG CivAbilities::RecalcAbility(int index) {
  if (!IsAbility(index)) return 0;
  const LONG total = SumAbility(index);
  m_Ability[index] = total;
  return total;
}

void CivAbilities::RecalcAllAbilities() {
  // One walk of the ship list for every ability: the totals are those of a
  // RecalcAbility per ability, at a 36th of the walking.
  LONG starbases[NUM_ABILITIES] = {};
  if (g_pGalaxy != nullptr) {
    for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
         ship = static_cast<classStarShip*>(ship->GetNext())) {
      const classStarbase* starbase = BonusStarbaseOf(*ship, Civ().m_PlayerID);
      if (starbase == nullptr) continue;
      for (int i = 0; i < NUM_ABILITIES; ++i) starbases[i] += starbase->GetAbilityBonus(i);
    }
  }
  for (int i = 0; i < NUM_ABILITIES; ++i) m_Ability[i] = SumTradeGoodsAndSenate(i) + starbases[i];
}

LONG CivAbilities::GetAbility(int index) {
  if (!IsAbility(index)) return 0;
  if (g_pGalaxy == nullptr) return m_Ability[index];
  // The Disease takes every ability but the trade routes from an empire
  // that does not know its cure.
  if (g_pGalaxy->Events().IsEventInForce(classGalaxy::EVENT_DISEASE) && index != ABILITY_TRADE_ROUTES &&
      !Civ().Research().HasTech(g_pGalaxy->Techs().GetSpecialTechId(classGalaxy::SPECIAL_TECH_DISEASE_CURE)))
    return 0;
  return g_pGalaxy->Settings().GetGalaxyModifier(index) + m_Ability[index];
}

LONG CivAbilities::GetSuperAbility() const {
  if (IsGameInProgress() && g_pGalaxy != nullptr &&
      g_pGalaxy->Settings().GetGameOption(classGalaxy::OPTION_SUPER_ABILITIES) == 0)
    return -1;
  return m_SuperAbility;
}

namespace {
LONG ColonizationLevelOfTotal(LONG total) { return total == 0 ? 0 : (total == 1 ? 1 : 2); }
}  // namespace

LONG CivAbilities::GetColonizationLevel(LONG kind) {
  if (kind == 1) return 2;
  if (kind < 2 || kind > 6) return 0;
  // Kinds 2..6 need the abilities ColonizeHeavyGravity..ColonizeRadioactive,
  // freshly summed and read without the galaxy's modifier or the Disease.
  return ColonizationLevelOfTotal(RecalcAbility(ABILITY_COLONIZE_HEAVY_GRAVITY + static_cast<int>(kind) - 2));
}

LONG CivAbilities::PeekColonizationLevel(LONG kind) const {
  if (kind == 1) return 2;
  if (kind < 2 || kind > 6) return 0;
  return ColonizationLevelOfTotal(SumAbility(ABILITY_COLONIZE_HEAVY_GRAVITY + static_cast<int>(kind) - 2));
}

float CivAbilities::GetHabitabilityBonus(LONG kind) {
  switch (GetColonizationLevel(kind)) {
    case 0:
      return 0.0f;
    case 1:
      return 0.5f;
    case 2:
      return 1.0f;
    default:
      DebugError("Unknown colonization ability level in GetHabitabilityBonus");
      return 0.0f;
  }
}
