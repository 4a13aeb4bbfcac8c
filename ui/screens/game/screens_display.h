// CScreensDisplay: what the game screens do on the main thread with the
// game model's port calls (ScreensUiPort hands them over; the selection,
// the side panel, the top bar's deferred updates and the turn button reach
// the game screen through its doors instead). The map notifications reach
// the galaxy map window, the popup queue's calls reach g_pPopupManager; a
// window that does not exist yet ignores its calls.
//
// The windows the model opens (messages, event screens, the planet screen,
// the technology headline, the yearly report, the senate and diplomacy
// windows) are queued through the interface commands with their popup
// kinds; the other refreshes reach their windows' hooks.
//
// Main thread, but IsPopupShowingAnyThread and HasMapViewAnyThread.
#pragma once

#include "ui/framework/seam.h"
#include "ui/screens/game/screens_ui_port.h"

class CCampaign;

// What the end of a game asks of the campaign screen (CCampaignWnd owns
// it): a won campaign mission prepares the campaign's next mission for its
// briefing; false when it cannot be prepared. Without an owner the briefing
// opens on what the setup holds. Main thread.
class ICampaignScreenCommands {
 public:
  virtual ~ICampaignScreenCommands() = default;
  virtual bool PrepareNextMission(CCampaign* campaign) = 0;
};
extern Seam<ICampaignScreenCommands> g_CampaignScreenCommands;

class CScreensDisplay : public ScreensDisplay {
 public:
  void UpdateObjectOnMap(DWORD message, QVObject* object) override;
  // A rally point or a demolished mining base: its graphic goes; a mining
  // base still standing: its bonus line is drawn again.
  void RemoveObjectFromMap(QVObject* object) override;
  void RemoveDeletedObjectGraphic(const char* internalName) override;
  void SendMapMessage(DWORD message, WPARAM wparam, LPARAM lparam) override;
  // The research screen's list flagged, the designer's category marker
  // reset and the game screen's research text, while it shows.
  void RefreshResearchDisplay() override;
  // The side panels, lists, planet windows, graphs and mini-map: each
  // reaches its window through the refresh requests of
  // ui_commands_windows.h, which do nothing while it does not exist.
  void RefreshShipPanels(classStarShip* ship) override;
  void RefreshPlanetWindows() override;
  void UpdateShipInList(classStarShip* ship, LONG flag) override;
  void UpdatePlanetInList(classPlanet* planet, LONG flag) override;
  void RefreshTradeRoute(LONG slot, LONG route) override;
  void RefreshPlanetTile(classPlanet* planet, LONG row, LONG column) override;
  void RefreshGraphs() override;
  void RefreshMiniMap() override;
  // The map's planets of that habitability (UIRefreshPlanetsOfHabitability).
  void RefreshPlanetClass(LONG habitability) override;

  void PurgeDeadPopupRequests() override;
  void ClearPopupQueue() override;
  void ForgetObject(const QVObject* object) override;
  void ForgetDesign(classShipTypes* design) override;
  bool IsPopupShowingAnyThread() override;
  bool HasMapViewAnyThread() override;

  void ShowEventScreen(const char* picture, const char* text) override;
  void ShowMessageAt(const char* picture, const char* text, const char* soundCue, LONG x, LONG y) override;
  void QueuePictureMessage(const char* picture, const char* text, const char* soundCue, LONG x, LONG y,
                           LONG value) override;
  void ShowEventMessage(const char* text, const char* picture, const char* soundCue) override;
  void ShowRandomEventPopup(classRandomEventType* event, classPlanet* capital) override;
  void ShowYearlyStatusDialog(LONG style, const char* title, const char* message,
                              const char* picture) override;
  void OpenPlanet(classPlanet* planet, bool onlyWhenNotQueued, LONG returnMode) override;
  void ShowTechResearched(classTech* tech) override;
  void ShowImprovementBuilt(classPlanet* planet, IPlanetImprovement* improvement) override;
  void ShowEthicsChoice() override;
  void ShowRovereZavozuzWindow() override;
  void OpenSenateWarVote(LONG declaring, LONG target) override;
  void ShowElection() override;
  void OpenDiplomacy(LONG slot, LONG mode) override;
  // An alert (popup kind 11) with the header as its title.
  void AddSocialNews(const char* image, const char* text, const char* header) override;
  void ShowTurnMessages(const std::vector<TurnNewsEntry>& entries) override;

  // The end of a game, in the order the player meets it: the game screen
  // hidden and the movie queued when there is one; the summary (kind 36);
  // behind it, in a campaign mission (code 9 aside), a victory records the
  // mission's score and saves the campaign's progress, then the last
  // mission leads to the online report prompt of a ranked game or the
  // credits, another to the next mission's briefing after a victory or the
  // campaign screen after a loss; any other game leads to the online
  // report prompt of a ranked game, else the end-game record is written
  // and the title screen queued. A screen no window opens is skipped.
  void ShowEndOfGame(LONG gameOverCode, const char* movie, bool ranked) override;
  // Through the save-file manager (SaveFileManager::SaveEndOfGame).
  void SaveEndOfGame(bool campaign) override;
};
