// The fleet battle: its books after a fixed-seed battle, the battles that
// never start, the decision after 300 rounds and the tie-break of two sides
// that shoot each other's last armed ships in one round.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "empire/civilization_statistics.h"
#include "objects/fleet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::SetHull;
using qvtest::ShipWorld;

bool Consistent(classStarShip* ship) {
  return ship->m_lHitPoints == std::max<LONG>(ship->CalcMaxHitPoints() - ship->m_lDamage, 0);
}

TEST(FleetBattle, AFixedSeedBattleKeepsItsBooks) {
  ShipWorld w(7);
  classCivilization* civA = w.Empire(1);
  classCivilization* civD = w.Empire(2);
  const std::vector<classStarShip*> attackers = {w.Ship(w.warship, 5, 5, 1), w.Ship(w.warship, 5, 5, 1),
                                                 w.Ship(w.warship, 5, 5, 1)};
  const std::vector<classStarShip*> defenders = {w.Ship(w.warship, 6, 5, 2), w.Ship(w.scout, 6, 5, 2)};
  CFleet* a = w.Fleet(5, 5, 1, 1, {attackers[0], attackers[1], attackers[2]});
  CFleet* d = w.Fleet(6, 5, 2, 2, {defenders[0], defenders[1]});

  const LONG result = a->Fight(a, d);
  ASSERT_EQ(result, FLEET_BATTLE_DEFENDER_LOST);
  LONG dead = 0;
  for (classStarShip* ship : attackers) {
    EXPECT_TRUE(Consistent(ship));
    dead += ship->m_lHitPoints < 1 ? 1 : 0;
  }
  for (classStarShip* ship : defenders) {
    EXPECT_TRUE(Consistent(ship));
    EXPECT_EQ(ship->m_lHitPoints, 0);
    ++dead;
  }
  EXPECT_LT(dead, 5);  // an attacker lives
  EXPECT_EQ(d->m_lHitPoints, 0);
  // Every kill was counted for the killer's empire.
  EXPECT_EQ(civA->Statistics().m_EnemyShipsDestroyed + civD->Statistics().m_EnemyShipsDestroyed, dead);
  EXPECT_EQ(civA->Statistics().m_EnemyShipsDestroyed, 2);

  // Newest first: the last kill leads, the first shot of the strongest
  // attacker closes the log.
  const std::vector<BattleLogEntry>& log = a->GetBattleLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front().kind, 3);
  EXPECT_EQ(log.front().flag, 1);
  EXPECT_EQ(log.back().values[0], a->GetMembers().front()->GetIndex());
  std::set<LONG> killed;
  for (const BattleLogEntry& entry : log)
    if (entry.flag != 0) killed.insert(entry.values[1]);
  EXPECT_EQ(killed.count(defenders[0]->GetIndex()), 1u);
  EXPECT_EQ(killed.count(defenders[1]->GetIndex()), 1u);
}

TEST(FleetBattle, BattlesThatNeverStart) {
  ShipWorld w;
  w.Empire(1);
  w.Empire(2);
  // Unarmed on both sides: no round, no decision, nothing changes.
  classStarShip* scoutA = w.Ship(w.scout, 5, 5, 1);
  classStarShip* scoutD = w.Ship(w.scout, 6, 5, 2);
  CFleet* a = w.Fleet(5, 5, 1, 1, {scoutA, w.Ship(w.scout, 5, 5, 1)});
  CFleet* d = w.Fleet(6, 5, 2, 2, {scoutD, w.Ship(w.scout, 6, 5, 2)});
  EXPECT_EQ(a->Fight(a, d), FLEET_BATTLE_UNDECIDED);
  EXPECT_TRUE(a->GetBattleLog().empty());
  EXPECT_EQ(scoutA->m_lDamage, 0);
  EXPECT_EQ(scoutD->m_lDamage, 0);

  // A side with no live ship gives no battle either, however armed the other.
  classStarShip* wreck = w.Ship(w.warship, 7, 5, 2);
  SetHull(wreck, 30, 0);
  CFleet* empty = w.Fleet(7, 5, 2, 3, {wreck});
  CFleet* armed = w.Fleet(8, 5, 1, 4, {w.Ship(w.warship, 8, 5, 1)});
  EXPECT_EQ(armed->Fight(armed, empty), FLEET_BATTLE_UNDECIDED);
  EXPECT_EQ(armed->Fight(armed, nullptr), FLEET_BATTLE_UNDECIDED);
}

// Ships that can hardly scratch each other: a huge hull behind heavy armour.
classStarShip* Fortress(ShipWorld& w, LONG col, LONG owner) {
  classStarShip* ship = w.Ship(w.warship, col, 5, owner);
  ship->m_lDefenseBonus = 5000;
  SetHull(ship, 100000, 100000);
  return ship;
}

TEST(FleetBattle, ThreeHundredRoundsEndByCombatValue) {
  ShipWorld w(3);
  w.Empire(1);
  w.Empire(2);
  CFleet* a = w.Fleet(5, 5, 1, 1, {Fortress(w, 5, 1), Fortress(w, 5, 1)});
  classStarShip* lone = Fortress(w, 6, 2);
  CFleet* d = w.Fleet(6, 5, 2, 2, {lone});
  EXPECT_EQ(a->Fight(a, d), FLEET_BATTLE_DEFENDER_LOST);
  // The loser takes its base hit points as damage: all of them here.
  EXPECT_EQ(lone->m_lDamage, lone->CalcMaxHitPoints());
  EXPECT_EQ(lone->m_lHitPoints, 0);
  ASSERT_FALSE(a->GetBattleLog().empty());
  EXPECT_EQ(a->GetBattleLog().front().kind, 6);
  EXPECT_EQ(a->GetBattleLog().front().values[1], lone->GetIndex());
}

TEST(FleetBattle, EqualCombatValuesAreSettledByTheRandomPoint) {
  std::set<LONG> outcomes;
  for (unsigned seed = 1; seed <= 8; ++seed) {
    ShipWorld w(seed);
    w.Empire(1);
    w.Empire(2);
    CFleet* a = w.Fleet(5, 5, 1, 1, {Fortress(w, 5, 1)});
    CFleet* d = w.Fleet(6, 5, 2, 2, {Fortress(w, 6, 2)});
    const LONG result = a->Fight(a, d);
    EXPECT_NE(result, FLEET_BATTLE_UNDECIDED) << seed;
    outcomes.insert(result);
  }
  EXPECT_EQ(outcomes.size(), 2u);
}

TEST(FleetBattle, MutualDestructionLeavesTheLargerHullWithOnePoint) {
  struct Case {
    LONG baseA, baseD;
    bool attackerSurvives;
  };
  const Case cases[] = {{30, 30, true}, {30, 40, false}, {40, 30, true}};
  for (const Case& c : cases) {
    ShipWorld w;
    // Every shot deals its full strength (10 a volley) through no armour.
    w.Empire(1, 100, 100);
    w.Empire(2, 100, 100);
    classStarShip* shipA = w.Ship(w.warship, 5, 5, 1);
    classStarShip* shipD = w.Ship(w.warship, 6, 5, 2);
    classStarShip* spare = w.Ship(w.scout, 6, 5, 2);
    for (classStarShip* ship : {shipA, shipD}) ship->m_lDefenseBonus = -5;
    SetHull(shipA, c.baseA, 5);
    SetHull(shipD, c.baseD, 5);
    CFleet* a = w.Fleet(5, 5, 1, 1, {shipA});
    CFleet* d = w.Fleet(6, 5, 2, 2, {shipD, spare});
    const LONG result = a->Fight(a, d);
    classStarShip* survivor = c.attackerSurvives ? shipA : shipD;
    classStarShip* fallen = c.attackerSurvives ? shipD : shipA;
    EXPECT_EQ(result, c.attackerSurvives ? FLEET_BATTLE_DEFENDER_LOST : FLEET_BATTLE_ATTACKER_LOST)
        << c.baseA;
    EXPECT_EQ(survivor->m_lHitPoints, 1) << c.baseA;
    EXPECT_EQ(survivor->m_lDamage, survivor->CalcMaxHitPoints() - 1) << c.baseA;
    EXPECT_EQ(fallen->m_lHitPoints, 0) << c.baseA;
    // The unarmed escort goes down with its side, or stays with it.
    EXPECT_EQ(spare->m_lHitPoints == 0, c.attackerSurvives) << c.baseA;
    // No record says the survivor was destroyed.
    for (const BattleLogEntry& entry : a->GetBattleLog()) {
      if (entry.values[1] == survivor->GetIndex()) {
        EXPECT_EQ(entry.flag, 0) << c.baseA;
      }
    }
  }
}

}  // namespace
