// The battle of two ships, who may attack whom, destruction, and battles
// reported through the battle port end to end; rally points that gather
// arriving ships into fleets.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/planet_improvement.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/sector_mapper.h"
#include "objects/battle_preferences.h"
#include "objects/fleet.h"
#include "objects/rally_point.h"
#include "objects/starship.h"
#include "tests/game/data/planet_imp_test_support.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::SetHull;
using qvtest::ShipWorld;

// A warship without armour that deals its full 10 a volley.
classStarShip* Gunboat(ShipWorld& w, LONG col, LONG owner, LONG base, LONG hitPoints) {
  classStarShip* ship = w.Ship(w.warship, col, 5, owner);
  // The negative bonus cancels the hull's own armour, so a hit of 10 costs exactly 10 hit points.
  // The numbers in the battle table depend on this.
  ship->m_lDefenseBonus = -5;
  SetHull(ship, base, hitPoints);
  return ship;
}

// Writes the relation straight into the table. The test of the law on fresh wars uses DeclareWar
// instead, because there the turn of the declaration matters.
void AtWar(classCivilization* a, LONG other) {
  a->Relations().SetRelation(static_cast<ULONG>(other), classCivilization::RELATION_WAR);
}

// Each row builds its two ships in a fresh world, so damage, levels and abilities cannot leak from
// one battle into the next. The make function hands the ships back through its two pointer
// references.
TEST(ShipBattle, Table) {
  struct Result {
    LONG result;
    LONG hpA, hpD;   // -1: not checked
    size_t logSize;  // 0: not checked
  };
  struct Case {
    const char* what;
    LONG ownerA;  // 0 is the local player
    std::function<void(ShipWorld&, classStarShip*&, classStarShip*&)> make;
    Result expected;
  };
  const Case cases[] = {
      {"an unarmed pair: one point a round until the defender is gone",
       0,
       [](ShipWorld& w, classStarShip*& a, classStarShip*& d) {
         a = w.Ship(w.scout, 5, 5, 0);
         d = w.Ship(w.scout, 6, 5, 2);
         // 20 hit points at one a round make 20 rounds with one log entry each; the attacker is
         // never hurt and stays at 30.
         SetHull(d, 30, 20);
       },
       {SHIP_BATTLE_ATTACKER_WON, 30, 0, 20}},
      {"an unarmed pair is decided at 50 rounds, the defender winning the tie",
       0,
       [](ShipWorld& w, classStarShip*& a, classStarShip*& d) {
         a = w.Ship(w.scout, 5, 5, 0);
         d = w.Ship(w.scout, 6, 5, 2);
         // After 50 rounds the defender still has 60 - 50 = 10 points. The attacker has taken no
         // hit, yet it ends at 0 because the undecided battle counts as its loss.
         SetHull(d, 100, 60);
       },
       {SHIP_BATTLE_DEFENDER_WON, 0, 10, 50}},
      {"mutual destruction: the attacker keeps a point on equal maxima",
       0,
       [](ShipWorld& w, classStarShip*& a, classStarShip*& d) {
         a = Gunboat(w, 5, 0, 30, 5);
         // Both ships have 5 points and take 10 in the same round, so both would fall. One of them
         // is put back to a single point, and with maxima of 30 each that is the attacker.
         d = Gunboat(w, 6, 2, 30, 5);
       },
       {SHIP_BATTLE_ATTACKER_WON, 1, 0, 2}},
      {"mutual destruction: the larger maximum keeps a point",
       0,
       [](ShipWorld& w, classStarShip*& a, classStarShip*& d) {
         a = Gunboat(w, 5, 0, 30, 5);
         // The same exchange as above, but 40 against 30 turns the choice round: the defender
         // keeps the point.
         d = Gunboat(w, 6, 2, 40, 5);
       },
       {SHIP_BATTLE_DEFENDER_WON, 0, 1, 2}},
      {"a missile is spent by its win",
       0,
       [](ShipWorld& w, classStarShip*& a, classStarShip*& d) {
         a = Gunboat(w, 5, 0, 30, 30);
         a->m_dwAbilities |= SHIP_ABILITY_MISSILE;
         d = w.Ship(w.scout, 6, 5, 2);
         // The scout falls to the first volley and does not fire back, which gives one log entry.
         // The missile's 0 hit points therefore come from its own use and not from return fire.
         SetHull(d, 30, 5);
       },
       {SHIP_BATTLE_BOTH_DESTROYED, 0, 0, 1}},
      {"a vampire at full strength stays at its maximum",
       0,
       [](ShipWorld& w, classStarShip*& a, classStarShip*& d) {
         a = Gunboat(w, 5, 0, 30, 30);
         a->m_dwAbilities |= SHIP_ABILITY_VAMPIRE;
         d = w.Ship(w.scout, 6, 5, 2);
         // The attacker takes no damage and starts at 30 of 30, so anything a vampire gains from
         // the kill must be capped, or it would end above 30.
         SetHull(d, 30, 5);
       },
       {SHIP_BATTLE_ATTACKER_WON, 30, 0, 1}},
      {"first strike takes no return fire in the first round",
       0,
       [](ShipWorld& w, classStarShip*& a, classStarShip*& d) {
         a = Gunboat(w, 5, 0, 30, 30);
         a->GetOwnerCiv()->Abilities().SetSuperAbility(3);
         // Both this row and the next log two entries, so the log size cannot tell them apart. The
         // hit points do: 30 here, and 30 - 10 = 20 without the ability.
         d = Gunboat(w, 6, 2, 30, 5);
       },
       {SHIP_BATTLE_ATTACKER_WON, 30, 0, 2}},
      {"without first strike the fallen defender still fires",
       0,
       [](ShipWorld& w, classStarShip*& a, classStarShip*& d) {
         a = Gunboat(w, 5, 0, 30, 30);
         d = Gunboat(w, 6, 2, 30, 5);
       },
       {SHIP_BATTLE_ATTACKER_WON, 20, 0, 2}},
  };
  for (const Case& c : cases) {
    ShipWorld w;
    // The empires have to exist before the ships are made, since a row may reach for its ship's
    // owner at once to set an ability.
    w.Empire(c.ownerA, 100, 100);
    w.Empire(2, 100, 100);
    classStarShip* a = nullptr;
    classStarShip* d = nullptr;
    c.make(w, a, d);
    EXPECT_EQ(a->Fight(a, d), c.expected.result) << c.what;
    EXPECT_EQ(a->m_lHitPoints, c.expected.hpA) << c.what;
    EXPECT_EQ(d->m_lHitPoints, c.expected.hpD) << c.what;
    // Hit points follow the damage (against the maximum the battle began
    // with: a ship may rise a level by it).
    for (classStarShip* ship : {a, d})
      EXPECT_EQ(ship->m_lHitPoints, std::max<LONG>(ship->m_lBattleStartMaxHitPoints - ship->m_lDamage, 0))
          << c.what;
    if (c.expected.logSize != 0) {
      EXPECT_EQ(a->GetBattleLog().size(), c.expected.logSize) << c.what;
    }
  }
}

TEST(ShipBattle, AMissingShipIsNoBattle) {
  ShipWorld w;
  w.Empire(0);
  classStarShip* a = w.Ship(w.warship, 5, 5, 0);
  const LONG damage = a->m_lDamage;
  EXPECT_EQ(a->Fight(a, nullptr), SHIP_BATTLE_NONE);
  EXPECT_EQ(a->Fight(nullptr, a), SHIP_BATTLE_NONE);
  EXPECT_EQ(a->m_lDamage, damage);
  // And the battle start reports nothing for it.
  qvtest::RecordingBattlePort port;
  // The scope is declared after the port, so it is destroyed first and never outlives the port it
  // points to. The other tests keep the same order.
  qvtest::BattlePortScope scope(&port);
  a->ReportBattle(w.Ship(w.scout, 6, 5, 0), nullptr, false, SHIP_BATTLE_NONE, 0, 0);
  EXPECT_TRUE(port.calls.empty());
}

TEST(ShipBattle, TwoAIEmpiresFightFiveRoundsThenTheAverageDecides) {
  ShipWorld w(5);
  w.Empire(1);
  w.Empire(2);
  classStarShip* a = w.Ship(w.warship, 5, 5, 1);
  classStarShip* d = w.Ship(w.warship, 6, 5, 2);
  // Hulls of 300 points are large enough to outlast the five fought rounds, so the battle does
  // reach the estimate.
  SetHull(a, 300, 300);
  SetHull(d, 300, 300);
  a->Fight(a, d);
  // The battle log holds its newest entry first. Copying it from the back restores the order of
  // the fight, so the first five rounds are entries 0 to 9, the attacker's volley at each even
  // index and the defender's after it.
  std::vector<BattleLogEntry> log(a->GetBattleLog().rbegin(), a->GetBattleLog().rend());
  // Five fought rounds of two exchanges each, then the estimate: each side
  // deals a fifth of what it dealt in those rounds, rounded half up.
  ASSERT_GT(log.size(), 12u);
  LONG dealtByA = 0, dealtByD = 0;
  for (size_t i = 0; i < 10; i += 2) {
    ASSERT_EQ(log[i].kind, 3) << i;
    dealtByA += log[i].values[2];
    dealtByD += log[i + 1].values[2];
  }
  // Without damage on both sides the expected fifths would be 0 and the comparison below would
  // prove little.
  ASSERT_GT(dealtByA, 0);
  ASSERT_GT(dealtByD, 0);
  // Doubling first gives the rounding in whole numbers: 23 dealt gives 51 / 10 = 5 for 4.6, and 22
  // gives 49 / 10 = 4 for 4.4.
  const LONG fifthA = (2 * dealtByA + 5) / 10;
  const LONG fifthD = (2 * dealtByD + 5) / 10;
  size_t estimated = 0;
  // Walks the estimated rounds pair by pair until an entry of another kind ends the exchanges. The
  // test on i + 1 keeps the second entry of a pair inside the log.
  for (size_t i = 10; i + 1 < log.size() && log[i].kind == 3; i += 2) {
    EXPECT_EQ(log[i].values[0], a->GetIndex()) << i;
    EXPECT_EQ(log[i].values[2], fifthA) << i;
    EXPECT_EQ(log[i + 1].values[2], fifthD) << i;
    ++estimated;
  }
  // If the loop stopped at once its checks would all be skipped, so at least one estimated round
  // is required.
  EXPECT_GT(estimated, 0u);
}

// The attacker belongs to empire 0 and is at war with empire 2 in every row, so a refusal comes
// from what the row adds. Rows that change laws or membership do so inside make, before the
// question is asked.
TEST(AttackLegality, Table) {
  constexpr LONG kLawFreighters = 7;
  constexpr LONG kLawStarbases = 27;
  struct Case {
    const char* what;
    std::function<classStarShip*(ShipWorld&, classCivilization* own, classCivilization* enemy)> make;
    bool allowed;
  };
  auto enact = [](ShipWorld& w, LONG law) { w.Galaxy().Senate().m_RZLaws[law][0] = 1; };
  auto freighter = [](ShipWorld& w) {
    classStarShip* ship = w.Ship(w.freighter, 6, 5, 2);
    // The laws' rows use a freighter on trade route duty; the duty is set by hand because no route
    // exists in this world.
    ship->SetTradeRouteDuty(true);
    return ship;
  };
  const Case cases[] = {
      {"a plain enemy", [](ShipWorld& w, auto*, auto*) { return w.Ship(w.warship, 6, 5, 2); }, true},
      {"law 7 shields freighters from members",
       [&](ShipWorld& w, auto*, auto*) {
         enact(w, kLawFreighters);
         return freighter(w);
       },
       false},
      {"law 7 binds no one outside the senate",
       [&](ShipWorld& w, classCivilization* own, auto*) {
         enact(w, kLawFreighters);
         // The law stays in force and the freighter is the same as in the row above. Only the
         // attacker's membership is taken away, which is enough to allow the attack.
         own->TradeRoutes().m_RZMember = 0;
         return freighter(w);
       },
       true},
      {"law 27 shields starbases from members",
       [&](ShipWorld& w, auto*, auto*) {
         enact(w, kLawStarbases);
         return w.Starbase(0, 6, 5, 2);
       },
       false},
      {"an ally",
       [](ShipWorld& w, classCivilization* own, auto*) {
         // This replaces the war that the loop declared just before calling make; the other order
         // would leave the two empires at war.
         own->Relations().SetRelation(2, classCivilization::RELATION_ALLIED);
         return w.Ship(w.warship, 6, 5, 2);
       },
       false},
  };
  for (const Case& c : cases) {
    ShipWorld w;
    classCivilization* own = w.Empire(0);
    classCivilization* enemy = w.Empire(2);
    AtWar(own, 2);
    classStarShip* attacker = w.Ship(w.warship, 5, 5, 0);
    classStarShip* target = c.make(w, own, enemy);
    EXPECT_EQ(attacker->CanAttackShip(target, true), c.allowed) << c.what;
  }
}

TEST(AttackLegality, AFreighterOfThePrivateerWondersOwnerIsProtectedEvenAtWar) {
  ShipWorld w;
  classCivilization* own = w.Empire(0);
  classCivilization* enemy = w.Empire(2);
  AtWar(own, 2);
  qvtest::DatabaseRef db = qvtest::LoadDatabase(R"(<PlanetImprovements>
      <Improvement><S_InternalName>GalacticPrivateer</S_InternalName><S_Type>G</S_Type></Improvement>
    </PlanetImprovements>)");
  IPlanetImprovement* wonder = nullptr;
  ASSERT_TRUE(db->FindRecord("GalacticPrivateer")->CreateImprovement(&wonder));
  // The wonder is marked complete before the enemy receives it, so that it counts as a finished
  // building when the attack is judged.
  wonder->SetCompleted(true);
  classStarShip* attacker = w.Ship(w.warship, 5, 5, 0);
  classStarShip* freighter = w.Ship(w.freighter, 6, 5, 2);
  freighter->SetTradeRouteDuty(true);
  // The control: the same freighter, on the same duty and in the same war, may be attacked while
  // nobody owns the wonder. The refusal below can then only come from the wonder.
  EXPECT_TRUE(attacker->CanAttackShip(freighter, false));
  enemy->Improvements().AddOwnedImprovement(wonder);
  EXPECT_FALSE(attacker->CanAttackShip(freighter, true));
  EXPECT_FALSE(w.World().Ui().messages.empty());
  // The empire's list is emptied before the test gives up its own reference, so the list does not
  // still name the wonder at that point.
  enemy->Improvements().ClearOwnedImprovements();
  wonder->Release();
}

TEST(AttackLegality, NoAttackOnTheTurnWarWasDeclaredUnderTheLaw) {
  constexpr LONG kLawAntiAggression = 32;
  ShipWorld w;
  classCivilization* own = w.Empire(0);
  w.Empire(2);
  // The turn has to be set before war is declared, because the declaration is compared with the
  // current turn later on.
  w.Galaxy().Calendar().SetTurnNumber(12);
  own->Relations().DeclareWar(2);
  w.Galaxy().Senate().m_RZLaws[kLawAntiAggression][0] = 1;
  qvtest::RecordingBattlePort port;
  qvtest::BattlePortScope scope(&port);
  classStarShip* attacker = w.Ship(w.warship, 5, 5, 0);
  attacker->m_lMovesLeft = 2;
  attacker->m_lAutoAttack = 1;
  classStarShip* target = w.Ship(w.warship, 6, 5, 2);
  attacker->EngageShip(target);
  EXPECT_TRUE(port.calls.empty());
  // The refused attack also switches AutoAttack off, although the ship still has moves left.
  EXPECT_EQ(attacker->m_lAutoAttack, 0);
  // The next turn the war may be fought.
  w.Galaxy().Calendar().SetTurnNumber(13);
  attacker->EngageShip(target);
  EXPECT_EQ(port.calls.size(), 1u);
}

// The counters show that the second call stops early: one ship lost and not two, and the 3
// soldiers aboard counted once and not as 6.
TEST(ShipDestruction, ASecondDestroyDoesNothing) {
  ShipWorld w;
  classCivilization* civ = w.Empire(2);
  classStarShip* ship = w.Ship(w.warship, 5, 5, 2);
  ship->m_lCargoCount = 3;
  ship->Destroy(1);
  ship->Destroy(1);
  EXPECT_TRUE(ship->IsRemoved());
  EXPECT_EQ(ship->m_lHitPoints, -1);
  EXPECT_EQ(civ->Statistics().m_OwnShipsLost, 1);
  EXPECT_EQ(civ->Statistics().m_SoldiersKilled, 3);
}

TEST(ShipDestruction, ASilentDestroyCountsNothingButUnhooksTheShip) {
  ShipWorld w;
  classCivilization* civ = w.Empire(0);
  classStarShip* ship = w.Ship(w.warship, 5, 5, 0);
  // With three members the fleet still has two after the loss. A fleet left with one ship
  // disbands, which would hide whether the ship was properly taken out of it.
  CFleet* fleet = w.Fleet(5, 5, 0, 3, {ship, w.Ship(w.warship, 5, 5, 0), w.Ship(w.warship, 5, 5, 0)});
  ship->Destroy(0);
  EXPECT_TRUE(ship->IsRemoved());
  EXPECT_FALSE(ship->IsActive());
  EXPECT_EQ(ship->GetFleetID(), -1);
  EXPECT_EQ(fleet->GetMemberCount(), 2);
  EXPECT_FALSE(fleet->HasMember(ship));
  EXPECT_EQ(civ->Statistics().m_OwnShipsLost, 0);
  const std::vector<classStarShip*>* here = w.World().Mapper().GetTileShips(5, 5);
  // A tile may have no list at all, which also means that the destroyed ship is not on it. Only an
  // existing list has to be searched.
  if (here != nullptr) {
    EXPECT_EQ(std::count(here->begin(), here->end(), ship), 0);
  }
  EXPECT_NE(w.World().Log().find("Destroying ship"), std::string::npos);
}

TEST(BattleReports, ThroughTheHeadlessPort) {
  ShipWorld w;
  classCivilization* red = w.Empire(1, 100, 100);
  w.Empire(2, 100, 100);
  AtWar(red, 2);
  qvtest::RecordingBattlePort port;
  qvtest::BattlePortScope scope(&port);

  // A ship against a ship: exactly the loser goes.
  classStarShip* hunter = Gunboat(w, 5, 1, 30, 30);
  hunter->m_lMovesLeft = 3;
  classStarShip* prey = w.Ship(w.scout, 6, 5, 2);
  // Five hit points fall to the first volley of 10, and a scout does not shoot back, so the
  // outcome is certain.
  SetHull(prey, 30, 5);
  hunter->AttackWithShip(prey, nullptr);
  ASSERT_EQ(port.calls.size(), 1u);
  EXPECT_EQ(port.calls[0].display, qvtest::RecordingBattlePort::kInstant);
  EXPECT_FALSE(port.calls[0].report.attackerDestroyed);
  EXPECT_TRUE(port.calls[0].report.defenderDestroyed);
  EXPECT_TRUE(prey->IsRemoved());
  EXPECT_FALSE(hunter->IsRemoved());
  // An attack costs one move, so 3 becomes 2.
  EXPECT_EQ(hunter->m_lMovesLeft, 2);

  // A fleet that loses a member and is left with one disbands.
  classStarShip* frail = Gunboat(w, 8, 1, 30, 5);
  classStarShip* sturdy = Gunboat(w, 8, 1, 100, 100);
  CFleet* fleet = w.Fleet(8, 5, 1, 4, {frail, sturdy});
  fleet->m_lMovesLeft = 2;
  classStarShip* guard = Gunboat(w, 9, 2, 30, 30);
  fleet->AttackWithShip(guard, nullptr);
  ASSERT_EQ(port.calls.size(), 2u);
  EXPECT_TRUE(port.calls[1].report.defenderDestroyed);
  // The flag tells who lost the battle. The fleet won, so it is false here, although the fleet is
  // removed a moment later for having a single member.
  EXPECT_FALSE(port.calls[1].report.attackerDestroyed);
  EXPECT_TRUE(guard->IsRemoved());
  EXPECT_TRUE(frail->IsRemoved());
  EXPECT_FALSE(sturdy->IsRemoved());
  EXPECT_TRUE(fleet->IsRemoved());
  EXPECT_TRUE(fleet->WasAutoDisbanded());
  EXPECT_EQ(sturdy->GetFleetID(), -1);
  // Disbanding must hand the survivor back as an independent ship: active again and without a
  // fleet number.
  EXPECT_TRUE(sturdy->IsActive());

  // A fleet battle without a decision destroys nobody.
  CFleet* blue = w.Fleet(11, 5, 1, 5, {Gunboat(w, 11, 1, 30, 30), Gunboat(w, 11, 1, 30, 30)});
  CFleet* green = w.Fleet(12, 5, 2, 6, {Gunboat(w, 12, 2, 30, 30), Gunboat(w, 12, 2, 30, 30)});
  // The result is passed in directly and no volley is fired, so this checks only how an undecided
  // outcome is reported and applied.
  blue->ReportBattle(green, nullptr, false, FLEET_BATTLE_UNDECIDED, 0, 0);
  ASSERT_EQ(port.calls.size(), 3u);
  EXPECT_FALSE(port.calls[2].report.attackerDestroyed);
  EXPECT_FALSE(port.calls[2].report.defenderDestroyed);
  EXPECT_EQ(blue->GetMemberCount(), 2);
  EXPECT_EQ(green->GetMemberCount(), 2);
  EXPECT_FALSE(blue->IsRemoved());
  EXPECT_FALSE(green->IsRemoved());
}

// After an instant battle a fleet's hit points are its surviving members'
// sum, which already holds their damage. Taking the damage off a second
// time (hit points before the fight minus the maximum before the losses)
// would leave here a fleet of two live ships at 0 hit points. Each loss is
// counted once, for both sides, as in a shown battle.
TEST(BattleReports, AnInstantBattleCountsAFleetsDamageAndLossesOnce) {
  ShipWorld w;
  classCivilization* red = w.Empire(1, 100, 100);
  classCivilization* blue = w.Empire(2, 100, 100);
  AtWar(red, 2);
  qvtest::RecordingBattlePort port;
  qvtest::BattlePortScope scope(&port);
  // Three worn gunboats (5 of 30 hit points) kill the guard in one volley;
  // its own volley of the same round takes one of them and wounds another.
  const std::vector<classStarShip*> members = {Gunboat(w, 8, 1, 30, 5), Gunboat(w, 8, 1, 30, 5),
                                               Gunboat(w, 8, 1, 30, 5)};
  CFleet* fleet = w.Fleet(8, 5, 1, 4, {members[0], members[1], members[2]});
  fleet->m_lMovesLeft = 2;
  // Both values are read before the attack, because the battle changes the fleet's hit points and
  // its losses lower the maximum.
  const LONG hitPointsBefore = fleet->m_lHitPoints;
  const LONG maxBefore = fleet->CalcMaxHitPoints();
  classStarShip* guard = Gunboat(w, 9, 2, 30, 30);
  fleet->AttackWithShip(guard, nullptr);

  ASSERT_EQ(port.calls.size(), 1u);
  EXPECT_EQ(port.calls[0].display, qvtest::RecordingBattlePort::kInstant);
  EXPECT_TRUE(guard->IsRemoved());
  ASSERT_FALSE(fleet->IsRemoved());
  ASSERT_EQ(fleet->GetMemberCount(), 2);
  LONG sum = 0;
  for (classStarShip* member : members) {
    if (member->IsRemoved()) continue;
    // Each survivor must have at least one point. That makes the sum positive, so it cannot agree
    // by chance with the 0 of a second count.
    EXPECT_GE(member->m_lHitPoints, 1);
    sum += member->m_lHitPoints;
  }
  EXPECT_EQ(fleet->m_lHitPoints, sum);
  // The fleet starts with 3 x 5 = 15 points of a maximum of 90. Even two unhurt survivors would
  // give 10 + 15 - 90, which is clamped to 0.
  EXPECT_EQ(std::max<LONG>(sum + hitPointsBefore - maxBefore, 0), 0);  // what the second count gives
  EXPECT_EQ(red->Statistics().m_OwnShipsLost, 1);
  EXPECT_EQ(blue->Statistics().m_OwnShipsLost, 1);
}

TEST(BattleReports, AnAIBattleIsInstantWhileAIBattlesAreNotShown) {
  ShipWorld w;
  w.Empire(1, 100, 100);
  w.Empire(2, 100, 100);
  qvtest::RecordingBattlePort port;
  // The view is ready, so a missing view cannot be the reason for the instant battle; only the
  // preference is left.
  port.viewReady = true;
  qvtest::BattlePortScope scope(&port);
  BattlePreferences prefs;
  prefs.showAIShipBattles = 0;
  SetBattlePreferences(prefs);
  classStarShip* a = Gunboat(w, 5, 1, 30, 30);
  a->m_lMovesLeft = 1;
  a->AttackWithShip(w.Ship(w.scout, 6, 5, 2), nullptr);
  // The preferences are global. They are put back before the assertion, since a failed ASSERT
  // leaves the test at once and would pass the changed setting on to later tests.
  SetBattlePreferences(BattlePreferences());
  ASSERT_EQ(port.calls.size(), 1u);
  EXPECT_EQ(port.calls[0].display, qvtest::RecordingBattlePort::kInstant);
}

TEST(BattleReports, DetonatingNextToANeutralHarmsOnlyTheEnemy) {
  ShipWorld w;
  classCivilization* red = w.Empire(1, 100, 100);
  w.Empire(2, 100, 100);
  w.Empire(3, 100, 100);
  AtWar(red, 2);
  classStarShip* bomb = Gunboat(w, 5, 1, 30, 30);
  bomb->m_dwAbilities |= SHIP_ABILITY_DETONATE;
  classStarShip* enemy = w.Ship(w.scout, 5, 5, 2);
  SetHull(enemy, 30, 5);
  // The neutral ship shares the tile with the bomb and its victim, so distance does not protect
  // it; only the lack of a war with empire 3 does.
  classStarShip* neutral = w.Ship(w.scout, 5, 5, 3);
  bomb->Detonate();
  EXPECT_TRUE(bomb->IsRemoved());
  EXPECT_TRUE(enemy->IsRemoved());
  EXPECT_FALSE(neutral->IsRemoved());
  EXPECT_EQ(neutral->m_lDamage, 0);
}

// What a battle can change, over every ship and empire, and the galaxy's
// state hash.
std::string BattleState(classGalaxy& galaxy, std::initializer_list<classCivilization*> empires) {
  // The fields are written out beside the hash so that a mismatch shows which ship or empire
  // differs, where the hash alone would only say that something does.
  std::string out;
  for (auto* ship = galaxy.Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext()))
    out += std::to_string(ship->GetIndex()) + ":" + std::to_string(ship->IsRemoved()) + "," +
           std::to_string(ship->m_lHitPoints) + "," + std::to_string(ship->m_lDamage) + "," +
           std::to_string(ship->GetFleetID()) + "," + std::to_string(ship->m_lAboutToAttack) + "," +
           std::to_string(ship->IsActive()) + ";";
  for (const classCivilization* civ : empires)
    out += std::to_string(civ->Statistics().m_OwnShipsLost) + "," +
           std::to_string(civ->Statistics().m_SoldiersKilled) + "," +
           std::to_string(civ->Statistics().m_EnemyShipsDestroyed) + ";";
  return out + std::to_string(g_bPreventMoveShip) + " " + std::to_string(galaxy.Saves().ComputeStateHash());
}

// A shown battle: the report waits for the playback, whose explosions end
// the losers before the end process applies the outcome.
class ShownBattlePort : public BattlePort {
 public:
  // Only stores the report and applies nothing, so the test itself can play the part of the
  // explosions and the end process. The vector holds copies, which stay usable after this call
  // returns.
  void InstantBattle(const BattleReport& report) override { reports.push_back(report); }
  std::vector<BattleReport> reports;
};

TEST(BattleReports, TheHeadlessPortAndAShownBattleEndAlike) {
  std::string states[2];
  for (int run = 0; run < 2; ++run) {
    ShipWorld w;
    classCivilization* red = w.Empire(1, 100, 100);
    classCivilization* blue = w.Empire(2, 100, 100);
    AtWar(red, 2);
    ShownBattlePort shown;
    std::unique_ptr<qvtest::BattlePortScope> scope;
    // Run 0 keeps the port that is in place by default; only run 1 sends its battle to the shown
    // port.
    if (run == 1) scope = std::make_unique<qvtest::BattlePortScope>(&shown);

    // The fleet loses a member and, left with one, disbands.
    classStarShip* frail = Gunboat(w, 8, 1, 30, 5);
    classStarShip* sturdy = Gunboat(w, 8, 1, 100, 100);
    CFleet* fleet = w.Fleet(8, 5, 1, 4, {frail, sturdy});
    fleet->m_lMovesLeft = 2;
    // This and the global move lock below are set before the fight, so that finding both cleared
    // afterwards proves that the end of the battle resets them.
    fleet->m_lAboutToAttack = 1;
    classStarShip* guard = Gunboat(w, 9, 2, 30, 30);
    g_bPreventMoveShip = true;
    fleet->AttackWithShip(guard, nullptr);

    if (run == 1) {
      ASSERT_EQ(shown.reports.size(), 1u);
      const BattleReport& report = shown.reports[0];
      // The losers are destroyed first and the outcome is applied afterwards, as in a playback.
      // Applying it then meets ships that are already gone and must not count their loss again, or
      // the two states would differ.
      if (report.attackerDestroyed) report.attacker->Destroy(1);
      if (report.defenderDestroyed) report.defender->Destroy(1);
      ApplyBattleOutcome(report);
    }
    EXPECT_TRUE(guard->IsRemoved());
    EXPECT_TRUE(frail->IsRemoved());
    EXPECT_FALSE(sturdy->IsRemoved());
    EXPECT_EQ(fleet->m_lAboutToAttack, 0);
    EXPECT_FALSE(g_bPreventMoveShip);
    states[run] = BattleState(w.Galaxy(), {red, blue});
  }
  EXPECT_EQ(states[0], states[1]);
}

TEST(BattleReports, AnAIInvasionOfAnotherAIIsHandedToThePort) {
  ShipWorld w;
  classCivilization* red = w.Empire(1);
  w.Empire(2);
  qvtest::RecordingBattlePort port;
  qvtest::BattlePortScope scope(&port);
  classPlanet* planet = w.World().AddPlanet(6, 5, 2);
  classStarShip* troops = w.Ship(w.trooper, 5, 5, 1);
  // No war is declared beforehand: the invasion itself has to bring it about. The port receives
  // the invasion as a pair of ship and planet, and no battle is reported.
  troops->InvadePlanet(planet);
  ASSERT_EQ(port.invasions.size(), 1u);
  EXPECT_EQ(port.invasions[0].first, troops);
  EXPECT_EQ(port.invasions[0].second, planet);
  EXPECT_TRUE(red->Relations().IsAtWarWith(2));
  EXPECT_TRUE(port.calls.empty());
}

TEST(RallyPoints, WhatArrivingShipsDo) {
  struct Case {
    const char* what;
    LONG mode;
    LONG logistics;
    std::function<classStarShip*(ShipWorld&)> arrive;
    bool joinsFleet;
    bool autoAttack;
  };
  // The refusing rows use a mode that would act on an ordinary ship of the owner. The last two
  // rows show that it does, so a refusal is due to the kind of ship or to the logistics.
  const Case cases[] = {
      {"an enemy ship is not affected", classRallyPoint::MODE_ATTACK, 100,
       [](ShipWorld& w) { return w.Ship(w.warship, 5, 5, 2); }, false, false},
      {"a route freighter is not affected", classRallyPoint::MODE_GATHER, 100,
       [](ShipWorld& w) {
         classStarShip* ship = w.Ship(w.freighter, 5, 5, 1);
         ship->SetTradeRouteDuty(true);
         return ship;
       },
       false, false},
      {"a starbase is not affected", classRallyPoint::MODE_ATTACK, 100,
       [](ShipWorld& w) { return w.Starbase(0, 5, 5, 1); }, false, false},
      {"gathering needs logistics", classRallyPoint::MODE_GATHER, 0,
       [](ShipWorld& w) { return w.Ship(w.warship, 5, 5, 1); }, false, false},
      {"gathering adds the ship to the owner's fleet there", classRallyPoint::MODE_GATHER, 100,
       [](ShipWorld& w) { return w.Ship(w.warship, 5, 5, 1); }, true, false},
      {"attack mode switches AutoAttack on", classRallyPoint::MODE_ATTACK, 100,
       [](ShipWorld& w) { return w.Ship(w.warship, 5, 5, 1); }, false, true},
  };
  for (const Case& c : cases) {
    ShipWorld w;
    AtWar(w.Empire(1, c.logistics), 2);
    w.Empire(2);
    // Something for AutoAttack to hunt, within reach.
    w.Ship(w.scout, 9, 9, 2);
    w.Galaxy().Settings().m_bRangeDisabled = true;
    // The fleet already waits on the rally point's tile, which gives gathering something to join
    // and lets the other rows show that their ship stays out.
    CFleet* fleet = w.Fleet(5, 5, 1, 9, {w.Ship(w.warship, 5, 5, 1), w.Ship(w.warship, 5, 5, 1)});
    classRallyPoint* point = w.World().AddRallyPoint(5, 5, 1);
    point->m_lMode = c.mode;
    classStarShip* ship = c.arrive(w);
    // The arrival is reported by hand, since the ship was created on the tile and never moved
    // there.
    point->OnShipArrived(ship);
    EXPECT_EQ(fleet->HasMember(ship), c.joinsFleet) << c.what;
    EXPECT_EQ(ship->m_lAutoAttack != 0, c.autoAttack) << c.what;
  }
}

}  // namespace
