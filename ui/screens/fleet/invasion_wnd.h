// CInvasionWnd: the invasion of a planet on screen. It owns the invasion's
// process, which decides everything; the player sees both sides' rolls
// change while the process waits, times the attack with "Attack", then
// watches a ground battle between the two sides' units on a terrain taken
// from the planet, scripted from the decided result (invasion_script.h):
// turrets, carriers, tanks and soldiers fire volleys until each side has
// lost what the rules took from it. "Skip Battle" plays the rest at once;
// "Done" closes. The result is then reported: troops left, "Successful" or
// "Thwarted", the improvements destroyed on the planet's tile map, and the
// tactic's cost to the planet as a message.
//
// One window for the run, g_pInvasionWnd, opened only by popup kind 5 (the
// ship, the planet and the galaxy's tactic index, -1 for none). The game
// changes only through the process (the rules' resolver, under the
// game-state lock); the animation draws from the display stream alone, so a
// watched invasion ends exactly as an unwatched one with the same draws of
// the rules. An invasion that resolved on its first update (neither side
// the local player's, in AI test mode) opens already done.
//
// Threads: main thread only. Ownership: the window owns the process until
// it has taken its result, and both sides' units until "Done"; the planet
// and the ship are held by identifier between messages.
#pragma once

#include <deque>
#include <string>

#include "battle/ground_units.h"
#include "battle/invasion_process.h"
#include "flow/smart_ptr.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/fleet/invasion_script.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/window_registration.h"

class CPlanet3DWindow;
class CProcess;
class CSceneViewWnd;
class classCivilization;
class classInvasionTacticType;
class classPlanet;
class classStarShip;

class CInvasionWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 5;
  static constexpr int kClickSound = 2;
  static constexpr LONG kStartDelayMs = 2000;
  static constexpr LONG kEndDelayMs = 5000;
  static constexpr LONG kVolleyIntervalMs = 125;
  // The process is updated (its rolls drawn anew) ten times a second.
  static constexpr LONG kProcessStepMs = 100;
  // Skipping plays the shots in flight to their end in passes this long;
  // the bound only guards against a shot that never ends.
  static constexpr LONG kInFlightPassMs = 250;
  static constexpr int kInFlightPasses = 200;
  // The tactic an invasion of the local player uses when none was chosen.
  static constexpr const char* kDefaultTactic = "TraditionalWarfare";

  explicit CInvasionWnd(MWin* parent);
  ~CInvasionWnd() override;

  // Loads "screens\InvasionWnd.dxpack" once and prepares the scene view and
  // the tile map.
  void Create() override;
  // The lit nodes' ambient override is off while the window shows and
  // comes back on when it hides.
  void Show() override;
  void Hide(int mode) override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Starts the invasion of the planet by the ship with the tactic (null:
  // TraditionalWarfare for the local player's ship, else the attacker's
  // empire chooses): the process, both sides' units standing idle, the
  // figures.
  void SetInvasion(classPlanet* planet, classStarShip* ship, const classInvasionTacticType* tactic);
  // After a device reset: the units find their models' mount points again.
  void RestoreUnits();

  bool IsStarted() const { return m_started; }
  bool IsDone() const { return m_done; }
  bool IsPaused() const { return m_paused; }
  bool IsHighView() const { return m_highView; }
  bool HasProcess() const { return static_cast<bool>(m_process); }
  const std::deque<InvasionVolley>& Volleys() const { return m_volleys; }
  const GroundForce& Attackers() const { return m_attackers; }
  const GroundForce& Defenders() const { return m_defenders; }
  const InvasionSide& AttackerSide() const { return m_attackerSide; }
  const InvasionSide& DefenderSide() const { return m_defenderSide; }
  const classInvasionTacticType* Tactic() const { return m_tactic; }
  CSceneViewWnd* SceneView() const;
  CPlanet3DWindow* TileMap() const;
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  CInvasionProcess* Process() const;
  classPlanet* Planet() const;
  void SetUpScene();
  void AddTerrain();
  void AddUnits(LONG troops, GroundForce& group, GroundForce& enemy, bool defender, bool turrets);
  void SetUpCamera();
  void ToggleView();
  void TogglePause();
  void PressAttack();
  void AdvanceScene(float seconds, bool fast);
  void FinishBattle();
  void TakeResult();
  void ShowFigures(LONG attackerTroops, LONG defenderTroops);
  void FlagDestroyedImprovements(const std::vector<PlanetTile>& tiles);
  void ClearBattle();

  bool m_created = false;
  PromptObject m_planet;
  PromptObject m_ship;
  const classInvasionTacticType* m_tactic = nullptr;
  SmartPtr<CProcess> m_process;
  InvasionSide m_attackerSide;
  InvasionSide m_defenderSide;
  LONG m_attackerSlot = -1;
  LONG m_defenderSlot = -1;
  LONG m_processMs = 0;
  bool m_sceneReady = false;
  bool m_paused = true;
  bool m_started = false;
  bool m_done = false;
  bool m_highView = false;
  // The activation AI test mode gives itself, handled at the next tick so
  // it never runs inside the UpdateFields that asked for it.
  bool m_selfPressPending = false;
  float m_timeScale = 1.0f;
  GroundForce m_defenders;
  GroundForce m_attackers;
  std::deque<InvasionVolley> m_volleys;
  LONG m_startDelay = kStartDelayMs;
  LONG m_endDelay = kEndDelayMs;
  LONG m_volleyInterval = kVolleyIntervalMs;
  LONG m_accumulated = 0;
  InvasionProcessResult m_result;
  bool m_ambientWasOn = false;

 public:
  WindowRegistration<CInvasionWnd> registration;
};

extern CInvasionWnd* g_pInvasionWnd;

// Makes the window (hidden) and registers popup kind 5: a request whose
// planet already belongs to the ship's owner (or whose planet or ship is
// gone) is dropped; otherwise SetInvasion with the request's tactic, the
// popup key maps, Show.
CInvasionWnd* CreateInvasionWindow(MWin* parent);
