// CAIWorker: the AI round and the defection pass that follow each player
// turn, and the round state the turn phases wait on.
//
// A round plans every occupied, living slot other than the local player's
// (every slot when nobody plays at this machine) through the empire's four
// planning hooks, then runs the defection pass. Two modes, chosen when the
// worker starts:
// - Synchronous: Rearm runs the whole round inline on the calling (main)
//   thread. Tests, benchmarks and reproducible AI-only games use it.
// - Threaded: one worker thread runs the rounds, the AI round and then the
//   defection pass, never both at once; used when a person plays.
//
// Round state: a mutex, a condition variable and two counters, rounds
// requested and rounds finished. Rearm raises "requested" and notifies; the
// worker runs one round per increase and publishes "finished" under the
// mutex. The round is over when finished equals requested; a re-arm while
// a round runs is a programming error (asserted), never a second round on
// top of the first. Every turn phase waits for IsRoundFinished before it
// touches game state, so the main thread and the worker never change the
// game at the same time; besides, the worker holds the game-state lock
// (core/game_state_lock.h) while it plans one empire and while it runs the
// defection pass.
//
// Randomness: at every re-arm the round's crt_rand stream is seeded from
// (game seed, turn, ROLE_AI_WORKER). The threaded worker seeds its own
// thread's stream; the synchronous mode seeds the main thread's and puts the
// main thread's stream back afterwards, so both modes draw the same numbers.
//
// Stop: a cancellation request that the worker honours between empires and
// between the AI round and the defection pass; Stop then joins the thread.
// No thread is killed or suspended. A round cut short by Stop counts as
// finished, so nobody waits on it for ever.
//
// After the round and before it counts as finished the galaxy's
// OnAIRoundFinished runs on the round's thread (an AI-only game asks for its
// next turn there).
//
// Threads: Start, Stop and Rearm are for the main thread; IsRoundFinished,
// WaitForRound and the counters may be called from any thread.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/win_types.h"

class classCivilization;
class classGalaxy;
namespace plat {
class ThreadHandle;
}

enum class AIWorkerMode { Synchronous, Threaded };

// The crt_rand roles: each stream of a turn is seeded from (game seed,
// turn, role).
enum : DWORD {
  RANDOM_ROLE_MAIN = 0,
  RANDOM_ROLE_AI_WORKER = 1,
};
// The seed of one role's stream in one turn; the same on every machine.
unsigned int TurnStreamSeed(LONG gameSeed, LONG turn, DWORD role);

// What one round does to the game. The default plans through the empire's
// hooks and runs the galaxy's defection pass; a test hands the worker its
// own to watch the order (the way CivTurnSteps serves the start of a turn).
class CAIRoundBody {
 public:
  virtual ~CAIRoundBody() = default;
  virtual void PlanEmpire(classCivilization& civ);
  virtual void RunDefections(classGalaxy& galaxy);
};

class CAIWorker {
 public:
  explicit CAIWorker(classGalaxy& galaxy);
  // Stops and joins a running worker.
  ~CAIWorker();
  CAIWorker(const CAIWorker&) = delete;
  CAIWorker& operator=(const CAIWorker&) = delete;

  // The mode the next Start uses; a running worker keeps its own.
  void SetMode(AIWorkerMode mode) { m_mode = mode; }
  AIWorkerMode Mode() const { return m_mode; }
  // Starts the worker (a thread in threaded mode) unless it runs already.
  // The counters start level: no round is due.
  void Start();
  // Cancels the round under way at the next empire and joins the thread.
  // Does nothing when the worker is not running.
  void Stop();
  bool IsRunning() const { return m_bRunning; }

  // Starts the next round with the stream seeded from seed: inline in
  // synchronous mode (it has finished when Rearm returns), else on the
  // worker thread. Asserts that the previous round has finished. Does
  // nothing when the worker is not running.
  void Rearm(unsigned int seed);

  // True when every requested round has finished.
  bool IsRoundFinished() const;
  // Blocks until every requested round has finished (or the worker was
  // stopped). Not to be called by the worker thread itself.
  void WaitForRound() const;
  // The same for at most ms milliseconds; true when the round is over.
  bool WaitForRoundFor(DWORD ms) const;
  ULONG RoundsRequested() const;
  ULONG RoundsFinished() const;

  // Replaces the round's body (null: the default); borrowed, main thread,
  // while no round runs.
  void SetBody(CAIRoundBody* body) { m_pBody = body != nullptr ? body : &m_defaultBody; }

 private:
  static unsigned ThreadEntry(void* self);
  void ThreadLoop();
  // One round on the calling thread's stream, seeded from seed.
  void RunRound(unsigned int seed);
  bool StopRequested() const;

  classGalaxy& m_galaxy;
  AIWorkerMode m_mode = AIWorkerMode::Synchronous;
  AIWorkerMode m_runningMode = AIWorkerMode::Synchronous;
  bool m_bRunning = false;
  CAIRoundBody m_defaultBody;
  CAIRoundBody* m_pBody = &m_defaultBody;

  // The round state. Lock order: the game-state lock may be held when this
  // mutex is taken, never the other way round.
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_changed;
  ULONG m_ulRequested = 0;
  ULONG m_ulFinished = 0;
  unsigned int m_uSeed = 0;
  bool m_bStop = false;
  std::unique_ptr<plat::ThreadHandle> m_pThread;
};
