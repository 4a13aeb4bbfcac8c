// The sector mapper's queries: lookups on a tile, the click cycle, free
// tiles and directions, and which ship a moving ship runs into.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "empire/civilization_relations.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::ShipWorld;
using qvtest::SmallGalaxy;

// Returns the centre of a tile, tiles being 100 world units wide: At(5, 5) is (550, 550, 0).
WorldPoint At(LONG col, LONG row) { return WorldPoint{col * 100.0f + 50.0f, row * 100.0f + 50.0f, 0.0f}; }

TEST(SectorMapperQueries, NthLookupsAndWhatATileShows) {
  SmallGalaxy g;
  CSectorMapper& m = g.Mapper();
  classStar* first = g.AddStar(5, 5);
  classStar* second = g.AddStar(5, 5);
  // The lookup takes nth by reference and may change it, so it is set anew before a call. Asking
  // for the third of two stars returns null and leaves 2 behind.
  LONG nth = 2;
  EXPECT_EQ(m.GetStarAtPoint(At(5, 5), nth, false), second);
  nth = 3;
  EXPECT_EQ(m.GetStarAtPoint(At(5, 5), nth, false), nullptr);
  EXPECT_EQ(nth, 2);
  nth = 1;
  // Passing true tags the star that was found. The earlier lookup of second passed false, so its
  // tag is still 0 below.
  EXPECT_EQ(m.GetStarAtPoint(At(5, 5), nth, true), first);
  EXPECT_EQ(first->m_lTag, 1);
  EXPECT_EQ(second->m_lTag, 0);

  CAsteroidField field;
  g.Place(&field, 8, 8);
  LONG n = 1;
  EXPECT_EQ(m.GetObjectAtPoint(At(8, 8), n, false), &field);
  classRallyPoint* rally = g.AddRallyPoint(9, 9, 0);
  n = 1;
  EXPECT_EQ(m.GetObjectAtPoint(At(9, 9), n, false), rally);
  n = 1;
  EXPECT_EQ(m.GetObjectAtPoint(At(10, 10), n, false), nullptr);

  // An owner filter keeps a star only for its owner.
  first->QVObject::SetOwner(3);
  second->SetRemoved(true);
  for (LONG owner : {3, 4}) {
    std::vector<QVObject*> objects;
    EXPECT_EQ(m.GetObjectsAtPoint(At(5, 5), objects, owner, true), owner == 3 ? 1 : 0);
  }
  // The mapper holds a pointer to this local, and field is destroyed before g, so it has to leave
  // the mapper first.
  m.RemoveAsteroidField(&field);
}

TEST(SectorMapperQueries, RepeatedClicksCycleShipsThenThePlanet) {
  SmallGalaxy g;
  CSectorMapper& m = g.Mapper();
  classStarShip* ships[3];
  for (classStarShip*& s : ships) {
    s = g.AddShip(7, 7, 0);
    s->SetActive(true);
  }
  classPlanet* planet = g.AddPlanet(7, 7, -1);
  planet->SetActive(true);
  const std::vector<QVObject*> cycle{ships[0], ships[1], ships[2], planet};
  // Eight clicks in all. The fifth must return to ships[0], which shows that the cycle wraps after
  // the planet.
  for (int round = 0; round < 2; ++round)
    for (QVObject* expected : cycle) EXPECT_EQ(m.SelectNextObjectAtPoint(At(7, 7)), expected) << round;
  // A click elsewhere starts the tile's cycle afresh.
  m.SelectNextObjectAtPoint(At(7, 7));
  // The click before this one took ships[0], so an unbroken cycle would give ships[1] next.
  // Clicking the empty tile (2, 2) is what brings it back to ships[0].
  m.SelectNextObjectAtPoint(At(2, 2));
  EXPECT_EQ(m.SelectNextObjectAtPoint(At(7, 7)), ships[0]);
}

TEST(SectorMapperQueries, FreeTiles) {
  SmallGalaxy g;
  CSectorMapper& m = g.Mapper();
  // A ring of radius 0 yields no tile, not even its own centre; (-1, -1) is the key for failure.
  EXPECT_EQ(m.FindFreeTileInRing(20, 20, 0), CSectorMapper::TileKey(-1, -1));
  m.BlockTiles(19, 19, 0);
  // The row runs faster than the column here: with (19, 19) blocked, (19, 20) comes before (20,
  // 19).
  EXPECT_EQ(m.FindFreeTileInRing(20, 20, 1), CSectorMapper::TileKey(19, 20));
  EXPECT_EQ(m.FindFreeTileInRing(0, 0, 1), CSectorMapper::TileKey(0, 1));  // off-grid tiles skipped

  // A sector whose 225 tiles are all blocked: 1001 draws, then its first
  // tile and failure.
  for (LONG c = 15; c < 30; ++c)
    for (LONG r = 0; r < 15; ++r) m.BlockTiles(c, r, 0);
  // Both start outside the map, so the checks below can tell that a failing call still writes
  // them.
  LONG col = -1;
  LONG row = -1;
  // Sector (1, 0) covers columns 15 to 29 and rows 0 to 14. On failure the outputs name a blocked
  // tile, so a caller has to test the return value.
  EXPECT_FALSE(m.GetRandomFreeTile(col, row, m.GetSectorKey(1, 0)));
  EXPECT_EQ(col, 15);
  EXPECT_EQ(row, 0);
  // Nothing was blocked in sector (0, 0). The tile drawn there is random, so the test checks that
  // it is free and not which one it is.
  EXPECT_TRUE(m.GetRandomFreeTile(col, row, m.GetSectorKey(0, 0)));
  EXPECT_FALSE(m.IsBlocked(col, row));
}

TEST(SectorMapperQueries, NoFreeDirectionAmongAnomalies) {
  ShipWorld w;
  SmallGalaxy& g = w.World();
  classStarShip* ship = w.Ship(w.scout, 10, 10, 0);
  // The vector owns the anomalies while the mapper refers to them, so they are removed from the
  // mapper at the end of the test, before the vector frees them.
  std::vector<std::unique_ptr<classAnomaly>> anomalies;
  // Fills the neighbouring tiles in direction order. With directions 0 to d - 1 occupied, the
  // search must answer d, and a ship asking for d itself must still get it.
  for (LONG d = 0; d < DIRECTION_COUNT; ++d) {
    const LONG col = 10 + static_cast<LONG>(g_DirectionSteps[d].x);
    const LONG row = 10 + static_cast<LONG>(g_DirectionSteps[d].y);
    EXPECT_EQ(g.Mapper().FindFreeDirection(ship), d) << "the next direction in turn is free";
    EXPECT_EQ(ship->FindFreeDirection(d), d);
    anomalies.push_back(std::make_unique<classAnomaly>());
    g.Place(anomalies.back().get(), col, row);
  }
  EXPECT_EQ(g.Mapper().FindFreeDirection(ship), DIRECTION_NONE);
  EXPECT_EQ(ship->FindFreeDirection(5), DIRECTION_NONE);
  for (auto& a : anomalies) g.Mapper().RemoveAnomaly(a.get());
}

// A ship that only records whom it runs into.
class Bumper : public classStarShip {
 public:
  explicit Bumper(classShipTypes* design) : classStarShip(design) {}
  // Replaces the base class's reaction, so an encounter just adds to met, in the order of the
  // calls.
  void OnShipEncountered(classStarShip* other, LONG) override { met.push_back(other); }
  std::vector<classStarShip*> met;
};

TEST(ShipEncounterTarget, Table) {
  struct Case {
    const char* what;
    bool moverArmed;
    bool constructor;
    // Builds the ships on the tile (29, 29); returns the one expected.
    std::function<classStarShip*(ShipWorld&)> build;
  };
  // Puts every ship on the same tile. The order of the calls is the order of filing, which some
  // rows below depend on.
  auto ship = [](ShipWorld& w, classShipTypes* design, LONG owner, const char* name) {
    return w.Ship(design, 29, 29, owner, name);
  };
  const Case cases[] = {
      {"the strongest armed enemy", true, false,
       [&](ShipWorld& w) {
         ship(w, w.warship, 2, "Weak");
         classStarShip* strong = ship(w, w.warship, 2, "Strong");
         // Both warships share a design, so the bonus decides. Strong is filed second, so taking
         // the first enemy would fail.
         strong->m_lAttackBonus = 20;
         ship(w, w.trooper, 2, "Trooper");
         ship(w, w.warship, 3, "Neutral");
         return strong;
       }},
      {"an invader before another unarmed enemy", true, false,
       [&](ShipWorld& w) {
         ship(w, w.scout, 2, "Scout");
         // Filed between two scouts, so neither the first nor the last ship on the tile would
         // pass.
         classStarShip* trooper = ship(w, w.trooper, 2, "Trooper");
         ship(w, w.scout, 2, "Scout2");
         return trooper;
       }},
      {"an armed neutral", true, false,
       [&](ShipWorld& w) {
         ship(w, w.scout, 3, "Unarmed");
         return ship(w, w.warship, 3, "Armed");
       }},
      {"neither: the first by combat value and hit points", true, false,
       [&](ShipWorld& w) {
         classStarShip* a = ship(w, w.scout, 3, "A");
         ship(w, w.scout, 3, "B");
         // Damage lowers A's hit points below those of B, and the weaker ship is the one taken.
         a->m_lDamage = 5;
         return a;
       }},
      {"neither: the weakest filed last comes first", true, false,
       [&](ShipWorld& w) {
         // Damage of 0, 2 and 5 in filing order: the search must go on past C, which already beats
         // B, to reach A.
         ship(w, w.scout, 3, "B");
         ship(w, w.scout, 3, "C")->m_lDamage = 2;
         classStarShip* a = ship(w, w.scout, 3, "A");
         a->m_lDamage = 5;
         return a;
       }},
      {"neither, of equal weight: the first filed", true, false,
       [&](ShipWorld& w) {
         // Heavy is filed first but loses through its extra hit points. First and Second then tie,
         // and a tie must not displace the earlier ship.
         ship(w, w.scout, 3, "Heavy")->m_lHitPointBonus = 40;
         classStarShip* first = ship(w, w.scout, 3, "First");
         ship(w, w.scout, 3, "Second");
         return first;
       }},
      {"an unarmed mover passes route freighters", false, false,
       [&](ShipWorld& w) {
         ship(w, w.freighter, 3, "OnRoute")->m_lOnTradeRoute = 1;
         return ship(w, w.freighter, 0, "Own");
       }},
      {"a constructor among its own ships takes the starbase", false, true,
       [&](ShipWorld& w) {
         ship(w, w.scout, 0, "Own");
         return w.Starbase(STARBASE_TYPE_MILITARY, 29, 29, 0);
       }},
  };
  for (const Case& c : cases) {
    ShipWorld w;
    SmallGalaxy& g = w.World();
    // Owner 0 is at war with 2. No relation is set with 3, whose ships play the neutrals in the
    // table.
    g.AddEmpire(0)->Relations().SetRelation(2, classCivilization::RELATION_WAR);
    g.AddEmpire(2);
    g.AddEmpire(3);
    classStarShip* expected = c.build(w);
    auto* mover = new Bumper(c.moverArmed ? w.warship : w.scout);
    mover->SetIndex(500);
    mover->SetOwner(0);
    mover->SetSectorMapper(&g.Mapper());
    mover->SetTilePosition(28, 28);
    g.Galaxy().Objects().AddShipToList(mover);
    if (c.constructor) mover->m_dwAbilities |= SHIP_ABILITY_CONSTRUCT_STARBASE;
    // The builders write damage and bonuses straight into the fields, so hit points are brought up
    // to date before the encounter compares them.
    for (classStarShip* s = g.Galaxy().Objects().GetFirstShip(); s != nullptr;
         s = static_cast<classStarShip*>(s->GetNext()))
      s->UpdateHitPoints();
    mover->m_lEncounterMode = ENCOUNTER_INSTANT_STEP;
    g.Mapper().CheckShipEncounter(mover, At(29, 29));
    // Comparing the whole vector also proves that an instant step reports one ship and no second
    // one.
    EXPECT_EQ(mover->met, std::vector<classStarShip*>{expected}) << c.what;

    // A path search asks each ship in turn until one stops the mover.
    mover->met.clear();
    // Bumper does nothing to stop itself, so the probe may go on to further ships; hence a minimum
    // and not an exact list.
    mover->m_lEncounterMode = ENCOUNTER_PROBE;
    g.Mapper().CheckShipEncounter(mover, At(29, 29));
    EXPECT_GE(mover->met.size(), 1u) << c.what;
  }
}

}  // namespace
