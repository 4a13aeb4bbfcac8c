// Fleets: membership under the logistics limit, the aggregates of the
// members, the released member's pace, the one-ship fleets the removal
// operations leave, and the fleet's saved record.
#include "objects/fleet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/membuffer.h"
#include "data/ship_types.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/sector_mapper.h"
#include "objects/starship.h"
#include "tests/game/test_ships.h"
#include "tests/support/written_bytes.h"

namespace {

using qvtest::ShipWorld;

// Counts by walking the galaxy's own list, which holds fleet members too although they are off the
// map. That lets the load tests notice ships that were created or left behind.
LONG CountShips(const classGalaxy& galaxy) {
  LONG count = 0;
  for (classStarShip* ship = galaxy.Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext()))
    ++count;
  return count;
}

// The record's body: what Load is handed (Save writes one chunk).
std::string SavedBody(const CFleet& fleet) {
  // The first 4 bytes are the chunk's size word. Load gets the size as an argument instead, so
  // they are cut off.
  MemBuffer buffer(nullptr);
  fleet.Save(&buffer);
  return qvtest::WrittenText(buffer).substr(4);
}

// Both conditions are needed: a member is inactive and carries its fleet's number, and a released
// ship must have shed both.
bool OnTheMap(const classStarShip* ship) { return ship->IsActive() && ship->GetFleetID() == -1; }

TEST(FleetAggregates, Table) {
  struct Case {
    const char* what;
    // Ships belong to a world and each row gets its own, so a row holds a function that makes its
    // ships rather than the ships themselves.
    std::function<void(ShipWorld&, std::vector<classStarShip*>&)> make;
    LONG movesLeft;
    LONG movesPerTurn;
    bool armed;
    LONG attack;
  };
  // Warships have attack 10 (4 of class 0, 6 of class 2), scouts none; a
  // new ship has its design's 2 moves left and no pace worked out yet.
  auto warships = [](ShipWorld& w, std::vector<classStarShip*>& out) {
    // The two lowest values sit on different ships: the first has fewer moves left (3 against 5),
    // the second the slower pace (2 against 4). A fleet that merely copied its slowest member
    // would fail.
    out = {w.Ship(w.warship, 5, 5, 1), w.Ship(w.warship, 5, 5, 1)};
    out[0]->m_lMovesLeft = 3;
    out[0]->m_lMovesPerTurn = 4;
    out[1]->m_lMovesLeft = 5;
    out[1]->m_lMovesPerTurn = 2;
  };
  const Case cases[] = {
      {"the slowest moves of each kind", warships, 3, 2, true, 20},
      {"a member in refit holds the fleet",
       [&](ShipWorld& w, std::vector<classStarShip*>& out) {
         // One ship in refit brings both move values to 0, where the same pair gave 3 and 2
         // before. The attack stays at 20, so refit holds the fleet in place without disarming it.
         warships(w, out);
         out[1]->m_lRefitTurns = 2;
       },
       0, 0, true, 20},
      {"scouts only: not armed",
       [](ShipWorld& w, std::vector<classStarShip*>& out) {
         out = {w.Ship(w.scout, 5, 5, 1), w.Ship(w.scout, 5, 5, 1)};
       },
       2, 0, false, 0},
      {"one armed member arms the fleet",
       [](ShipWorld& w, std::vector<classStarShip*>& out) {
         out = {w.Ship(w.scout, 5, 5, 1), w.Ship(w.warship, 5, 5, 1)};
       },
       2, 0, true, 10},
  };
  for (const Case& c : cases) {
    ShipWorld w;
    w.Empire(1);
    std::vector<classStarShip*> members;
    c.make(w, members);
    // The fleet is formed after the members' values are set, since the aggregates checked below
    // are taken from the members as they stand then.
    CFleet* fleet = w.Fleet(5, 5, 1, 7, {members[0], members[1]});
    EXPECT_EQ(fleet->m_lMovesLeft, c.movesLeft) << c.what;
    EXPECT_EQ(fleet->m_lMovesPerTurn, c.movesPerTurn) << c.what;
    EXPECT_EQ((fleet->m_dwAbilities & SHIP_ABILITY_ARMED) != 0, c.armed) << c.what;
    // Class -1 asks for the sum over the three weapon classes: two warships give 8 + 0 + 12 = 20.
    EXPECT_EQ(fleet->GetAttack(-1), c.attack) << c.what;
    EXPECT_EQ(fleet->GetAttack(-1), fleet->GetAttack(0) + fleet->GetAttack(1) + fleet->GetAttack(2))
        << c.what;
    EXPECT_EQ(fleet->UpdateHitPoints(), members[0]->m_lHitPoints + members[1]->m_lHitPoints) << c.what;
  }
}

// A fleet gathers its members' abilities, but this bit has to be left out, or code that asks
// IsStarbase would treat a moving fleet as a base.
TEST(FleetAggregates, AStarbaseMemberNeverMakesTheFleetAStarbase) {
  ShipWorld w;
  w.Empire(1);
  classStarShip* base = w.Starbase(0, 5, 5, 1);
  CFleet* fleet = w.Fleet(5, 5, 1, 7, {w.Ship(w.warship, 5, 5, 1), base});
  EXPECT_TRUE(base->IsStarbase());
  EXPECT_EQ(fleet->m_dwAbilities & SHIP_ABILITY_STARBASE, 0u);
  EXPECT_FALSE(fleet->IsStarbase());
}

TEST(FleetMembership, TheLogisticsLimitHoldsUnlessForced) {
  ShipWorld w;
  // The second argument is the empire's logistics limit.
  w.Empire(1, 4);  // two hulls of logistics 2
  CFleet* fleet = w.Fleet(5, 5, 1, 7, {});
  classStarShip* ships[] = {w.Ship(w.warship, 5, 5, 1), w.Ship(w.warship, 5, 5, 1),
                            w.Ship(w.warship, 5, 5, 1)};
  EXPECT_TRUE(fleet->AddShip(ships[0], true, false));
  EXPECT_TRUE(fleet->AddShip(ships[1], true, false));
  // Two hulls use 2 + 2 = 4, exactly the limit, so reaching it is allowed. The third would make 6
  // and is turned away.
  EXPECT_FALSE(fleet->AddShip(ships[2], true, false));
  // A refusal leaves the ship as it was: without a fleet and still on the map.
  EXPECT_EQ(ships[2]->GetFleetID(), -1);
  EXPECT_TRUE(ships[2]->IsActive());
  // The last argument overrides the limit, which is how a fleet can come to cost 6 where 4 is
  // allowed.
  EXPECT_TRUE(fleet->AddShip(ships[2], true, true));
  EXPECT_EQ(fleet->GetMemberCount(), 3);
  EXPECT_EQ(fleet->GetLogisticsCost(), 6);

  // A member of another fleet, or a member twice, is refused.
  CFleet* other = w.Fleet(5, 5, 1, 8, {});
  // This fleet is empty and has room, so the refusal comes from the ship's membership elsewhere. A
  // ship has to be released before it can join another fleet.
  EXPECT_FALSE(other->AddShip(ships[0], true, false));
  EXPECT_FALSE(fleet->AddShip(ships[0], true, false));
  // Members leave the map and the mapper's tile; the fleet stands for them.
  EXPECT_FALSE(ships[0]->IsActive());
  EXPECT_EQ(ships[0]->GetFleet(), fleet);
}

TEST(FleetMembership, AReleasedMemberKeepsItsFasterPace) {
  ShipWorld w;
  w.Empire(1);
  classStarShip* slow = w.Ship(w.warship, 5, 5, 1);
  classStarShip* fast = w.Ship(w.warship, 5, 5, 1);
  // Moves and pace are set before the fleet is formed, which then takes the slower pair, 2 and 2.
  slow->m_lMovesPerTurn = 2;
  slow->m_lMovesLeft = 2;
  fast->m_lMovesPerTurn = 5;
  fast->m_lMovesLeft = 5;
  CFleet* fleet = w.Fleet(5, 5, 1, 7, {slow, fast});
  fleet->m_lMovesLeft = 1;  // one move spent together
  // Moves the fleet from tile 5, 5 to tile 7, 6, as a tile is 100 units wide. The released ship
  // has to appear here and not where it joined.
  fleet->SetPosition(WorldPoint{750.0f, 650.0f, 0.0f});
  ASSERT_TRUE(fleet->RemoveShip(fast, true, true));
  // The ship gets what the fleet has left plus the lead its own pace had over the fleet's: 1 + 3 =
  // 4. It still pays for the move made together, but isn't held to the slower ship's total.
  EXPECT_EQ(fast->m_lMovesLeft, 1 + (5 - 2));
  EXPECT_TRUE(fast->IsActive());
  EXPECT_EQ(fast->GetTileX(), 7);
  EXPECT_EQ(fast->GetTileY(), 6);
  // RemoveShip leaves a fleet of one standing; it is the operations in the next test that break
  // such a fleet up.
  EXPECT_EQ(fleet->GetMemberCount(), 1);
}

// The first three operations disband a fleet of one even when they find nothing to take, so a
// caller must not go on using the fleet afterwards. RemoveFirstWithAbility returns null and leaves
// the fleet alone.
TEST(FleetMembership, WhatOneShipFleetsLeave) {
  struct Case {
    const char* what;
    std::function<void(CFleet&)> act;
    bool disbanded;
  };
  // The single member is a warship: no troops, no constructor.
  const Case cases[] = {
      {"ExtractWithAbility",
       [](CFleet& f) {
         std::vector<classStarShip*> out;
         f.ExtractWithAbility(SHIP_ABILITY_CONSTRUCT_STARBASE, out);
       },
       true},
      {"CollectWithAbility",
       [](CFleet& f) {
         std::vector<classStarShip*> out;
         f.CollectWithAbility(SHIP_ABILITY_CONSTRUCT_STARBASE, out);
       },
       true},
      {"UseTroops", [](CFleet& f) { f.UseTroops(0); }, true},
      {"RemoveFirstWithAbility",
       [](CFleet& f) { EXPECT_EQ(f.RemoveFirstWithAbility(SHIP_ABILITY_TROOPS), nullptr); }, false},
  };
  for (const Case& c : cases) {
    ShipWorld w;
    w.Empire(1);
    classStarShip* member = w.Ship(w.warship, 5, 5, 1);
    CFleet* fleet = w.Fleet(5, 5, 1, 7, {member});
    c.act(*fleet);
    EXPECT_EQ(fleet->IsRemoved(), c.disbanded) << c.what;
    // The member's state follows the fleet's: it returns to the map if the fleet is gone, and
    // stays hidden inside it otherwise.
    EXPECT_EQ(OnTheMap(member), c.disbanded) << c.what;
    EXPECT_FALSE(member->IsRemoved()) << c.what;
  }
}

TEST(FleetMembership, UseTroopsLandsTheCarriersThatDoNotStayAboard) {
  ShipWorld w;
  w.Empire(1);
  // Carriers of 10 troops each (the capacity comes with the module's name).
  CComponentDef* hull =
      qvtest::TestPart({{"Name", "PodHull"}, {"ComponentClass", "6"}, {"Size", "40"}, {"HP", "30"}});
  CComponentDef* pods = qvtest::TestPart({{"Name", "TroopsModule"},
                                          {"ComponentClass", "0"},
                                          {"Size", "4"},
                                          {"Ability", "Troops"},
                                          {"MaxCapacity", "10"}});
  auto* design = new classShipTypes();
  design->SetName("Carrier");
  design->AddComponent(hull);
  design->AddComponent(pods);
  w.Galaxy().Ships().AddShipType(design);
  std::vector<classStarShip*> carriers;
  for (int i = 0; i < 3; ++i) {
    carriers.push_back(w.Ship(design, 5, 5, 1));
    carriers.back()->m_lCargoCount = 10;
  }
  // Stops the test early if the module gave no capacity, since the landing sums below rest on 10
  // troops a ship.
  ASSERT_EQ(carriers[0]->GetMaxCapacity(), 10);
  // There are 30 troops aboard and 19 are wanted, so 11 can stay. That covers one whole carrier of
  // 10, but not a second. The other two land 20, and the call returns the surplus of 20 - 19 = 1.
  CFleet* fleet = w.Fleet(5, 5, 1, 7, {carriers[0], carriers[1], carriers[2]});
  fleet->m_lMovesLeft = 2;
  // 19 land: the first carrier's 10 stay aboard and the two others land
  // all 20; one is left over.
  EXPECT_EQ(fleet->UseTroops(19), 1);
  EXPECT_FALSE(carriers[0]->IsRemoved());
  EXPECT_EQ(carriers[0]->m_lCargoCount, 10);
  // A carrier that lands its troops is used up with them. Its removal is a mark on the object,
  // which can still be read here.
  EXPECT_TRUE(carriers[1]->IsRemoved());
  EXPECT_TRUE(carriers[2]->IsRemoved());
  // One member left: the fleet is gone and the carrier is on the map.
  EXPECT_TRUE(fleet->IsRemoved());
  EXPECT_TRUE(OnTheMap(carriers[0]));
  // Landing cost the fleet one of its 2 moves, and the carrier set free gets the remaining one
  // rather than a fresh allowance.
  EXPECT_EQ(carriers[0]->m_lMovesLeft, 1);
}

TEST(FleetRecord, RoundTripRestoresTheMembers) {
  ShipWorld w;
  w.Empire(1);
  classStarShip* a = w.Ship(w.warship, 5, 5, 1, "Lance");
  classStarShip* b = w.Ship(w.scout, 5, 5, 1, "Glimmer");
  b->m_lDamage = 4;
  // Brings the hit points in line with the damage before the fleet is formed, so the record holds
  // a damaged member whose values agree.
  b->UpdateHitPoints();
  CFleet* fleet = w.Fleet(5, 5, 1, 7, {a, b});
  const std::string first = SavedBody(*fleet);
  const LONG shipsBefore = CountShips(w.Galaxy());

  auto loaded = std::make_unique<CFleet>();
  // The fleet is made by hand and not by the galaxy, so it has to be given the sector mapper
  // before it loads.
  loaded->SetSectorMapper(&w.World().Mapper());
  DWORD used = 0;
  ASSERT_EQ(loaded->Load(first.data(), static_cast<DWORD>(first.size()), &used, 52), 0);
  // The whole record must be used up, because a reader of several records finds the next one from
  // this count.
  EXPECT_EQ(used, first.size());
  ASSERT_EQ(loaded->GetMemberCount(), 2);
  // Loading creates new ships in the galaxy for the members; the two originals are still there
  // beside them.
  EXPECT_EQ(CountShips(w.Galaxy()), shipsBefore + 2);
  EXPECT_EQ(loaded->GetAttack(-1), fleet->GetAttack(-1));
  EXPECT_EQ(loaded->UpdateHitPoints(), fleet->UpdateHitPoints());
  EXPECT_EQ(loaded->GetCost(), fleet->GetCost());
  EXPECT_EQ(loaded->m_lMovesLeft, fleet->m_lMovesLeft);
  // Comparing the bytes of a second save also covers saved fields that have no check of their own
  // above.
  EXPECT_EQ(SavedBody(*loaded), first);
  // The loaded fleet is the test's; its members stay with the galaxy.
  w.World().Mapper().RemoveShip(loaded.get());
}

TEST(FleetRecord, ACountBeyondTheRecordIsRefused) {
  ShipWorld w;
  w.Empire(1);
  CFleet* fleet = w.Fleet(5, 5, 1, 7, {w.Ship(w.warship, 5, 5, 1), w.Ship(w.warship, 5, 5, 1)});
  fleet->SetName("Vanguard");
  const std::string body = SavedBody(*fleet);
  // The count follows the fleet's own ship record (size word and body).
  DWORD shipSize = 0;
  // The body opens with the size of the fleet's own ship record. Skipping that word and the record
  // itself leads to the member count, wherever the name's length puts it.
  std::memcpy(&shipSize, body.data(), sizeof(shipSize));
  const size_t countAt = 4 + shipSize;
  const LONG before = CountShips(w.Galaxy());

  struct Case {
    const char* what;
    DWORD count;
    size_t cut;  // bytes dropped from the end
  };
  // The first count is so large that four bytes for each member would come to 2^32, which wraps to
  // 0 in 32 bits. The second count is true, but the last 12 bytes of the data are gone.
  const Case cases[] = {
      {"a count no record could hold", 0x40000000u, 0},
      {"the second member cut short", 2, 12},
  };
  for (const Case& c : cases) {
    std::string damaged = body;
    std::memcpy(damaged.data() + countAt, &c.count, sizeof(c.count));
    damaged.resize(damaged.size() - c.cut);
    auto loaded = std::make_unique<CFleet>();
    // The name is given before loading so that the log entry for the refused record can be found
    // by it below.
    loaded->SetName("Vanguard");
    loaded->SetSectorMapper(&w.World().Mapper());
    DWORD used = 0;
    EXPECT_EQ(loaded->Load(damaged.data(), static_cast<DWORD>(damaged.size()), &used, 52), 1) << c.what;
    EXPECT_EQ(loaded->GetMemberCount(), 0) << c.what;
    // In the cut record the first member is still complete. It has to be taken back along with the
    // failed one, or a refused load would leave a stray ship in the galaxy.
    EXPECT_EQ(CountShips(w.Galaxy()), before) << c.what;
  }
  EXPECT_NE(w.World().Log().find("Fleet Vanguard"), std::string::npos);

  // A member record that calls itself a fleet is refused as well.
  classStarShip* second = fleet->GetMembers()[1];
  // The bit is set just long enough to write the record and then cleared, so the forgery exists in
  // the saved bytes and the living ship is unchanged.
  second->m_dwAbilities |= SHIP_ABILITY_FLEET;
  const std::string forged = SavedBody(*fleet);
  second->m_dwAbilities &= ~SHIP_ABILITY_FLEET;
  auto loaded = std::make_unique<CFleet>();
  loaded->SetSectorMapper(&w.World().Mapper());
  DWORD used = 0;
  EXPECT_EQ(loaded->Load(forged.data(), static_cast<DWORD>(forged.size()), &used, 52), 1);
  // Here too the first member's record is sound, and it must not outlive the refusal.
  EXPECT_EQ(CountShips(w.Galaxy()), before);
}

}  // namespace
