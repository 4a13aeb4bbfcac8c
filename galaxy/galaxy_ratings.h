// GalaxyRatings: the empires' ratings, ranks and score.
//
// Reached as classGalaxy::Ratings(); its state lives in the classGalaxy object.
//
//
// They read the empires' own totals and write only the rating fields of
// the empires and the score ranks. "Living" is an empire that exists and
// is not eliminated; the major empires are slots 0..12. The AI worker
// reads GetLeadingCivExcept and GetAverageAIIntelligence while it plans.
#pragma once

#include "data/game_types.h"
#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class classShipTypes;

// What the local player's request to open a planet's screen comes to.
enum class PlanetScreenAccess {
  Own,                // the local player's planet: the screen opens
  Known,              // a major empire's planet at espionage level 3 or more: it opens
  NeedsIntelligence,  // a major empire's planet known less: the level-3 espionage tip instead
  Unowned,            // a planet without owner
  Closed,             // any other owner (minor races, the menace): nothing opens
};
// The espionage level toward a major empire that opens its planets' screens.
constexpr LONG kPlanetScreenIntelLevel = 3;

class GalaxyRatings : public GalaxyPart {
 public:
  // The living major empire with the largest military plus economic share;
  // the lower slot on ties; slot 0 when every sum is 0.
  LONG GetLeadingCiv() const;
  // The same among the other living major empires; -1 when there is none
  // (or the slot names no empire).
  LONG GetLeadingCivExcept(ULONG slot) const;
  // Ratings 0..5 of the empires of the first slots (count) as the local
  // empire (the viewed one in an AI-only test game) sees them: 0 unknown,
  // 5 the highest, 1 the lowest, then 2, 3 or 4 by the average. With no
  // local empire every empire is unknown.
  void RateEmpiresEconomy(LONG count);
  void RateEmpiresMilitary(LONG count);
  // Every empire's military standing: its own military rating among the
  // empires it knows. Once per turn; what the AI plans by.
  void RateMilitaryStandings();
  // 1-based place of the slot's economic output among the living empires
  // (equal values share the better place); living receives how many live.
  // NUM_CIV_SLOTS when the slot names no empire.
  LONG GetEconomicRank(ULONG slot, LONG* living) const;
  // Fills the score rank of the major slots: 1 plus the number of other
  // living major empires with a higher score; equal scores share a rank.
  void ComputeScoreRanks();
  // The stored rank; NUM_CIV_SLOTS for a slot that names no empire.
  LONG GetScoreRank(ULONG slot) const;
  // The empire's score: its four score words per turn played, times 100, at
  // most 1,000,000; the local player's scaled by the factor of the
  // game-over code. 0 without an empire.
  LONG GetScore(ULONG slot, LONG gameOverCode) const;
  // The average AI intelligence of the major empires other than the local
  // one; with none, the menace empire's; else 0.
  LONG GetAverageAIIntelligence() const;
  // The living major empire other than the slot, that has met it, with the
  // highest value of the statistic (the later slot on ties); -1 when none.
  LONG FindTopEmpireForStat(ULONG slot, LONG statistic) const;
  // The local empire's espionage level 0..4 on the slot; 0 for its own slot
  // or without a local empire.
  LONG GetLocalIntelLevel(ULONG slot) const;
  // May the local player open the screen of a planet of the owner (a slot,
  // negative for none)? The one rule for every place that opens it.
  PlanetScreenAccess GetLocalPlanetScreenAccess(LONG owner) const;
  // The local empire has a relation with some other living major empire;
  // false without a local player.
  bool HasLocalMetAnyone() const;
  LONG GetTotalTradeIncome() const;
  // Adds to an empire's counter: 10 technologies researched and 11 stolen
  // (16-bit), 20 enemy ships destroyed, 21 own ships lost, 23 soldiers
  // killed; other kinds and missing empires change nothing.
  void AddCivStat(ULONG slot, LONG kind, LONG amount);

  // Over the owner's ships built to design, the longest and shortest refit
  // time to target; both -1 when there is none.
  void GetRefitTimeRange(ULONG owner, const classShipTypes* design, classShipTypes* target, LONG* longest,
                         LONG* shortest) const;

  LONG m_ScoreRank[NUM_CIV_SLOTS] = {};

 private:
  friend class GalaxyState;
  explicit GalaxyRatings(classGalaxy& galaxy);
  ~GalaxyRatings();
};
