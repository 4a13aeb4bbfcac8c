// The quick project dialog over the game model's small galaxy, on the
// recording device: popup kind 21 opens it; in the ship mode the list
// holds the designs the filter lets through behind "BuildNothing", each
// choice becomes the colony's project at once and Cancel gives the former
// one back; the filter outlives the dialog; the build time without
// production; when Buy is refused; and in the improvement mode a chosen
// queue entry moves to the head.
#include "ui/screens/planet/quick_project_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/game_types.h"
#include "data/planet_improvement.h"
#include "data/ship_types.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "platform/text.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/planet/buildable_designs.h"
#include "ui/framework/list_box.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/screens_shell.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/purchase_wnd.h"

namespace {

// Each test drives the dialog as a player would: a request goes to the popup manager, Update turns
// it into a visible window, and list selections or button messages then act on one colony of the
// local empire. Results are read back from the colony's project, the galaxy's filter setting and
// the dialog's own rows and fields. Colony, treasury and filter keep their values between openings
// within a test, so a step that depends on one sets it before it opens the dialog.
class QuickProjectTest : public ::testing::Test {
 protected:
  // Starts from a state in which a ship can be built and bought: a starport, production 10, a
  // treasury of 500 and five buildable designs. The tests then take single conditions away. The
  // starport and production are set before RecountColonies, so the recount already sees them.
  void SetUp() override {
    g_pPopupManager = &popups;
    purchase = CreatePurchaseWindow(harness.root());
    dialog = CreateQuickProjectWindow(harness.root());
    g_QuickProjectCommands.Install(dialog);  // as the program's composition does
    colony = world.AddColony(4, 5, 0, 3000);
    colony->m_lStarport = 1;
    colony->m_lMilitaryProduction = 10;
    world.local->Planets().RecountColonies();
    world.local->Treasury().m_Treasury = 500;
    custom = world.AbilityDesign("Longbow", "Survey");
    // This mark is what separates the custom design from the other four: the user-defined filter
    // keeps it and the predefined filter drops it.
    custom->SetUserDefined(1);
    qvtest::MakeDesignsBuildable(*world.local, style, {world.warship, world.scout, world.trooper, world.freighter, custom});
    world.Galaxy().Settings().SetBuildListFilter(CQuickProjectWnd::kFilterAll);
  }
  // The fixture's style is declared after the world and therefore destroyed before it, so the
  // empire's pointer to it is cleared first. The queue is emptied while the windows still exist,
  // and the global is reset because the manager it points to dies with the fixture.
  void TearDown() override {
    world.local->Ships().SetShipStyle(nullptr);
    popups.Clear(0);
    g_pPopupManager = nullptr;
  }
  // UIShowQuickProject only files the request; the window appears in the Update that follows. A
  // failed ASSERT ends this helper, not the test that called it.
  void Open(LONG mode) {
    UIShowQuickProject(colony->GetPlanet(), mode, 0);
    popups.Update();
    ASSERT_FALSE(dialog->IsHidden());
    ASSERT_NE(dialog->GetList(), nullptr);
  }
  // Sends the activation straight to the dialog's handler, so no mouse position or layout plays a
  // part. Field answers 0xFFFF for an id it does not know, which would otherwise travel on as a
  // field number.
  void Press(const char* objId) {
    const WORD field = dialog->Field(objId);
    ASSERT_NE(field, 0xFFFF) << objId;
    dialog->OnMessage(dialog, MWinMessage(MWIN_MSG_ACTIVATE, field), 0, 0);
  }
  // Takes a row's identifier, not its position: a design's identifier in ship mode, -1 for
  // "BuildNothing", the queue position in improvement mode. SelectById reports success as 0.
  void Choose(LONG id) {
    ASSERT_EQ(dialog->GetList()->SelectById(static_cast<DWORD>(id), true), 0) << id;
  }
  // The list's texts in order.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (const ListBoxItem* item = dialog->GetList()->FirstItem(); item != nullptr; item = item->next)
      rows.emplace_back(ListBox::ItemText(item));
    return rows;
  }
  // No selection gives -2 because -1 is already the identifier of the "BuildNothing" row. The cast
  // to LONG brings that -1 back from the unsigned value Choose passes in.
  LONG Selected() {
    const ListBoxItem* item = dialog->GetList()->GetSelectedItem();
    return item != nullptr ? static_cast<LONG>(item->identifier) : -2;
  }
  // Copies the name into a string so that comparisons go by content; an empty string means the
  // colony has no military project.
  std::string Project() const { return colony->m_szMilitaryProject; }

  // Members are built in this order and destroyed in reverse, so the popup manager goes before the
  // windows' harness, and the harness before the world.
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  CShipStyle style;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  CPurchaseWnd* purchase = nullptr;
  CQuickProjectWnd* dialog = nullptr;
  classColony* colony = nullptr;
  classShipTypes* custom = nullptr;
};

TEST_F(QuickProjectTest, ShipChoicesTakeEffectAtOnceAndCancelGivesTheFormerOneBack) {
  const std::string nothing = g_pStringTable->GetString("QuickProjectWnd", "BuildNothing");
  struct Step {
    const char* what;
    classShipTypes* before;   // the colony's project when the dialog opens
    LONG filter;              // the filter the galaxy holds
    classShipTypes* choose;   // null: choose nothing in the list
    bool cancel;              // Cancel, else Done
    // For null the test expects identifier -1, meaning the "BuildNothing" row is the selected one,
    // and not the -2 of an empty selection.
    classShipTypes* shown;    // selected when the dialog opens (null: "BuildNothing")
    classShipTypes* after;    // the project at the end (null: none)
  };
  const Step steps[] = {
      {"the project shows selected", world.warship, CQuickProjectWnd::kFilterAll, nullptr, false, world.warship,
       world.warship},
      {"a choice stays after Done", world.warship, CQuickProjectWnd::kFilterAll, world.scout, false,
       world.warship, world.scout},
      {"Cancel gives the former design back", world.warship, CQuickProjectWnd::kFilterAll, world.scout, true,
       world.warship, world.warship},
      {"Cancel gives no design back when there was none", nullptr, CQuickProjectWnd::kFilterAll, world.scout,
       true, nullptr, nullptr},
      {"a design the filter hides: nothing selected, the project kept", world.warship,
       CQuickProjectWnd::kFilterUserDefined, nullptr, false, nullptr, world.warship},
  };
  // In the third step the warship is the project, choosing the scout replaces it while the dialog
  // is still open, and Cancel brings the warship back. In the last step the filter hides the
  // warship, so "BuildNothing" is selected, yet closing with Done leaves the warship in place:
  // only an actual choice changes the project.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Must precede Open, since the dialog notes the project it finds on showing, and Cancel goes
    // back to that one. A null design clears the project.
    colony->BuildShip(step.before, 0);
    world.Galaxy().Settings().SetBuildListFilter(step.filter);
    Open(CQuickProjectWnd::kShipMode);
    EXPECT_EQ(Rows().front(), nothing);
    EXPECT_EQ(Selected(), step.shown != nullptr ? step.shown->GetIdentifier() : -1);
    EXPECT_EQ(Project(), step.before != nullptr ? step.before->GetName() : "");
    EXPECT_EQ(dialog->ProjectAtShow(), step.before != nullptr ? step.before->GetIdentifier() : -1);
    if (step.choose != nullptr) {
      Choose(step.choose->GetIdentifier());
      EXPECT_EQ(Project(), step.choose->GetName());
      EXPECT_EQ(dialog->FieldText("QuickProject_FText_Back"), step.choose->GetDescription());
    }
    Press(step.cancel ? "QuickProject_Cancel_Button" : "QuickProject_Build_Button");
    EXPECT_TRUE(dialog->IsHidden());
    // Lets the manager deal with the closed dialog before the next step files a new request.
    popups.Update();
    EXPECT_EQ(Project(), step.after != nullptr ? step.after->GetName() : "");
  }
  // Picking "BuildNothing" in the list clears the project.
  colony->BuildShip(world.warship, 0);
  Open(CQuickProjectWnd::kShipMode);
  Choose(-1);
  EXPECT_EQ(Project(), "");
  Press("QuickProject_Build_Button");
}

TEST_F(QuickProjectTest, ThePictureIsMadeOnceAndLetGoWithTheDevice) {
  colony->BuildShip(world.warship, 0);
  Open(CQuickProjectWnd::kShipMode);
  // Kept to compare addresses later: the same pointer after another choice shows that the texture
  // was reused.
  IDirect3DTexture9* picture = dialog->Picture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(dialog->DrawnShipType(), world.warship);
  // Another design is drawn into the same texture; "BuildNothing" keeps it.
  Choose(world.scout->GetIdentifier());
  EXPECT_EQ(dialog->Picture(), picture);
  EXPECT_EQ(dialog->DrawnShipType(), world.scout);
  Choose(-1);
  EXPECT_EQ(dialog->Picture(), picture);
  EXPECT_EQ(dialog->DrawnShipType(), nullptr);
  // A lost device takes the texture; the next design makes a new one.
  dialog->OnLostDevice();
  EXPECT_EQ(dialog->Picture(), nullptr);
  EXPECT_EQ(dialog->DrawnShipType(), nullptr);
  dialog->OnResetDevice(harness.device());
  Choose(world.warship->GetIdentifier());
  // Checks only for non-null, since a new texture may happen to get the old one's address.
  EXPECT_NE(dialog->Picture(), nullptr);
  EXPECT_EQ(dialog->DrawnShipType(), world.warship);
  Press("QuickProject_Build_Button");
}

TEST_F(QuickProjectTest, TheFilterRebuildsTheListAndOutlivesTheDialog) {
  Open(CQuickProjectWnd::kShipMode);
  const std::vector<std::string> all = Rows();
  // "BuildNothing", then every design the empire can build, in order
  // without regard to case.
  ASSERT_GT(all.size(), 3u);
  // Starts at 2 because row 0 is "BuildNothing", which stands outside the alphabetical order; the
  // first pair compared is rows 1 and 2. Equal names are allowed.
  for (size_t i = 2; i < all.size(); ++i) EXPECT_LE(plat::StrICmp(all[i - 1].c_str(), all[i].c_str()), 0) << i;
  EXPECT_NE(std::find(all.begin(), all.end(), custom->GetDisplayName()), all.end());
  EXPECT_TRUE(dialog->IsFieldShown("QuickProject_Button_Filter_1"));
  EXPECT_FALSE(dialog->IsFieldShown("QuickProject_Button_Filter_4"));
  EXPECT_TRUE(dialog->IsFieldShown("QuickProject_Details_Status_Frame"));
  // The player's own designs only: a button press rebuilds the list.
  Press("QuickProject_Button_Filter_3");
  EXPECT_EQ(dialog->GetFilter(), CQuickProjectWnd::kFilterUserDefined);
  // The press writes the filter through to the galaxy's settings as well, and that is how it
  // survives the closing of the dialog.
  EXPECT_EQ(world.Galaxy().Settings().GetBuildListFilter(), CQuickProjectWnd::kFilterUserDefined);
  EXPECT_EQ(Rows(), (std::vector<std::string>{all.front(), custom->GetDisplayName()}));
  EXPECT_TRUE(dialog->IsFieldChecked(dialog->Field("QuickProject_Button_Filter_3")));
  EXPECT_FALSE(dialog->IsFieldChecked(dialog->Field("QuickProject_Button_Filter_1")));
  Press("QuickProject_Build_Button");
  popups.Update();
  // The next opening starts from it; the predefined filter leaves it out.
  Open(CQuickProjectWnd::kShipMode);
  // Two rows, "BuildNothing" and the custom design, without any filter button pressed in this
  // opening.
  EXPECT_EQ(Rows().size(), 2u);
  Press("QuickProject_Button_Filter_2");
  std::vector<std::string> predefined = all;
  // The expected list is the full one less the custom design, so the order of the remaining rows
  // is checked along with their number.
  predefined.erase(std::find(predefined.begin(), predefined.end(), custom->GetDisplayName()));
  EXPECT_EQ(Rows(), predefined);
  Press("QuickProject_Build_Button");
}

TEST_F(QuickProjectTest, BuildTimeAndBuyFollowTheColonyAndTheTreasury) {
  const std::string never = std::string(g_pStringTable->GetString("GameScrStrings", "BuildTime")) + " " +
                            g_pStringTable->GetString("PlanetWnd", "InfiniteBuildTime");
  struct Case {
    const char* what;
    LONG production;
    LONG treasury;
    LONG purchased;
    bool timeNever;
    bool buyDisabled;
  };
  const Case cases[] = {
      {"production and money", 10, 500, 0, false, false},
      {"no production: never", 0, 500, 0, true, false},
      {"a treasury of 0", 10, 0, 0, false, true},
      {"a debt", 10, -5, 0, false, true},
      {"bought this turn", 10, 500, 1, false, true},
  };
  // One project serves all cases, as Done without a new choice keeps it.
  colony->BuildShip(world.warship, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    colony->m_lMilitaryProduction = c.production;
    // Banked production is held at 0 so that a case differs from the others only in the values its
    // row lists.
    colony->m_lBankedMilitary = 0;
    world.local->Treasury().m_Treasury = c.treasury;
    colony->m_lPurchased = c.purchased;
    Open(CQuickProjectWnd::kShipMode);
    const std::string time = dialog->FieldText("QuickProject_Time_Title");
    if (c.timeNever)
      EXPECT_EQ(time, never);
    else
      EXPECT_NE(time.find(g_pStringTable->GetString("Units", "Weeks")), std::string::npos) << time;
    // Production has no say here: with production 0 and a treasury of 500 the time reads as never,
    // yet Buy stays enabled.
    EXPECT_EQ(dialog->IsFieldDisabled("QuickProject_Buy_Button"), c.buyDisabled);
    // Whatever its id suggests, this field shows the warship's attack; the cast drops any fraction
    // before the comparison.
    EXPECT_EQ(dialog->FieldText("QuickProject_Details_Mass_Value"),
              std::to_string(static_cast<long>(world.warship->GetAttack(0))));
    Press("QuickProject_Build_Button");
    popups.Update();
  }
  // Mode 2 shows the dialog with buying off.
  colony->m_lPurchased = 0;
  // Money and an unused purchase restore the conditions of the first case, where Buy was enabled,
  // so the mode alone accounts for the refusal.
  world.local->Treasury().m_Treasury = 500;
  Open(CQuickProjectWnd::kNoBuyMode);
  EXPECT_TRUE(dialog->IsFieldDisabled("QuickProject_Buy_Button"));
  Press("QuickProject_Build_Button");
}

TEST_F(QuickProjectTest, AChosenQueueEntryMovesToTheHead) {
  // The improvement queue is filled through the surface, so the colony needs one before anything
  // can be enqueued.
  qvtest::SurfaceProbe* surface = world.AttachSurface(colony);
  const char* records[3] = {"Farm", "Factory", "Lab"};
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    IPlanetImprovement* project = world.Make(records[i]);
    ASSERT_NE(project, nullptr) << records[i];
    surface->Enqueue(project, PlanetTile{i, 0});
    // The name is copied before Release gives up the test's own reference to the project.
    names.push_back(project->GetNameText());
    project->Release();
  }
  // The quick project key opens the dialog on the improvement project.
  CScreensShellScreens screens;
  // Unlike Open, this call names no mode; the shell picks the improvement mode itself.
  screens.UIShowQuickProject(colony->GetPlanet());
  popups.Update();
  ASSERT_FALSE(dialog->IsHidden());
  EXPECT_EQ(dialog->GetMode(), CQuickProjectWnd::kImprovementMode);
  EXPECT_EQ(dialog->GetPlanet(), colony->GetPlanet());
  EXPECT_EQ(Rows(), names);
  EXPECT_EQ(Selected(), 0);
  EXPECT_FALSE(dialog->IsFieldShown("QuickProject_Details_Status_Frame"));
  EXPECT_TRUE(dialog->IsFieldShown("QuickProject_Button_Filter_4"));
  EXPECT_FALSE(dialog->IsFieldShown("QuickProject_Button_Filter_1"));
  // Identifier 2 is the third entry, the Lab. Farm, Factory, Lab becomes Lab, Farm, Factory, and
  // the selection follows the Lab to position 0.
  Choose(2);
  EXPECT_EQ(Rows(), (std::vector<std::string>{names[2], names[0], names[1]}));
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(colony->GetSocialProjectName(), names[2]);
  EXPECT_FALSE(dialog->FieldText("QuickProject_Time_Title").empty());
  // Cancel keeps the new order.
  Press("QuickProject_Cancel_Button");
  EXPECT_EQ(colony->GetSocialProjectName(), names[2]);
}

}  // namespace
