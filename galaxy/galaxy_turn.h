// GalaxyTurn: the turn engine: the phases, the frame driver, the AI round and the turn
// event log.
//
// Reached as classGalaxy::Turn(); its state lives in the classGalaxy object.
//
//
// A turn is four phases: 0 the player's turn, 1 its end, 2 the AI
// empires' moves, 3 the end of the AI turn. SetTurnPhase attaches the
// phase's process (galaxy/turn_processes.h) to g_pProcessManager; the
// process waits for a game in progress and for the AI round, then runs
// the phase's work below. UpdateTurn, once per frame, moves the phases on.
// Main thread, under the game-state lock, except where a member says the
// worker calls it.
#pragma once

#include <atomic>
#include <memory>

#include "galaxy/ai_worker.h"
#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class CAIWorker;
class CTurnEventLog;
class classStarShip;

class GalaxyTurn : public GalaxyPart {
 public:
  LONG GetTurnPhase() const { return m_lTurnPhase; }
  // Stores the phase (phase 0 also disarms the auto-turn) and attaches its
  // process; any other value is only stored. Returns 0 when a process was
  // attached, 1 otherwise.
  LONG SetTurnPhase(LONG phase);
  // Ends the player's turn; nonzero when refused (a popup shows) or
  // pending (autopilot units still move).
  LONG RequestNextTurn();
  // One step of the per-frame driver; 1 when a unit moved or stayed busy.
  LONG UpdateTurn(LONG elapsedMs);
  // Closes the AI movement phase and sets phase 3.
  void EndAITurn();
  // The frame's deferred sector-mapper updates (zone of control, ranges);
  // none while the mapper holds its updates during the AI moves.
  void RunDeferredMapUpdates();

  // The work of each phase, run once by the phase's process.
  void RunBeginPlayerTurn();
  void RunEndPlayerTurn();
  void RunBeginAIPlayerTurn();
  void RunEndAIPlayerTurn();

  // Pending map notifications of asteroid fields and mining bases, and of
  // planets.
  void FlushMapUpdates();
  void FlushPlanetUpdates();

  // The AI round (galaxy/ai_worker.h). The mode is chosen before the
  // workers start; StartAIThreads starts them unless they run.
  CAIWorker& AIWorker() { return *m_pAIWorker; }
  void SetAIWorkerMode(AIWorkerMode mode);
  void StartAIThreads();
  // True when every requested AI round has finished (any thread).
  bool AreAIWorkersDone() const;
  // Starts the next round, seeded from (game seed, turn, worker role).
  void RearmAIWorkers();
  // Called on the thread that ran a round, just before the round counts as
  // finished: in an AI-only game in phase 0 the round asks for the next
  // turn itself.
  void OnAIRoundFinished();
  // Seeds the main thread's crt_rand stream from (game seed, turn, main
  // role): at the start of a game and of every turn, so a loaded game goes
  // on with the same draws.
  void SeedTurnRandom() const;

  // The slot whose turn is shown (-1 none) and the slot whose units move
  // in phase 2.
  LONG m_lCurrentCiv = -1;
  LONG m_lMovingSlot = 0;

  // The end of the player's turn: every empire's history and espionage.
  void RecordTurnHistory();

  // The turn event log (galaxy/turn_event_log.h); null while a game runs.
  CTurnEventLog* GetTurnEventLog() const { return m_pTurnEventLog.get(); }
  void SetTurnEventLog(std::unique_ptr<CTurnEventLog> log);

  // The turn phases (galaxy_turn.cpp)
  // True when the turn phase is the slot's: 0 for the local player, 2 for
  // the others.
  bool IsCivsTurn(LONG slot) const;

  LONG m_lEndTurnRequested = 0;

  LONG m_lStuckGateFrames = 0;

  LONG m_lStartOfTurnGuard = 0;
  // Raised when the galaxy is cleared for a game, cleared by the first
  // request to end a turn.
  LONG m_lFirstTurn = 1;
  LONG m_lTurnPhase = 0;
  LONG m_lAutosaveDue = 0;
  LONG m_lWaitingTime = 0;
  // The turn driver's camera-on-attack flag; the shown flag of the
  // first-freighter-lost event screen.
  LONG m_lCameraOnAttack = 0;

  LONG m_lAutoTurn = 0;
  LONG m_lAutoTurnArmed = 0;

  LONG m_lAIMaxCPU = 0;

  // Asks the AI and defection workers to stop and waits for them; the turn
  // engine's workers are not started by anything yet (galaxy_turn.cpp).
  void StopAIThreads();

  // Counters and flags of the saved "Galaxy" record.
  LONG m_lAIDone = 1;
  LONG m_lDefectionDone = 1;

  // Waits until the AI round that may be planning is finished, so a save
  // never catches an empire half-planned.
  void WaitForAIRoundFinished();

 private:
  friend class GalaxyState;
  explicit GalaxyTurn(classGalaxy& galaxy);
  ~GalaxyTurn();

  std::unique_ptr<CAIWorker> m_pAIWorker;

  std::unique_ptr<CTurnEventLog> m_pTurnEventLog;

  // The base game has no next-turn process: an AI-only game's round that
  // finishes in the player's phase raises this (any thread), and the
  // frame driver ends the turn on the main thread. Phase 0 lowers it, so a
  // request never outlives its turn or its game.
  std::atomic<LONG> m_lRoundAsksNextTurn{0};

  // The driver's halves (galaxy_turn.cpp).
  bool ViewAttackOf(classStarShip* unit);
  LONG MoveAIUnits(LONG elapsedMs);
  LONG MovePlayerUnit(classStarShip* unit, LONG elapsedMs);
};

// Set while a battle is shown; the turn driver moves no unit while it is set.
extern bool g_bPreventMoveShip;
