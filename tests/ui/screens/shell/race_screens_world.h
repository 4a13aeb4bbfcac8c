// What the race screens' tests stand on: the shipped packages and string
// tables, a settings file and user data folder of the test's own, the small
// galaxy of the game-model tests with twelve playable races (the third,
// the eleventh and the twelfth ignored) and the game's custom race at 12, a popup queue whose message boxes
// are only recorded, and a fresh setup record. One thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/campaign.h"
#include "data/race_config.h"
#include "data/scenario.h"
#include "galaxy/game_setup.h"
#include "tests/game/preferences_scope.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/popup_manager.h"

namespace qvtest {

class RaceScreensWorld {
 public:
  // withHarness false: the test makes its own (a GL one) after the world.
  explicit RaceScreensWorld(bool withHarness = true) {
    if (withHarness) m_harness = std::make_unique<WindowHarness>();
    g_pPopupManager = &popups;
    popups.RegisterKind(10, [this](PopupRequest& request) -> MWin* {
      messages.push_back(request.pMessage != nullptr ? request.pMessage->strText : "");
      delete request.pMessage;
      request.pMessage = nullptr;
      return nullptr;
    });
    ResetSetup();
    ClearRaceConfigs();
    const char* const names[] = {"Human", "Vorkash", "Selvani", "Orvanti"};
    const char* const shown[] = {"Terran Concord", "Vorkash Dominion", "Selvani Accord", "Orvanti League"};
    for (int i = 0; i < 4; ++i) AddRace(names[i], shown[i], i, i == 2);
    // Positions 4 to 9 hold plain races, 10 and 11 races no screen offers.
    for (int i = 4; i < 12; ++i)
      AddRace(("Race" + std::to_string(i)).c_str(), ("Empire " + std::to_string(i)).c_str(), i, i >= 10);
    AddRace("Custom", "Custom Empire", 12, false);
    CopyRaceConfigsForGame();
  }
  ~RaceScreensWorld() {
    popups.Clear(0);
    g_pPopupManager = nullptr;
    ClearRaceConfigs();
    ResetSetup();
  }
  RaceScreensWorld(const RaceScreensWorld&) = delete;
  RaceScreensWorld& operator=(const RaceScreensWorld&) = delete;

  static void AddRace(const char* name, const char* displayName, int raceId, bool ignored) {
    RaceConfig race;
    race.AddValue("Name", name);
    race.AddValue("DisplayName", displayName);
    race.AddInt("RaceID", raceId);
    race.AddInt("CivType", CIV_TYPE_MAJOR);
    race.AddValue("RaceLeader", (std::string(name) + " Leader").c_str());
    race.AddValue("Homeworld", (std::string(name) + " Prime").c_str());
    race.AddValue("Portrait", (std::string("Gfx\\Race\\RaceImage0") + std::to_string(raceId % 10)).c_str());
    if (ignored) race.AddInt("Ignore", 1);
    StoreRaceConfig(race, true, -1);
  }
  static void ResetSetup() {
    GameSetupRecord& s = g_GameSetup;
    for (int i = 0; i < GameSetupRecord::NUM_RACES; ++i) {
      s.RaceEnabled[i] = 0;
      s.RaceIntelligence[i] = 0;
      s.RaceRelations[i] = 0;
      s.RaceName[i].clear();
    }
    s.PlayerRace = 0;
    s.PoliticalParty = 0;
    s.Difficulty = 4;
    s.DifficultyIndex = 4;
    s.GalaxySize = 2;
    s.CustomMap.clear();
    s.IntelligenceVariation = 0;
    s.pScenario.Reset();
    s.pCampaign.Reset();
  }
  // The message boxes shown so far, in order (the queue is run first).
  const std::vector<std::string>& Messages() {
    for (int i = 0; i < 64 && popups.QueuedCount() > 0; ++i) popups.Update();
    return messages;
  }
  std::string Pref(const char* section, const char* key) {
    std::string value;
    g_pPreferences->GetString(value, section, key, "");
    return value;
  }
  std::string User() const { return temp.User(); }

  ScreensInstall install;
  PreferencesScope prefs{""};
  SmallGalaxy world;
  TempFolders temp;  // after the galaxy's: its folders are the ones in force
  std::unique_ptr<WindowHarness> m_harness;
  WindowHarness& harness() { return *m_harness; }
  CPopupManager popups;
  std::vector<std::string> messages;
};

}  // namespace qvtest
