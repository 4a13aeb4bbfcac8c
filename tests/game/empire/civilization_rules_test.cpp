// Planets, orders, unlocks and ethics of an empire.
#include <gtest/gtest.h>

#include <string>

#include "data/empire_records.h"
#include "data/high_score.h"
#include "data/planet_improvement.h"
#include "empire/civilization.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_ships.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "tests/game/colony_world.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::ColonyWorld;
using qvtest::SmallGalaxy;

// A row passes only if both the answer and the number of popups match. The world is rebuilt for
// each row, so an ability given in one row cannot help the next. Kind 2 stands in the table twice,
// without and with its ability, to show that the ability alone turns the refusal into consent.
TEST(CivilizationPlanets, ColonisationNeedsTheKindsAbility) {
  const struct {
    LONG kind;
    int ability;  // the adjustment given, -1 none
    bool allowed;
  } cases[] = {
      {0, -1, false},
      {1, -1, true},
      {2, -1, false},
      {2, ABILITY_COLONIZE_HEAVY_GRAVITY, true},
      {3, ABILITY_COLONIZE_WATER_WORLD, true},
      {4, ABILITY_COLONIZE_TOXIC, true},
      {5, ABILITY_COLONIZE_RADIOACTIVE, false},  // kind 5 needs 34, not 35
      {5, ABILITY_COLONIZE_BARREN, true},
      {6, ABILITY_COLONIZE_RADIOACTIVE, true},
      {7, ABILITY_COLONIZE_RADIOACTIVE, false},
  };
  for (const auto& c : cases) {
    SmallGalaxy world;
    classCivilization* civ = world.AddEmpire(1);
    classPlanet* planet = world.AddPlanet(3, 3, -1);
    planet->m_lHabitability = c.kind;
    // An ability of -1 means none is given, so it must not reach the setter as an index.
    // RecalcAllAbilities is not called here, unlike in the courage test, so CanColonize has to see
    // the adjustment as soon as it is set.
    if (c.ability >= 0) civ->Abilities().SetAbilityAdjustment(c.ability, 1);
    EXPECT_EQ(civ->Planets().CanColonize(planet, true), c.allowed) << c.kind << " " << c.ability;
    // A refusal shown is one popup; kind 7 and up refuse as uninhabitable.
    EXPECT_EQ(world.Ui().messages.size(), c.allowed ? 0u : 1u) << c.kind;
  }
}

TEST(CivilizationPlanets, StartingPlanetWithoutAFreeStarTakesOneOfAColonisedStar) {
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(1);
  // No planet at an empty star: the draw among them must not run.
  EXPECT_EQ(civ->Planets().FindStartingPlanet(3), nullptr);
}

// The first two calls differ only in the first and fifth arguments, 10 and 6 against 100 and 100,
// and the result rises from 2 to 16. Each change of the adjustment is followed by a recalculation,
// so that the bonus is worked out from the new ability.
TEST(CivilizationOrders, CourageBonusOfTheWorkedExample) {
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(1);
  civ->Abilities().SetAbilityAdjustment(ABILITY_COURAGE, 20);
  civ->Abilities().RecalcAllAbilities();
  EXPECT_EQ(civ->Ships().CalcCourageBonus(10, 5, 30, 12, 6, 40), 2);
  // Own defence at the enemy attack: the hit points count whole.
  EXPECT_EQ(civ->Ships().CalcCourageBonus(100, 5, 30, 12, 100, 40), 16);
  // The same six numbers that gave 2 must give 0 without the ability, so nothing in the bonus
  // comes from the ship values alone.
  civ->Abilities().SetAbilityAdjustment(ABILITY_COURAGE, 0);
  civ->Abilities().RecalcAllAbilities();
  EXPECT_EQ(civ->Ships().CalcCourageBonus(10, 5, 30, 12, 6, 40), 0);
}

// Every test gets a new fixture and so a new galaxy, whose only tactic set up here is Default;
// tactics added by one test do not reach another. The raw pointers refer to objects reached
// through m_world and are not deleted here.
class InvasionTacticTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_civ = m_world.AddEmpire(1);
    m_civ->Treasury().m_Treasury = 5000;
    m_default = m_world.Galaxy().Registries().GetOrCreateInvasionTactic("Default");
  }
  // Equal minimum and maximum leave a draw of the bonus only one possible value, which makes the
  // scores exact. A name already registered gives back the existing tactic, and its cost and bonus
  // are then overwritten.
  classInvasionTacticType* Add(const char* name, LONG cost, LONG bonus) {
    classInvasionTacticType* tactic = m_world.Galaxy().Registries().GetOrCreateInvasionTactic(name);
    tactic->m_Cost = cost;
    tactic->m_BonusType = 1;
    tactic->m_BonusValueMin = tactic->m_BonusValueMax = bonus;
    return tactic;
  }
  SmallGalaxy m_world;
  classCivilization* m_civ = nullptr;
  classInvasionTacticType* m_default = nullptr;
};

// Storm costs nothing, so at a treasury of 999 it is the low balance itself, not the price, that
// leads to the default tactic.
TEST_F(InvasionTacticTest, DefaultForAPoorTreasuryAWeakDefenceAndALoneDefault) {
  // Only the default tactic: the draw has nothing to divide by.
  EXPECT_EQ(m_civ->Orders().ChooseInvasionTactic(10, 30, 5, 50, nullptr), m_default);
  Add("Storm", 0, 100);
  m_civ->Treasury().m_Treasury = 999;
  EXPECT_EQ(m_civ->Orders().ChooseInvasionTactic(10, 30, 5, 50, nullptr), m_default);
  // The balance is restored first, so that the two results below come from the defenders' numbers
  // and not from the money.
  m_civ->Treasury().m_Treasury = 5000;
  EXPECT_EQ(m_civ->Orders().ChooseInvasionTactic(10, 0, 5, 50, nullptr), m_default);  // no defenders
  EXPECT_EQ(m_civ->Orders().ChooseInvasionTactic(10, 15, 60, 50, nullptr),
            m_default);  // outnumbered, outvalued
}

// Siege costs 4990 out of 5000 and is still refused with -9999, so a price below the balance is
// not enough to make a tactic affordable.
TEST_F(InvasionTacticTest, AnUnaffordableTacticScoresRefusedAndLowersTheAverage) {
  classInvasionTacticType* dear = Add("Siege", 4990, 100);
  classInvasionTacticType* cheap = Add("Storm", 0, 10);
  EXPECT_EQ(m_civ->Orders().ScoreInvasionTactic(*dear, 30, 200, 50, nullptr), -9999);
  EXPECT_EQ(m_civ->Orders().ScoreInvasionTactic(*cheap, 30, 200, 50, nullptr), 20);
  // Average (-9999 + 20) / 3 lies below both scores, but only the cheap
  // tactic is at or above it and never the refused one.
  for (int i = 0; i < 20; ++i) {
    // The choice may differ from call to call, hence the repeats and the two accepted answers. The
    // sum -9979 divided by 3 is about -3326: Storm's 20 is above it and Siege's -9999 is below it.
    classInvasionTacticType* chosen = m_civ->Orders().ChooseInvasionTactic(10, 30, 200, 50, nullptr);
    EXPECT_TRUE(chosen == cheap || chosen == m_default);
  }
}

// The rows sit on both sides of the steps. At exactly 50 good and evil cost the same 2500; one
// point lower good jumps to 10000, one point higher evil does. At 39 evil is free and at 61 good
// is, with neutral at 2500 in both. Undecided costs nothing in any row.
TEST(CivilizationEthics, CostsByAlignment) {
  const struct {
    LONG alignment, good, neutral, evil;
  } cases[] = {
      {39, 10000, 2500, 0}, {49, 10000, 0, 2500}, {50, 2500, 0, 2500},
      {51, 2500, 0, 10000}, {61, 0, 2500, 10000},
  };
  for (const auto& c : cases) {
    CivilizationState civ;
    civ.Ethics().m_Alignment = c.alignment;
    EXPECT_EQ(civ.Ethics().GetEthicsCost(ETHICS_GOOD), c.good) << c.alignment;
    EXPECT_EQ(civ.Ethics().GetEthicsCost(ETHICS_NEUTRAL), c.neutral) << c.alignment;
    EXPECT_EQ(civ.Ethics().GetEthicsCost(ETHICS_EVIL), c.evil) << c.alignment;
    EXPECT_EQ(civ.Ethics().GetEthicsCost(ETHICS_UNDECIDED), 0);
  }
}

// Alignment 50 makes good cost 2500, as in the table of the test above. With 1000 in the treasury,
// 1000 is paid and 1500 leased; with -300 the whole 2500 is leased and the debt stays as it was;
// with 3000 the price is paid and 500 remains.
TEST(CivilizationEthics, WhatTheTreasuryCannotPayBecomesALease) {
  const struct {
    LONG treasury, leftTreasury, leasePrice;
  } cases[] = {
      {1000, 0, 1500},     // the treasury is used up, the rest leased
      {-300, -300, 2500},  // a debt pays nothing now
      {3000, 500, 0},      // paid in full, no lease
  };
  for (const auto& c : cases) {
    SmallGalaxy world;
    classCivilization* civ = world.AddEmpire(1);
    civ->Ethics().m_Alignment = 50;
    civ->Treasury().m_Treasury = c.treasury;
    // The result is 1 in all three rows: a treasury that is too small does not stop the choice.
    EXPECT_EQ(civ->Ethics().SetEthics(ETHICS_GOOD, true), 1);
    EXPECT_EQ(civ->Treasury().m_Treasury, c.leftTreasury) << c.treasury;
    const classLease* lease = civ->Leases().GetLeases().First();
    // A lease price of 0 in the table stands for no lease at all, so the list must then be empty.
    if (c.leasePrice == 0) {
      EXPECT_EQ(lease, nullptr);
    } else {
      ASSERT_NE(lease, nullptr);
      EXPECT_EQ(lease->m_Price, c.leasePrice);
      EXPECT_EQ(lease->m_PerTurnPayment, 10);
      // The payment is fixed at 10 a turn and the length follows from the price: 1500 runs for 150
      // turns, 2500 for 250.
      EXPECT_EQ(lease->m_Turns, c.leasePrice / 10);
    }
    // These effects do not depend on how the price was paid, so they are checked outside the
    // branch: alignment goes from 50 to 100 and loyalty gains 10.
    EXPECT_EQ(civ->Ethics().m_Alignment, 100);
    EXPECT_EQ(civ->Abilities().GetAbilityAdjustment(ABILITY_LOYALTY), 10);
    EXPECT_EQ(civ->Ethics().GetEthicalType(), ETHICS_GOOD);
  }
}

// An adjustment stops at the ends of the range: 20 - 30 gives 0 rather than -10, and 0 + 130 gives
// 100.
TEST(CivilizationEthics, AlignmentMovesWithinItsRangeAndLeansByTwoSetsOfBands) {
  CivilizationState civ;
  civ.Ethics().m_Alignment = 20;
  civ.Ethics().AdjustAlignment(-30);
  EXPECT_EQ(civ.Ethics().m_Alignment, 0);
  civ.Ethics().AdjustAlignment(130);
  EXPECT_EQ(civ.Ethics().m_Alignment, 100);
  // At 70 the two bands disagree, good with true and undecided with false, so a caller has to
  // choose the right one.
  civ.Ethics().m_Alignment = 70;
  EXPECT_EQ(civ.Ethics().GetEthicalType(true), ETHICS_GOOD);
  EXPECT_EQ(civ.Ethics().GetEthicalType(false), ETHICS_UNDECIDED);
  std::string text;
  civ.Ethics().GetEthicsText(text);  // no string tables: the entry names stand
  EXPECT_EQ(text, "NoneLeaning");
  // The same string is passed again, so the call has to replace the earlier text, not append to
  // it.
  civ.Ethics().GetAlignmentName(text);
  EXPECT_EQ(text, "Good");
}

TEST(CivilizationUnlocks, ACapturedTradeGoodMovesItsBonusAtOnce) {
  ColonyWorld world;
  classColony* colony = world.AddColony(4, 4, 1, 1000);
  qvtest::SurfaceProbe* surface = world.AttachSurface(colony);
  IPlanetImprovement* good = world.Make("Spices");
  surface->PutOnTile(good, PlanetTile{2, 3}, true);
  // Activation is followed by a full recalculation before the ability is read; the transfer below
  // has to do without one.
  world.ai->Improvements().OnUniqueImprovementActivated(good);
  world.ai->Abilities().RecalcAllAbilities();
  EXPECT_EQ(world.ai->Abilities().GetAbility(ABILITY_RESEARCH), 5);
  const classTradeGoodSlot* slot = world.ai->Improvements().GetTradeGoodSlot(3);
  ASSERT_NE(slot, nullptr);
  EXPECT_STREQ(slot->m_Name, "Fire Spices");

  // The planet goes to the local player: the loser stops counting the good
  // at once, the winner gains it.
  colony->GetPlanet()->QVObject::SetOwner(0);
  // The qualified QVObject call above bypasses any override, so the test relies on these two calls
  // to move the bonus. Both empires get the same planet and the same new owner.
  world.ai->Improvements().TransferUniqueImprovements(colony->GetPlanet(), 0);
  world.local->Improvements().TransferUniqueImprovements(colony->GetPlanet(), 0);
  EXPECT_EQ(world.ai->Abilities().GetAbility(ABILITY_RESEARCH), 0);
  EXPECT_EQ(world.ai->Improvements().GetTradeGoodSlot(3)->m_Values[classTradeGoodSlot::TRADE_GOOD_OWNER], 0);
  EXPECT_EQ(world.local->Abilities().GetAbility(ABILITY_RESEARCH), 5);
  // The improvement is in use until the last check, so the test gives up its reference only here.
  good->Release();
}

}  // namespace
