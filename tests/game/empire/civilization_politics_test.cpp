// Elections and espionage of an empire.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/membuffer.h"
#include "data/political_party.h"
#include "empire/civilization.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_treasury.h"
#include "empire/election.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_turn.h"
#include "objects/colony.h"
#include "tests/game/colony_world.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::ColonyWorld;
using qvtest::SmallGalaxy;

// Three parties; 0 and 1 oppose each other.
void AddParties(classGalaxy& galaxy) {
  // The tests use the numbers 0, 1 and 2 for these parties, so the order of creation must stay as
  // it is.
  classPoliticalPartyType* a = galaxy.Registries().GetOrCreatePoliticalParty("Unity");
  classPoliticalPartyType* b = galaxy.Registries().GetOrCreatePoliticalParty("Progress");
  galaxy.Registries().GetOrCreatePoliticalParty("Quiet");
  a->m_OpposingID = b->m_ID;
  b->m_OpposingID = a->m_ID;
  a->m_Bonuses[ABILITY_RESEARCH] = 4;
  a->m_Penalties[ABILITY_RESEARCH] = -2;
  b->m_Penalties[ABILITY_MORALE] = -3;
}

TEST(CivilizationElections, FullApprovalKeepsTheOwnPartyInPower) {
  // Several seeds check the bounds over different worlds instead of a single outcome.
  for (unsigned seed = 1; seed <= 8; ++seed) {
    ColonyWorld world(seed);
    AddParties(world.Galaxy());
    classColony* colony = world.AddColony(4, 4, 1, 1000);
    colony->m_lMorale = 100;
    classCivilization* civ = world.ai;
    civ->Elections().m_PoliticalParty = 0;
    // The own party has to be set first, because the setup gives it all 100 seats. Its research
    // bonus of 4 therefore counts before any election was held.
    civ->Elections().SetupElection();
    EXPECT_EQ(civ->Elections().GetOwnPartySeats(), 100);
    EXPECT_EQ(civ->Elections().GetSenateBonus(ABILITY_RESEARCH), 4);
    civ->Elections().HoldElection();
    classElection* senate = civ->Elections().GetElection();
    // Full approval still leaves room for the other parties, but together they get at most 19 of
    // the 100 seats.
    EXPECT_GE(senate->GetSeats(0), 81) << seed;
    EXPECT_EQ(senate->GetSeats(0) + senate->GetSeats(1) + senate->GetSeats(2), 100) << seed;
    EXPECT_EQ(senate->GetRulingParty(), 0);
    EXPECT_EQ(civ->Elections().m_NextElectionTurn, world.Galaxy().Calendar().GetTurnNumber() + 25);
  }
}

TEST(CivilizationElections, TheOpposingPartyRulingAddsItsPenalty) {
  SmallGalaxy world;
  // The senate below is given no galaxy, yet its bonus comes from these parties, so they must be
  // registered before it is worked out.
  AddParties(world.Galaxy());
  classElection senate;
  senate.SetPartyCount(3);
  senate.SetOwnParty(0);
  senate.SetSeats(0, 40);
  senate.SetSeats(1, 40);  // a tie: the lower id rules
  EXPECT_EQ(senate.DetermineRulingParty(), 0);
  // One seat more is enough: 41 against 40 moves the rule from party 0 to party 1.
  senate.SetSeats(1, 41);
  EXPECT_EQ(senate.DetermineRulingParty(), 1);
  senate.RecalcSenateBonus();
  // The two values come from different parties: -2 is in the penalties of the own party 0, and -3
  // in those of the ruling party 1.
  EXPECT_EQ(senate.GetSenateBonus(ABILITY_RESEARCH), -2);
  EXPECT_EQ(senate.GetSenateBonus(ABILITY_MORALE), -3);
}

TEST(CivilizationElections, APartyMissingAfterALoadGivesTheNotFoundText) {
  SmallGalaxy world;
  AddParties(world.Galaxy());
  classCivilization* civ = world.AddEmpire(1);
  civ->Elections().m_PoliticalParty = 7;  // saved with a party the data no longer has
  // Asking for the name also changes state: the call that returns this text replaces the unknown
  // id, so a later call starts from a valid party.
  EXPECT_STREQ(civ->Elections().GetPartyName(), "Political Party String Not Found");
  // The senate was set up again with a party that exists.
  EXPECT_LT(civ->Elections().m_PoliticalParty, 3);
}

TEST(CivilizationElections, TheRecordSurvivesASaveAndACutTable) {
  classElection senate;
  senate.SetPartyCount(3);
  senate.SetSeats(2, 55);
  // The spare fields have to come back unchanged as well, so they get values that differ from a
  // fresh record.
  senate.m_Spare[35] = 9;
  senate.m_lSpare = 4;
  MemBuffer out(nullptr);
  senate.Save(out);
  void* data = nullptr;
  DWORD size = 0;
  out.GetData(data, size);
  classElection back;
  ASSERT_TRUE(back.Load(data, size));
  EXPECT_EQ(back.GetPartyCount(), 3u);
  EXPECT_EQ(back.GetSeats(2), 55);
  EXPECT_EQ(back.m_Spare[35], 9);
  EXPECT_EQ(back.m_lSpare, 4);
  // A seats length past the body fails the record at every cut.
  for (DWORD cut = 0; cut < size; ++cut) {
    // A fresh record for each length, from 0 up to one byte short. The result of Load is not
    // looked at; a count above the saved 3 would mean that cut data was taken as a length.
    classElection damaged;
    damaged.Load(data, cut);
    EXPECT_LE(damaged.GetPartyCount(), 3u);
  }
}

// The local player's election: whatever the approval and the number of
// parties, the shares fill the senate to exactly 100, the senate takes them,
// the party with most seats rules and the bonus follows.
TEST(CivilizationElections, ThePlayersElectionFillsTheSenateToAHundred) {
  const struct {
    int parties;  // 2: only the own party and its rival
    LONG morale;
  } cases[] = {{2, 100}, {2, 50}, {2, 5}, {3, 100}, {3, 40}, {3, 5}};
  for (const auto& c : cases)
    for (unsigned seed = 1; seed <= 6; ++seed) {
      // A new world for each run, so that no senate, party or calendar carries over from the case
      // before.
      ColonyWorld world(seed);
      classPoliticalPartyType* own = world.Galaxy().Registries().GetOrCreatePoliticalParty("Unity");
      classPoliticalPartyType* rival = world.Galaxy().Registries().GetOrCreatePoliticalParty("Progress");
      own->m_OpposingID = rival->m_ID;
      rival->m_OpposingID = own->m_ID;
      // Different signs for bonus and penalty let the senate bonus at the end tell whether the own
      // party rules.
      own->m_Bonuses[ABILITY_RESEARCH] = 4;
      own->m_Penalties[ABILITY_RESEARCH] = -2;
      if (c.parties == 3) world.Galaxy().Registries().GetOrCreatePoliticalParty("Quiet");
      world.Galaxy().Calendar().SetTurnNumber(40);
      // The local player is slot 0 here, and this is its only colony, so its morale alone stands
      // for the approval.
      world.AddColony(4, 4, 0, 1000)->m_lMorale = c.morale;
      classCivilization* civ = world.local;
      civ->Elections().m_PoliticalParty = own->m_ID;
      // Starts from a senate held by the own party, which is why ruledBefore is expected to be
      // true in every case.
      civ->Elections().SetupElection();

      std::vector<LONG> shares;
      const CivElections::PlayerElection outcome = civ->Elections().HoldPlayerElection(shares);
      const std::string where = std::to_string(c.parties) + " parties, morale " + std::to_string(c.morale) +
                                ", seed " + std::to_string(seed);
      // Stops the test on a wrong size, because the ruling party's id is used as an index into the
      // shares below.
      ASSERT_EQ(shares.size(), static_cast<size_t>(c.parties)) << where;
      LONG sum = 0;
      LONG most = 0;
      for (size_t i = 0; i < shares.size(); ++i) {
        EXPECT_GE(shares[i], 0) << where;
        EXPECT_EQ(civ->Elections().GetElection()->GetSeats(static_cast<LONG>(i)), shares[i]) << where;
        sum += shares[i];
        most = std::max(most, shares[i]);
      }
      EXPECT_EQ(sum, 100) << where;
      const LONG ruling = civ->Elections().GetRulingParty();
      // Compares seats and not ids, so a tie passes: with shares of 40, 40 and 20, either of the
      // first two may rule.
      EXPECT_EQ(shares[static_cast<size_t>(ruling)], most) << where;
      EXPECT_TRUE(outcome.ruledBefore) << where;  // a new senate is the own party's
      EXPECT_EQ(outcome.rulesNow, ruling == own->m_ID) << where;
      EXPECT_EQ(civ->Elections().GetSenateBonus(ABILITY_RESEARCH), outcome.rulesNow ? 4 : -2) << where;
      // The election is held on turn 40 and the next one follows 25 turns later, on turn 65.
      EXPECT_EQ(civ->Elections().m_NextElectionTurn, 65) << where;
    }
}

TEST(CivilizationElections, ThePlayersElectionWithoutPartiesGivesOutNothing) {
  ColonyWorld world;
  world.Galaxy().Calendar().SetTurnNumber(7);
  classCivilization* civ = world.local;
  civ->Elections().SetupElection();
  // The old entries show that the call clears the list it is given instead of adding to it.
  std::vector<LONG> shares{5, 5};
  const CivElections::PlayerElection outcome = civ->Elections().HoldPlayerElection(shares);
  EXPECT_TRUE(shares.empty());
  EXPECT_FALSE(outcome.rulesNow);
  EXPECT_EQ(civ->Elections().GetRulingParty(), -1);
  // The date moves on even when there are no seats to give out: 7 + 25 = 32.
  EXPECT_EQ(civ->Elections().m_NextElectionTurn, 32);
}

TEST(CivilizationEspionage, AgentCostsAndTheCapOfSpending) {
  const struct {
    LONG made;
    // The price depends on the agents made so far and does not rise evenly: the fourth to the
    // fifth takes it from 180 to 711, so both sides of that jump are listed.
    DWORD cost;
  } cases[] = {{0, 100}, {4, 180}, {5, 711}, {9, 1170}, {17, 2500}};
  for (const auto& c : cases) {
    CivilizationState civ;
    civ.Espionage().m_AgentsMade = c.made;
    EXPECT_EQ(civ.Espionage().GetAgentCost(), c.cost) << c.made;
  }
  CivilizationState civ;
  civ.Espionage().SetEspionageSpending(30);
  // A request above the cap is cut down and not refused: 30 becomes 25.
  EXPECT_EQ(civ.Espionage().GetEspionageSpending(), 25);
  civ.Abilities().SetSuperAbility(11);
  // The request is repeated because the first one left 25 behind; with this super ability the full
  // 30 stands.
  civ.Espionage().SetEspionageSpending(30);
  EXPECT_EQ(civ.Espionage().GetEspionageSpending(), 30);
}

TEST(CivilizationEspionage, ThreeAgentsRaiseTheLevelOverTheTurns) {
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(1);
  world.AddEmpire(4);
  // The index is the slot of the watched empire. Placing the agents directly keeps spending and
  // agent costs out of the test.
  civ->Espionage().m_AgentsOnCiv[4] = 3;
  const struct {
    // Turns count from the start of the test and not from the step before: the step for 5 runs
    // only three more after the 2 already done.
    int turns;
    LONG level;
  } steps[] = {{1, 0}, {2, 1}, {5, 2}, {15, 3}, {50, 4}};
  int done = 0;
  for (const auto& step : steps) {
    // The end of the player's turn gathers the intelligence of every empire.
    for (; done < step.turns; ++done) world.Galaxy().Turn().RecordTurnHistory();
    EXPECT_EQ(civ->Espionage().GetEspionageLevel(4), step.level) << step.turns;
  }
  // Slots without levels read 0 whatever is stored.
  civ->Espionage().m_EspionageLevel[20] = 3;
  // The stored 3 is ignored on reading, so the field and the getter may differ for such a slot.
  EXPECT_EQ(civ->Espionage().GetEspionageLevel(20), 0);
}

TEST(CivilizationEspionage, AgentsNeverFallBelowZero) {
  CivilizationState civ;
  civ.Espionage().AddAgents(1, true);
  // Taking three from one agent stops at 0 instead of -2, and the later call checks the same when
  // the count is already 0.
  civ.Espionage().AddAgents(-3, false);
  EXPECT_EQ(civ.Espionage().m_AgentsAvailable, 0);
  civ.Espionage().AddAgents(-1, false);
  EXPECT_EQ(civ.Espionage().m_AgentsAvailable, 0);
}

TEST(CivilizationEspionage, NoBudgetMakesNoAgent) {
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(1);
  // Far more progress than the first agent's cost of 100, so only the missing budget can hold the
  // agent back.
  civ->Espionage().m_AgentProgress = 100000;
  civ->Espionage().m_EspionageSpending = 0;
  civ->Treasury().ProcessTurnMoney();
  EXPECT_EQ(civ->Espionage().m_AgentsAvailable, 0);
  // The number made is checked too, because it sets the price of the next agent.
  EXPECT_EQ(civ->Espionage().m_AgentsMade, 0);
}

}  // namespace
