// AI-only games: the galaxy they start from and the frame loop that plays
// them, for the headless program apps/aigame, the turn tests and the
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
// Threads: main thread; the runner starts and stops the AI worker in the
// mode it is given. Beside a threaded worker it also runs the planet-surface
// thread, which prepares the surfaces of planets not yet used (a new
// colony's first of all) without changing the game, as the programs do.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "galaxy/ai_worker.h"
#include "platform/win_types.h"

class classGalaxy;
class CGameSession;
class CProcessManager;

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
  // One 20 ms step.
  void RunFrame();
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
};
