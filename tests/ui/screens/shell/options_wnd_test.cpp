// The options screen from its shipped packages and string tables, with a
// settings file in a temporary folder and recording stand-ins for what
// applying an option reaches (sound, display, map, prompts): the table's
// rows per tab and column, the resolution list, every option's effect and
// restart listing, the video presets, leaving with its map refreshes and
// restart notice, rows driven by clicks, stored values outside their rows,
// and a look in a game that changes no state.
#include "ui/screens/shell/options_wnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "flow/game_session.h"
#include "galaxy/galaxy.h"
#include "platform/format.h"
#include "shell/preferences.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/push_button.h"
#include "ui/framework/spinner.h"
#include "ui/screens/game/onn_wnd.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/quarterly_wnd.h"
#include "ui/screens/shell/options_in_force.h"
#include "ui/screens/shell/options_rows.h"
#include "ui/screens/shell/options_table.h"

namespace {

using Modes = std::vector<std::pair<int, int>>;

// A float as the recorders print it, without the last bits of float
// arithmetic (50 x 0.02 - 1 is a few 1e-8 off 0).
std::string F(float v) { return plat::Format("%.4g", std::round(static_cast<double>(v) * 1e6) / 1e6 + 0.0); }

class OptionsWndTest : public ::testing::Test {
 protected:
  OptionsWndTest() : prefs(folders.User() + "/Prefs.ini"), savedSettings(g_ShellSettings) {
    previousPrefs = g_pPreferences;
    g_pPreferences = &prefs;
    g_pGameSession = &session;
    g_pPopupManager = &popups;
    g_OptionsInForce = OptionsInForce{};
    OptionsEffects& fx = GetOptionsEffects();
    fx.displayModes = [this] { return modes; };
    fx.maxMultisample = [this] { return maxMultisample; };
    fx.fullscreen = [] { return false; };
    fx.setDisplayGamma = [this](float b, float c, float k) {
      Call("gamma " + F(b) + " " + F(c) + " " + F(k));
    };
    fx.setSoftwareCursor = [this](bool on) { Call(std::string("cursor ") + (on ? "software" : "hardware")); };
    fx.setLitNodeAmbient = [this](float r, float, float, float a) { Call("ambient " + F(r) + " " + F(a)); };
    fx.setShipSpecularIntensity = [this](float v) { Call("ship specular " + F(v)); };
    fx.setAsteroidSpecularIntensity = [this](float v) { Call("asteroid specular " + F(v)); };
    fx.setGridLineMode = [this](bool all, bool border) { Call(plat::Format("grid %d %d", all, border)); };
    fx.setNoCityLights = [this](bool on) { Call(plat::Format("no city lights %d", on)); };
    fx.setVolume = [this](DWORD type, float v) { Call(plat::Format("volume %u ", type) + F(v)); };
    fx.setChannelOff = [this](DWORD type, bool off) { Call(plat::Format("off %u %d", type, off)); };
    fx.isSfxPlaying = [this] { return sfxPlaying; };
    fx.play = [this](const char* name) { Call(std::string("play ") + name); };
    fx.stop = [this](DWORD type) { Call(plat::Format("stop %u", type)); };
    fx.playGalaxyMusic = [this] { Call("galaxy music"); };
    fx.inGame = [this] { return inGame; };
    fx.setAutoSaveInterval = [this](LONG turns) {
      Call(plat::Format("autosave %d", static_cast<int>(turns)));
    };
    fx.refreshShipDamage = [this] { Call("refresh ship damage"); };
    fx.refreshTacticalView = [this] { Call("refresh tactical view"); };
    fx.sendMapMessage = [this](DWORD message) { Call(plat::Format("map %u", message)); };
    fx.updateObjectOnMap = [this](DWORD message, QVObject*) { Call(plat::Format("object %u", message)); };
    fx.showMessageBox = [this](const char*, const char* text, const char* title) {
      notices.push_back(std::string(title) + "|" + text);
    };
    fx.promptQuit = [this] { Call("prompt quit"); };
    fx.promptRetire = [this] { Call("prompt retire"); };
    fx.postClose = [this] { Call("close"); };
    fx.quickSave = [this] { Call("quick save"); };
    fx.showSaveLoad = [this] { Call("save and load"); };
    fx.showTitle = [this] { Call("title"); };
    fx.hideTopLevelWindows = [this] { Call("hide all"); };
    fx.playClick = [](DWORD) {};
  }
  ~OptionsWndTest() override {
    ResetOptionsEffects();
    g_pPreferences = previousPrefs;
    g_pGameSession = nullptr;
    g_pPopupManager = nullptr;
    g_ShellSettings = savedSettings;
    g_OptionsInForce = OptionsInForce{};
  }

  void Call(const std::string& what) { calls.push_back(what); }
  COptionsWnd& Build() {
    screen = CreateOptionsWindow(harness.root());
    screen->BuildOptionsTable();
    calls.clear();
    return *screen;
  }
  int Pref(const char* section, const char* key, int fallback = -999) {
    return prefs.GetInt(section, key, fallback);
  }
  // The rows of a tab in one column, by section/key (headers by their text).
  std::vector<std::string> RowsIn(int tab, int column) {
    std::vector<std::string> names;
    for (CCustomListBoxEntry* entry : screen->GetColumn(column)->rows) {
      if (entry->group != static_cast<DWORD>(tab + 1)) continue;
      auto* row = dynamic_cast<COptionsEntryWnd*>(entry);
      names.push_back(row != nullptr && !row->GetKey().empty() ? row->GetKey() : "-");
    }
    return names;
  }
  Spinner* SpinnerOf(const char* section, const char* key) {
    COptionsEntryWnd* row = screen->FindRow(section, key);
    return row != nullptr ? dynamic_cast<Spinner*>(row->GetControl()) : nullptr;
  }
  std::vector<std::string> Items(Spinner* spinner) {
    std::vector<std::string> items;
    const int keep = spinner->GetSelectedIndex();
    for (int i = 0; i < spinner->GetCount(); ++i) {
      spinner->SelectItem(i);
      items.emplace_back(spinner->GetSelectedText());
    }
    spinner->SelectItem(keep);
    return items;
  }
  void ForgetRestartList() {
    screen->ShowRestartNotice();
    notices.clear();
    calls.clear();
  }
  MWin* Button(const char* objId) { return screen->GetFieldWindow(screen->Field(objId)); }

  qvtest::ScreensInstall install;
  qvtest::TempFolders folders;
  IniFile prefs;
  IniFile* previousPrefs = nullptr;
  ShellSettings savedSettings;
  qvtest::WindowHarness harness;
  CGameSession session;
  CPopupManager popups;
  COptionsWnd* screen = nullptr;
  Modes modes = {{800, 600}, {1024, 768}, {1280, 1024}, {0, 0}};
  LONG maxMultisample = 8;
  bool sfxPlaying = false;
  bool inGame = false;
  std::vector<std::string> calls;
  std::vector<std::string> notices;
};

TEST_F(OptionsWndTest, ResolutionItemsStartAt1024x768AndTheStoredModeIsSelected) {
  prefs.SetInt("Video", "DisplayWidth", 1280);
  prefs.SetInt("Video", "DisplayHeight", 1024);
  Build();
  Spinner* resolution = SpinnerOf("Video", "Resolution");
  ASSERT_NE(resolution, nullptr);
  EXPECT_EQ(Items(resolution), (std::vector<std::string>{"1024 X 768", "1280 X 1024", "Custom"}));
  EXPECT_STREQ(resolution->GetSelectedText(), "1280 X 1024");
  EXPECT_EQ(Pref("Video", "Resolution"), 1);
  EXPECT_EQ(Pref("Video", "DisplayWidth"), 1280);
  // The program's own choice is no change for the restart notice.
  EXPECT_TRUE(screen->GetRestartList().empty());
}

TEST_F(OptionsWndTest, WithoutAModeOfAtLeast1024x768OnlyTheCustomEntryIsOffered) {
  modes = {{640, 480}, {800, 600}, {1280, 700}, {0, 0}};
  prefs.SetInt("Video", "DisplayWidth", 800);
  prefs.SetInt("Video", "DisplayHeight", 600);
  Build();
  Spinner* resolution = SpinnerOf("Video", "Resolution");
  ASSERT_NE(resolution, nullptr);
  EXPECT_EQ(Items(resolution), std::vector<std::string>{"Custom"});
  // The custom entry leaves the stored size alone.
  EXPECT_EQ(Pref("Video", "DisplayWidth"), 800);
  EXPECT_EQ(Pref("Video", "DisplayHeight"), 600);
}

TEST_F(OptionsWndTest, RowsFillTheirTabsColumnsAndTheSurplusGoesToTheThird) {
  Build();
  // Sound: the column break puts every sound row in the middle column.
  EXPECT_TRUE(RowsIn(2, 0).empty());
  EXPECT_EQ(RowsIn(2, 1), (std::vector<std::string>{"-", "MusicVolume", "EventMusicVolume", "SFXVolume",
                                                    "Sfx", "Music", "EventMusic"}));
  // Video: the presets and video rows on the left, performance after the
  // break.
  // (Headers show as "-": they carry no setting.)
  EXPECT_EQ(RowsIn(3, 0)[1], "Preset");
  EXPECT_EQ(RowsIn(3, 0).back(), "SpecularIntensity");
  EXPECT_EQ(RowsIn(3, 1)[1], "GfxForceTnL");
  // Game: the prompts, then the game options; what does not fit into the
  // middle column continues in the third, in table order.
  EXPECT_EQ(RowsIn(0, 0).back(), "ShowAnomalyPopup");
  const std::vector<std::string> middle = RowsIn(0, 1), third = RowsIn(0, 2);
  ASSERT_FALSE(middle.empty());
  ASSERT_FALSE(third.empty());
  EXPECT_EQ(middle[1], "EnableMods");
  EXPECT_EQ(third.back(), "ScreenShotFormat");
  for (int c = 0; c < 2; ++c) EXPECT_LE(screen->UsedHeight(0, c), screen->GetColumn(c)->height) << c;
  // A heading never ends a column that its tab goes on from ("Ship
  // Movement" on the display tab goes with its rows).
  for (int tab = 0; tab < 4; ++tab)
    for (int c = 0; c < 2; ++c) {
      if (RowsIn(tab, c + 1).empty()) continue;
      CCustomListBoxEntry* lastOfTab = nullptr;
      for (CCustomListBoxEntry* entry : screen->GetColumn(c)->rows)
        if (entry->group == static_cast<DWORD>(tab + 1)) lastOfTab = entry;
      EXPECT_EQ(dynamic_cast<CHeaderOptionsEntryWnd*>(lastOfTab), nullptr) << "tab " << tab << " column " << c;
    }
  // Each tab's list shows only its own rows.
  screen->SelectTab(2);
  EXPECT_EQ(screen->GetColumn(1)->groupFilter, 3u);
  screen->SelectTab(9);
  EXPECT_EQ(screen->GetCurrentTab(), 0);
}

TEST_F(OptionsWndTest, FindRowFollowsTheLastRowRegisteredUnderAName) {
  Build();
  EXPECT_NE(dynamic_cast<CHeaderOptionsEntryWnd*>(screen->FindRow("Header", "Sound")), nullptr);
  // The column breaks and the first divider share ("Divider", "0"): the
  // divider, added last, is found.
  EXPECT_NE(dynamic_cast<CDividerOptionsEntryWnd*>(screen->FindRow("Divider", "0")), nullptr);
  EXPECT_NE(dynamic_cast<CCheckboxOptionsEntryWnd*>(screen->FindRow("Display", "DrawGrid")), nullptr);
  EXPECT_EQ(screen->FindRow("Display", "NoSuchKey"), nullptr);
  EXPECT_EQ(screen->SetOptionValue("Display", "NoSuchKey", 1), 0);
  EXPECT_EQ(Pref("Display", "NoSuchKey"), 1);
}

struct ApplyCase {
  WORD id;
  const char* section;
  const char* key;
  int stored;
  std::vector<std::string> calls;
  bool restartWhenUser;
  bool restartWhenProgram;
};

TEST_F(OptionsWndTest, EachOptionTakesEffectAndIsListedForARestartAsItsTableSays) {
  Build();
  // Brightness and contrast are applied together; both keys are read.
  prefs.SetInt("Video", "Contrast", 50);
  const std::vector<ApplyCase> cases = {
      {1, "Video", "Multisample", 4, {}, true, false},
      {2, "Video", "Fullscreen", 1, {}, true, false},
      {3, "Video", "Resolution", 0, {}, true, false},
      {5, "Video", "HardwareMouseCursor", 1, {"cursor hardware"}, false, false},
      {6, "Video", "Brightness", 50, {"gamma 0 0 1"}, false, false},
      {7, "Video", "Contrast", 75, {"gamma 0 0.5 1"}, false, false},
      {8, "Video", "AmbientLight", 40, {"ambient 0.4 1"}, false, false},
      {9, "Video", "SpecularIntensity", 30, {"ship specular 0.3", "asteroid specular 0.3"}, false, false},
      {10, "Sound", "MusicVolume", 5000, {"volume 2 0.5"}, false, false},
      {11, "Sound", "EventMusicVolume", 2500, {"volume 4 0.25"}, false, false},
      {12, "Sound", "SFXVolume", 10000, {"volume 1 1", "play battle_mini_attack"}, false, false},
      {14, "Sound", "Sfx", 0, {"off 1 1"}, false, false},
      {15, "Sound", "Music", 0, {"off 2 1", "stop 2"}, false, false},
      {15, "Sound", "Music", 1, {"off 2 0", "galaxy music"}, false, false},
      {16, "Sound", "EventMusic", 0, {"off 4 1", "stop 4"}, false, false},
      {16, "Sound", "EventMusic", 1, {"off 4 0", "play UM_MainTheme"}, false, false},
      {24, "Display", "DrawGrid", 1, {"grid 1 1"}, false, false},
      {26, "GameOptions", "EnableMods", 1, {}, true, true},
      {27, "GameOptions", "ModsDir", 0, {}, true, true},
      {46, "GameOptions", "TurnsBeforeAutoSaving", 6, {"autosave 6"}, false, false},
      {50, "Display", "BackgroundStars", 100, {}, true, true},
      {51, "Display", "BackgroundNebulas", 10, {}, true, true},
      {60, "Video", "GfxForceTnL", 1, {}, true, true},
      {69, "Video", "GfxForceNoBump", 1, {}, true, true},
      {70, "Video", "GfxThrottleFrameRate", 0, {}, false, false},
      {76, "Video", "AllowMixedVPMode", 0, {}, true, true},
      {80, "Video", "GfxForceNoCityLights", 1, {"no city lights 1"}, true, true},
      {86, "Video", "PlanetSurfaceVariety", 50, {}, true, true},
      {91, "Video", "GfxUseEnhancedRendering", 1, {}, true, true},
      {92, "GameOptions", "ScreenShotFormat", 3, {}, false, false},
  };
  for (const ApplyCase& c : cases) {
    for (DWORD user : {0u, 1u}) {
      ForgetRestartList();
      prefs.SetInt(c.section, c.key, c.stored);
      screen->ApplyOption(c.id, user);
      const std::string what = plat::Format("id %u user %u", c.id, user);
      EXPECT_EQ(calls, c.calls) << what;
      const bool listed = !screen->GetRestartList().empty() && screen->GetRestartList().front() == c.id;
      EXPECT_EQ(listed, user == 1 ? c.restartWhenUser : c.restartWhenProgram) << what;
      EXPECT_EQ(screen->IsRestartFlagSet(), listed) << what;
    }
  }
  // Ids without an effect of their own, and the high bits of the id.
  for (DWORD id : {4u, 17u, 18u, 30u, 94u, 0u, 0x10000u | 5u}) {
    ForgetRestartList();
    prefs.SetInt("Video", "HardwareMouseCursor", 0);
    screen->ApplyOption(id, 1);
    EXPECT_EQ(calls, id == (0x10000u | 5u) ? std::vector<std::string>{"cursor software"}
                                           : std::vector<std::string>{})
        << id;
    EXPECT_TRUE(screen->GetRestartList().empty()) << id;
  }
}

TEST_F(OptionsWndTest, ValuesInForceAreScaledAndFlagsNeedExactlyOne) {
  Build();
  const struct {
    WORD id;
    const char* section;
    const char* key;
    int stored;
  } writes[] = {{6, "Video", "Brightness", 25},
                {10, "Sound", "MusicVolume", 2000},
                {59, "Display", "TacticalMapZoom", 40},
                {82, "Display", "LevelOfDetailZoomLevel", 10},
                {71, "Display", "ShowTradeRouteLines", 0},
                {54, "Display", "SnapBack", 1}};
  for (const auto& w : writes) {
    prefs.SetInt(w.section, w.key, w.stored);
    screen->ApplyOption(w.id, 1);
  }
  EXPECT_FLOAT_EQ(g_OptionsInForce.brightness, 30.0f);
  EXPECT_FLOAT_EQ(g_OptionsInForce.musicVolume, 0.2f);
  EXPECT_FLOAT_EQ(g_OptionsInForce.tacticalZoomThreshold, 0.6f);
  EXPECT_FLOAT_EQ(g_OptionsInForce.levelOfDetailDistance, 2680.0f);
  EXPECT_FALSE(g_OptionsInForce.showTradeRouteLines);
  EXPECT_TRUE(g_OptionsInForce.snapBack);
  // A missing volume reads as full.
  prefs.SetInt("Sound", "SFXVolume", 1);
  calls.clear();
  IniFile fresh(folders.User() + "/Empty.ini");
  g_pPreferences = &fresh;
  screen->ApplyOption(12, 1);
  g_pPreferences = &prefs;
  EXPECT_EQ(calls.front(), "volume 1 1");
  // No sample over an effect that plays.
  sfxPlaying = true;
  calls.clear();
  screen->ApplyOption(12, 1);
  EXPECT_EQ(calls, std::vector<std::string>{"volume 1 0.0001"});
}

TEST_F(OptionsWndTest, TheMultisampleLevelIsHeldToTheDeviceAndNamedInItsTitle) {
  prefs.SetInt("Video", "Multisample", 12);
  maxMultisample = 4;
  Build();
  EXPECT_EQ(Pref("Video", "Multisample"), 4);
  EXPECT_EQ(g_ShellSettings.multisample, 4);
  auto* row = screen->FindRow("Video", "Multisample");
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row->GetFieldText(row->GetFieldId("Options_Entry_Spinner_Title")), "Multisampling 4x");
  prefs.SetInt("Video", "Multisample", 0);
  screen->ApplyOption(1, 0);
  EXPECT_STREQ(row->GetFieldText(row->GetFieldId("Options_Entry_Spinner_Title")), "Multisampling off");
}

TEST_F(OptionsWndTest, TheResolutionIsWrittenOnlyFromAnEntryOfTwoPositiveNumbers) {
  prefs.SetInt("Video", "DisplayWidth", 1024);
  prefs.SetInt("Video", "DisplayHeight", 768);
  Build();
  Spinner* resolution = SpinnerOf("Video", "Resolution");
  ASSERT_NE(resolution, nullptr);
  resolution->SelectItem(1);
  EXPECT_EQ(Pref("Video", "DisplayWidth"), 1280);
  EXPECT_EQ(Pref("Video", "DisplayHeight"), 1024);
  // An entry a string table changed into words is logged and writes nothing.
  qvtest::LogCapture log;
  modes = {{1024, 768}, {0, 0}};
  resolution->ClearItems();
  resolution->AddItem("Big screen", false);
  resolution->AddItem("Custom", false);
  resolution->SelectItem(0);
  EXPECT_EQ(Pref("Video", "DisplayWidth"), 1280);
  EXPECT_TRUE(log.Contains("\"Big screen\" is not \"width X height\"")) << log.Text();
}

TEST_F(OptionsWndTest, VideoPresetsSetMultisamplingTheSwitchesAndSurfaceVariety) {
  Build();
  const char* const keys[] = {"HardwareMouseCursor",      "GfxForceTnL",
                              "GfxForceNoTexShips",       "GfxForceNoTexPlanets",
                              "GfxForceNoCityLights",     "GfxForceNoTexAnomalies",
                              "GfxForceNoTexResources",   "GfxForceNoTexStars",
                              "GfxForceNoTexDamage",      "GfxForceNoTexWeaponsDefenses",
                              "GfxForceNoTexRallyPoints", "GfxForceNoTexAsteroidFields",
                              "GfxForceNoPointSprites",   "GfxForceNoBump",
                              "GfxThrottleFrameRate"};
  const struct {
    int preset;
    int multisample;
    int highest;  // what the spinner lets the player choose
    std::string switches;
    int variety;
  } cases[] = {{0, 0, 0, "111111111111111", 10},
               {1, 0, 0, "010011100010111", 30},
               {2, 6, 8, "000010000000011", 50},
               {3, 7, 8, "000010000000001", 80},
               {4, 8, 8, "000000000000001", 100}};
  for (const auto& c : cases) {
    ForgetRestartList();
    prefs.SetInt("Video", "Preset", c.preset);
    screen->ApplyOption(88, 1);
    EXPECT_EQ(Pref("Video", "Multisample"), c.multisample) << c.preset;
    Spinner* spinner = SpinnerOf("Video", "Multisample");
    ASSERT_NE(spinner, nullptr);
    spinner->SetValue(99);
    EXPECT_EQ(spinner->GetValue(), c.highest) << c.preset;
    std::string switches;
    for (const char* key : keys) switches += std::to_string(Pref("Video", key));
    EXPECT_EQ(switches, c.switches) << c.preset;
    EXPECT_EQ(Pref("Video", "PlanetSurfaceVariety"), c.variety) << c.preset;
    // Every restart switch the preset controls is listed, changed or not;
    // the preset's own multisample choice is not.
    const std::vector<WORD> expected = {60, 61, 62, 80, 63, 64, 65, 66, 67, 68, 81, 75, 69, 86};
    EXPECT_EQ(screen->GetRestartList(), expected) << c.preset;
  }
}

TEST_F(OptionsWndTest, LeavingSendsTheMapMessagesInOrderAndTheNoticeOnce) {
  Build();
  inGame = true;
  screen->Show();
  prefs.SetInt("Display", "ShowPlanetLaunchDir", 1);
  screen->ApplyOption(90, 1);
  prefs.SetInt("Display", "ShowTradeRouteLines", 0);
  screen->ApplyOption(71, 1);
  screen->ApplyOption(59, 1);
  prefs.SetInt("Display", "BackgroundStars", 200);
  screen->ApplyOption(50, 1);
  prefs.SetInt("Video", "Fullscreen", 1);
  screen->ApplyOption(2, 1);
  screen->ApplyOption(50, 1);
  calls.clear();
  ASSERT_TRUE(harness.ClickMiddle(Button("Options_Done_Button")));
  EXPECT_TRUE(screen->IsHidden());
  EXPECT_EQ(calls, (std::vector<std::string>{"refresh tactical view", "map 1040", "map 1053"}));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0],
            "Restart Needed|Some of the changes take effect when the game is started again.\n\n"
            "These settings wait for the next start:\n\nBackground stars\nFull screen");
  // Shown again and left without changes: only the launch direction's
  // message, and no notice.
  calls.clear();
  notices.clear();
  screen->Show();
  ASSERT_TRUE(harness.ClickMiddle(Button("Options_Done_Button")));
  EXPECT_EQ(calls, std::vector<std::string>{"map 1053"});
  EXPECT_TRUE(notices.empty());
}

TEST_F(OptionsWndTest, OutsideAGameDoneSaveAndRetireAreOffAndQuitCloses) {
  Build();
  screen->Show();
  for (const char* off : {"Options_Done_Button", "Options_Button_Save", "Options_Button_Retire"})
    EXPECT_NE(Button(off)->disabled, 0u) << off;
  EXPECT_EQ(Button("Options_Button_Quit")->disabled, 0u);
  ASSERT_TRUE(harness.ClickMiddle(Button("Options_Button_Quit")));
  EXPECT_EQ(calls, std::vector<std::string>{"close"});
  EXPECT_TRUE(screen->IsHidden());
}

TEST_F(OptionsWndTest, InAGameQuitAndRetireAskAndTheMainMenuHidesEverything) {
  Build();
  inGame = true;
  const struct {
    const char* button;
    std::vector<std::string> calls;
  } cases[] = {{"Options_Button_Quit", {"prompt quit"}},
               {"Options_Button_Retire", {"prompt retire"}},
               {"Options_Button_Save", {"quick save"}},
               {"Options_Button_Load", {"save and load"}},
               {"Options_Button_Menu", {"hide all", "title"}}};
  for (const auto& c : cases) {
    screen->Show();
    calls.clear();
    ASSERT_TRUE(harness.ClickMiddle(Button(c.button))) << c.button;
    EXPECT_EQ(calls, c.calls) << c.button;
  }
}

TEST_F(OptionsWndTest, ACheckBoxClickedTwiceWritesOneThenZeroAndAppliesTwice) {
  prefs.SetInt("Display", "DrawGrid", 0);
  Build();
  screen->Show();
  ASSERT_TRUE(harness.ClickMiddle(Button("Options_Tab_2")));
  EXPECT_EQ(screen->GetCurrentTab(), 1);
  COptionsEntryWnd* row = screen->FindRow("Display", "DrawGrid");
  ASSERT_NE(row, nullptr);
  harness.Frame(16);
  // A click on the box, inside its row's back frame.
  auto* box = dynamic_cast<PushButton*>(row->GetControl());
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(harness.ClickMiddle(box));
  EXPECT_EQ(Pref("Display", "DrawGrid"), 1);
  EXPECT_NE(box->IsChecked(), 0u);
  harness.Frame(16);
  ASSERT_TRUE(harness.ClickMiddle(box));
  EXPECT_EQ(Pref("Display", "DrawGrid"), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"grid 1 1", "grid 0 1"}));
  // Shown again, the screen opens on the tab it was left on.
  screen->Hide(0);
  screen->Show();
  EXPECT_EQ(screen->GetCurrentTab(), 1);
}

TEST_F(OptionsWndTest, TextSpinnerChoicesByTheProgramAreNoChangeForTheRestartNotice) {
  Build();
  screen->Show();
  screen->SelectTab(3);
  harness.Frame(16);
  Spinner* resolution = SpinnerOf("Video", "Resolution");
  ASSERT_NE(resolution, nullptr);
  resolution->SelectItem(1);
  EXPECT_EQ(Pref("Video", "Resolution"), 1);
  EXPECT_TRUE(screen->GetRestartList().empty());
  // The player's step lists it.
  resolution->Increment();
  EXPECT_EQ(screen->GetRestartList(), std::vector<WORD>{3});
}

TEST_F(OptionsWndTest, RowsWithoutTextsShowNumbersAndEmptyTextsAreLeftOut) {
  Build();
  OptionsRowCache cache;
  auto* slider = new CNotchSliderOptionsEntryWnd(screen->GetColumn(0), &cache);
  screen->GetColumn(0)->AddEntry(slider, 9, false);
  slider->SetValue("Steps", 3, 4, 4, {});
  EXPECT_STREQ(slider->GetValueText(), "3");
  slider->SetValue("Steps", 2, 4, 4, {"a", "b", "c", "d", "e"});
  EXPECT_STREQ(slider->GetValueText(), "c");
  // The battle types' spinner holds its four texts.
  Spinner* battles = SpinnerOf("GameOptions", "BattleType");
  ASSERT_NE(battles, nullptr);
  EXPECT_EQ(battles->GetCount(), 4);
}

TEST_F(OptionsWndTest, AModsFolderChosenWhileTheRowIsShownIsListedForTheNextStart) {
  Build();
  // Hidden: nothing.
  OnModsFolderChosen();
  EXPECT_TRUE(screen->GetRestartList().empty());
  screen->Show();
  ASSERT_NE(g_pOptionsModsRow, nullptr);
  OnModsFolderChosen();
  EXPECT_EQ(screen->GetRestartList(), std::vector<WORD>{27});
  EXPECT_FALSE(g_pOptionsModsRow->GetFolder().empty());
  calls.clear();
  ASSERT_TRUE(harness.ClickMiddle(Button("Options_Button_Quit")));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("\nMods folder"), std::string::npos) << notices[0];
}

TEST_F(OptionsWndTest, StoredValuesOutsideTheirRowsAreHeldWithALogLine) {
  qvtest::LogCapture log;
  prefs.SetInt("GameOptions", "ScreenShotFormat", 9);
  prefs.SetInt("GameOptions", "TurnsBeforeAutoSaving", -4);
  prefs.SetInt("Display", "BackgroundStars", 1000000000);
  prefs.SetInt("GameOptions", "BattleType", 7);
  prefs.SetInt("Display", "DrawGrid", 5);
  Build();
  const struct {
    WORD id;
    const char* section;
    const char* key;
    int held;
  } cases[] = {{92, "GameOptions", "ScreenShotFormat", 4},
               {46, "GameOptions", "TurnsBeforeAutoSaving", 0},
               {50, "Display", "BackgroundStars", 5000},
               {41, "GameOptions", "BattleType", 3},
               {24, "Display", "DrawGrid", 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(g_OptionsInForce.value[c.id], c.held) << c.key;
    EXPECT_EQ(Pref(c.section, c.key), c.held) << c.key;
    EXPECT_TRUE(log.Contains(plat::Format("%s/%s holds", c.section, c.key))) << c.key;
  }
  EXPECT_EQ(g_ShellSettings.backgroundStars, 5000);
  // Applying reads the same held value.
  prefs.SetInt("GameOptions", "TurnsBeforeAutoSaving", 99);
  screen->ApplyOption(46, 1);
  EXPECT_EQ(calls.back(), "autosave 24");
}

TEST(OptionsTableTest, EveryOptionHasOneRowAndALabel) {
  qvtest::ScreensInstall install;
  std::vector<bool> seen(OptionsInForce::kIdCount, false);
  for (const OptionRow& row : GetOptionsTable()) {
    if (row.id == 0) continue;
    ASSERT_LT(row.id, OptionsInForce::kIdCount);
    EXPECT_FALSE(seen[row.id]) << row.id;
    seen[row.id] = true;
    EXPECT_TRUE(g_pStringTable->GetString("OptionsWnd", row.key, 1) != nullptr) << row.key;
  }
  for (OptionTexts texts : {OptionTexts::kVideoPresets, OptionTexts::kScreenShotFormats,
                            OptionTexts::kBattleTypes, OptionTexts::kRotateParts})
    for (const std::string& entry : OptionTextEntries(texts))
      EXPECT_TRUE(g_pStringTable->GetString("OptionsWnd", entry.c_str(), 1) != nullptr) << entry;
}

class OptionsInGameTest : public OptionsWndTest {
 protected:
  qvtest::SmallGalaxy world;
};

TEST_F(OptionsInGameTest, GameOptionsReachTheGalaxyAndALookChangesNoState) {
  classGalaxy& g = world.Galaxy();
  ASSERT_EQ(g.SetGalaxySize(3, true), 0);
  world.AddEmpire(0);
  world.AddPlanet(5, 4, 0);
  inGame = true;
  const ULONGLONG before = g.ComputeStateHash();
  Build();
  screen->Show();
  for (int tab : {1, 2, 3, 0}) screen->SelectTab(tab);
  harness.Frame(16);
  ASSERT_TRUE(harness.ClickMiddle(Button("Options_Done_Button")));
  EXPECT_EQ(g.ComputeStateHash(), before);
  // The galaxy's own options follow their rows.
  prefs.SetInt("GameOptions", "AutoTurn", 1);
  screen->ApplyOption(31, 1);
  prefs.SetInt("GameOptions", "AIMaxCPU", 1);
  screen->ApplyOption(89, 1);
  EXPECT_EQ(g.m_lAutoTurn, 1);
  EXPECT_EQ(g.m_lAIMaxCPU, 1);
  // Ships in orbit: every planet in sight is told.
  screen->Show();
  prefs.SetInt("Display", "ShowShipsInOrbit", 0);
  screen->ApplyOption(87, 1);
  calls.clear();
  ASSERT_TRUE(harness.ClickMiddle(Button("Options_Done_Button")));
  for (const std::string& call : calls) EXPECT_EQ(call, "object 1050");
}

// The news window's and the yearly report's "show" boxes switch their
// options through the screen: the setting, the screen's row and the value
// in force follow each click, and neither window changes the game.
TEST_F(OptionsInGameTest, TheNewsAndYearlyReportBoxesGoThroughTheScreen) {
  classGalaxy& g = world.Galaxy();
  ASSERT_EQ(g.SetGalaxySize(3, true), 0);
  world.AddEmpire(0);
  inGame = true;
  Build();
  const ULONGLONG before = g.ComputeStateHash();
  classEditFieldWin* news = CreateONNWindow(harness.root());
  classEditFieldWin* report = CreateQuarterlyWindow(harness.root());
  const struct {
    classEditFieldWin* window;
    const char* box;
    const char* key;
    int id;
  } cases[] = {{news, "ONN_Show_Checkbox", "ONN", 48},
               {report, "Quarterly_Show_Checkbox", "ShowQuarterlyReport", 53}};
  for (const auto& c : cases) {
    auto* row = dynamic_cast<CCheckboxOptionsEntryWnd*>(screen->FindRow("GameOptions", c.key));
    ASSERT_NE(row, nullptr) << c.key;
    ASSERT_TRUE(row->IsChecked()) << c.key;
    c.window->Show();
    const WORD box = c.window->GetFieldId(c.box);
    for (const int on : {0, 1}) {
      harness.Frame(16);
      ASSERT_TRUE(harness.ClickMiddle(c.window->GetFieldWindow(box))) << c.key;
      EXPECT_EQ(Pref("GameOptions", c.key), on) << c.key;
      EXPECT_EQ(row->IsChecked(), on == 1) << c.key;
      EXPECT_EQ(g_OptionsInForce.value[c.id], on) << c.key;
      EXPECT_EQ(c.window->IsFieldChecked(box), on == 1) << c.key;
    }
    c.window->Hide(0);
  }
  EXPECT_EQ(g.ComputeStateHash(), before);
  EXPECT_TRUE(screen->GetRestartList().empty());
}

}  // namespace
