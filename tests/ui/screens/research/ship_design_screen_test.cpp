// The ship designer over the small colony game on the recording device,
// with parts-list rows handed to SelectEntry (the browser fills the real
// list): Clear on a fresh screen, the lose-changes question on leaving and
// on another hull, the figures' units and truncations, the bars of a part
// that does not fit, the dials' snapping by preference, the star
// background's preference, and that designing changes nothing in the game.
#include "ui/screens/research/ship_design_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/core_unknown.h"
#include "core/string_table.h"
#include "data/component_def.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_saves.h"
#include "graphics/ship_graphic.h"
#include "ports/interface_color.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene_node.h"
#include "tests/game/colony_world.h"
#include "tests/game/preferences_scope.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/research/designer_on_game_screen.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/slider.h"
#include "ui/framework/value_displays.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/research/component_entry_wnd.h"
#include "ui/screens/research/ship_design_window.h"

namespace {

// Expected texts take their unit label from the loaded string table, so they follow a change of
// wording there; only the number is spelled out in a test.
std::string Units(const char* entry) { return g_pStringTable->GetString("Units", entry); }

// Fixture for a designer opened on a game screen in the small colony world. Tests make rows with
// Row, press buttons with Click and settle the lose-changes question with Answer. Rows, globals
// and the list are given back in TearDown, before the members themselves are destroyed.
class ShipDesignScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedInterface = g_ulInterfaceColor;
    // The interface colour is a process-wide global, so it is replaced by a known value here and
    // put back in TearDown; otherwise the bar colour checks would depend on whichever test ran
    // before.
    g_ulInterfaceColor = kInterface;
    // A cost of 99 gives a maintenance of 2.97, a value where cutting (2) and rounding (3) differ.
    hull = qvtest::TestPart("TestHull", {{"ComponentClass", "6"},
                                         {"Size", "20"},
                                         {"HP", "30"},
                                         {"Speed", "2"},
                                         {"Cost", "99"},
                                         {"Model", "SmallHull"}});
    otherHull = qvtest::TestPart(
        "OtherHull", {{"ComponentClass", "6"}, {"Size", "40"}, {"Cost", "10"}, {"Model", "MediumHull"}});
    gun = qvtest::TestPart("TestGun", {{"ComponentClass", "1"},
                                       {"Size", "3"},
                                       {"Damage", "4"},
                                       {"Class", "1"},
                                       {"Cost", "5"},
                                       {"Model", "Gun"}});
    // Size 500 against a hull of Size 20 makes this the part that cannot fit, while the gun's Size
    // 3 can.
    hugeModule = qvtest::TestPart(
        "HugeModule", {{"ComponentClass", "0"}, {"Size", "500"}, {"Cost", "5"}, {"Model", "Pod"}});
    // The question's record is kept to answer it.
    screen = qvtest::OpenDesignerOnGameScreen(harness.root(), popups, questions, gameScreen);
    // Row builds its entries on this list, so TearDown deletes it only after the rows have been
    // released.
    list = new CustomListBox(harness.root(), 900);
  }
  void TearDown() override {
    g_ulInterfaceColor = savedInterface;
    // The popups go first and both globals are nulled, so that neither pointer is left for a later
    // test to follow.
    popups.Clear(0);
    g_pPopupManager = nullptr;
    g_pGameScreen = nullptr;
    // The designer's cache gives its rows back (a window does not delete its children).
    screen->ResetDesign();
    // The cache must let go of its rows while the screen and the list still exist, so this comes
    // before the fixture's own releases and the delete.
    screen->ReleaseEntryCache();
    for (CComponentEntryWnd* row : rows) row->Release();
    delete list;
  }
  // Makes a new row on each call, even for the same part. The reference added here belongs to the
  // rows vector and is dropped in TearDown, so tests can pass the result on without releasing it.
  CComponentEntryWnd* Row(CComponentDef* part) {
    auto* row = new CComponentEntryWnd(list, nullptr);
    row->AddRef();
    rows.push_back(row);
    row->FillComponentEntry(part, "S0", 0);
    return row;
  }
  // Hands the screen the activation message for the field directly; no pointer position or hit
  // test takes part.
  void Click(const char* objId) {
    screen->OnMessage(screen, MWinMessage(MWIN_MSG_ACTIVATE, screen->Field(objId)), 0, 0);
  }
  // Answers the one waiting question with its first (1) or second (2)
  // button.
  void Answer(int button) {
    // Guards the front() below. A failed ASSERT returns from Answer only, so the calling test
    // carries on with its next line.
    ASSERT_EQ(questions.size(), 1u);
    // The question is moved out and the list emptied before OnResult runs: the local owner keeps
    // the prompt alive during the call, and a question raised by the answer would be left as the
    // only one waiting.
    std::unique_ptr<CMessageData> question = std::move(questions.front());
    questions.clear();
    ASSERT_NE(dynamic_cast<CLoseShipDesignChangesPrompt*>(question.get()), nullptr);
    EXPECT_EQ(question->strText, g_pStringTable->GetString("Dialog", "LoseDesignChanges"));
    question->OnResult(nullptr, button);
  }
  // Gives null when the field's window is not a Slider, so callers assert on the result before
  // reading it.
  Slider* Bar(const char* objId) { return dynamic_cast<Slider*>(screen->GetFieldWindow(screen->Field(objId))); }

  // Members are built in this order and destroyed in reverse, so the window harness goes before
  // the world and the world before the installed screens.
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  std::vector<std::unique_ptr<CMessageData>> questions;
  CGameScreen* gameScreen = nullptr;
  CShipDesignScreen* screen = nullptr;
  CustomListBox* list = nullptr;
  std::vector<CComponentEntryWnd*> rows;
  // Differs from the red 0xFFFF0000 of the bars, so a plain comparison tells the normal state from
  // the does-not-fit state.
  static constexpr DWORD kInterface = 0xFF00CCFFu;
  DWORD savedInterface = 0;
  CComponentDef *hull = nullptr, *otherHull = nullptr, *gun = nullptr, *hugeModule = nullptr;
};

TEST_F(ShipDesignScreenTest, ClearOnAFreshScreenDoesNothingAtAll) {
  ASSERT_EQ(gameScreen->SubScreen(CShipDesignScreen::kGameScreenMode), screen);
  ASSERT_NE(screen->DesignView(), nullptr);
  MWin* camera = screen->FindWindowByName("Camera_Control_Back");
  ASSERT_NE(camera, nullptr);
  // The hidden flag is read from the parent because the panel is what gets shown or hidden, not
  // the control found by name.
  EXPECT_EQ(camera->parent->flags & MWF_HIDDEN, 0u) << "the camera panel shows";
  EXPECT_EQ(screen->FieldText("SDesign_Class_Value"), g_pStringTable->GetString("SDesignWnd", "NewDesign"));
  Click("SDesign_Button_Clear");
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(screen->Design(), nullptr);
  screen->StartFromHull(Row(hull));
  ASSERT_NE(screen->Design(), nullptr);
  Click("SDesign_Button_Clear");
  EXPECT_TRUE(questions.empty()) << "a design started but not changed is not asked about";
}

TEST_F(ShipDesignScreenTest, TheGameScreensModeShowsTheLocalPlayersColours) {
  screen->Show();  // the fixture's player was for that showing
  screen->Hide(0);
  // The colour changes after a full show and hide, so the new value can only appear if the mode
  // switch reads the banner again.
  world.local->Banner().m_BaseColor = 0xFF336699u;
  gameScreen->SwitchScreen(CShipDesignScreen::kGameScreenMode, false);
  EXPECT_FALSE(screen->IsHidden());
  // Channels are fractions of 255: blue 0x99 is 153 / 255 = 0.6 and red 0x33 is 51 / 255 = 0.2.
  // Checking two unequal channels also catches a swapped byte order.
  EXPECT_NEAR(screen->Colour(0).b, 0x99 / 255.0f, 1e-4f);
  EXPECT_NEAR(screen->Colour(0).r, 0x33 / 255.0f, 1e-4f);
}

TEST_F(ShipDesignScreenTest, LeavingAModifiedDesignAsksAndOnlyTheFirstButtonDiscardsIt) {
  screen->Show();
  screen->StartFromHull(Row(hull));
  // Starting from a hull leaves the design unmodified, so the flag is set by hand to make leaving
  // raise the question.
  screen->SetModified(true);
  Click("SDesign_Button_Close");
  Answer(2);
  EXPECT_NE(screen->Design(), nullptr);
  EXPECT_TRUE(screen->IsModified());
  EXPECT_FALSE(screen->IsHidden());

  // Hiding asks the same question instead of hiding.
  screen->Hide(0);
  EXPECT_FALSE(screen->IsHidden());
  Answer(1);
  EXPECT_EQ(screen->Design(), nullptr);
  EXPECT_FALSE(screen->IsModified());
  EXPECT_TRUE(screen->IsHidden());
  // The first answer also completes the leaving that was held back: the game screen ends in the
  // shipyard mode.
  EXPECT_EQ(gameScreen->Mode(), CShipDesignScreen::kShipyardMode);
}

TEST_F(ShipDesignScreenTest, AnotherHullWhileModifiedAsksFirstThenStandsOnTheNewHull) {
  screen->StartFromHull(Row(hull));
  screen->SetModified(true);
  screen->SelectEntry(Row(otherHull));
  EXPECT_EQ(screen->Design()->GetComponents().front(), hull) << "nothing changes before the answer";
  Answer(1);
  ASSERT_NE(screen->Design(), nullptr);
  // Comparing the whole list shows that the new hull replaced the old design and was not added to
  // it.
  EXPECT_EQ(screen->Design()->GetComponents(), std::vector<CComponentDef*>{otherHull});
  EXPECT_FALSE(screen->IsModified());
  // Unchanged, another hull needs no question.
  screen->SelectEntry(Row(hull));
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(screen->Design()->GetComponents(), std::vector<CComponentDef*>{hull});
}

TEST_F(ShipDesignScreenTest, FiguresCutMaintenanceTowardZeroAndShowRangeInFifteenths) {
  screen->StartFromHull(Row(hull));
  screen->UpdateStats(screen->Design());
  EXPECT_EQ(screen->StatText(CShipDesignScreen::kStatCost), "99 " + Units("Money"));
  EXPECT_EQ(screen->StatText(CShipDesignScreen::kStatMaintenance), "2 " + Units("Money")) << "2.97 cuts to 2";
  EXPECT_EQ(screen->StatText(CShipDesignScreen::kStatHitPoints), "30 " + Units("HPUnit"));
  EXPECT_EQ(screen->FieldText("SDesign_Beam_Value"), "0");

  // Range: the hull's own range on top of the design's range components.
  const LONG base = screen->Design()->GetRange();
  // The shown figure is range / 15 with one decimal: 45 gives 3.0, and 50 gives 3.33, shown as
  // 3.3.
  for (const auto& [range, shown] : {std::pair{45, "3.0"}, std::pair{50, "3.3"}}) {
    const std::string name = "RangeHull" + std::to_string(range);
    // The hull carries only the difference to the base range, so the design's total comes to
    // exactly 45 or 50. The name includes the range to keep the two test parts apart.
    CComponentDef* ranged = qvtest::TestPart(name.c_str(), {{"ComponentClass", "6"},
                                                            {"Size", "20"},
                                                            {"Range", std::to_string(range - base).c_str()},
                                                            {"Model", "SmallHull"}});
    screen->StartFromHull(Row(ranged));
    ASSERT_EQ(screen->Design()->GetRange(), range);
    screen->UpdateStats(screen->Design());
    EXPECT_EQ(screen->StatText(CShipDesignScreen::kStatRange), std::string(shown) + " " + Units("RangeUnit"));
  }
  auto* stats = dynamic_cast<CustomListBox*>(screen->GetFieldWindow(screen->Field("SDesign_Stats_List_Back")));
  ASSERT_NE(stats, nullptr);
  // The figures have been updated three times by now, so six rows also shows that an update does
  // not append to the earlier ones.
  EXPECT_EQ(stats->rows.size(), 6u);
}

TEST_F(ShipDesignScreenTest, APartThatDoesNotFitTurnsBothBarsRedAndStopsTheNeededBarAtTheCapacity) {
  screen->StartFromHull(Row(hull));
  Slider* capacity = Bar("SDesign_SlotBar_Value");
  Slider* needed = Bar("SDesign_SlotBar_Needed_Value");
  ASSERT_NE(capacity, nullptr);
  ASSERT_NE(needed, nullptr);
  const int room = capacity->maximum;
  EXPECT_GT(room, 0);
  screen->UpdateNeededBar(Row(gun));
  // The needed bar shows the design's used size with the gun included, not the gun's size alone.
  EXPECT_EQ(needed->value, screen->Design()->GetUsedSizeWith(gun));
  EXPECT_EQ(needed->colour, kInterface);
  screen->UpdateNeededBar(Row(hugeModule));
  EXPECT_EQ(needed->maximum, room);
  // The value stops at the capacity although the part alone is Size 500; the red colour is what
  // tells that it does not fit.
  EXPECT_EQ(needed->value, room);
  EXPECT_EQ(needed->colour, 0xFFFF0000u);
  EXPECT_EQ(capacity->colour, 0xFFFF0000u);
  EXPECT_FALSE(screen->CanAddPart(hugeModule, screen->Design(), false));
  EXPECT_TRUE(questions.empty()) << "no message unless asked";
  // Showing the huge module on the bar did not add it, so the gun still fits afterwards.
  EXPECT_TRUE(screen->CanAddPart(gun, screen->Design(), false));
}

TEST_F(ShipDesignScreenTest, DialsSnapByTheRotatePartsPreference) {
  auto* yaw = dynamic_cast<Dial*>(screen->GetFieldWindow(screen->Field("SDesign_Dial_Yaw")));
  ASSERT_NE(yaw, nullptr);
  struct Case {
    int preference;
    float step;
  };
  // The preference is a code, not an angle: 0 gives 90 degrees and 6 gives a step of zero. The -1
  // stands for a missing entry, which gives the same 45 degrees as 9.
  for (const Case& c : {Case{-1, 45.0f}, Case{6, 0.0f}, Case{0, 90.0f}, Case{9, 45.0f}}) {
    SCOPED_TRACE(c.preference);
    // The scope lasts for one pass of the loop, so UpdateFields has to run inside it to pick up
    // this case's value.
    qvtest::PreferencesScope preferences(
        c.preference == -1 ? "" : "[Interface]\nRotateParts=" + std::to_string(c.preference) + "\n");
    screen->UpdateFields();
    EXPECT_NEAR(yaw->GetStepDegrees(), c.step, 1e-3f);
  }
}

TEST_F(ShipDesignScreenTest, TheStarBackgroundFollowsItsPreferenceEachTimeTheScreenShows) {
  ISceneNode* stars = screen->DesignView()->GetBackgroundNode();
  ASSERT_NE(stars, nullptr);
  {
    qvtest::PreferencesScope preferences("[Interface]\nHideNebulasAndStars=1\n");
    screen->Show();
    EXPECT_TRUE(stars->IsHidden());
    // Hiding makes the Show below a new showing, which is when the preference is read again. No
    // design is open, so no question holds the hiding back.
    screen->Hide(0);
  }
  qvtest::PreferencesScope preferences("[Interface]\nHideNebulasAndStars=0\n");
  screen->Show();
  EXPECT_FALSE(stars->IsHidden());
}

TEST_F(ShipDesignScreenTest, OpeningAndEditingAnUnsavedDesignLeaveTheGameAsItWas) {
  // Taken before the screen is shown, so the comparison at the end covers showing, editing and
  // discarding together.
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  screen->Show();
  screen->StartFromHull(Row(hull));
  screen->SelectEntry(Row(gun));
  screen->Design()->AddComponent(gun);
  screen->SetModified(true);
  screen->UpdateStats(screen->Design());
  screen->ResetDesign();
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
}

// A part that carries the empire's logo is previewed with it, and the
// preview stays the model's only holder: the model goes when it does.
TEST_F(ShipDesignScreenTest, ALogoPartsPreviewIsTheOnlyHolderOfItsModel) {
  ASSERT_EQ(ResourceManagerSetBaseDirectory("gfx"), S_OK);
  ASSERT_EQ(ResourceManagerRegisterFiles(QV_GFX_FOLDER, "*.fx"), S_OK);
  ASSERT_EQ(ResourceManagerRegisterFiles(QV_GFX_FOLDER, "*.x"), S_OK);
  // The logo is set before the preview is built, since the part asks for it through ApplyCivLogo.
  world.local->Banner().m_Logo = "Gfx\\Race\\Logo.png";
  CComponentDef* pod = qvtest::TestPart("LogoPod", {{"ComponentClass", "0"},
                                                    {"Size", "5"},
                                                    {"Cost", "5"},
                                                    {"Model", "AblativeArmor"},
                                                    {"ApplyCivLogo", "1"}});
  auto* preview =
      dynamic_cast<CModelViewWindow*>(screen->GetFieldWindow(screen->Field("SDesign_Part_Picture_Static")));
  ASSERT_NE(preview, nullptr);
  screen->ShowPartDetails(pod, "S0_AblativeArmor.x");
  ISceneNode* model = preview->GetModel();
  ASSERT_NE(model, nullptr);
  // This reference keeps the object alive after the preview lets go, so the raw model pointer can
  // still be used below.
  const CCoreRef<IShipGraphic> ship = CoreQueryInterface<IShipGraphic>(model, IID_IShipGraphic);
  ASSERT_TRUE(ship);
  EXPECT_NE(ship->GetHullFrame(), nullptr);
  preview->ReleaseModel();
  // Gives back the reference that came with GetModel and reads the count that remains: 1 is the
  // ship reference above. Another holder left behind would make it 2 or more.
  EXPECT_EQ(model->Release(), 1u) << "only the interface holder is left";
  DestroyGlobalResourceManager();
}

}  // namespace
