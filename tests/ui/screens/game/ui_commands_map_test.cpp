// The galaxy map's deselection commands and the ship-graphic lookup of the
// interface commands, over the game model's small test galaxy.
#include "ui/screens/game/ui_commands_map.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_units.h"
#include "graphics/ship_graphic.h"
#include "objects/asteroid_field.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "scene3d/frame_hierarchy.h"
#include "scene3d/scene_node.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/minimap.h"
#include "ui/screens/game/screens_display.h"
#include "ui/screens/game/screens_ui_port.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

// For each kind: another object of the kind leaves the selection as it was;
// the selected one, or none, clears it.
TEST(MapDeselection, OnlyTheSelectedObjectOrNoneClearsTheSelection) {
  qvtest::SmallGalaxy world;
  classGalaxy& galaxy = world.Galaxy();
  world.AddStar(4, 4);
  classPlanet* planets[] = {world.AddPlanet(5, 4, -1), world.AddPlanet(6, 4, -1)};
  CAsteroidField* fields[] = {world.Place(new CAsteroidField(), 10, 10),
                              world.Place(new CAsteroidField(), 12, 10)};
  CAsteroidFieldMiningBase* bases[] = {world.Place(new CAsteroidFieldMiningBase(), 14, 10),
                                       world.Place(new CAsteroidFieldMiningBase(), 16, 10)};
  for (int i = 0; i < 2; ++i) {  // the galaxy's tables own them
    galaxy.Objects().SetAsteroidField(i, fields[i]);
    galaxy.Objects().SetMiningBase(i, bases[i]);
  }
  struct Kind {
    const char* name;
    QVObject* selected;
    QVObject* other;
    std::function<void()> select;
    std::function<void(QVObject*)> deselect;
    std::function<QVObject*()> current;
  } kinds[] = {
      {"planet", planets[0], planets[1], [&] { galaxy.Units().SetSelectedPlanet(planets[0]); },
       [](QVObject* o) { UIDeselectPlanet(static_cast<classPlanet*>(o)); },
       [&]() -> QVObject* { return galaxy.Units().m_pSelectedPlanet; }},
      {"asteroid field", fields[0], fields[1], [&] { galaxy.Units().SetSelectedAsteroidField(fields[0]); },
       [](QVObject* o) { UIDeselectAsteroidField(static_cast<CAsteroidField*>(o)); },
       [&]() -> QVObject* { return galaxy.Units().m_pSelectedAsteroidField; }},
      {"mining base", bases[0], bases[1], [&] { galaxy.Units().SetSelectedMiningBase(bases[0]); },
       [](QVObject* o) { UIDeselectMiningBase(static_cast<CAsteroidFieldMiningBase*>(o)); },
       [&]() -> QVObject* { return galaxy.Units().m_pSelectedMiningBase; }}};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const struct {
      const char* what;
      QVObject* given;
      bool kept;
    } cases[] = {{"another", kind.other, true}, {"the selected one", kind.selected, false}, {"none", nullptr, false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      kind.select();
      kind.deselect(c.given);
      EXPECT_EQ(kind.current(), c.kept ? kind.selected : nullptr);
      EXPECT_EQ(kind.selected->IsSelected(), c.kept);
    }
  }
}

// A ship graphic answers with the hard points where the model is mounted and
// keeps its count of references; any other node answers 0 and adds nothing.
TEST(ShipGraphicLookup, AShipGraphicListsTheFramesOfTheModel) {
  D3DXFRAME_EX gunA;
  D3DXFRAME_EX gunB;
  D3DXFRAME_EX shield;
  auto* graphic = new CShipGraphic();
  graphic->AddRef();
  ShipPlacementMap placements;
  placements["W1"].modelFile = "Gun.x";
  placements["W1"].mountedFrame = &gunA;
  placements["W2"].modelFile = "Shield.x";
  placements["W2"].mountedFrame = &shield;
  placements["W3"].modelFile = "Gun.x";
  placements["W3"].mountedFrame = &gunB;
  graphic->SetPlacements(placements);
  auto* plain = new CSceneNode();
  plain->AddRef();

  std::vector<D3DXFRAME_EX*> frames;
  EXPECT_EQ(UIShipGraphicLookup(static_cast<ISceneNode*>(graphic), frames, "Gun.x"), S_OK);
  EXPECT_EQ(frames, (std::vector<D3DXFRAME_EX*>{&gunA, &gunB}));
  EXPECT_EQ(UIShipGraphicLookup(static_cast<ISceneNode*>(graphic), frames, nullptr), E_INVALIDARG);
  frames.clear();
  EXPECT_EQ(UIShipGraphicLookup(static_cast<ISceneNode*>(plain), frames, "Gun.x"), 0);
  EXPECT_EQ(UIShipGraphicLookup(nullptr, frames, "Gun.x"), 0);
  EXPECT_TRUE(frames.empty());

  EXPECT_EQ(graphic->Release(), 0);
  EXPECT_EQ(plain->Release(), 0);
}

}  // namespace

namespace {

// Clearing a ship's selection: another ship only loses its mark; the
// selected one, or none, clears the galaxy's selection, and the mini-map,
// the game screen's keys and the ship panel follow. The model's call comes
// the same way through the screens' port. A star takes the selection whole.
TEST(MapSelection, ClearingTheShipSelectionAndSelectingAStar) {
  qvtest::ShipWorld world;
  classGalaxy& galaxy = world.Galaxy();
  classStarShip* selected = world.Ship(world.scout, 5, 5, 0, "Selected");
  classStarShip* marked = world.Ship(world.scout, 7, 7, 0, "Marked");
  qvtest::WindowHarness harness;
  CGameScreen* previous = g_pGameScreen;
  auto* screen = new CGameScreen(harness.root());
  g_pGameScreen = screen;
  std::vector<std::string> log;
  // The ship panel, logging what it is told to show.
  struct LoggedPanel : MWin, IContextPanel {
    LoggedPanel(MWin* owner, std::vector<std::string>& log) : MWin(owner), m_log(log) {}
    MWin* PanelWindow() override { return this; }
    void ShowInPanel(QVObject* o) override {
      m_log.push_back(o == nullptr ? "panel: none" : "panel: " + o->GetName());
    }
    std::vector<std::string>& m_log;
  };
  screen->RegisterContextPanel(CGameScreen::PANEL_SHIP, new LoggedPanel(harness.root(), log));
  // The main mini-map, drawing into the log.
  struct LoggedMiniMap : CMiniMap {
    LoggedMiniMap(MWin* owner, std::vector<std::string>& log) : CMiniMap(owner), m_log(log) {}
    void UpdateCanvas() override { m_log.push_back("mini-map"); }
    std::vector<std::string>& m_log;
  };
  CMiniMap* const previousMiniMap = g_pMainMiniMap;
  g_pMainMiniMap = new LoggedMiniMap(harness.root(), log);
  CScreensDisplay display;
  ScreensUiPort port(display, nullptr);
  qvtest::GameScreenDoors doors(screen);

  const struct {
    const char* name;
    std::function<void()> clear;
    bool cleared;
  } cases[] = {
      {"another ship", [&] { UIMapClearShipSelection(marked); }, false},
      {"the selected ship", [&] { UIMapClearShipSelection(selected); }, true},
      {"none", [&] { UIMapClearShipSelection(nullptr); }, true},
      {"the model's call for another ship", [&] { port.ClearShipSelection(marked); }, false},
      {"the model's call for the selected ship", [&] { port.ClearShipSelection(selected); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    galaxy.Units().SetSelectedShip(selected);
    marked->SetSelected(true);
    log.clear();
    c.clear();
    EXPECT_EQ(marked->IsSelected(), c.cleared);  // only a call naming it unmarks it
    EXPECT_EQ(galaxy.Units().GetSelectedShip(), c.cleared ? nullptr : selected);
    EXPECT_EQ(selected->IsSelected(), !c.cleared);
    const std::vector<std::string> expected =
        c.cleared ? std::vector<std::string>{"mini-map", "panel: none"} : std::vector<std::string>{};
    EXPECT_EQ(log, expected);
  }

  // A star: no planet, ship, field, base or other fleet stays selected.
  classStar* star = world.World().AddStar(4, 4);
  classPlanet* planet = world.World().AddPlanet(5, 4, -1);
  CAsteroidField* field = world.World().Place(new CAsteroidField(), 10, 10);
  galaxy.Objects().SetAsteroidField(0, field);
  galaxy.Units().SetSelectedShip(selected);
  galaxy.Units().SetSelectedPlanet(planet);
  galaxy.Units().SetSelectedAsteroidField(field);
  marked->SetSelected(true);
  port.SelectStar(star);
  EXPECT_EQ(galaxy.Units().m_pSelectedStar, star);
  EXPECT_TRUE(star->IsSelected());
  EXPECT_EQ(galaxy.Units().GetSelectedShip(), nullptr);
  EXPECT_EQ(galaxy.Units().m_pSelectedPlanet, nullptr);
  EXPECT_EQ(galaxy.Units().m_pSelectedAsteroidField, nullptr);
  EXPECT_FALSE(planet->IsSelected());
  EXPECT_FALSE(marked->IsSelected());

  g_pMainMiniMap = previousMiniMap;
  g_pGameScreen = previous;
}

}  // namespace
