#include "empire/civilization_leases.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "core/edition.h"
#include "data/empire_records.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_turn.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

class LeaseUi : public qvtest::RecordingUiPort {
 public:
  void ShowLeasePayoffTooHigh() override { ++tooHigh; }
  void RequestTreasuryUpdate() override { ++treasuryUpdates; }
  int tooHigh = 0;
  int treasuryUpdates = 0;
};

struct PlanCase {
  LONG plan;
  LONG interestRates;
  LONG price, payment, turns;
};

TEST(CivilizationLeases, ThePlansOfAHundredBC) {
  // g = trunc(100^1.1) = 158, difficulty 1; worked out by hand (and with a
  // calculator for the roots and powers): plan 2 pays trunc(sqrt(159) x 3
  // + 2) for trunc(158^0.6 + sqrt(2) + 10) turns, plan 3 trunc(158^0.55 + 1)
  // for trunc(sqrt(101) + 1.5 x 158^0.8 + 20).
  const PlanCase cases[] = {
      {0, 0, 948, 0, 0},    {1, 0, 632, 32, 21},   {2, 0, 366, 39, 32},    {3, 0, 208, 17, 116},
      {1, 100, 632, 32, 0}, {2, 100, 366, 39, 0},  {3, 100, 208, 17, 0},    // due at once
      {1, 150, 632, 32, 0}, {1, -99, 632, 32, 41}, {1, -500, 632, 32, 41},  // held to -99..100
  };
  for (const PlanCase& c : cases) {
    SmallGalaxy world;
    classCivilization* civ = world.AddEmpire(1);
    civ->Abilities().m_Ability[ABILITY_INTEREST_RATES] = c.interestRates;
    classLease lease;
    civ->Leases().CalcLeasePlan(100, c.plan, lease);
    EXPECT_EQ(lease.m_Price, c.price) << "plan " << c.plan << ", rates " << c.interestRates;
    EXPECT_EQ(lease.m_PerTurnPayment, c.payment) << "plan " << c.plan << ", rates " << c.interestRates;
    EXPECT_EQ(lease.m_Turns, c.turns) << "plan " << c.plan << ", rates " << c.interestRates;
  }
  SmallGalaxy world;
  classLease untouched;
  untouched.m_Price = 9;
  world.AddEmpire(1)->Leases().CalcLeasePlan(100, 4, untouched);
  EXPECT_EQ(untouched.m_Price, 9);
}

TEST(CivilizationLeases, ALeaseChargesItsPriceThenItsPaymentsUntilItsTurnsRunOut) {
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(1);
  civ->Treasury().m_Treasury = 100;
  EXPECT_EQ(civ->Leases().AddLease(2, 100, "Freighter"), 632);  // plan index 1
  EXPECT_EQ(civ->Treasury().m_Treasury, 100 - 632);             // debt is allowed
  EXPECT_EQ(civ->Leases().m_LeaseCommitted, 32 * 21);
  ASSERT_EQ(civ->Leases().GetLeases().Count(), 1);
  EXPECT_EQ(civ->Leases().GetLeases().First()->m_Name, "Freighter");
  EXPECT_EQ(civ->Leases().AddLease(1, 100, nullptr), 948);  // all at once
  civ->Leases().RecalcLeasePayments();
  EXPECT_EQ(civ->Treasury().m_LeasePayments, 32);

  civ->TurnUpkeep().UpdateLeases();  // the plan-0 lease goes at once, having charged 0
  EXPECT_EQ(civ->Treasury().m_LeasePayments, 32);
  EXPECT_EQ(civ->Leases().GetLeases().Count(), 1);
  for (int turn = 2; turn <= 21; ++turn) civ->TurnUpkeep().UpdateLeases();
  EXPECT_EQ(civ->Leases().GetLeases().Count(), 0);  // 21 payments made
  EXPECT_EQ(civ->Leases().RegisterLease(nullptr), -1);

  // A treasury deep in debt stops at the bottom of its range instead of
  // wrapping round to riches.
  civ->Treasury().m_Treasury = std::numeric_limits<LONG>::min() + 10;
  civ->Leases().AddLease(1, 100, nullptr);
  EXPECT_EQ(civ->Treasury().m_Treasury, std::numeric_limits<LONG>::min());
}

// The base game keeps no lease: a purchase on a plan is paid at once at
// the first plan's price, and a lease handed over is refused.
TEST(CivilizationLeases, TheBaseGamePaysAtOnceAndKeepsNoLease) {
  ScopedEdition base(Edition::Base);
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(1);
  civ->Treasury().m_Treasury = 1000;
  for (const LONG plan : {1, 2, 4}) EXPECT_EQ(civ->Leases().AddLease(plan, 100, "Freighter"), 948) << plan;
  EXPECT_EQ(civ->Treasury().m_Treasury, 1000 - 3 * 948);
  EXPECT_EQ(civ->Leases().RegisterLease(new classLease()), -1);
  EXPECT_EQ(civ->Treasury().m_Treasury, 1000 - 3 * 948);
  EXPECT_EQ(civ->Leases().GetLeases().Count(), 0);
  EXPECT_EQ(civ->Leases().m_LeaseCommitted, 0);
}

TEST(CivilizationLeases, PayingOffNeedsTheWholeRestInTheTreasury) {
  const struct {
    LONG treasury;
    bool paid;
  } cases[] = {{59, false}, {60, true}};
  for (const auto& c : cases) {
    SmallGalaxy world;
    LeaseUi ui;
    qvtest::UiPortScope scope(&ui);
    classCivilization* civ = world.AddEmpire(1);
    auto* lease = new classLease();
    lease->m_Turns = 3;
    lease->m_PerTurnPayment = 20;
    civ->Leases().RegisterLease(lease);
    civ->Treasury().m_Treasury = c.treasury;
    std::unique_ptr<classLease> back = civ->Leases().PayOffLease(lease);
    EXPECT_EQ(back != nullptr, c.paid) << c.treasury;
    EXPECT_EQ(civ->Treasury().m_Treasury, c.paid ? 0 : c.treasury);
    EXPECT_EQ(civ->Leases().GetLeases().Count(), c.paid ? 0 : 1);
    EXPECT_EQ(ui.tooHigh, c.paid ? 0 : 1);
    EXPECT_EQ(ui.treasuryUpdates, c.paid ? 1 : 0);
  }
  // Another empire's lease is not this one's to pay.
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(1);
  classLease foreign;
  civ->Treasury().m_Treasury = 1000;
  EXPECT_EQ(civ->Leases().PayOffLease(&foreign), nullptr);
  EXPECT_EQ(civ->Treasury().m_Treasury, 1000);
}

}  // namespace
