// The AI's economy rates: the spending rules that dominate their turn, the
// research share without a target, the MorVane's fixed economy, the shares
// of a zero sum and rates that stay percents over a long game.
#include "ai/economy_rates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ai/ai_civilization.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_race.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_ownership.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "tests/game/colony_world.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

// One AI empire in slot 1 with one colony whose approval a test sets; no
// local player.
struct EconomyWorld {
  explicit EconomyWorld(LONG personality = AI_PERSONALITY_GENERAL) {
    civ = NewCivilizationForPersonality(personality, 0).release();
    civ->m_PlayerID = 1;
    civ->Banner().m_CivType = CIV_TYPE_MAJOR;
    civ->Race().m_IntelligenceRating = 80;
    g().SetCivilization(1, civ);
    classPlanet* planet = world.AddPlanet(5, 5, 1);
    colony = g().Ownership().ColonizePlanet(planet, 1, 500);
    g_ulLocalPlayerID = CIV_SLOT_NONE;
    g().Calendar().SetTurnNumber(60);
  }
  ~EconomyWorld() { g_ulLocalPlayerID = 0; }
  classGalaxy& g() { return world.Galaxy(); }

  SmallGalaxy world;
  classCivilization* civ = nullptr;
  classColony* colony = nullptr;
};

// The General empire's spending rate, rule by rule at its bounds (turn 60,
// rating 80 unless a row says else). Each expected rate is worked through
// the thirteen rules in their order by hand.
TEST(EconomyRates, TheGeneralSpendingRulesThatDecideTheTurn) {
  enum Balance { kLoses, kGains };
  const struct {
    const char* what;
    LONG turn;
    LONG treasury;
    LONG rate;
    Balance balance;
    LONG expected;
    LONG rating = 80;
  } cases[] = {
      {"before turn 10 the rate is full", 9, 3000, 30, kLoses, 100},
      {"full before turn 10, less one when short of 1000 and losing", 9, 800, 30, kLoses, 99},
      {"turn 10: only the raise toward 80 above 1000", 10, 3000, 30, kLoses, 31},
      {"losing below 500 from above 40: one less", 60, 499, 60, kLoses, 59},
      {"losing at 500: nothing", 60, 500, 60, kLoses, 60},
      {"gaining above 500: one more", 60, 501, 60, kGains, 61},
      {"gaining at 500: nothing", 60, 500, 60, kGains, 60},
      {"losing below 1000 above 90: one less", 60, 999, 95, kLoses, 94},
      {"losing at 1000 above 90: nothing", 60, 1000, 95, kLoses, 95},
      {"losing below 500 above 80: one less, then lowered toward 80", 60, 450, 85, kLoses, 83},
      {"gaining above 10000: five raises", 60, 10001, 50, kGains, 55},
      {"losing above 10000: two raises", 60, 10001, 50, kLoses, 52},
      {"gaining above 500 below 25: 25", 60, 501, 20, kGains, 25},
      {"above 20000 with a rating above 45: full", 60, 20001, 50, kLoses, 100},
      {"above 20000 with a rating of 45: two raises", 60, 20001, 50, kLoses, 52, 45},
      {"losing in debt: four less, then at most 20", 60, -1, 30, kLoses, 20},
      {"losing at 0: nothing", 60, 0, 30, kLoses, 30},
      {"losing in debt from 8: four less", 60, -1, 8, kLoses, 4},
      {"at -400: at most 20", 60, -400, 60, kLoses, 20},
      {"below -400: 5", 60, -401, 60, kLoses, 5},
      {"below -400 before turn 10 too", 5, -401, 100, kLoses, 5},
  };
  for (const auto& c : cases) {
    EconomyWorld w;
    w.g().Calendar().SetTurnNumber(c.turn);
    w.civ->Race().m_IntelligenceRating = c.rating;
    w.civ->Treasury().m_Treasury = c.treasury;
    w.civ->Treasury().m_SpendingRate = c.rate;
    // Taxes decide whether the empire earns more than it spends.
    w.civ->Treasury().m_TaxRate = c.balance == kGains ? 60 : 0;
    const LONGLONG income = static_cast<LONGLONG>(w.civ->Treasury().CalcColonyIncome()) +
                            w.civ->TradeRoutes().CalcTradeIncome() + w.civ->Treasury().CalcTempleIncome();
    const LONG expenses = w.civ->Treasury().CalcExpenses();
    ASSERT_EQ(income > expenses, c.balance == kGains) << c.what << ": income " << income << ", expenses " << expenses;
    ASSERT_NE(income, expenses) << c.what;
    w.civ->AI().SetEconomyRates();
    EXPECT_EQ(w.civ->Treasury().m_SpendingRate, c.expected) << c.what;
  }
}

// The general step for idle colonies: more than 67 % idle after turn 150
// takes 10 from the social weight, and 10 again while it stays above 10;
// more than 80 % idle leaves 1.
TEST(EconomyRates, IdleColoniesLateInTheGameCutTheSocialWeight) {
  const struct {
    LONG social, idle, turn, expected;
  } cases[] = {
      {30, 67, 151, 30},  // two thirds idle is not yet more
      {30, 68, 151, 10},  // both cuts
      {30, 68, 150, 30},  // turn 150 is not after it
      {15, 68, 151, 5},   // the second cut finds 5, not above 10
      {20, 68, 151, 10},  // the second cut finds 10, not above 10
      {10, 68, 151, 10},  // nothing to cut
      {30, 80, 151, 10},  // 80 % is not more than 80
      {30, 81, 151, 1},
      {30, 81, 150, 30},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SocialWeightAfterIdleRule(c.social, c.idle, c.turn), c.expected)
        << "social " << c.social << ", idle " << c.idle << ", turn " << c.turn;
  }
}

// A colony is idle when its surface queues nothing or it has no generated
// surface at all; the share divides by the colonies (an empire without any
// is all idle) or, for the minor races and the MorVane, by one more.
TEST(EconomyRates, TheIdleShareCountsColoniesWhoseSurfaceQueuesNothing) {
  qvtest::ColonyWorld world;
  EXPECT_EQ(IdleColonyShare(*world.ai, false), 100);
  EXPECT_EQ(IdleColonyShare(*world.ai, true), 0);

  classColony* busy = world.AddColony(2, 2, 1, 500);
  qvtest::SurfaceProbe* surface = world.AttachSurface(busy);
  IPlanetImprovement* farm = world.Make("Farm");
  surface->QueueImprovementAt({0, 0}, farm);
  farm->Release();
  world.AttachSurface(world.AddColony(4, 4, 1, 500));  // a surface with an empty queue
  world.AddColony(6, 6, 1, 500);                       // no surface generated
  world.AddColony(8, 8, 0, 500);                       // another empire's colony counts nowhere
  EXPECT_EQ(IdleColonyShare(*world.ai, false), 66);  // 2 of 3
  EXPECT_EQ(IdleColonyShare(*world.ai, true), 50);   // 2 of 3 + 1
}

TEST(EconomyRates, WithoutAResearchTargetNothingGoesToResearch) {
  for (LONG personality : {AI_PERSONALITY_GENERAL, AI_PERSONALITY_VORKASH, AI_PERSONALITY_DIPLOMAT,
                           AI_PERSONALITY_CRAZY, AI_PERSONALITY_MINOR_RACE}) {
    EconomyWorld w(personality);
    w.civ->Research().m_ResearchTarget = -1;
    w.civ->AI().SetEconomyRates();
    EXPECT_EQ(w.civ->Treasury().m_SpendingShare[2], 0) << personality;
    EXPECT_GT(w.civ->Treasury().m_SpendingShare[0] + w.civ->Treasury().m_SpendingShare[1], 95) << personality;
  }
}

TEST(EconomyRates, TheMorVaneLivesOnAFixedTreasuryAndFundsNoResearch) {
  EconomyWorld w(AI_PERSONALITY_MORVANE);
  w.civ->Treasury().m_Treasury = -300;
  w.civ->Treasury().m_SpendingRate = 90;
  w.civ->Research().m_ResearchTarget = 3;
  w.g().Calendar().m_lYear = 2231;
  w.civ->AI().SetEconomyRates();
  EXPECT_EQ(w.civ->Treasury().m_Treasury, 20000);
  EXPECT_LE(w.civ->Treasury().m_SpendingRate, 40);
  EXPECT_EQ(w.civ->Treasury().m_SpendingShare[2], 0);
  EXPECT_EQ(w.civ->Abilities().GetAbilityAdjustment(ABILITY_LOGISTICS), 10);
}

TEST(EconomyRates, SharesOfNoWeightAtAllKeepTheOldShares) {
  EconomyWorld w;
  SetSpendingShares(*w.civ, 20, 30, 50);
  EXPECT_EQ(w.civ->Treasury().m_SpendingShare[0], 30);
  EXPECT_EQ(w.civ->Treasury().m_SpendingShare[1], 20);
  EXPECT_EQ(w.civ->Treasury().m_SpendingShare[2], 50);
  SetSpendingShares(*w.civ, 0, 0, 0);
  EXPECT_EQ(w.civ->Treasury().m_SpendingShare[0], 30);
  EXPECT_EQ(w.civ->Treasury().m_SpendingShare[2], 50);
}

// Every personality raises its taxes on a high approval only from the year
// 2228 on: before it, an approval of 70 leaves the rate where it was.
TEST(EconomyRates, HighApprovalRaisesTaxesOnlyFromTheTaxYear) {
  for (LONG personality : {AI_PERSONALITY_GENERAL, AI_PERSONALITY_VORKASH, AI_PERSONALITY_DIPLOMAT,
                           AI_PERSONALITY_CRAZY}) {
    for (LONG year : {2227, 2228}) {
      EconomyWorld w(personality);
      w.g().Calendar().m_lYear = year;
      w.civ->Treasury().m_Treasury = 500;
      w.civ->Treasury().m_TaxRate = 40;
      w.colony->m_lMorale = 70;
      ASSERT_EQ(w.civ->Statistics().GetApprovalRating(), 70);
      w.civ->AI().SetEconomyRates();
      if (year == 2227)
        EXPECT_EQ(w.civ->Treasury().m_TaxRate, 40) << personality;
      else
        EXPECT_GT(w.civ->Treasury().m_TaxRate, 40) << personality;
    }
  }
}

// Approval that only rises raises the tax by a rule without a ceiling of its
// own every turn; the rate stays a percent, as do spending and espionage.
TEST(EconomyRates, RatesStayPercentsOverALongRunOfHighApproval) {
  for (LONG personality : {AI_PERSONALITY_GENERAL, AI_PERSONALITY_VORKASH, AI_PERSONALITY_DIPLOMAT,
                           AI_PERSONALITY_CRAZY, AI_PERSONALITY_MINOR_RACE, AI_PERSONALITY_PLAIN}) {
    EconomyWorld w(personality);
    w.g().Calendar().m_lYear = 2240;
    w.civ->Treasury().m_Treasury = 50000;
    w.civ->Treasury().m_TaxRate = 90;
    for (LONG turn = 0; turn < 500; ++turn) {
      w.g().Calendar().SetTurnNumber(60 + turn);
      w.colony->m_lMorale = std::min<LONG>(61 + turn, 100);
      w.civ->AI().SetEconomyRates();
      ASSERT_LE(w.civ->Treasury().m_TaxRate, 100) << personality << " turn " << turn;
      ASSERT_GE(w.civ->Treasury().m_TaxRate, 0) << personality;
      ASSERT_LE(w.civ->Treasury().m_SpendingRate, 100) << personality;
      ASSERT_GE(w.civ->Treasury().m_SpendingRate, 0) << personality;
      ASSERT_LE(w.civ->Espionage().GetEspionageSpending(), 100) << personality;
    }
  }
}

}  // namespace
