// The AI round, the defection pass and the round state the phases wait on
// (see galaxy/ai_worker.h for the protocol).
#include <cstdlib>

#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "galaxy/ai_worker.h"
#include "galaxy/galaxy_civ_turn.h"
#include "galaxy/galaxy_turn.h"
#include "platform/crt_rand.h"
#include "platform/thread.h"
#include "platform/safeguards.h"

unsigned int TurnStreamSeed(LONG gameSeed, LONG turn, DWORD role) {
  // A fixed 64-bit mix (SplitMix64's finaliser) of the three values, so that
  // neighbouring turns and roles give unrelated streams.
  unsigned long long x = static_cast<unsigned long long>(static_cast<DWORD>(gameSeed));
  x = x * 0x9E3779B97F4A7C15ull + static_cast<DWORD>(turn);
  x = x * 0x9E3779B97F4A7C15ull + role;
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return static_cast<unsigned int>(x);
}

void CAIRoundBody::PlanEmpire(classCivilization& civ) {
  // One trace per planning call: the debug level's view of the AI round.
  const long slot = static_cast<long>(civ.m_PlayerID);
  DebugTrace("AI %ld: diplomacy", slot);
  civ.AI().PlanDiplomacyTurn();
  DebugTrace("AI %ld: research", slot);
  civ.AI().PlanResearchTurn();
  DebugTrace("AI %ld: military", slot);
  civ.AI().PlanMilitaryTurn();
  DebugTrace("AI %ld: production", slot);
  civ.AI().PlanProductionTurn();
}

void CAIRoundBody::RunDefections(classGalaxy& galaxy) { galaxy.CivTurns().ProcessDefections(); }

CAIWorker::CAIWorker(classGalaxy& galaxy) : m_galaxy(galaxy) {}

CAIWorker::~CAIWorker() { Stop(); }

void CAIWorker::Start() {
  if (m_bRunning) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ulRequested = m_ulFinished = 0;
    m_bStop = false;
  }
  m_runningMode = m_mode;
  m_bRunning = true;
  if (m_runningMode == AIWorkerMode::Threaded)
    m_pThread = plat::ThreadHandle::Start(&CAIWorker::ThreadEntry, this);
}

void CAIWorker::Stop() {
  if (!m_bRunning) return;
  if (m_pThread) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_bStop = true;
    }
    m_changed.notify_all();
    // The cancellation also wakes a worker that waits for the game-state
    // lock, in case the stopper holds it.
    m_pThread->RequestCancel();
    while (m_pThread->Join(1000) != plat::WaitResult::Signaled)
      DebugMessage("Waiting for the AI worker to stop.");
    m_pThread.reset();
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A round cut short counts as finished: nobody may wait for it.
    m_ulFinished = m_ulRequested;
    m_bStop = false;
  }
  m_changed.notify_all();
  m_bRunning = false;
}

void CAIWorker::Rearm(unsigned int seed) {
  if (!m_bRunning) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_ulFinished != m_ulRequested) {
      // Re-arming a busy worker would run two rounds over the same empires
      // at once: a fault of the caller, never something to carry on from.
      DebugError("ERROR: Thread starting when it shouldn't.");
      _AssertMsg("galaxy_ai_worker", __LINE__);
      std::abort();
    }
    ++m_ulRequested;
    m_uSeed = seed;
  }
  if (m_runningMode == AIWorkerMode::Threaded) {
    m_changed.notify_all();
    return;
  }
  // Inline: the round draws from the same seeded stream as the worker
  // thread would, and the main thread's own stream is put back afterwards.
  const unsigned int mainState = crt_get_state();
  RunRound(seed);
  crt_set_state(mainState);
  m_galaxy.Turn().OnAIRoundFinished();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ulFinished = m_ulRequested;
  }
  m_changed.notify_all();
}

bool CAIWorker::IsRoundFinished() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_ulFinished == m_ulRequested;
}

void CAIWorker::WaitForRound() const {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [this] { return m_ulFinished == m_ulRequested; });
}

bool CAIWorker::WaitForRoundFor(DWORD ms) const {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_changed.wait_for(lock, std::chrono::milliseconds(ms),
                            [this] { return m_ulFinished == m_ulRequested; });
}

ULONG CAIWorker::RoundsRequested() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_ulRequested;
}

ULONG CAIWorker::RoundsFinished() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_ulFinished;
}

bool CAIWorker::StopRequested() const {
  if (m_runningMode != AIWorkerMode::Threaded) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_bStop;
}

unsigned CAIWorker::ThreadEntry(void* self) {
  static_cast<CAIWorker*>(self)->ThreadLoop();
  return 0;
}

void CAIWorker::ThreadLoop() {
  for (;;) {
    unsigned int seed = 0;
    ULONG round = 0;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_changed.wait(lock, [this] { return m_bStop || m_ulFinished < m_ulRequested; });
      if (m_bStop) return;
      seed = m_uSeed;
      round = m_ulRequested;
    }
    RunRound(seed);
    // The round's own follow-up (the AI-only game's next-turn request) comes
    // before the round counts as finished: the main thread, which sleeps on
    // the round meanwhile, never has to give way for it.
    if (!StopRequested()) m_galaxy.Turn().OnAIRoundFinished();
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_bStop) return;
      m_ulFinished = round;
    }
    m_changed.notify_all();
  }
}

void CAIWorker::RunRound(unsigned int seed) {
  crt_srand(seed);
  // With nobody at this machine (slot 36) every living slot is planned.
  const ULONG local = g_ulLocalPlayerID;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    if (StopRequested()) return;
    if (static_cast<ULONG>(slot) == local) continue;
    // One empire at a time under the game-state lock, so the main thread's
    // frames and commands fall between empires.
    GameStateGuard guard;
    if (!guard.Locked()) return;
    classCivilization* civ = m_galaxy.GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr || civ->Banner().m_Eliminated != 0) continue;
    m_pBody->PlanEmpire(*civ);
  }
  if (StopRequested()) return;
  GameStateGuard guard;
  if (!guard.Locked()) return;
  m_pBody->RunDefections(m_galaxy);
}
