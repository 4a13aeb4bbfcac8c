// Saving ship designs from the designer over the small colony game, with the
// player's folders in a temporary folder: the save window's request (popup
// kind 25, which no window opens in most of these tests) and its answer
// given to the description prompt directly, and once through the save item
// dialog itself; a new design and its template with their
// records, definitions, files and news in both editions; the names the game
// refuses; overwriting a design with ships (the question's two buttons, the
// refit offer, the colonies' builds); a configuration that cannot be written;
// and the hooks that take a removed design's rows and definition out of the
// designer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/edition.h"
#include "core/property_bucket.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/component_def.h"
#include "data/empire_records.h"
#include "data/ship_definition_file.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "objects/colony.h"
#include "platform/file_steps.h"
#include "platform/files.h"
#include "tests/game/colony_world.h"
#include "tests/game/preferences_scope.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/research/designer_on_game_screen.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/named_textures.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/screens_display.h"
#include "ui/screens/game/screens_shell.h"
#include "ui/screens/game/screens_ui_port.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/research/component_entry_wnd.h"
#include "ui/screens/research/ship_design_screen.h"
#include "ui/screens/research/ship_upgrade_wnd.h"
#include "ui/screens/shell/save_item_wnd.h"

namespace {

constexpr int kMessageKind = 10;
constexpr int kSaveItemKind = 25;
constexpr LONG kDesignNewsKind = 34;

std::string Dialog(const char* entry) { return g_pStringTable->GetString("Dialog", entry); }

std::string Formatted(const char* entry, const char* expected, const char* a, const char* b = nullptr) {
  std::string text;
  if (b != nullptr)
    FormatTableText(text, g_pStringTable->GetString("Dialog", entry), expected, a, b);
  else
    FormatTableText(text, g_pStringTable->GetString("Dialog", entry), expected, a);
  return text;
}

// A design of the galaxy on the frame, owned by the empire, with the
// definition the designer lists it by.
classShipTypes* Existing(classGalaxy& galaxy, const classCivilization& owner, const char* name,
                         const char* shown, LONG userDefined) {
  qvtest::TestPart({{"Name", name}, {"ComponentClass", "7"}, {"DisplayName", shown}, {"Model", "SmallHull"}});
  auto* design = new classShipTypes();
  design->SetName(name);
  design->SetDisplayName(shown);
  design->SetUserDefined(userDefined);
  design->SetOwner(owner.Ships().GetNameHash());
  design->AddComponent(FindComponentDef("Frame"));
  galaxy.Ships().AddShipType(design);
  design->SetSourceDefinition(FindComponentDef(name));
  return design;
}

bool InFolder(const std::string& folder, const std::string& file) {
  return plat::FileExists(folder + "\\" + file);
}

class ShipDesignSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    style.SetPrefix("S0");
    style.SetStyleNumber(0);
    world.local->Ships().SetShipStyle(&style);
    qvtest::TestPart(
        {{"Name", "Frame"}, {"ComponentClass", "6"}, {"Size", "60"}, {"HP", "30"}, {"Model", "SmallHull"}});
    qvtest::TestPart({{"Name", "Driver"},
                      {"ComponentClass", "1"},
                      {"Size", "3"},
                      {"Damage", "2"},
                      {"Model", "MassDriver"}});
    qvtest::TestPart({{"Name", "Bracing"}, {"ComponentClass", "9"}, {"Model", "HullBracing"}});
    screen = qvtest::OpenDesignerOnGameScreen(harness.root(), popups, asked, gameScreen);
    upgrade = CreateUpgradeShipWindow(harness.root());
    g_UpgradeShipCommands.Install(upgrade);  // as the program's composition does
    gameScreen->SwitchScreen(CShipDesignScreen::kGameScreenMode, false);
  }
  void TearDown() override {
    popups.Clear(0);
    g_pPopupManager = nullptr;
    g_pGameScreen = nullptr;
    screen->ResetDesign();
    screen->ReleaseEntryCache();
    world.local->Ships().SetShipStyle(nullptr);
  }

  void Click(const char* objId) {
    screen->OnMessage(screen, MWinMessage(MWIN_MSG_ACTIVATE, screen->Field(objId)), 0, 0);
  }
  // A new design on the frame with a mass driver and the bracing extra.
  void Draft() {
    Click("SDesign_Hull_Button");
    screen->SelectEntry(screen->EnsurePartEntry("Frame", "S0", screen->ModuleStyle()));
    ASSERT_NE(screen->Design(), nullptr);
    Click("SDesign_Weapons_Button");
    screen->SelectEntry(screen->EnsurePartEntry("Driver", "S0", screen->ModuleStyle()));
    screen->PlaceSelectedPart();
    screen->Design()->AddComponent(FindComponentDef("Bracing"));
    screen->SetModified(true);
  }
  // "Save" pressed, then the save window's OK with the typed name: the
  // window's request leaves the queue at once, so its prompt is answered
  // here as the window would.
  void Save(const char* typed, bool asTemplate = false) {
    Click("SDesign_Button_Save");
    EXPECT_TRUE(popups.QueuedKinds().empty()) << "no save item dialog here opens kind 25";
    CShipDescriptionPrompt prompt;
    prompt.pDesign = PromptDesign::Of(screen->Design());
    prompt.strText = "Built to last";
    prompt.bSaveAsTemplate = asTemplate ? 1 : 0;
    prompt.OnResult(typed, 2);
  }
  std::unique_ptr<CMessageData> TakeAsked() {
    if (asked.size() != 1) {
      ADD_FAILURE() << asked.size() << " messages waiting";
      asked.clear();
      return nullptr;
    }
    std::unique_ptr<CMessageData> message = std::move(asked.front());
    asked.clear();
    return message;
  }
  // Answers the overwrite question with button 1 (replace) or 2 (keep
  // designing).
  void Answer(int button) {
    std::unique_ptr<CMessageData> question = TakeAsked();
    ASSERT_NE(dynamic_cast<COverwriteShipDesignPrompt*>(question.get()), nullptr);
    question->OnResult(nullptr, button);
  }
  int Count(bool templates) {
    int n = 0;
    for (classShipTypes* d = templates ? world.Galaxy().Ships().GetFirstShipTemplate()
                                       : world.Galaxy().Ships().GetFirstShipType();
         d != nullptr; d = static_cast<classShipTypes*>(d->GetNext()))
      ++n;
    return n;
  }
  const ONNMessage* LastNews() {
    const DWORD n = world.local->Messages().GetQueuedMessageCount();
    return n > 0 ? world.local->Messages().GetQueuedMessage(n - 1) : nullptr;
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  CShipStyle style;
  std::vector<std::unique_ptr<CMessageData>> asked;
  CGameScreen* gameScreen = nullptr;
  CShipDesignScreen* screen = nullptr;
  CUpgradeShipWnd* upgrade = nullptr;
};

TEST_F(ShipDesignSaveTest, ANewDesignBecomesAShipTypeWithItsFilesTemplateAndNewsByEdition) {
  struct Case {
    Edition edition;
    const char* preference;
    const char* typed;
    const char* name;
    const char* model;
    bool templateMade, xmlWritten, news;
  };
  const Case cases[] = {
      {Edition::Expansion, "[GameOptions]\nSaveShipDesignsToDisk=1\n", "Heavy Cruiser", "HeavyCruiser",
       "UD_HeavyCruiser0", true, true, true},
      // The base game has no templates and no news of designs; the design
      // file waits for its preference.
      {Edition::Base, "[GameOptions]\nSaveShipDesignsToDisk=0\n", "Light Cruiser", "LightCruiser",
       "UD_LightCruiser0", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ScopedEdition edition(c.edition);
    qvtest::PreferencesScope preferences(c.preference);
    const DWORD newsBefore = world.local->Messages().GetQueuedMessageCount();
    const int templatesBefore = Count(true);
    Draft();
    Save(c.typed, true);
    EXPECT_TRUE(asked.empty());

    classShipTypes* saved = world.Galaxy().Ships().FindShipTypeByName(c.name, false);
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(saved->GetDisplayName(), c.typed);
    EXPECT_STREQ(saved->GetDescription(), "Built to last");
    EXPECT_STREQ(saved->GetModel(), c.model);
    EXPECT_EQ(saved->GetVersion(), 0);
    EXPECT_EQ(saved->IsUserDefined(), 1);
    EXPECT_EQ(saved->IsTemplate(), 0);
    EXPECT_EQ(saved->GetOwner(), world.local->Ships().GetNameHash());
    const CComponentDef* definition = FindComponentDef(c.name);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(saved->GetSourceDefinition(), definition);
    EXPECT_EQ(definition->GetComponentClass(), CShipDesignScreen::kClassDesign);
    EXPECT_EQ(definition->GetInt("Version", 0), 26);
    for (const char* key : {"Model", "Image", "Thumbnail"})
      EXPECT_STREQ(definition->GetValueText(key), c.model) << key;
    EXPECT_STREQ(definition->GetValueText("DisplayName"), c.typed);

    // The files are the player's (a temporary folder of the test's).
    EXPECT_TRUE(InFolder(GetShipsDirectory(), std::string("S0_") + c.model + ".shipcfg"));
    EXPECT_EQ(InFolder(GetShipsDirectory(), std::string(c.name) + ".xml"), c.xmlWritten);

    const std::string templateName = std::string(c.name) + "_t";
    classShipTypes* made = world.Galaxy().Ships().FindShipTemplateByName(templateName.c_str(), 0, 0);
    EXPECT_EQ(made != nullptr, c.templateMade);
    EXPECT_EQ(Count(true), templatesBefore + (c.templateMade ? 1 : 0));
    if (made != nullptr) {
      // The hull and the extra stay, the weapon goes.
      ASSERT_EQ(made->GetComponents().size(), 2u);
      EXPECT_STREQ(made->GetComponents()[0]->GetName(), "Frame");
      EXPECT_STREQ(made->GetComponents()[1]->GetName(), "Bracing");
      const std::string model = std::string("UD_T_") + c.name + "0";
      EXPECT_STREQ(made->GetModel(), model.c_str());
      EXPECT_EQ(made->IsTemplate(), 1);
      ASSERT_NE(FindComponentDef(templateName.c_str()), nullptr);
      EXPECT_EQ(FindComponentDef(templateName.c_str())->GetComponentClass(),
                CShipDesignScreen::kClassTemplate);
      // A template's file is written whatever the preference says.
      EXPECT_TRUE(InFolder(GetShipTemplatesDirectory(), templateName + ".xml"));
      EXPECT_TRUE(InFolder(GetShipTemplatesDirectory(), "S0_" + model + ".shipcfg"));
    }

    EXPECT_EQ(world.local->Messages().GetQueuedMessageCount(), newsBefore + (c.news ? 1 : 0));
    if (c.news) {
      EXPECT_EQ(LastNews()->m_Kind, kDesignNewsKind);
      EXPECT_EQ(LastNews()->m_Headline, Formatted("DesignedNewShipEvent", "%s", c.typed));
    }
    // The galaxy has it now: the designer stands empty over the shipyard.
    EXPECT_EQ(screen->Design(), nullptr);
    EXPECT_FALSE(screen->IsModified());
    EXPECT_EQ(gameScreen->Mode(), CShipDesignScreen::kShipyardMode);
    gameScreen->SwitchScreen(CShipDesignScreen::kGameScreenMode, false);
  }
  EXPECT_NE(world.World().Log().find("no window opens popup kind 25"), std::string::npos);
}

TEST_F(ShipDesignSaveTest, TheSaveItemDialogOpensWithTheDesignAndItsOkSavesWhatWasTyped) {
  // The dialog of the shell screens, as the program builds it: kind 25 now
  // opens it, filled with the design's name and description.
  CSaveItemWnd* dialog = CreateSaveItemWindow(harness.root());
  g_SaveItemCommands.Install(dialog);  // as the program's composition does
  const int templatesBefore = Count(true);
  Draft();
  screen->Design()->SetDescription("Built to last");
  Click("SDesign_Button_Save");
  popups.Update();
  ASSERT_FALSE(dialog->IsHidden());
  ASSERT_EQ(popups.CurrentKind(), kSaveItemKind);
  EXPECT_FALSE(dialog->GetFieldWindow(dialog->Field("SaveItem_Template_Checkbox"))->IsHidden());
  dialog->SetItemName("Escort Carrier");
  dialog->SetDetails("Guards the convoys");
  dialog->OnMessage(dialog, MWinMessage(MWIN_MSG_ACTIVATE, dialog->Field("SaveItem_Template_Checkbox")), 0,
                    0);
  // Cancel first: nothing is saved.
  dialog->OnMessage(dialog, MWinMessage(MWIN_MSG_ACTIVATE, dialog->Field("SaveItem_Button_2")), 0, 0);
  EXPECT_TRUE(dialog->IsHidden());
  EXPECT_EQ(world.Galaxy().Ships().FindShipTypeByName("EscortCarrier", false), nullptr);
  popups.Update();
  Click("SDesign_Button_Save");
  popups.Update();
  ASSERT_FALSE(dialog->IsHidden());
  dialog->SetItemName("Escort Carrier");
  dialog->SetDetails("Guards the convoys");
  dialog->OnMessage(dialog, MWinMessage(MWIN_MSG_ACTIVATE, dialog->Field("SaveItem_Button_1")), 0, 0);
  EXPECT_TRUE(dialog->IsHidden());
  EXPECT_TRUE(asked.empty());
  classShipTypes* saved = world.Galaxy().Ships().FindShipTypeByName("EscortCarrier", false);
  ASSERT_NE(saved, nullptr);
  EXPECT_STREQ(saved->GetDisplayName(), "Escort Carrier");
  EXPECT_STREQ(saved->GetDescription(), "Guards the convoys");
  // The template box was cleared by the second opening: no template.
  EXPECT_EQ(Count(true), templatesBefore);
  popups.Update();
  EXPECT_EQ(popups.CurrentWindow(), nullptr);
}

TEST_F(ShipDesignSaveTest, NamesTheGameOwnsOrNoFileCanCarryAreRefusedAndNothingIsAdded) {
  CPropertyBucket modBucket;
  modBucket.AddValue("Name", "Corsair");
  modBucket.AddInt("Mod", 1);
  auto* mod = new classShipTypes();
  ASSERT_EQ(mod->LoadFromDefinition(modBucket), 0);
  mod->SetName("Corsair");  // the name is the reader's to give
  world.Galaxy().Ships().AddShipType(mod);
  auto* coreTemplate = new classShipTypes();
  coreTemplate->SetName("Raider_t");
  world.Galaxy().Ships().AddShipTemplate(coreTemplate);

  struct Case {
    std::string typed;
    bool asTemplate;
    std::string message;
    bool askedAgain;
  };
  const Case cases[] = {
      {world.warship->GetName(), false, Dialog("CannotModifyCoreShipType"), false},
      {"Corsair", false, Dialog("CannotOverwriteModShipType"), false},
      {"Raider", true, Dialog("CannotModifyCoreShipTemplate"), false},
      {"Driver", false, Dialog("UnhideCannotNameSameAsComponent"), false},
      {"Lance/2", false, g_pStringTable->GetString("SDesignWnd", "InvalidName"), true},
      {"Mk.2", false, g_pStringTable->GetString("SDesignWnd", "InvalidName"), true},
      // One character past the limit a file name may take here.
      {"L" + std::string(64, 'o'), false, g_pStringTable->GetString("SDesignWnd", "InvalidName"), true},
  };
  Draft();
  const int types = Count(false), templates = Count(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Save(c.typed.c_str(), c.asTemplate);
    if (c.askedAgain) {
      // A name no file can carry: the message, then the save window again
      // at the end of the queue.
      EXPECT_EQ(popups.QueuedKinds(), (std::vector<int>{kMessageKind, kSaveItemKind}));
      popups.Update();
    }
    std::unique_ptr<CMessageData> message = TakeAsked();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->strText, c.message);
    // The save window's request leaves as the first one did.
    popups.Update();
    EXPECT_TRUE(popups.QueuedKinds().empty());
    EXPECT_EQ(Count(false), types);
    EXPECT_EQ(Count(true), templates);
    ASSERT_NE(screen->Design(), nullptr) << "the designer keeps the design";
    EXPECT_EQ(gameScreen->Mode(), CShipDesignScreen::kGameScreenMode);
  }
  EXPECT_FALSE(plat::PathExists(GetShipsDirectory()));
  EXPECT_FALSE(plat::PathExists(GetShipTemplatesDirectory()));
}

// A saved design opened again: its hull's row is one the designer made
// ahead of the browser, which draws no picture for a hull. The slot strip's
// first row still shows the picture the galaxy map renders for the hull,
// as the mounted parts' rows show theirs.
TEST_F(ShipDesignSaveTest, AnOpenedDesignsHullSlotShowsThePictureTheMapRendersForIt) {
  Draft();
  Save("Lancer");
  classShipTypes* saved = world.Galaxy().Ships().FindShipTypeByName("Lancer", false);
  ASSERT_NE(saved, nullptr);
  screen->ResetDesign();
  screen->ReleaseEntryCache();
  screen->PrebuildEntries(world.local);
  screen->OpenDesign(saved);
  ASSERT_GE(screen->Placements().size(), 2u);
  for (const CShipDesignScreen::PartPlacement& placed : screen->Placements())
    EXPECT_TRUE(IsNamedTexture(placed.thumbnail.c_str())) << placed.thumbnail;
  EXPECT_EQ(screen->Placements()[0].thumbnail, "/Gfx/Thumbnails/S0_SmallHull.png");
}

TEST_F(ShipDesignSaveTest, OverwritingADesignWithShipsAsksReplacesItAndOffersTheirRefit) {
  Draft();
  Save("Lancer");
  classShipTypes* old = world.Galaxy().Ships().FindShipTypeByName("Lancer", false);
  ASSERT_NE(old, nullptr);
  world.Ship(old, 5, 5, 0, "Lancer One");
  world.Ship(old, 5, 6, 0, "Lancer Two");
  classColony* colony = world.AddColony(4, 5, 0, 3000);
  colony->m_lStarport = 1;
  ASSERT_EQ(colony->BuildShip(old, 0), 1);
  const int types = Count(false);

  // Modifying it: the designer works on a copy.
  gameScreen->SwitchScreen(CShipDesignScreen::kGameScreenMode, false);
  screen->OpenDesign(old);
  ASSERT_NE(screen->Design(), nullptr);
  ASSERT_EQ(screen->SourceDesign(), old);
  const size_t parts = screen->Design()->GetComponents().size();
  screen->SetModified(true);

  // The second button keeps designing: nothing saved, the design intact.
  Save("Lancer");
  Answer(2);
  EXPECT_EQ(Count(false), types);
  EXPECT_EQ(old->IsObsolete(), 0);
  ASSERT_NE(screen->Design(), nullptr);
  EXPECT_EQ(screen->Design()->GetComponents().size(), parts);
  EXPECT_TRUE(screen->IsModified());
  EXPECT_EQ(gameScreen->Mode(), CShipDesignScreen::kGameScreenMode);
  EXPECT_TRUE(upgrade->IsHidden());

  // The first replaces it, with a template though the box was not ticked.
  const DWORD newsBefore = world.local->Messages().GetQueuedMessageCount();
  Save("Lancer");
  Answer(1);
  classShipTypes* renewed = world.Galaxy().Ships().FindShipTypeByName("Lancer", false);
  ASSERT_NE(renewed, nullptr);
  ASSERT_NE(renewed, old);
  EXPECT_STREQ(old->GetName(), "Lancer*0");
  EXPECT_EQ(old->IsObsolete(), 1);
  EXPECT_EQ(renewed->GetVersion(), 1);
  EXPECT_STREQ(renewed->GetModel(), "UD_Lancer1");
  EXPECT_EQ(Count(false), types + 1);
  EXPECT_NE(world.Galaxy().Ships().FindShipTemplateByName("Lancer_t", 0, 0), nullptr);
  // The colony's build names the design, and the name now is the new one's.
  EXPECT_TRUE(colony->IsBuildingShipType(renewed));
  ASSERT_EQ(world.local->Messages().GetQueuedMessageCount(), newsBefore + 1);
  EXPECT_EQ(LastNews()->m_Headline, Formatted("UpgradedShipDesignEvent", "%s %s", "Lancer", "Lancer"));
  // The two ships of the old design may be refitted to the new one.
  EXPECT_FALSE(upgrade->IsHidden());
  EXPECT_TRUE(upgrade->IsClassMode());
  EXPECT_EQ(upgrade->CurrentDesign(), old);
  EXPECT_EQ(upgrade->TargetDesign(), renewed);
  EXPECT_EQ(upgrade->ShipCount(), 2);
  EXPECT_EQ(gameScreen->Mode(), CShipDesignScreen::kShipyardMode);
}

TEST_F(ShipDesignSaveTest,
       AModifiedDesignSavedUnderANewNameMovesTheBuildsAndGoesOutOfUseOnlyByItsDisplayName) {
  struct Case {
    const char* oldName;
    const char* oldShown;
    LONG userDefined;
    const char* typed;
    const char* name;
    bool sourceObsolete;
  };
  // A built-in design changed under its own display name is replaced by the
  // player's; a design saved under another display name stands beside the
  // new one.
  const Case cases[] = {{"CoreLance", "Lance", 0, "Lance", "Lance", true},
                        {"Spear", "Spear", 1, "Spear Mk2", "SpearMk2", false}};
  LONG column = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    classShipTypes* source = Existing(world.Galaxy(), *world.local, c.oldName, c.oldShown, c.userDefined);
    classColony* colony = world.AddColony(column++, 7, 0, 3000);
    colony->m_lStarport = 1;
    ASSERT_EQ(colony->BuildShip(source, 0), 1);
    const DWORD newsBefore = world.local->Messages().GetQueuedMessageCount();

    gameScreen->SwitchScreen(CShipDesignScreen::kGameScreenMode, false);
    screen->OpenDesign(source);
    ASSERT_NE(screen->Design(), nullptr);
    ASSERT_EQ(screen->SourceDesign(), source);
    Save(c.typed);
    EXPECT_TRUE(asked.empty());
    classShipTypes* made = world.Galaxy().Ships().FindShipTypeByName(c.name, false);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made, source);
    EXPECT_TRUE(colony->IsBuildingShipType(made));
    EXPECT_EQ(source->IsObsolete() != 0, c.sourceObsolete);
    ASSERT_EQ(world.local->Messages().GetQueuedMessageCount(), newsBefore + 1);
    EXPECT_EQ(LastNews()->m_Headline, Formatted("UpgradedShipDesignEvent", "%s %s", c.oldShown, c.typed));
  }
}

TEST_F(ShipDesignSaveTest, AConfigurationThatCannotBeWrittenIsLoggedWithItsPathAndTheDesignStaysRegistered) {
  struct RefuseConfigurations {
    RefuseConfigurations() {
      plat::SetFileStepHookForTests([](plat::FileStep step, const std::string& path, bool after) {
        return !after && step == plat::FileStep::Write && path.find(".shipcfg") != std::string::npos;
      });
    }
    ~RefuseConfigurations() { plat::SetFileStepHookForTests(nullptr); }
  } refuse;
  Draft();
  Save("Heavy Cruiser");
  classShipTypes* saved = world.Galaxy().Ships().FindShipTypeByName("HeavyCruiser", false);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->GetSourceDefinition(), FindComponentDef("HeavyCruiser"));
  EXPECT_FALSE(InFolder(GetShipsDirectory(), "S0_UD_HeavyCruiser0.shipcfg"));
  const std::string written = world.World().Log();
  EXPECT_NE(written.find(GetShipsDirectory() + "\\S0_UD_HeavyCruiser0.shipcfg was not written"),
            std::string::npos)
      << written;
  EXPECT_EQ(gameScreen->Mode(), CShipDesignScreen::kShipyardMode);
}

TEST_F(ShipDesignSaveTest, ARemovedDesignTakesItsRowsAndDefinitionOutOfTheDesigner) {
  CScreensDisplay display;
  ScreensUiPort port{display, nullptr};
  qvtest::UiPortScope portScope{&port};
  CScreensShellScreens shell;
  for (const char* name : {"Lancer", "Pike"}) {
    gameScreen->SwitchScreen(CShipDesignScreen::kGameScreenMode, false);
    Draft();
    Save(name);
  }
  // Both listed, one of them chosen.
  screen->FillPartsListLogged(CShipDesignScreen::kClassDesign, "S0", screen->ModuleStyle(), false);
  EXPECT_EQ(screen->PartsList()->rows.size(), 2u);
  screen->SelectEntry(screen->EnsurePartEntry("Lancer", "S0", screen->ModuleStyle()));
  const size_t cached = screen->CachedEntryCount();

  // The turn's purge deletes a design the player deleted: the galaxy tells
  // the designer through the display port first.
  classShipTypes* lancer = world.Galaxy().Ships().FindShipTypeByName("Lancer", false);
  lancer->SetDeleted(1);
  world.Galaxy().Objects().PurgeRemovedObjects();
  EXPECT_EQ(world.Galaxy().Ships().FindShipTypeByName("Lancer", true), nullptr);
  EXPECT_EQ(FindComponentDef("Lancer"), nullptr);
  EXPECT_EQ(screen->CachedEntryCount(), cached - 1);
  EXPECT_EQ(screen->SelectedEntry(), nullptr) << "the chosen row went with its design";
  EXPECT_EQ(screen->PartsList()->rows.size(), 1u);

  // Resetting for another game: the parts list is emptied, and the designs
  // the player made are released before the galaxy deletes them.
  shell.ResetScreensForNewGame();
  EXPECT_TRUE(screen->PartsList()->rows.empty());
  classShipTypes* pike = world.Galaxy().Ships().FindShipTypeByName("Pike", false);
  shell.ReleaseShipDesign(pike);
  world.Galaxy().Ships().DeleteShipDesign(pike);
  EXPECT_EQ(FindComponentDef("Pike"), nullptr);
  EXPECT_EQ(screen->CachedEntryCount(), cached - 2);
}

}  // namespace
