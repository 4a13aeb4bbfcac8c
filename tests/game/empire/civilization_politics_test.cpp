// Elections and espionage of an empire.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/membuffer.h"
#include "data/political_party.h"
#include "empire/civilization.h"
#include "empire/election.h"
#include "galaxy/galaxy.h"
#include "objects/colony.h"
#include "tests/game/colony_world.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::ColonyWorld;
using qvtest::SmallGalaxy;

// Three parties; 0 and 1 oppose each other.
void AddParties(classGalaxy& galaxy) {
  classPoliticalPartyType* a = galaxy.GetOrCreatePoliticalParty("Unity");
  classPoliticalPartyType* b = galaxy.GetOrCreatePoliticalParty("Progress");
  galaxy.GetOrCreatePoliticalParty("Quiet");
  a->m_OpposingID = b->m_ID;
  b->m_OpposingID = a->m_ID;
  a->m_Bonuses[ABILITY_RESEARCH] = 4;
  a->m_Penalties[ABILITY_RESEARCH] = -2;
  b->m_Penalties[ABILITY_MORALE] = -3;
}

TEST(CivilizationElections, FullApprovalKeepsTheOwnPartyInPower) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    ColonyWorld world(seed);
    AddParties(world.Galaxy());
    classColony* colony = world.AddColony(4, 4, 1, 1000);
    colony->m_lMorale = 100;
    classCivilization* civ = world.ai;
    civ->m_PoliticalParty = 0;
    civ->SetupElection();
    EXPECT_EQ(civ->GetOwnPartySeats(), 100);
    EXPECT_EQ(civ->GetSenateBonus(ABILITY_RESEARCH), 4);
    civ->HoldElection();
    classElection* senate = civ->GetElection();
    EXPECT_GE(senate->GetSeats(0), 81) << seed;
    EXPECT_EQ(senate->GetSeats(0) + senate->GetSeats(1) + senate->GetSeats(2), 100) << seed;
    EXPECT_EQ(senate->GetRulingParty(), 0);
    EXPECT_EQ(civ->m_NextElectionTurn, world.Galaxy().GetTurnNumber() + 25);
  }
}

TEST(CivilizationElections, TheOpposingPartyRulingAddsItsPenalty) {
  SmallGalaxy world;
  AddParties(world.Galaxy());
  classElection senate;
  senate.SetPartyCount(3);
  senate.SetOwnParty(0);
  senate.SetSeats(0, 40);
  senate.SetSeats(1, 40);  // a tie: the lower id rules
  EXPECT_EQ(senate.DetermineRulingParty(), 0);
  senate.SetSeats(1, 41);
  EXPECT_EQ(senate.DetermineRulingParty(), 1);
  senate.RecalcSenateBonus();
  EXPECT_EQ(senate.GetSenateBonus(ABILITY_RESEARCH), -2);
  EXPECT_EQ(senate.GetSenateBonus(ABILITY_MORALE), -3);
}

TEST(CivilizationElections, APartyMissingAfterALoadGivesTheNotFoundText) {
  SmallGalaxy world;
  AddParties(world.Galaxy());
  classCivilization* civ = world.AddEmpire(1);
  civ->m_PoliticalParty = 7;  // saved with a party the data no longer has
  EXPECT_STREQ(civ->GetPartyName(), "Political Party String Not Found");
  // The senate was set up again with a party that exists.
  EXPECT_LT(civ->m_PoliticalParty, 3);
}

TEST(CivilizationElections, TheRecordSurvivesASaveAndACutTable) {
  classElection senate;
  senate.SetPartyCount(3);
  senate.SetSeats(2, 55);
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
      ColonyWorld world(seed);
      classPoliticalPartyType* own = world.Galaxy().GetOrCreatePoliticalParty("Unity");
      classPoliticalPartyType* rival = world.Galaxy().GetOrCreatePoliticalParty("Progress");
      own->m_OpposingID = rival->m_ID;
      rival->m_OpposingID = own->m_ID;
      own->m_Bonuses[ABILITY_RESEARCH] = 4;
      own->m_Penalties[ABILITY_RESEARCH] = -2;
      if (c.parties == 3) world.Galaxy().GetOrCreatePoliticalParty("Quiet");
      world.Galaxy().SetTurnNumber(40);
      world.AddColony(4, 4, 0, 1000)->m_lMorale = c.morale;
      classCivilization* civ = world.local;
      civ->m_PoliticalParty = own->m_ID;
      civ->SetupElection();

      std::vector<LONG> shares;
      const classCivilization::PlayerElection outcome = civ->HoldPlayerElection(shares);
      const std::string where = std::to_string(c.parties) + " parties, morale " + std::to_string(c.morale) +
                                ", seed " + std::to_string(seed);
      ASSERT_EQ(shares.size(), static_cast<size_t>(c.parties)) << where;
      LONG sum = 0;
      LONG most = 0;
      for (size_t i = 0; i < shares.size(); ++i) {
        EXPECT_GE(shares[i], 0) << where;
        EXPECT_EQ(civ->GetElection()->GetSeats(static_cast<LONG>(i)), shares[i]) << where;
        sum += shares[i];
        most = std::max(most, shares[i]);
      }
      EXPECT_EQ(sum, 100) << where;
      const LONG ruling = civ->GetRulingParty();
      EXPECT_EQ(shares[static_cast<size_t>(ruling)], most) << where;
      EXPECT_TRUE(outcome.ruledBefore) << where;  // a new senate is the own party's
      EXPECT_EQ(outcome.rulesNow, ruling == own->m_ID) << where;
      EXPECT_EQ(civ->GetSenateBonus(ABILITY_RESEARCH), outcome.rulesNow ? 4 : -2) << where;
      EXPECT_EQ(civ->m_NextElectionTurn, 65) << where;
    }
}

TEST(CivilizationElections, ThePlayersElectionWithoutPartiesGivesOutNothing) {
  ColonyWorld world;
  world.Galaxy().SetTurnNumber(7);
  classCivilization* civ = world.local;
  civ->SetupElection();
  std::vector<LONG> shares{5, 5};
  const classCivilization::PlayerElection outcome = civ->HoldPlayerElection(shares);
  EXPECT_TRUE(shares.empty());
  EXPECT_FALSE(outcome.rulesNow);
  EXPECT_EQ(civ->GetRulingParty(), -1);
  EXPECT_EQ(civ->m_NextElectionTurn, 32);
}

TEST(CivilizationEspionage, AgentCostsAndTheCapOfSpending) {
  const struct {
    LONG made;
    DWORD cost;
  } cases[] = {{0, 100}, {4, 180}, {5, 711}, {9, 1170}, {17, 2500}};
  for (const auto& c : cases) {
    classCivilization civ;
    civ.m_AgentsMade = c.made;
    EXPECT_EQ(civ.GetAgentCost(), c.cost) << c.made;
  }
  classCivilization civ;
  civ.SetEspionageSpending(30);
  EXPECT_EQ(civ.GetEspionageSpending(), 25);
  civ.SetSuperAbility(11);
  civ.SetEspionageSpending(30);
  EXPECT_EQ(civ.GetEspionageSpending(), 30);
}

TEST(CivilizationEspionage, ThreeAgentsRaiseTheLevelOverTheTurns) {
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(1);
  world.AddEmpire(4);
  civ->m_AgentsOnCiv[4] = 3;
  const struct {
    int turns;
    LONG level;
  } steps[] = {{1, 0}, {2, 1}, {5, 2}, {15, 3}, {50, 4}};
  int done = 0;
  for (const auto& step : steps) {
    // The end of the player's turn gathers the intelligence of every empire.
    for (; done < step.turns; ++done) world.Galaxy().RecordTurnHistory();
    EXPECT_EQ(civ->GetEspionageLevel(4), step.level) << step.turns;
  }
  // Slots without levels read 0 whatever is stored.
  civ->m_EspionageLevel[20] = 3;
  EXPECT_EQ(civ->GetEspionageLevel(20), 0);
}

TEST(CivilizationEspionage, AgentsNeverFallBelowZero) {
  classCivilization civ;
  civ.AddAgents(1, true);
  civ.AddAgents(-3, false);
  EXPECT_EQ(civ.m_AgentsAvailable, 0);
  civ.AddAgents(-1, false);
  EXPECT_EQ(civ.m_AgentsAvailable, 0);
}

TEST(CivilizationEspionage, NoBudgetMakesNoAgent) {
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(1);
  civ->m_AgentProgress = 100000;
  civ->m_EspionageSpending = 0;
  civ->ProcessTurnMoney();
  EXPECT_EQ(civ->m_AgentsAvailable, 0);
  EXPECT_EQ(civ->m_AgentsMade, 0);
}

}  // namespace
