// Ship movement: the step cost of a ship's path search, the walk back into
// move steps, moves per turn, supply range, and the three walks of a turn
// (animated, instant, hidden) on a hand-built map.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "empire/civilization_abilities.h"
#include "empire/civilization_relations.h"
#include "galaxy/astar.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/range_grid.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "objects/asteroid_field.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::ShipWorld;

CAsteroidField* AddField(ShipWorld& w, LONG index, LONG col, LONG row) {
  auto* field = new CAsteroidField();
  field->SetIndex(index);
  w.Galaxy().Objects().SetAsteroidField(index, field);
  return w.World().Place(field, col, row, -1);
}

CAsteroidFieldMiningBase* AddMiningBase(ShipWorld& w, LONG index, LONG col, LONG row, LONG owner) {
  auto* base = new CAsteroidFieldMiningBase();
  base->SetIndex(index);
  w.Galaxy().Objects().SetMiningBase(index, base);
  return w.World().Place(base, col, row, owner);
}

// Records start and target of a search on the calling thread without
// expanding anything, so that step costs can be asked one by one.
struct SearchFrame {
  SearchFrame(CSectorMapper& mapper, classStarShip* ship, LONG c0, LONG r0, LONG c1, LONG r1)
      : search(mapper) {
    search.Run(ship, c0, r0, classStarShip::AStarCostCallback, c1, r1, ASTAR_FLAGS_PLANNER, nullptr, 0, 1);
  }
  CAStarSearch search;
};

// ---- The step cost ----

TEST(ShipStepCost, Table) {
  ShipWorld w;
  qvtest::SmallGalaxy& g = w.World();
  g.AddEmpire(0);
  g.AddEmpire(2)->Relations().SetRelation(0, classCivilization::RELATION_WAR);
  g.AddEmpire(3);
  classStarShip* ship = w.Ship(w.warship, 10, 10, 0);
  ship->m_lMovesPerTurn = 3;  // a slow tile costs 2 x 3 - 1 more
  AddMiningBase(w, 0, 14, 10, 2);
  AddMiningBase(w, 1, 15, 12, 3);
  AddField(w, 2, 16, 10);
  g.AddStar(18, 11);
  classPlanet* planet = g.AddPlanet(17, 10, -1);
  g.AddPlanet(20, 10, 3);  // on the search's target

  auto fleet = std::make_unique<CFleet>();
  fleet->QVObject::SetOwner(0);
  fleet->SetSectorMapper(&g.Mapper());
  fleet->SetTilePosition(10, 10);
  fleet->m_lBaseHitPoints = 30;
  fleet->m_lHitPoints = 30;
  fleet->m_lMovesPerTurn = 3;

  // A fleet meets planets through its own handler, which the fleet rules
  // give; those rows are not asked of it here.
  constexpr LONG kFleetHandles = -1;
  struct Case {
    const char* what;
    LONG fc, fr, tc, tr, angle;
    LONG ship, fleet;
  };
  // Start (10, 10) and target (20, 10) share a row.
  const Case cases[] = {
      {"straight toward the target", 10, 10, 11, 10, 135, 2, 2},
      {"straight away from it", 10, 10, 9, 10, 315, 3, 3},
      {"up, where the rows need no change", 10, 10, 10, 9, 45, 3, 3},
      {"diagonal toward it", 10, 10, 11, 11, 180, 4, 4},
      {"enemy mining base", 13, 10, 14, 10, 135, 2 + 5, 2 + 5},
      {"neutral mining base", 14, 12, 15, 12, 135, 31, 31},
      {"asteroid field", 15, 10, 16, 10, 135, 2 + 5, 2},
      {"unowned planet", 16, 10, 17, 10, 135, 31, kFleetHandles},
      {"star", 17, 11, 18, 11, 135, 31, 31},
      {"the target's tile, planet and all", 19, 11, 20, 10, 0, 3, 3},
      {"off the map", 0, 0, -1, 0, 315, 31, 31},
  };
  SearchFrame frame(g.Mapper(), ship, 10, 10, 20, 10);
  for (const Case& c : cases) {
    EXPECT_EQ(ship->CalcAStarMoveCost(c.fc, c.fr, c.tc, c.tr, c.angle, ASTAR_FLAGS_PLANNER), c.ship)
        << c.what;
    if (c.fleet != kFleetHandles) {
      EXPECT_EQ(fleet->CalcAStarMoveCost(c.fc, c.fr, c.tc, c.tr, c.angle, ASTAR_FLAGS_PLANNER), c.fleet)
          << c.what;
    }
  }
  // The ship's own path goal is priced like the search's target.
  ship->m_GoalTile[0] = 17;
  ship->m_GoalTile[1] = 10;
  EXPECT_EQ(ship->CalcAStarMoveCost(16, 10, 17, 10, 135, ASTAR_FLAGS_PLANNER), 2);
  EXPECT_EQ(planet->GetIndex(), 0);
}

TEST(ShipStepCost, PricingAPlanetTileChangesNoShip) {
  ShipWorld w;
  qvtest::SmallGalaxy& g = w.World();
  g.Galaxy().Settings().m_bRangeDisabled = true;
  g.AddEmpire(0);
  classPlanet* planet = g.AddPlanet(12, 10, 0);
  planet->m_lPlanetClass = 5;
  classStarShip* mover = w.Ship(w.warship, 11, 10, 0, "Mover");
  classStarShip* parked = w.Ship(w.scout, 12, 10, 0, "Parked");  // on the planet's tile, not in orbit
  mover->GoToTile(20, 10);
  const WorldPoint cursor = mover->m_pDestinationCursor->GetPosition();
  g.Ui().Clear();
  {
    SearchFrame frame(g.Mapper(), mover, 11, 10, 20, 10);
    for (classStarShip* who : {mover, parked})
      EXPECT_EQ(who->CalcAStarMoveCost(11, 10, 12, 10, 135, ASTAR_FLAGS_PLANNER), 31);
    // Priced as an animated step next to the planet: the tile is refused,
    // and the ship does not go into orbit as a real step would.
    EXPECT_EQ(mover->CalcAStarMoveCost(11, 10, 12, 10, 135, ASTAR_FLAGS_PLANNER | ASTAR_FLAG_ANIMATED_PROBE),
              31);
  }
  for (classStarShip* who : {mover, parked}) {
    EXPECT_EQ(who->m_pOrbitedPlanet, nullptr);
    EXPECT_FALSE(who->m_bPricing);
  }
  for (classStarShip* slot : planet->m_OrbitSlots) EXPECT_EQ(slot, nullptr);
  EXPECT_TRUE(mover->m_pDestinationCursor->IsActive());
  EXPECT_EQ(mover->m_pDestinationCursor->GetPosition().x, cursor.x);
  EXPECT_TRUE(g.Ui().prompts.empty());
  EXPECT_TRUE(g.Ui().messages.empty());
}

// The search prices tiles with nothing near them itself instead of asking
// the ship (its own table of the tiles with something near, kept from one
// search to the next and worked out again where the map changed). Asked through another function, the search
// asks the ship for every tile: both must find the same paths with the same expansions, also when objects
// come and go between searches in sectors an earlier search already looked at, and leave the ship as
// its last pricing left it (stop flag, encounter mode, hit points brought up to date).
TEST(ShipStepCost, TheSearchsOwnPricingAgreesWithTheShipsAsTheMapChanges) {
  ShipWorld w;
  qvtest::SmallGalaxy& g = w.World();
  g.AddEmpire(0);
  g.AddEmpire(1);
  classStarShip* ship = w.Ship(w.warship, 2, 2, 0);
  g.Mapper().RemoveShip(ship);  // priced from anywhere, never met by itself
  g.AddStar(8, 8);
  g.AddPlanet(9, 8, -1);
  g.AddPlanet(16, 14, 1);  // on a sector edge
  w.Ship(w.warship, 12, 20, 1, "Other");
  struct AskEveryTile {
    static DWORD Cost(void* context, CSectorMapper* mapper, LONG fc, LONG fr, LONG tc, LONG tr, LONG angle,
                      LONG flags) {
      return classStarShip::AStarCostCallback(context, mapper, fc, fr, tc, tr, angle, flags);
    }
  };
  struct Result {
    LONG status = 0;
    std::vector<std::pair<LONG, LONG>> path;
    DWORD expanded = 0;
    DWORD priced = 0;
    LONG stepFlags = 0;
    LONG encounterMode = 0;
    LONG hitPoints = 0;
  };
  auto search = [&](AStarStepCostFn cost, LONG c0, LONG r0, LONG c1, LONG r1) {
    Result out;
    ship->SetTilePosition(c0, r0);
    // State a pricing overwrites: a stale stop flag, mode and hit points.
    ship->m_lStepFlags |= 1;
    ship->m_lEncounterMode = ENCOUNTER_NONE;
    ship->m_lHitPoints = 1000000;
    ship->m_GoalTile[0] = c1;
    ship->m_GoalTile[1] = r1;
    CAStarSearch scope(g.Mapper());
    out.status = scope.Run(ship, c0, r0, cost, c1, r1, ASTAR_FLAGS_PLANNER, nullptr, 0, 1000);
    if (out.status == 0)
      AStarWalkBack(c1, r1, 600, [&](LONG, LONG, LONG, LONG c, LONG r) { out.path.emplace_back(c, r); });
    out.expanded = AStarWorkspace::ThisThread().GetStats().expanded;
    out.priced = AStarWorkspace::ThisThread().GetStats().stepCostCalls;
    out.stepFlags = ship->m_lStepFlags;
    out.encounterMode = ship->m_lEncounterMode;
    out.hitPoints = ship->m_lHitPoints;
    return out;
  };
  const LONG trips[][4] = {{2, 2, 20, 12}, {20, 12, 3, 9}, {14, 2, 10, 24}, {5, 25, 25, 5}};
  for (int change = 0; change < 3; ++change) {
    if (change == 1) g.AddPlanet(13, 8, -1);  // across the first trip's way, in a sector it looked at
    if (change == 2) w.Ship(w.warship, 15, 10, 1, "Blocker");
    for (const auto& t : trips) {
      const Result own = search(classStarShip::AStarCostCallback, t[0], t[1], t[2], t[3]);
      const Result asked = search(&AskEveryTile::Cost, t[0], t[1], t[2], t[3]);
      const std::string what =
          "change " + std::to_string(change) + ", from " + std::to_string(t[0]) + "," + std::to_string(t[1]);
      EXPECT_EQ(own.status, 0) << what;
      EXPECT_EQ(own.status, asked.status) << what;
      EXPECT_EQ(own.path, asked.path) << what;
      EXPECT_EQ(own.expanded, asked.expanded) << what;
      EXPECT_EQ(own.priced, asked.priced) << what;
      EXPECT_EQ(own.stepFlags, asked.stepFlags) << what;
      EXPECT_EQ(own.encounterMode, asked.encounterMode) << what;
      EXPECT_EQ(own.hitPoints, asked.hitPoints) << what;
      EXPECT_LT(own.hitPoints, 1000000) << what;
      EXPECT_TRUE(AStarWorkspace::ThisThread().IsClean()) << what;
    }
  }
}

// A table of the tiles with something near that is kept across changes to
// the map answers as one made afresh after each of them, in the sectors it
// already looked at too.
TEST(AStarNearTable, AKeptTableAnswersAsAFreshOneAfterEveryChange) {
  ShipWorld w;
  qvtest::SmallGalaxy& g = w.World();
  g.AddEmpire(0);
  g.AddEmpire(1);
  CSectorMapper& mapper = g.Mapper();
  classStarShip* mover = w.Ship(w.warship, 5, 5, 0, "Mover");
  classStarShip* other = w.Ship(w.warship, 20, 20, 1, "Other");
  CFleet* fleet = w.Fleet(35, 35, 1, 1, {w.Ship(w.warship, 35, 35, 1, "Member")});
  g.AddPlanet(9, 8, -1);
  struct Case {
    const char* what;
    std::function<void()> change;
    LONG nearCol, nearRow;    // near something after the change
    LONG clearCol, clearRow;  // near nothing after it
  };
  const Case cases[] = {
      {"a ship moves inside its sector", [&] { mover->SetTilePosition(7, 5); }, 7, 5, 5, 5},
      {"between tiles",
       [&] {
         mover->SetPosition(WorldPoint{790.0f, 560.0f, 0.0f});
       },
       8, 6, 7, 7},
      // Filed under its old sector until the mapper files it again: the old
      // sector keeps none of its tiles, the new one has none yet.
      {"over a sector edge, not filed again", [&] { mover->SetTilePosition(16, 5); }, 9, 8, 7, 5},
      {"filed in its new sector", [&] { mapper.RegisterShip(mover); }, 16, 5, 8, 6},
      {"a ship taken off the map", [&] { mapper.RemoveShip(other); }, 16, 5, 20, 20},
      {"filed again", [&] { mapper.RegisterShip(other); }, 20, 20, 19, 20},
      {"a planet added", [&] { g.AddPlanet(22, 3, 1); }, 22, 3, 21, 3},
      {"a fleet moves its members", [&] { fleet->SetTilePosition(33, 40); }, 33, 40, 35, 35},
      {"the index emptied, one ship filed again",
       [&] {
         mapper.Clear();
         mover->SetSectorKey(NO_SECTOR_KEY);
         mapper.RegisterShip(mover);
       },
       16, 5, 20, 20},
  };
  const LONG cols = mapper.GetColumns();
  const LONG rows = mapper.GetRows();
  auto answers = [&](AStarNearTable& table) {
    table.Prepare(mapper);
    std::vector<bool> near;
    for (LONG c = 0; c < cols; ++c)
      for (LONG r = 0; r < rows; ++r) near.push_back(table.IsNear(mapper, c, r));
    return near;
  };
  auto at = [&](const std::vector<bool>& near, LONG c, LONG r) { return near[c * rows + r]; };
  AStarNearTable kept;
  answers(kept);  // every sector looked at before the first change
  for (const Case& c : cases) {
    c.change();
    AStarNearTable fresh;
    const std::vector<bool> expected = answers(fresh);
    EXPECT_TRUE(expected == answers(kept)) << c.what;
    EXPECT_TRUE(at(expected, c.nearCol, c.nearRow)) << c.what;
    EXPECT_FALSE(at(expected, c.clearCol, c.clearRow)) << c.what;
  }
}

// ---- The walk back ----

// A ship alone on a mapper of one row of cols tiles.
struct RowWorld {
  explicit RowWorld(LONG cols) {
    mapper.SetHeuristicWeights(1, 1, 2, 2, 3);
    mapper.SetAStarParams(0, 0, 0, 1, 0xFFFF, 0);
    mapper.SetDimensions(100, 100, static_cast<DWORD>(cols), 1, 1, 1);
    ship.SetSectorMapper(&mapper);
    ship.SetTilePosition(0, 0);
  }
  CSectorMapper mapper;
  classStarShip ship;
};

TEST(ShipWalkBack, LengthsFlagsAndFailures) {
  struct Case {
    const char* what;
    LONG goal;        // column of the goal
    LONG flags;       // of the walk
    bool underWay;    // a step under way already queued
    bool otherGoal;   // the search ran to another tile
    LONG result;      // steps walked, -1 refused
    size_t queued;    // steps in the queue after
    const char* log;  // a line the walk logs
  };
  const Case cases[] = {
      {"300 steps are built", 300, ASTAR_FLAGS_PLANNER, false, false, 300, 300, nullptr},
      {"301 are refused", 301, ASTAR_FLAGS_PLANNER, false, false, -1, 0,
       "A* Path too long to calculate (301.000000).  Aborting"},
      {"301 refused also empties a step under way", 301, ASTAR_FLAGS_PLANNER, true, false, -1, 0, nullptr},
      {"flag 2 stops next to the goal", 10, ASTAR_FLAGS_PLANNER | ASTAR_FLAG_STOP_NEXT_TO_TARGET, false,
       false, 10, 9, nullptr},
      {"new steps go behind one under way", 10, ASTAR_FLAGS_PLANNER, true, false, 10, 11, nullptr},
      {"a goal the search never reached", 10, ASTAR_FLAGS_PLANNER, true, true, -1, 0, "no way back"},
  };
  for (const Case& c : cases) {
    RowWorld world(310);
    qvtest::LogCapture log;
    if (c.underWay) {
      world.ship.MakeMoveStep(6, 1);
      world.ship.m_MoveSteps.front().flags |= 1;
    }
    LONG result = 0;
    {
      CAStarSearch search(world.mapper);
      const LONG target = c.otherGoal ? 5 : c.goal;
      ASSERT_EQ(search.Run(&world.mapper, 0, 0, CSectorMapper::DefaultStepCostCallback, target, 0,
                           ASTAR_FLAGS_PLANNER, nullptr, 0, 10000),
                0)
          << c.what;
      result = world.ship.AStarPathToMoveGoals(c.goal, 0, c.flags);
      EXPECT_EQ(world.ship.AStarPathToTile(c.goal, 0), c.result == -1 ? -1 : c.goal) << c.what;
    }
    EXPECT_EQ(result, c.result) << c.what;
    ASSERT_EQ(world.ship.m_MoveSteps.size(), c.queued) << c.what;
    if (c.log != nullptr) {
      EXPECT_TRUE(log.Contains(c.log)) << c.what << "\n" << log.Text();
    }
    for (const ShipMoveStep& step : world.ship.m_MoveSteps) {
      EXPECT_EQ(step.direction, 6) << c.what;  // every step heads right
      EXPECT_EQ(step.cost, 1);
    }
    EXPECT_TRUE(AStarWorkspace::ThisThread().IsClean()) << c.what;
  }
}

TEST(ShipMoveSteps, ClearingKeepsOnlyAStepUnderWay) {
  RowWorld world(20);
  classStarShip& ship = world.ship;
  for (LONG d : {6, 6, 6}) ship.MakeMoveStep(d, 1);
  ship.m_MoveSteps.front().flags |= 1;
  EXPECT_TRUE(ship.IsStillMoving());
  EXPECT_TRUE(ship.MakeTurnStep(2));
  EXPECT_EQ(ship.m_MoveSteps[1].kind, 1);  // behind the step under way
  EXPECT_FALSE(ship.MakeMoveStep(8, 1));
  ship.ClearMoveSteps(false);
  ASSERT_EQ(ship.m_MoveSteps.size(), 1u);
  EXPECT_TRUE(ship.IsStillMoving());
  ship.ClearMoveSteps(true);
  EXPECT_TRUE(ship.m_MoveSteps.empty());
}

// ---- Moves per turn ----

TEST(ShipMovesPerTurn, Table) {
  struct Case {
    const char* what;
    std::function<classStarShip*(ShipWorld&)> make;
    LONG moves;
    const char* log;
  };
  auto warship = [](ShipWorld& w) { return w.Ship(w.warship, 10, 10, 0); };
  auto RaceSpeed = [&](LONG ability) {
    return [=](ShipWorld& w) {
      classCivilization* civ = w.Galaxy().GetCivilization(0);
      civ->Abilities().SetRaceAbility(3, ability);
      civ->Abilities().RecalcAbility(3);
      return warship(w);
    };
  };
  const Case cases[] = {
      {"the design's speed", warship, 2, nullptr},
      {"with the ship's bonus",
       [&](ShipWorld& w) {
         classStarShip* s = warship(w);
         s->m_lSpeedBonus = 1;
         return s;
       },
       3, nullptr},
      {"no owner", [](ShipWorld& w) { return w.Ship(w.warship, 10, 10, -1); }, 0,
       "Ship does not have an owner, setting moves to 0"},
      {"no design", [](ShipWorld& w) { return w.Ship(nullptr, 10, 10, 0); }, 0,
       "does not have a valid ship class in CalcTotalMoves"},
      {"refitting",
       [&](ShipWorld& w) {
         classStarShip* s = warship(w);
         s->m_lRefitTurns = 2;
         return s;
       },
       0, nullptr},
      {"on an asteroid field, bonus and all",
       [&](ShipWorld& w) {
         AddField(w, 0, 10, 10);
         classStarShip* s = warship(w);
         s->m_lSpeedBonus = 4;
         return s;
       },
       1, nullptr},
      {"on a mining base",
       [&](ShipWorld& w) {
         AddMiningBase(w, 0, 10, 10, 0);
         return warship(w);
       },
       1, nullptr},
      {"serving a trade route",
       [&](ShipWorld& w) {
         classStarShip* s = warship(w);
         s->m_lSpeedBonus = 4;
         s->m_lOnTradeRoute = 1;
         return s;
       },
       1, nullptr},
      {"under the ultra drive",
       [&](ShipWorld& w) {
         w.Galaxy().Events().m_EventState[6] = 1;
         return warship(w);
       },
       3, nullptr},
      {"the Subspace Tear's five-move cap",
       [&](ShipWorld& w) {
         w.Galaxy().Events().m_EventState[classGalaxy::EVENT_SUBSPACE_TEAR] = 1;
         classStarShip* s = warship(w);
         s->m_lSpeedBonus = 10;
         return s;
       },
       5, nullptr},
      // The race's speed ability adds a move per whole ten points.
      {"speed ability 9 adds nothing", RaceSpeed(9), 2, nullptr},
      {"speed ability 10 adds a move", RaceSpeed(10), 3, nullptr},
      {"speed ability 29 adds two", RaceSpeed(29), 4, nullptr},
      {"a starbase", [](ShipWorld& w) { return w.Starbase(STARBASE_TYPE_MILITARY, 10, 10, 0); }, 0, nullptr},
      {"a Ruin Star",
       [](ShipWorld& w) {
         classStarShip* s = w.Starbase(STARBASE_TYPE_MILITARY, 10, 10, 0);
         s->m_pStarbase->m_Abilities[SB_RUIN_STAR] = 100;
         return s;
       },
       1, nullptr},
      {"a Ruin Star under the immobile-starbase rule",
       [](ShipWorld& w) {
         w.Galaxy().Settings().m_lImmobileStarbases = 1;
         classStarShip* s = w.Starbase(STARBASE_TYPE_MILITARY, 10, 10, 0);
         s->m_pStarbase->m_Abilities[SB_RUIN_STAR] = 100;
         return s;
       },
       0, nullptr},
  };
  for (const Case& c : cases) {
    ShipWorld w;
    w.World().AddEmpire(0);
    classStarShip* ship = c.make(w);
    EXPECT_EQ(ship->CalcTotalMoves(), c.moves) << c.what;
    EXPECT_EQ(ship->m_lMovesPerTurn, c.moves) << c.what;
    if (c.log != nullptr) {
      EXPECT_NE(w.World().Log().find(c.log), std::string::npos) << c.what;
    }
  }
}

// ---- Supply range ----

TEST(ShipSupplyRange, RefusalsSayWhoIsOutOfRange) {
  ShipWorld w;
  qvtest::SmallGalaxy& g = w.World();
  g.AddEmpire(0);
  CSectorMapper& mapper = g.Mapper();
  mapper.GetZOCMap().SetInfluenceSource(10, 10, 0, 5.0f, 3.0f);
  mapper.SetCivUpdateFlag(true, 0);
  mapper.UpdateRangeGrid(-1);
  classStarShip* ship = w.Ship(w.warship, 12, 10, 0);  // range 3: tiles up to 13 from the planet
  const float limit = static_cast<float>(ship->GetRange() + 10);
  ASSERT_EQ(limit, 13.0f);

  EXPECT_TRUE(ship->IsTileInRange(23, 10, true));
  auto point = [](LONG col, LONG row) {
    return WorldPoint{col * 100.0f + 50.0f, row * 100.0f + 50.0f, 0.0f};
  };
  EXPECT_TRUE(ship->SetDestination(point(23, 10), true));
  EXPECT_FALSE(ship->SetDestination(point(24, 10), true));
  EXPECT_FALSE(ship->SetDestination(point(12, 10), true));  // its own tile
  ship->SetTilePosition(30, 10);
  EXPECT_FALSE(ship->SetDestination(point(31, 10), true));
  EXPECT_EQ(g.Ui().messages, (std::vector<std::string>{"OutOfRange", "WeAreOutOfRange"}));

  // Another player's ship is refused without a word.
  g.AddEmpire(1);
  classStarShip* other = w.Ship(w.warship, 30, 10, 1);
  g.Ui().Clear();
  EXPECT_FALSE(other->SetDestination(point(31, 10), true));
  EXPECT_TRUE(g.Ui().messages.empty());
}

// ---- The three walks of a turn ----

struct Walked {
  LONG col = -1;
  LONG row = -1;
  LONG movesLeft = -1;
  bool hasOrders = true;
  bool operator==(const Walked& o) const {
    return col == o.col && row == o.row && movesLeft == o.movesLeft && hasOrders == o.hasOrders;
  }
};

std::ostream& operator<<(std::ostream& out, const Walked& w) {
  return out << "(" << w.col << "," << w.row << ") moves left " << w.movesLeft
             << (w.hasOrders ? " with orders" : "");
}

enum class Walk { Animated, Instant, Hidden };

// What stands on the destination.
enum class Goal { Empty, Planet, Star };

// The same map each time: a ship of player 1 at (5, 20) ordered to (25, 20)
// round a star at (15, 20), with 40 moves; optionally a planet of player 2
// or a star on the destination. The local player is 0 and sees nothing of
// it.
Walked WalkOnce(Walk walk, Goal goal) {
  ShipWorld w;
  qvtest::SmallGalaxy& g = w.World();
  g.Galaxy().Settings().m_bRangeDisabled = true;
  g.AddEmpire(0);
  g.AddEmpire(1);
  g.AddEmpire(2);
  g.AddStar(15, 20);
  g.AddStar(15, 19);
  g.AddStar(15, 21);
  if (goal == Goal::Planet) g.AddPlanet(25, 20, 2)->m_lPlanetClass = 5;
  if (goal == Goal::Star) g.AddStar(25, 20);
  classStarShip* ship = w.Ship(w.scout, 5, 20, 1);
  ship->m_lMovesPerTurn = 40;
  ship->m_lMovesLeft = 40;
  ship->GoToTile(25, 20);
  EXPECT_EQ(ship->MoveToDestination(false), 0);
  EXPECT_GE(ship->m_MoveSteps.size(), 20u);

  switch (walk) {
    case Walk::Animated:
      for (int frame = 0; frame < 10000 && !ship->m_MoveSteps.empty(); ++frame)
        ship->AnimateMove(1.0f / 30.0f);
      break;
    case Walk::Instant:
      // Seen everywhere but out of view: moved at once, never shown.
      g.Mapper().GetVisibilityGrid().SetAllVisible(true);
      EXPECT_FALSE(ship->MoveShipThisTurn());
      break;
    case Walk::Hidden:
      EXPECT_FALSE(ship->MoveShipThisTurn());
      break;
  }
  EXPECT_TRUE(ship->m_MoveSteps.empty());
  EXPECT_EQ(ship->GetPosition().x, ship->GetTileX() * 100.0f + 50.0f);
  std::vector<classStarShip*> onTile;
  g.Mapper().GetShipsOnTile(ship->GetTileX(), ship->GetTileY(), onTile, -1, true);
  EXPECT_EQ(onTile, std::vector<classStarShip*>{ship}) << "filed on its tile";
  EXPECT_EQ(g.Log().find("not yet built"), std::string::npos) << g.Log();
  return Walked{ship->GetTileX(), ship->GetTileY(), ship->m_lMovesLeft, ship->HasOrders()};
}

TEST(ShipWalks, AnimatedInstantAndHiddenEndAlike) {
  const Walked animated = WalkOnce(Walk::Animated, Goal::Empty);
  EXPECT_EQ(animated.col, 25);
  EXPECT_EQ(animated.row, 20);
  EXPECT_FALSE(animated.hasOrders);
  EXPECT_LE(animated.movesLeft, 40 - 20);
  EXPECT_EQ(WalkOnce(Walk::Instant, Goal::Empty), animated);
  EXPECT_EQ(WalkOnce(Walk::Hidden, Goal::Empty), animated);
}

// A planet blocks the ship; a star on the destination also ends its orders
// while it stops the ship (the hidden walk then holds no steps any more).
TEST(ShipWalks, APlanetOrAStarStopsTheShipBeforeItsTile) {
  for (const Goal goal : {Goal::Planet, Goal::Star}) {
    const Walked animated = WalkOnce(Walk::Animated, goal);
    EXPECT_EQ(std::max(std::abs(animated.col - 25), std::abs(animated.row - 20)), 1) << animated;
    EXPECT_FALSE(animated.hasOrders);
    EXPECT_EQ(WalkOnce(Walk::Instant, goal), animated);
    EXPECT_EQ(WalkOnce(Walk::Hidden, goal), animated);
  }
}

}  // namespace

namespace {

TEST(ShipTurnPreparation, APursuerStopsWhenItsTargetDies) {
  ShipWorld w;
  qvtest::SmallGalaxy& g = w.World();
  g.Galaxy().Settings().m_bRangeDisabled = true;
  g.AddEmpire(1);
  g.AddEmpire(2);
  classStarShip* hunter = w.Ship(w.warship, 10, 10, 1, "Hunter");
  classStarShip* prey = w.Ship(w.scout, 20, 12, 2, "Prey");
  hunter->GoToShip(prey);
  EXPECT_EQ(hunter->m_pTargetShip, prey);
  EXPECT_EQ(hunter->PrepareTurnMove(), 0);
  EXPECT_FALSE(hunter->m_MoveSteps.empty());

  // The prey moved on: the cursor follows it and a new path is built.
  prey->SetTilePosition(22, 12);
  g.Mapper().RegisterShip(prey);
  hunter->ClearMoveSteps();
  EXPECT_EQ(hunter->PrepareTurnMove(), 0);
  EXPECT_EQ(hunter->m_pDestinationCursor->GetTileX(), 22);

  prey->m_lHitPoints = 0;
  hunter->ClearMoveSteps();
  EXPECT_EQ(hunter->PrepareTurnMove(), 1);
  EXPECT_FALSE(hunter->HasOrders());

  // Ordered onto its own tile, a ship stops instead.
  hunter->GoToTile(20, 20);
  EXPECT_TRUE(hunter->HasOrders());
  hunter->GoToTile(10, 10);
  EXPECT_FALSE(hunter->HasOrders());
}

}  // namespace
