// CPlanetWnd: the full screen on which the player manages one colony. A
// header of the planet's figures, the tile map of its surface, the colony's
// focus buttons and production readouts, the shipyard panel, the build
// queue, a turning model of the planet, and buttons to walk the empire's
// planets, open the planet details and governor windows, and go back.
//
// One window for the run, kept in g_pPlanetWnd: the game screen shows it as
// sub-screen 9 and the popup queue opens it for kind 13; whoever opens it
// stores the game-screen mode to go back to (SetReturnScreen).
//
// What it shows comes from the game model. The colony figures the header
// reads are recomputed when a planet is shown, as the player's own turn
// would, under the game-state lock (the AI worker reads them). In an AI-test
// game, where the observer may open any planet, the stored figures are shown
// without recomputing them, so opening the screen changes no saved byte.
// The player's commands (focus, queue moves and removals) hold the lock too.
//
// A planet of another empire may be looked at: then only Done, Previous,
// Next, Governor and Details act, and every other button plays the refusal
// sound.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/stopwatch.h"
#include "data/game_types.h"
#include "shell/game_screen_modes.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/game/window_registration.h"
#include "ui/screens/planet/planet_rows.h"

class CPlanet3DWindow;
class CModelViewWindow;
class CustomListBox;
class IPlanetImpDBRecord;
class CCustomListBoxEntry;
class IPlanetImprovement;
class IPlanetSurface;
class PictoGraph;
class classColony;
class classPlanet;

// It owns what the interface commands and the game screen ask of the
// planet screen (IPlanetScreenCommands).
class CPlanetWnd : public classEditFieldWin, public IPlanetScreenCommands {
 public:
  // The game screen's sub-screen mode and the popup kind that show it.
  static constexpr int kGameScreenMode = eScreenPlanet;
  static constexpr int kPopupKind = 13;
  // The return mode of the civilization manager.
  static constexpr LONG kReturnToCivManager = 5;
  // The details screen's game-screen mode.
  static constexpr int kDetailsMode = eScreenPlanetDetails;
  // Map notification of a changed planet.
  static constexpr DWORD kPlanetChangedMessage = 1039;
  // Pictograph alphas: production that is spent, and production that is not.
  static constexpr BYTE kPictographLit = 255;
  static constexpr BYTE kPictographDimmed = 96;
  // A project row selected this soon after a double click on the list is
  // the double click's own second press.
  static constexpr LONGLONG kDoubleClickMilliseconds = 5;
  // The colour of a stat value the tile's enemy agent takes away.
  static constexpr D3DCOLOR kParenthesisedColour = 0xFFFF0000u;

  // Registers "MapWindow" (10000) and "ModelViewWind" (10001) before
  // anything is loaded; names the window "PlanetWnd".
  explicit CPlanetWnd(MWin* parent);
  ~CPlanetWnd() override;
  CPlanetWnd(const CPlanetWnd&) = delete;
  CPlanetWnd& operator=(const CPlanetWnd&) = delete;

  // Loads "screens\PlanetWnd.dxpack" (once).
  void Create() override;
  void Hide(int mode) override;
  void Show() override;
  void UpdateIfCreated() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Shows a planet (null: none).
  void SetPlanet(classPlanet* planet);
  classPlanet* GetPlanet() const { return m_planet; }
  IPlanetSurface* GetSurface() const { return m_surface; }
  void SetReturnScreen(LONG mode) override { m_returnMode = mode; }
  LONG GetReturnScreen() const { return m_returnMode; }
  void ShowNextPlanet();
  void ShowPreviousPlanet();

  void UpdatePanels(bool keepSelection) override;
  // The game screen's planet (sub-screen 9): the planet, and the colony's
  // default tile when none is selected.
  void ShowPlanetOnScreen(classPlanet* planet) override;
  classPlanet* ShownPlanet() override { return m_planet; }
  void RefreshTile(LONG row, LONG column) override;
  void RefreshPlanetDisplay(bool keepSelection, bool rebuildModel, bool rebuildMap, bool keepLists);
  void UpdateProductionReadouts(classColony& colony);
  void UpdateShipyardPanel();

  // ---- Build queue
  void RebuildQueueList(bool keepSelection);
  // +1 moves the selected project towards the head of the queue.
  void MoveSelectedQueueEntry(int delta);
  void RemoveSelectedQueueEntry();
  void OnQueueSelectionChanged();
  void SelectQueueRowOfTile();

  // ---- The selected tile, its district panel and its projects
  // Refreshes everything that depends on the selected tile: the district
  // panel, the project list, the cursor and, with followQueue, the queue
  // row of the project on the tile.
  void SelectTile(bool followQueue);
  // The tile of the colony's initial colony or capital city, else the next
  // free tile.
  void SelectDefaultTile();
  // Walks the surface from the selected tile to the next tile a project can
  // go on; the selected tile itself is tried last.
  void SelectNextFreeTile();
  void SetSelectedTile(int row, int column) {
    m_tileRow = row;
    m_tileColumn = column;
  }
  int SelectedRow() const { return m_tileRow; }
  int SelectedColumn() const { return m_tileColumn; }
  // The projects the empire civ can put on the selected tile (-1: none).
  void RebuildProjectList(LONG civ);
  void UpdateBuildControls();
  void ShowSelectedProject();
  void ShowTileImprovement();
  void AddImprovementStatRows(IPlanetImpDBRecord* record);
  void AddValueRow(const std::string& title, LONG value, const std::string& unit, const std::string& picture,
                   bool parenthesised);
  void AddStatRow(const std::string& title, const std::string& value, const std::string& picture,
                  bool parenthesised);
  // Queues the selected project on the selected tile (or demolishes with
  // the demolish project): true when something was queued.
  bool BuildOnSelectedTile();
  void OpenPurchase();
  // The purchase window's Accept, before anything is paid: puts the
  // improvement at the head of the surface's queue and finishes it. True
  // when the colony finished it (only then is the price taken).
  bool CompletePurchase(IPlanetImprovement* improvement, classPlanet* planet, const PlanetTile& tile, LONG amount);
  // The keyboard's demolish command.
  void DemolishSelectedTile();
  void RefreshTileAt(int row, int column);

  // ---- What the screen shows, for the tests and the screens that read it
  bool IsColonised() const { return m_notColonised == 0; }
  WORD Field(const char* objId) const;
  std::string FieldText(const char* objId) const;
  std::string FieldTip(const char* objId) const;
  bool IsFieldDisabled(const char* objId) const;
  bool IsFieldShown(const char* objId) const;
  bool IsMarkerChecked(int focus) const;
  bool IsMarkerDisabled(int focus) const;
  PictoGraph* Pictograph(int focus) const;
  CPlanet3DWindow* GetTileMap() const { return m_tileMap; }
  CModelViewWindow* GetModelView() const { return m_modelView; }
  CustomListBox* GetQueueList() const { return m_queueList; }
  const std::vector<LONG>& PlanetsVisited() const { return m_planetsVisited; }
  // The maintenance the header shows for a colony's planet: the surface's
  // completed upkeep, less a good empire's free initial colony.
  static LONG HeaderMaintenance(classPlanet& planet);

 private:
  void LoadScreen();
  void UpdateHeader(classColony* colony);
  void UpdateHabitabilityIcon();
  void OnButton(WORD field);
  void OnFocusButton(int focus);
  void UpdateFocusMarkers();
  void UpdateFilterButtons();
  void SetPictograph(int focus, DWORD value, BYTE alpha);
  void NotifyPlanetChanged();
  IPlanetImprovement* SelectedQueueImprovement() const;
  bool IsQueueList(WORD id) const;
  void SetQueueButtons(bool up, bool down, bool remove);
  // The district and project panels (planet_wnd_tiles.cpp).
  void BuildProjectPool();
  void ReleaseProjectPool();
  bool IsProjectRow(WORD id, LPARAM lparam) const;
  LONG OnProjectListMessage(DWORD kind, WORD id, WPARAM wparam, LPARAM lparam);
  // False when no project was selected (the notification goes on).
  bool OnProjectDoubleClick();
  bool OnProjectPanelButton(WORD field);
  void OnAgentButton();
  void OnFilterButton(int sortMode);
  void SetPicture(const char* objId, const std::string& path, BYTE alpha);
  CPlanetImprovementEntryWnd* SelectedProjectRow() const;
  LONG SocialProductionRate() const;
  bool HasValidTile() const;
  bool IsFreeTile(LONG row, LONG column);
  void AddTypeRow(LONG kind);
  void UpdateTileHighlights();

  bool m_created = false;
  BYTE m_agentOnTile = 0;
  CPlanet3DWindow* m_tileMap = nullptr;
  CustomListBox* m_queueList = nullptr;
  CustomListBox* m_projectList = nullptr;
  CustomListBox* m_statList = nullptr;
  CModelViewWindow* m_modelView = nullptr;
  classPlanet* m_planet = nullptr;
  IPlanetSurface* m_surface = nullptr;
  int m_tileRow = -1;
  int m_tileColumn = -1;
  BYTE m_notColonised = 0;
  BYTE m_fullRefreshPending = 0;
  LONG m_turnShown = -1;
  LONG m_returnMode = 0;
  std::vector<LONG> m_planetsVisited;
  BYTE m_queueSelectionMode = 0;
  int m_projectScroll = 0;
  int m_projectSortMode = 1;
  std::string m_highlights[4];
  bool m_enhancement[3] = {false, false, false};
  // Every project row ever made, one per named improvement definition, and
  // the one of the demolish project.
  std::vector<CPlanetImprovementEntryWnd*> m_projectPool;
  CPlanetImprovementEntryWnd* m_demolishEntry = nullptr;
  CPlanetImprovementEntryWnd* m_selectedProject = nullptr;
  std::uint64_t m_projectListSerial = 0;
  PlanetRowTemplate m_projectRowTemplate;
  PlanetRowTemplate m_statRowTemplate;
  // Since the last project double click: a row selection right after it is
  // the double click's own.
  CCycleTimer m_doubleClickTimer{CCycleTimer::kMilliseconds};
  // The row packages, read once and shared by every row of their kind.
  PlanetRowTemplate m_detailedRowTemplate;
  PlanetRowTemplate m_smallRowTemplate;
  // The queue list's window id, which its notifications carry.
  WORD m_queueListId = 0xFFFF;

 public:
  WindowRegistration<CPlanetWnd> registration;
};

extern CPlanetWnd* g_pPlanetWnd;

// Makes the planet screen under the parent, keeps it in g_pPlanetWnd, and
// registers it as the game screen's mode 9 and as the opener of popup kind
// 13 (when the game screen and the popup queue exist), and with the
// interface commands that store its return mode.
CPlanetWnd* CreatePlanetScreen(MWin* parent);
