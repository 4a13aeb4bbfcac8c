// IShellScreens: what the shell's start-up, new-game, load and save code asks
// of the game's screens (title, movies, the loading dialog, the campaign
// screen, and the screen steps of resetting and beginning a game). The
// screens install theirs; until they do, HeadlessShellScreens serves: the
// loading dialog counts as shown from the next frame (NextFrame), every
// other call is only recorded. Tests install a recording one.
//
// Main thread.
#pragma once

#include <string>
#include <vector>

#include "shell/game_screen_modes.h"

class classPlanet;
class classShipTypes;
class classStarShip;
class CAsteroidFieldMiningBase;
class CCampaign;
class classResource;
struct WorldPoint;

class IShellScreens {
 public:
  virtual ~IShellScreens() = default;

  virtual void UIShowTitleScreen() = 0;
  // kind: the popup kind the movie is queued with (0 for the full screen).
  virtual void UIPlayMovie(const char* path, long kind) = 0;
  virtual void UIShowCampaignScreen() = 0;
  // A load takes over the screen: the title screen closes (its movie
  // stopped) and the options screen hides, wherever the load was asked
  // from. Recorded by default.
  virtual void CloseTitleScreen() { RecordScreenAction("CloseTitleScreen"); }
  virtual void HideOptionsScreen() { RecordScreenAction("HideOptionsScreen"); }
  // A campaign save was loaded: the campaign screen holds its campaign
  // (the screen adds its own reference). Recorded by default.
  virtual void SetCampaignScreenCampaign(CCampaign* campaign);
  // The popup manager of the run (made once by the initial windows).
  virtual void CreatePopupManager() = 0;

  // The loading dialog.
  virtual void ShowLoadingDialog() = 0;
  virtual void HideLoadingDialog() = 0;
  virtual bool IsLoadingDialogShown() = 0;
  virtual void SetLoadingTitle(const char* title) = 0;
  // picture null or empty: none.
  virtual void SetLoadingPicture(const char* picture) = 0;
  virtual void SetLoadingHint(bool shown) = 0;
  // A scenario's own picture shown in place of the hint's, whose texts then
  // stay empty; null or empty for none. It holds for the dialog's content
  // until the dialog is hidden.
  virtual void SetLoadingPictureOverride(const char* picture) {
    RecordScreenAction(std::string("SetLoadingPictureOverride ") + (picture != nullptr ? picture : ""));
  }
  // A player-visible message (a failed load).
  virtual void ShowMessage(const char* text) = 0;

  // The screen steps of resetting the screens before a load or a new game,
  // and of beginning a game (caches, models, the game screen shown, the
  // popup kind 16 queued for the local player).
  virtual void ResetScreensForNewGame() = 0;
  virtual void BeginGameScreens(unsigned long localPlayer) = 0;
  // The game entered (begun without an opening movie, or its movie over):
  // the session in game, the research screen queued for the local player
  // (popup kind 16), the music of the situation, and the game screen shown.
  virtual void EnterGameScreen(unsigned long localPlayer) = 0;
  // Whether the galaxy map exists (its thumbnails and textures then exist).
  virtual bool HasGalaxyMap() = 0;
  // A journal entry of the kind (5: the opening entry).
  virtual void AddJournalEntry(long kind, const char* title, const char* body, const char* picture) = 0;
  // Queues a popup of the kind for the player.
  virtual void QueuePopup(long kind, long player) = 0;
  // The online ranking screen: after a posted game it hides the game screen
  // and opens for a refresh of the characters. Nothing until the ranking
  // screens exist.
  virtual void OpenOmnirankScreen(bool refresh) {}

  // The full-screen movie window: whether it is hidden, whether its movie
  // is playing, hiding it. Without a movie window it counts as hidden and
  // not playing.
  virtual bool IsMovieWindowHidden() { return true; }
  virtual bool IsMoviePlaying() { return false; }
  virtual void HideMovieWindow() {}
  // Turns the galaxy map's camera back to its resting angle.
  virtual void SnapBackCamera() {}

  // Once per frame, from the frame loop.
  virtual void NextFrame() {}

  // The ship-design steps of resetting and beginning a game. A design about
  // to leave the galaxy is released by the ship-design screen first; the
  // custom ship-style window drops its preview; the ship-design screen (made
  // when missing) loads the player's designs; a design's thumbnail is made
  // under its name (the galaxy map renders it) unless it exists; the galaxy
  // map's resource context loads the explosion pictures into the battle
  // texture list; every screen made at start-up refreshes when next shown.
  // Main thread; the game-state lock is held for the design calls.
  virtual void ReleaseShipDesign(const classShipTypes* design) {}
  virtual void ReleaseCustomStylePreview() {}
  virtual void LoadShipDesignScreen(unsigned long localPlayer) {}
  virtual void EnsureShipThumbnail(const classShipTypes* design, const char* stylePrefix, long styleValue,
                                   unsigned long localPlayer, const char* thumbnailName) {}
  virtual void PreloadBattleTextures(const std::vector<std::string>& paths) {}
  virtual void RefreshScreensForGame() {}

  // The galaxy screen's keys (shell/game_keys.cpp): screen-only actions.
  // Each default only reports its name and arguments to RecordScreenAction
  // (the headless screens record it); the queries answer as a galaxy screen
  // with every panel hidden in map mode would.
  virtual void RecordScreenAction(const std::string& action) {}
  virtual void UIEndTurn() { RecordScreenAction("UIEndTurn"); }
  virtual void UIShowOptions() { RecordScreenAction("UIShowOptions"); }
  virtual void ShowSaveGameWindow() { RecordScreenAction("ShowSaveGameWindow"); }
  virtual long GetScreenMode() { return 0; }
  virtual void SwitchScreen(long mode) { RecordScreenAction("SwitchScreen " + std::to_string(mode)); }
  virtual void ShowPlanetShipList(long listMode) {
    RecordScreenAction("ShowPlanetShipList " + std::to_string(listMode));
  }
  virtual bool IsGameScreenShown() { return true; }
  virtual bool IsMapMaximised() { return false; }
  virtual void SetMapMaximised(bool on) {
    RecordScreenAction(std::string("SetMapMaximised ") + (on ? "1" : "0"));
  }
  virtual bool IsBattleWindowShown() { return false; }
  virtual void ToggleBattlePanel() { RecordScreenAction("ToggleBattlePanel"); }
  virtual void ToggleResearchLayout() { RecordScreenAction("ToggleResearchLayout"); }
  // The stacked-ships panel of the selected tile and its operations.
  virtual bool IsStackedShipsPanelShown() { return false; }
  virtual void StackedShipsFormFleet() { RecordScreenAction("StackedShipsFormFleet"); }
  virtual void StackedShipsDisbandFleets() { RecordScreenAction("StackedShipsDisbandFleets"); }
  virtual void StackedShipsScrap() { RecordScreenAction("StackedShipsScrap"); }
  virtual bool IsFleetManagerHidden() { return true; }
  virtual void UIOpenFleetManager(classStarShip* fleet) { RecordScreenAction("UIOpenFleetManager"); }
  virtual void HideFleetManager() { RecordScreenAction("HideFleetManager"); }
  virtual bool IsShipDetailsHidden() { return true; }
  virtual void UIShowShipDetails(classStarShip* ship) { RecordScreenAction("UIShowShipDetails"); }
  virtual void HideShipDetails() { RecordScreenAction("HideShipDetails"); }
  virtual void UIShowEspionageTip(long level) {
    RecordScreenAction("UIShowEspionageTip " + std::to_string(level));
  }
  virtual void OpenPlanetScreen(classPlanet* planet) { RecordScreenAction("OpenPlanetScreen"); }
  virtual void UIShowStarport(classPlanet* planet, classShipTypes* design) {
    RecordScreenAction("UIShowStarport");
  }
  virtual void UIShowQuickProject(classPlanet* planet) { RecordScreenAction("UIShowQuickProject"); }
  virtual bool IsRallyPointWindowHidden() { return true; }
  virtual void UIShowRallyPoints(classPlanet* planet, classStarShip* ship) {
    RecordScreenAction("UIShowRallyPoints");
  }
  virtual void HideRallyPoints() { RecordScreenAction("HideRallyPoints"); }
  virtual void UISetTargetMode(bool on) {
    RecordScreenAction(std::string("UISetTargetMode ") + (on ? "1" : "0"));
  }
  virtual void UISetLaunchPointMode(classPlanet* planet) { RecordScreenAction("UISetLaunchPointMode"); }
  virtual void UIShowMessageBox(const char* text) {
    RecordScreenAction(std::string("UIShowMessageBox ") + (text != nullptr ? text : ""));
  }
  virtual void UnhideUpgradeStarbasePrompt(classStarShip* constructor, classStarShip* starbase) {
    RecordScreenAction("UnhideUpgradeStarbasePrompt");
  }
  virtual void UIShowStarbaseFundsError(classStarShip* constructor) {
    RecordScreenAction("UIShowStarbaseFundsError");
  }
  virtual void UIPromptHarvestResource(classStarShip* constructor, classResource* resource) {
    RecordScreenAction("UIPromptHarvestResource");
  }
  virtual void UIShowStarbaseWindow(classStarShip* constructor) {
    RecordScreenAction("UIShowStarbaseWindow");
  }
  virtual void PromptDecommissionMiningBase(CAsteroidFieldMiningBase* base) {
    RecordScreenAction("PromptDecommissionMiningBase");
  }
  virtual void PromptDestroyColony(classPlanet* planet) { RecordScreenAction("PromptDestroyColony"); }
  // The mini-map's zoom one step in (-1) or out (+1), redrawn; false
  // without a mini-map.
  virtual bool ZoomMiniMap(int step) { return false; }
  // The sound system's music flag switched and stored by the options window.
  virtual void ToggleMusic() { RecordScreenAction("ToggleMusic"); }
  // The popup queues emptied (the restart key).
  virtual void ClearPopupQueues() { RecordScreenAction("ClearPopupQueues"); }
  // Whether the galaxy map window exists and is shown (the cheat keys).
  virtual bool IsGalaxyMapShown() { return HasGalaxyMap(); }
  // The game screen's agent button after the local agents changed (the
  // cheat keys).
  virtual void UpdateAgentButton() { RecordScreenAction("UpdateAgentButton"); }
  // The agent-placement window for the planet, when that window exists.
  virtual void OpenAgentPlacementWindow(classPlanet* planet) {
    RecordScreenAction("OpenAgentPlacementWindow");
  }
  // The galaxy saved as a custom map: the save-item window asks for a name
  // and a description.
  virtual void UISaveCustomMap() { RecordScreenAction("UISaveCustomMap"); }
  // The point of the map plane under the mouse pointer (the cheat keys that
  // place or move a ship there); false without a galaxy map or when the
  // pointer's ray misses the plane.
  virtual bool GetMapPointUnderPointer(WorldPoint& point) { return false; }
  // The resources no longer in use let go (the base game's reset ends with
  // it). Nothing without a drawing layer.
  virtual void FlushResourceManager() {}
};

// Records every call as one line ("ShowLoadingDialog", "UIPlayMovie
// Movies\x.bik 0", ...); the loading dialog becomes shown on the frame after
// ShowLoadingDialog.
class HeadlessShellScreens : public IShellScreens {
 public:
  void UIShowTitleScreen() override;
  void UIPlayMovie(const char* path, long kind) override;
  void UIShowCampaignScreen() override;
  void CreatePopupManager() override;
  void ShowLoadingDialog() override;
  void HideLoadingDialog() override;
  bool IsLoadingDialogShown() override { return m_bShown; }
  void SetLoadingTitle(const char* title) override;
  void SetLoadingPicture(const char* picture) override;
  void SetLoadingHint(bool shown) override;
  void ShowMessage(const char* text) override;
  void ResetScreensForNewGame() override;
  void BeginGameScreens(unsigned long localPlayer) override;
  // Records "EnterGameScreen <player>", then the game's steps without a
  // screen: the session in game, QueuePopup (16, player) and the music.
  void EnterGameScreen(unsigned long localPlayer) override;
  bool HasGalaxyMap() override { return m_bGalaxyMap; }
  void AddJournalEntry(long kind, const char* title, const char* body, const char* picture) override;
  void QueuePopup(long kind, long player) override;
  bool IsMovieWindowHidden() override { return m_bMovieHidden; }
  bool IsMoviePlaying() override { return m_bMoviePlaying; }
  void HideMovieWindow() override;
  void SnapBackCamera() override;
  void OpenOmnirankScreen(bool refresh) override;
  void NextFrame() override;
  void ReleaseShipDesign(const classShipTypes* design) override;
  void ReleaseCustomStylePreview() override;
  void LoadShipDesignScreen(unsigned long localPlayer) override;
  void EnsureShipThumbnail(const classShipTypes* design, const char* stylePrefix, long styleValue,
                           unsigned long localPlayer, const char* thumbnailName) override;
  void PreloadBattleTextures(const std::vector<std::string>& paths) override;
  void RefreshScreensForGame() override;
  // Every call is noted here (Record) unless a subclass keeps it elsewhere.
  void RecordScreenAction(const std::string& action) override { m_Calls.push_back(action); }
  // Tests: a movie window in the given state (HideMovieWindow hides it).
  void SetMovieWindow(bool hidden, bool playing) {
    m_bMovieHidden = hidden;
    m_bMoviePlaying = playing;
  }
  // Tests: whether HasGalaxyMap answers yes.
  void SetGalaxyMap(bool exists) { m_bGalaxyMap = exists; }
  // Records "FlushResourceManager".
  void FlushResourceManager() override;
  // The point set for the tests (SetMapPointUnderPointer), else none.
  bool GetMapPointUnderPointer(WorldPoint& point) override;
  void SetMapPointUnderPointer(bool onMap, float x, float y) {
    m_bPointerOnMap = onMap;
    m_fPointerX = x;
    m_fPointerY = y;
  }

  const std::vector<std::string>& Calls() const { return m_Calls; }
  void ClearCalls() { m_Calls.clear(); }
  bool HasCall(const std::string& line) const;

 protected:
  void Record(std::string line);

 private:
  std::vector<std::string> m_Calls;
  bool m_bShowAsked = false;
  bool m_bShown = false;
  bool m_bGalaxyMap = false;
  bool m_bMovieHidden = true;
  bool m_bMoviePlaying = false;
  bool m_bPointerOnMap = false;
  float m_fPointerX = 0.0f;
  float m_fPointerY = 0.0f;
};

// The installed screens (never null: the headless ones when none is
// installed). Install null to go back to the headless ones.
IShellScreens& ShellScreens();
void SetShellScreens(IShellScreens* screens);
// The headless screens the program starts with (their record).
HeadlessShellScreens& DefaultShellScreens();
