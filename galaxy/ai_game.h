// AI-only games: the galaxy they start from, the frame loop that plays
// them and the printed record of a run, for the headless program
// apps/aigame, both programs' AI test runs (-AITEST), the turn tests and the
// benchmarks.
//
// MakeAiGameGalaxy is the one place that builds the starting galaxy. With a
// data set loaded it goes through the new-game setup (a generated galaxy,
// its empires and their starting ships, nobody playing here); without one
// (the turn engine's own tests) it lays out a plain map of its own (one
// star per sector with its planets, one home planet per empire).
//
// CAIGameRunner plays such a game on a fixed 20 ms step: the process
// manager's pass, the turn driver and the deferred sector-mapper updates,
// all under the game-state lock. It records one line per finished turn
// (phase times, empires alive, planets, ships, the state hash).
//
// An observed run (AiRunOptions) is one such game watched to its end: aigame
// and the programs' AI test mode make its setup with MakeAiRunSetup and
// print it through CAiGameReport, so their per-turn lines compare.
//
// Threads: main thread; the runner starts and stops the AI worker in the
// mode it is given. Beside a threaded worker it also runs the planet-surface
// thread, which prepares the surfaces of planets not yet used (a new
// colony's first of all) without changing the game, as the programs do.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "galaxy/ai_game_watch.h"
#include "galaxy/ai_worker.h"
#include "galaxy/observer_victory.h"
#include "platform/win_types.h"

class classGalaxy;
class CGameSession;
class CProcessManager;
struct GameSetupRecord;

// What a new AI-only game is set up with beyond its size, empires and seed:
// the setup's six game options (in GameSetupRecord::Options order: tech
// trading off, blind exploration, mega events, super abilities, surrenders,
// conquered ships survive) and whether the minor races come as the galaxy's
// size chooses (else none). Only a game made from a loaded data set uses
// them.
struct AiGameSetup {
  LONG options[6] = {0, 0, 1, 0, 0, 0};
  bool minorRaces = false;
  // Races by name for the first slots; the data set's playable races fill
  // the others in their order. Each must be a playable race of the data set.
  std::vector<std::string> races;
};

// Empties the galaxy and lays out an AI-only game on a square map of
// sectors x sectors (3, 4, 5, 8, 12 or 18) with empires major empires in
// slots 0.. (1..13), drawn from seed. Nobody plays at this machine and
// nobody is viewed (g_ulLocalPlayerID and g_ulViewedPlayerID are
// CIV_SLOT_NONE, AI test mode on). Returns false,
// changing nothing, for a size or an empire count out of range or for a
// named race the loaded data set does not offer.
bool MakeAiGameGalaxy(classGalaxy& galaxy, LONG sectors, LONG empires, LONG seed,
                      const AiGameSetup& extra = AiGameSetup());

// The new-game setup MakeAiGameGalaxy plays from a loaded data set, filled
// into a record fresh from its constructor: the galaxy size of sectors, the
// races of empires slots, the seed kept, an observer's game. false, with
// setup unspecified, for a size or an empire count out of range or races
// the data set cannot give.
bool MakeAiGameSetupRecord(LONG sectors, LONG empires, LONG seed, const AiGameSetup& extra,
                           GameSetupRecord& setup);
// A game just made from such a setup (on the creation thread) becomes an
// observed one: the AI workers the creation started stop (a runner starts
// them in its own mode), nobody plays and nobody is viewed, AI test mode is
// on and the main thread's rule stream is seeded for the turn.
void BeginObservedGame(classGalaxy& galaxy);

// ---- Observed runs

// What an observed run is asked for: aigame's options and the programs'
// -SIZE, -EMPIRES, -SEED, -TURNS, -WORKERS and -VIEW, with the same ranges
// and defaults.
struct AiRunOptions {
  static constexpr LONG kMaxSize = 5;
  static constexpr LONG kMinEmpires = 2;
  // Each empire keeps 10,000 turns of history; a longer run would overrun it.
  static constexpr LONG kMaxTurns = 9999;
  static constexpr LONG kMaxSeed = 0x7FFFFFFF;
  static constexpr int kNumGameOptions = 6;

  LONG size = 1;  // 0..5: 3, 4, 5, 8, 12 or 18 sectors across
  LONG empires = 4;
  LONG seed = 1;
  LONG turns = 100;
  AIWorkerMode workers = AIWorkerMode::Synchronous;
  // The viewed slot, or -1: nobody.
  LONG view = -1;
  // The setup's options (GameSetupRecord::Options order; surrenders allowed
  // unless switched off) and the galaxy's AIMaxCPU, which no save holds.
  LONG gameOptions[kNumGameOptions] = {0, 0, 1, 0, 1, 0};
  LONG aiMaxCPU = 0;
  // Races (by name) of the first slots, in order; the data set's playable
  // races fill the rest.
  std::vector<std::string> races;
};

// How an observed run ends, for aigame and the programs alike: a finished
// run (turn cap or victory), bad arguments, a game that could not be made,
// loaded or saved (the data set included), a broken invariant or a turn
// that never finished.
enum AiRunExitCode {
  kAiRunFinished = 0,
  kAiRunBadArguments = 1,
  kAiRunLoadOrSaveFailed = 2,
  kAiRunBroken = 3
};

// The galaxy's sectors across for a size 0..5 (0 for another).
LONG AiRunSectors(LONG size);
const char* AiRunWorkersName(AIWorkerMode mode);
// A whole decimal number within [low, high]; false (out unchanged) for
// anything else.
bool ParseAiRunNumber(const char* text, LONG low, LONG high, LONG& out);
// "sync" or "threaded"; false for anything else.
bool ParseAiRunWorkers(const char* text, AIWorkerMode& out);

// The one setup of an observed run's new game, for aigame and the programs'
// AI test quick start: MakeAiGameSetupRecord with the run's size, empires,
// seed, options and races, the minor races as the galaxy's size chooses.
// Needs the loaded data set.
bool MakeAiRunSetup(const AiRunOptions& options, GameSetupRecord& setup);
// Nobody plays at this machine, the viewed slot is the run's, AI test mode
// is on and AIMaxCPU is the run's. After BeginObservedGame and after every
// load.
void ObserveAiRun(classGalaxy& galaxy, const AiRunOptions& options);

// What one finished turn looked like.
struct AiTurnRecord {
  LONG turn = 0;
  // Wall-clock milliseconds spent in each phase's frames, by the phase a
  // frame began in. Phase 1 (the end of the player's turn) normally starts
  // and ends inside the frame that ends phase 0, so its work counts in
  // entry 0 (aigame prints the two as one).
  double phaseMs[4] = {};
  LONG empiresAlive = 0;
  LONG planetsOwned = 0;
  LONG ships = 0;
  unsigned long long stateHash = 0;
};

class CAIGameRunner {
 public:
  static constexpr LONG kFrameMs = 20;
  // A turn takes a handful of frames; far more means the turn is stuck.
  static constexpr LONG kFramesPerTurnLimit = 10000;

  // Installs a process manager and an in-game session when none exist (put
  // back on destruction), starts the AI worker in the mode and enters the
  // first player turn.
  CAIGameRunner(classGalaxy& galaxy, AIWorkerMode mode);
  // Stops and joins the worker before anything it could touch goes.
  ~CAIGameRunner();
  CAIGameRunner(const CAIGameRunner&) = delete;
  CAIGameRunner& operator=(const CAIGameRunner&) = delete;

  // Replaces the game with the saved game at path (saved by this program
  // between two turns, so in the player phase with the turn's begin work
  // done) and goes on from there: the begin-turn work pending from the
  // constructor is dropped and the AI round that would have come next is
  // armed. The worker restarts in the runner's mode. False (logged) when
  // the file is refused; the galaxy is then empty.
  bool ContinueFrom(const char* path);
  // One 20 ms step: StepLocked under the game-state lock, then AfterStep.
  void RunFrame();
  // A frame's game logic, for a caller that holds the game-state lock (the
  // programs' frame): the process manager's pass, the turn driver and the
  // deferred map updates, all on the fixed step.
  void StepLocked();
  // The rest of the frame, without the lock: waits a step for a round that
  // plans, and records a finished turn. True when this frame finished one.
  bool AfterStep();
  // Steps until turns more turns have finished or maxFrames frames have
  // run; false when the frame limit stopped it.
  bool RunTurns(LONG turns, LONG maxFrames);
  const std::vector<AiTurnRecord>& Records() const { return m_records; }
  // Queues the planets without a surface when queue is set (a load queues
  // them itself) and starts the planet-surface thread, in threaded mode.
  void StartSurfacesAhead(bool queue);
  LONG FramesRun() const { return m_lFrames; }

 private:
  classGalaxy& m_galaxy;
  std::unique_ptr<CProcessManager, void (*)(CProcessManager*)> m_pOwnManager;
  std::unique_ptr<CGameSession> m_pOwnSession;
  CProcessManager* m_pPreviousManager;
  CGameSession* m_pPreviousSession;
  std::vector<AiTurnRecord> m_records;
  AiTurnRecord m_current;
  LONG m_lFrames = 0;
  // The frame being stepped: the phase and turn it began in, and when.
  LONG m_lStepPhase = 0;
  LONG m_lStepTurn = 0;
  double m_dStepStartMs = 0;
};

// The runner's printed record of a run, the same for aigame and the
// programs: a header, one line per finished turn (turn, the milliseconds of
// phases 0, 2 and 3 and of the AI round, empires alive, planets owned,
// ships, state hash in hex; fields separated by single spaces), then the
// final table per empire slot, the result and the run's figures. Phase 1
// runs inside the frame that ends phase 0: its time is printed as part of
// phase 0's.
class CAiGameReport {
 public:
  explicit CAiGameReport(std::FILE* out) : m_pOut(out) {}

  // The header, and the watch's first look at the game.
  void Begin(const classGalaxy& galaxy);
  // A finished turn's line; aiMs is the AI round's time in it.
  void Turn(const classGalaxy& galaxy, const AiTurnRecord& record, double aiMs);
  // The final table, the result (a victory or the turn cap), the run line
  // and the figures.
  void End(const classGalaxy& galaxy, const AiRunOptions& options, const ObserverVictory& result);
  const aigame::CGameWatch& Watch() const { return m_watch; }

 private:
  static constexpr int kFigures = 4;  // phases 0, 2 and 3 and the AI round
  std::FILE* m_pOut;
  aigame::CGameWatch m_watch;
  double m_total[kFigures] = {};
  double m_worst[kFigures] = {};
  LONG m_lTurns = 0;
};
