// CGameScreen: the main in-game screen. The galaxy map fills most of it; a
// top bar shows the date, population, treasury, approval, research and the
// power bar; the console at the bottom holds the turn, skip, find and menu
// buttons, the buttons of the full sub-screens, the mini-map with its layer
// buttons, the info-icon drop-down and the side-panel area, whose page shows
// the panel of the selected object. The screen switches between the map
// (mode 0) and eleven sub-screen modes and installs the key maps of what is
// in front. Built once by the shell's CreateMainWindows, kept in
// g_pGameScreen for the run.
//
// The galaxy map (control type 12345 "3DWindow", CGalaxyMapWnd), the page
// container (12349 "PropertyPage", CPropertyPageWnd) and the mini-map
// (12346 "MiniMap", CMiniMap) are made by their factories.
// Sub-screen windows register themselves for their mode
// (RegisterSubScreen), side panels for their kind (RegisterContextPanel).
//
// A draw changes no game state: every figure shown is a stored value or a
// const query of the game model (the power bar reads the shares the turn
// stored).
//
// Threads: main thread only. Game-model reads take the game-state lock.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/galaxy_view.h"
#include "platform/win_types.h"
#include "shell/galaxy_screen_doors.h"
#include "shell/game_screen_modes.h"
#include "ui/framework/edit_field_win.h"

class CEdgeScroll;
class PieBar;
class QVObject;
class classCivilization;
class classPlanet;
class classRallyPoint;
class classStarShip;
struct WorldPoint;

// A side panel of the game screen: each panel window owns its own and
// registers for its kind with the screen; the screen and the interface
// commands ask it what follows. A panel answers only what it has: the
// defaults are a panel that shows nothing of it.
class IContextPanel {
 public:
  virtual ~IContextPanel() = default;
  virtual MWin* PanelWindow() = 0;
  // Shows the object (null: none).
  virtual void ShowInPanel(QVObject* object) {}
  // The object it shows (the ship, fleet and stacked-ships panels'), null
  // when none.
  virtual QVObject* ObjectInPanel() { return nullptr; }
  virtual void RefreshPanel() {}
  // The ship panel: the selected ship moved, so only its hit points,
  // information text and destination are shown again.
  virtual void RefreshPanelMovement() { RefreshPanel(); }
  // The stacked-ships panel: collects the ships at a point and answers how
  // many; its first ship; its list refreshed for the unit (a ship or a fleet
  // at the position it shows).
  virtual int CollectShipsAt(const WorldPoint& at) { return 0; }
  virtual classStarShip* FirstShipInPanel() { return nullptr; }
  virtual void RefreshPanelFor(classStarShip* unit) {}
  // The game model removes the object: the panel lets it go; true when the
  // panel showed it (the screen then shows no object).
  virtual bool ForgetInPanel(const QVObject* object) { return false; }
  // The stacked-ships panel: the game keys' create-fleet, disband and
  // scrap commands on its selection.
  virtual void FormFleetFromPanel() {}
  virtual void DisbandPanelFleets() {}
  virtual void ScrapPanelSelection() {}
};

// A sub-screen that does something of its own when the game screen shows it
// for a mode (the domestic screen opens its espionage page for mode 11).
class IGameSubScreen {
 public:
  virtual ~IGameSubScreen() = default;
  virtual void OnShownForMode(int mode) = 0;
};

// The screen owns what the galaxy map asks of it (IGalaxyViewCommands) and
// what the shell's keys and game start ask of the galaxy screen
// (IGalaxyMapCommands, IGalaxyScreenUpdates).
class CGameScreen : public classEditFieldWin,
                    public IGalaxyViewCommands,
                    public IGalaxyMapCommands,
                    public IGalaxyScreenUpdates {
 public:
  static constexpr int kModeCount = 12;
  enum PanelKind : int {
    PANEL_GRAPHS = 0,
    PANEL_SHIP = 1,
    PANEL_FLEET = 2,
    PANEL_PLANET = 3,
    PANEL_OBJECT = 4,
    PANEL_STACKED_SHIPS = 5,
    PANEL_MINING_BASE = 6,
    PANEL_COUNT = 7
  };
  // Map message kinds the screen passes on.
  static constexpr DWORD MAP_MSG_VIEW_CORNERS = 1058;
  static constexpr DWORD MAP_MSG_MINIMAP_ZOOM = 1069;
  static constexpr DWORD MAP_MSG_RIGHT_CLICK = 1087;

  // Names the window "GameScreen", registers the custom control types and
  // loads "screens\MainWnd.dxpack".
  explicit CGameScreen(MWin* parent);
  ~CGameScreen() override;

  void Create() override;
  // The key maps (the window system's push slot).
  void PushKeyMap() override { InstallKeys(); }
  void InstallKeys();
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // The key handlers InstallKeys gives "GameScr", "CheatKeys" and "Ship01"
  // (the shell's two, and GameScreenShipKeys for the ship keys; null leaves
  // a map without a handler).
  void SetKeyHandlers(KeyMapHandler gameKeys, KeyMapHandler cheatKeys, KeyMapHandler shipKeys);

  // ---- Sub-screens
  // The window shown for a mode 1..11 (null takes it back).
  void RegisterSubScreen(int mode, MWin* window);
  MWin* SubScreen(int mode) const;
  void SwitchScreen(int mode, bool toggle);
  void CloseHiddenSubScreen();
  void OpenPlanetScreen(classPlanet* planet);
  int Mode() const { return m_mode; }
  MWin* CurrentSubScreen() const { return m_subScreen; }
  void HideMapView();
  void ShowMapView();

  // ---- Side panel
  // The panel for its kind (null takes it back); its window starts hidden.
  void RegisterContextPanel(int kind, IContextPanel* panel);
  bool ShowContextFor(QVObject* object);
  void RefreshContextPanel(bool reselect) override;
  void ShowRallyPoint(classRallyPoint* point);
  int PanelKindShown() const { return m_panelKind; }
  // The object the panel of that kind holds; null for none or no panel.
  QVObject* PanelObject(int kind) const {
    IContextPanel* panel = Panel(kind);
    return panel != nullptr ? panel->ObjectInPanel() : nullptr;
  }
  // The panel registered for a kind, null for none or a kind out of range:
  // the interface commands' refresh requests reach it.
  IContextPanel* Panel(int kind) const { return kind >= 0 && kind < PANEL_COUNT ? m_panels[kind] : nullptr; }
  // Its window, null for none.
  MWin* PanelWindow(int kind) const {
    IContextPanel* panel = Panel(kind);
    return panel != nullptr ? panel->PanelWindow() : nullptr;
  }
  // The panel now in front, -1 for none.
  int CurrentPage() const { return m_page; }
  LONG ShownRallyId() const { return m_rallyShown != 0 ? m_rallyId : -1; }

  // ---- What the galaxy map asks (IGalaxyViewCommands): the windows its
  // double click opens through the interface commands, the planet screen
  // opened with no screen to return to; the view's corners go on to the
  // main mini-map, its visible rectangle is kept.
  void OpenFleetManager(CFleet* fleet) override;
  void OpenShipDetails(classStarShip* ship) override;
  void OpenShipReport(classStarShip* ship) override;
  void ShowEspionageTip(LONG level) override;
  bool IsPlanetScreenHidden() override;
  void OpenPlanetScreenFromMap(classPlanet* planet) override;
  void NotifyViewChanged(C3DWindow* view, const D3DXVECTOR2 corners[4]) override;
  void SetVisibleMapArea(LONG minX, LONG maxY, LONG maxX, LONG minY) override;
  // The map rectangle last shown (lower x, upper y, upper x, lower y).
  const LONG* VisibleMapArea() const { return m_visibleArea; }

  // ---- What the shell asks of the galaxy screen (IGalaxyMapCommands,
  // IGalaxyScreenUpdates): the map's interface commands, the screen's
  // refreshes and the popups it queues. The next unit is searched only for
  // a local player outside the AI test mode (the search marks the units it
  // offers, which the game saves), as the model's own request is.
  void SelectMapObject(QVObject* object) override;
  void SelectMapShip(classStarShip* ship, bool playSound, bool byPlayer) override;
  void ClearMapSelection() override;
  void ClearShipSelection(classStarShip* ship) override;
  void DeselectMapObject(QVObject* object) override;
  void SelectNextUnit() override;
  void CentreMapOn(float x, float y) override;
  void SendMapMessage(DWORD message, WPARAM wparam, LPARAM lparam) override;
  void UpdateObjectOnMap(DWORD message, QVObject* object) override;
  void RepaintMiniMap() override;
  void RefreshResearchDisplay() override;
  void RefreshPlanetWindows() override;
  void ClearPopupQueue() override;
  void OpenDiplomacy(LONG slot, LONG mode) override;
  void ShowRandomEvent(classRandomEventType* event, classPlanet* planet) override;

  // ---- Console
  void CollapseConsole();
  void ExpandConsole();
  bool IsCollapsed() const { return m_collapsed != 0; }

  // ---- Top bar
  void UpdateTreasury();
  void UpdateResearchText();
  void UpdateAgentButton();
  void UpdateApproval();
  void UpdateLocationTitle();
  void UpdatePowerBar();
  void UpdateMiniMapButtons();
  void UpdateIconDropdown();
  // The model's refresh requests (IGalaxyScreenUpdates); the frame acts on
  // them while the screen shows (FrameUpdate).
  void RequestRefresh() override { m_refreshRequested = 1; }
  void RequestTreasuryUpdate() override { m_treasuryChanged = 1; }
  void FrameUpdate();

  // ---- Turn controls
  void SetTurnButtonHidden(bool hidden) override;
  void SetSkipButtonHidden(bool hidden);
  void SetTurnGlow(DWORD flag);

  // ---- Edge scrolling
  const std::vector<CEdgeScroll*>& EdgeScrolls() const { return m_edgeScrolls; }
  // The summed edge velocity times the elapsed time, sent to the map (map
  // message 1060, wparam 3); false when nothing was sent.
  bool ScrollByEdges(float elapsedMs);

  // A field by OBJID (0 when the package lacks it), for tests.
  WORD Field(const char* objId) const { return GetFieldIdQuiet(objId); }

 private:
  void SetupControls();
  void SetupEdgeScrolls();
  WORD GetFieldIdQuiet(const char* objId) const;
  bool IsShown(WORD fieldId) const;
  void ShowField(WORD fieldId, bool shown) { SetFieldHidden(fieldId, !shown, false); }
  void SetPage(int kind, QVObject* object);
  void ClearRally();
  void PlayClick(DWORD n) const;
  void HandleActivate(WORD field);
  bool HandleLayerButton(WORD field);
  const char* LayerHint(WORD field) const;
  MWin* FirstVisibleKeyWindow() const;

  KeyMapHandler m_gameKeys = nullptr;
  KeyMapHandler m_cheatKeys = nullptr;
  KeyMapHandler m_shipKeys = nullptr;

  bool m_loaded = false;
  bool m_setUp = false;
  int m_mode = 0;
  MWin* m_subScreen = nullptr;
  MWin* m_subScreens[kModeCount] = {};
  IContextPanel* m_panels[PANEL_COUNT] = {};
  int m_page = -1;
  int m_panelKind = PANEL_GRAPHS;
  LONG m_rallyShown = 0;
  LONG m_rallyId = -1;
  SHORT m_mapHeight = 0;
  SHORT m_collapsedMapHeight = 0;
  SHORT m_leftHeight = 0, m_rightHeight = 0, m_collapsedLeftHeight = 0, m_collapsedRightHeight = 0;
  DWORD m_collapsed = 0;
  DWORD m_refreshRequested = 0;
  DWORD m_treasuryChanged = 0;
  std::vector<CEdgeScroll*> m_edgeScrolls;
  CEdgeScroll* m_edgeTop = nullptr;
  CEdgeScroll* m_edgeBottom = nullptr;
  CEdgeScroll* m_edgeLeft = nullptr;
  CEdgeScroll* m_edgeRight = nullptr;
  float m_glowClock = 0;
  LONG m_visibleArea[4] = {};
  // The main mini-map's zoom percent (100 without one).
  int MiniMapZoomPercent() const;

  // Controls by OBJID, bound once.
  WORD m_turnBtn = 0, m_skipBtn = 0, m_findBtn = 0, m_menuBtn = 0, m_turnGlow = 0, m_powerBar = 0;
  WORD m_mainDisplay = 0, m_miniMapDisplay = 0, m_mapDisplay = 0;
  WORD m_researchArea = 0, m_rallyArea = 0;
  WORD m_dateTitle = 0, m_popValue = 0, m_moneyValue = 0, m_moraleImage = 0, m_locationTitle = 0;
  WORD m_techName = 0, m_techValue = 0, m_techStatus = 0, m_techTitle = 0;
  WORD m_approvalTitle = 0, m_approvalValue = 0;
  WORD m_agentButton = 0, m_agentIcon = 0;
  WORD m_dropClear = 0, m_dropLaunch = 0, m_dropBack = 0, m_zoomBling = 0;
  WORD m_rallyMove = 0, m_rallyDetails = 0, m_rallyDisband = 0, m_rallyLocation = 0, m_rallyName = 0,
       m_rallyNormal = 0;
  WORD m_leftSide = 0, m_rightSide = 0, m_console = 0, m_buttonsBar = 0;
  WORD m_domesticBtn = 0, m_techBtn = 0, m_diplomacyBtn = 0, m_graphsBtn = 0, m_shipYardBtn = 0,
       m_shipPlanetBtn = 0, m_hideBtn = 0, m_showBtn = 0;
  WORD m_zoomTitle = 0, m_zoomIn = 0, m_zoomOut = 0, m_optionsTitle = 0;
  static constexpr int kLayerCount = 11;
  WORD m_layerButtons[kLayerCount] = {};
};

extern CGameScreen* g_pGameScreen;

// The sector column and row under a map point (0 for negative coordinates)
// as the location title writes them: "<title> 03-07".
void FormatSectorTitle(const char* title, float mapX, float mapY, std::string& out);
// The treasury's colour: with a negative treasury orange while income
// exceeds spending, else red; with 0 or more yellow while income is below
// spending, else green.
D3DCOLOR TreasuryColour(LONG treasury, LONG income, LONG spending);
// The approval's colour: red below 45, yellow to 69, green from 70.
D3DCOLOR ApprovalColour(LONG approval);
// The research ETA: "Never" for -1, else the weeks with "WeekSingular"
// below 2 and "WeekPlural" from 2.
void FormatResearchEta(LONG weeks, std::string& out);

// The "Ship01" map's handler: a movement key goes to the galaxy's selected
// ship (UIShipKeyCallback). The selection is read when the key comes, not
// kept from when the map was installed, so a ship destroyed in between is
// never reached.
void GameScreenShipKeys(MWin* target, DWORD action, std::uintptr_t pressed);
