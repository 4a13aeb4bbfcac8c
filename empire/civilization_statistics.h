// CivStatistics: statistics, rankings, scores and history.
//
// Reached as classCivilization::Statistics(); its state lives in the classCivilization object.
//
//
// These hold the empire's values as fields; the rules that change them
// over a turn come with the empire rules.
#pragma once

#include <string>
#include <vector>

#include "empire/civilization_topics.h"
#include "empire/zero_page_allocator.h"
#include "objects/object_types.h"
#include "platform/win_types.h"

class CivStatistics : public CivPart {
 public:
  LONG m_CivsDestroyed = 0;

  // The strongest ship the empire ever had (value and name), kept for the
  // end-of-game summary.
  void RecordStrongestShip(LONG value, const char* name);
  LONG GetStrongestShipValue() const { return m_StrongestShipValue; }
  const std::string& GetStrongestShipName() const { return m_StrongestShipName; }

  // Refreshes the statistics of the end-of-game summary.
  void UpdateEndGameStatistics();

  // The approval rating 0..100: the colonies' approval weighted by their
  // population.
  LONG GetApprovalRating() const;

  // Population, colonies, ships.
  LONG m_Population = 0;

  LONG m_TotalProduction = 0;
  LONG m_TerritoryShare = 0;
  LONG m_NumShips = 0;
  LONG m_NumAttackers = 0;
  LONG m_NumDefenders = 0;
  LONG m_NumSpecialized = 0;
  LONG m_NumStarbases = 0;
  LONG m_NumStarbasesOfType[4] = {};
  LONG m_NumModulesBuilt = 0;
  LONG m_NumModulesPossible = 0;
  LONG m_NumUndefendedColonies = 0;
  LONG m_NumTransports = 0;
  LONG m_NumTradeShips = 0;

  // Statistics words and the colonies' spending totals of the turn.
  LONG m_MilitaryMight = 0;

  LONG m_Scores[6] = {};
  // Ratings 0..5 the galaxy writes: the economy and military ratings as the
  // local player sees this empire, and the military standing as the empire
  // sees itself among those it knows (what its AI plans by).
  LONG m_EconomicRating = 0;
  LONG m_MilitaryRating = 0;
  LONG m_MilitaryStanding = 0;

  LONG m_Statistics[NUM_STATISTICS] = {};
  LONG m_Rank[NUM_STATISTICS] = {};
  LONG m_ColonyRank[MAX_PLANETS] = {};

  // The end-of-game summary's record holders (planet numbers -1 for none).
  LONG m_MostPopulousPlanet = -1;
  LONG m_HappiestPlanet = -1;
  LONG m_TopInfluencePlanet = -1;
  LONG m_MostProductivePlanet = -1;
  WORD m_AvgApproval = 0;
  SHORT m_TechsStolenStat = 0;
  WORD m_LongestResearchTurns = 0;
  std::string m_LongestResearchName;
  LONG m_EnemyShipsDestroyed = 0;
  LONG m_OwnShipsLost = 0;
  LONG m_SoldiersKilled = 0;

  // The start of a series; null for another index.
  LONG* GetHistory(int series);
  const LONG* GetHistory(int series) const;

  // Military might from the empire's present ships, stored.
  LONG CalcMilitaryMight();
  LONG CalcTotalPopulation();
  LONG CalcTotalProduction();
  // Percent of the map's tiles in the empire's zone of control, stored.
  void CalcTerritoryShare();
  // Recounts the ship counts.
  void CountShips();
  LONG GetNumTotalShips() const { return m_NumShips; }
  LONG GetNumAttackers() const { return m_NumAttackers; }
  LONG GetNumDefenders() const { return m_NumDefenders; }
  LONG GetNumSpecialized() const { return m_NumSpecialized; }
  LONG GetNumTransports() const { return m_NumTransports; }
  LONG GetNumTradeShips() const { return m_NumTradeShips; }
  LONG GetNumUndefendedColonies() const { return m_NumUndefendedColonies; }
  // Starbases of one type 0..3, or of every type for -1.
  LONG GetNumStarbases(LONG type) const;
  // Shares of the galaxy's totals in percent, over the living empires
  // outside the special powers, scaled by the number of living major ones.
  DWORD GetMilitaryShare() const;
  DWORD GetInfluenceShare() const;
  DWORD GetEconomicShare() const;
  DWORD GetApprovalShare() const;
  DWORD GetTreasuryShare() const;
  DWORD GetAbilityShare();
  DWORD GetRelationShare() const;
  // The relations of the other living major empires toward this one.
  DWORD GetRelationSum() const;
  DWORD GetRelativeApprovalShare() const;
  DWORD GetRelativeProductionShare() const;
  DWORD GetRelativeTreasuryShare() const;
  // Recomputes the nine ranking statistics; answers statistic 0.
  LONG UpdateStatistics();
  // Recomputes the nine ranks among the living major empires (1 the best;
  // equal values share the worse rank).
  void CalcRankings();
  // Rank 0..8; 36 for any other index.
  LONG GetRank(LONG statistic) const;
  // Statistic 0..8; 0 for any other index.
  LONG GetStatistic(LONG statistic) const;
  // The galaxy's score rank x 100 / (1 + the other living major empires).
  LONG GetScoreRankPercent() const;
  // Stores turn t's entries of series 0..10. A turn past the history's
  // NUM_HISTORY_TURNS entries is not recorded (logged once per empire).
  void RecordHistory(LONG turn);
  // Entry t of a series 0..11, t held to the recorded turns; 0 for another
  // series.
  LONG GetHistoryAt(int series, LONG turn) const;
  // The turn's statistics step: average approval, most influential planet
  // and the four scores.
  void UpdateTurnScores();
  // Tests one colony (by planet index; every colony of the empire for -1)
  // against the record planets of the end-of-game summary.
  void FindRecordPlanets(LONG planetIndex);

  // Prestige: a counter that never goes below 0; with countTotal a gain
  // also counts into the running total.
  void AddPrestige(LONG amount, bool countTotal);
  LONG m_Prestige = 0;
  LONG m_PrestigeTotal = 0;

 private:
  friend class CivSaveRecord;
  friend class CivLifecycle;
  friend class CivilizationState;
  explicit CivStatistics(classCivilization& civ);
  ~CivStatistics();

  // NUM_HISTORY_SERIES x NUM_HISTORY_TURNS, on pages touched only once written.
  std::vector<LONG, ZeroPageAllocator<LONG>> m_History;

  LONG m_StrongestShipValue = 0;
  std::string m_StrongestShipName;

  // One share of the galaxy's totals: value x 100 / (sum + 1) x (majors + 1).
  template <typename Value>
  DWORD ShareOf(LONGLONG own, Value value) const;
  bool m_HistoryFullLogged = false;
};
