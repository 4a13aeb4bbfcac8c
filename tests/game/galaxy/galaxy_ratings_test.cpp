/*
 * Checks how empires are scored, ranked and rated against each other, and what the local player
 * may learn about them. The tests write raw figures into the empires' parts, run a calculation and
 * read back a returned or stored result. Two things shape many answers: which empires have met,
 * set up in both directions by Meet, and the global local player slot, which some tests change to
 * move the point of view. Stored ranks, ratings and standings are read only after the pass that
 * computes them.
 */
#include "galaxy/galaxy_ratings.h"

#include <gtest/gtest.h>

#include "empire/civilization_espionage.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_civ_turn.h"
#include "galaxy/galaxy_empires.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

// Sets the type by hand, so the tests do not depend on the type AddEmpire gives.
classCivilization* Major(SmallGalaxy& world, LONG slot) {
  classCivilization* civ = world.AddEmpire(slot);
  civ->Banner().m_CivType = CIV_TYPE_MAJOR;
  return civ;
}

// Each empire keeps its own relation entry, indexed by the other's slot, so contact takes two
// writes.
void Meet(classCivilization* a, LONG aSlot, classCivilization* b, LONG bSlot) {
  a->Relations().SetRelation(static_cast<ULONG>(bSlot), 4);
  b->Relations().SetRelation(static_cast<ULONG>(aSlot), 4);
}

TEST(GalaxyRatings, ScoreFactorsOfTheGameOverCodes) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  classCivilization* local = Major(world, 0);
  classCivilization* other = Major(world, 1);
  // The divisor is the turn number plus one, so turn 9 stands for ten turns.
  g.Calendar().SetTurnNumber(9);
  // 1000 over 10 turns: a base of 100 x 100.
  local->Statistics().m_Scores[classCivilization::SCORE_SOCIETY] = 400;
  local->Statistics().m_Scores[classCivilization::SCORE_ECONOMY] = 300;
  local->Statistics().m_Scores[classCivilization::SCORE_MILITARY] = 200;
  local->Statistics().m_Scores[classCivilization::SCORE_TECHNOLOGY] = 100;
  // If this word counted, the sum would be 6000 and the base 60000 instead of 10000.
  local->Statistics().m_Scores[1] = 5000;  // the spare words do not count
  const struct {
    LONG code, score;
  } cases[] = {{0, 5000},   {1, 35000},  {2, 14500},  {4, 17000},  {6, 20000},  {12, 25000}, {14, 25000},
               {16, 15000}, {18, 10000}, {20, 10000}, {22, 20000}, {23, 10000}, {3, 2500},   {-1, 2500}};
  // Each expected score is the base of 10000 times the code's factor: code 1 gives 3.5, code 2
  // gives 1.45, and the unlisted codes 3 and -1 give 0.25.
  for (const auto& c : cases) EXPECT_EQ(g.Ratings().GetScore(0, c.code), c.score) << c.code;
  // Only the local player's score is scaled.
  other->Statistics().m_Scores[classCivilization::SCORE_SOCIETY] = 1000;
  // A sum of 1000 gives the plain base of 10000; code 1 would have made it 35000.
  EXPECT_EQ(g.Ratings().GetScore(1, 1), 10000);
  // Capped at a million before the factor.
  local->Statistics().m_Scores[classCivilization::SCORE_SOCIETY] = 2000000000;
  // Uncapped, the base would be about 20 billion, more than 32 bits hold. Code 23 has a factor of
  // 1 and so shows the cap itself.
  EXPECT_EQ(g.Ratings().GetScore(0, 23), 1000000);
  EXPECT_EQ(g.Ratings().GetScore(0, 1), 3500000);
}

// Ranks count all living empires, while ratings compare only those the local player knows. The
// stranger with the highest output makes the difference visible.
TEST(GalaxyRatings, TiesShareTheBetterPlaceAndTheTopRating) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  classCivilization* a = Major(world, 0);
  classCivilization* b = Major(world, 1);
  classCivilization* c = Major(world, 2);
  classCivilization* stranger = Major(world, 3);
  Meet(a, 0, b, 1);
  Meet(a, 0, c, 2);
  a->Treasury().m_EconomicOutput = 90;
  b->Treasury().m_EconomicOutput = 90;
  c->Treasury().m_EconomicOutput = 30;
  stranger->Treasury().m_EconomicOutput = 500;

  LONG living = 0;
  // A rank is one more than the number of empires with a higher value: 90, 90 and 500 stand above
  // 30, which gives 4.
  EXPECT_EQ(g.Ratings().GetEconomicRank(2, &living), 4);
  EXPECT_EQ(living, 4);
  // The count of living empires is optional, so null is accepted. Only the 500 is above 90, hence
  // rank 2 for both tied empires.
  EXPECT_EQ(g.Ratings().GetEconomicRank(0, nullptr), 2);
  EXPECT_EQ(g.Ratings().GetEconomicRank(1, nullptr), 2);

  // With the stranger left out, 90 is the highest known output and 30 the lowest, which gives 5
  // and 1.
  g.Ratings().RateEmpiresEconomy(NUM_CIV_SLOTS);
  EXPECT_EQ(a->Statistics().m_EconomicRating, 5);
  EXPECT_EQ(b->Statistics().m_EconomicRating, 5);
  EXPECT_EQ(c->Statistics().m_EconomicRating, 1);
  EXPECT_EQ(stranger->Statistics().m_EconomicRating, 0);  // not met: unknown, whatever its value

  // Equal scores share a rank; the next one counts both above it.
  a->Statistics().m_Scores[0] = 70;
  b->Statistics().m_Scores[0] = 70;
  c->Statistics().m_Scores[0] = 10;
  stranger->Statistics().m_Scores[0] = 10;
  // Must be set before the ranks are computed, because GetScoreRank reads what that pass stored.
  stranger->Banner().m_Eliminated = 1;
  g.Ratings().ComputeScoreRanks();
  EXPECT_EQ(g.Ratings().GetScoreRank(0), 1);
  EXPECT_EQ(g.Ratings().GetScoreRank(1), 1);
  EXPECT_EQ(g.Ratings().GetScoreRank(2), 3);
  EXPECT_EQ(g.Ratings().GetScoreRank(3), 0);  // eliminated: no rank
}

TEST(GalaxyRatings, MiddleRatingsAroundTheAverage) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  // The sum is 270, so the average is 54, and the margin of 18 is a third of it. The highest and
  // lowest values take 5 and 1 whatever the margin: 10 is below 36 like 20, yet rates 1.
  const LONG might[] = {100, 10, 20, 60, 80};
  classCivilization* civs[5];
  for (LONG s = 0; s < 5; ++s) {
    civs[s] = Major(world, s);
    civs[s]->Statistics().m_MilitaryMight = might[s];
    // Only slot 0 needs to know the others, since the ratings are made from its point of view.
    if (s > 0) Meet(civs[0], 0, civs[s], s);
  }
  // Average 54, margin 18: below 36 rates 2, above 72 rates 4.
  g.Ratings().RateEmpiresMilitary(NUM_CIV_SLOTS);
  const LONG expected[] = {5, 1, 2, 3, 4};
  for (LONG s = 0; s < 5; ++s) EXPECT_EQ(civs[s]->Statistics().m_MilitaryRating, expected[s]) << s;
}

// Ratings are one view, the local player's, and need such a player. Standings are computed for
// each empire among itself and those it has met, so they work without one.
TEST(GalaxyRatings, WithoutALocalPlayerEachEmpireRatesItsOwnStanding) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  classCivilization* strong = Major(world, 0);
  classCivilization* weak = Major(world, 1);
  classCivilization* alone = Major(world, 2);
  Meet(strong, 0, weak, 1);
  strong->Statistics().m_MilitaryMight = 300;
  weak->Statistics().m_MilitaryMight = 100;
  alone->Statistics().m_MilitaryMight = 1;
  g_ulLocalPlayerID = CIV_SLOT_NONE;

  EXPECT_FALSE(g.Ratings().HasLocalMetAnyone());
  g.Ratings().RateEmpiresMilitary(NUM_CIV_SLOTS);  // nobody's view: all unknown
  EXPECT_EQ(strong->Statistics().m_MilitaryRating, 0);

  g.Ratings().RateMilitaryStandings();
  EXPECT_EQ(strong->Statistics().m_MilitaryStanding, 5);
  EXPECT_EQ(weak->Statistics().m_MilitaryStanding, 1);
  // Its might of 1 is the smallest of the three, but nobody it knows is stronger.
  EXPECT_EQ(alone->Statistics().m_MilitaryStanding, 5);  // knows only itself

  g_ulLocalPlayerID = 0;
  EXPECT_TRUE(g.Ratings().HasLocalMetAnyone());
  // An eliminated empire no longer counts as met, although the relation entries are unchanged.
  weak->Banner().m_Eliminated = 1;
  EXPECT_FALSE(g.Ratings().HasLocalMetAnyone());
}

TEST(GalaxyRatings, LeadersAndTopEmpires) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  EXPECT_EQ(g.Ratings().GetLeadingCiv(), 0);  // every sum 0
  classCivilization* a = Major(world, 2);
  classCivilization* b = Major(world, 4);
  EXPECT_EQ(g.Ratings().GetLeadingCivExcept(2), 4);  // a sum of 0 still counts
  a->Statistics().m_MilitaryMight = 30;              // a military share of 288
  b->Treasury().m_EconomicOutput = 30;               // an economic share of 288
  EXPECT_EQ(g.Ratings().GetLeadingCiv(), 2);         // the lower slot on ties
  // Military might now totals 40, so b's 10 earns a quarter of 288, while a's share drops to 216.
  // The sums are 360 for b and 216 for a.
  b->Statistics().m_MilitaryMight = 10;              // 72 more
  EXPECT_EQ(g.Ratings().GetLeadingCiv(), 4);
  EXPECT_EQ(g.Ratings().GetLeadingCivExcept(4), 2);

  classCivilization* c = Major(world, 6);
  Meet(a, 2, c, 6);
  Meet(b, 4, c, 6);
  a->Statistics().m_Statistics[3] = 8;
  b->Statistics().m_Statistics[3] = 8;
  // Slot 6 asks, and it has met both holders of the value. This tie goes to the later slot, unlike
  // the one in GetLeadingCiv.
  EXPECT_EQ(g.Ratings().FindTopEmpireForStat(6, 3), 4);  // the later slot on ties
  // The test gave no empire a value at index 9, and the answer is then -1, not a slot.
  EXPECT_EQ(g.Ratings().FindTopEmpireForStat(6, 9), -1);

  a->Espionage().m_EspionageLevel[4] = 3;
  g_ulLocalPlayerID = 2;
  // The level comes from the local player's own table, indexed by the other empire's slot.
  EXPECT_EQ(g.Ratings().GetLocalIntelLevel(4), 3);
  EXPECT_EQ(g.Ratings().GetLocalIntelLevel(2), 0);
  a->Treasury().m_TradeIncome = 5;
  c->Treasury().m_TradeIncome = 7;
  EXPECT_EQ(g.Ratings().GetTotalTradeIncome(), 12);
  a->Banner().m_RaceID = 9;
  EXPECT_EQ(g.Empires().FindCivOfRace(9), a);
  EXPECT_EQ(g.Empires().FindCivOfRace(8), nullptr);
}

// The owner's slot is judged before the espionage level. Among major slots level 3 opens the
// screen and level 2 does not, while a minor race or the menace stays closed even at level 4.
TEST(GalaxyRatings, PlanetScreenAccessByOwnerAndEspionageLevel) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  classCivilization* local = Major(world, 2);
  Major(world, 4);
  Major(world, 12);
  local->Espionage().m_EspionageLevel[4] = 2;
  local->Espionage().m_EspionageLevel[12] = 3;
  local->Espionage().m_EspionageLevel[13] = 4;
  local->Espionage().m_EspionageLevel[CIV_SLOT_MENACE] = 4;
  g_ulLocalPlayerID = 2;
  const struct {
    LONG owner;
    PlanetScreenAccess access;
  } cases[] = {{2, PlanetScreenAccess::Own},
               {4, PlanetScreenAccess::NeedsIntelligence},
               {12, PlanetScreenAccess::Known},  // the last major slot
               {0, PlanetScreenAccess::NeedsIntelligence},
               {13, PlanetScreenAccess::Closed},  // minor races, whatever the level
               {CIV_SLOT_MENACE, PlanetScreenAccess::Closed},
               {-1, PlanetScreenAccess::Unowned}};
  for (const auto& c : cases) EXPECT_EQ(g.Ratings().GetLocalPlanetScreenAccess(c.owner), c.access) << c.owner;
  // Without a local player no major empire's planet is known.
  g_ulLocalPlayerID = CIV_SLOT_NONE;
  // Slot 12 was Known a moment ago; the level belongs to the local player and is lost with it.
  EXPECT_EQ(g.Ratings().GetLocalPlanetScreenAccess(12), PlanetScreenAccess::NeedsIntelligence);
  // The global outlives this test, so it is set back to slot 0.
  g_ulLocalPlayerID = 0;
}

TEST(GalaxyRatings, StatisticsCountersByKind) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  classCivilization* civ = Major(world, 1);
  // The highest value of a signed 16-bit number; adding 1 wraps it to -32768.
  civ->Research().m_TechsResearchedStat = 32767;
  g.Ratings().AddCivStat(1, 10, 1);  // a 16-bit counter
  EXPECT_EQ(civ->Research().m_TechsResearchedStat, -32768);
  g.Ratings().AddCivStat(1, 11, 2);
  g.Ratings().AddCivStat(1, 20, 3);
  g.Ratings().AddCivStat(1, 21, 4);
  g.Ratings().AddCivStat(1, 23, 5);
  // The amount 6 differs from the other amounts, so landing in one of the counters checked below
  // would show.
  g.Ratings().AddCivStat(1, 22, 6);  // no such counter
  g.Ratings().AddCivStat(7, 20, 6);  // no such empire
  EXPECT_EQ(civ->Statistics().m_TechsStolenStat, 2);
  EXPECT_EQ(civ->Statistics().m_EnemyShipsDestroyed, 3);
  EXPECT_EQ(civ->Statistics().m_OwnShipsLost, 4);
  EXPECT_EQ(civ->Statistics().m_SoldiersKilled, 5);
}

// The turn's statistics pass stores both standings, so every reader (the
// allied-war event, the foreign-relations screen) sees this turn's.
TEST(GalaxyRatings, TheStatisticsPassStoresBothStandings) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  classCivilization* local = Major(world, 0);
  classCivilization* met = Major(world, 1);
  classCivilization* stranger = Major(world, 2);
  Meet(local, 0, met, 1);
  for (classCivilization* civ : {local, met, stranger}) {
    // No rating is ever -1, so any other value afterwards proves that the pass wrote it.
    civ->Statistics().m_EconomicRating = -1;
    civ->Statistics().m_MilitaryRating = -1;
  }
  g.CivTurns().UpdateCivStatistics();
  // Without planets or ships every known empire is level at the top.
  EXPECT_EQ(local->Statistics().m_EconomicRating, 5);
  EXPECT_EQ(met->Statistics().m_EconomicRating, 5);
  EXPECT_EQ(met->Statistics().m_MilitaryRating, 5);
  EXPECT_EQ(stranger->Statistics().m_EconomicRating, 0);  // unknown to the local player
  EXPECT_EQ(stranger->Statistics().m_MilitaryRating, 0);
}

}  // namespace
