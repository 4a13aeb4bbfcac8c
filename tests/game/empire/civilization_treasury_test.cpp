/*
 * Checks how an empire's treasury turns income, senate laws, upkeep and debts into the money of a
 * turn. The helpers write law words and payments straight into the galaxy and the empire, so a
 * test can call one calculation without playing the turns that would lead to it. Several
 * calculations also leave their result in a treasury field, which the tests read right after the
 * call. The last test runs whole turns instead and checks that the treasury agrees with the net
 * incomes reported along the way.
 */
#include "empire/civilization_treasury.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/empire_records.h"
#include "data/planet_improvement.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_trade_routes.h"
#include "galaxy/civ_turn_steps.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_civ_turn.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_turn.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::ColonyWorld;
using qvtest::ShipWorld;
using qvtest::SmallGalaxy;
using qvtest::SurfaceProbe;

// Puts a senate law in force with its value.
void EnactLaw(classGalaxy& galaxy, LONG law, LONG value) {
  // Word 0 of a law's row switches it on and the last word holds its value. The flags per empire
  // lie elsewhere in the row and are left alone here.
  galaxy.Senate().m_RZLaws[law][0] = 1;
  galaxy.Senate().m_RZLaws[law][classGalaxy::RZ_LAW_WORDS - 1] = value;
}

// Marks one empire slot in a law. It does not put the law in force, so EnactLaw is needed as well.
void FlagInLaw(classGalaxy& galaxy, LONG law, LONG slot) {
  galaxy.Senate().m_RZLaws[law][classGalaxy::RZ_LAW_FLAG_WORD + slot] = 1;
}

// A running payment of a per-turn amount (positive: income).
void AddPayment(classCivilization& civ, LONG amount) {
  // The list is handed the raw pointer, and nothing here deletes it afterwards.
  auto* payment = new classLease();
  payment->m_PerTurnPayment = amount;
  payment->m_Turns = 10;
  civ.Leases().m_Agreements.Append(payment);
}

// Records the message popups.
class PopupUi : public qvtest::RecordingUiPort {
 public:
  void ShowMessageAt(const char*, const char* text, const char*, LONG, LONG) override {
    // A null text is kept as an empty entry, because a std::string must not be built from a null
    // pointer, and the popup still has to be counted.
    popups.emplace_back(text != nullptr ? text : "");
  }
  std::vector<std::string> popups;
};

TEST(CivilizationTreasury, TheFirstDebtsAreShownToTheLocalPlayerOnce) {
  // The cases sit on both sides of two separate limits. A treasury of -500 raises the first debt
  // event and -499 does not; 25 turns in debt raise the angry one and 24 do not, even though the
  // treasury is only at -100.
  const struct {
    LONG treasury, debtTurns;
    bool debt, angry;
  } cases[] = {
      {-500, 0, true, false}, {-499, 0, false, false}, {-100, 25, false, true}, {-100, 24, false, false}};
  for (const auto& c : cases) {
    SmallGalaxy world;
    PopupUi ui;
    // The scope is declared after the UI it points to, so it ends first and never refers to a
    // destroyed object.
    qvtest::UiPortScope scope(&ui);
    classCivilization* local = world.AddEmpire(0);
    classCivilization* ai = world.AddEmpire(1);
    ai->Race().SetAIIntelligenceRating(100);
    world.Galaxy().Calendar().SetTurnNumber(5);
    local->Treasury().m_Treasury = c.treasury;
    local->Treasury().m_DebtTurns = c.debtTurns;
    local->Treasury().ProcessTurnMoney();  // no income, no expenses
    EXPECT_EQ(world.Galaxy().Events().m_FirstTimeEvents[classGalaxy::FIRST_TIME_DEBT] != 0, c.debt)
        << c.treasury;
    EXPECT_EQ(world.Galaxy().Events().m_FirstTimeEvents[classGalaxy::FIRST_TIME_ANGRY_DEBT] != 0, c.angry)
        << c.debtTurns;
    std::vector<std::string> shown;
    if (c.debt) shown.emplace_back("FirstDebt");  // no string tables: the entry's name
    if (c.angry) shown.emplace_back("FirstAngryDebt");
    EXPECT_EQ(ui.popups, shown);
    // The debt is still there, but the event flags set by the first step keep the popups from
    // being shown again.
    local->Treasury().ProcessTurnMoney();  // once per game
    EXPECT_EQ(ui.popups, shown);
    // An AI empire's debts show nothing.
    classCivilization* other = world.AddEmpire(2);
    // Both values are well past the limits, so only the fact that this is not the local player can
    // keep the events from being raised.
    other->Treasury().m_Treasury = -5000;
    other->Treasury().m_DebtTurns = 40;
    // The local player's step may have set these flags; without clearing them the checks for 0
    // below would fail for the wrong reason.
    world.Galaxy().Events().m_FirstTimeEvents[classGalaxy::FIRST_TIME_DEBT] = 0;
    world.Galaxy().Events().m_FirstTimeEvents[classGalaxy::FIRST_TIME_ANGRY_DEBT] = 0;
    other->Treasury().ProcessTurnMoney();
    EXPECT_EQ(world.Galaxy().Events().m_FirstTimeEvents[classGalaxy::FIRST_TIME_DEBT], 0);
    EXPECT_EQ(world.Galaxy().Events().m_FirstTimeEvents[classGalaxy::FIRST_TIME_ANGRY_DEBT], 0);
  }
}

TEST(CivilizationTreasury, EasyOpponentsHoldDebtsAtTwoThousand) {
  const struct {
    DWORD intelligence;
    LONG treasury;
  } cases[] = {{49, -2000}, {50, -2500}};
  // From the same debt of -2500, a rating of 49 lifts the treasury to -2000, while 50 leaves it
  // where it was.
  for (const auto& c : cases) {
    SmallGalaxy world;
    classCivilization* civ = world.AddEmpire(1);
    // The other empire gets the same rating, so the two never differ in difficulty within a case.
    world.AddEmpire(2)->Race().SetAIIntelligenceRating(c.intelligence);
    civ->Race().SetAIIntelligenceRating(c.intelligence);
    civ->Treasury().m_Treasury = -2500;
    civ->Treasury().ProcessTurnMoney();
    EXPECT_EQ(civ->Treasury().m_Treasury, c.treasury) << c.intelligence;
  }
}

TEST(CivilizationTreasury, ReparationsTakeFromThePayerAndGiveTheOthers) {
  SmallGalaxy world;
  classCivilization* payer = world.AddEmpire(2);
  classCivilization* receiver = world.AddEmpire(5);
  classCivilization* outsider = world.AddEmpire(6);
  // Outside the senate's membership, this empire must get no share although the law is in force.
  outsider->TradeRoutes().m_RZMember = 0;
  EnactLaw(world.Galaxy(), 31, 10);
  FlagInLaw(world.Galaxy(), 31, 2);
  // With this income both results are whole numbers: 10 percent of 1100 is 110 for the payer, and
  // 10 x 1100 / 1100 is 10 for a receiver.
  AddPayment(*payer, 1100);  // a gross income of 1100

  // The payer gives value percent of its income: 110 a turn.
  EXPECT_EQ(payer->Treasury().CalcCharges(), 110);
  // CalcCharges does more than return the charge: afterwards the gross income and the charge with
  // its sign turned are in the treasury's fields.
  EXPECT_EQ(payer->Treasury().m_GrossIncome, 1100);
  EXPECT_EQ(payer->Treasury().m_ChargesNegated, -110);
  EXPECT_EQ(payer->Treasury().CalcLawIncome(), 0);
  // Every other member receives value x that income / 1100.
  EXPECT_EQ(receiver->Treasury().CalcLawIncome(), 10);
  EXPECT_EQ(receiver->Treasury().CalcCharges(), 0);
  EXPECT_EQ(outsider->Treasury().CalcLawIncome(), 0);
}

TEST(CivilizationTreasury, WithoutColoniesTheUpkeepAndChargesStillCome) {
  ShipWorld ships;
  classCivilization* civ = ships.World().AddEmpire(1);
  classCivilization* enemy = ships.World().AddEmpire(2);
  civ->Relations().DeclareWar(2);
  EnactLaw(ships.Galaxy(), 3, 4);  // war tax: 4 per enemy
  classStarShip* warship = ships.Ship(ships.warship, 2, 2, 1);
  warship->m_lPaysUpkeep = 1;
  warship->m_lUpkeep = 7;
  classStarShip* freighter = ships.Ship(ships.freighter, 4, 2, 1);
  freighter->m_lPaysUpkeep = 1;
  freighter->m_lUpkeep = 3;
  freighter->SetTradeRouteDuty(true);  // a freighter on a route pays no upkeep
  // The large upkeep makes a mistake obvious: if the removed ship counted, the ship total would be
  // 57 instead of 7.
  classStarShip* lost = ships.Ship(ships.warship, 6, 2, 1);
  lost->m_lPaysUpkeep = 1;
  lost->m_lUpkeep = 50;
  lost->SetRemoved(true);
  ships.Starbase(STARBASE_TYPE_ECONOMIC, 8, 2, 1);
  civ->Treasury().m_LeasePayments = 12;
  enemy->Treasury().m_Treasury = 0;

  EXPECT_EQ(civ->Treasury().CalcColonyIncome(), 0);
  EXPECT_EQ(civ->Treasury().CalcColonyMaintenance(), 0);
  // Only the first warship is left to pay: the freighter's 3 is waived by its route duty and the
  // 50 belongs to a removed ship.
  EXPECT_EQ(civ->Treasury().CalcShipMaintenance(), 7);
  EXPECT_EQ(civ->Treasury().CalcStarbaseMaintenance(), 5);
  EXPECT_EQ(civ->Treasury().CalcWarTax(), 4);
  // Ships 7, one starbase 5, leases 12 and war tax 4 give 28. The lease part comes from the
  // m_LeasePayments set above, not from any lease in the list.
  EXPECT_EQ(civ->Treasury().CalcExpenses(), 7 + 5 + 12 + 4);
  // With no colonies there is no spending on these three, so the total above consists of its four
  // named parts alone.
  EXPECT_EQ(civ->Treasury().m_SocialExpenses + civ->Treasury().m_MilitaryExpenses +
                civ->Treasury().m_ResearchExpenses,
            0);
  // Leaving the membership removes just the war tax, so the expenses fall from 28 to 24 although
  // the war goes on.
  civ->TradeRoutes().m_RZMember = 0;  // no member pays the senate
  EXPECT_EQ(civ->Treasury().CalcExpenses(), 7 + 5 + 12);
}

TEST(CivilizationTreasury, AGoodEmpiresFiveMostPopulousColoniesKeepTheirInitialColonyFree) {
  const struct {
    int colonies;
    LONG relief;
  } cases[] = {{3, 3}, {6, 5}};
  for (const auto& c : cases) {
    ColonyWorld world;
    classCivilization* civ = world.ai;
    for (int i = 0; i < c.colonies; ++i) {
      // Populations rise with the index, so with six colonies the first one, at 1000, falls
      // outside the top five.
      classColony* colony = world.AddColony(2 + 3 * i, 5, 1, 1000 + 100 * i);
      IPlanetImprovement* initial = world.Make("InitialColony");  // upkeep 1
      ASSERT_NE(initial, nullptr);
      world.AttachSurface(colony)->PutOnTile(initial, PlanetTile{0, 0}, true);
      // Gives up the reference obtained from Make once the building is on its tile.
      initial->Release();
    }
    civ->Ethics().SetEthicalType(ETHICS_NEUTRAL);
    // The neutral figures are the baseline. Only the ethics change before the second reading, so
    // the difference is the relief: 1 for each favoured colony, 3 of 3 or 5 of 6.
    const LONG neutral = civ->Treasury().CalcColonyMaintenance();
    const LONG neutralExpenses = civ->Treasury().CalcExpenses();
    civ->Ethics().SetEthicalType(ETHICS_GOOD);
    EXPECT_EQ(civ->Treasury().CalcColonyMaintenance(), neutral - c.relief) << c.colonies;
    EXPECT_EQ(civ->Treasury().CalcExpenses(), neutralExpenses - c.relief) << c.colonies;
  }
}

// The free initial colony goes by population rank, whatever the table
// order; equal populations rank in table order. Only one colony at a time
// holds an initial colony: a good empire's upkeep is 1 lower than a
// neutral one's exactly when the rank query names that colony.
TEST(CivilizationTreasury, TheFreeInitialColonyGoesToTheFiveMostPopulous) {
  // In the tie case six colonies have 500 and one has 300. The first five of the 500s in table
  // order are free; the last 500 ranks sixth and the 300 seventh, so both pay.
  const struct {
    const char* what;
    std::vector<LONG> populations;  // in table order
    std::vector<bool> free;         // IsAmongMostPopulousColonies, same order
  } cases[] = {
      {"fewer than five", {400, 900}, {true, true}},
      {"the sixth by population", {600, 100, 900, 800, 700, 500}, {true, false, true, true, true, true}},
      {"ties in table order", {300, 500, 500, 500, 500, 500, 500}, {false, true, true, true, true, true, false}},
  };
  for (const auto& c : cases) {
    // Each colony in turn is the sole holder, in a fresh world, so a relief of 1 can only come
    // from that colony.
    for (size_t holder = 0; holder < c.populations.size(); ++holder) {
      ColonyWorld world;
      classCivilization* civ = world.ai;
      std::vector<classColony*> colonies;
      for (size_t i = 0; i < c.populations.size(); ++i) {
        classColony* colony = world.AddColony(2 + 3 * static_cast<LONG>(i), 5, 1, c.populations[i]);
        SurfaceProbe* surface = world.AttachSurface(colony);
        if (i == holder) {
          IPlanetImprovement* initial = world.Make("InitialColony");  // upkeep 1
          ASSERT_NE(initial, nullptr);
          surface->PutOnTile(initial, PlanetTile{0, 0}, true);
          initial->Release();
        }
        colonies.push_back(colony);
      }
      const std::vector<const classColony*> ranked = civ->Treasury().MostPopulousColonies();
      // The ranking is cut at five but never padded: two colonies give a list of two.
      EXPECT_EQ(ranked.size(), std::min<size_t>(5, colonies.size())) << c.what;
      EXPECT_EQ(civ->Treasury().IsAmongMostPopulousColonies(colonies[holder]), c.free[holder])
          << c.what << " " << holder;
      civ->Ethics().SetEthicalType(ETHICS_NEUTRAL);
      const LONG neutral = civ->Treasury().CalcColonyMaintenance();
      civ->Ethics().SetEthicalType(ETHICS_GOOD);
      // Compares the upkeep with the rank query's expected answer, so the two cannot drift apart
      // in who gets the relief.
      EXPECT_EQ(civ->Treasury().CalcColonyMaintenance(), neutral - (c.free[holder] ? 1 : 0))
          << c.what << " " << holder;
      EXPECT_FALSE(civ->Treasury().IsAmongMostPopulousColonies(nullptr));
    }
  }
}

TEST(CivilizationTreasury, DestabilizationSpendsAShareOfTheIncome) {
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(1);
  world.AddEmpire(2);
  world.AddEmpire(3)->Banner().m_Eliminated = 1;
  // A request of 40 is capped at 25 when stored, which is why the share below is taken at 25
  // percent.
  civ->Treasury().SetDestabilizationPercent(2, 40);
  civ->Treasury().SetDestabilizationPercent(3, 10);
  civ->Treasury().SetDestabilizationPercent(36, 10);  // no such slot
  EXPECT_EQ(civ->Treasury().GetDestabilizationPercent(2), 25);
  EXPECT_EQ(civ->Treasury().GetDestabilizationPercent(36), 0);
  // The share is taken from this stored income, so it is set by hand: 1000 x 25 / 100 = 250.
  civ->Treasury().m_GrossIncome = 1000;
  EXPECT_EQ(civ->Treasury().CalcDestabilization(2), 250);
  EXPECT_EQ(civ->Treasury().CalcDestabilization(3), 0);  // eliminated
  // -1 asks for the sum over all empires and also leaves it in m_DestabilizationTotal. The
  // eliminated empire's 10 percent would have made it 350.
  EXPECT_EQ(civ->Treasury().CalcDestabilization(-1), 250);
  EXPECT_EQ(civ->Treasury().m_DestabilizationTotal, 250);
}

// The empire's money over a run of turns: whatever the turns do, the
// treasury moves by the net income of each money step and the prices of the
// leases taken, and by nothing else.
TEST(CivilizationTreasury, FiftyTurnsOfTwoColoniesAddUpToTheirNetIncomes) {
  ColonyWorld world;
  classCivilization* civ = world.ai;
  // A rating of 100 is above the level at which debts are held at -2000. That correction would
  // move the treasury without being part of any net income.
  civ->Race().SetAIIntelligenceRating(100);
  world.local->Race().SetAIIntelligenceRating(100);
  classColony* first = world.AddColony(4, 4, 1, 3000);
  classColony* second = world.AddColony(20, 9, 1, 1500);
  first->m_lMorale = second->m_lMorale = 60;
  // Buildings to pay for: upkeep, industry and research.
  for (classColony* colony : {first, second}) {
    qvtest::SurfaceProbe* surface = world.AttachSurface(colony);
    LONG column = 0;
    for (const char* name : {"InitialColony", "Factory", "Lab"}) {
      IPlanetImprovement* building = world.Make(name);
      ASSERT_NE(building, nullptr);
      surface->PutOnTile(building, PlanetTile{0, column++}, true);
      building->Release();
    }
    // Run after the last building is placed, so that the colony's figures take all three into
    // account.
    colony->RecalcFromImprovements();
  }
  civ->Treasury().m_Treasury = 10000;
  classGalaxy& galaxy = world.Galaxy();
  galaxy.Turn().m_lFirstTurn = 0;

  LONGLONG expected = civ->Treasury().m_Treasury;
  LONGLONG income = 0;
  for (LONG turn = 1; turn <= 50; ++turn) {
    galaxy.Calendar().SetTurnNumber(turn);
    // AddLease returns the price, which leaves the treasury outside the money step and so is not
    // in the net income; it has to be deducted separately.
    if (turn == 10) expected -= civ->Leases().AddLease(2, 300, "Freighter");
    if (turn == 30) expected -= civ->Leases().AddLease(4, 120, nullptr);
    galaxy.CivTurns().EndTurnForCivs();
    // Read after the turn has run, because until then the treasury still reports the previous
    // turn's net income.
    expected += civ->Treasury().GetNetIncome();
    income += civ->Treasury().m_GrossIncome;
    // Stops at the first turn that disagrees, since the difference would carry into every later
    // turn and hide where it began.
    ASSERT_EQ(civ->Treasury().m_Treasury, expected) << "turn " << turn;
  }
  // Guards against an empty success: with no income, upkeep or leases, the sums above would agree
  // without testing anything.
  EXPECT_GT(income, 0);                              // the colonies paid taxes
  EXPECT_GT(civ->Treasury().m_Expenses, civ->Treasury().m_LeasePayments);  // and upkeep
  EXPECT_GT(civ->Leases().m_LeaseCommitted, 0);
}

}  // namespace
