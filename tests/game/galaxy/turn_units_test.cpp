// The turn driver with units that move: the end of the player's turn while
// autopilot units still walk, the AI walk one empire at a time, the
// next-unit buttons, and the maps the AI round reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "core/edition.h"
#include "empire/civilization_banner.h"
#include "galaxy/ai_worker.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "objects/asteroid_field.h"
#include "objects/object_types.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "platform/thread.h"
#include "ports/ui_port.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::ShipWorld;

// A ship of the owner with moves left, ordered to a tile.
classStarShip* OrderedShip(ShipWorld& w, LONG col, LONG row, LONG owner, LONG toCol, LONG toRow) {
  classStarShip* ship = w.Ship(w.scout, col, row, owner);
  ship->m_lMovesLeft = 3;
  ship->GoToTile(toCol, toRow);
  EXPECT_EQ(ship->MoveToDestination(false), 0);
  return ship;
}

TEST(TurnUnits, TheEndOfTheTurnWaitsForTheAutopilotUnitsToMove) {
  ShipWorld w;
  classGalaxy& g = w.Galaxy();
  g.Settings().m_bRangeDisabled = true;
  w.World().AddEmpire(0);
  classStarShip* pilot = OrderedShip(w, 5, 20, 0, 30, 20);
  classStarShip* idle = w.Ship(w.scout, 5, 30, 0, "Idle");
  idle->m_lMovesLeft = 3;
  g.Turn().m_lTurnPhase = 0;
  g.Units().RebuildUnitQueue();
  ASSERT_EQ(g.Units().GetActiveUnits().size(), 2u);

  EXPECT_NE(g.Turn().RequestNextTurn(), 0);
  EXPECT_EQ(g.Turn().GetTurnPhase(), 0);
  EXPECT_EQ(g.Turn().m_lEndTurnRequested, 1);
  // Only the autopilot unit is left to move; the idle one does not hold
  // the turn.
  ASSERT_EQ(g.Units().GetActiveUnits().size(), 1u);

  g.Turn().UpdateTurn(20);
  EXPECT_EQ(g.Turn().GetTurnPhase(), 0) << "the walk takes several frames";
  for (int frame = 0; frame < 2000 && g.Turn().GetTurnPhase() == 0; ++frame) g.Turn().UpdateTurn(20);
  EXPECT_EQ(g.Turn().GetTurnPhase(), 1);
  EXPECT_EQ(g.Turn().m_lEndTurnRequested, 0);
  // The pilot walked its three moves and goes on next turn.
  EXPECT_EQ(pilot->m_lMovesLeft, 0);
  EXPECT_EQ(pilot->GetTileX(), 8);
  EXPECT_TRUE(pilot->HasOrders());
  EXPECT_EQ(idle->GetTileX(), 5);
}

TEST(TurnUnits, TheAIWalkMovesOneEmpireAtATime) {
  ShipWorld w;
  classGalaxy& g = w.Galaxy();
  g.Settings().m_bRangeDisabled = true;
  for (LONG slot : {0, 1, 2}) w.World().AddEmpire(slot);
  // Made first, but its empire moves second.
  classStarShip* late = OrderedShip(w, 5, 40, 2, 30, 40);
  classStarShip* first = OrderedShip(w, 5, 10, 1, 30, 10);
  classStarShip* second = OrderedShip(w, 5, 20, 1, 30, 20);
  classStarShip* local = OrderedShip(w, 5, 30, 0, 30, 30);

  g.Turn().m_lTurnPhase = 2;
  g.Turn().RunBeginAIPlayerTurn();
  ASSERT_EQ(g.Turn().m_lMovingSlot, 1);
  // A unit of the local player that found its way into the AI queue.
  local->m_lMovesLeft = 3;
  g.Units().QueueShipToMove(local);

  g.Turn().UpdateTurn(20);
  EXPECT_GT(first->GetTileX(), 5);
  EXPECT_GT(second->GetTileX(), 5);
  EXPECT_EQ(late->GetTileX(), 5) << "slot 2 waits for slot 1's units";

  for (int frame = 0; frame < 200 && g.Turn().GetTurnPhase() == 2; ++frame) g.Turn().UpdateTurn(20);
  EXPECT_EQ(g.Turn().GetTurnPhase(), 3);
  EXPECT_GT(late->GetTileX(), 5);
  EXPECT_EQ(local->GetTileX(), 5);
  EXPECT_EQ(local->m_lMovesLeft, 0);
  EXPECT_TRUE(g.Units().GetActiveUnits().empty());
}

TEST(TurnUnits, TheNextUnitButtonsCycleNearestFirstSectorBySector) {
  ShipWorld w;
  classGalaxy& g = w.Galaxy();
  g.Settings().m_bRangeDisabled = true;
  w.World().AddEmpire(0);
  const auto idleShip = [&](LONG col, LONG row, const char* name) {
    classStarShip* ship = w.Ship(w.scout, col, row, 0, name);
    ship->m_lMovesLeft = 2;
    return ship;
  };
  classStarShip* near = idleShip(6, 6, "Near");
  classStarShip* far = idleShip(12, 12, "Far");
  classStarShip* away = idleShip(20, 20, "Away");  // the next sector
  classStarShip* pilot = OrderedShip(w, 7, 7, 0, 40, 7);
  g.Turn().m_lTurnPhase = 0;
  g.Units().RebuildUnitQueue();

  // The interface selects each answer, so the next search starts from it:
  // nearest first in the selected ship's sector, then elsewhere; once all
  // were shown the cycle starts again from the first.
  WorldPoint reference{550.0f, 550.0f, 0.0f};
  const std::vector<classStarShip*> expected{near, far, away, near};
  std::vector<classStarShip*> shown;
  for (size_t i = 0; i < expected.size(); ++i) {
    shown.push_back(g.Units().FindNextIdleUnit(reference));
    g.Units().SetSelectedShip(shown.back());
  }
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(reference.x, away->GetPosition().x) << "the last search started from the selected ship";
  EXPECT_EQ(g.Units().FindNextAutopilotUnit(reference), pilot);
}

// The interface's selection as the screens make it: selecting a ship asks
// the galaxy to select it, clearing one clears the galaxy's selection.
struct SelectingUiPort : UiPort {
  explicit SelectingUiPort(classGalaxy& galaxy) : g(galaxy) {}
  void SelectShip(classStarShip* ship, bool, bool) override {
    // Far deeper than any real selection goes: the loop it guards against.
    if (++depth > 50) return;
    g.Units().SetSelectedShip(ship);
    --depth;
  }
  void ClearShipSelection(classStarShip* ship) override {
    ++clears;
    if (ship->IsSelected()) ship->SetSelected(false);
    if (ship == g.Units().GetSelectedShip()) g.Units().SetSelectedShip(nullptr);
  }
  classGalaxy& g;
  int depth = 0;
  int clears = 0;
};

// Only a ship off the map or hidden from the player gives the selection back
// when selected (the reveal clears it); one that merely lies outside the part
// of the galaxy the map shows keeps it, for the interface centres the map on
// a unit only after selecting it, and the player's own one takes the focus.
// A ship that gives the selection back is not made the current unit: the
// current unit is selected through the interface, which would select it
// again, for ever (the program's first frame of a game overflowed its stack
// so).
TEST(TurnUnits, OnlyAShipOffTheMapOrHiddenGivesTheSelectionBack) {
  struct Case {
    const char* name;
    LONG owner;
    bool offMap;
    bool inSensorRange;
    bool keeps;
  } cases[] = {
      {"own, outside the view", 0, false, false, true},
      {"own, off the map", 0, true, false, false},
      {"another's, in sensor range outside the view", 1, false, true, true},
      {"another's, out of sensor range", 1, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShipWorld w;
    classGalaxy& g = w.Galaxy();
    g.Settings().m_bRangeDisabled = true;
    w.World().AddEmpire(0);
    w.World().AddEmpire(1);
    classStarShip* ship = w.Ship(w.scout, 5, 20, c.owner, "Away");
    ship->m_lMovesLeft = 3;
    if (c.offMap) ship->SetPositionXYZ(-500.0f, 2050.0f, 0.0f);
    if (c.inSensorRange) w.World().Mapper().GetVisibilityGrid().SetCell(5, 20, 1, true);
    ASSERT_TRUE(ship->IsAwaitingOrders());
    // The map looks at the far corner.
    g_pSectorMapper->SetViewRect(5000, 5500, 5500, 5000);
    ASSERT_FALSE(ship->IsVisibleTo(0));
    g.Turn().m_lTurnPhase = 0;
    SelectingUiPort port(g);
    UiPort* previous = InstallUiPort(&port);
    port.SelectShip(ship, false, false);
    InstallUiPort(previous);
    EXPECT_EQ(port.depth, 0) << "the selection went round in a loop";
    EXPECT_EQ(port.clears, c.keeps ? 0 : 1);
    EXPECT_EQ(g.Units().GetSelectedShip(), c.keeps ? ship : nullptr);
    EXPECT_EQ(ship->IsSelected(), c.keeps);
    EXPECT_EQ(g.Units().GetCurrentUnit() == ship, c.keeps && c.owner == 0);
  }
}

// The round's own maps: a rebuild never falls inside a round, and what the
// round changed is in the zones when the player's turn ends.
TEST(TurnUnits, TheZonesChangeOnlyBetweenRoundsAndTakeInTheRoundsDefections) {
  for (AIWorkerMode mode : {AIWorkerMode::Synchronous, AIWorkerMode::Threaded}) {
    qvtest::SmallGalaxy world;
    classGalaxy& g = world.Galaxy();
    CSectorMapper& mapper = world.Mapper();
    for (LONG slot : {1, 2}) world.AddEmpire(slot)->Banner().m_CivType = CIV_TYPE_MAJOR;
    classPlanet* planet = world.AddPlanet(10, 10, 1);
    planet->SetActive(true);
    planet->SetBaseInfluence(15);
    mapper.UpdateZOC(&g);
    ASSERT_EQ(mapper.GetZOCMap().GetOwner(10, 10), 1);

    // Changes the planet's owner as a defection does, once let through.
    struct Defecting : CAIRoundBody {
      void PlanEmpire(classCivilization&) override {}
      void RunDefections(classGalaxy&) override {
        while (!open && !plat::CurrentThreadCancelRequested()) plat::SleepFor(1);
        planet->QVObject::SetOwner(2);
        g_pSectorMapper->SetZOCDirty(true);
      }
      std::atomic<bool> open{false};
      classPlanet* planet = nullptr;
    } body;
    body.planet = planet;
    body.open = mode == AIWorkerMode::Synchronous;
    g.Turn().AIWorker().SetBody(&body);
    g.Turn().SetAIWorkerMode(mode);
    g.Turn().StartAIThreads();
    g.Turn().m_lTurnPhase = 0;
    g.Turn().RearmAIWorkers();
    if (mode == AIWorkerMode::Threaded) {
      // A frame while the round runs leaves a flagged map alone.
      mapper.SetZOCDirty(true);
      g.Turn().RunDeferredMapUpdates();
      EXPECT_TRUE(mapper.NeedsZOCUpdate());
      body.open = true;
      g.Turn().AIWorker().WaitForRound();
    }
    ASSERT_TRUE(g.Turn().AreAIWorkersDone());
    g.Turn().m_lTurnPhase = 1;
    g.Turn().RunEndPlayerTurn();
    EXPECT_FALSE(mapper.NeedsZOCUpdate());
    EXPECT_EQ(mapper.GetZOCMap().GetOwner(10, 10), 2) << static_cast<int>(mode);

    // The frame's update waits while the mapper holds its updates.
    mapper.SetUpdatesHeld(true);
    mapper.SetZOCDirty(true);
    g.Turn().RunDeferredMapUpdates();
    mapper.SetUpdatesHeld(false);
    EXPECT_TRUE(mapper.NeedsZOCUpdate());
    g.Turn().StopAIThreads();
  }
}

// No owner changed: the player's turn start leaves the zones as they stand,
// though what they are made of grew; the next deferred update takes it in.
TEST(TurnUnits, TheTurnStartLeavesTheZonesToTheDeferredUpdate) {
  qvtest::SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  CSectorMapper& mapper = world.Mapper();
  world.AddEmpire(1)->Banner().m_CivType = CIV_TYPE_MAJOR;
  classPlanet* planet = world.AddPlanet(10, 10, 1);
  planet->SetActive(true);
  planet->SetBaseInfluence(15);
  mapper.UpdateZOC(&g);
  const float drawn = mapper.GetZOCMap().GetInfluence(10, 10, 1);
  ASSERT_GT(drawn, 0.0f);
  planet->SetBaseInfluence(60);
  g.Turn().RunBeginPlayerTurn();
  EXPECT_EQ(mapper.GetZOCMap().GetInfluence(10, 10, 1), drawn);
  mapper.SetZOCDirty(true);
  g.Turn().RunDeferredMapUpdates();
  EXPECT_GT(mapper.GetZOCMap().GetInfluence(10, 10, 1), drawn);
}

TEST(TurnUnits, TheTurnStartSendsTheMapNoticesTheDefectionsLeftPending) {
  qvtest::SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  world.AddEmpire(0);
  classPlanet* planet = world.AddPlanet(10, 10, 0);
  planet->m_lPendingChange = 1;
  world.Ui().Clear();
  g.Turn().RunBeginPlayerTurn();
  EXPECT_EQ(planet->m_lPendingChange, 0);
  const std::vector<DWORD> notices = world.Ui().MessagesFor(planet);
  EXPECT_NE(std::find(notices.begin(), notices.end(), static_cast<DWORD>(MAP_MSG_CHANGED)), notices.end());
}

// The base game tells of no asteroid field at the turn's start (it has
// none; one left pending here stays untold).
TEST(TurnUnits, OnlyTheExpansionTellsOfAsteroidFieldsAtTheTurnStart) {
  for (const Edition edition : {Edition::Expansion, Edition::Base}) {
    ScopedEdition scoped(edition);
    const bool base = edition == Edition::Base;
    SCOPED_TRACE(base ? "base" : "expansion");
    qvtest::SmallGalaxy world;
    classGalaxy& g = world.Galaxy();
    world.AddEmpire(0);
    auto* field = new CAsteroidField();
    ASSERT_TRUE(g.Objects().SetAsteroidField(0, field));
    field->m_lPendingChange = 1;
    world.Ui().Clear();
    g.Turn().RunBeginPlayerTurn();
    EXPECT_EQ(field->m_lPendingChange, base ? 1 : 0);
    EXPECT_EQ(world.Ui().MessagesFor(field).empty(), base);
  }
}

}  // namespace
