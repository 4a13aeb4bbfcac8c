// The colony record and its per-turn formulas. Expected values are worked
// out by hand from the formulas, with the single-precision constants taken
// as floats (0.01f = 0.0099999998).
#include "objects/colony.h"

#include <gtest/gtest.h>

#include <cmath>

#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_senate.h"
#include "objects/planet.h"
#include "platform/crt_rand.h"
#include "tests/game/colony_world.h"

namespace {

using qvtest::ColonyWorld;

// Writes the law straight into the senate's table, with no vote: the first word of its row becomes
// 1 and the last word takes the value. Call it before the formula that reads the law, as nothing
// is worked out again here.
void EnactLaw(classGalaxy& galaxy, LONG law, LONG value) {
  galaxy.Senate().m_RZLaws[law][0] = 1;
  galaxy.Senate().m_RZLaws[law][classGalaxy::RZ_LAW_WORDS - 1] = value;
}

// The value is the sum of the population in whole hundreds, the approval with its bit of two
// flipped, and the production. The first row gives 12345 / 100 = 123, then 123 + 63 + 40 = 226.
// Because of the flip, a higher approval can rank lower: 63 yields two points less than 61.
TEST(ColonyRecord, ColonyValueFlipsTheApprovalBitOfTwo) {
  struct Case {
    LONG population, approval, production, value;
  };
  // In the last row 1 XOR 2 is 3, and 0 + 3 - 10 = -7 is raised to 0.
  const Case cases[] = {
      {12345, 61, 40, 123 + 63 + 40},  // 61 XOR 2 = 63
      {12345, 63, 40, 123 + 61 + 40},  // 63 XOR 2 = 61
      {0, 1, -10, 0},                  // never below 0
  };
  for (const Case& c : cases) {
    // No galaxy is built, so the value has to come from the colony's own fields.
    classColony colony;
    colony.m_lPopulation = c.population;
    colony.m_lMorale = c.approval;
    colony.m_lProduction = c.production;
    EXPECT_EQ(colony.CalcColonyValue(), c.value) << c.approval;
    // The result is also stored in the colony, so the call is not a pure query.
    EXPECT_EQ(colony.m_lRankValue, c.value);
  }
}

TEST(ColonyRecord, AcquisitionYearAndFocus) {
  classColony colony;
  // A year lasts 48 turns and turn 0 lies in 2226: 47 / 48 is 0 and stays in 2226, while 48 / 48
  // is 1 and gives 2227.
  for (auto [turn, year] : {std::pair{0, 2226}, {47, 2226}, {48, 2227}}) {
    colony.RecordOwnerChange(turn, ACQUIRED_CONQUERED, 3);
    EXPECT_EQ(colony.GetAcquisitionYear(), year) << turn;
  }
  EXPECT_EQ(colony.m_lAcquisitionKind, ACQUIRED_CONQUERED);
  EXPECT_EQ(colony.m_lAcquiredFrom, 3);
  // 65584 loses its upper bits and is stored as 48, which is why the year equals that of turn 48.
  // The stored turn therefore can't tell the two apart.
  colony.RecordOwnerChange(65536 + 48, ACQUIRED_COLONISED, -1);  // kept in 16 bits
  EXPECT_EQ(colony.GetAcquisitionYear(), 2227);

  // Toggling the focus that is already set clears it. Toggling a different one replaces it in a
  // single call, with no stop at none.
  colony.m_lFocus = COLONY_FOCUS_SOCIAL;
  colony.ToggleFocus(COLONY_FOCUS_SOCIAL);
  EXPECT_EQ(colony.m_lFocus, COLONY_FOCUS_NONE);
  colony.m_lFocus = COLONY_FOCUS_MILITARY;
  colony.ToggleFocus(COLONY_FOCUS_SOCIAL);
  EXPECT_EQ(colony.m_lFocus, COLONY_FOCUS_SOCIAL);
}

TEST(ColonyRecord, WithoutAPlanetEveryPlanetValueIsNone) {
  ColonyWorld world;
  classColony colony;
  // An owner and an industry bonus are set so that the zeros below come from the lack of a planet
  // and not from an empty record.
  colony.m_lOwner = 0;
  colony.m_lMorale = 42;
  colony.m_Bonuses[COLONY_BONUS_INDUSTRY] = 100;
  EXPECT_EQ(colony.GetPlanet(), nullptr);
  EXPECT_EQ(colony.GetPlanetSurface(), nullptr);
  EXPECT_EQ(colony.GetPlanetClass(), 0);
  EXPECT_EQ(colony.CalcApproval(), 0);
  EXPECT_EQ(colony.m_lMorale, 42);  // the record is left as it was
  EXPECT_EQ(colony.CalcProduction(), 0);
  EXPECT_EQ(colony.GetMiningBaseIndustry(), 0);
  // MAX_PLANETS is the first index past the valid range, so the lookup has to refuse it rather
  // than read beyond the last planet.
  colony.SetPlanetIndex(MAX_PLANETS);
  EXPECT_EQ(colony.GetPlanet(), nullptr);
}

TEST(ColonyEconomy, SharesAreKeptInSinglePrecision) {
  ColonyWorld world;
  classColony* colony = world.AddColony(5, 5, 0, 1000);
  // Share 0 is the social share in percent. Multiplying as doubles and then cutting would leave
  // 49, so the product has to pass through a float before it becomes a whole number.
  world.local->Treasury().m_SpendingShare[0] = 50;
  colony->m_lProduction = 100;
  // 100 x 50 x 0.01f is 49.9999989; stored as a float it is 50.
  EXPECT_EQ(colony->CalcSocialProduction(false), 0);  // no project: all of it overflows
  EXPECT_EQ(colony->m_lSocialOverflow, 50);

  // Focus 2 adds half the military part and a quarter of the research part.
  world.local->Treasury().m_SpendingShare[1] = 20;
  // Shares 1 and 2 are the military and research parts. They are taken from different bases: 20 %
  // of the production of 51 is 10.2, kept as 10, and 30 % of the 24 research points is 7.2, kept
  // as 7.
  world.local->Treasury().m_SpendingShare[2] = 30;
  world.local->Treasury().m_SpendingRate = 100;
  colony->m_lProduction = 51;
  colony->m_Bonuses[COLONY_BONUS_RESEARCH_POINTS] = 24;
  ASSERT_EQ(colony->GetMilitaryPart(), 10u);
  ASSERT_EQ(colony->GetResearchPart(), 7u);
  colony->CalcSocialProduction(false);
  // Taking the run without a focus as the base leaves just what the focus adds: 10 / 2 = 5 and 7 /
  // 4 = 1, both cut to whole numbers.
  const LONG plain = colony->m_lSocialOverflow;
  colony->m_lFocus = COLONY_FOCUS_SOCIAL;
  colony->CalcSocialProduction(false);
  EXPECT_EQ(colony->m_lSocialOverflow - plain, 5 + 1);
}

// Approvals from 20 to 40 cost one person whatever the size of the colony, and below 20 a tenth is
// lost. The row with a population of 1 shows that the growth is not limited here: keeping a colony
// from dying out is left to the turn update.
TEST(ColonyEconomy, PopulationGrowthTable) {
  struct Case {
    const char* what;
    LONG approval, population, planetClass;
    bool plague;
    LONG growth;  // -100000 stands for "2 x (3 + the first draw % 3)"
  };
  // A marker and not a growth. The random draw is known only at run time, so the loop replaces it
  // with the real expectation; no other row may use this number.
  constexpr LONG kDoubled = -100000;
  const Case cases[] = {
      {"approval 30 loses one", 30, 1000, 5, false, -1},
      {"approval 20 loses one", 20, 100000, 5, false, -1},
      {"approval 40 loses one", 40, 1, 5, false, -1},
      {"approval 19 loses a tenth", 19, 1000, 5, false, -100},
      {"approval 100 doubles", 100, 100, 1, false, kDoubled},
      {"crowded: 2000 above 20 x 2^3", 100, 2000, 1, false, 0},
      {"plague takes 5 %", 30, 1000, 5, true, -51},
  };
  for (const Case& c : cases) {
    ColonyWorld world;
    classColony* colony = world.AddColony(5, 5, 0, c.population, c.planetClass);
    colony->m_lMorale = c.approval;
    // With plague, 5 % of 1000 is 50, taken on top of the one person lost at approval 30: -51 in
    // all.
    world.Galaxy().Events().m_EventState[classGalaxy::EVENT_PLAGUE] = c.plague ? 1 : 0;
    // Seeding comes after the world is built, so draws made during the setup can't shift the
    // result.
    crt_srand(7);
    LONG expected = c.growth;
    if (expected == kDoubled) {
      // (sqrt(2) x 71)^0.25 = 3.17: 100 people grow by 3, plus the draw.
      expected = 2 * (3 + crt_rand() % 3);
      // Working out the expectation used up the first draw. Without seeding again the colony would
      // get the second one and the comparison would fail for no real reason.
      crt_srand(7);
    }
    EXPECT_EQ(colony->CalcPopulationGrowth(), expected) << c.what;
  }
}

// Above an approval of 75 a colony grows by a quarter more; at 75 it does
// not. 1000 people on a class-5 world grow by 32 at approvals 74 to 76
// ((sqrt(6) x (A - 29))^0.25 is 3.24 to 3.28 percent), plus the draw of 0 to 2.
TEST(ColonyEconomy, GrowthGainsAQuarterOnlyAboveApproval75) {
  struct Case {
    LONG approval;
    bool quarterMore;
  };
  const Case cases[] = {{74, false}, {75, false}, {76, true}};
  for (const Case& c : cases) {
    ColonyWorld world;
    classColony* colony = world.AddColony(5, 5, 0, 1000, 5);
    colony->m_lMorale = c.approval;
    crt_srand(7);
    const LONG grown = 32 + crt_rand() % 3;
    crt_srand(7);
    // The quarter is cut to a whole number: 32, 33 and 34 become 40, 41 and 42. The two ranges
    // don't overlap, so no draw can hide a threshold that is off by one.
    EXPECT_EQ(colony->CalcPopulationGrowth(), c.quarterMore ? grown * 5 / 4 : grown) << c.approval;
  }
}

// Approval starts at 100, loses the crowding and tax terms, gains the bonuses, is cut to a whole
// number and is held between 1 and 100. In the plain row 100 - 1 - 35.39 = 63.6 gives 63, and the
// senate's 5 lifts it to 68.
TEST(ColonyEconomy, ApprovalTable) {
  struct Case {
    const char* what;
    LONG population, taxRate, moraleBonus, debtTurns, planetClass, senateLaw;
    LONG approval;
  };
  // 1000 people crowd by 1, the tax rate 33 costs 35.39: 63.6.
  const Case cases[] = {
      {"plain", 1000, 33, 0, 0, 5, 0, 63},
      {"improvements push it past 100", 1000, 33, 100, 0, 5, 0, 100},
      {"taxes of 100 sink it below 1", 1000, 100, 0, 0, 5, 0, 1},
      {"crowding of 12000", 12000, 33, 0, 0, 5, 0, 32},
      {"a pleasant world above class 10", 1000, 33, 0, 0, 11, 0, 73},
      {"four turns in debt", 1000, 33, 0, 4, 5, 0, 60},
      {"the senate's approval law", 1000, 33, 0, 0, 5, 5, 68},
      // The tax term's exponent steps at 40, 50, 60, 70 and 81: 99 less
      // 49^1.04 = 57.25, 50^1.07 = 65.75, 59^1.07 = 78.49, 60^1.08 = 83.25.
      {"tax 49 by the power 1.04", 1000, 49, 0, 0, 5, 0, 41},
      {"tax 50 by the power 1.07", 1000, 50, 0, 0, 5, 0, 33},
      {"tax 59 by the power 1.07", 1000, 59, 0, 0, 5, 0, 20},
      {"tax 60 by the power 1.08", 1000, 60, 0, 0, 5, 0, 15},
  };
  for (const Case& c : cases) {
    ColonyWorld world;
    classColony* colony = world.AddColony(5, 5, 0, c.population, c.planetClass);
    // Tax rate and debt belong to the empire, while population, class and morale bonus belong to
    // the colony. A fresh world for each row keeps one row's settings out of the next.
    world.local->Treasury().m_TaxRate = c.taxRate;
    world.local->Treasury().m_DebtTurns = c.debtTurns;
    colony->m_Bonuses[COLONY_BONUS_MORALE] = c.moraleBonus;
    if (c.senateLaw != 0) EnactLaw(world.Galaxy(), classGalaxy::RZ_LAW_APPROVAL, c.senateLaw);
    ApprovalBreakdown terms;
    EXPECT_EQ(colony->CalcApprovalDetailed(&terms), c.approval) << c.what;
    // The detailed call stores its result as the colony's approval as well, so asking for the
    // breakdown changes the record.
    EXPECT_EQ(colony->m_lMorale, c.approval) << c.what;
    EXPECT_FLOAT_EQ(terms.senate, static_cast<float>(c.senateLaw)) << c.what;
  }
}

// Food is scaled by its bonus and cut to whole units before being multiplied by 1000. With food 5
// and bonus 30 that is 6.5, then 6, then 6000 people and not 6500.
TEST(ColonyEconomy, MaximumPopulation) {
  struct Case {
    LONG food, foodBonus, race, limit;
  };
  const Case cases[] = {
      {5, 0, 0, 5000},     {5, 30, 0, 6000},  // (0.3 + 1) x 5
      {4, 25, 0, 4000},                       // (25 x 0.01f + 1) x 4 is 4.9999998: 4
      {500, 0, 0, 100000},                    // however much food
      {500, 0, 23, 20},                       // the menace race
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ColonyWorld world;
    classColony* colony = world.AddColony(5, 5, 0, 10);
    world.local->Banner().m_RaceID = c.race;
    colony->m_Bonuses[COLONY_BONUS_FOOD] = c.food;
    colony->m_Bonuses[COLONY_BONUS_FOOD_PRODUCTION] = c.foodBonus;
    EXPECT_EQ(colony->CalcMaxPopulation(), c.limit) << c.food << " food, race " << c.race;
  }
}

TEST(ColonyEconomy, TurnUpdateKeepsThePopulationInItsBounds) {
  ColonyWorld world;
  classColony* small = world.AddColony(5, 5, 0, 3);
  classColony* large = world.AddColony(9, 9, 0, 5000);
  // Even after losing a tenth, 5000 people would still be 4500, so it is the food limit that
  // brings the colony down to 1000.
  large->m_Bonuses[COLONY_BONUS_FOOD] = 1;  // room for 1000
  world.local->Treasury().m_TaxRate = 100;  // approval 1: everyone shrinks
  small->UpdateTurn();
  large->UpdateTurn();
  EXPECT_EQ(small->m_lPopulation, classColony::MIN_POPULATION);
  EXPECT_EQ(large->m_lPopulation, 1000);
  // The approval was worked out again from the new tax rate during the update, not carried over
  // from before.
  EXPECT_EQ(small->m_lMorale, 1);
}

// The AI's taxes: the first ten turns take the financial factor twice, and
// an empire of more than 15 planets gets less from each.
TEST(ColonyEconomy, AiTaxesByTurnAndPlanetCount) {
  // The planet count is written directly, which spares the test from founding 47 colonies. Only
  // the one real colony is taxed.
  const auto income = [](LONG turn, LONG planets) {
    ColonyWorld world;
    classColony* colony = world.AddColony(5, 5, 1, 100000);
    world.ai->Race().m_FinancialResources = 150;
    world.ai->Race().SetAIIntelligenceRating(50);
    world.ai->Planets().m_ColonyCount = planets;
    world.Galaxy().Calendar().SetTurnNumber(turn);
    return colony->CalcTaxRevenue();
  };
  const LONG early = income(5, 1);
  const LONG later = income(11, 1);
  // With revenue above 100, the tolerance of 1.0 used below stays under one percent.
  ASSERT_GT(later, 100);
  EXPECT_NEAR(early, later * 1.5, 1.0);  // b / 100 on top of b^1.02 / 100
  EXPECT_EQ(income(11, 16), later);      // 1 / 1^0.05
  // The divisor uses the planets beyond 15: 16 - 15 = 1 changes nothing, while 47 - 15 = 32 gives
  // 32^0.05 = 1.19, about a sixth less for the colony.
  EXPECT_NEAR(income(11, 47), later / std::pow(32.0, 0.05), 1.0);
}

TEST(ColonyEconomy, ATreasuryBelowMinus500StopsTheColony) {
  // The two values sit on either side of the limit: at exactly -500 the colony still works.
  for (LONG treasury : {-500, -501}) {
    ColonyWorld world;
    classColony* colony = world.AddColony(5, 5, 0, 1000);
    colony->m_Bonuses[COLONY_BONUS_INDUSTRY] = 100;
    colony->m_Bonuses[COLONY_BONUS_RESEARCH_POINTS] = 100;
    world.local->Treasury().m_Treasury = treasury;
    const bool broke = treasury < -500;
    EXPECT_EQ(colony->CalcProduction() == 0, broke) << treasury;
    EXPECT_EQ(colony->CalcResearchPoints(false) == 0, broke) << treasury;
    // Production is set by hand so that a zero overflow comes from the treasury check in the
    // social formula itself, not from the production stopped above.
    colony->m_lProduction = 100;
    colony->CalcSocialProduction(false);
    EXPECT_EQ(colony->m_lSocialOverflow == 0, broke) << treasury;
  }
}

TEST(ColonyEconomy, FullRateValuesLeaveTheRecordAsItWas) {
  ColonyWorld world;
  classColony* colony = world.AddColony(5, 5, 0, 1000);
  colony->m_Bonuses[COLONY_BONUS_INDUSTRY] = 200;
  colony->m_Bonuses[COLONY_BONUS_RESEARCH_POINTS] = 60;
  colony->m_lStarport = 1;
  // Fills the turn's values first; without it the comparisons would run against a record not yet
  // worked out.
  colony->CalcExpenses();
  const LONG before[] = {colony->m_lSocialProduction,   colony->m_lSocialOverflow,
                         colony->m_lMilitaryProduction, colony->m_lBankedMilitary,
                         colony->m_lMilitarySpending,   colony->m_lResearchPoints};
  // The colony has no project, so its ordinary social output sits in the overflow, and that is
  // what the full-rate value is held against.
  EXPECT_GT(colony->CalcSocialAtFullRate(), colony->m_lSocialOverflow);
  EXPECT_GT(colony->CalcMilitaryAtFullRate(), colony->m_lBankedMilitary);
  EXPECT_GT(colony->CalcResearchAtFullRate(), colony->m_lResearchPoints);
  const LONG after[] = {colony->m_lSocialProduction,   colony->m_lSocialOverflow,
                        colony->m_lMilitaryProduction, colony->m_lBankedMilitary,
                        colony->m_lMilitarySpending,   colony->m_lResearchPoints};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(after[i], before[i]) << i;
}

// The phrase database holds no phrases yet: the word on the street stays
// empty, and reading it settles it until the next turn.
TEST(ColonyRecord, WordOnTheStreetWithoutPhrases) {
  ColonyWorld world;
  classColony* colony = world.AddColony(5, 5, 0, 1000);
  EXPECT_EQ(colony->GetWordOnStreet(), "");
  EXPECT_EQ(colony->m_lWordOnStreetDirty, 0);
  colony->UpdateTurn();
  EXPECT_EQ(colony->m_lWordOnStreetDirty, 1);
}

}  // namespace
