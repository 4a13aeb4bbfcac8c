// The answer to a start-war prompt and the alliance prompt's No: the rules
// the game model owns, whatever screen asks.
#include "objects/start_war.h"

#include <gtest/gtest.h>

#include <vector>

#include "empire/civilization_elections.h"
#include "empire/civilization_relations.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "ports/ui_port.h"
#include "tests/game/colony_world.h"

namespace {

using qvtest::ColonyWorld;

// These match the slots of ColonyWorld's local and ai empires, and relations are set and read by
// slot number.
constexpr LONG kWarLocal = 0;
constexpr LONG kWarOther = 1;
constexpr DWORD kAtWar = classCivilization::RELATION_WAR;

// Records the war votes the answer asks for.
class WarVotePort : public UiPort {
 public:
  // Stands in for the senate screen: the request is stored and nothing is decided, so a test can
  // see that a vote was asked for while relations stay as they were. The asteroid base argument is
  // not recorded.
  void OpenSenateWarVoteOnAttack(classStarShip* ship, classStarShip* target, classPlanet* planet, LONG tactic,
                                 CAsteroidFieldMiningBase*) override {
    votes.push_back({ship, target, planet, tactic});
  }
  struct Vote {
    classStarShip* ship;
    classStarShip* target;
    classPlanet* planet;
    LONG tactic;
  };
  std::vector<Vote> votes;
};

// Two warships on neighbouring tiles, (5, 5) and (6, 5), whose empires start at peace. Each empire
// keeps its own view of the other, so the relation is set on both sides. A war seen later must
// therefore come from the answer under test.
struct StartWarWorld : ColonyWorld {
  StartWarWorld() {
    local->Relations().SetRelation(kWarOther, classCivilization::RELATION_PEACE_MADE);
    ai->Relations().SetRelation(kWarLocal, classCivilization::RELATION_PEACE_MADE);
    ship = Ship(warship, 5, 5, kWarLocal, "Arrow");
    target = Ship(warship, 6, 5, kWarOther, "Dart");
  }
  classStarShip* ship = nullptr;
  classStarShip* target = nullptr;
};

TEST(StartWar, NoKeepsThePeaceAndClearsTheOrders) {
  StartWarWorld w;
  // Gives the ship an order to lose; without it the HasOrders check below would prove nothing.
  w.ship->m_pTargetShip = w.target;
  StartWarAttack attack;
  attack.ship = w.ship;
  attack.targetShip = w.target;
  AnswerStartWar(attack, false);
  EXPECT_NE(w.local->Relations().GetRelation(kWarOther), kAtWar);
  EXPECT_FALSE(w.ship->HasOrders());
}

TEST(StartWar, YesDeclaresWarUnderGovernmentZeroAndGoesToTheVoteOtherwise) {
  StartWarWorld w;
  WarVotePort port;
  // The port is a local of this test, so the previous one is kept and put back once the answers
  // are checked.
  UiPort* previous = InstallUiPort(&port);
  StartWarAttack attack;
  attack.ship = w.ship;
  attack.targetShip = w.target;
  attack.tactic = 3;

  // With a nonzero government a plain yes declares nothing; it passes the ship, target and tactic
  // 3 on to the senate vote.
  w.local->Elections().m_Government = 2;
  AnswerStartWar(attack, true);
  EXPECT_NE(w.local->Relations().GetRelation(kWarOther), kAtWar) << "the vote decides";
  ASSERT_EQ(port.votes.size(), 1u);
  EXPECT_EQ(port.votes[0].ship, w.ship);
  EXPECT_EQ(port.votes[0].target, w.target);
  EXPECT_EQ(port.votes[0].tactic, 3);

  // The vote's own yes, and government 0, declare war.
  AnswerStartWar(attack, true, true);
  // The government is still 2, so it is the third argument, true, that lets this yes declare war
  // at once.
  EXPECT_EQ(w.local->Relations().GetRelation(kWarOther), kAtWar);
  InstallUiPort(previous);
}

TEST(StartWar, AnInvasionWhoseWorldGainedADefenceAttacksInstead) {
  StartWarWorld w;
  qvtest::RecordingBattlePort battles;
  // Declared after the recorder it points to, so it is destroyed before it.
  qvtest::BattlePortScope scope(&battles);
  classPlanet* planet = w.AddColony(6, 6, kWarOther, 100)->GetPlanet();
  planet->SetActive(true);
  classStarShip* troops = w.Ship(w.trooper, 5, 6, kWarLocal, "Lander");
  StartWarAttack attack;
  attack.ship = troops;
  attack.planet = planet;
  // Undefended when asked; an orbital defence built before the answer.
  planet->m_lDefended = 1;
  // Set after the attack was filled in, so the answer has to look at the planet's defence as it
  // stands now, not as it was when the question was put.
  planet->m_ulOrbitalDefense = 10;
  ASSERT_TRUE(planet->IsDefended());
  AnswerStartWar(attack, true);
  EXPECT_EQ(w.local->Relations().GetRelation(kWarOther), kAtWar);
  // War is declared, yet no landing is recorded, although the attack was put together for a troop
  // ship.
  EXPECT_TRUE(battles.invasions.empty());
}

TEST(StartWar, NoToHonouringAnAllianceBreaksIt) {
  ColonyWorld w;
  classCivilization* victim = w.World().AddEmpire(2);
  w.local->Relations().SetRelation(2, classCivilization::RELATION_ALLIED);
  victim->Relations().SetRelation(kWarLocal, classCivilization::RELATION_ALLIED);
  w.ai->Relations().SetRelation(2, classCivilization::RELATION_PEACE_MADE);
  victim->Relations().SetRelation(kWarOther, classCivilization::RELATION_PEACE_MADE);
  // The reply is set before the declaration because the alliance prompt comes up during
  // DeclareWar, and 0 answers No.
  w.World().Ui().answer = 0;
  w.ai->Relations().DeclareWar(2);
  // Slot 1 attacks slot 2, the ally of slot 0. Refusing costs slot 0 its alliance with 2 but keeps
  // it out of the war with 1.
  EXPECT_EQ(w.local->Relations().GetRelation(2), classCivilization::RELATION_ALLIANCE_BROKEN);
  EXPECT_NE(w.local->Relations().GetRelation(kWarOther), kAtWar);
}

}  // namespace
