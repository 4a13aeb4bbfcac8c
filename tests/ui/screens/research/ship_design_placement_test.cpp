// The designer's browser and part placement on the recording device over the
// small colony game, with parts of our own (shipped models): categories and
// their filters, the modules a design's special modules allow, the figures'
// cost of a sensor, the parts that go onto the hull's hard points and the
// slot list under the view, rows chosen by the pointer, removing, moving and
// lifting parts (never one that carries another), the slot filter, the key
// map, the registry's seam that empties the row cache, the bounded reading
// of mounted model names, and that browsing and placing change nothing in
// the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "data/component_def.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_wonders.h"
#include "graphics/ship_graphic.h"
#include "objects/colony.h"
#include "scene3d/camera.h"
#include "scene3d/frame_hierarchy.h"
#include "scene3d/scene_node.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/push_button.h"
#include "ui/framework/slider.h"
#include "ui/screens/game/camera_control_wnd.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/research/component_entry_wnd.h"
#include "ui/screens/research/ship_design_keys.h"
#include "ui/screens/research/ship_design_screen.h"
#include "ui/screens/research/ship_design_window.h"

namespace {

// Names only the rows now displayed, in display order, so a filter shortens the result. The cast
// holds only for the parts list; the slot list has rows of another type.
std::vector<std::string> RowNames(const CustomListBox* list) {
  std::vector<std::string> names;
  list->ForEachDisplayed([&](CCustomListBoxEntry* row) {
    names.push_back(static_cast<CComponentEntryWnd*>(row)->GetComponent()->GetName());
    return true;
  });
  return names;
}

// Each test gets a fresh colony game, a designer opened for player 0 and a small set of parts.
// Tests reach the designer in three ways: by messages sent straight to it (Click), by direct calls
// such as SelectEntry, and by pointer or key input through the harness where the path of the input
// is itself the subject.
class ShipDesignPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The style is set before any row is made: prefix and part model together name the model file,
    // so "S0" and "MassDriver" give "S0_MassDriver.x". A part whose model is missing in the style
    // gets no row.
    style.SetPrefix("S0");
    style.SetStyleNumber(0);
    world.Galaxy().GetCivilization(0)->Ships().SetShipStyle(&style);
    // The class number decides the button a part is listed under: "6" hulls, "1" weapons, "2"
    // defence, "0" modules and "9" extras.
    hull = qvtest::TestPart("Frame", {{"ComponentClass", "6"},
                                      {"Size", "60"},
                                      {"HP", "30"},
                                      {"Model", "SmallHull"},
                                      {"Category", "Small"}});
    // The three visible weapons rise in damage (2, 5, 7) and in size (3, 4, 5). The expected order
    // Driver, Coil, Lance therefore can't come from sorting by name. Two share the category "MD"
    // and one has "Beam", which makes two filter labels.
    qvtest::TestPart("Driver", {{"ComponentClass", "1"},
                                {"Size", "3"},
                                {"Damage", "2"},
                                {"Model", "MassDriver"},
                                {"Category", "MD"}});
    qvtest::TestPart("Coil", {{"ComponentClass", "1"},
                              {"Size", "4"},
                              {"Damage", "5"},
                              {"Model", "CoilgunBattery"},
                              {"Category", "MD"}});
    qvtest::TestPart("Lance", {{"ComponentClass", "1"},
                               {"Size", "5"},
                               {"Damage", "7"},
                               {"Model", "HypervelocityLance"},
                               {"Category", "Beam"}});
    // Were this part listed by mistake, it would show up twice: as a fourth weapon, and as a
    // second row under the "Beam" filter.
    qvtest::TestPart("Secret", {{"ComponentClass", "1"},
                                {"Size", "1"},
                                {"Damage", "9"},
                                {"Model", "RailCannon"},
                                {"Category", "Beam"},
                                {"Hidden", "1"}});
    // Kept in a member because a test adds further plates to the design by hand, without placing
    // them.
    armour = qvtest::TestPart(
        "Plate", {{"ComponentClass", "2"}, {"Size", "2"}, {"Absorption", "3"}, {"Model", "CompositeArmor"}});
    colony = qvtest::TestPart(
        "Colony",
        {{"ComponentClass", "0"}, {"Size", "5"}, {"Model", "ColonyModule"}, {"Ability", "Colonize"}});
    qvtest::TestPart(
        "Market",
        {{"ComponentClass", "0"}, {"Size", "5"}, {"Model", "MerchantExchange"}, {"Ability", "Trade"}});
    // The one module without an "Ability", and so the one that stays listed whatever special
    // module the design carries.
    qvtest::TestPart("Tanks", {{"ComponentClass", "0"}, {"Size", "2"}, {"Model", "AuxiliaryTanks"}});
    qvtest::TestPart("Bracing", {{"ComponentClass", "9"}, {"Model", "HullBracing"}});
    g_pPopupManager = &popups;
    gameScreen = qvtest::MakeGameScreen(harness.root());
    screen = CreateShipDesignScreen(harness.root());
    g_ShipDesignCommands.Install(screen);  // as the program's composition does
    // The player is set before the refresh and the first showing, so that both already work for
    // the empire whose style was set above.
    screen->SetPlayer(0);
    screen->Refresh();
    screen->Show();
  }
  // The globals point at members and windows of this fixture, so they are cleared before those go.
  // The design is reset before the row cache is released because placements refer to cached rows.
  void TearDown() override {
    popups.Clear(0);
    g_pPopupManager = nullptr;
    g_pGameScreen = nullptr;
    SetShipDesignKeyView(0, nullptr);
    screen->ResetDesign();
    screen->ReleaseEntryCache();
  }
  // Sends the button's activation straight to the screen, past pointer and hit test. It therefore
  // doesn't prove that the button can be seen or reached; tests check that with Hidden.
  void Click(const char* objId) {
    screen->OnMessage(screen, MWinMessage(MWIN_MSG_ACTIVATE, screen->Field(objId)), 0, 0);
  }
  // Gives null when the field is no push button. Latched and the caption checks use the result at
  // once, so pass them only identifiers of push buttons.
  PushButton* Button(const char* objId) {
    return dynamic_cast<PushButton*>(screen->GetFieldWindow(screen->Field(objId)));
  }
  bool Latched(const char* objId) { return (Button(objId)->flags & MWF_LATCHED) != 0; }
  bool Hidden(const char* objId) { return MWin::IsHidden(screen->GetFieldWindow(screen->Field(objId))); }
  // Looks through displayed rows only, so a part that is filtered out or belongs to another
  // category gives null. The callback returns false once the part is found, which ends the walk.
  CComponentEntryWnd* Listed(const char* name) {
    CComponentEntryWnd* found = nullptr;
    screen->PartsList()->ForEachDisplayed([&](CCustomListBoxEntry* row) {
      auto* entry = static_cast<CComponentEntryWnd*>(row);
      if (std::string(entry->GetComponent()->GetName()) == name) found = entry;
      return found == nullptr;
    });
    return found;
  }
  // A design on the hull, with the weapons category listed.
  void StartOnHull() {
    // Hulls must be listed before Listed can find "Frame". Selecting a hull row starts the design
    // by itself, with no placing step. A failed assertion here leaves only this helper, not the
    // test that called it.
    Click("SDesign_Hull_Button");
    ASSERT_NE(Listed("Frame"), nullptr);
    screen->SelectEntry(Listed("Frame"));
    ASSERT_NE(screen->Design(), nullptr);
  }
  // Pressing the category first also drops a filter left on it, so the row is displayed again.
  // Placing can fail without a failure being reported here, for instance when no mount is free, so
  // callers compare the number of placements.
  void PlaceListed(const char* category, const char* name) {
    Click(category);
    CComponentEntryWnd* row = Listed(name);
    ASSERT_NE(row, nullptr) << name;
    screen->SelectEntry(row);
    screen->PlaceSelectedPart();
  }
  // Counts all rows of the slot list, including those a filter hides. A row with a slot component
  // stands for a part that is in the design but not on the hull; a placed part's row has none.
  int SlotRows(bool withComponent) {
    int n = 0;
    for (CCustomListBoxEntry* row : screen->SlotList()->rows)
      if ((static_cast<CShipDesignSlotWnd*>(row)->GetSlotComponent() != nullptr) == withComponent) ++n;
    return n;
  }

  // Members are built in this order and destroyed in reverse, so the world and the harness outlive
  // the popup manager and the style declared below them.
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  CShipStyle style;
  // The fixture never deletes these windows itself; they are created under the harness's root
  // window.
  CGameScreen* gameScreen = nullptr;
  CShipDesignScreen* screen = nullptr;
  CComponentDef *hull = nullptr, *armour = nullptr, *colony = nullptr;
};

TEST_F(ShipDesignPlacementTest, CategoriesListTheirPartsOnceAndFiltersNarrowThem) {
  // Taken after SetUp, so the hash covers a finished game and any later difference must come from
  // browsing.
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  Click("SDesign_Weapons_Button");
  // Style 0 fills "S0" once, then "S99" (no models): each weapon once, the
  // hidden one never, weakest first.
  EXPECT_EQ(RowNames(screen->PartsList()), (std::vector<std::string>{"Driver", "Coil", "Lance"}));
  EXPECT_TRUE(Latched("SDesign_Weapons_Button"));
  EXPECT_FALSE(Hidden("SDesign_Button_Filter_1"));
  EXPECT_FALSE(Hidden("SDesign_Button_Filter_2"));
  EXPECT_TRUE(Hidden("SDesign_Button_Filter_3"));
  EXPECT_STREQ(Button("SDesign_Button_Filter_1")->GetText(), "MD");

  Click("SDesign_Button_Filter_2");
  EXPECT_EQ(RowNames(screen->PartsList()), (std::vector<std::string>{"Lance"}));
  Click("SDesign_Button_Filter_2");  // a latched filter again: all
  EXPECT_EQ(RowNames(screen->PartsList()).size(), 3u);
  // The second press above released the "Beam" filter, so this one starts from all three rows and
  // leaves Driver and Coil.
  Click("SDesign_Button_Filter_1");
  EXPECT_EQ(RowNames(screen->PartsList()).size(), 2u);

  // The current category again: its filter goes, no row is built or listed anew.
  const size_t cached = screen->CachedEntryCount();
  Click("SDesign_Weapons_Button");
  EXPECT_EQ(RowNames(screen->PartsList()).size(), 3u);
  EXPECT_FALSE(Latched("SDesign_Button_Filter_1"));
  for (int i = 0; i < 3; ++i) {
    Click("SDesign_Modules_Button");
    Click("SDesign_Weapons_Button");
  }
  // The count was taken with the weapons already built. Building modules anew on each of the three
  // rounds would have added nine rows instead of three.
  EXPECT_EQ(screen->CachedEntryCount(), cached + 3) << "the three modules, built once";

  // One label: no filter buttons.
  Click("SDesign_Hull_Button");
  EXPECT_TRUE(Hidden("SDesign_Button_Filter_1"));
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
}

TEST_F(ShipDesignPlacementTest, ExtrasEnteredFirstShowThePlayersOwnStyle) {
  screen->Refresh();  // no current category
  Click("SDesign_Bling_Button");
  // The filter is latched although nobody pressed it: entering the extras chooses the first label.
  // Group 1 holds the player's own style, so Bracing appears once and not again for another style
  // that has its model.
  EXPECT_TRUE(Latched("SDesign_Button_Filter_1"));
  EXPECT_STREQ(Button("SDesign_Button_Filter_1")->GetText(),
               g_pStringTable->GetString("SDesignWnd", "StructureStyleYou"));
  EXPECT_EQ(RowNames(screen->PartsList()), (std::vector<std::string>{"Bracing"}));
  EXPECT_EQ(screen->PartsList()->groupFilter, 1u);
}

TEST_F(ShipDesignPlacementTest, ModulesFollowTheDesignsSpecialModules) {
  StartOnHull();
  Click("SDesign_Modules_Button");
  EXPECT_EQ(RowNames(screen->PartsList()), (std::vector<std::string>{"Colony", "Market", "Tanks"}));
  // The list is read afterwards without another press, so placing a special module must itself
  // narrow the list.
  PlaceListed("SDesign_Modules_Button", "Colony");
  // A colony ship still takes colony modules, but no trade module.
  EXPECT_EQ(RowNames(screen->PartsList()), (std::vector<std::string>{"Colony", "Tanks"}));
  // Starting again from the hull drops the colony module. Market has to be listed again by then,
  // or PlaceListed would fail to find it.
  screen->StartFromHull(screen->EnsurePartEntry("Frame", "S0", 0));
  PlaceListed("SDesign_Modules_Button", "Market");
  EXPECT_EQ(RowNames(screen->PartsList()), (std::vector<std::string>{"Tanks"}));
}

TEST_F(ShipDesignPlacementTest, PartsGoOntoHardPointsAndTheSlotListShowsEveryPart) {
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  StartOnHull();
  // The hull itself is placement 0, so the first part put on it is placement 1.
  ASSERT_EQ(screen->Placements().size(), 1u) << "the hull";
  PlaceListed("SDesign_Weapons_Button", "Driver");
  ASSERT_EQ(screen->Placements().size(), 2u);
  // A mount path begins with the name of the hull's hard point: "W" for weapons and, further down,
  // "P" for defence.
  EXPECT_EQ(screen->Placements()[1].mountPath.substr(0, 1), "W") << screen->Placements()[1].mountPath;
  EXPECT_TRUE(screen->IsModified());
  PlaceListed("SDesign_Defense_Button", "Plate");
  ASSERT_EQ(screen->Placements().size(), 3u);
  EXPECT_EQ(screen->Placements()[2].mountPath.substr(0, 1), "P");

  // Two more plates in the design but not on the hull: one placed row, two
  // unplaced ones.
  screen->Design()->AddComponent(armour);
  screen->Design()->AddComponent(armour);
  // The plates went into the design directly, behind the screen's back, so the slot list has to be
  // rebuilt by hand. Hull, Driver and the first plate make three placed rows; the two added plates
  // make two unplaced ones.
  screen->RebuildSlotList();
  EXPECT_EQ(SlotRows(false), 3);
  EXPECT_EQ(SlotRows(true), 2);

  // Removing an unplaced row takes one plate out and marks the design changed.
  screen->SetModified(false);
  // Rows 0 to 2 are the placed parts and rows 3 and 4 the loose plates, so this picks the last
  // plate. The changed mark was cleared just before, so only the removal can have set it again.
  screen->SelectSlotRow(4);
  screen->RemovePart();
  EXPECT_EQ(SlotRows(true), 1);
  EXPECT_TRUE(screen->IsModified());

  // The hull's row resists a right click; a weapon's goes.
  const size_t parts = screen->Design()->GetComponents().size();
  // The message carries the slot row's index in its first parameter: 0 is the hull, and 1 below is
  // Driver.
  screen->OnMessage(screen, MWinMessage(CShipDesignSlotWnd::kSlotRightClick, 0), 0, 0);
  EXPECT_EQ(screen->Design()->GetComponents().size(), parts);
  screen->OnMessage(screen, MWinMessage(CShipDesignSlotWnd::kSlotRightClick, 0), 1, 0);
  EXPECT_EQ(screen->Design()->GetComponents().size(), parts - 1);
  // The weapon must leave both the design and the hull: of hull, Driver and plate, two placements
  // remain.
  EXPECT_EQ(screen->Placements().size(), 2u);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
}

TEST_F(ShipDesignPlacementTest, AMovedPartIsSelectedWhenPutDown) {
  StartOnHull();
  PlaceListed("SDesign_Weapons_Button", "Coil");
  const std::string path = screen->Placements().back().mountPath;
  CShipDesignWindow* view = screen->DesignView();
  // MovePart works on the part selected in the view, so the part is selected by its path first.
  // The path is copied beforehand because the placement it came from disappears when the part is
  // lifted.
  screen->DesignView()->SelectComponentAtPath(path.c_str());
  screen->MovePart();
  EXPECT_EQ(screen->Placements().size(), 1u) << "lifted off the hull";
  ASSERT_NE(screen->SelectedEntry(), nullptr);
  // Put down by a click on the mount it left.
  const D3DXMATRIX& mount = view->GetHull()->FindFrameByPath(path.c_str())->CombinedMatrix;
  // Direct3D keeps the translation in the fourth row of the matrix, so these three values are the
  // mount's position. The local name hides the fixture's world until the end of the test.
  const D3DXVECTOR3 world(mount._41, mount._42, mount._43);
  D3DXVECTOR2 at;
  ASSERT_EQ(view->GetCamera()->WorldToScreen(&at, &world), S_OK);
  // The camera's projection turns the mount's position into the pixel a player would click,
  // rounded to the nearest whole one.
  screen->PlacePartByClick(POINT{static_cast<LONG>(std::lround(at.x)), static_cast<LONG>(std::lround(at.y))});
  ASSERT_EQ(screen->Placements().size(), 2u);
  EXPECT_EQ(screen->Placements().back().mountPath, path);
  // Putting the part down ends the choice in both places, the list and the screen, so nothing is
  // left waiting to be placed.
  EXPECT_EQ(screen->PartsList()->GetSelectedEntry(), nullptr);
  EXPECT_EQ(screen->SelectedEntry(), nullptr);
  // The part put down is the view's selection.
  ASSERT_NE(view->GetHull()->GetHighlightFrame(), nullptr);
  EXPECT_EQ(view->GetHull()->GetHighlightFrame(), view->GetHull()->FindFrameByPath(path.c_str()));
}

TEST_F(ShipDesignPlacementTest, RowsChosenByThePointerReachTheDesigner) {
  // A row tells its list's parent with its own identifier.
  StartOnHull();
  Click("SDesign_Weapons_Button");
  CComponentEntryWnd* coil = Listed("Coil");
  // Unlike Click, this goes through the window tree as real pointer input. It fails if the row is
  // covered, outside the list or doesn't pass its identifier on.
  ASSERT_TRUE(harness.ClickMiddle(coil));
  EXPECT_EQ(screen->SelectedEntry(), coil);
  // A double click on another row puts that part on a weapon mount.
  CComponentEntryWnd* lance = Listed("Lance");
  const RECT& row = lance->GetScreenRect();
  const std::string at =
      std::to_string((row.left + row.right) / 2) + " " + std::to_string((row.top + row.bottom) / 2);
  // The pointer is moved onto the row first, and the closing button-up leaves no press pending for
  // the click that follows.
  ASSERT_TRUE(harness.RunText("WM_MOUSEMOVE " + at + "\nWM_LBUTTONDBLCLK " + at + "\nWM_LBUTTONUP " + at));
  // Hull and Lance only: the single click on Coil chose it without placing it.
  ASSERT_EQ(screen->Placements().size(), 2u);
  EXPECT_EQ(screen->Placements()[1].entry, lance);
  EXPECT_EQ(screen->Placements()[1].mountPath.substr(0, 1), "W");
  // A slot row chosen by the pointer selects its part in the view.
  CCustomListBoxEntry* slot = screen->SlotList()->FindEntryByKey(1);
  ASSERT_NE(slot, nullptr);
  // Slot rows are keyed like the placements, from 0 for the hull, so key 1 is the Lance just
  // placed.
  ASSERT_TRUE(harness.ClickMiddle(slot));
  ASSERT_NE(screen->DesignView()->GetHull()->GetHighlightFrame(), nullptr);
  EXPECT_EQ(screen->DesignView()->GetHull()->GetHighlightFrame(),
            screen->DesignView()->GetHull()->FindFrameByPath(screen->Placements()[1].mountPath.c_str()));
}

TEST_F(ShipDesignPlacementTest, TheSlotFilterOutlivesRebuildsUntilAllIsPressed) {
  StartOnHull();
  // Added to the design but not placed, so the slot list has a loose part's row beside the hull's.
  screen->Design()->AddComponent(FindComponentDef("Bracing"));
  Click("SDesign_Button_Componets");
  // Rebuilding makes the rows again; the chosen group and the latched button must both survive
  // that, and both must go once "All" is pressed.
  screen->RebuildSlotList();
  EXPECT_EQ(screen->SlotList()->groupFilter, 1u);
  EXPECT_TRUE(Latched("SDesign_Button_Componets"));
  Click("SDesign_Button_All");
  screen->RebuildSlotList();
  EXPECT_EQ(screen->SlotList()->groupFilter, 0u);
  EXPECT_FALSE(Latched("SDesign_Button_Componets"));
}

TEST_F(ShipDesignPlacementTest, TheSizeSliderGivesThePartScale) {
  Slider* slider = nullptr;
  MWin* back = screen->GetFieldWindow(screen->Field("SDesign_Size_Slider_Back"));
  slider = dynamic_cast<Slider*>(back);
  // The field may be the slider itself or a frame around it. In the second case its direct
  // children are searched until one is a slider or the index runs past the last child, which gives
  // null.
  for (int i = 0; slider == nullptr && back != nullptr && back->GetChildAt(i) != nullptr; ++i)
    slider = dynamic_cast<Slider*>(back->GetChildAt(i));
  ASSERT_NE(slider, nullptr);
  // The scale is linear, 0.1 + 0.025 per step: 0 gives 0.1, 50 gives 1.35 and 100 gives 2.6. The
  // middle value tells a straight line from a curve through the same ends.
  for (const auto& [position, scale] : {std::pair{0, 0.1f}, std::pair{100, 2.6f}, std::pair{50, 1.35f}}) {
    slider->SetPosition(position);
    EXPECT_NEAR(screen->GetPreviewScale(), scale, 1e-5f) << position;
  }
}

TEST_F(ShipDesignPlacementTest, KeysActOnTheDesignerAndCameraKeysReachTheFirstShownView) {
  StartOnHull();
  PlaceListed("SDesign_Weapons_Button", "Driver");
  CShipDesignWindow* view = screen->DesignView();
  // H, then Delete on the selected part, then M on another.
  ASSERT_NE(view->GetIndicators(), nullptr);
  // Remembers whether the indicators were visible. After the key, "hidden" must equal the old
  // "shown", which holds only if the key toggled them.
  const bool shown = !view->GetIndicators()->IsHidden();
  ShipDesignKeyHandler(nullptr, 256, 1);
  EXPECT_EQ(view->GetIndicators()->IsHidden(), shown);
  // Delete and M act on the view's selection, so each needs a part selected by its path
  // beforehand.
  view->SelectComponentAtPath(screen->Placements().back().mountPath.c_str());
  const size_t parts = screen->Design()->GetComponents().size();
  // The last argument tells a press (1) from a release (0).
  ShipDesignKeyHandler(nullptr, 257, 0);  // a release does nothing
  EXPECT_EQ(screen->Design()->GetComponents().size(), parts);
  ShipDesignKeyHandler(nullptr, 257, 1);
  EXPECT_EQ(screen->Design()->GetComponents().size(), parts - 1);
  PlaceListed("SDesign_Weapons_Button", "Coil");
  view->SelectComponentAtPath(screen->Placements().back().mountPath.c_str());
  ShipDesignKeyHandler(nullptr, 262, 1);
  EXPECT_EQ(screen->Placements().size(), 1u) << "M lifts the part";

  // With the designer hidden the camera keys go to the shipyard's view.
  MWin* shipyardView = harness.CreateOwner("shipyard view", 0, 0, 100, 100);
  // Registers a second view for the camera keys. The handler takes the first view that is shown,
  // so the designer must be hidden before this one gets any; TearDown removes the registration.
  SetShipDesignKeyView(0, shipyardView);
  screen->ResetDesign();
  screen->Hide(0);
  // Setting up the view may have left notifications behind; from here on the list holds only what
  // the keys cause.
  harness.notifications().clear();
  ShipDesignKeyHandler(nullptr, 260, 1);  // "4": the top view
  ShipDesignKeyHandler(nullptr, 273, 1);  // Ctrl+Right
  ASSERT_EQ(harness.notifications().size(), 2u);
  EXPECT_EQ(MWinKind(harness.notifications()[0].message), 1077u);
  EXPECT_EQ(MWinKind(harness.notifications()[1].message), 1074u);
  ShipDesignKeyHandler(nullptr, 257, 1);  // the designer's own keys do nothing while it is hidden
  EXPECT_EQ(harness.notifications().size(), 2u);
}

TEST_F(ShipDesignPlacementTest, APartCarryingAnotherIsNeitherRemovedNorMoved) {
  // A mount of our own: a part whose model has hard points of its own.
  qvtest::TestPart("Mount", {{"ComponentClass", "1"}, {"Size", "1"}, {"Model", "TinyHull"}});
  StartOnHull();
  // Its class makes Mount a weapon, so it goes onto a "W" hard point of the hull, while its hull
  // model brings hard points of its own.
  PlaceListed("SDesign_Weapons_Button", "Mount");
  const std::string mount = screen->Placements().back().mountPath;
  ASSERT_FALSE(mount.empty());
  // Guns on the next free weapon mounts until one sits on the mount.
  std::string carried;
  // The order in which mounts are filled isn't assumed: guns are placed until one lands on the
  // mount, at most twelve. If a gun finds no place, the number of placements stays the same and
  // the loop ends.
  for (int i = 0; i < 12 && carried.empty(); ++i) {
    const size_t before = screen->Placements().size();
    PlaceListed("SDesign_Weapons_Button", "Driver");
    if (screen->Placements().size() == before) break;
    const std::string path = screen->Placements().back().mountPath;
    // A carried part's path is its carrier's path, "|" and its own hard point. Searching from
    // position 0 makes this a prefix test, and the "|" keeps a path such as "W1" from matching
    // "W10".
    if (path.rfind(mount + "|", 0) == 0) carried = path;
  }
  ASSERT_FALSE(carried.empty()) << "no gun on the mount's own hard points";
  ASSERT_TRUE(screen->DesignView()->HasChildComponents(mount.c_str()));
  const size_t parts = screen->Design()->GetComponents().size();
  const size_t placed = screen->Placements().size();
  // Both actions are checked against the same counts, since neither may change anything. The
  // selection is made again each time because both actions depend on it.
  for (const char* action : {"remove", "move"}) {
    screen->DesignView()->SelectComponentAtPath(mount.c_str());
    if (std::string(action) == "remove") {
      screen->RemovePart();
    } else {
      screen->MovePart();
    }
    EXPECT_EQ(screen->Design()->GetComponents().size(), parts) << action;
    EXPECT_EQ(screen->Placements().size(), placed) << action;
    // Only the success counts here: the mount still has its model on the hull.
    std::string model;
    EXPECT_TRUE(screen->DesignView()->GetMountedModel(mount.c_str(), model)) << action;
  }
}

TEST_F(ShipDesignPlacementTest, AFilterWithoutACaptionShowsEveryRow) {
  // A weapon without a category: its label is empty, and so is the third
  // filter button's caption.
  qvtest::TestPart("Plain",
                   {{"ComponentClass", "1"}, {"Size", "2"}, {"Damage", "1"}, {"Model", "RailCannon"}});
  Click("SDesign_Weapons_Button");
  ASSERT_EQ(RowNames(screen->PartsList()).size(), 4u);
  ASSERT_FALSE(Hidden("SDesign_Button_Filter_3"));
  EXPECT_STREQ(Button("SDesign_Button_Filter_3")->GetText(), "");
  // A real filter is latched first, leaving two rows. The press on the captionless button then has
  // something to undo, and all four rows must return, not just Plain.
  Click("SDesign_Button_Filter_1");
  EXPECT_EQ(RowNames(screen->PartsList()).size(), 2u);
  Click("SDesign_Button_Filter_3");
  EXPECT_EQ(RowNames(screen->PartsList()).size(), 4u);
  // Neither button stays latched: the captionless one doesn't act as a filter, and the earlier one
  // is released.
  EXPECT_FALSE(Latched("SDesign_Button_Filter_3"));
  EXPECT_FALSE(Latched("SDesign_Button_Filter_1"));
}

TEST_F(ShipDesignPlacementTest, TheModulesListedFollowEverySpecialModuleOfTheDesign) {
  qvtest::TestPart(
      "Barracks", {{"ComponentClass", "0"}, {"Size", "5"}, {"Model", "TroopsModule"}, {"Ability", "Troops"}});
  qvtest::TestPart("Builder", {{"ComponentClass", "0"},
                               {"Size", "5"},
                               {"Model", "ConstructorModule"},
                               {"Ability", "ConstructStarbase"}});
  qvtest::TestPart(
      "Hauler",
      {{"ComponentClass", "0"}, {"Size", "5"}, {"Model", "MiningModule"}, {"Ability", "SpaceTruck"}});
  using Names_ = std::vector<std::string>;
  // The expected lists are alphabetical because the names are sorted before comparison; the order
  // of the list itself isn't tested here.
  const Names_ all{"Barracks", "Builder", "Colony", "Hauler", "Market", "Tanks"};
  const Names_ onlyPlain{"Tanks"};
  const Names_ noCargo{"Barracks", "Colony", "Tanks"};
  // Each case names the module already in the design and the modules still offered. Plain Tanks
  // limits nothing; Market, Builder or Hauler leaves only plain modules; Colony or Barracks still
  // allows both of those, but no trade, construction or hauling module.
  const struct {
    const char* module;
    const Names_& listed;
  } cases[] = {
      {nullptr, all},        {"Tanks", all},      {"Market", onlyPlain}, {"Builder", onlyPlain},
      {"Hauler", onlyPlain}, {"Colony", noCargo}, {"Barracks", noCargo},
  };
  StartOnHull();
  for (const auto& c : cases) {
    screen->StartFromHull(screen->EnsurePartEntry("Frame", "S0", 0));
    if (c.module != nullptr) screen->Design()->AddComponent(FindComponentDef(c.module));
    // Pressing the current category again doesn't fill its list anew. Going through the weapons
    // makes the modules be listed afresh for the changed design.
    Click("SDesign_Weapons_Button");
    Click("SDesign_Modules_Button");
    std::vector<std::string> names = RowNames(screen->PartsList());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.listed) << (c.module != nullptr ? c.module : "no module");
  }
}

TEST_F(ShipDesignPlacementTest, ASensorShowsItsCostForTheLocalEmpireAndOtherPartsTheirPlainCost) {
  // The wonder that makes both parts cheaper stands on a planet of the
  // local empire.
  classColony* home = world.AddColony(3, 3, 0, 5);
  qvtest::SurfaceProbe* surface = world.AttachSurface(home);
  IPlanetImprovement* beacon = world.Make("Beacon");
  surface->PutOnTile(beacon, PlanetTile{2, 3}, true);
  // Gives back the reference from Make. The wonder is still used on the next line, so the tile
  // must hold it by now.
  beacon->Release();
  world.Galaxy().Wonders().RegisterWonder(beacon);
  // The two parts have the same prices, 10 and 4 with the wonder, and differ only in class and
  // model. A different price in their texts therefore comes from the class.
  const auto cheaper = [](const char* name, const char* componentClass, const char* model) {
    qvtest::TestPart(name, {{"ComponentClass", componentClass},
                            {"Size", "1"},
                            {"Cost", "10"},
                            {"AltCost", "4"},
                            {"AltCostPrereq", "GA:Beacon"},
                            {"SensorRange", "2"},
                            {"Model", model}});
  };
  cheaper("Eye", "4", "OpticalArray");
  cheaper("Gun", "1", "MassDriver");
  // Makes sure the lower price really applies to the local empire; without that, the plain price
  // shown for the gun would prove nothing.
  ASSERT_EQ(FindComponentDef("Eye")->GetCostFor(world.local), 4);
  const std::string cost = std::string(g_pStringTable->GetString("SDesignEntryWnd", "Cost")) + ": ";
  const std::string eye = screen->GetPartDescription(screen->EnsurePartEntry("Eye", "S0", 0));
  const std::string gun = screen->GetPartDescription(screen->EnsurePartEntry("Gun", "S0", 0));
  // The line break belongs to the search text: it ends the number, so "4" can't match the start of
  // a longer one.
  EXPECT_NE(eye.find(cost + "4\n"), std::string::npos) << eye;
  EXPECT_NE(gun.find(cost + "10\n"), std::string::npos) << gun;
}

TEST_F(ShipDesignPlacementTest, ThePartRegistrysSeamEmptiesTheCacheAndTheBuiltTable) {
  Click("SDesign_Weapons_Button");
  screen->BuildStyleEntries(COMPONENT_STRUCTURE, "S1", 1);
  const size_t cached = screen->CachedEntryCount();
  // Three weapons and Bracing in style 1 make at least four rows, so both kinds of row are there
  // to be emptied.
  ASSERT_GT(cached, 3u);
  // What the registry calls before its definitions are cleared or replaced.
  ClearShipDesignPartCache();
  EXPECT_EQ(screen->CachedEntryCount(), 0u);
  // The list must let go of its rows as well, or it would go on showing rows the cache has given
  // up.
  EXPECT_TRUE(RowNames(screen->PartsList()).empty());
  // The table of built styles went too: style 1's extras are built again.
  screen->BuildStyleEntries(COMPONENT_STRUCTURE, "S1", 1);
  // Had the table of built styles survived, the call above would have done nothing and the count
  // would be 0.
  EXPECT_EQ(screen->CachedEntryCount(), 1u) << "Bracing in style 1";
}

// The view's notifications, recorded while the key map's handler raises
// them (the view keeps its own procedure).
MWinMessageProc g_keyTestViewProc = nullptr;
// Records the notification, then hands it to the view's own procedure, so the view behaves as
// usual. That procedure is kept in a global because a plain function pointer can't carry it.
LONG KeyTestViewTap(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  qvtest::WindowHarness::RecordNotification(window, message, wparam, lparam);
  return g_keyTestViewProc != nullptr ? g_keyTestViewProc(window, message, wparam, lparam) : 0;
}

TEST_F(ShipDesignPlacementTest, EveryCameraKeyOfTheMapReachesTheDesignView) {
  StartOnHull();
  harness.keyMaps().CreateMap("ShipDesignKeyCallback", &ShipDesignKeyHandler, screen, kShipDesignKeys, 1);
  ASSERT_EQ(harness.keyMaps().Activate("ShipDesignKeyCallback", 0), 0);
  CShipDesignWindow* view = screen->DesignView();
  // The old procedure is saved before the tap replaces it; in the other order the tap would call
  // itself without end.
  g_keyTestViewProc = view->messageProc;
  view->messageProc = &KeyTestViewTap;
  harness.SetOwnerUnderTest(view);
  // The expected names are those of the camera control's buttons, not of the keys: the left arrow,
  // for example, gives "Camera_Rotate_Right".
  const struct {
    const char* key;
    const char* button;
  } cases[] = {
      {"'1'", "Camera_Rotate_Default"},
      {"'2'", "Camera_Rotate_Front"},
      {"'3'", "Camera_Rotate_Side"},
      {"'4'", "Camera_Rotate_Top"},
      {"0xBB", "Camera_Zoom_Out"},
      {"0x6B", "Camera_Zoom_Out"},
      {"0xBD", "Camera_Zoom_In"},
      {"0x6D", "Camera_Zoom_In"},
      {"VK_UP CTRL", "Camera_Rotate_Up"},
      {"VK_DOWN CTRL", "Camera_Rotate_Down"},
      {"VK_LEFT CTRL", "Camera_Rotate_Right"},
      {"VK_RIGHT CTRL", "Camera_Rotate_Left"},
  };
  for (const auto& c : cases) {
    harness.notifications().clear();
    // The release is sent without the modifier, so "VK_UP CTRL" becomes "VK_UP". A key without a
    // space stays whole, since the search then finds no end.
    const std::string key = std::string(c.key).substr(0, std::string(c.key).find(' '));
    ASSERT_TRUE(harness.RunText(std::string("WM_KEYDOWN ") + c.key + "\nWM_KEYUP " + key)) << c.key;
    ASSERT_EQ(harness.notifications().size(), 1u) << c.key << ": one command, on the press only";
    EXPECT_STREQ(CCameraControlWnd::ButtonName(MWinKind(harness.notifications()[0].message)), c.button)
        << c.key;
  }
  // Without Ctrl the arrows are no keys of the map.
  harness.notifications().clear();
  ASSERT_TRUE(harness.RunText("WM_KEYDOWN VK_UP\nWM_KEYUP VK_UP"));
  EXPECT_TRUE(harness.notifications().empty());
  // The view gets its own procedure back and the key map goes while the screen it was made for
  // still exists.
  view->messageProc = g_keyTestViewProc;
  harness.SetOwnerUnderTest(nullptr);
  harness.keyMaps().DestroyAll();
}

// The first "_" parts prefix from model, so "S12_Pod_Mk2.x" gives "S12" and "Pod_Mk2". Both sides
// must be non-empty, and a "." must follow the model.
TEST(ShipDesignModelNames, AMountedModelNameIsReadWithinItsBounds) {
  struct Case {
    const char* file;
    bool ok;
    const char* prefix;
    const char* model;
  };
  const Case cases[] = {
      {"S0_MassDriver.x", true, "S0", "MassDriver"},
      {"S12_Pod_Mk2.x", true, "S12", "Pod_Mk2"},
      {"a.b_c.x", false, "", ""},  // the "." before the "_" gave a negative length
      {"NoUnderscore.x", false, "", ""},
      {"S0_.x", false, "", ""},
      {"_Pod.x", false, "", ""},
      {"S0_Pod", false, "", ""},
  };
  for (const Case& c : cases) {
    std::string prefix, model;
    EXPECT_EQ(ParseMountedModelName(c.file, prefix, model), c.ok) << c.file;
    // After a refusal the two output strings are not looked at, so callers should rely on the
    // return value alone.
    if (c.ok) {
      EXPECT_EQ(prefix, c.prefix) << c.file;
      EXPECT_EQ(model, c.model) << c.file;
    }
  }
}

}  // namespace
