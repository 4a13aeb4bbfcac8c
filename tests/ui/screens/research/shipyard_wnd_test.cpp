// The shipyard over the small colony game on the recording device, with the
// designer's list filler: the rows of each tab and filter with their ship
// counts, the chosen design's figures and values, Obsolete (the question,
// the flag, the list, the colonies' builds and the refits), Delete (the
// question or the matching refusal), DeleteDesign's files, flags and
// records (a name from a saved game never names a file outside the
// player's folder; a design ships still point at keeps its record), the
// camera keys, the base game without tabs, the way in and out through the
// game screen and the popup, and that looking changes nothing in the game.
#include "ui/screens/research/shipyard_wnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/edition.h"
#include "core/property_bucket.h"
#include "core/string_table.h"
#include "data/component_def.h"
#include "data/hardpoint_prefs.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/galaxy_view.h"
#include "graphics/ship_model_cache.h"
#include "objects/colony.h"
#include "objects/starship.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "scene3d/camera.h"
#include "tests/game/colony_world.h"
#include "tests/game/test_ships.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/planet/buildable_designs.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/push_button.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/research/component_entry_wnd.h"
#include "ui/screens/research/ship_design_keys.h"
#include "ui/screens/research/ship_design_screen.h"

namespace {

constexpr int kYardMessageKind = 10;

std::string YardTestText(const char* table, const char* entry) {
  const char* text = g_pStringTable->GetString(table, entry);
  return text != nullptr ? text : "";
}

class ShipYardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pPopupManager = &popups;
    // The message box stand-in: every question's record is kept.
    popups.RegisterKind(kYardMessageKind, [this](PopupRequest& request) -> MWin* {
      questions.emplace_back(request.pMessage);
      request.pMessage = nullptr;
      return nullptr;
    });
    gameScreen = qvtest::MakeGameScreen(harness.root());
    // Without the map the rows take their thumbnail names and the view
    // keeps no model of a design without a configuration (the map's models
    // are the picture test's).
    savedMap = g_pMainMap;
    g_pMainMap = nullptr;
    designer = CreateShipDesignScreen(harness.root());
    g_ShipDesignCommands.Install(designer);  // as the program's composition does
    designer->Refresh();
    yard = CreateShipYardWindow(harness.root());
    g_ShipYardCommands.Install(yard);  // as the program's composition does

    colony = world.AddColony(4, 5, 0, 3000);
    colony->m_lStarport = 1;
    world.local->Planets().RecountColonies();
    // Two designs of the player's own, one of a mod (not listed: the mod
    // has no configuration of it), and the player's template of the
    // cruiser; the test designs are the game's.
    custom = MakeDesign("Cruiser", "Heavy Cruiser", 1);
    raider = MakeDesign("Raider", "Raider", 1);
    modded = new classShipTypes();
    CPropertyBucket mod;
    mod.AddValue("Name", "Corsair");
    mod.AddValue("DisplayName", "Corsair");
    mod.AddValue("Mod", "1");
    mod.AddValue("Component", "TestHull");
    modded->LoadFromDefinition(mod);
    world.Galaxy().Ships().AddShipType(modded);
    qvtest::MakeDesignsBuildable(*world.local, style, {world.warship, world.scout, custom, raider, modded});
    cruiserTemplate = new classShipTypes();
    cruiserTemplate->CopyFrom(*custom);
    cruiserTemplate->SetName("Cruiser_t");
    cruiserTemplate->SetTemplate(1);
    world.Galaxy().Ships().AddShipTemplate(cruiserTemplate);
    for (classShipTypes* design : {world.warship, world.scout, custom, raider, modded})
      qvtest::RegisterDesignListDefinition(design, CShipDesignScreen::kClassDesign);
    qvtest::RegisterDesignListDefinition(cruiserTemplate, CShipDesignScreen::kClassTemplate);
  }
  void TearDown() override {
    yard->Hide(0);
    g_pMainMap = savedMap;
    popups.Clear(0);
    g_pPopupManager = nullptr;
    g_pGameScreen = nullptr;
    // The designer's cache gives its rows back (a window does not delete its children).
    designer->ReleaseEntryCache();
    // The models the map built for the view and the thumbnails.
    ClearShipModelCaches();
    ClearHardpointPrefsCache();
    world.local->Ships().SetShipStyle(nullptr);
  }

  classShipTypes* MakeDesign(const char* name, const char* displayName, LONG userDefined) {
    auto* design = new classShipTypes();
    design->SetName(name);
    design->SetDisplayName(displayName);
    design->SetUserDefined(userDefined);
    for (const char* part : {"TestHull", "TestDriver"}) design->AddComponent(FindComponentDef(part));
    world.Galaxy().Ships().AddShipType(design);
    return design;
  }
  void Press(const char* objId) {
    const WORD field = yard->Field(objId);
    ASSERT_NE(field, 0xFFFF) << objId;
    yard->OnMessage(yard, MWinMessage(MWIN_MSG_ACTIVATE, field), 0, 0);
  }
  // The names the list shows, in order.
  std::vector<std::string> Rows() const {
    std::vector<std::string> names;
    yard->DesignList()->ForEachDisplayed([&](CCustomListBoxEntry* row) {
      auto* entry = static_cast<CComponentEntryWnd*>(row);
      names.push_back(entry->GetSuffixedName());
      return true;
    });
    return names;
  }
  void Choose(const classShipTypes* design) {
    CComponentEntryWnd* found = nullptr;
    yard->DesignList()->ForEachDisplayed([&](CCustomListBoxEntry* row) {
      auto* entry = static_cast<CComponentEntryWnd*>(row);
      if (std::string(entry->GetComponent()->GetName()) == design->GetName()) found = entry;
      return found == nullptr;
    });
    ASSERT_NE(found, nullptr) << design->GetName();
    yard->DesignList()->SelectEntry(found, true);
    ASSERT_EQ(yard->SelectedDesign(), design);
  }
  bool Latched(const char* objId) const {
    auto* button = dynamic_cast<PushButton*>(yard->GetFieldWindow(yard->Field(objId)));
    return button != nullptr && (button->flags & MWF_LATCHED) != 0;
  }
  // The one waiting question, taken.
  std::unique_ptr<CMessageData> TakeQuestion() {
    EXPECT_EQ(questions.size(), 1u);
    if (questions.empty()) return nullptr;
    std::unique_ptr<CMessageData> question = std::move(questions.front());
    questions.clear();
    return question;
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  CShipStyle style;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  std::vector<std::unique_ptr<CMessageData>> questions;
  CGameScreen* gameScreen = nullptr;
  C3DWindow* savedMap = nullptr;
  CShipDesignScreen* designer = nullptr;
  CShipYardWnd* yard = nullptr;
  classColony* colony = nullptr;
  classShipTypes *custom = nullptr, *raider = nullptr, *modded = nullptr, *cruiserTemplate = nullptr;
};

TEST_F(ShipYardTest, TheTabsAndFiltersListDesignsWithTheirShipsAndTemplatesWithout) {
  for (int i = 0; i < 3; ++i) world.Ship(world.warship, 8 + i, 5, 0);
  world.Ship(world.warship, 20, 5, 1);  // another empire's ship is not counted
  world.Ship(custom, 12, 5, 0);
  gameScreen->SwitchScreen(CShipYardWnd::kGameScreenMode, false);
  ASSERT_FALSE(yard->IsHidden());
  EXPECT_EQ(yard->FieldText("ShipYard_Header_Back_Title"), YardTestText("ShipYardWnd", "ScreenTitle"));

  struct Case {
    const char* what;
    const char* tab;     // null: stay on the tab
    const char* filter;  // the filter button pressed
    std::vector<std::string> rows;
    const char* upgradeText;
  };
  const Case cases[] = {
      {"every design, with its ships",
       "ShipYard_Tab_Ships",
       "SDesign_Button_Filter_1",
       {"Heavy Cruiser (1)", "Raider (0)", "Scout (0)", "Warship (3)"},
       "UpgradeBtn"},
      {"the game's and the mods'",
       nullptr,
       "SDesign_Button_Filter_2",
       {"Scout (0)", "Warship (3)"},
       "UpgradeBtn"},
      {"the player's own",
       nullptr,
       "SDesign_Button_Filter_3",
       {"Heavy Cruiser (1)", "Raider (0)"},
       "UpgradeBtn"},
      {"templates, without counts",
       "ShipYard_Tab_Templates",
       "SDesign_Button_Filter_1",
       {"Heavy Cruiser"},
       "UseBtn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.tab != nullptr) Press(c.tab);
    Press(c.filter);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_TRUE(Latched(c.filter));
    EXPECT_EQ(yard->FieldText("ShipYard_Upgrade_Button"), YardTestText("ShipYardWnd", c.upgradeText));
    // The rows stand in the order of their names; the first is chosen.
    ASSERT_NE(yard->SelectedRow(), nullptr);
    EXPECT_EQ(yard->SelectedRow()->GetSuffixedName(), c.rows.front());
  }
  EXPECT_EQ(yard->CurrentTab(), CShipYardWnd::kTabTemplates);
  EXPECT_EQ(yard->SelectedDesign(), cruiserTemplate);
  // Each tab keeps its filter in the galaxy, and finds it again.
  EXPECT_EQ(world.Galaxy().Settings().GetBuildListFilter(), 2);
  EXPECT_EQ(world.Galaxy().Settings().GetDesignListFilter(), 0);
  Press("ShipYard_Tab_Ships");
  EXPECT_TRUE(Latched("SDesign_Button_Filter_3"));
  EXPECT_FALSE(Latched("SDesign_Button_Filter_1"));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Heavy Cruiser (1)", "Raider (0)"}));

  // Hiding gives the rows back; the tab stays.
  gameScreen->SwitchScreen(0, false);
  EXPECT_TRUE(yard->IsHidden());
  EXPECT_TRUE(yard->ShownRows().empty());
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(yard->SelectedDesign(), nullptr);
}

TEST_F(ShipYardTest, TheChosenDesignShowsItsFiguresAndSixValues) {
  yard->Show();
  Choose(world.warship);
  const ShipStats& stats = world.warship->GetStats();
  // Mass driver 4, missile 6, armour 5; no beam, shield or point defence.
  const std::pair<const char*, const char*> figures[] = {
      {"ShipYard_Beam_Value", "0"},  {"ShipYard_Missile_Value", "6"}, {"ShipYard_Mass_Value", "4"},
      {"ShipYard_Armor_Value", "5"}, {"ShipYard_Shield_Value", "0"},  {"ShipYard_Point_Value", "0"}};
  for (const auto& [objId, value] : figures) EXPECT_EQ(yard->FieldText(objId), value) << objId;
  const std::string money = YardTestText("GalaxySetup", "bc");
  const auto label = [](const char* key) { return YardTestText("GameScrStrings", key) + ": "; };
  char range[32];
  std::snprintf(range, sizeof range, "%.1f", static_cast<double>(world.warship->GetRange()) * 0.0666667);
  const std::vector<std::string> expected = {
      label("string_Hitpoints") + "30 " + YardTestText("Units", "HPUnit"),
      label("string_cost") + std::to_string(stats.lCost) + " " + money,
      label("Maintenance") + std::to_string(world.warship->GetMaintenance()) + " " + money,
      label("string_Speed") + "2 " + YardTestText("StarportWnd", "ParsecsPerWeek"),
      label("Range") + range + " " + YardTestText("Units", "RangeUnit"),
      label("Sensor") + "1 " + YardTestText("Units", "SensorUnit")};
  EXPECT_EQ(yard->StatRows(), expected);

  // A filter with no row leaves nothing chosen and the figures blank.
  Press("ShipYard_Tab_Templates");
  Press("SDesign_Button_Filter_2");
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(yard->SelectedDesign(), nullptr);
  EXPECT_EQ(yard->FieldText("ShipYard_Missile_Value"), "");
  EXPECT_TRUE(yard->StatRows().empty());
}

TEST_F(ShipYardTest, ObsoleteAsksAboutTheShipsAndStopsEveryBuildAndRefitOfTheDesign) {
  world.Ship(custom, 8, 5, 0);
  classStarShip* refitting = world.Ship(world.scout, 9, 5, 0);
  refitting->BeginRefit(custom->GetIdentifier(), 3);
  classStarShip* refittingElsewhere = world.Ship(world.scout, 10, 5, 0);
  refittingElsewhere->BeginRefit(raider->GetIdentifier(), 3);
  ASSERT_EQ(colony->BuildShip(custom, 0), 1);
  classColony* other = world.AddColony(6, 5, 0, 2000);
  other->m_lStarport = 1;
  ASSERT_EQ(other->BuildShip(raider, 0), 1);
  const int refreshes = world.World().Ui().contextRefreshes;

  yard->Show();
  Choose(custom);
  Press("ShipYard_Obsolete_Button");
  // The question about the design's one ship is queued, and the design is
  // obsolete at once.
  std::unique_ptr<CMessageData> question = TakeQuestion();
  ASSERT_NE(dynamic_cast<CDecommisionDeletedDesignPrompt*>(question.get()), nullptr);
  EXPECT_NE(question->strText.find("Heavy Cruiser"), std::string::npos) << question->strText;
  EXPECT_EQ(custom->IsObsolete(), 1);
  EXPECT_EQ(custom->IsDeleted(), 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Raider (0)", "Scout (2)", "Warship (0)"}));
  EXPECT_STREQ(colony->GetMilitaryProject(), "");
  EXPECT_STREQ(other->GetMilitaryProject(), "Raider");
  EXPECT_EQ(refitting->m_lRefitTurns, 0);
  EXPECT_EQ(refittingElsewhere->m_lRefitDesignId, raider->GetIdentifier());
  EXPECT_EQ(world.World().Ui().contextRefreshes, refreshes + 1);

  // A design without ships is made obsolete without a question.
  Choose(raider);
  Press("ShipYard_Obsolete_Button");
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(raider->IsObsolete(), 1);
}

TEST_F(ShipYardTest, DeleteAsksForThePlayersOwnDesignAndRefusesTheOthers) {
  struct Case {
    const char* what;
    const char* tab;
    classShipTypes* design;
    const char* refusal;  // null: the delete question
  };
  classShipTypes* coreTemplate = new classShipTypes();
  coreTemplate->CopyFrom(*world.warship);
  coreTemplate->SetName("Warship_t");
  coreTemplate->SetTemplate(1);
  world.Galaxy().Ships().AddShipTemplate(coreTemplate);
  qvtest::RegisterDesignListDefinition(coreTemplate, CShipDesignScreen::kClassTemplate);
  const Case cases[] = {
      {"the player's design", "ShipYard_Tab_Ships", custom, nullptr},
      {"the game's design", "ShipYard_Tab_Ships", world.warship, "CannotDeleteCoreShipType"},
      {"a mod's design", "ShipYard_Tab_Ships", modded, "CannotDeleteModShipType"},
      {"the game's template", "ShipYard_Tab_Templates", coreTemplate, "CannotDeleteCoreShipTemplate"},
      {"the player's template", "ShipYard_Tab_Templates", cruiserTemplate, nullptr},
  };
  yard->Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.design == modded) {
      yard->ConfirmDeleteDesign(modded);
    } else {
      Press(c.tab);
      Choose(c.design);
      Press("ShipYard_Delete_Button");
    }
    std::unique_ptr<CMessageData> question = TakeQuestion();
    ASSERT_NE(question, nullptr);
    if (c.refusal != nullptr) {
      EXPECT_EQ(question->strText, YardTestText("Dialog", c.refusal));
    } else {
      ASSERT_NE(dynamic_cast<CDeleteDesignPrompt*>(question.get()), nullptr);
      EXPECT_NE(question->strText.find(c.design->GetDisplayName()), std::string::npos) << question->strText;
    }
    // Asking deletes nothing.
    EXPECT_EQ(c.design->IsDeleted(), 0);
    EXPECT_EQ(c.design->IsObsolete(), 0);
  }
}

TEST_F(ShipYardTest, DeletingRemovesTheFileAndTheRecordUnlessAShipPointsAtTheDesign) {
  // The player's "ships" and "shiptemplates" folders.
  const auto file = [](const char* folder, const char* name) {
    const std::string path = plat::ResolvePath(plat::UserDataFolder()) + "/" + folder + "/" + name + ".xml";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out != nullptr) {
      std::fputs("<QV2Ships/>", out);
      std::fclose(out);
    }
    return path;
  };
  world.Ship(custom, 8, 5, 0);
  const std::string customFile = file("ships", "Cruiser");
  const std::string raiderFile = file("ships", "Raider");
  const std::string templateFile = file("shiptemplates", "Cruiser_t");
  const LONG raiderId = raider->GetIdentifier();
  yard->Show();

  // Ships fly the design: its file goes, its record stays, flagged.
  yard->DeleteDesign(custom);
  EXPECT_FALSE(std::filesystem::exists(customFile));
  EXPECT_EQ(custom->IsDeleted(), 1);
  EXPECT_EQ(custom->IsObsolete(), 1);
  EXPECT_EQ(world.Galaxy().Ships().FindShipTypeByName("Cruiser", true), custom);
  // No ship: the file and the record go.
  yard->DeleteDesign(raider);
  EXPECT_FALSE(std::filesystem::exists(raiderFile));
  EXPECT_EQ(world.Galaxy().Ships().FindShipTypeById(raiderId, true), nullptr);
  EXPECT_EQ(FindComponentDef("Raider"), nullptr);
  // A template's file is in the templates folder.
  yard->DeleteDesign(cruiserTemplate);
  EXPECT_FALSE(std::filesystem::exists(templateFile));
  EXPECT_EQ(world.Galaxy().Ships().FindShipTemplateByName("Cruiser_t", 1, 0), nullptr);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Scout (0)", "Warship (0)"}));
}

TEST_F(ShipYardTest, ADesignNameFromASavedGameNeverNamesAFileOutsideThePlayersFolder) {
  // A crafted saved game can name a design anything; the file beside the
  // ships folder must survive its deletion.
  const std::string victim = plat::ResolvePath(plat::UserDataFolder()) + "/Victim.xml";
  std::filesystem::create_directories(std::filesystem::path(victim).parent_path());
  std::filesystem::create_directories(plat::ResolvePath(plat::UserDataFolder()) + "/ships");
  for (const char* name : {"../Victim", "..\\Victim", ".."}) {
    SCOPED_TRACE(name);
    {
      std::FILE* out = std::fopen(victim.c_str(), "w");
      ASSERT_NE(out, nullptr);
      std::fclose(out);
    }
    classShipTypes* crafted = MakeDesign(name, "Crafted", 1);
    world.Ship(crafted, 8, 5, 0);
    yard->DeleteDesign(crafted);
    EXPECT_TRUE(std::filesystem::exists(victim));
    EXPECT_EQ(crafted->IsDeleted(), 1);
    EXPECT_NE(world.World().Log().find("not a plain file name"), std::string::npos);
  }
}

TEST_F(ShipYardTest, ADesignScrappedWithItsShipsKeepsItsRecordUntilThePurge) {
  classStarShip* first = world.Ship(custom, 8, 5, 0);
  classStarShip* second = world.Ship(custom, 9, 5, 0);
  yard->Show();
  Choose(custom);
  Press("ShipYard_Delete_Button");
  std::unique_ptr<CMessageData> question = TakeQuestion();
  ASSERT_NE(question, nullptr);
  question->OnResult(nullptr, 1);
  // The ships exist: first the question whether to scrap them (queued next).
  popups.Update();
  std::unique_ptr<CMessageData> scrap = TakeQuestion();
  ASSERT_NE(dynamic_cast<CDecommisionDeletedDesignPrompt*>(scrap.get()), nullptr);
  scrap->OnResult(nullptr, 1);
  // The scrapped ships wait for the turn-start purge and still point at the
  // design: it is deleted, and its record waits with them.
  EXPECT_TRUE(first->IsRemoved());
  EXPECT_TRUE(second->IsRemoved());
  EXPECT_EQ(custom->IsDeleted(), 1);
  EXPECT_EQ(world.Galaxy().Ships().FindShipTypeByName("Cruiser", true), custom);
  EXPECT_EQ(first->GetDesign(), custom);
  EXPECT_EQ(world.Galaxy().Objects().CountShipsOfType(custom, -1, false), 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Raider (0)", "Scout (0)", "Warship (0)"}));
}

TEST_F(ShipYardTest, TheCameraKeysTurnTheShipyardsModelWhileTheDesignerIsHidden) {
  yard->Show();
  Choose(world.warship);
  ASSERT_TRUE(designer->IsHidden());
  ASSERT_NE(yard->ModelView(), nullptr);
  ICamera* camera = yard->ModelView()->GetCamera();
  ASSERT_NE(camera, nullptr);
  camera->Update(10.0f);
  const float yaw = camera->GetYaw();
  ShipDesignKeyHandler(nullptr, 273, 1);  // Ctrl+Right: the panel's first turn
  camera->Update(10.0f);
  EXPECT_GT(std::abs(camera->GetYaw() - yaw), 0.1f);
  // Hidden, the shipyard's view takes no key.
  yard->Hide(0);
  const float hiddenYaw = camera->GetYaw();
  ShipDesignKeyHandler(nullptr, 273, 1);
  camera->Update(10.0f);
  EXPECT_FLOAT_EQ(camera->GetYaw(), hiddenYaw);
}

TEST_F(ShipYardTest, TheBaseGameListsDesignsOnlyWithoutTabs) {
  ScopedEdition base(Edition::Base);
  yard->Show();
  for (const char* tab : {"ShipYard_Tab_Ships", "ShipYard_Tab_Templates"}) {
    MWin* control = yard->GetFieldWindow(yard->Field(tab));
    ASSERT_NE(control, nullptr) << tab;
    EXPECT_TRUE(control->IsHidden()) << tab;
  }
  Press("ShipYard_Tab_Templates");
  EXPECT_EQ(yard->CurrentTab(), CShipYardWnd::kTabShips);
  EXPECT_EQ(Rows().front(), "Heavy Cruiser (0)");
  EXPECT_EQ(yard->FieldText("ShipYard_Upgrade_Button"), YardTestText("ShipYardWnd", "UpgradeBtn"));
}

TEST_F(ShipYardTest, ThePopupAndTheGameScreenOpenItAndItsButtonsLeaveForTheDesigner) {
  // Popup kind 24 for the local player.
  PopupRequest request;
  request.nCivID = 0;
  popups.PushNow(CShipYardWnd::kPopupKind, request);
  ASSERT_FALSE(yard->IsHidden());
  EXPECT_FALSE(Rows().empty());
  // Modify opens the chosen design in the designer, over the map.
  Choose(custom);
  Press("ShipYard_Upgrade_Button");
  EXPECT_TRUE(yard->IsHidden());
  EXPECT_FALSE(designer->IsHidden());
  EXPECT_EQ(designer->SourceDesign(), custom);
  EXPECT_EQ(gameScreen->CurrentSubScreen(), designer);
  // Back through the game screen's mode 7; New opens an empty designer.
  gameScreen->SwitchScreen(CShipYardWnd::kGameScreenMode, false);
  EXPECT_EQ(gameScreen->CurrentSubScreen(), yard);
  EXPECT_TRUE(designer->IsHidden());
  Press("ShipYard_New_Button");
  EXPECT_FALSE(designer->IsHidden());
  EXPECT_EQ(designer->SourceDesign(), nullptr);
  gameScreen->SwitchScreen(CShipYardWnd::kGameScreenMode, false);
  Press("ShipYard_Button_Close");
  EXPECT_TRUE(yard->IsHidden());
  EXPECT_EQ(gameScreen->CurrentSubScreen(), nullptr);
}

TEST_F(ShipYardTest, LookingAtDesignsChangesNothingInTheGame) {
  world.Ship(world.warship, 8, 5, 0);
  world.Ship(custom, 9, 5, 0);
  ASSERT_EQ(colony->BuildShip(custom, 0), 1);
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  gameScreen->SwitchScreen(CShipYardWnd::kGameScreenMode, false);
  for (const char* button : {"SDesign_Button_Filter_3", "ShipYard_Tab_Templates", "SDesign_Button_Filter_2",
                             "ShipYard_Tab_Ships", "SDesign_Button_Filter_1"})
    Press(button);
  Choose(custom);
  Choose(world.warship);
  gameScreen->SwitchScreen(0, false);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
  EXPECT_EQ(custom->IsObsolete(), 0);
  EXPECT_TRUE(questions.empty());
}

}  // namespace
