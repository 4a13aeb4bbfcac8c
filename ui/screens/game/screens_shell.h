// The screens' side of the shell's screen seam (IShellScreens): the popup
// manager the shell's initial windows make, the popups the shell queues or
// clears, the title screen and movies queued as popups (kinds 1 and 0,
// whose windows the shell makes and registers), the campaign screen (kind
// 35), the game screen entered, the end-turn key, the cheat keys' agent
// button, agent-placement window and map point under the pointer, and the
// resource flush (a reset's and the frame's). Every other operation keeps
// the headless behaviour here; the program's own screens (the shell's
// ProgramShellScreens) add the windows they reach, the loading dialog among
// them.
//
// Main thread.
#pragma once

#include <string>
#include <vector>

#include "shell/shell_screens.h"
#include "ui/screens/game/popup_manager.h"

class CScreensShellScreens : public HeadlessShellScreens, public IPopupScreens {
 public:
  // What the popup queue asks of the screens (IPopupScreens): the game
  // screen and its keys and sub-screens; the program's screens give the
  // title screen, which these screens do not make (none here).
  MWin* GameScreen() override;
  MWin* TitleScreen() override { return nullptr; }
  void InstallGameKeys() override;
  void CloseHiddenSubScreen() override;
  // A popup ends the map's click modes; agent placement stays on.
  void ClearPointerModes() override;

  // Makes g_pPopupManager once; it stays for the run (DestroyPopupManager).
  void CreatePopupManager() override;
  // Kind 1 at the back, unless there is no popup manager or galaxy, or a
  // title request is at the front or showing.
  void UIShowTitleScreen() override;
  // The popup kind (0: the full-screen movie) at the back, with a record
  // whose picture is the movie's path; nothing without a popup manager.
  void UIPlayMovie(const char* path, long kind) override;
  // Kind 35 at the back (the campaign screen opens when its window exists).
  void UIShowCampaignScreen() override;
  // The game keys act on the stacked-ships panel's selection while the
  // game screen shows that panel.
  bool IsStackedShipsPanelShown() override;
  void StackedShipsFormFleet() override;
  void StackedShipsDisbandFleets() override;
  void StackedShipsScrap() override;
  // The interface command UIEnterGameScreen: the game screen shown and
  // refreshed, the session in game, the research screen at full size, the
  // music, the power bar.
  void EnterGameScreen(unsigned long localPlayer) override;
  // A request of the kind for the player (nCivID), at the back.
  void QueuePopup(long kind, long player) override;
  // The current popup hidden and every request dropped.
  void ClearPopupQueues() override;
  // The end-turn key: the interface glue's UIEndTurn.
  void UIEndTurn() override;
  // The game screen's agent button, when the game screen exists.
  void UpdateAgentButton() override;
  // The interface glue's UIOpenAgentPlacement, only when the window exists.
  void OpenAgentPlacementWindow(classPlanet* planet) override;
  // The quick project key: the dialog for the planet's improvement project,
  // updated in place when it is already queued or shown.
  void UIShowQuickProject(classPlanet* planet) override;
  // The starport key: the planet's starport with the design it builds, at
  // the front of the queue, leaving for the map.
  void UIShowStarport(classPlanet* planet, classShipTypes* design) override;
  // The rally key: the rally point window for the planet or the ship, or
  // away again when it shows.
  bool IsRallyPointWindowHidden() override;
  void UIShowRallyPoints(classPlanet* planet, classStarShip* ship) override;
  void HideRallyPoints() override;
  // The galaxy map is cleared before a load or a new game and populated
  // when the game begins (after the headless steps).
  void ResetScreensForNewGame() override;
  // The designer takes the local player's ship style and colours.
  void LoadShipDesignScreen(unsigned long localPlayer) override;
  // The explosion pictures listed in the battle texture list with the
  // galaxy map's scene (before the game's first battle can draw).
  void PreloadBattleTextures(const std::vector<std::string>& paths) override;
  // The entry is kept in the player's journal, emptied when the screens
  // are reset for another game (no window shows the journal).
  void AddJournalEntry(long kind, const char* title, const char* body, const char* picture) override;
  struct JournalEntry {
    long kind;
    std::string title;
    std::string body;
    std::string picture;
  };
  const std::vector<JournalEntry>& Journal() const { return m_journal; }
  void BeginGameScreens(unsigned long localPlayer) override;
  bool HasGalaxyMap() override;
  // The galaxy map exists and is not hidden.
  bool IsGalaxyMapShown() override;
  // The map's pick of the plane under the pointer's last position.
  bool GetMapPointUnderPointer(WorldPoint& point) override;
  void SnapBackCamera() override;
  // The 3D library's resources no longer in use are let go.
  void FlushResourceManager() override;
  // The game keys' questions and messages, made by the prompt builders and
  // queued like every other popup.
  void UnhideUpgradeStarbasePrompt(classStarShip* constructor, classStarShip* starbase) override;
  void UIShowStarbaseFundsError(classStarShip* constructor) override;
  void UIPromptHarvestResource(classStarShip* constructor, classResource* resource) override;
  void PromptDecommissionMiningBase(CAsteroidFieldMiningBase* base) override;
  void PromptDestroyColony(classPlanet* planet) override;
  // The main mini-map zooms in (-1) or out (+1), re-centres and the game
  // screen's zoom title follows.
  bool ZoomMiniMap(int step) override;
  // Ctrl+Shift+G: the save-item dialog's request (kind 25) for the galaxy.
  void UISaveCustomMap() override;
  // The design's picture for the local empire, drawn by the galaxy map
  // unless the cache holds it (galaxy_map_thumbnails.h).
  void EnsureShipThumbnail(const classShipTypes* design, const char* stylePrefix, long styleValue,
                           unsigned long localPlayer, const char* thumbnailName) override;
  // A design the reset takes out of the galaxy: the ship designer lets go
  // of its definition and of the rows it cached for it first.
  void ReleaseShipDesign(const classShipTypes* design) override;

 private:
  std::vector<JournalEntry> m_journal;
};

// Deletes g_pPopupManager (the records its requests still own go with it)
// and forgets the full-screen popup window. The windows are the window
// tree's.
void DestroyPopupManager();
