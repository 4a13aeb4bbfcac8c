// The galaxy setup screen from its shipped package and string tables on the
// recording device, over a fixture install of its own (two scenarios, two
// custom maps) and an active mod whose scenario has the file name of one of
// them: what Next writes into g_GameSetup (random items drawn from scripted
// draws), which changes count as changes, the remembered setup, the custom
// maps and scenarios and what choosing them changes, and Next's way on.
#include "ui/screens/shell/galaxy_setup_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/edition.h"
#include "core/ini_file.h"
#include "core/string_table.h"
#include "data/campaign.h"
#include "data/scenario.h"
#include "flow/process_manager.h"
#include "flow/process_types.h"
#include "galaxy/game_setup.h"
#include "platform/crt_rand.h"
#include "platform/files.h"
#include "shell/preferences.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/program_shell_stand_in.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/combo_box.h"
#include "ui/framework/list_box.h"
#include "ui/framework/spinner.h"
#include "ui/screens/shell/shell_window_links.h"

namespace {

constexpr const char* kMapRing =
    "<QV2Map><Info><Title>Ring</Title><NumPlayers>4</NumPlayers><Size>1</Size></Info></QV2Map>";
// A title that is not its file name, and no player count: its owned planets
// count.
constexpr const char* kMapCrossing =
    "<QV2Map><Info><Title>The Crossing</Title><Size>2</Size></Info>"
    "<Planet Name=\"A\"><X>1</X><Y>1</Y><Owner>0</Owner></Planet>"
    "<Planet Name=\"B\"><X>4</X><Y>4</Y><Owner>3</Owner></Planet>"
    "<Planet Name=\"C\"><X>6</X><Y>2</Y><Owner>3</Owner></Planet></QV2Map>";

class GalaxySetupTest : public ::testing::Test {
 public:
  GalaxySetupTest() {
    folders.WriteFile("install/Data/CustomMaps/Ring.qv2map", kMapRing);
    folders.WriteFile("install/Data/CustomMaps/crossing.qv2map", kMapCrossing);
    accordData = folders.WriteFile("install/Data/English/Scenarios/accord.qv2scenario",
                                   "[INFO]\nTitle=Accord\nDescription=From the data folder.\n"
                                   "[UNIVERSE]\nTechRate=45\n");
    siege = folders.WriteFile("install/Data/English/Scenarios/siege.qv2scenario",
                              "[INFO]\nTitle=Siege\nDescription=Hold the line.|Then break out.\n"
                              "[RULES]\nCulturalVictory=0\nResearchVictory=1\nAllianceVictory=0\nAITech=0\n"
                              "[UNIVERSE]\nTechRate=200\n");
    accordMod =
        folders.WriteFile("mod/Data/Scenarios/accord.qv2scenario",
                          "[INFO]\nTitle=Accord\nDescription=From the mod.\n[UNIVERSE]\nTechRate=-20\n");
    prefsText = "[GameOptions]\nModsDir=" + folders.Root() + "/mod\n[GalaxySetup]\n" + rememberedSetup;
    std::copy(std::begin(g_GameSetup.Options), std::end(g_GameSetup.Options), std::begin(savedOptions));
  }
  ~GalaxySetupTest() override {
    // Next writes a map's player count and the options into the record,
    // which the opponent screen's cases read.
    g_GameSetup.MaxPlayers = savedMaxPlayers;
    std::copy(std::begin(savedOptions), std::end(savedOptions), std::begin(g_GameSetup.Options));
    crt_rand_script_clear();
    g_pPreferences = nullptr;
    g_pProcessManager = nullptr;
    g_GameSetup.pScenario.Reset();
    g_GameSetup.pCampaign.Reset();
    g_GameSetup.Scenario.clear();
    g_GameSetup.CustomMap.clear();
  }

  // The screen made and shown with the remembered setup given.
  void Open(const std::string& remembered = "") {
    prefs = std::make_unique<IniFile>(
        folders.WriteFile("user/Prefs.ini", prefsText + rememberedSetup + remembered));
    g_pPreferences = prefs.get();
    shell.find = [this](const std::string& name) -> MWin* {
      const auto found = targets.find(name);
      return found != targets.end() ? found->second : nullptr;
    };
    screen = CreateGalaxyWindow(harness.root());
    screen->Show();
  }

  Spinner& Spin(int kind) { return *screen->GetSpinner(kind); }
  void ChooseMap(const std::string& title) { screen->CustomMapCombo()->SelectByText(title.c_str(), true); }
  void ChooseScenario(const std::string& title) {
    screen->ScenarioCombo()->SelectByText(title.c_str(), true);
  }
  void Toggle(const char* objId) {
    ASSERT_TRUE(harness.ClickMiddle(screen->GetFieldWindow(screen->Field(objId))));
  }
  bool Checked(const char* objId) { return screen->IsFieldChecked(screen->Field(objId)); }
  std::string Text(const char* objId) { return screen->GetFieldText(screen->Field(objId)); }
  // Every spinner on its first item, no map, no scenario.
  void Plain() {
    for (int kind = 0; kind < CGalaxyWnd::NUM_SPINNERS; ++kind) Spin(kind).SelectItem(0);
    ChooseMap(NoCustomMapText());
    ChooseScenario(NormalScenarioText());
  }

  qvtest::ScreensInstall install;
  // The harness keeps folders of its own: the test's are made after it.
  qvtest::WindowHarness harness;
  qvtest::TempFolders folders;
  std::string accordData, accordMod, siege, prefsText;
  std::string rememberedSetup;
  std::unique_ptr<IniFile> prefs;
  std::map<std::string, MWin*> targets;
  qvtest::ProgramShellStandIn shell;
  CGalaxyWnd* screen = nullptr;
  const LONG savedMaxPlayers = g_GameSetup.MaxPlayers;
  LONG savedOptions[GameSetupRecord::NUM_OPTIONS] = {};
};

TEST_F(GalaxySetupTest, TheSpinnersHoldTheTablesItemsWithRandomLast) {
  Open();
  const struct {
    int kind;
    int count;
    const char* last;
  } cases[] = {{CGalaxyWnd::SPIN_SIZE, 8, "Random"},      {CGalaxyWnd::SPIN_DENSITY, 4, "Random"},
               {CGalaxyWnd::SPIN_ANOMALIES, 6, "Random"}, {CGalaxyWnd::SPIN_TECH, 6, "Random"},
               {CGalaxyWnd::SPIN_ASTEROIDS, 6, "Random"}, {CGalaxyWnd::SPIN_MINOR, 10, "Random"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Spin(c.kind).GetCount(), c.count) << c.kind;
    Spin(c.kind).SelectItem(c.count - 1);
    EXPECT_STREQ(Spin(c.kind).GetSelectedText(), c.last) << c.kind;
  }
  Spin(CGalaxyWnd::SPIN_MINOR).SelectItem(1);
  EXPECT_STREQ(Spin(CGalaxyWnd::SPIN_MINOR).GetSelectedText(), "1 Minor Race");
  Spin(CGalaxyWnd::SPIN_MINOR).SelectItem(3);
  EXPECT_STREQ(Spin(CGalaxyWnd::SPIN_MINOR).GetSelectedText(), "3 Minor Races");
}

// Each random item draws a real item before it (7 scripted: 7 modulo the
// item's position); the minor races keep 9; the random size draws among the
// real sizes.
TEST_F(GalaxySetupTest, ApplySettingsDrawsEachRandomItemFromTheItemsBeforeIt) {
  Open();
  const struct {
    int kind;
    LONG GameSetupRecord::*field;
    LONG expected;
  } cases[] = {{CGalaxyWnd::SPIN_HABITABLE, &GameSetupRecord::HabitablePlanets, 7 % 5},
               {CGalaxyWnd::SPIN_DENSITY, &GameSetupRecord::StarDensity, 7 % 3},
               {CGalaxyWnd::SPIN_ANOMALIES, &GameSetupRecord::NumAnomalies, 7 % 5},
               {CGalaxyWnd::SPIN_TECH, &GameSetupRecord::TechnologyRate, 7 % 5},
               {CGalaxyWnd::SPIN_STARS, &GameSetupRecord::NumStars, 7 % 5},
               {CGalaxyWnd::SPIN_PLANETS, &GameSetupRecord::NumPlanets, 7 % 5},
               {CGalaxyWnd::SPIN_ASTEROIDS, &GameSetupRecord::NumAsteroids, 7 % 5},
               {CGalaxyWnd::SPIN_SIZE, &GameSetupRecord::GalaxySize, 7 % 6},
               {CGalaxyWnd::SPIN_MINOR, &GameSetupRecord::NumMinorRaces, 9}};
  for (const auto& c : cases) {
    Plain();
    Spin(c.kind).SelectItem(Spin(c.kind).GetCount() - 1);
    const int draws[] = {7};
    crt_rand_script(draws, 1, 0);
    screen->ApplySettings();
    EXPECT_EQ(g_GameSetup.*c.field, c.expected) << c.kind;
    // The spinner still shows its random item: a second Next draws again.
    EXPECT_EQ(Spin(c.kind).GetSelectedIndex(), Spin(c.kind).GetCount() - 1);
    EXPECT_EQ(screen->SettingsChanged(), c.kind == CGalaxyWnd::SPIN_MINOR ? 0 : 1) << c.kind;
  }
}

TEST_F(GalaxySetupTest, TheCustomMapItemWithoutAMapDrawsARealSizeAndSaysSo) {
  Open();
  Plain();
  Spin(CGalaxyWnd::SPIN_SIZE).SelectItem(6);
  ASSERT_EQ(screen->CustomMapName(), NoCustomMapText());
  qvtest::LogCapture log;
  const int draws[] = {9};
  crt_rand_script(draws, 1, 0);
  screen->ApplySettings();
  EXPECT_TRUE(log.Contains("No custom map selected. Setting random galaxy size."));
  EXPECT_EQ(g_GameSetup.GalaxySize, 9 % 6);
  EXPECT_EQ(Spin(CGalaxyWnd::SPIN_SIZE).GetSelectedIndex(), 9 % 6);
  EXPECT_EQ(g_GameSetup.MaxPlayers, 0);
  EXPECT_TRUE(g_GameSetup.CustomMap.empty());
}

TEST_F(GalaxySetupTest, ACustomMapGivesItsPathAndPlayerCount) {
  const struct {
    const char* title;
    const char* file;
    LONG players;
  } cases[] = {{"Ring", "Ring.qv2map", 4}, {"The Crossing", "crossing.qv2map", 2}};
  Open();
  for (const auto& c : cases) {
    Plain();
    ChooseMap(c.title);
    EXPECT_EQ(Spin(CGalaxyWnd::SPIN_SIZE).GetSelectedIndex(), 6) << c.title;
    screen->ApplySettings();
    EXPECT_EQ(std::filesystem::path(g_GameSetup.CustomMap).filename().string(), c.file);
    EXPECT_EQ(g_GameSetup.MaxPlayers, c.players) << c.title;
    EXPECT_EQ(g_GameSetup.GalaxySize, 6);
  }
  // "None" again puts the size back on its second item.
  ChooseMap(NoCustomMapText());
  EXPECT_EQ(Spin(CGalaxyWnd::SPIN_SIZE).GetSelectedIndex(), 1);
  // Another size drops the map.
  ChooseMap("Ring");
  Spin(CGalaxyWnd::SPIN_SIZE).SelectItem(3);
  EXPECT_EQ(screen->CustomMapName(), NoCustomMapText());
}

TEST_F(GalaxySetupTest, AScenarioForcesTheNormalRateAndTheRecordLetsTheCampaignGo) {
  Open();
  Plain();
  g_GameSetup.CampaignFile = "Campaigns/old.qv2Campaign";
  g_GameSetup.pCampaign = CCoreRef<CCampaign>::Adopt(new CCampaign());
  ChooseScenario("Siege");
  Spin(CGalaxyWnd::SPIN_TECH).SelectItem(4);
  screen->ApplySettings();
  ASSERT_TRUE(g_GameSetup.pScenario);
  EXPECT_EQ(g_GameSetup.Scenario, siege);
  EXPECT_EQ(g_GameSetup.TechnologyRate, 2);
  EXPECT_FALSE(g_GameSetup.pCampaign);
  EXPECT_TRUE(g_GameSetup.CampaignFile.empty());
  // The same scenario again keeps the loaded one.
  CScenario* loaded = g_GameSetup.pScenario.Get();
  screen->ApplySettings();
  EXPECT_EQ(g_GameSetup.pScenario.Get(), loaded);
  // Back to Normal: no scenario, no path.
  ChooseScenario(NormalScenarioText());
  screen->ApplySettings();
  EXPECT_FALSE(g_GameSetup.pScenario);
  EXPECT_TRUE(g_GameSetup.Scenario.empty());
}

// Nor has the base game racial super abilities: their option is gone, the
// surrender row takes its place, and Next neither writes the option nor
// counts it as a change.
TEST_F(GalaxySetupTest, TheBaseGameHasNoSuperAbilityOptionAndNoGapForIt) {
  ScopedEdition base(Edition::Base);
  Open();
  const auto at = [&](const char* objId) { return screen->GetFieldWindow(screen->Field(objId)); };
  for (const char* objId : {"Scenario_Game_Options_3_Checkbox2", "Scenario_Game_Options_3_Title2"})
    EXPECT_TRUE(at(objId)->IsHidden()) << objId;
  const int step = at("Scenario_Game_Options_3_Checkbox")->y - at("Scenario_Game_Options_2_Checkbox")->y;
  for (const auto& [row, above] : {std::pair{"Scenaro_Surender_Checkbox", "Scenario_Game_Options_3_Checkbox"},
                                   std::pair{"Scenaro_Surender_Title", "Scenario_Game_Options_3_Title"}}) {
    EXPECT_FALSE(at(row)->IsHidden()) << row;
    EXPECT_EQ(at(row)->y - at(above)->y, step) << row;
  }
  screen->ApplySettings();
  g_GameSetup.Options[3] = 0;
  EXPECT_EQ(screen->SettingsChanged(), 0);
  screen->ApplySettings();
  EXPECT_EQ(g_GameSetup.Options[3], 0);
  // The surrender box still writes its option.
  Toggle("Scenaro_Surender_Checkbox");
  EXPECT_EQ(screen->SettingsChanged(), 1);
  screen->ApplySettings();
  EXPECT_EQ(g_GameSetup.Options[4], 0);
}

// A scenario file gone since the list was made: the record holds none.
TEST_F(GalaxySetupTest, AScenarioThatCannotBeLoadedLeavesNoScenarioInTheRecord) {
  Open();
  Plain();
  ChooseScenario("Siege");
  ASSERT_TRUE(plat::DeleteFile(siege));
  qvtest::LogCapture log;
  screen->ApplySettings();
  EXPECT_FALSE(g_GameSetup.pScenario);
  EXPECT_TRUE(g_GameSetup.Scenario.empty());
  EXPECT_TRUE(log.Contains(siege));
}

// A string table with two sizes and no frequency texts: the size list has
// no custom-map or random item, the frequency spinners hold only "Random".
// Nothing draws modulo 0; each refusal keeps 0 and says so.
TEST_F(GalaxySetupTest, ShortListsRefuseTheRandomAndCustomItemsAndASpinnerWithoutItemsKeepsZero) {
  StringTable shortTable;
  shortTable.SetString("Common", "GalaxySizeTxt0", "Small");
  shortTable.SetString("Common", "GalaxySizeTxt1", "Large");
  shortTable.SetString("GalaxyWnd", "Random", "Random");
  struct TableScope {
    StringTable* before = g_pStringTable;
    ~TableScope() { g_pStringTable = before; }
  } scope;
  g_pStringTable = &shortTable;
  Open();
  ASSERT_EQ(Spin(CGalaxyWnd::SPIN_SIZE).GetCount(), 2);
  ASSERT_EQ(Spin(CGalaxyWnd::SPIN_STARS).GetCount(), 1);
  const struct {
    int sizePosition;
    const char* logLine;
  } cases[] = {{1, "GalaxyWnd: the size list has no random item"},
               {0, "GalaxyWnd: the size list has no custom-map item"}};
  for (const auto& c : cases) {
    Spin(CGalaxyWnd::SPIN_SIZE).SelectItem(c.sizePosition);
    g_GameSetup.GalaxySize = 5;
    g_GameSetup.NumStars = 3;
    qvtest::LogCapture log;
    screen->ApplySettings();
    EXPECT_EQ(g_GameSetup.GalaxySize, 0) << c.sizePosition;
    EXPECT_TRUE(log.Contains(c.logLine)) << c.sizePosition;
    EXPECT_EQ(g_GameSetup.NumStars, 0);
    EXPECT_TRUE(log.Contains("GalaxyWnd: NumStars has no item to draw"));
  }
}

TEST_F(GalaxySetupTest, SettingsChangedFindsEachDifferenceAlone) {
  Open();
  const struct {
    const char* what;
    std::function<void(GalaxySetupTest&)> change;
  } cases[] = {
      {"a spinner", [](GalaxySetupTest& t) { t.Spin(CGalaxyWnd::SPIN_STARS).SelectItem(3); }},
      {"the size", [](GalaxySetupTest& t) { t.Spin(CGalaxyWnd::SPIN_SIZE).SelectItem(2); }},
      {"an option box", [](GalaxySetupTest& t) { t.Toggle("Scenario_Game_Options_2_Checkbox"); }},
      {"a custom map", [](GalaxySetupTest& t) { t.ChooseMap("Ring"); }},
      {"a scenario", [](GalaxySetupTest& t) { t.ChooseScenario("Siege"); }},
  };
  for (const auto& c : cases) {
    Plain();
    screen->ApplySettings();
    ASSERT_EQ(screen->SettingsChanged(), 0) << c.what;
    // A victory box writes the record as it is clicked: never a change.
    Toggle("Scenaro_Population_Checkbox");
    ASSERT_EQ(screen->SettingsChanged(), 0) << c.what;
    c.change(*this);
    EXPECT_EQ(screen->SettingsChanged(), 1) << c.what;
  }
  // A scenario applied, then Normal chosen: changed.
  Plain();
  ChooseScenario("Siege");
  screen->ApplySettings();
  ChooseScenario(NormalScenarioText());
  EXPECT_EQ(screen->SettingsChanged(), 1);
}

TEST_F(GalaxySetupTest, RememberedPositionsAndNamesComeBackOnlyWhenTheyStillFit) {
  Open("GalaxySize=20\nNumStars=4\nStarDensity=3\nCustomMap=Gone\nScenario=Siege\n");
  // Past the size list: the spinner keeps its first position.
  EXPECT_EQ(Spin(CGalaxyWnd::SPIN_SIZE).GetSelectedIndex(), 0);
  EXPECT_EQ(Spin(CGalaxyWnd::SPIN_STARS).GetSelectedIndex(), 4);
  EXPECT_EQ(Spin(CGalaxyWnd::SPIN_DENSITY).GetSelectedIndex(), 3);
  EXPECT_EQ(screen->CustomMapName(), NoCustomMapText());
  EXPECT_EQ(screen->ScenarioName(), "Siege");
  // The writer of the remembered setup hears of random items only.
  LONG position = -1;
  EXPECT_TRUE(screen->GetSpinnerChoice(CGalaxyWnd::SPIN_DENSITY, position));
  EXPECT_EQ(position, 3);
  EXPECT_FALSE(screen->GetSpinnerChoice(CGalaxyWnd::SPIN_STARS, position));
  EXPECT_FALSE(screen->GetSpinnerChoice(CGalaxyWnd::SPIN_MINOR, position));
}

// The writer keeps a chosen map's and scenario's file names; the next
// screen finds them again where the file name is the title.
TEST_F(GalaxySetupTest, AChosenMapAndScenarioAreRememberedByFileNameAndComeBackOnTheNextScreen) {
  Open();
  ChooseMap("Ring");
  ChooseScenario("Siege");
  screen->ApplySettings();
  SaveGameSetupToPrefs();
  std::string stored;
  g_pPreferences->GetString(stored, "GalaxySetup", "CustomMap", "");
  EXPECT_EQ(stored, "Ring");
  g_pPreferences->GetString(stored, "GalaxySetup", "Scenario", "");
  EXPECT_EQ(stored, "siege");
  CGalaxyWnd* next = CreateGalaxyWindow(harness.root());
  next->Show();
  EXPECT_EQ(next->CustomMapName(), "Ring");
  EXPECT_EQ(next->ScenarioName(), "Siege");
  ASSERT_NE(next->ScenarioCombo()->GetSelectedEntry(), nullptr);
  EXPECT_STREQ(next->ScenarioCombo()->GetSelectedEntry()->Data(), "Siege");
}

// What a settings file may hold: a file name, a title, or the whole path an
// earlier writer stored, which still finds the item listed with that path.
TEST_F(GalaxySetupTest, ARememberedNameOrOldPathFindsItsItemOnlyWhileItIsListed) {
  const std::string crossing = folders.Root() + "/install/Data/CustomMaps/crossing.qv2map";
  const struct {
    std::string remembered;
    std::string map;
    std::string scenario;
  } cases[] = {
      {"CustomMap=ring\nScenario=accord\n", "Ring", "Accord"},
      // The file name of a map whose title differs is not a title.
      {"CustomMap=crossing\n", NoCustomMapText(), NormalScenarioText()},
      {"CustomMap=" + crossing + "\nScenario=" + accordMod + "\n", "The Crossing", "Accord"},
      // The data folder's scenario is no longer listed: the mod's replaced it.
      {"Scenario=" + accordData + "\n", NoCustomMapText(), NormalScenarioText()},
      {"CustomMap=" + folders.Root() + "/install/Data/CustomMaps/gone.qv2map\n", NoCustomMapText(),
       NormalScenarioText()},
  };
  for (const auto& c : cases) {
    Open(c.remembered);
    EXPECT_EQ(screen->CustomMapName(), c.map) << c.remembered;
    EXPECT_EQ(screen->ScenarioName(), c.scenario) << c.remembered;
  }
}

TEST_F(GalaxySetupTest, TheModsScenarioReplacesTheDataFoldersOfTheSameFileName) {
  Open();
  EXPECT_EQ(g_ScenarioFiles.size(), 2u);
  ASSERT_EQ(g_ScenarioFiles.count("accord"), 1u);
  EXPECT_EQ(g_ScenarioFiles["Accord"], accordMod);
  EXPECT_EQ(g_CustomMapFiles.size(), 2u);
  ASSERT_EQ(screen->ScenarioCombo()->GetCount(), 3);
}

// The technology spinner goes to "TechRate" / 20; a position past the list
// or below 0 is refused.
TEST_F(GalaxySetupTest, AScenariosTechRatePlacesTheTechnologySpinnerWhenItFits) {
  rememberedSetup = "TechnologyRate=3\n";
  Open();
  const struct {
    const char* rate;
    int expected;
  } cases[] = {{"45", 2}, {"200", 3}, {"-20", 3}, {"-10", 3}, {"99", 4}};
  for (const auto& c : cases) {
    Spin(CGalaxyWnd::SPIN_TECH).SelectItem(3);
    folders.WriteFile("install/Data/English/Scenarios/siege.qv2scenario",
                      std::string("[INFO]\nTitle=Siege\n[UNIVERSE]\nTechRate=") + c.rate + "\n");
    ChooseScenario(NormalScenarioText());
    Spin(CGalaxyWnd::SPIN_TECH).SelectItem(3);
    ChooseScenario("Siege");
    EXPECT_EQ(Spin(CGalaxyWnd::SPIN_TECH).GetSelectedIndex(), c.expected) << c.rate;
  }
}

TEST_F(GalaxySetupTest, NormalAfterAScenarioBringsBackTheRememberedFlagsNotTheEarlierBoxes) {
  rememberedSetup =
      "CulturalVictory=1\nTechVictory=0\nAlliedVictory=1\nAITechVictory=1\nBlindExploration=1\n";
  Open();
  Toggle("Scenaro_Colture_Checkbox");  // off, by the player
  ChooseScenario("Siege");
  EXPECT_FALSE(Checked("Scenaro_Colture_Checkbox"));
  EXPECT_TRUE(Checked("Scenaro_Research_Checkbox"));
  EXPECT_EQ(g_GameSetup.VictoryRules[3], 0);
  EXPECT_EQ(Spin(CGalaxyWnd::SPIN_TECH).GetSelectedIndex(), 2);  // 200 / 20 is refused
  ChooseScenario(NormalScenarioText());
  EXPECT_TRUE(Checked("Scenaro_Colture_Checkbox"));
  EXPECT_FALSE(Checked("Scenaro_Research_Checkbox"));
  EXPECT_TRUE(Checked("Scenaro_Population_Checkbox"));
  EXPECT_TRUE(Checked("Scenario_Game_Options_2_Checkbox"));
  EXPECT_EQ(g_GameSetup.VictoryRules[3], 1);
  EXPECT_EQ(Spin(CGalaxyWnd::SPIN_TECH).GetSelectedIndex(), 2);
  EXPECT_EQ(screen->ScenarioName(), NormalScenarioText());
}

TEST_F(GalaxySetupTest, WithoutAnyVictoryBoxOnlyTheMilitaryVictoryIsDescribed) {
  Open();
  for (const char* box :
       {"Scenaro_Colture_Checkbox", "Scenaro_Research_Checkbox", "Scenaro_Population_Checkbox"})
    Toggle(box);
  EXPECT_EQ(screen->VictoryText(), "The game is won by conquest alone: the last empire standing wins.");
}

TEST_F(GalaxySetupTest, NextStaysDisabledUntilTheRaceScreenExistsThenAppliesAndGoesOn) {
  Open();
  CProcessManager::Owner processes = CProcessManager::Create();
  g_pProcessManager = processes.get();
  harness.Frame(16);
  const MWin* next = screen->GetFieldWindow(screen->Field("Next"));
  EXPECT_NE(next->disabled, 0u);
  MWin* races = harness.CreateOwner("CRaceWnd", 0, 0, 10, 10);
  races->Hide(0);
  targets["CRaceWnd"] = races;
  harness.Frame(16);
  EXPECT_EQ(next->disabled, 0u);
  Spin(CGalaxyWnd::SPIN_STARS).SelectItem(1);
  ASSERT_TRUE(harness.ClickMiddle(screen->GetFieldWindow(screen->Field("Next"))));
  EXPECT_TRUE(screen->IsHidden());
  EXPECT_FALSE(races->IsHidden());
  EXPECT_EQ(g_GameSetup.NumStars, 1);
  std::vector<SmartPtr<CProcess>> attached;
  processes->FindByType(PROCESS_CREATE_GAME, attached);
  EXPECT_EQ(attached.size(), 1u);
}

// The base game has no scenarios and no asteroid fields: their controls are
// hidden and Next leaves the asteroid field count and the scenario alone.
TEST_F(GalaxySetupTest, TheBaseGameHasNoScenarioChoiceAndNoAsteroidSpinner) {
  ScopedEdition base(Edition::Base);
  Open();
  EXPECT_EQ(screen->GetSpinner(CGalaxyWnd::SPIN_ASTEROIDS), nullptr);
  for (const char* objId : {"Scenario_Combo_Container", "Scenario_Details_Button", "Asteroids_Spinner_Back"})
    EXPECT_TRUE(screen->GetFieldWindow(screen->Field(objId))->IsHidden()) << objId;
  // The minor races' row stands where the asteroid fields' row would: the
  // column has no empty row.
  const auto at = [&](const char* objId) { return screen->GetFieldWindow(screen->Field(objId)); };
  for (const auto& [moved, place] :
       {std::pair{"Minor_Title", "Asteroids_Title"}, std::pair{"Minor_Icon", "Asteroids_Icon"},
        std::pair{"Minor_Spinner_Back", "Asteroids_Spinner_Back"}}) {
    EXPECT_FALSE(at(moved)->IsHidden()) << moved;
    EXPECT_EQ(at(moved)->y, at(place)->y) << moved;
    EXPECT_EQ(at(moved)->x, at(place)->x) << moved;
  }
  g_GameSetup.NumAsteroids = 3;
  screen->ApplySettings();
  EXPECT_EQ(g_GameSetup.NumAsteroids, 3);
  EXPECT_FALSE(g_GameSetup.pScenario);
  EXPECT_TRUE(g_GameSetup.Scenario.empty());
}

}  // namespace
