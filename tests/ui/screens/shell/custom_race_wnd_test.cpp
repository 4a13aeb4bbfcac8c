// The custom race editor over its shipped package and a small galaxy: the
// working race it starts with, the name checks of Validate, the portrait's
// derived paths, the tab colours of the points left, a race saved and loaded
// into a fresh editor field by field, a missing race file, deleting the
// remembered race, a save that cannot be written, and Done writing the
// player's race into the setup.
#include "empire/civilization_banner.h"
#include "ui/screens/shell/custom_race_wnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_race.h"
#include "empire/civilization_research.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/game_setup.h"
#include "platform/files.h"
#include "tests/ui/screens/shell/race_screens_world.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

class CustomRaceWndTest : public ::testing::Test {
 protected:
  // The editor hangs under the world's root window, and Create runs before each test body, so the
  // fields that Name and Press use are there.
  CustomRaceWndTest() : editor(CreateCustomRaceWindow(world.harness().root())) { editor->Create(); }

  // Looks the global up on each call, so a test that replaces its editor gets the new working
  // race. A reference kept from before the replacement must not be used afterwards.
  classCivilization& Race() { return *g_pCustomRaceCiv; }
  // Spells out the expected place itself instead of asking CustomRaceFilePath, so the tests also
  // pin down the folder and the extension.
  std::string RaceFile(const std::string& name) { return world.User() + "/" + name + ".customracexml"; }
  // Sends the activation with the button's field id straight to the editor, so no mouse position
  // or drawn frame is needed.
  void Press(const char* button) {
    editor->OnMessage(editor, MWinMessage(MWIN_MSG_ACTIVATE, editor->Field(button)), 0, 0);
  }
  // Sets the display name but not m_Name; a test that needs both sets m_Name itself.
  void Name(const char* empire, const char* leader = "Leader", const char* home = "Home") {
    Race().Banner().m_DisplayName = empire;
    Race().Banner().m_RaceLeader = leader;
    Race().Banner().m_Homeworld = home;
    // The entries show the working race; Done and Save read them back.
    editor->UpdateFields();
  }

  // Must stay declared before the editor: members are built in this order, and the editor's
  // initializer already asks the world for its root window.
  qvtest::RaceScreensWorld world;
  CCustomRaceWnd* editor;
};

TEST_F(CustomRaceWndTest, TheWorkingRaceStartsAsTheCustomRaceWithItsDefaultNames) {
  ASSERT_NE(g_pCustomRaceCiv, nullptr);
  EXPECT_EQ(Race().Banner().m_RaceID, RACE_ID_CUSTOM);
  EXPECT_EQ(Race().Banner().m_DisplayName, "Custom");
  EXPECT_EQ(Race().Banner().m_RaceLeader, "Unnamed Leader");
  EXPECT_EQ(Race().Banner().m_Homeworld, "New Hope");
  EXPECT_EQ(Race().Abilities().GetAbilityAdjustment(28), 4);
  EXPECT_EQ(Race().Banner().m_Logo, "gfx\\race\\RaceLogo_default.png");
  EXPECT_EQ(Race().Banner().m_Portrait, "gfx\\race\\race_custom.png");
  // The race's research table has one entry for each technology of the galaxy.
  EXPECT_EQ(Race().Research().GetNumTechs(), world.world.Galaxy().Techs().GetTechCount());
  EXPECT_EQ(editor->CurrentPage(), CCustomRaceWnd::PAGE_OVERVIEW);
  // Every page slot holds a page until the pages' own screens exist.
  for (int page = 0; page < CCustomRaceWnd::kPageCount; ++page)
    EXPECT_NE(editor->PageWindow(page), nullptr) << page;
}

// The empire name becomes the name of the race's file, which is why it has stricter rules than the
// leader and the home world, for which only the empty name is tried. Each failing row breaks a
// single name, so the message shows which check refused it.
TEST_F(CustomRaceWndTest, ValidateRefusesTheFirstFailingNameWithItsMessage) {
  const struct {
    const char* empire;
    const char* leader;
    const char* home;
    int passes;
    const char* message;  // null: none
  } cases[] = {
      {"", "Leader", "Home", 0, "Your empire needs a name."},
      {"Star.Folk", "Leader", "Home", 0, "An empire name must be one plain file name"},
      {"Star,Folk", "Leader", "Home", 0, "An empire name must be one plain file name"},
      {"Star\\Folk", "Leader", "Home", 0, "An empire name must be one plain file name"},
      {"../Folk", "Leader", "Home", 0, "An empire name must be one plain file name"},
      {"   ", "Leader", "Home", 1, nullptr},  // spaces only are a file name
      {"Star Folk", "", "Home", 0, "Your leader needs a name."},
      {"Star Folk", "Leader", "", 0, "Your home world needs a name."},
      {"Star Folk", "Leader", "Home", 1, nullptr},
  };
  for (const auto& c : cases) {
    // The names go straight into the working race without refreshing the entries, so Validate is
    // judged on the race's values and not on the text in the edit fields.
    Race().Banner().m_DisplayName = c.empire;
    Race().Banner().m_RaceLeader = c.leader;
    Race().Banner().m_Homeworld = c.home;
    // Cleared for each row, so the count below covers this call alone.
    world.messages.clear();
    EXPECT_EQ(editor->Validate(true), c.passes) << "'" << c.empire << "'";
    const std::vector<std::string>& shown = world.Messages();
    if (c.message == nullptr) {
      EXPECT_TRUE(shown.empty()) << c.empire;
    } else {
      // One message exactly: Validate stops at its first complaint.
      ASSERT_EQ(shown.size(), 1u) << c.empire;
      // rfind from position 0 can only match at the start, which makes this a prefix test; the
      // message may go on after the part in the table.
      EXPECT_EQ(shown[0].rfind(c.message, 0), 0u) << shown[0];
    }
  }
  Race().Banner().m_DisplayName = "";
  world.messages.clear();
  // Without messages the verdict is the same 0; only the text is held back.
  EXPECT_EQ(editor->Validate(false), 0);
  EXPECT_TRUE(world.Messages().empty());
}

// The trade portrait keeps the folder and gets "_Trade" in front of the extension. The movies drop
// both folder and extension, so "Gfx\\Race\\Custom\\Lizard.png" gives "Lizard_neutral.bik".
// "Plain" has neither, and the suffixes are simply appended.
TEST_F(CustomRaceWndTest, APortraitGivesItsTradePortraitBesideItAndTheMoviesWithoutAFolder) {
  const struct {
    const char* portrait;
    const char* trade;
    const char* name;
  } cases[] = {
      {"Gfx\\Race\\Custom\\Lizard.png", "Gfx\\Race\\Custom\\Lizard_Trade.png", "Lizard"},
      {"C:\\Games\\Gfx\\Race\\RaceImage03.dds", "C:\\Games\\Gfx\\Race\\RaceImage03_Trade.dds", "RaceImage03"},
      {"Plain", "Plain_Trade", "Plain"},
  };
  for (const auto& c : cases) {
    SetPortraitAndMovies(&Race(), c.portrait);
    // The portrait itself is stored as given, with its folder and its letter case.
    EXPECT_EQ(Race().Banner().m_Portrait, c.portrait);
    EXPECT_EQ(Race().Identity().m_DefaultTradePortrait, c.trade);
    EXPECT_EQ(Race().Identity().m_DefaultTradeMovie, std::string(c.name) + "_neutral.bik");
    EXPECT_EQ(Race().Identity().m_UnfriendlyTradeMovie, std::string(c.name) + "_angry.bik");
    EXPECT_EQ(Race().Identity().m_FriendlyTradeMovie, std::string(c.name) + "_happy.bik");
    EXPECT_EQ(Race().Identity().m_RovereZavozuzMovie, std::string(c.name) + "_Small.bik");
  }
}

TEST_F(CustomRaceWndTest, TheAbilitiesTabShowsPointsLeftOverspentAndNone) {
  // The plain colour is read from the overview tab rather than written down, so a change of the
  // package's text colour does not break the test.
  const D3DCOLOR normal = editor->TabTextColour(CCustomRaceWnd::PAGE_OVERVIEW);
  const struct {
    LONG left;
    D3DCOLOR colour;
  } cases[] = {{1, CCustomRaceWnd::kPointsLeftColour}, {-1, CCustomRaceWnd::kOverspentColour}, {0, normal}};
  // The row with 0 comes last on purpose of the check: the tabs are then in the overspent colour
  // and have to be set back to the plain one, not just left alone.
  for (const auto& c : cases) {
    // Both tabs follow the same rule on their own counter, so one value serves both: above zero
    // points are left, below zero too many are spent.
    g_iAbilityPointsLeft = c.left;
    g_iTechPointsLeft = c.left;
    editor->ColourAbilitiesTab();
    editor->ColourTechTab();
    EXPECT_EQ(editor->TabTextColour(CCustomRaceWnd::PAGE_ABILITIES), c.colour) << c.left;
    EXPECT_EQ(editor->TabTextColour(CCustomRaceWnd::PAGE_TECHNOLOGIES), c.colour) << c.left;
  }
  // A standard race has no technology budget: its tab stays plain.
  g_iTechPointsLeft = 5;
  // Five points are left, which would colour the tab of the custom race; race id 3 alone makes the
  // difference.
  Race().Banner().m_RaceID = 3;
  editor->ColourTechTab();
  EXPECT_EQ(editor->TabTextColour(CCustomRaceWnd::PAGE_TECHNOLOGIES), normal);
  // These counters are globals that outlive the fixture, so they are put back to 0 for the tests
  // that follow.
  g_iAbilityPointsLeft = g_iTechPointsLeft = 0;
}

// Nearly every field gets a value of its own, so a field that is not saved, not loaded or mixed up
// with a neighbour shows up in the checks. A new field of the race file needs a value before the
// save and a check after the load.
TEST_F(CustomRaceWndTest, ASavedRaceComesBackFieldByFieldInAFreshEditor) {
  // As the race screen opens it: on a race of the data.
  editor->LoadRace("Custom", true);
  // Valid only as long as this editor's working race; after the editor is replaced the test takes
  // a new reference.
  classCivilization& r = Race();
  Name("Glass Choir", "Ves Arrun", "Lumen");
  r.Banner().m_Name = "Glass Choir";
  r.Banner().m_Homestar = "Pale Eye";
  r.Banner().m_ShortEmpireName = "Choir";
  // Also derives the trade portrait and the four movies, which are checked after loading although
  // they are not set one by one here.
  SetPortraitAndMovies(&r, "Gfx\\Race\\Custom\\Choir.png");
  r.Banner().m_Logo = "Gfx\\Race\\RaceLogo07.png";
  r.Identity().m_Description = "Singers of the void.";
  r.Identity().m_GeneratedDescription = 1;
  r.Identity().m_AIPersonality = 6;
  r.Identity().m_DialogueTag = "Scholar";
  r.Race().m_AIAbilities = 70;
  r.Race().m_Aggression = 30;
  r.Race().m_FinancialResources = 120;
  r.Race().m_CPUUsage = 2;
  r.Ethics().m_Alignment = 80;
  r.Abilities().m_SuperAbility = 3;
  // One raised and one lowered ability, so the sign has to survive the file as well.
  r.Abilities().SetAbilityAdjustment(1, 2);
  r.Abilities().SetAbilityAdjustment(5, -1);
  r.Elections().m_PoliticalParty = 2;
  // The nine colours all differ, so two colours exchanged between saving and loading would be
  // noticed.
  r.Banner().m_RaceColor = 0xff102030;
  r.Banner().m_ShadowColor = 0xff203040;
  r.Banner().m_UndefendedStarColor = 0xff304050;
  r.Banner().m_DefendedStarColor = 0xff405060;
  r.Banner().m_SectorColor = 0xff506070;
  r.Banner().m_BaseColor = 0xff607080;
  r.Banner().m_TrimColor = 0xff708090;
  r.Banner().m_EngineColor = 0xff8090a0;
  r.Banner().m_InterfaceColor = 0xff90a0b0;
  r.Banner().m_ModuleStyle = 2;
  r.Banner().m_ShipStyleName = "Spire Style";
  ASSERT_TRUE(editor->SaveRace());
  ASSERT_TRUE(plat::FileExists(RaceFile("Glass Choir")));

  // A fresh editor (and working race) loads it back.
  // A window leaves its children to whoever deletes it: its controls go
  // first.
  world.harness().root()->RemoveChild(editor);
  editor->DeleteChildren();
  delete editor;
  editor = CreateCustomRaceWindow(world.harness().root());
  // Create is not called on this editor: loading fills the working race and works without the
  // controls.
  ASSERT_EQ(editor->LoadCustomRace("Glass Choir", true), 1);
  // Taken after the load, from the new working race; nothing below may go through the earlier
  // reference.
  classCivilization& back = Race();
  EXPECT_EQ(back.Banner().m_RaceID, RACE_ID_CUSTOM);
  EXPECT_EQ(back.Banner().m_Name, "Glass Choir");
  EXPECT_EQ(back.Banner().m_DisplayName, "Glass Choir");
  EXPECT_EQ(back.Banner().m_ShortEmpireName, "Choir");
  EXPECT_EQ(back.Banner().m_RaceLeader, "Ves Arrun");
  EXPECT_EQ(back.Banner().m_Homeworld, "Lumen");
  EXPECT_EQ(back.Banner().m_Homestar, "Pale Eye");
  EXPECT_EQ(back.Banner().m_Portrait, "Gfx\\Race\\Custom\\Choir.png");
  EXPECT_EQ(back.Identity().m_DefaultTradePortrait, "Gfx\\Race\\Custom\\Choir_Trade.png");
  EXPECT_EQ(back.Identity().m_DefaultTradeMovie, "Choir_neutral.bik");
  EXPECT_EQ(back.Identity().m_FriendlyTradeMovie, "Choir_happy.bik");
  EXPECT_EQ(back.Identity().m_UnfriendlyTradeMovie, "Choir_angry.bik");
  EXPECT_EQ(back.Identity().m_RovereZavozuzMovie, "Choir_Small.bik");
  EXPECT_EQ(back.Banner().m_Logo, "Gfx\\Race\\RaceLogo07.png");
  EXPECT_EQ(back.Identity().m_Description, "Singers of the void.");
  EXPECT_EQ(back.Identity().m_GeneratedDescription, 1);
  EXPECT_EQ(back.Identity().m_AIPersonality, 6);
  EXPECT_EQ(back.Identity().m_DialogueTag, "Scholar");
  EXPECT_EQ(back.Race().m_AIAbilities, 70);
  EXPECT_EQ(back.Race().m_Aggression, 30);
  EXPECT_EQ(back.Race().m_FinancialResources, 120);
  EXPECT_EQ(back.Race().m_CPUUsage, 2);
  EXPECT_EQ(back.Ethics().m_Alignment, 80);
  EXPECT_EQ(back.Abilities().m_SuperAbility, 3);
  EXPECT_EQ(back.Abilities().GetAbilityAdjustment(1), 2);
  EXPECT_EQ(back.Abilities().GetAbilityAdjustment(5), -1);
  EXPECT_EQ(back.Elections().m_PoliticalParty, 2);
  EXPECT_EQ(back.Banner().m_RaceColor, 0xff102030u);
  EXPECT_EQ(back.Banner().m_ShadowColor, 0xff203040u);
  EXPECT_EQ(back.Banner().m_UndefendedStarColor, 0xff304050u);
  EXPECT_EQ(back.Banner().m_DefendedStarColor, 0xff405060u);
  EXPECT_EQ(back.Banner().m_SectorColor, 0xff506070u);
  EXPECT_EQ(back.Banner().m_BaseColor, 0xff607080u);
  EXPECT_EQ(back.Banner().m_TrimColor, 0xff708090u);
  EXPECT_EQ(back.Banner().m_EngineColor, 0xff8090a0u);
  EXPECT_EQ(back.Banner().m_InterfaceColor, 0xff90a0b0u);
  EXPECT_EQ(back.Banner().m_ModuleStyle, 2);
  EXPECT_EQ(back.Banner().m_ShipStyleName, "Spire Style");
}

// The description dialog: Cancel keeps nothing; Done keeps the typed name
// and description in the working race (the personality page no longer
// writes over them) and, when asked to, saves the race with them.
TEST_F(CustomRaceWndTest, TheDescriptionDialogsAnswerIsKeptInTheRaceAndSaved) {
  editor->LoadRace("Custom", true);
  Name("Glass Choir");
  Race().Banner().m_Name = "Glass Choir";
  Race().Identity().m_Description = "Old words.";
  Race().Identity().m_GeneratedDescription = 1;
  std::string typedName = "Glass Choir";
  std::string typed = "Singers of the void.";
  // The save-item dialog's fields as the player typed them; the editor
  // answers for the race, as the program's composition installs it.
  struct TypedDialog : ISaveItemCommands {
    // References, not copies: the test changes typedName and typed between prompts, and the next
    // ReadFields hands out the new words.
    std::string& name;
    std::string& details;
    TypedDialog(std::string& n, std::string& d) : name(n), details(d) {}
    void SetUpItem(const char*, const char*, LONG) override {}
    void TakePrompt(CMessageData* prompt) override { delete prompt; }
    void ReadFields(std::string& itemName, std::string& itemDetails, bool& asTemplate) override {
      itemName = name;
      itemDetails = details;
      asTemplate = false;
    }
  } dialog(typedName, typed);
  // The prompt finds the dialog and the race's file commands through two globals. Here the typed
  // answers stand behind the first and the editor behind the second.
  SeamScope<ISaveItemCommands> dialogDoor(g_SaveItemCommands, &dialog);
  SeamScope<IRaceFileCommands> raceDoor(g_RaceFileCommands, editor);
  // The result 1 is Cancel and 2 is Done. The prompt's second argument says whether Done also
  // saves the race: 0 keeps the answer in the working race only, 1 writes the file too.
  CRaceDescriptionPrompt(&Race(), 0).OnResult(nullptr, 1);
  EXPECT_EQ(Race().Identity().m_Description, "Old words.");
  CRaceDescriptionPrompt(&Race(), 0).OnResult(nullptr, 2);
  EXPECT_EQ(Race().Identity().m_Description, "Singers of the void.");
  // Typed words clear the generated flag, which was 1 before.
  EXPECT_EQ(Race().Identity().m_GeneratedDescription, 0);
  // The second argument was 0, so Done has changed the race but written no file.
  EXPECT_FALSE(plat::FileExists(RaceFile("Glass Choir")));

  typedName = "Glass.Choir";  // no file name: nothing is saved
  // The dot makes the name fail the same file name check as in Validate, and its message is the
  // first of the two expected below.
  CRaceDescriptionPrompt(&Race(), 1).OnResult(nullptr, 2);
  EXPECT_FALSE(plat::FileExists(RaceFile("Glass.Choir")));
  typedName = "Glass Choir";
  typed = "Second words.";
  CRaceDescriptionPrompt(&Race(), 1).OnResult(nullptr, 2);
  ASSERT_TRUE(plat::FileExists(RaceFile("Glass Choir")));
  const std::vector<std::string> shown = world.Messages();
  // Counted over the whole test: the refused name and the successful save. The two prompts that
  // were not asked to save have therefore shown nothing.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].rfind("An empire name must be one plain file name", 0), 0u);
  EXPECT_EQ(shown[1], "Your race was saved.");

  // The race file seam above was given the old editor, so no prompt may be answered from here on.
  world.harness().root()->RemoveChild(editor);
  editor->DeleteChildren();
  delete editor;
  editor = CreateCustomRaceWindow(world.harness().root());
  ASSERT_EQ(editor->LoadCustomRace("Glass Choir", true), 1);
  EXPECT_EQ(Race().Identity().m_Description, "Second words.");
  // The cleared flag has to be in the file too; otherwise the loaded words would count as
  // generated and could be written over.
  EXPECT_EQ(Race().Identity().m_GeneratedDescription, 0);
}

// The two remembered names are compared with the missing race separately: a setting is emptied
// only if it holds "Lost Ones", and one that names another race stays as it was.
TEST_F(CustomRaceWndTest, AMissingRaceFileResetsTheRaceAndForgetsOnlyTheNamesThatNamedIt) {
  const struct {
    const char* lastRace;
    const char* playerEmpire;
    const char* lastAfter;
    const char* empireAfter;
  } cases[] = {
      {"Lost Ones", "Lost Ones", "", ""},
      {"Other Race", "Lost Ones", "Other Race", ""},
      {"Lost Ones", "Somebody", "", "Somebody"},
  };
  for (const auto& c : cases) {
    // Set again for each row, because a failed load may have emptied them.
    g_pPreferences->SetString("CustomRace", "LastRace", c.lastRace);
    g_pPreferences->SetString("RaceSetup", "PlayerEmpire", c.playerEmpire);
    world.messages.clear();
    EXPECT_EQ(editor->LoadCustomRace("Lost Ones", true), 0);
    EXPECT_TRUE(world.world.Log().find("Error loading custom race Lost Ones") != std::string::npos);
    ASSERT_EQ(world.Messages().size(), 1u);
    EXPECT_EQ(world.Messages()[0].rfind("The saved race could not be loaded", 0), 0u);
    EXPECT_EQ(world.Pref("CustomRace", "LastRace"), c.lastAfter) << c.lastRace;
    EXPECT_EQ(world.Pref("RaceSetup", "PlayerEmpire"), c.empireAfter) << c.playerEmpire;
    // Back to the game's custom race.
    EXPECT_EQ(Race().Banner().m_DisplayName, "Custom Empire");
  }
  // Without showError nothing is shown.
  world.messages.clear();
  EXPECT_EQ(editor->LoadCustomRace("Lost Ones", false), 0);
  EXPECT_TRUE(world.Messages().empty());
}

TEST_F(CustomRaceWndTest, ANameThatIsNoFileNameReadsWritesAndDeletesNothing) {
  // A real file for the names with ".." to aim at, so a deletion that followed them would be
  // caught by the last check.
  const std::string outside = world.temp.WriteFile("outside.customracexml", "<Races/>");
  // Both kinds of slash are tried, and "x.y" has no folder at all: the dot alone is enough for a
  // refusal.
  for (const char* name : {"../outside", "..\\outside", "a/b", "x.y"}) {
    // An empty path is the sign of a refused name; deleting and loading have to respect it, and
    // the load answers 0 as for a missing file.
    EXPECT_EQ(CustomRaceFilePath(name), "") << name;
    editor->DeleteCustomRace(name);
    EXPECT_EQ(editor->LoadCustomRace(name, false), 0) << name;
  }
  EXPECT_TRUE(plat::FileExists(outside));
}

TEST_F(CustomRaceWndTest, DeletingTheRememberedRaceRemembersTheDefaultName) {
  Name("Ash Court");
  ASSERT_TRUE(editor->SaveRace());
  // Set by hand, so the test does not depend on whether saving alone remembers the race.
  g_pPreferences->SetString("CustomRace", "LastRace", "Ash Court");
  editor->DeleteCustomRace("Ash Court");
  EXPECT_FALSE(plat::FileExists(RaceFile("Ash Court")));
  // Deleting falls back to the name "Custom", whereas a failed load leaves this setting empty.
  EXPECT_EQ(world.Pref("CustomRace", "LastRace"), "Custom");
  // Another race's deletion leaves the remembered one.
  g_pPreferences->SetString("CustomRace", "LastRace", "Keepers");
  // The file is already gone, so this also covers deleting a race that has none.
  editor->DeleteCustomRace("Ash Court");
  EXPECT_EQ(world.Pref("CustomRace", "LastRace"), "Keepers");
}

TEST_F(CustomRaceWndTest, ASaveThatFailsSaysSoAndLeavesTheRememberedRaceAndTheSetup) {
  g_GameSetup.PlayerRace = RACE_ID_CUSTOM;
  g_pPreferences->SetString("CustomRace", "LastRace", "Before");
  // The user data folder is a file: nothing can be written below it.
  Name("Lost Cause");
  const std::string user = world.User();
  // The folder is removed and a plain file takes over its path. The stream sits in its own block
  // so that the file is closed before the save is tried.
  std::filesystem::remove_all(user);
  { std::ofstream(user) << "not a folder"; }
  world.messages.clear();
  // The failure is reported twice, by the return value for the caller and by one message for the
  // player.
  EXPECT_FALSE(editor->SaveRace());
  ASSERT_EQ(world.Messages().size(), 1u);
  EXPECT_EQ(world.Messages()[0].rfind("The race could not be saved", 0), 0u);
  EXPECT_EQ(world.Pref("CustomRace", "LastRace"), "Before");
  // Done stays on the editor and writes nothing into the setup.
  editor->Show();
  Press("CustomRace_Done_Button");
  EXPECT_FALSE(MWin::IsHidden(editor));
  // The slot is still empty, so Done saves first and goes on to the setup only when that has
  // worked.
  EXPECT_EQ(g_GameSetup.RaceName[RACE_ID_CUSTOM], "");
}

// Done has several effects that have to agree: the race file, the setup's slot for the custom
// race, and the settings that name the race for the next time.
TEST_F(CustomRaceWndTest, DoneOnTheCustomRaceSavesItAndWritesTheSetupAndTheSettings) {
  g_GameSetup.PlayerRace = RACE_ID_CUSTOM;
  editor->LoadRace("Custom", true);
  // Name also refreshes the entries; Done reads them back, so names set in the race alone could be
  // lost.
  Name("Reed People", "Oru", "Marsh");
  Race().Elections().m_PoliticalParty = 3;
  Race().Banner().m_InterfaceColor = 0xff336699;
  editor->Show();
  Press("CustomRace_Done_Button");
  EXPECT_TRUE(MWin::IsHidden(editor));
  EXPECT_TRUE(plat::FileExists(RaceFile("Reed People")));
  EXPECT_EQ(g_GameSetup.RaceName[RACE_ID_CUSTOM], "Reed People");
  EXPECT_EQ(g_GameSetup.PoliticalParty, 3);
  EXPECT_EQ(world.Pref("CustomRace", "LastRace"), "Reed People");
  EXPECT_EQ(world.Pref("RaceSetup", "PlayerEmpire"), "Reed People");
  // The settings hold signed integers, and 0xff336699 does not fit as a positive one: it is stored
  // as -13408615, and the expected colour needs the same cast.
  EXPECT_EQ(g_pPreferences->GetInt("CustomRace", "InterfaceColor", 0), static_cast<int>(0xff336699u));
  // The race list knows the saved race at once.
  ASSERT_NE(FindRaceConfig("Reed People"), nullptr);
}

TEST_F(CustomRaceWndTest, DoneOnAStandardRaceAlsoWritesItsFileButRemembersNoCustomRace) {
  g_GameSetup.PlayerRace = 1;
  // "Vorkash" is the name the race is looked up by; the file and the setup use its display name,
  // "Vorkash Dominion".
  editor->LoadRace("Vorkash", true);
  EXPECT_EQ(Race().Banner().m_RaceID, 1);
  editor->Show();
  Press("CustomRace_Done_Button");
  EXPECT_TRUE(plat::FileExists(RaceFile("Vorkash Dominion")));
  // The setup's names are indexed by race id, here 1, and not by the custom race's slot.
  EXPECT_EQ(g_GameSetup.RaceName[1], "Vorkash Dominion");
  // A file alone does not make it a custom race: with id 1 the last custom race stays unset.
  EXPECT_EQ(world.Pref("CustomRace", "LastRace"), "");
}

TEST_F(CustomRaceWndTest, TheEditorForAnOpponentTitlesItselfSoAndLeavesTheSetup) {
  // The second argument says whom the race is for: false is an opponent, true the player. The
  // title, IsEditingPlayerRace and WriteToSetup all follow it.
  editor->LoadRace("Orvanti", false);
  EXPECT_FALSE(editor->ForPlayer());
  EXPECT_EQ(IsEditingPlayerRace(), 0);
  EXPECT_EQ(std::string(editor->GetFieldText(editor->Field("CustomRace_Title"))), "Customize an Opponent");
  // For an opponent this call leaves the setup's race name empty.
  editor->WriteToSetup();
  EXPECT_EQ(g_GameSetup.RaceName[0], "");
  // The same editor is turned back to the player, so the choice belongs to the last load and not
  // to the window.
  editor->LoadRace("Human", true);
  EXPECT_EQ(IsEditingPlayerRace(), 1);
  // The personality tab is the opponents' only.
  editor->UpdateFields();
  MWin* personality = editor->GetFieldWindow(editor->Field("CustomRace_Tab_Personality"));
  ASSERT_NE(personality, nullptr);
  // The tab still exists for the player's race but is disabled, hence the check that it was found
  // first.
  EXPECT_NE(personality->disabled, 0u);
}

}  // namespace
