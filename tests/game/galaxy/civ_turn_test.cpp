/*
 * Checks how the end of a turn drives a galaxy's empires: which steps run, for which slot and in
 * what order, and what the real rules leave behind. Some tests hand EndTurnForCivs a recorder
 * instead of real steps and compare the recorded slot and step pairs with a list ExpectedTurn
 * builds from a table of the order. Others call it without an argument, so the real steps run, and
 * then read the empires' state. The first-turn flag, the turn number and the local player's slot
 * choose the path, so they are set before the call. The colony rank test calls RankCivColonies
 * directly in a galaxy of its own.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "data/empire_records.h"
#include "data/political_party.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "empire/election.h"
#include "galaxy/civ_turn_steps.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_civ_turn.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_turn.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;
using Step = CivTurnStep;
using Call = std::pair<LONG, Step>;

// Records which step ran for which slot, and runs nothing.
class RecordingSteps : public CivTurnSteps {
 public:
  // Since no step has an effect here, the conditions the turn checks still read what the fixture
  // or the test set.
  void Run(CivTurnStep step, classCivilization& civ) override { calls.emplace_back(civ.m_PlayerID, step); }
  // Grows over all runs of one test and is not cleared, so a test that compares it runs the turn
  // once.
  std::vector<Call> calls;
};

// The second pass in the order of the rules, with the condition of each
// step that has one.
enum class When { ALWAYS, NOT_LOCAL, LOCAL, ELECTION_DUE };
// Read across, then down. An empire goes through the whole table before the next one starts.
const std::pair<Step, When> kSecondPass[] = {
    {Step::PLACE_RALLY_POINTS, When::NOT_LOCAL},  {Step::CALC_TERRITORY_SHARE, When::ALWAYS},
    {Step::CALC_TOTAL_POPULATION, When::ALWAYS},  {Step::CALC_TOTAL_PRODUCTION, When::ALWAYS},
    {Step::ADD_INFLUENCE, When::ALWAYS},          {Step::COUNT_SHIPS, When::ALWAYS},
    {Step::CALC_MILITARY_MIGHT, When::ALWAYS},    {Step::CALC_ENEMY_MIGHT, When::ALWAYS},
    {Step::UPDATE_LEASES, When::ALWAYS},          {Step::RANK_COLONIES, When::ALWAYS},
    {Step::PROCESS_TURN_MONEY, When::ALWAYS},     {Step::UPDATE_PAYMENTS, When::ALWAYS},
    {Step::APPLY_CREATIVE_ABILITY, When::ALWAYS}, {Step::ADD_SHARED_RESEARCH, When::ALWAYS},
    {Step::TRY_STEAL_TECH, When::ALWAYS},         {Step::CHECK_FIRST_CONTACTS, When::ALWAYS},
    {Step::UPDATE_TURN_SCORES, When::ALWAYS},     {Step::HOLD_ELECTION, When::ELECTION_DUE},
    {Step::RENEW_AUTOMATIC_ORDERS, When::LOCAL},  {Step::UPDATE_DEBT_TURNS, When::ALWAYS},
    {Step::UPDATE_TREATIES, When::ALWAYS},
};

struct Empire {
  LONG slot;
  bool newTech;
  bool electionDue;
};

// Two loops, because the first pass must finish for all living empires before the second starts
// for any. The order of the list is the order of the slots expected.
std::vector<Call> ExpectedTurn(const std::vector<Empire>& living, ULONG localSlot) {
  std::vector<Call> out;
  for (const Empire& e : living) {
    out.emplace_back(e.slot, Step::AGE_MESSAGES);
    if (e.newTech) out.emplace_back(e.slot, Step::APPLY_TECH_UNLOCKS);
    out.emplace_back(e.slot, Step::COLONY_TURNS);
  }
  for (const Empire& e : living) {
    // With CIV_SLOT_NONE as the local slot no empire of these tests matches, so all count as not
    // local.
    const bool local = static_cast<ULONG>(e.slot) == localSlot;
    for (const auto& [step, when] : kSecondPass) {
      if ((when == When::NOT_LOCAL && local) || (when == When::LOCAL && !local) ||
          (when == When::ELECTION_DUE && !e.electionDue))
        continue;
      out.emplace_back(e.slot, step);
    }
  }
  return out;
}

// Empires 0 (the local player's), 2, 5 (eliminated) and 7; the turn is 30.
class CivTurnOrder : public ::testing::Test {
 protected:
  CivTurnOrder() {
    world.Galaxy().Calendar().SetTurnNumber(30);
    world.Galaxy().Turn().m_lFirstTurn = 0;
    for (LONG slot : {0, 2, 5, 7}) world.AddEmpire(slot);
    // Only slot 0 gets the tech unlock step, which shows that the step depends on this flag.
    Civ(0)->Research().m_NewTechAcquired = 1;
    Civ(2)->Elections().m_NextElectionTurn = 30;  // due this turn
    // Slot 5 has an empire object but must not appear in the recorded calls.
    Civ(5)->Banner().m_Eliminated = 1;
    Civ(7)->Elections().m_NextElectionTurn = 31;  // next turn
  }
  // The slot must have been added before, as callers use the pointer without a null check.
  classCivilization* Civ(LONG slot) { return world.Galaxy().GetCivilization(static_cast<ULONG>(slot)); }

  SmallGalaxy world;
  RecordingSteps steps;
};

TEST_F(CivTurnOrder, ATurnRunsBothPassesInTheRulesOrder) {
  world.Galaxy().CivTurns().EndTurnForCivs(steps);
  // The first pass gives 3 + 2 + 2 calls. Of the 21 table rows slot 0 runs 19, slot 2 with its
  // election 20 and slot 7 19, so 65 calls in all.
  EXPECT_EQ(steps.calls, ExpectedTurn({{0, true, false}, {2, false, true}, {7, false, false}}, 0));
  EXPECT_EQ(world.Galaxy().Objects().m_lMapRefresh, 1);
}

TEST_F(CivTurnOrder, WithoutALocalPlayerEveryEmpirePlacesItsRallyPoints) {
  // Slot 0 now gains the rally point step and loses the automatic orders, which are kept for a
  // local player.
  g_ulLocalPlayerID = CIV_SLOT_NONE;
  world.Galaxy().CivTurns().EndTurnForCivs(steps);
  EXPECT_EQ(steps.calls,
            ExpectedTurn({{0, true, false}, {2, false, true}, {7, false, false}}, CIV_SLOT_NONE));
}

TEST_F(CivTurnOrder, TheFirstTurnRunsOnlyTheInitialisationPass) {
  world.Galaxy().Turn().m_lFirstTurn = 1;
  Civ(2)->Influence().m_InfluenceTotal = 12;  // already has influence: none added
  world.Galaxy().CivTurns().EndTurnForCivs(steps);
  std::vector<Call> expected;
  // One loop only: an empire finishes its steps before the next starts. Slot 0's new tech and slot
  // 2's due election add no step on this turn.
  for (LONG slot : {0, 2, 7}) {
    expected.emplace_back(slot, Step::CALC_TOTAL_POPULATION);
    if (slot != 2) expected.emplace_back(slot, Step::ADD_INFLUENCE);
    for (Step step : {Step::CALC_INCOME, Step::CALC_EXPENSES, Step::CHECK_FIRST_CONTACTS,
                      Step::CALC_MILITARY_MIGHT, Step::CALC_ENEMY_MIGHT, Step::UPDATE_TREATIES})
      expected.emplace_back(slot, step);
  }
  EXPECT_EQ(steps.calls, expected);
}

// Both passes end with every empire's military standing among the empires
// it knows, which the AI's next production round reads: the strongest 5,
// the weakest 1, one that knows nobody 5. (A later turn's statistics count
// the mights again: without ships all are equal, and all the strongest.)
TEST_F(CivTurnOrder, EveryTurnEndsWithTheEmpiresMilitaryStandings) {
  const struct {
    const char* what;
    LONG firstTurn;
    LONG standings[3];
  } cases[] = {{"the first turn", 1, {5, 1, 5}}, {"a later turn", 0, {5, 5, 5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Civ(0)->Statistics().m_MilitaryMight = 300;
    Civ(2)->Statistics().m_MilitaryMight = 100;
    Civ(7)->Statistics().m_MilitaryMight = 10;
    // Slots 0 and 2 know each other and slot 7 knows nobody. So 300 against 100 gives 5 and 1,
    // while slot 7 gets 5 although its might of 10 is the lowest of all.
    Civ(0)->Relations().SetRelation(2, 4);
    Civ(2)->Relations().SetRelation(0, 4);
    // Reset so that the second case cannot pass on the standings of the first.
    for (LONG slot : {0, 2, 7}) Civ(slot)->Statistics().m_MilitaryStanding = 0;
    world.Galaxy().Turn().m_lFirstTurn = c.firstTurn;
    // The recorder runs no step, so the standings must come from the turn itself.
    world.Galaxy().CivTurns().EndTurnForCivs(steps);
    const LONG slots[] = {0, 2, 7};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Civ(slots[i])->Statistics().m_MilitaryStanding, c.standings[i]) << slots[i];
  }
}

TEST_F(CivTurnOrder, TheRulesRunOnTheEmpiresThemselves) {
  classCivilization* civ = Civ(2);
  civ->Treasury().m_DebtTurns = 15;
  civ->Treasury().m_Treasury = 100;  // pays the lease and stays out of debt
  auto* lease = new classLease();
  lease->m_PerTurnPayment = 6;
  // With two turns left the lease still has one to run after this turn, when the test reads it
  // again.
  lease->m_Turns = 2;
  civ->Leases().m_Leases.Append(lease);
  ONNMessage news;
  news.m_Kind = 4;
  civ->Messages().AddMessage(news);
  civ->Influence().m_InfluencePerTurn = 3;  // last turn's: the turn computes its own
  civ->Influence().m_InfluenceTotal = 5;

  world.Galaxy().CivTurns().EndTurnForCivs();
  // One turn out of debt takes 5 off the count: 15 becomes 10.
  EXPECT_EQ(civ->Treasury().m_DebtTurns, 10);
  EXPECT_EQ(civ->Treasury().m_LeasePayments, 6);
  EXPECT_EQ(lease->m_Turns, 1);
  EXPECT_EQ(civ->Messages().GetMessageSlot(0)->m_Age, 1);
  EXPECT_EQ(civ->Influence().m_InfluencePerTurn, 0);  // no planets
  EXPECT_EQ(civ->Influence().m_InfluenceTotal, 5);
  EXPECT_EQ(Civ(5)->Influence().m_InfluenceTotal, 0);  // eliminated: skipped
}

// A due election: the local player's goes to the screens (which hold it
// when the player votes; the recording port holds it as an unattended game
// does), an AI empire holds its own. Both are next due 25 turns on.
TEST_F(CivTurnOrder, TheLocalPlayersDueElectionGoesToTheScreens) {
  classPoliticalPartyType* own = world.Galaxy().Registries().GetOrCreatePoliticalParty("Unity");
  classPoliticalPartyType* rival = world.Galaxy().Registries().GetOrCreatePoliticalParty("Progress");
  // The parties refer to each other by ID, so both must exist before either link is set.
  own->m_OpposingID = rival->m_ID;
  rival->m_OpposingID = own->m_ID;
  for (LONG slot : {0, 2, 7}) Civ(slot)->Elections().SetupElection();
  Civ(0)->Elections().m_NextElectionTurn = 30;
  world.Galaxy().CivTurns().EndTurnForCivs();
  // Slot 2's election is due on turn 30 too, yet only the local player's empire may reach the
  // screens.
  EXPECT_EQ(world.Ui().elections, std::vector<classCivilization*>{Civ(0)});
  for (LONG slot : {0, 2}) {
    // Held on turn 30, so next due on 30 + 25 = 55.
    EXPECT_EQ(Civ(slot)->Elections().m_NextElectionTurn, 55) << slot;
    const classElection* senate = Civ(slot)->Elections().GetElection();
    EXPECT_EQ(senate->GetSeats(0) + senate->GetSeats(1), 100) << slot;
  }
  EXPECT_EQ(Civ(7)->Elections().m_NextElectionTurn, 31);  // not due: untouched
}

TEST(CivColonyRanks, EqualValuesShareARankAmongTheEmpiresOwnColonies) {
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(3);
  const struct {
    LONG owner, value, rank;
  } colonies[] = {{3, 5, 3}, {3, 9, 1}, {4, 50, 0}, {3, 9, 1}, {3, 1, 4}};
  // A rank is one more than the number of the empire's own colonies with a higher value: both 9s
  // rank 1, the 5 ranks 3 and the 1 ranks 4. Empire 4's colony with 50 pushes nobody down and
  // keeps rank 0.
  for (LONG i = 0; i < static_cast<LONG>(std::size(colonies)); ++i) {
    auto* colony = new classColony();
    colony->m_lOwner = colonies[i].owner;
    colony->m_lRankValue = colonies[i].value;
    // The rank array is read with this same index, so a colony's place in the table is also its
    // place among the ranks.
    world.Galaxy().Objects().SetColony(i, colony);
  }
  world.Galaxy().CivTurns().RankCivColonies(3);
  for (LONG i = 0; i < static_cast<LONG>(std::size(colonies)); ++i)
    EXPECT_EQ(civ->Statistics().m_ColonyRank[i], colonies[i].rank) << i;

  civ->Banner().m_Eliminated = 1;
  // A value of 100 would put this colony first if the empire were still ranked.
  world.Galaxy().Objects().GetColony(4)->m_lRankValue = 100;
  world.Galaxy().CivTurns().RankCivColonies(3);
  EXPECT_EQ(civ->Statistics().m_ColonyRank[4], 4);  // unchanged
}

}  // namespace
