// The numbers by which the game compares empires: military might,
// population, production and territory, ship counts, the shares of the
// galaxy's totals, the nine ranking statistics and ranks, the per-turn
// history series, the four scores and the end-of-game record planets.
#include "empire/civilization_statistics.h"

#include <algorithm>
#include <cmath>

#include "core/debug_log.h"
#include "data/planet_improvement.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_treasury.h"
#include "empire/empire_walks.h"
#include "empire/power_rating.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/story_log.h"
#include "galaxy/zoc_map.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

using empire_walks::ForEachLivingMajor;
using empire_walks::ForEachOwnColony;
using empire_walks::ForEachShareEmpire;

// A warship's value counts its full strength (with the starbases nearby)
// for an empire of at least this intelligence.
constexpr LONG kFullStrengthIntelligence = 65;
// The value of a ruin star.
constexpr LONG kRuinStarValue = 25;
// A might below this counts as none in the empire's own share.
constexpr LONG kMinMightForShare = 10;
// The ships CountShips files as specialised: every ability bit of this mask
// but trade and troops, which have their own counts.
constexpr DWORD kSpecializedAbilities = 0x0300fa39;
// The statistics series of the history.
enum HistorySeries : int {
  HISTORY_ECONOMY = 0,
  HISTORY_MIGHT = 1,
  HISTORY_POPULATION = 2,
  HISTORY_RESEARCH = 3,
  HISTORY_PRODUCTION = 4,
  HISTORY_SOCIAL = 5,
  HISTORY_INFLUENCE = 6,
  HISTORY_APPROVAL = 7,
  HISTORY_RELATION = 8,
  HISTORY_ABILITY = 9,
  HISTORY_TREASURY = 10,
};
// The starbase types an empire counts apart (military to resource).
constexpr LONG kStarbaseTypes = STARBASE_TYPE_ANY;

// A ship that counts: in the list, not destroyed, on the map.
bool IsPresent(const classStarShip& ship) { return !ship.IsRemoved() && ship.IsActive(); }

// x x 100 / (sum + 1) x scale, the division first; held to 32 bits.
DWORD ScaledShare(LONGLONG x, LONGLONG sum, LONGLONG scale) {
  if (x <= 0) return 0;
  const LONGLONG share = x * 100 / (sum + 1) * scale;
  return share > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<DWORD>(share);
}

// The improvement works unless an enemy agent holds its tile.
bool IsImprovementWorking(IPlanetImprovement* improvement) {
  IPlanetSurface* surface = improvement != nullptr ? improvement->GetSurface() : nullptr;
  if (surface == nullptr) return false;
  const PlanetTile tile = improvement->GetTile();
  return !surface->HasAgent(tile.row, tile.column);
}

}  // namespace

// ---- Might, population, production, territory, ships

LONG CivStatistics::CalcMilitaryMight() {
  m_MilitaryMight = 0;
  if (g_pGalaxy == nullptr) return 0;
  // A working spin-control centre multiplies the ships in orbit of its planet.
  float multiplier = 1.0f;
  const classPlanet* multiplied = nullptr;
  IPlanetImprovement* center = Civ().Improvements().FindOwnedImprovement("SpinControlCenter");
  if (center != nullptr && IsImprovementWorking(center)) {
    multiplier = center->GetFloat("F_MightMultiplier");
    if (!(multiplier >= 1.0f)) multiplier = 1.0f;
    multiplied = center->GetSurface()->GetPlanet();
  }

  LONGLONG sum = 0;
  LONGLONG warships = 0;
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (ship->GetOwner() != Civ().m_PlayerID || !IsPresent(*ship)) continue;
    LONGLONG value = 0;
    if (ship->IsRuinStar()) {
      value = kRuinStarValue;
    } else if (ship->HasAbilityFlags(SHIP_ABILITY_MISSILE)) {
      value = ship->GetDefense(-1) / 10 + ship->GetAttack(-1) / 8;
    } else if (ship->HasAbilityFlags(SHIP_ABILITY_ARMED) && !ship->IsStarbase()) {
      ++warships;
      const LONGLONG hull = ship->CalcMaxHitPoints() / 4;
      if (Civ().Race().m_IntelligenceRating >= kFullStrengthIntelligence)
        value = hull + static_cast<LONGLONG>(ship->GetFullDefense()) + ship->GetFullAttack();
      else
        value = hull + static_cast<LONGLONG>(ship->GetDefense(-1)) + ship->GetAttack(-1);
    }
    if (multiplied != nullptr && ship->m_pOrbitedPlanet == multiplied)
      value = TruncToLong(static_cast<double>(value) * static_cast<double>(multiplier));
    sum += value;
  }
  if (sum != 0)
    m_MilitaryMight =
        TruncToLong(2.5 * static_cast<double>(sum) / std::pow(static_cast<double>(warships + 1), 0.25));
  return m_MilitaryMight;
}

LONG CivStatistics::CalcTotalPopulation() {
  LONGLONG sum = 0;
  ForEachOwnColony(Civ().m_PlayerID, [&sum](LONG, const classColony& colony) { sum += colony.GetPopulation(); });
  return m_Population = ClampToLong(sum);
}

LONG CivStatistics::CalcTotalProduction() {
  LONGLONG sum = 0;
  ForEachOwnColony(Civ().m_PlayerID, [&sum](LONG, const classColony& colony) { sum += colony.m_lProduction; });
  return m_TotalProduction = ClampToLong(sum);
}

void CivStatistics::CalcTerritoryShare() {
  m_TerritoryShare = 0;
  if (g_pSectorMapper == nullptr) return;
  const LONGLONG tiles = static_cast<LONGLONG>(g_pSectorMapper->GetColumns()) * g_pSectorMapper->GetRows();
  if (tiles <= 0) return;
  // The zone-of-control map counts the owner's tiles in one pass over its
  // storage: the count of a walk asking the owner of every tile, without
  // the lookups.
  const LONGLONG owned = g_pSectorMapper->GetZOCMap().CountOwnedTiles(Civ().m_PlayerID);
  m_TerritoryShare = static_cast<LONG>(owned * 100 / tiles);
}

void CivStatistics::CountShips() {
  m_NumShips = m_NumAttackers = m_NumDefenders = m_NumSpecialized = m_NumStarbases = 0;
  for (LONG& count : m_NumStarbasesOfType) count = 0;
  m_NumModulesBuilt = m_NumModulesPossible = m_NumUndefendedColonies = m_NumTransports = m_NumTradeShips = 0;
  if (g_pGalaxy == nullptr) return;
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (ship->GetOwner() != Civ().m_PlayerID || !IsPresent(*ship)) continue;
    ++m_NumShips;
    if (ship->IsStarbase()) {
      const classStarbase* starbase = ship->GetStarbase();
      ++m_NumStarbases;
      if (starbase->m_lType >= 0 && starbase->m_lType < kStarbaseTypes)
        ++m_NumStarbasesOfType[starbase->m_lType];
      m_NumModulesBuilt += static_cast<LONG>(starbase->m_dwBuiltCount);
      m_NumModulesPossible += starbase->CountAvailableModules(false);
    } else if (ship->HasAbilityFlags(SHIP_ABILITY_TRADE)) {
      ++m_NumTradeShips;
    } else if (ship->HasAbilityFlags(SHIP_ABILITY_TROOPS)) {
      ++m_NumTransports;
    } else if ((ship->m_dwAbilities & kSpecializedAbilities) != 0) {
      ++m_NumSpecialized;
    } else {
      const LONG attack = ship->GetAttack(-1);
      if (attack >= ship->GetDefense(-1) && attack > 0)
        ++m_NumAttackers;
      else
        ++m_NumDefenders;
    }
  }
  m_NumShips -= m_NumStarbases;
  const LONG planets = g_pGalaxy->Objects().GetPlanetCount();
  for (LONG i = 0; i < planets && i < MAX_PLANETS; ++i) {
    const classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
    if (planet != nullptr && planet->GetOwner() == Civ().m_PlayerID && !planet->IsDefended())
      ++m_NumUndefendedColonies;
  }
}

LONG CivStatistics::GetNumStarbases(LONG type) const {
  if (type == -1) return m_NumStarbases;
  return type >= 0 && type < kStarbaseTypes ? m_NumStarbasesOfType[type] : 0;
}

// ---- Shares

template <typename Value>
DWORD CivStatistics::ShareOf(LONGLONG own, Value value) const {
  LONGLONG sum = 0;
  LONGLONG majors = 0;
  ForEachShareEmpire([&](const classCivilization& civ) {
    sum += value(civ);
    if (civ.Banner().m_CivType == CIV_TYPE_MAJOR) ++majors;
  });
  return ScaledShare(own, sum, majors + 1);
}

DWORD CivStatistics::GetMilitaryShare() const {
  // Below 10 an empire's might is no share of its own, though the others
  // count it in their sums.
  const LONGLONG own = m_MilitaryMight < kMinMightForShare ? 0 : m_MilitaryMight;
  return ShareOf(own, [](const classCivilization& civ) {
    return std::max<LONGLONG>(civ.Statistics().m_MilitaryMight, 0);
  });
}

DWORD CivStatistics::GetInfluenceShare() const {
  return ShareOf(Civ().Influence().m_InfluenceTotal, [](const classCivilization& civ) {
    return std::max<LONGLONG>(civ.Influence().m_InfluenceTotal, 0);
  });
}

DWORD CivStatistics::GetEconomicShare() const {
  return ShareOf(Civ().Treasury().m_EconomicOutput, [](const classCivilization& civ) {
    return std::max<LONGLONG>(civ.Treasury().m_EconomicOutput, 0);
  });
}

LONG GetCivPowerRating(const classCivilization& civ) {
  return static_cast<LONG>(static_cast<double>(civ.Statistics().GetMilitaryShare()) +
                           1.5 * static_cast<double>(civ.Statistics().GetEconomicShare()));
}

DWORD CivStatistics::GetApprovalShare() const {
  return ShareOf(GetApprovalRating(),
                 [](const classCivilization& civ) { return civ.Statistics().GetApprovalRating(); });
}

DWORD CivStatistics::GetTreasuryShare() const {
  // Debts are no share, and only positive treasuries make the total.
  return ShareOf(Civ().Treasury().m_Treasury, [](const classCivilization& civ) {
    return std::max<LONGLONG>(civ.Treasury().m_Treasury, 0);
  });
}

DWORD CivStatistics::GetAbilityShare() {
  const auto total = [](const classCivilization& civ) {
    const LONGLONG value = static_cast<LONGLONG>(g_pGalaxy->Settings().GetGalaxyModifier(ABILITY_DIPLOMACY)) +
                           civ.Abilities().m_Ability[ABILITY_DIPLOMACY];
    return std::max<LONGLONG>(value, 0);
  };
  if (g_pGalaxy == nullptr) return 0;
  return ShareOf(total(Civ()), total);
}

DWORD CivStatistics::GetRelationSum() const {
  LONGLONG sum = 0;
  ForEachLivingMajor([&](const classCivilization& civ) {
    if (&civ != &Civ()) sum += civ.Relations().GetRelation(static_cast<ULONG>(Civ().m_PlayerID));
  });
  return static_cast<DWORD>(sum);
}

DWORD CivStatistics::GetRelationShare() const {
  return ShareOf(GetRelationSum(),
                 [](const classCivilization& civ) { return civ.Statistics().GetRelationSum(); });
}

namespace {

// x x 100 / (sum + 1) x the number of share empires.
template <typename Value>
DWORD RelativeShare(LONGLONG own, Value value) {
  LONGLONG sum = 0;
  LONGLONG count = 0;
  ForEachShareEmpire([&](const classCivilization& civ) {
    sum += value(civ);
    ++count;
  });
  return ScaledShare(own, sum, count);
}

LONGLONG SocialAndProduction(const classCivilization& civ) {
  return static_cast<LONGLONG>(civ.Treasury().m_SocialExpenses) + civ.Statistics().m_TotalProduction;
}

}  // namespace

DWORD CivStatistics::GetRelativeApprovalShare() const {
  return RelativeShare(GetApprovalShare(),
                       [](const classCivilization& civ) { return civ.Statistics().GetApprovalShare(); });
}

DWORD CivStatistics::GetRelativeProductionShare() const {
  return RelativeShare(SocialAndProduction(Civ()), SocialAndProduction);
}

DWORD CivStatistics::GetRelativeTreasuryShare() const {
  return RelativeShare(GetTreasuryShare(),
                       [](const classCivilization& civ) { return civ.Statistics().GetTreasuryShare(); });
}

// ---- Statistics and ranks

LONG CivStatistics::UpdateStatistics() {
  m_Statistics[0] = CalcMilitaryMight();
  m_Statistics[1] = CalcTotalPopulation();
  m_Statistics[2] = static_cast<LONG>(GetApprovalShare());
  m_Statistics[3] = static_cast<LONG>(GetRelationShare());
  m_Statistics[4] = Civ().Treasury().CalcEconomicOutput();
  m_Statistics[5] = static_cast<LONG>(GetTreasuryShare());
  m_Statistics[6] = Civ().Influence().CalcInfluencePerTurn();
  m_Statistics[7] = ClampToLong(SocialAndProduction(Civ()));
  m_Statistics[8] = Civ().Research().GetTechScore();
  return m_Statistics[0];
}

void CivStatistics::CalcRankings() {
  LONG living = 0;
  ForEachLivingMajor([&living](const classCivilization&) { ++living; });
  for (int k = 0; k < NUM_STATISTICS; ++k) {
    LONG lower = 0;
    const DWORD own = static_cast<DWORD>(m_Statistics[k]);
    ForEachLivingMajor([&](const classCivilization& civ) {
      if (static_cast<DWORD>(civ.Statistics().m_Statistics[k]) < own) ++lower;
    });
    // Rank 1 is the best; equal values share the worse rank.
    m_Rank[k] = living - lower;
  }
}

LONG CivStatistics::GetRank(LONG statistic) const {
  return statistic >= 0 && statistic < NUM_STATISTICS ? m_Rank[statistic] : NUM_CIV_SLOTS;
}

LONG CivStatistics::GetStatistic(LONG statistic) const {
  return statistic >= 0 && statistic < NUM_STATISTICS ? m_Statistics[statistic] : 0;
}

LONG CivStatistics::GetScoreRankPercent() const {
  if (g_pGalaxy == nullptr) return 0;
  LONG others = 0;
  ForEachLivingMajor([&](const classCivilization& civ) {
    if (&civ != &Civ()) ++others;
  });
  return g_pGalaxy->Ratings().GetScoreRank(static_cast<ULONG>(Civ().m_PlayerID)) * 100 / (1 + others);
}

// ---- History and scores

void CivStatistics::RecordHistory(LONG turn) {
  if (turn < 0 || turn >= NUM_HISTORY_TURNS) {
    // The history holds NUM_HISTORY_TURNS turns; a longer game keeps them
    // and records no more.
    if (!m_HistoryFullLogged)
      DebugError("RecordHistory: turn %d is past the %d turns the history of empire %d holds; not recorded",
                 static_cast<int>(turn), NUM_HISTORY_TURNS, static_cast<int>(Civ().m_PlayerID));
    m_HistoryFullLogged = true;
    return;
  }
  const auto at = [this, turn](int series) -> LONG& { return GetHistory(series)[turn]; };
  at(HISTORY_ECONOMY) = Civ().Treasury().CalcEconomicOutput();
  // A negative might (a broken value) repeats the turn before.
  at(HISTORY_MIGHT) =
      m_MilitaryMight >= 0 ? m_MilitaryMight : (turn > 1 ? GetHistory(HISTORY_MIGHT)[turn - 1] : 0);
  at(HISTORY_POPULATION) = m_Population;
  at(HISTORY_RESEARCH) = ClampToLong(static_cast<LONGLONG>(Civ().Treasury().m_ResearchExpenses) + Civ().Research().m_ColonyResearch);
  at(HISTORY_PRODUCTION) = m_TotalProduction;
  at(HISTORY_SOCIAL) = Civ().Treasury().m_SocialExpenses;
  at(HISTORY_INFLUENCE) = Civ().Influence().m_InfluencePerTurn;
  at(HISTORY_APPROVAL) = static_cast<LONG>(GetApprovalShare());
  at(HISTORY_RELATION) = static_cast<LONG>(GetRelationShare());
  at(HISTORY_ABILITY) = static_cast<LONG>(GetAbilityShare());
  at(HISTORY_TREASURY) = static_cast<LONG>(GetTreasuryShare());
  // Morale falling under fifty: this entry under 50 after one of 51 or more.
  if (CStoryGenerator* story = GalaxyStoryGenerator(); story != nullptr && turn > 1 &&
                                                       at(HISTORY_APPROVAL) < 50 &&
                                                       GetHistory(HISTORY_APPROVAL)[turn - 1] >= 51)
    story->Record(STORY_MORALE_UNDER_FIFTY, turn, {Civ().m_PlayerID},
                  {at(HISTORY_APPROVAL), GetApprovalRating(), Civ().Treasury().m_TaxRate});
}

LONG CivStatistics::GetHistoryAt(int series, LONG turn) const {
  const LONG* values = GetHistory(series);
  if (values == nullptr) return 0;
  // Readers of past turns take the last turn the history holds.
  if (turn < 0) turn = 0;
  if (turn >= NUM_HISTORY_TURNS) turn = NUM_HISTORY_TURNS - 1;
  return values[turn];
}

void CivStatistics::UpdateTurnScores() {
  if (g_pGalaxy == nullptr) return;
  const LONG approval = GetApprovalRating();
  if (m_AvgApproval == 0) m_AvgApproval = static_cast<WORD>(approval);
  m_AvgApproval = static_cast<WORD>((approval + m_AvgApproval) / 2);

  m_TopInfluencePlanet = -1;
  float best = 0.0f;
  const LONG planets = g_pGalaxy->Objects().GetPlanetCount();
  for (LONG i = 0; i < planets && i < MAX_PLANETS; ++i) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
    if (planet == nullptr || planet->GetOwner() != Civ().m_PlayerID) continue;
    const float influence = planet->CalcInfluence();
    if (m_TopInfluencePlanet == -1 || influence > best) {
      m_TopInfluencePlanet = i;
      best = influence;
    }
  }

  const LONG turn = g_pGalaxy->Calendar().GetTurnNumber();
  if (turn < 2) return;
  const double intelligence =
      std::pow(static_cast<double>(g_pGalaxy->Ratings().GetAverageAIIntelligence()), 1.1);
  const double size = static_cast<double>(g_pGalaxy->Settings().GetSectorsAcross());
  const auto add = [&](int word, int series, LONG divisor) {
    const LONG last = GetHistoryAt(series, turn - 1);
    if (last <= 0) return;
    const LONGLONG product = TruncToLong(static_cast<double>(last / divisor) * intelligence * size);
    const LONGLONG root = TruncToLong(std::sqrt(static_cast<double>(product / (turn + 1))));
    m_Scores[word] = ClampToLong(m_Scores[word] + root);
  };
  add(SCORE_SOCIETY, HISTORY_POPULATION, 1000);
  add(SCORE_TECHNOLOGY, HISTORY_RESEARCH, 10);
  add(SCORE_ECONOMY, HISTORY_ECONOMY, 10);
  add(SCORE_MILITARY, HISTORY_MIGHT, 20);
}

// ---- The end-of-game summary

// A colony's own turn tests only that colony against the holders; at the
// game's end every colony the empire still holds is tested, so a record
// planet reflects the final map and not merely the last colony to grow.
void CivStatistics::UpdateEndGameStatistics() { FindRecordPlanets(-1); }

void CivStatistics::FindRecordPlanets(LONG planetIndex) {
  if (g_pGalaxy == nullptr) return;
  const auto colonyOf = [](LONG index) {
    return index >= 0 && index < MAX_PLANETS ? g_pGalaxy->Objects().GetColony(index) : nullptr;
  };
  const auto test = [&](LONG index, const classColony& colony) {
    // The holders' values are compared unsigned, as the records always were.
    const classColony* populous = colonyOf(m_MostPopulousPlanet);
    if (m_MostPopulousPlanet == -1 || m_MostPopulousPlanet >= MAX_PLANETS ||
        (populous != nullptr &&
         static_cast<DWORD>(populous->GetPopulation()) <= static_cast<DWORD>(colony.GetPopulation())))
      m_MostPopulousPlanet = index;
    const classColony* happiest = colonyOf(m_HappiestPlanet);
    if (m_HappiestPlanet == -1 || (happiest != nullptr && static_cast<DWORD>(happiest->m_lMorale) <=
                                                              static_cast<DWORD>(colony.m_lLastApproval)))
      m_HappiestPlanet = index;
    const classColony* productive = colonyOf(m_MostProductivePlanet);
    if (m_MostProductivePlanet == -1 ||
        (productive != nullptr && colony.m_lProduction > productive->m_lProduction))
      m_MostProductivePlanet = index;
  };
  if (planetIndex != -1) {
    if (const classColony* colony = colonyOf(planetIndex)) test(planetIndex, *colony);
    return;
  }
  const LONG end = g_pGalaxy != nullptr ? g_pGalaxy->Objects().GetColonyEnd() : 0;
  for (LONG i = 0; i < end; ++i)
    if (const classColony* colony = colonyOf(i); colony != nullptr && colony->GetOwner() == Civ().m_PlayerID)
      test(i, *colony);
}
