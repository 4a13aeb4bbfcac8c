// The governor page, its mini-map and the governor dialog over the game
// model's small galaxy, on the recording device. A fixture empire has two
// colonies sharing a rally point, an idle starport, a colony rallying
// elsewhere and ships in and out of reach: the lists each mode fills, what
// Update does in each mode (projects, rally destinations, ship orders and
// the out-of-range notice), the mini-map's marks for a selection, a new game
// under a selection, the dialog's boxes, and that showing the page changes
// no game state.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "data/game_types.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/planet/buildable_designs.h"
#include "ui/screens/empire/civ_manager_governor_wnd.h"
#include "ui/screens/empire/governor_mini_map.h"
#include "ui/screens/empire/governor_wnd.h"
#include "ui/screens/game/popup_manager.h"

namespace {

std::string GovernorEntry(const char* entry) { return g_pStringTable->GetString("CivManagerGovernorWnd", entry); }

// The fixture empire on a world that a test may replace (a new game).
struct GovernorWorld {
  GovernorWorld() {
    qvtest::SmallGalaxy& g = world.World();
    CSectorMapper& mapper = g.Mapper();
    mapper.GetZOCMap().SetInfluenceSource(10, 10, 0, 5.0f, 3.0f);
    mapper.SetCivUpdateFlag(true, 0);
    mapper.UpdateRangeGrid(-1);
    qvtest::MakeDesignsBuildable(*world.local, style, {world.warship, world.scout});
    near = g.AddRallyPoint(11, 10, 0);
    other = g.AddRallyPoint(12, 12, 0);
    far = g.AddRallyPoint(40, 40, 0);
    building1 = Starport(3, 3, world.warship);
    building2 = Starport(4, 3, world.warship);
    idle = Starport(5, 3, nullptr);
    building1->SetRallyDestination(near);
    building2->SetRallyDestination(near);
    rallyingElsewhere = world.AddColony(6, 3, 0, 100);
    rallyingElsewhere->SetRallyDestination(other);
    following = world.Ship(world.warship, 10, 11, 0, "Following");
    following->m_pTargetRallyPoint = near;
    loose = world.Ship(world.scout, 11, 11, 0, "Loose");
  }
  ~GovernorWorld() { world.local->Ships().SetShipStyle(nullptr); }
  classColony* Starport(LONG col, LONG row, classShipTypes* design) {
    classColony* colony = world.AddColony(col, row, 0, 100);
    colony->m_lStarport = 1;
    if (design != nullptr) {
      EXPECT_EQ(colony->BuildShip(design, 0), 1);
    }
    return colony;
  }

  qvtest::ColonyWorld world;
  CShipStyle style;
  classRallyPoint* near = nullptr;
  classRallyPoint* other = nullptr;
  classRallyPoint* far = nullptr;
  classColony* building1 = nullptr;
  classColony* building2 = nullptr;
  classColony* idle = nullptr;
  classColony* rallyingElsewhere = nullptr;
  classStarShip* following = nullptr;
  classStarShip* loose = nullptr;
};

class GovernorPageTest : public ::testing::Test {
 protected:
  GovernorPageTest() {
    g_pPopupManager = &popups;
    w.emplace();
    page = new CCivManagerGovernorWnd(harness.root());
    page->Create();
    page->Show();
  }
  ~GovernorPageTest() override {
    popups.Clear(0);
    g_pPopupManager = nullptr;
  }
  std::vector<std::string> Titles(int list) {
    std::vector<std::string> titles;
    CustomListBox* box = list == 0 ? page->FirstList() : page->SecondList();
    for (CCustomListBoxEntry* entry : box->rows)
      titles.emplace_back(static_cast<CCivManagerGovernorEntryWnd*>(entry)->Title());
    return titles;
  }
  std::string Selected(int list) {
    CustomListBox* box = list == 0 ? page->FirstList() : page->SecondList();
    const auto* row = dynamic_cast<const CCivManagerGovernorEntryWnd*>(box->GetSelectedEntry());
    return row != nullptr ? row->Title() : "(none)";
  }
  void Mode(int mode) {
    page->SetMode(mode);
    page->UpdateFields();
  }
  void Update() {
    const auto found = page->objIdMap.find("CivManager_Govenor_Update_Button");
    ASSERT_NE(found, page->objIdMap.end());
    page->OnMessage(page, MWinMessage(MWIN_MSG_ACTIVATE, found->second), 0, 0);
  }

  qvtest::ScreensInstall install;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  std::optional<GovernorWorld> w;
  CCivManagerGovernorWnd* page = nullptr;
};

TEST_F(GovernorPageTest, EachModeFillsItsListsWithPlaceholdersFirst) {
  const std::string warship = w->world.warship->GetDisplayName();
  const std::string scout = w->world.scout->GetDisplayName();
  const std::string near = w->near->GetName(), other = w->other->GetName(), far = w->far->GetName();
  struct Case {
    int mode;
    std::vector<std::string> first, second;
    std::string firstSelected, secondSelected;
  };
  const Case cases[] = {
      // Each type in production once, "Nothing" for the colonies building
      // nothing; the buildable types behind "Nothing".
      {0, {GovernorEntry("Nothing"), warship}, {GovernorEntry("Nothing"), scout, warship}, GovernorEntry("Nothing"),
       GovernorEntry("Nothing")},
      // The ships' rally points, "None" for the ship without one.
      {1, {GovernorEntry("None"), near}, {GovernorEntry("None"), near, other, far}, GovernorEntry("None"),
       GovernorEntry("None")},
      // Two colonies rallying to one point give one row.
      {2, {GovernorEntry("None"), near, other}, {GovernorEntry("None"), near, other, far}, GovernorEntry("None"),
       GovernorEntry("None")},
      {3, {GovernorEntry("Nothing"), warship}, {GovernorEntry("None"), near, other, far}, GovernorEntry("Nothing"),
       GovernorEntry("None")},
      {4, {GovernorEntry("None"), near, other}, {GovernorEntry("Nothing"), scout, warship}, GovernorEntry("None"),
       GovernorEntry("Nothing")},
  };
  for (const Case& c : cases) {
    Mode(c.mode);
    EXPECT_EQ(Titles(0), c.first) << c.mode;
    EXPECT_EQ(Titles(1), c.second) << c.mode;
    EXPECT_EQ(Selected(0), c.firstSelected) << c.mode;
    EXPECT_EQ(Selected(1), c.secondSelected) << c.mode;
  }
  // Without a ship lacking a rally point the first list has no selection.
  w->loose->m_pTargetRallyPoint = w->near;
  Mode(1);
  EXPECT_EQ(Titles(0), std::vector<std::string>{near});
  EXPECT_EQ(Selected(0), "(none)");
  // The pool grew to the largest fill and no further.
  const size_t pool = page->PoolSize();
  for (int mode = 0; mode < CCivManagerGovernorWnd::kModeCount; ++mode) Mode(mode);
  EXPECT_EQ(page->PoolSize(), pool);
}

TEST_F(GovernorPageTest, UpdateAppliesEachModesChange) {
  GovernorWorld& g = *w;
  const std::string warship = g.world.warship->GetDisplayName();
  const std::string scout = g.world.scout->GetDisplayName();
  auto project = [](const classColony* colony) { return std::string(colony->GetMilitaryProject()); };

  // Mode 0: a type to another, then the idle starports ("Nothing") to a type.
  Mode(0);
  ASSERT_TRUE(page->SelectRowTitled(0, warship.c_str()));
  ASSERT_TRUE(page->SelectRowTitled(1, scout.c_str()));
  Update();
  EXPECT_EQ(project(g.building1), g.world.scout->GetName());
  EXPECT_EQ(project(g.building2), g.world.scout->GetName());
  EXPECT_EQ(project(g.idle), "");
  ASSERT_TRUE(page->SelectRowTitled(0, GovernorEntry("Nothing").c_str()));
  ASSERT_TRUE(page->SelectRowTitled(1, warship.c_str()));
  Update();
  EXPECT_EQ(project(g.idle), g.world.warship->GetName());
  EXPECT_EQ(project(g.building1), g.world.scout->GetName());

  // Mode 2: the colonies rallying to one point rally to another; "None"
  // gives the colonies without one a point.
  Mode(2);
  ASSERT_TRUE(page->SelectRowTitled(0, g.near->GetName().c_str()));
  ASSERT_TRUE(page->SelectRowTitled(1, g.other->GetName().c_str()));
  Update();
  EXPECT_EQ(g.building1->GetRallyDestination(), g.other);
  EXPECT_EQ(g.building2->GetRallyDestination(), g.other);
  ASSERT_TRUE(page->SelectRowTitled(0, GovernorEntry("None").c_str()));
  ASSERT_TRUE(page->SelectRowTitled(1, g.near->GetName().c_str()));
  Update();
  EXPECT_EQ(g.idle->GetRallyDestination(), g.near);
  EXPECT_EQ(g.rallyingElsewhere->GetRallyDestination(), g.other);

  // Mode 4: the colonies rallying to a point build the type.
  Mode(4);
  ASSERT_TRUE(page->SelectRowTitled(0, g.other->GetName().c_str()));
  ASSERT_TRUE(page->SelectRowTitled(1, warship.c_str()));
  Update();
  EXPECT_EQ(project(g.building1), g.world.warship->GetName());
  EXPECT_EQ(project(g.building2), g.world.warship->GetName());

  // Mode 3: the colonies building the type rally to the point, and the
  // ships of the type go there.
  Mode(3);
  ASSERT_TRUE(page->SelectRowTitled(0, warship.c_str()));
  ASSERT_TRUE(page->SelectRowTitled(1, g.near->GetName().c_str()));
  g.following->m_pTargetRallyPoint = nullptr;
  Update();
  EXPECT_EQ(g.building1->GetRallyDestination(), g.near);
  EXPECT_EQ(g.idle->GetRallyDestination(), g.near);
  EXPECT_EQ(g.following->m_pTargetRallyPoint, g.near);
  EXPECT_EQ(g.following->m_lReRoute, 1);
  EXPECT_EQ(g.loose->m_pTargetRallyPoint, nullptr);  // a scout
}

TEST_F(GovernorPageTest, ShipRallyPointsMoveTheShipsInReachAndCountTheOthers) {
  GovernorWorld& g = *w;
  struct Case {
    const char* what;
    bool fromNone;          // the first list's "None", else the near point
    classRallyPoint* to;    // null: the second list's "None"
    classStarShip* moved;   // the ship that ends at `to`
    size_t notices;         // "RallyPointOutOfRange" messages
  };
  const Case cases[] = {
      {"near to other", false, g.other, g.following, 0},
      {"near to the far point: counted", false, g.far, nullptr, 1},
      {"near to None: orders cleared", false, nullptr, nullptr, 0},
      {"None to other: the ship without a point", true, g.other, g.loose, 0},
  };
  for (const Case& c : cases) {
    g.following->m_pTargetRallyPoint = g.near;
    g.following->m_lReRoute = 0;
    g.loose->m_pTargetRallyPoint = nullptr;
    g.world.World().Ui().messages.clear();
    Mode(1);
    ASSERT_TRUE(page->SelectRowTitled(0, c.fromNone ? GovernorEntry("None").c_str() : g.near->GetName().c_str()))
        << c.what;
    ASSERT_TRUE(page->SelectRowTitled(1, c.to != nullptr ? c.to->GetName().c_str() : GovernorEntry("None").c_str()))
        << c.what;
    Update();
    if (c.moved != nullptr) {
      EXPECT_EQ(c.moved->m_pTargetRallyPoint, c.to) << c.what;
      EXPECT_EQ(c.moved->m_lReRoute, 1) << c.what;
    }
    if (!c.fromNone && c.moved == nullptr) {
      EXPECT_FALSE(g.following->HasOrders()) << c.what;
    }
    EXPECT_EQ(g.world.World().Ui().messages.size(), c.notices) << c.what;
  }
  // The notice counts the ships: "%ld of our ships ...".
  g.following->m_pTargetRallyPoint = g.near;
  g.loose->m_pTargetRallyPoint = g.near;
  g.world.World().Ui().messages.clear();
  Mode(1);
  ASSERT_TRUE(page->SelectRowTitled(0, g.near->GetName().c_str()));
  ASSERT_TRUE(page->SelectRowTitled(1, g.far->GetName().c_str()));
  Update();
  ASSERT_EQ(g.world.World().Ui().messages.size(), 1u);
  EXPECT_EQ(g.world.World().Ui().messages[0].rfind("2 ", 0), 0u) << g.world.World().Ui().messages[0];
}

TEST_F(GovernorPageTest, UpdateRightAfterAFillChangesNothingButModeOnesUnassignedShips) {
  GovernorWorld& g = *w;
  g.loose->m_pTargetRallyPoint = nullptr;
  const ULONGLONG before = g.world.Galaxy().Saves().ComputeStateHash();
  for (int mode : {0, 2, 3, 4}) {
    Mode(mode);
    Update();
    EXPECT_EQ(g.world.Galaxy().Saves().ComputeStateHash(), before) << mode;
  }
  // Mode 1 with "None" on both sides clears the orders of the ships
  // without a rally point and moves none.
  ASSERT_TRUE(g.loose->SetDestination(WorldPoint{1250.0f, 1150.0f, 0.0f}, true));
  Mode(1);
  Update();
  EXPECT_FALSE(g.loose->HasOrders());
  EXPECT_EQ(g.following->m_pTargetRallyPoint, g.near);
}

TEST_F(GovernorPageTest, ShowingThePageChangesNoGameState) {
  const ULONGLONG before = w->world.Galaxy().Saves().ComputeStateHash();
  for (int mode = 0; mode < CCivManagerGovernorWnd::kModeCount; ++mode) {
    Mode(mode);
    page->Refresh();
    page->SelectRowTitled(0, GovernorEntry("None").c_str());
  }
  EXPECT_EQ(w->world.Galaxy().Saves().ComputeStateHash(), before);
}

TEST_F(GovernorPageTest, ANewGameUnderASelectionDrawsWithoutTheOldObjects) {
  CGovernorMiniMap* map = page->MiniMap();
  ASSERT_NE(map, nullptr);
  Mode(1);
  ASSERT_TRUE(page->SelectRowTitled(0, w->near->GetName().c_str()));
  ASSERT_EQ(map->SelectedRallyPoint(), w->near);
  ASSERT_TRUE(page->SelectRowTitled(1, w->other->GetName().c_str()));
  // The old galaxy goes with its rally points and ships; a new one comes.
  w.reset();
  qvtest::ColonyWorld fresh;
  fresh.World().AddRallyPoint(20, 20, 0);
  map->CreateCanvas(nullptr, 256, 256, 3, 3, true, false);
  map->UpdateVisibleSectors();
  for (auto paint : {&CGovernorMiniMap::PaintPlanets, &CGovernorMiniMap::PaintShips, &CGovernorMiniMap::PaintAutoPilot,
                     &CGovernorMiniMap::PaintRallyPoints, &CGovernorMiniMap::PaintMarkedObject})
    (map->*paint)();
  // The page's rows and the old selection stand for nothing of the new
  // game that Update could act on wrongly; the game start drops them.
  page->Refresh();
  EXPECT_EQ(map->SelectedRallyPoint(), nullptr);
  EXPECT_EQ(map->MarkedObject(), nullptr);
  page->UpdateFields();
  Update();
}

// ---- Mini-map

class GovernorMapTest : public ::testing::Test {
 protected:
  GovernorMapTest() {
    map = new CGovernorMiniMap(harness.root());
    g.world.World().Mapper().GetVisibilityGrid().SetAllVisible(true);
    for (classColony* colony : {g.building1, g.building2, g.idle, g.rallyingElsewhere})
      colony->GetPlanet()->SetActive(true);
    g.world.local->Banner().m_BaseColor = 0xFF112233;
  }
  ~GovernorMapTest() override { g.world.World().Mapper().GetVisibilityGrid().SetAllVisible(false); }
  void Canvas(LONG sectorsAcross) {
    map->CreateCanvas(nullptr, 256, 256, sectorsAcross, sectorsAcross, true, false);
    map->UpdateVisibleSectors();
    map->Canvas()->ClearLayer(-1);
  }
  // Every shape of a layer, counted over its batches.
  DWORD Shapes(UINT layer) const {
    DWORD shapes = 0;
    for (const auto& batch : map->Canvas()->layer(layer)) shapes += batch->shapeCount();
    return shapes;
  }

  qvtest::ScreensInstall install;
  qvtest::WindowHarness harness;
  GovernorWorld g;
  CGovernorMiniMap* map = nullptr;
};

TEST_F(GovernorMapTest, ShipTrianglesBySectorsAcrossAndTheSelectedPointsShipsLarger) {
  struct Case {
    LONG across;
    LONG size;
  };
  for (const Case& c : {Case{4, 5}, Case{5, 3}, Case{8, 3}, Case{9, 1}}) {
    EXPECT_EQ(CGovernorMiniMap::ShipMarkSize(c.across), c.size) << c.across;
    Canvas(c.across);
    ASSERT_EQ(static_cast<LONG>(map->GetVisibleSectorsAcross()), c.across);
    map->PaintShips();
    ASSERT_EQ(Shapes(CMiniMapCore::kLayerShips), 2u) << c.across;
    const auto& v = map->Canvas()->layer(CMiniMapCore::kLayerShips)[0]->vertices();
    // Corners (x, y - hs), (x - hs, y + s), (x + s, y + s).
    EXPECT_FLOAT_EQ(v[2].x - v[1].x, static_cast<float>(c.size + c.size / 2)) << c.across;
    EXPECT_FLOAT_EQ(v[1].y - v[0].y, static_cast<float>(c.size + c.size / 2)) << c.across;
    EXPECT_EQ(v[0].colour, 0xFF112233u);
  }
  // The ships of a selected ships' rally point are drawn larger and get
  // their route lines.
  Canvas(4);
  ASSERT_TRUE(g.following->SetDestination(g.near->GetPosition(), true));
  map->SetSelectedRallyPoint(g.near, false);
  map->PaintShips();
  map->PaintAutoPilot();
  const auto& v = map->Canvas()->layer(CMiniMapCore::kLayerShips)[0]->vertices();
  ASSERT_EQ(v.size(), 6u);
  const float a = v[2].x - v[1].x, b = v[5].x - v[4].x;
  EXPECT_FLOAT_EQ(std::max(a, b), 5.0f + 3.0f + 2.0f + 2.0f);  // s + 3 + hs + 2
  EXPECT_FLOAT_EQ(std::min(a, b), 5.0f + 2.0f);
  EXPECT_EQ(Shapes(CMiniMapCore::kLayerLines), 1u);
  map->SetSelectedRallyPoint(nullptr, false);
  map->Canvas()->ClearLayer(-1);
  map->PaintAutoPilot();
  EXPECT_EQ(Shapes(CMiniMapCore::kLayerLines), 0u);
}

TEST_F(GovernorMapTest, RingsMarkTheColoniesOfTheSelection) {
  Canvas(3);
  // Seen from the charts: no visibility needed.
  map->PaintPlanets();
  EXPECT_EQ(Shapes(CMiniMapCore::kLayerStars), 0u);
  EXPECT_EQ(Shapes(CMiniMapCore::kLayerPlanets), 4u);
  // A selected type rings the colonies building it.
  map->SetSelectedShipType(g.world.warship);
  map->Canvas()->ClearLayer(-1);
  map->PaintPlanets();
  EXPECT_EQ(Shapes(CMiniMapCore::kLayerStars), 2u);
  // A colonies' rally point rings the colonies sending ships there; a
  // ships' rally point rings none.
  map->SetSelectedRallyPoint(g.near, true);
  map->Canvas()->ClearLayer(-1);
  map->PaintPlanets();
  EXPECT_EQ(Shapes(CMiniMapCore::kLayerStars), 2u);
  map->SetSelectedRallyPoint(g.other, false);
  map->Canvas()->ClearLayer(-1);
  map->PaintPlanets();
  EXPECT_EQ(Shapes(CMiniMapCore::kLayerStars), 0u);
  // The rally points: a cross each, the selected one ringed.
  map->Canvas()->ClearLayer(-1);
  map->PaintRallyPoints();
  EXPECT_EQ(Shapes(CMiniMapCore::kLayerMarks), 6u);
  EXPECT_EQ(Shapes(CMiniMapCore::kLayerStars), 1u);
}

TEST_F(GovernorMapTest, ClicksAreNotHandledAndTheRedrawMessageIs) {
  map->Show();
  EXPECT_EQ(map->OnMessage(map, MWinMessage(MWIN_MSG_LBUTTON_DOWN, 0), 0, 0), 0);
  EXPECT_EQ(map->OnMessage(map, MWinMessage(MWIN_MSG_LCLICK, 0), 0, 0), 0);
  EXPECT_EQ(map->OnMessage(map, MWinMessage(CMiniMap::kMsgRedraw, 0), 0, 0), 1);
  map->SetDirty(false);
  EXPECT_EQ(map->OnMessage(map, MWinMessage(MWIN_MSG_TICK, 0), 0, 0), 0);
  map->SetDirty(true);
  EXPECT_EQ(map->OnMessage(map, MWinMessage(MWIN_MSG_TICK, 0), 0, 0), 1);
  EXPECT_FALSE(map->IsDirty());
}

// ---- Governor dialog

TEST(GovernorDialog, TheBoxesInvertTheColonysFlags) {
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  CGovernorWnd* dialog = CreateGovernorWindow(harness.root());
  g_GovernorDialog.Install(dialog);  // as the program's composition does
  classColony* colony = world.AddColony(3, 3, 0, 100);
  classPlanet* bare = world.World().AddPlanet(7, 7, -1);
  auto press = [&](WORD field) { dialog->OnMessage(dialog, MWinMessage(MWIN_MSG_ACTIVATE, field), 0, 0); };

  dialog->SetPlanet(colony->GetPlanet());
  dialog->Show();
  dialog->UpdateFields();
  EXPECT_TRUE(dialog->IsUpgradeChecked());
  EXPECT_TRUE(dialog->IsTerraformChecked());
  press(dialog->UpgradeBox());
  EXPECT_EQ(colony->m_lUnlockNoticeA, 0);
  EXPECT_FALSE(dialog->IsUpgradeChecked());
  EXPECT_TRUE(dialog->IsTerraformChecked());
  press(dialog->TerraformBox());
  EXPECT_EQ(colony->m_lSurfaceNotice, 0);
  press(dialog->UpgradeBox());
  press(dialog->TerraformBox());
  EXPECT_EQ(colony->m_lUnlockNoticeA, 1);
  EXPECT_EQ(colony->m_lSurfaceNotice, 1);

  // Without a colony both boxes are clear and presses change nothing.
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  dialog->SetPlanet(bare);
  dialog->UpdateFields();
  EXPECT_FALSE(dialog->IsUpgradeChecked());
  EXPECT_FALSE(dialog->IsTerraformChecked());
  press(dialog->UpgradeBox());
  EXPECT_FALSE(dialog->IsUpgradeChecked());
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
  dialog->SetPlanet(nullptr);
  press(dialog->TerraformBox());
  EXPECT_FALSE(dialog->IsTerraformChecked());

  press(dialog->DoneButton());
  EXPECT_TRUE(dialog->IsHidden());
}

}  // namespace
