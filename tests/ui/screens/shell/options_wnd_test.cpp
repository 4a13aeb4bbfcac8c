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
#include "core/sound_system.h"
#include "flow/game_session.h"
#include "flow/process_manager.h"
#include "flow/process_types.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_turn.h"
#include "graphics/damage_indicator.h"
#include "graphics/galaxy_view.h"
#include "graphics/grid.h"
#include "graphics/lit_node.h"
#include "graphics/model_graphics.h"
#include "graphics/overlay_wrapper.h"
#include "graphics/planetoid_graphic.h"
#include "graphics/ship_graphic.h"
#include "media/quick_sound.h"
#include "platform/format.h"
#include "ports/ui_port.h"
#include "shell/preferences.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/program_shell_stand_in.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/shell/options_display_stand_in.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/push_button.h"
#include "ui/framework/seam.h"
#include "ui/framework/spinner.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/onn_wnd.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/quarterly_wnd.h"
#include "ui/screens/game/screens_display.h"
#include "ui/screens/game/screens_ui_port.h"
#include "ui/screens/shell/options_in_force.h"
#include "ui/screens/shell/options_rows.h"
#include "ui/screens/shell/options_table.h"

namespace {

using Modes = std::vector<std::pair<int, int>>;

// The files the sound system plays for the volume sample and the title's
// theme.
const std::string kSample = "QV2_RemFromShip.wav";
const std::string kTheme = "BATTLE_DEFAULT_DEFLECT.wav";

std::string F(float v) { return qvtest::OptionsDisplayStandIn::Number(v); }

// The galaxy map window as the map commands reach it: it lists the kinds of
// the messages it gets.
class LoggedMap : public C3DWindow {
 public:
  LoggedMap() : C3DWindow(nullptr) {}
  LONG OnMessage(MWin*, DWORD message, WPARAM, LPARAM) override {
    kinds.push_back(MWinKind(message));
    return 1;
  }
  std::vector<DWORD> kinds;
};

class OptionsWndTest : public ::testing::Test {
 protected:
  OptionsWndTest() : prefs(folders.User() + "/Prefs.ini"), savedSettings(g_ShellSettings) {
    previousPrefs = g_pPreferences;
    g_pPreferences = &prefs;
    g_pGameSession = &session;
    g_pPopupManager = &popups;
    g_OptionsInForce = OptionsInForce{};
    // The sound system on the null output, with the volume sample and the
    // title's theme.
    media::SetOutputKind(media::OutputKind::Null);
    EXPECT_NE(sound.Startup(), 0);
    const std::string sfx = qvtest::FixturePath("../../gamedata/Sfx/");
    sound.GetSoundRegistry().AddFile("BATTLE_MINI_ATTACK", sfx + kSample, SoundSystem::kTypeSfx, 1);
    sound.GetSoundRegistry().AddFile("UM_MAINTHEME", sfx + kTheme, SoundSystem::kTypeMusic, 1);
    g_pSoundSystem = &sound;
    g_pMainMap = &map;
    Changes();
  }
  ~OptionsWndTest() override {
    g_pMainMap = nullptr;
    g_pSoundSystem = nullptr;
    sound.Shutdown();
    g_pPreferences = previousPrefs;
    g_pGameSession = nullptr;
    g_pPopupManager = nullptr;
    g_ShellSettings = savedSettings;
    g_OptionsInForce = OptionsInForce{};
    // What the screen set of the graphics, back at the program's start.
    CPlanetoidGraphic::SetForceNoCityLights(false);
    COverlayWrapper::SetOverlayZoomOption(25);
    GetDamageEffectSettings().showShipDamage = true;
  }

  // What applying options reached outside the screen since the last call:
  // the display's settings in the order given, the map's messages, then
  // each setting of the graphics and the sound system that changed, and
  // the effects the sound system started.
  std::vector<std::string> Changes() {
    std::vector<std::string> changes;
    for (std::size_t i = displaySeen; i < display.events.size(); ++i) changes.push_back(display.events[i]);
    displaySeen = display.events.size();
    for (std::size_t i = mapSeen; i < map.kinds.size(); ++i)
      changes.push_back(plat::Format("map %u", map.kinds[i]));
    mapSeen = map.kinds.size();
    const D3DXCOLOR ambient = GetGlobalAmbient();
    const std::vector<std::string> state = {
        "ambient " + F(ambient.r) + " " + F(ambient.a),
        "ship specular " + F(GetShipGraphicSwitches().specularIntensity),
        "asteroid specular " + F(GetAsteroidSpecularIntensity()),
        plat::Format("grid %d %d", CGrid::DrawsAllLines(), CGrid::DrawsBorder()),
        plat::Format("no city lights %d", CPlanetoidGraphic::NoCityLights()),
        "overlay threshold " + F(COverlayWrapper::OverlayZoomThreshold()),
        plat::Format("ship damage %d", GetDamageEffectSettings().showShipDamage),
        "volume 1 " + F(sound.GetSfxVolume()),
        "volume 2 " + F(sound.GetMusicVolume()),
        "volume 4 " + F(sound.GetEventMusicVolume()),
        plat::Format("off 1 %d", sound.m_bSfxOff),
        plat::Format("off 2 %d", sound.m_bMusicOff),
        plat::Format("off 4 %d", sound.m_bEventMusicOff),
        plat::Format("music %d", sound.GetMusicHandle() != media::kNoSound),
        plat::Format("event music %d", sound.GetEventMusicHandle() != media::kNoSound),
    };
    for (std::size_t i = 0; i < state.size(); ++i)
      if (i >= lastState.size() || state[i] != lastState[i]) changes.push_back(state[i]);
    lastState = state;
    const std::uint64_t plays = media::QuickPlaysStarted();
    if (plays != lastPlays) changes.push_back("played " + SoundName(media::QuickLastPlayedPath()));
    lastPlays = plays;
    return changes;
  }
  static std::string SoundName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }
  // What was queued for the player, taken off the queue: the notices and
  // questions (kind 10) as "title|text", or every request as its kind
  // followed by a message's text.
  std::vector<std::string> Notices() { return TakeQueue(true); }
  std::vector<std::string> Queued() { return TakeQueue(false); }
  std::vector<std::string> TakeQueue(bool notices) {
    std::vector<std::string> taken;
    // Openers that read each request and open no window.
    for (int kind = 0; kind < 48; ++kind)
      popups.RegisterKind(kind, [&taken, notices, kind](PopupRequest& request) -> MWin* {
        const CMessageData* message = request.pMessage;
        if (notices && kind == 10 && message != nullptr)
          taken.push_back(message->strTitle + "|" + message->strText);
        if (!notices)
          taken.push_back(std::to_string(kind) + (message != nullptr ? " " + message->strText : ""));
        return nullptr;
      });
    for (int i = 0; i < 64 && popups.QueuedCount() > 0; ++i) popups.Update();
    return taken;
  }
  // The settings the options reach put to values no case applies, so that a
  // case's own show as changes; no sound effect playing.
  void ResetEffects() {
    const D3DXCOLOR none(0.0f, 0.0f, 0.0f, 0.0f);
    SetGlobalAmbient(&none);
    SetShipSpecularIntensity(0.0f);
    SetAsteroidSpecularIntensity(0);
    CGrid::SetLineMode(false, false);
    CPlanetoidGraphic::SetForceNoCityLights(false);
    for (auto set :
         {&SoundSystem::SetSfxVolume, &SoundSystem::SetMusicVolume, &SoundSystem::SetEventMusicVolume})
      (sound.*set)(0.125f);
    sound.Stop(SoundSystem::kTypeSfx);
    Changes();
  }
  COptionsWnd& Build() {
    screen = CreateOptionsWindow(harness.root());
    screen->BuildOptionsTable();
    Changes();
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
    Notices();
    Changes();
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
  SoundSystem sound;
  qvtest::OptionsDisplayStandIn display;
  LoggedMap map;
  COptionsWnd* screen = nullptr;
  std::size_t displaySeen = 0;
  std::size_t mapSeen = 0;
  std::vector<std::string> lastState;
  std::uint64_t lastPlays = 0;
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
  display.modes = {{640, 480}, {800, 600}, {1280, 700}, {0, 0}};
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
  std::vector<std::string> effects;  // of the player's change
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
      {12, "Sound", "SFXVolume", 10000, {"volume 1 1", "played " + kSample}, false, false},
      {14, "Sound", "Sfx", 0, {"off 1 1"}, false, false},
      // The music on again plays the galaxy's music (none outside a game);
      // the event music on outside a game plays the title's theme.
      {15, "Sound", "Music", 0, {"off 2 1"}, false, false},
      {15, "Sound", "Music", 1, {"off 2 0"}, false, false},
      {16, "Sound", "EventMusic", 0, {"off 4 1"}, false, false},
      {16, "Sound", "EventMusic", 1, {"off 4 0", "music 1", "played " + kTheme}, false, false},
      {24, "Display", "DrawGrid", 1, {"grid 1 1"}, false, false},
      {26, "GameOptions", "EnableMods", 1, {}, true, true},
      {27, "GameOptions", "ModsDir", 0, {}, true, true},
      {46, "GameOptions", "TurnsBeforeAutoSaving", 6, {}, false, false},  // the galaxy's: in game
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
    ResetEffects();
    for (DWORD user : {1u, 0u}) {
      ForgetRestartList();
      prefs.SetInt(c.section, c.key, c.stored);
      screen->ApplyOption(c.id, user);
      const std::string what = plat::Format("id %u user %u", c.id, user);
      if (user == 1) {
        EXPECT_EQ(Changes(), c.effects) << what;
      }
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
    EXPECT_EQ(Changes(), id == (0x10000u | 5u) ? std::vector<std::string>{"cursor software"}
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
  ResetEffects();
  IniFile fresh(folders.User() + "/Empty.ini");
  g_pPreferences = &fresh;
  screen->ApplyOption(12, 1);
  g_pPreferences = &prefs;
  EXPECT_EQ(Changes(), (std::vector<std::string>{"volume 1 1", "played " + kSample}));
  // No sample over an effect that plays (the null output has not moved on).
  ASSERT_TRUE(sound.IsSfxPlaying());
  screen->ApplyOption(12, 1);
  EXPECT_EQ(Changes(), std::vector<std::string>{"volume 1 0.0001"});
}

TEST_F(OptionsWndTest, TheMultisampleLevelIsHeldToTheDeviceAndNamedInItsTitle) {
  prefs.SetInt("Video", "Multisample", 12);
  display.maxMultisample = 4;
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
  display.modes = {{1024, 768}, {0, 0}};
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
  session.SetInGame(true);
  screen->Show();
  prefs.SetInt("Display", "ShowPlanetLaunchDir", 1);
  screen->ApplyOption(90, 1);
  prefs.SetInt("Display", "ShowTradeRouteLines", 0);
  screen->ApplyOption(71, 1);
  prefs.SetInt("Display", "TacticalMapZoom", 40);
  screen->ApplyOption(59, 1);
  prefs.SetInt("Display", "BackgroundStars", 200);
  screen->ApplyOption(50, 1);
  prefs.SetInt("Video", "Fullscreen", 1);
  screen->ApplyOption(2, 1);
  screen->ApplyOption(50, 1);
  // Nothing reaches the map before the screen is left.
  EXPECT_EQ(Changes(), std::vector<std::string>{});
  ASSERT_TRUE(harness.ClickMiddle(Button("Options_Done_Button")));
  EXPECT_TRUE(screen->IsHidden());
  // The tactical view's threshold in force first, then the lines.
  EXPECT_EQ(Changes(), (std::vector<std::string>{"map 1040", "map 1053", "overlay threshold 0.6"}));
  const std::vector<std::string> notices = Notices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0],
            "Restart Needed|Some of the changes take effect when the game is started again.\n\n"
            "These settings wait for the next start:\n\nBackground stars\nStart in full screen");
  // Shown again and left without changes: only the launch direction's
  // message, and no notice.
  screen->Show();
  ASSERT_TRUE(harness.ClickMiddle(Button("Options_Done_Button")));
  EXPECT_EQ(Changes(), std::vector<std::string>{"map 1053"});
  EXPECT_TRUE(Notices().empty());
}

TEST_F(OptionsWndTest, OutsideAGameDoneSaveAndRetireAreOffAndQuitCloses) {
  Build();
  screen->Show();
  for (const char* off : {"Options_Done_Button", "Options_Button_Save", "Options_Button_Retire"})
    EXPECT_NE(Button(off)->disabled, 0u) << off;
  EXPECT_EQ(Button("Options_Button_Quit")->disabled, 0u);
  qvtest::ProgramShellStandIn shell;
  ASSERT_TRUE(harness.ClickMiddle(Button("Options_Button_Quit")));
  EXPECT_EQ(shell.closeRequests, 1);
  EXPECT_TRUE(screen->IsHidden());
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
  ResetEffects();
  ASSERT_TRUE(harness.ClickMiddle(box));
  EXPECT_EQ(Pref("Display", "DrawGrid"), 1);
  EXPECT_NE(box->IsChecked(), 0u);
  EXPECT_EQ(Changes(), std::vector<std::string>{"grid 1 1"});
  harness.Frame(16);
  ASSERT_TRUE(harness.ClickMiddle(box));
  EXPECT_EQ(Pref("Display", "DrawGrid"), 0);
  EXPECT_EQ(Changes(), std::vector<std::string>{"grid 0 1"});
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
  ASSERT_TRUE(harness.ClickMiddle(Button("Options_Button_Quit")));
  const std::vector<std::string> notices = Notices();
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
  EXPECT_EQ(g_OptionsInForce.value[46], 24);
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
  ASSERT_EQ(g.Settings().SetGalaxySize(3, true), 0);
  world.AddEmpire(0);
  world.AddPlanet(5, 4, 0);
  session.SetInGame(true);
  const ULONGLONG before = g.Saves().ComputeStateHash();
  Build();
  screen->Show();
  for (int tab : {1, 2, 3, 0}) screen->SelectTab(tab);
  harness.Frame(16);
  ASSERT_TRUE(harness.ClickMiddle(Button("Options_Done_Button")));
  EXPECT_EQ(g.Saves().ComputeStateHash(), before);
  // The galaxy's own options follow their rows.
  prefs.SetInt("GameOptions", "AutoTurn", 1);
  screen->ApplyOption(31, 1);
  prefs.SetInt("GameOptions", "AIMaxCPU", 1);
  screen->ApplyOption(89, 1);
  EXPECT_EQ(g.Turn().m_lAutoTurn, 1);
  EXPECT_EQ(g.Turn().m_lAIMaxCPU, 1);
  prefs.SetInt("GameOptions", "TurnsBeforeAutoSaving", 6);
  screen->ApplyOption(46, 1);
  EXPECT_EQ(g.Settings().GetAutosaveInterval(), 6);
  // Ships in orbit: every planet in sight is told, through the screens'
  // port, on the map.
  CScreensDisplay screensDisplay;
  ScreensUiPort port(screensDisplay, nullptr);
  UiPort* const previousPort = InstallUiPort(&port);
  screen->Show();
  prefs.SetInt("Display", "ShowShipsInOrbit", 0);
  screen->ApplyOption(87, 1);
  Changes();
  ASSERT_TRUE(harness.ClickMiddle(Button("Options_Done_Button")));
  const std::vector<std::string> told = Changes();
  EXPECT_FALSE(told.empty());
  for (const std::string& message : told) EXPECT_EQ(message, "map 1050");
  InstallUiPort(previousPort);
}

// The news window's and the yearly report's "show" boxes switch their
// options through the screen: the setting, the screen's row and the value
// in force follow each click, and neither window changes the game.
TEST_F(OptionsInGameTest, TheNewsAndYearlyReportBoxesGoThroughTheScreen) {
  classGalaxy& g = world.Galaxy();
  ASSERT_EQ(g.Settings().SetGalaxySize(3, true), 0);
  world.AddEmpire(0);
  session.SetInGame(true);
  Build();
  const ULONGLONG before = g.Saves().ComputeStateHash();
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
  EXPECT_EQ(g.Saves().ComputeStateHash(), before);
  EXPECT_TRUE(screen->GetRestartList().empty());
}

// In a game the buttons ask before they quit or retire, save at once, open
// the save and load dialog, or go back to the title with every top window
// hidden.
TEST_F(OptionsInGameTest, QuitAndRetireAskSaveSavesAndTheMainMenuHidesEverything) {
  classGalaxy& g = world.Galaxy();
  ASSERT_EQ(g.Settings().SetGalaxySize(3, true), 0);
  world.AddEmpire(0);
  session.SetInGame(true);
  CProcessManager::Owner processes = CProcessManager::Create();
  g_pProcessManager = processes.get();
  MWin* const previousRoot = g_pRootWindow;
  g_pRootWindow = harness.root();
  Build();
  const auto dialog = [](const char* entry) {
    return std::string("10 ") + g_pStringTable->GetString("Dialog", entry);
  };
  const struct {
    const char* button;
    std::vector<std::string> queued;
    int saves;
  } cases[] = {{"Options_Button_Quit", {dialog("AreYouSureYouWantToQuit")}, 0},
               {"Options_Button_Retire", {dialog("AreYouSureYouWantToRetire")}, 0},
               {"Options_Button_Save", {}, 1},
               {"Options_Button_Load", {"28"}, 0},
               {"Options_Button_Menu", {"1"}, 0}};
  for (const auto& c : cases) {
    screen->Show();
    ASSERT_TRUE(harness.ClickMiddle(Button(c.button))) << c.button;
    EXPECT_EQ(Queued(), c.queued) << c.button;
    std::vector<SmartPtr<CProcess>> saves;
    processes->FindByType(PROCESS_SAVE_GAME, saves);
    EXPECT_EQ(static_cast<int>(saves.size()), c.saves) << c.button;
    processes->DetachAll();
  }
  // The main menu hid every top window, the options screen with them.
  for (int i = 0; i < harness.root()->ChildCount(); ++i)
    EXPECT_TRUE(harness.root()->GetChildAt(i)->IsHidden()) << i;
  g_pRootWindow = previousRoot;
  g_pProcessManager = nullptr;
}

}  // namespace
