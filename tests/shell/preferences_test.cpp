// The settings file, the command line and the mod folder: a new file is the
// golden default text of its edition, an existing one is never rewritten
// with defaults, odd values are clamped where they are read.
#include "shell/preferences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ini_file.h"
#include "data/campaign.h"
#include "data/game_types.h"
#include "galaxy/game_setup.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "shell/program_options.h"
#include "shell/shell_folders.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace {

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ShellSettings = ShellSettings{};
    SetEdition(Edition::Expansion);
    g_bAITestMode = false;
  }
  void TearDown() override {
    UnloadPreferences();
    g_ShellSettings = ShellSettings{};
    SetEdition(Edition::Expansion);
    g_bAITestMode = false;
    SetDrawnInSoftware(false);
  }
  std::string Prefs() const { return folders.User() + "/Prefs.ini"; }
  std::string PrefsText() const { return qvtest::ReadFileBytes(Prefs()); }
  // A start: the file, then the command line.
  void Start(const char* commandLine = "") {
    LoadPreferences();
    ApplyCommandLine(commandLine);
  }

  // The log's own folders first: the test's folders are the ones in force.
  qvtest::LogCapture log;
  qvtest::TempFolders folders;
};

TEST_F(PreferencesTest, AFreshFolderGetsTheGoldenDefaultsOfEachEdition) {
  struct Case {
    Edition edition;
    const char* golden;
  };
  for (const Case c : {Case{Edition::Expansion, "shell/prefs_expansion.ini"},
                       Case{Edition::Base, "shell/prefs_base.ini"}}) {
    qvtest::TempFolders fresh;
    ScopedEdition scoped(c.edition);
    const std::string golden = qvtest::ReadFileBytes(qvtest::FixturePath(c.golden));
    EXPECT_EQ(BuildDefaultPreferences(c.edition, 1), golden) << c.golden;
    LoadPreferences();
    // The first start already wrote ForceTextureUpdate back as 0.
    std::string started = golden;
    const std::string force = "ForceTextureUpdate=1";
    ASSERT_NE(started.find(force), std::string::npos);
    started.replace(started.find(force), force.size(), "ForceTextureUpdate=0");
    EXPECT_EQ(qvtest::ReadFileBytes(fresh.User() + "/Prefs.ini"), started) << c.golden;
    // Full screen at 1024 x 768.
    EXPECT_EQ(g_ShellSettings.fullscreen, 1);
    EXPECT_EQ(g_ShellSettings.displayWidth, 1024);
    EXPECT_EQ(g_ShellSettings.displayHeight, 768);
    EXPECT_EQ(g_ShellSettings.forceTextureUpdate, 1);
    UnloadPreferences();
  }
}

// Without a graphics card a new file, and a file without the key, draw with
// one sample; a value the file holds is the player's and stands.
TEST_F(PreferencesTest, TheSoftwareRasteriserDefaultsToOneSampleButAPlayersValueStands) {
  struct Case {
    const char* name;
    bool software;
    const char* file;  // null: no file yet
    int read;
    const char* written;  // the line the file holds afterwards, or null for none
  };
  const Case cases[] = {
      {"new file, graphics card", false, nullptr, 4, "Multisample=4"},
      {"new file, software", true, nullptr, 0, "Multisample=0"},
      {"player's 4, software", true, "[Video]\nMultisample=4\n", 4, "Multisample=4"},
      {"player's 2, graphics card", false, "[Video]\nMultisample=2\n", 2, "Multisample=2"},
      {"no key, software", true, "[Video]\nDisplayWidth=1024\n", 0, nullptr},
      {"no key, graphics card", false, "[Video]\nDisplayWidth=1024\n", 4, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qvtest::TempFolders fresh;
    if (c.file != nullptr) fresh.WriteFile("user/Prefs.ini", c.file);
    SetDrawnInSoftware(c.software);
    LoadPreferences();
    EXPECT_EQ(g_ShellSettings.multisample, c.read);
    const std::string text = qvtest::ReadFileBytes(fresh.User() + "/Prefs.ini");
    if (c.written != nullptr)
      EXPECT_NE(text.find(std::string("\n") + c.written + "\n"), std::string::npos) << text;
    else
      EXPECT_EQ(text.find("Multisample"), std::string::npos) << text;
    UnloadPreferences();
  }
}

TEST_F(PreferencesTest, TheRegistrysSmallForeignFontsGoesIntoANewFile) {
  ASSERT_TRUE(plat::RegistryWriteDword(plat::RegistryRoot::LocalMachine, GetRegistryKeyPath(),
                                       "SmallForeignFonts", 0));
  LoadPreferences();
  EXPECT_EQ(GetPreferenceInt("Interface", "UseSmallerFontsForForeignLanguage", 7), 0);
}

TEST_F(PreferencesTest, AnExistingFileIsNeverRewrittenWithDefaults) {
  const std::string text =
      "; my settings\n"
      "[Video]\n"
      "  DisplayWidth =  1280\n"
      "DisplayHeight=1024\n"
      "Multisample=2\n"
      "\n"
      "[GameOptions]\n"
      "AutoSave=0\n";
  folders.WriteFile("user/Prefs.ini", text);
  Start("");
  EXPECT_EQ(PrefsText(), text);
  EXPECT_EQ(g_ShellSettings.displayWidth, 1280);
  EXPECT_EQ(g_ShellSettings.displayHeight, 1024);
  EXPECT_EQ(g_ShellSettings.multisample, 2);
  // Missing keys read their defaults; a missing Fullscreen runs windowed.
  EXPECT_EQ(g_ShellSettings.fullscreen, 0);
  EXPECT_EQ(g_ShellSettings.backgroundStars, 1500);
  EXPECT_EQ(g_ShellSettings.playIntro, 1);
  EXPECT_EQ(GetPreferenceInt("GameOptions", "TurnsBeforeAutoSaving", 99), 99);
}

TEST_F(PreferencesTest, AnUnreadableFileIsLeftAloneAndEveryReadTakesItsDefault) {
  // A folder where the file should be: no one can read it as settings.
  ASSERT_TRUE(plat::CreateFolder(Prefs()));
  Start("-mouse /nointro");
  EXPECT_TRUE(plat::DirectoryExists(Prefs()));
  EXPECT_EQ(g_ShellSettings.displayWidth, 1024);
  EXPECT_EQ(g_ShellSettings.multisample, 4);
  EXPECT_EQ(g_ShellSettings.playIntro, 0);
  EXPECT_TRUE(log.Contains("Prefs.ini is not a file"));
}

// A file that cannot be settings (cut to nothing, binary, no section) is
// kept aside whole, a file of defaults replaces it, and the log says so; a
// file of settings with a stray line is the player's and stays.
TEST_F(PreferencesTest, ADamagedFileIsKeptAsideAndTheProgramStartsWithDefaults) {
  struct Case {
    const char* name;
    std::string text;
    const char* damage;  // null: not damaged
  };
  const Case cases[] = {
      {"empty", "", "it is empty"},
      {"blank", "  \r\n\n", "it is empty"},
      {"binary", std::string("[Video]\nDisplayWidth=1280\n\0\x01\xff\xfe", 30), "control byte 0x00 at byte 26"},
      {"no section", "DisplayWidth=1280\nDisplayHeight=1024\n", "it holds no section"},
      {"stray line", "junk line\n[Video]\nDisplayWidth=1280\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log's own folders first: the case's folders are the ones in force.
    qvtest::LogCapture caught;
    qvtest::TempFolders fresh;
    const std::string prefs = fresh.User() + "/Prefs.ini";
    fresh.WriteFile("user/Prefs.ini", c.text);
    Start("-w");
    if (c.damage == nullptr) {
      EXPECT_EQ(qvtest::ReadFileBytes(prefs), c.text);
      EXPECT_EQ(g_ShellSettings.displayWidth, 1280);
      EXPECT_FALSE(plat::FileExists(prefs + ".damaged"));
      EXPECT_FALSE(caught.Contains("is damaged"));
    } else {
      EXPECT_TRUE(caught.Contains("Prefs.ini is damaged (")) << caught.Text();
      EXPECT_TRUE(caught.Contains(c.damage)) << caught.Text();
      EXPECT_EQ(qvtest::ReadFileBytes(prefs + ".damaged"), c.text);
      // The defaults, as a first start writes them.
      EXPECT_EQ(g_ShellSettings.displayWidth, 1024);
      EXPECT_EQ(g_ShellSettings.multisample, 4);
      EXPECT_EQ(g_ShellSettings.playIntro, 1);
      EXPECT_EQ(GetPreferenceInt("Video", "DisplayWidth", 0), 1024);
      EXPECT_EQ(GetPreferenceInt("GameOptions", "AutoSave", -1), 1);
    }
    UnloadPreferences();
  }
}

TEST_F(PreferencesTest, ForceTextureUpdateIsWrittenBackAs0) {
  folders.WriteFile("user/Prefs.ini", "[Initialization]\nForceTextureUpdate=1\nSkipIntro=0\n");
  LoadPreferences();
  EXPECT_EQ(g_ShellSettings.forceTextureUpdate, 1);
  EXPECT_EQ(PrefsText(), "[Initialization]\nForceTextureUpdate=0\nSkipIntro=0\n");
}

TEST_F(PreferencesTest, OptionsInAnyCaseWithDashOrSlash) {
  folders.WriteFile("user/Prefs.ini", "[Video]\nFullscreen=1\n");
  struct Case {
    const char* commandLine;
    int fullscreen, vertexProcessing, playIntro, hardwareMouse, cheat, frameRate;
  };
  const Case cases[] = {
      {"", 1, 0, 1, 0, 0, 0},
      {"-w -hardwarevp", 0, 1, 1, 0, 0, 0},
      {"/W /MixedVP -cheat", 0, 2, 1, 0, 1, 0},
      {"-softwarevp -FrameRate", 1, 3, 1, 0, 0, 1},
      {"w hardwarevp", 1, 0, 1, 0, 0, 0},  // no sign: not options
  };
  // The programs' own options are known options of the shell's list.
  Start("-w -HEADLESS /nulldevice -FRAMES 30 -STORYLOG");
  EXPECT_EQ(g_ShellSettings.fullscreen, 0);
  EXPECT_EQ(g_ProgramOptions.headless, 1u);
  EXPECT_EQ(g_ProgramOptions.frames, 30);
  EXPECT_EQ(g_ProgramOptions.storyLog, 1u);
  EXPECT_FALSE(log.Contains("Unknown command line parameter"));
  g_ProgramOptions = ProgramOptions{};
  for (const Case& c : cases) {
    g_ShellSettings = ShellSettings{};
    Start(c.commandLine);
    EXPECT_EQ(g_ShellSettings.fullscreen, c.fullscreen) << c.commandLine;
    EXPECT_EQ(g_ShellSettings.vertexProcessing, c.vertexProcessing) << c.commandLine;
    EXPECT_EQ(g_ShellSettings.playIntro, c.playIntro) << c.commandLine;
    EXPECT_EQ(g_ShellSettings.cheat, c.cheat) << c.commandLine;
    EXPECT_EQ(g_ShellSettings.frameRate, c.frameRate) << c.commandLine;
  }
  EXPECT_EQ(PrefsText(), "[Video]\nFullscreen=1\n");
}

TEST_F(PreferencesTest, NoIntroMouseAndModsPersistToLaterRuns) {
  folders.WriteFile("user/Prefs.ini", "[Initialization]\nSkipIntro=0\n");
  Start("/NOINTRO -Mouse /mods -aitest");
  EXPECT_EQ(g_ShellSettings.playIntro, 0);
  EXPECT_EQ(g_ShellSettings.hardwareMouseCursor, 1);
  EXPECT_EQ(g_ShellSettings.modsEnabled, 1);
  EXPECT_TRUE(g_bAITestMode);
  UnloadPreferences();
  g_ShellSettings = ShellSettings{};
  g_bAITestMode = false;

  Start("");
  EXPECT_EQ(g_ShellSettings.playIntro, 0);
  EXPECT_EQ(g_ShellSettings.hardwareMouseCursor, 1);
  EXPECT_EQ(g_ShellSettings.modsEnabled, 1);
  EXPECT_FALSE(g_bAITestMode);  // AITEST is for one run
}

TEST_F(PreferencesTest, ValuesOutsideTheirRangesAreClampedWhereTheyAreRead) {
  folders.WriteFile(
      "user/Prefs.ini",
      "[Video]\nDisplayWidth=-5\nDisplayHeight=999999\nMultisample=64\nSpecularIntensity=-1\n"
      "PlanetSurfaceVariety=101\n[Sound]\nMusicVolume=20000\nSFXVolume=-3\nEventMusicVolume=10000\n"
      "[Display]\nBackgroundStars=99999999\nBackgroundNebulas=-7\n"
      "[GameOptions]\nTurnsBeforeAutoSaving=0\n");
  LoadPreferences();
  EXPECT_EQ(g_ShellSettings.displayWidth, 640);
  EXPECT_EQ(g_ShellSettings.displayHeight, 16384);
  EXPECT_EQ(g_ShellSettings.multisample, 16);
  EXPECT_EQ(g_ShellSettings.backgroundStars, 10000);
  EXPECT_EQ(g_ShellSettings.backgroundNebulas, 0);
  struct Case {
    const char* section;
    const char* key;
    int expected;
  };
  for (const Case c :
       {Case{"Video", "SpecularIntensity", 0}, Case{"Video", "PlanetSurfaceVariety", 100},
        Case{"Sound", "MusicVolume", 10000}, Case{"Sound", "SFXVolume", 0},
        Case{"Sound", "EventMusicVolume", 10000}, Case{"GameOptions", "TurnsBeforeAutoSaving", 1}}) {
    EXPECT_EQ(ReadClampedPreference(c.section, c.key), c.expected) << c.key;
  }
  EXPECT_TRUE(log.Contains("Video/Multisample = 64"));
  EXPECT_TRUE(log.Contains("GameOptions/TurnsBeforeAutoSaving = 0"));
  EXPECT_FALSE(log.Contains("EventMusicVolume"));  // in range: no line
}

TEST_F(PreferencesTest, TheDisplaySizeFitsTheWindowsModes) {
  const std::vector<DisplayMode> modes = {{800, 600}, {1024, 768}, {1920, 1080}};
  struct Case {
    int width, height, expectedWidth, expectedHeight;
  };
  for (const Case c : {Case{1024, 768, 1024, 768}, Case{1280, 1024, 1024, 768}, Case{4000, 3000, 1920, 1080},
                       Case{640, 480, 800, 600}}) {
    int width = c.width, height = c.height;
    FitDisplaySize(width, height, modes);
    EXPECT_EQ(width, c.expectedWidth) << c.width;
    EXPECT_EQ(height, c.expectedHeight) << c.width;
  }
}

TEST_F(PreferencesTest, TheModFolderIsMadeOnlyBelowTheUserDataFolder) {
  folders.WriteFile("user/Prefs.ini", "[GameOptions]\nEnableMods=1\n");
  const std::vector<std::string> installBefore =
      plat::ListFolder(folders.Install(), "*", plat::ListKind::Both);
  Start("");
  EXPECT_EQ(plat::ListFolder(folders.Install(), "*", plat::ListKind::Both), installBefore);
  std::string stored;
  EXPECT_EQ(g_pPreferences->GetString(stored, "GameOptions", "ModsDir", ""),
            folders.Install() + "/Mods/Default");
  EXPECT_TRUE(log.Contains("lies outside the user data folder"));
  UnloadPreferences();

  // A mod folder of the player's own gets its description and sub-folders;
  // one that climbs out of the user folder does not.
  const std::string mine = folders.User() + "/Mods/Mine";
  folders.WriteFile("user/Prefs.ini", "[GameOptions]\nEnableMods=1\nModsDir=" + mine + "\n");
  Start("");
  EXPECT_TRUE(plat::FileExists(mine + "/ModDescription.xml"));
  EXPECT_TRUE(plat::DirectoryExists(mine + "/Data/ShipCfg"));
  EXPECT_TRUE(plat::DirectoryExists(mine + "/Movies/techs"));
  UnloadPreferences();

  const std::string climbing = folders.User() + "/../Escaped";
  folders.WriteFile("user/Prefs.ini", "[GameOptions]\nEnableMods=1\nModsDir=" + climbing + "\n");
  Start("");
  EXPECT_FALSE(plat::PathExists(folders.Root() + "/Escaped"));
}

TEST_F(PreferencesTest, TheUserDataFolderIsMadeWithItsSubFolders) {
  EXPECT_EQ(GetUserDataDirectory(), folders.User());
  EXPECT_TRUE(plat::DirectoryExists(folders.User() + "/Omnirank"));
  EXPECT_TRUE(plat::DirectoryExists(folders.User() + "/CustomMaps"));
  EXPECT_EQ(GetInstallPath(), folders.Install());
  EXPECT_EQ(GetEnglishDataDirectory(), folders.Install() + "/Data/English/");
  EXPECT_EQ(GetEnglishOmnirankDataDirectory(), folders.Install() + "/OmnirankData/English/");
}

// The remembered set-up: the player's slot goes to RaceSetup, every other
// slot is the next opponent; a scenario leaves the relations out and a
// campaign writes nothing.
TEST_F(PreferencesTest, TheRememberedSetupNumbersTheOpponentsAroundThePlayer) {
  folders.WriteFile("user/Prefs.ini", "[Video]\nFullscreen=1\n");
  LoadPreferences();
  GameSetupRecord& setup = g_GameSetup;
  const LONG savedPlayer = setup.PlayerRace;
  const std::string savedName1 = setup.RaceName[1], savedName2 = setup.RaceName[2];
  const LONG savedRelations = setup.RaceRelations[2], savedAsteroids = setup.NumAsteroids;
  setup.PlayerRace = 1;
  setup.RaceName[1] = "Player Realm";
  setup.RaceName[2] = "Second Realm";
  setup.RaceRelations[2] = 3;
  setup.NumAsteroids = 5;
  SaveGameSetupToPrefs();
  std::string text;
  EXPECT_EQ(g_pPreferences->GetString(text, "RaceSetup", "PlayerEmpire", ""), "Player Realm");
  EXPECT_EQ(GetPreferenceInt("RaceSetup", "PlayerRace", -1), 1);
  EXPECT_EQ(g_pPreferences->GetString(text, "OpponentSetup", "Race1Name", ""), "Second Realm");
  EXPECT_EQ(GetPreferenceInt("OpponentSetup", "Race1Relations", -1), 3);
  EXPECT_EQ(GetPreferenceInt("GalaxySetup", "NumAsteroidFields", -1), 5);
  EXPECT_EQ(PrefsText().rfind("[Video]\nFullscreen=1\n", 0), 0u);  // the rest kept

  // In a campaign nothing is written.
  const std::string before = PrefsText();
  setup.pCampaign = CCoreRef<CCampaign>::Adopt(new CCampaign());
  SaveGameSetupToPrefs();
  EXPECT_EQ(PrefsText(), before);
  setup.pCampaign = nullptr;
  setup.PlayerRace = savedPlayer;
  setup.RaceName[1] = savedName1;
  setup.RaceName[2] = savedName2;
  setup.RaceRelations[2] = savedRelations;
  setup.NumAsteroids = savedAsteroids;
}

TEST_F(PreferencesTest, WithoutALocalPlayerTheRobotIsTheNeutralOne) {
  EXPECT_EQ(GetPlayerRobotImagePath(), "Gfx\\Message_RobotNeutral.png");
}

}  // namespace
