// Fleet assembly on the map: fleets found or made at a point, the ships of
// a tile or of a list gathered under the logistics limit, no empty fleet
// left behind, and the strongest foreign ship of a tile.
#include "galaxy/galaxy_fleets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/string_table.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "objects/fleet.h"
#include "objects/rally_point.h"
#include "objects/starship.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::ShipWorld;

// The word the string table gives fleets, so the display name shows it is
// looked up rather than written in.
class FleetWord {
 public:
  // The table in force is remembered and replaced for the life of this object. It has to be alive
  // when a fleet is created, since that is when the name is put together.
  FleetWord() : m_old(g_pStringTable) {
    m_table.SetString("Common", "Fleet", "Armada");
    g_pStringTable = &m_table;
  }
  ~FleetWord() { g_pStringTable = m_old; }
  // A copy would hold its own table while the global pointed to the first one, and both
  // destructors would set the global back, so copying is ruled out.
  FleetWord(const FleetWord&) = delete;
  FleetWord& operator=(const FleetWord&) = delete;

 private:
  StringTable m_table;
  StringTable* m_old;
};

// Every live fleet of the ship list.
std::vector<CFleet*> LiveFleets(const classGalaxy& galaxy) {
  std::vector<CFleet*> out;
  for (classStarShip* ship = galaxy.Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext()))
    if (ship->IsFleet()) out.push_back(static_cast<CFleet*>(ship));
  return out;
}

std::vector<CFleet*> FleetsOnTile(ShipWorld& w, LONG col, LONG row) {
  std::vector<CFleet*> out;
  // The -1 stands for no particular owner: the callers find fleets of slot 1 with it and can count
  // what is on the tile whoever owns it.
  w.World().Mapper().GetFleetsOnTile(col, row, out, -1);
  return out;
}

TEST(CreateFleetAt, NewFleetsTakeTheNextNumbersAndNames) {
  ShipWorld w;
  FleetWord word;
  classCivilization* civ = w.Empire(1);
  civ->Banner().m_ShortEmpireName = "The Most Serene and Far-Reaching Union";
  classGalaxy& g = w.Galaxy();
  g.Objects().m_lNextFleetId = 7;
  g.Calendar().m_lYear = 2240;
  const WorldPoint point = TileCentre(5, 5);

  // The number -1 asks for a new fleet. The second call, with the same point and owner, must not
  // hand back the first fleet, so the counter goes from 7 over 8 to 9.
  CFleet* first = g.Fleets().CreateFleetAt(point, 1, -1);
  CFleet* second = g.Fleets().CreateFleetAt(point, 1, -1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, second);
  EXPECT_EQ(first->GetFleetID(), 7);
  EXPECT_EQ(second->GetFleetID(), 8);
  EXPECT_EQ(g.Objects().m_lNextFleetId, 9);
  EXPECT_EQ(first->GetInternalName(), "Fleet7");
  // "<short name> <Fleet> 7" cut to 40 characters.
  EXPECT_EQ(first->GetName(), std::string("The Most Serene and Far-Reaching Union Armada 7").substr(0, 40));
  EXPECT_EQ(first->m_dwAbilities, SHIP_ABILITY_FLEET);
  EXPECT_EQ(first->m_lYearBuilt, 2240);
  EXPECT_EQ(first->GetOwner(), 1);
  EXPECT_EQ(second->GetIndex(), first->GetIndex() + 1);
  EXPECT_EQ(LiveFleets(g).size(), 2u);
  EXPECT_EQ(FleetsOnTile(w, 5, 5).size(), 2u);
}

TEST(CreateFleetAt, AnExistingNumberAtThePointIsMovedThere) {
  ShipWorld w;
  w.Empire(1);
  CFleet* fleet = w.Fleet(5, 5, 1, 4, {w.Ship(w.warship, 5, 5, 1)});
  // Inside the same tile, off its centre.
  const WorldPoint point{520.0f, 580.0f, 0.0f};
  // Asking for number 4 returns the fleet that already bears it, placed at the exact point given
  // instead of the tile's centre. No second fleet is made, as the count below confirms.
  EXPECT_EQ(w.Galaxy().Fleets().CreateFleetAt(point, 1, 4), fleet);
  EXPECT_FLOAT_EQ(fleet->GetPosition().x, 520.0f);
  EXPECT_FLOAT_EQ(fleet->GetPosition().y, 580.0f);
  EXPECT_EQ(LiveFleets(w.Galaxy()).size(), 1u);
  // Another empire's fleet of that number is no match.
  w.Empire(2);
  // A match needs the owner as well as the number, so slot 2 gets a fleet of its own although slot
  // 1 has a number 4 at the same point.
  CFleet* other = w.Galaxy().Fleets().CreateFleetAt(point, 2, 4);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, fleet);
  EXPECT_EQ(other->GetOwner(), 2);
}

TEST(CreateFleetAt, SlotsWithoutAFleetingEmpireGetNone) {
  struct Case {
    const char* what;
    LONG slot;
    bool testGame;  // an AI-only test game viewing slot 3
    LONG owner;     // -1: no fleet
  };
  // Slot 36 is accepted in the test game alone and then means the viewed slot, here 3. The row for
  // 37 runs in the test game as well, to show that the exception covers just that one number.
  const Case cases[] = {
      {"an empire without logistics", 2, false, -1}, {"an empty slot", 4, false, -1},
      {"a slot past the table", 37, true, -1},       {"a negative slot", -1, false, -1},
      {"36 outside a test game", 36, false, -1},     {"36 in a test game is the viewed slot", 36, true, 3},
  };
  for (const Case& c : cases) {
    ShipWorld w;
    w.Empire(2, 0);
    w.Empire(3);
    if (c.testGame) {
      g_bAITestMode = true;
      g_ulLocalPlayerID = CIV_SLOT_NONE;
      g_ulViewedPlayerID = 3;
    }
    w.Galaxy().Objects().m_lNextFleetId = 5;
    CFleet* fleet = w.Galaxy().Fleets().CreateFleetAt(TileCentre(5, 5), c.slot, -1);
    if (c.owner == -1) {
      EXPECT_EQ(fleet, nullptr) << c.what;
      EXPECT_TRUE(LiveFleets(w.Galaxy()).empty()) << c.what;
      // A refused request uses up no number: the counter stays at 5, so the next fleet that is
      // really made continues without a gap.
      EXPECT_EQ(w.Galaxy().Objects().m_lNextFleetId, 5) << c.what;
    } else {
      ASSERT_NE(fleet, nullptr) << c.what;
      EXPECT_EQ(fleet->GetOwner(), c.owner) << c.what;
      std::vector<CFleet*> found;
      // The tile is searched for the resolved owner. A fleet entered under the requested slot 36
      // instead of 3 would not be found here.
      w.World().Mapper().GetFleetsOnTile(5, 5, found, c.owner);
      EXPECT_EQ(found.size(), 1u) << c.what;
    }
  }
}

TEST(FormFleetOnTile, GathersTheOwnersOnMapShipsUnderTheLimit) {
  struct Case {
    const char* what;
    LONG logistics;         // each warship costs 2
    LONG fleetNumber;       // the number asked for
    size_t members;         // of the resulting fleet; 0: none results
    bool joinsTheExisting;  // the fleet of number 9 on the tile takes them
  };
  // With two warships of cost 2 on the tile, a limit of 100 takes both. A limit of 3 takes the
  // first, since 4 would exceed it, and a limit of 1 takes none. In the last row the existing
  // fleet's one member and the two ships make three.
  const Case cases[] = {
      {"a new fleet takes both ships", 100, -1, 2, false},
      {"the limit admits one", 3, -1, 1, false},
      {"the limit admits none: the new fleet goes", 1, -1, 0, false},
      {"the owner's fleet of that number takes them", 100, 9, 3, true},
  };
  for (const Case& c : cases) {
    ShipWorld w;
    w.Empire(1, c.logistics);
    w.Empire(2);
    classStarShip* a = w.Ship(w.warship, 5, 5, 1);
    classStarShip* b = w.Ship(w.warship, 5, 5, 1);
    classStarShip* foreign = w.Ship(w.warship, 5, 5, 2);
    // One ship breaks the owner condition and the other the tile condition, so each of the two
    // filters is tested by a ship that passes the other.
    classStarShip* elsewhere = w.Ship(w.warship, 6, 5, 1);
    CFleet* existing = nullptr;
    if (c.joinsTheExisting) existing = w.Fleet(5, 5, 1, 9, {w.Ship(w.warship, 5, 5, 1)});
    w.Galaxy().Turn().m_lTurnPhase = 0;  // the local player's (slot 0) turn: nothing is queued

    CFleet* fleet = w.Galaxy().Fleets().FormFleetOnTile(5, 5, 1, c.fleetNumber);
    if (c.members == 0) {
      EXPECT_EQ(fleet, nullptr) << c.what;
      EXPECT_TRUE(LiveFleets(w.Galaxy()).empty()) << c.what;
      // When the new fleet is dropped, the ships it could not take must still be on the map as
      // single ships.
      EXPECT_TRUE(a->IsActive() && b->IsActive()) << c.what;
      continue;
    }
    ASSERT_NE(fleet, nullptr) << c.what;
    if (existing != nullptr) {
      EXPECT_EQ(fleet, existing) << c.what;
    }
    EXPECT_EQ(static_cast<size_t>(fleet->GetMemberCount()), c.members) << c.what;
    // Ship a was put on the tile first, so under the limit of 3 it is the one that gets the place.
    EXPECT_TRUE(fleet->HasMember(a)) << c.what;
    EXPECT_FALSE(fleet->HasMember(foreign) || fleet->HasMember(elsewhere)) << c.what;
    EXPECT_EQ(LiveFleets(w.Galaxy()).size(), 1u) << c.what;
  }
}

TEST(FormFleetOnTile, NoShipOnTheMapGivesNoFleet) {
  ShipWorld w;
  w.Empire(1);
  classStarShip* docked = w.Ship(w.warship, 5, 5, 1);
  docked->SetActive(false);
  w.Galaxy().Objects().m_lNextFleetId = 3;
  EXPECT_EQ(w.Galaxy().Fleets().FormFleetOnTile(5, 5, 1, -1), nullptr);
  EXPECT_TRUE(LiveFleets(w.Galaxy()).empty());
  // The unchanged counter shows that no number was drawn at all. With no ship to gather, the
  // request ends before a fleet takes one.
  EXPECT_EQ(w.Galaxy().Objects().m_lNextFleetId, 3);
}

TEST(FormFleetOnTile, AFleetThatCanMoveInItsOwnersTurnIsQueued) {
  ShipWorld w;
  w.Empire(1);
  w.Ship(w.warship, 5, 5, 1);
  w.Ship(w.warship, 5, 5, 1);
  w.Galaxy().Turn().m_lTurnPhase = 2;  // the AI empires' moves
  CFleet* fleet = w.Galaxy().Fleets().FormFleetOnTile(5, 5, 1, -1);
  ASSERT_NE(fleet, nullptr);
  // Awaiting orders is the precondition for being queued. It is asserted first, so that a fleet
  // unable to move isn't mistaken for a fault in the queueing.
  ASSERT_TRUE(fleet->IsAwaitingOrders());
  const auto& queue = w.Galaxy().Units().m_ActiveUnits;
  EXPECT_NE(std::find(queue.begin(), queue.end(), fleet), queue.end());
}

TEST(FormFleetFromShips, TheFirstFleetOfTheListTakesTheRest) {
  ShipWorld w;
  w.Empire(1);
  classStarShip* a = w.Ship(w.warship, 5, 5, 1);
  classStarShip* b = w.Ship(w.warship, 5, 5, 1);
  CFleet* first = w.Fleet(5, 5, 1, 1, {w.Ship(w.warship, 5, 5, 1), w.Ship(w.warship, 5, 5, 1)});
  CFleet* second = w.Fleet(5, 5, 1, 2, {w.Ship(w.warship, 5, 5, 1), w.Ship(w.warship, 5, 5, 1)});

  // A loose ship stands at the head of the list, so the choice falls on the first fleet, not the
  // first entry. It has two members, gains a and b, and takes the two of the second fleet, which
  // makes six. The second fleet is left empty and is removed.
  CFleet* fleet = w.Galaxy().Fleets().FormFleetFromShips(5, 5, {a, first, b, second}, 1);
  EXPECT_EQ(fleet, first);
  EXPECT_EQ(first->GetMemberCount(), 6);
  EXPECT_TRUE(first->HasMember(a) && first->HasMember(b));
  EXPECT_TRUE(second->IsRemoved());
  EXPECT_EQ(LiveFleets(w.Galaxy()).size(), 1u);
}

TEST(FormFleetFromShips, NewFleetsAndNone) {
  ShipWorld w;
  w.Empire(1);
  w.Empire(2, 1);
  classStarShip* a = w.Ship(w.warship, 5, 5, 1);
  classStarShip* b = w.Ship(w.warship, 5, 5, 1);
  // An empty list gives no fleet, even for an empire that could have one.
  EXPECT_EQ(w.Galaxy().Fleets().FormFleetFromShips(5, 5, {}, 1), nullptr);

  CFleet* fleet = w.Galaxy().Fleets().FormFleetFromShips(5, 5, {a, b}, 1);
  ASSERT_NE(fleet, nullptr);
  EXPECT_EQ(fleet->GetMemberCount(), 2);
  EXPECT_EQ(fleet->GetTileX(), 5);
  EXPECT_EQ(fleet->GetTileY(), 5);

  // Slot 2's limit of 1 admits no warship: the fleet made for them goes.
  classStarShip* c = w.Ship(w.warship, 7, 7, 2);
  EXPECT_EQ(w.Galaxy().Fleets().FormFleetFromShips(7, 7, {c}, 2), nullptr);
  EXPECT_TRUE(FleetsOnTile(w, 7, 7).empty());
  // The fleet counted here is the one slot 1 formed above. Slot 2's failed attempt neither adds a
  // fleet nor disturbs that one.
  EXPECT_EQ(LiveFleets(w.Galaxy()).size(), 1u);
  EXPECT_TRUE(c->IsActive());
}

TEST(RallyPoints, GatheringWithoutAFleetFormsOne) {
  ShipWorld w;
  w.Empire(1);
  classRallyPoint* point = w.World().AddRallyPoint(5, 5, 1);
  point->m_lMode = classRallyPoint::MODE_GATHER;
  classStarShip* ship = w.Ship(w.warship, 5, 5, 1);
  // The arrival is reported directly, without moving the ship. In gather mode with no fleet on the
  // tile, this call must create the fleet and put the ship in it.
  point->OnShipArrived(ship);
  const std::vector<CFleet*> fleets = FleetsOnTile(w, 5, 5);
  ASSERT_EQ(fleets.size(), 1u);
  EXPECT_TRUE(fleets[0]->HasMember(ship));
}

TEST(FindStrongestForeignShip, Table) {
  // A warship's combat value beats a scout's; two warships are equal.
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, LONG>> ships;  // design, owner, in tile order
    int expected;                                     // index into ships, -1 none
  };
  // Slot 1 is the excluded owner. In the third row its warship at index 0 is skipped and the tie
  // between 1 and 2 goes to 1, so a later ship has to be strictly stronger to win. In the last row
  // the warship at 2 displaces the scout at 0.
  const Case cases[] = {
      {"only starbases and the excluded owner's", {{"station", 2}, {"warship", 1}}, -1},
      {"an empty tile", {}, -1},
      {"of equal values the earlier", {{"warship", 1}, {"warship", 2}, {"warship", 3}}, 1},
      {"a stronger later ship wins", {{"scout", 2}, {"warship", 1}, {"warship", 3}}, 2},
  };
  for (const Case& c : cases) {
    ShipWorld w;
    // The ships are stored in the order of the case's list, so the expected index points to the
    // same entry in both. Starbases are stored too, although they can't be chosen, or the indexes
    // would shift.
    std::vector<classStarShip*> made;
    for (const auto& [design, owner] : c.ships) {
      const std::string name = design;
      if (name == "station")
        made.push_back(w.Starbase(0, 5, 5, owner));
      else
        made.push_back(w.Ship(name == "warship" ? w.warship : w.scout, 5, 5, owner));
    }
    classStarShip* strongest = w.Galaxy().Fleets().FindStrongestForeignShip(5, 5, 1);
    EXPECT_EQ(strongest, c.expected < 0 ? nullptr : made[static_cast<size_t>(c.expected)]) << c.what;
  }
}

}  // namespace
