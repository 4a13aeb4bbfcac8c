// CFleetCombatWnd: the fleet battle viewer. A battle with a local side is
// decided by the game model before anything is shown; the viewer replays
// it in 3D through its battle controller (fleet_battle_controller.h), gives
// the player the playback controls (restart, play, pause, to the end,
// speed, camera, the details panel, the report) and, when the player is
// done, ends the battle through the game model's ApplyBattleOutcome, as an
// unwatched battle ends, so a watched game and an unattended one leave the
// same galaxy.
//
// The details panel holds for each side a statistics page (attack and
// defence per weapon type with the starbases' part, hit points, ship count)
// and a ship grid (one row per ship with a damage bar), and one combat log,
// newest shot on top. The battle library drives them through its window
// hooks (battle/battle_seams.h), which the viewer owns and the composition
// root installs; they reach the viewer only while a battle is set.
//
// A combatant that is a lone ship is wrapped in a temporary fleet for the
// battle: it stands off the map, takes the galaxy's next fleet id and
// object index, holds the ship and carries its battle log, and leaves the
// galaxy whole at the end (the counters go back when no one took a number
// since). While a battle is set a save is refused (the temporary fleets
// would be saved with it), and a load or a new game ends the battle first.
//
// Random numbers: the controller's own streams (reseeded from the battle's
// seed, so Restart replays the same shots); the sound cue and the
// backdrop's nebulae draw from the display stream. Nothing here draws from
// the rules' stream.
//
// One window for the run, g_pFleetCombatWnd, shown only as popup kind 30.
// Threads: main thread only; every game-state step runs under the
// game-state lock. Ownership: the viewer owns its controller and its
// temporary fleets until the battle ends (the galaxy's list holds them
// meanwhile); the report in the popup request is copied.
#pragma once

#include <memory>
#include <string>

#include "flow/smart_ptr.h"
#include "ports/battle_port.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"
#include "ui/screens/planet/planet_rows.h"

class CFleet;
class CProcess;
class CSceneViewWnd;
class CSceneViewBattleWindow;
class CStarbox;
class IBattleWindowHooks;
class IFleetBattleController;
class IScene;
class classPlanet;
class classStarShip;

class CFleetCombatWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 30;
  static constexpr int kSpeedCount = 5;
  static constexpr int kCameraModeCount = 13;
  static constexpr LONG kAutoStartMilliseconds = 1000;
  static constexpr int kClickSound = 2;
  // Map notifications of the end of a battle.
  static constexpr DWORD kMapHide = 1029;
  static constexpr DWORD kMapShow = 1030;
  static constexpr DWORD kMapRebuild = 1031;
  static constexpr DWORD kMapPlace = 1032;
  static constexpr DWORD kPlanetShowOrbit = 1046;
  static constexpr DWORD kPlanetHideOrbit = 1047;
  static constexpr DWORD kPlanetFade = 1050;
  static constexpr DWORD kPlanetOpaque = 1051;

  // One side's figures as the panel shows them; by weapon type (0 mass
  // driver, 1 beam, 2 missile) and its matching defence (0 armour, 1
  // shield, 2 point defence).
  struct SideStats {
    LONG ships = 0;
    LONG attack[3] = {};
    LONG defense[3] = {};
    LONG attackAssist[3] = {};
    LONG defenseAssist[3] = {};
    LONG hitPoints = 0;
  };
  // One viewer exists, so its side totals are the class's.
  static SideStats s_sides[2];

  // The time scale of each speed index.
  static float SpeedScale(int index);

  explicit CFleetCombatWnd(MWin* parent);
  ~CFleetCombatWnd() override;
  CFleetCombatWnd(const CFleetCombatWnd&) = delete;
  CFleetCombatWnd& operator=(const CFleetCombatWnd&) = delete;

  // Loads "screens\FleetCombatWnd.dxpack" (once).
  void Create() override;
  // Fades the map music out and shows the window.
  void Show() override;
  // With both fleets: the panel's figures, the camera and speed texts, and
  // the build of a battle not built yet.
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // The battle to show: attacker, defender, the planet at stake and the
  // outcome code (carried, not read). A lone ship is wrapped in a
  // temporary fleet. A battle still set is ended first.
  void SetParticipants(const BattleReport& battle);
  void BuildBattle();
  void StartPlayback();
  // Every remaining shot at once (the End and Report buttons): the log is
  // laid out and the panel refreshed once afterwards, not after each shot.
  void SkipToEnd();
  void ShowDetails(bool show);
  // Ends the battle: the display steps on the map, then the game-state
  // steps through ApplyBattleOutcome. Nothing without a battle set.
  void OnEndOfBattle();
  void Close();
  void RestoreAfterDeviceReset();

  // ---- The panels (reached through the battle library's window hooks)
  // side: 1 or 2.
  void AddShipRow(int side, const std::string& image, LONG shipId, int percent, const std::string& tooltip);
  void ClearShipRows();
  void SetShipDestroyed(LONG shipId);
  void ApplyShipDamage(LONG shipId, LONG damage);
  void AddLogEntry(classStarShip* attacker, classStarShip* target, LONG damage, bool killed, bool beam,
                   bool massDriver, bool missile);
  void ClearLog();
  void ComputeSideStats();
  // Shows a side's statistics page (true) or its ship grid.
  void ShowSidePage(int side, bool statistics);

  // ---- What the viewer holds (tests and the commands)
  CFleet* Fleet(int side) const { return side == 1 ? m_fleet1 : m_fleet2; }
  classStarShip* LoneShip(int side) const { return side == 1 ? m_lone1 : m_lone2; }
  bool IsBattleSet() const { return m_battleSet; }
  bool IsBuilt() const { return m_built; }
  bool IsPaused() const { return m_paused; }
  // The battle report stops the replay while it is shown and gives the
  // player's own pause back when it closes (battle_pause.h).
  void PauseForReport() { SetScenePaused(true); }
  void RestorePlayersPause() { SetScenePaused(m_paused); }
  bool IsAutoStarted() const { return m_autoStarted; }
  bool AreDetailsShown() const { return m_detailsShown; }
  int GetSpeedIndex() const { return m_speedIndex; }
  float GetTimeScale() const { return m_timeScale; }
  int GetCameraMode() const { return m_cameraMode; }
  IFleetBattleController* Controller() const { return m_controller.get(); }
  CustomListBox* ShipGrid(int side) const { return side == 1 ? m_grid1 : m_grid2; }
  CustomListBox* Log() const { return m_log; }
  CSceneViewWnd* SceneView() const { return m_view; }
  // The backdrop of the last build (null when none was made).
  CStarbox* Backdrop() const { return m_backdrop; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }
  std::string FieldText(const char* objId) const;
  // The battle library's hooks this window owns (the composition root
  // installs them with the window); they say a battle is shown while one
  // is set.
  IBattleWindowHooks* BattleHooks();

 private:
  class Hooks;
  void LoadScreen();
  CFleet* WrapLoneShip(classStarShip* ship);
  void UnwrapLoneShip(int side);
  CStarbox* CreateBackdrop(IScene* scene, int stars, int nebulae, LONG zoneOwner);
  void SetUpCamera();
  // Pauses or resumes the replay (the player's own pause is m_paused).
  void SetScenePaused(bool paused);
  void HideReport();
  void ApplySpeed();
  void ShowSideFigures(int side);
  void ShowStatIcons();
  void EndSideOnMap(classStarShip* side, bool destroyed, bool lone, SmartPtr<CProcess>& lastDeath);

  bool m_created = false;
  BattleReport m_battle;
  bool m_battleSet = false;
  CFleet* m_fleet1 = nullptr;
  CFleet* m_fleet2 = nullptr;
  classStarShip* m_lone1 = nullptr;
  classStarShip* m_lone2 = nullptr;
  // The galaxy's counters as a temporary fleet found them and left them.
  LONG m_idsBefore[2] = {};
  LONG m_idsAfter[2] = {};
  classPlanet* m_contested = nullptr;
  LONG m_outcome = 0;
  LONG m_movesUsed[2] = {};
  CSceneViewWnd* m_view = nullptr;
  std::unique_ptr<CSceneViewBattleWindow> m_sceneWindow;
  std::unique_ptr<IFleetBattleController> m_controller;
  std::unique_ptr<Hooks> m_hooks;
  CStarbox* m_backdrop = nullptr;  // borrowed: the view holds it
  int m_speedIndex = 0;
  float m_timeScale = 1.0f;
  int m_cameraMode = 0;
  LONG m_autoStartCountdown = 0;
  bool m_autoStarted = false;
  bool m_detailsShown = true;
  bool m_paused = true;
  bool m_scenePaused = true;
  bool m_dragging = false;
  bool m_built = false;
  // While SkipToEnd hands over every shot at once.
  bool m_batching = false;
  CustomListBox* m_log = nullptr;
  CustomListBox* m_grid1 = nullptr;
  CustomListBox* m_grid2 = nullptr;
  PlanetRowTemplate m_shipRowTemplate;
  PlanetRowTemplate m_logRowTemplate;
  static short s_lastX;
  static short s_lastY;

 public:
  WindowRegistration<CFleetCombatWnd> registration;
};

extern CFleetCombatWnd* g_pFleetCombatWnd;

// Makes the viewer under the parent, loaded and hidden, keeps it in
// g_pFleetCombatWnd, hands it to the game's commands and registers popup
// kind 30.
CFleetCombatWnd* CreateFleetCombatWindow(MWin* parent);
