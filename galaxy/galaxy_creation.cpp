#include "galaxy/galaxy_creation.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/string_table.h"
#include "data/tech.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_lists.h"
#include "galaxy/galaxy_new_game.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/game_setup.h"
#include "galaxy/sector_mapper.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "platform/safeguards.h"

namespace {

// The run's galaxy, installed as g_pGalaxy between CreateGameObjects and
// DestroyGameObjects.
std::unique_ptr<GalaxyScope> g_pGameGalaxyScope;
std::string g_CurrencyText = "bc";

constexpr const char* kSuperAbilityNames[] = {"SuperDiplomat", "SuperDominator",   "SuperOrganizer",
                                              "SuperWarrior",  "SuperBreeder",     "SuperIsolationist",
                                              "SuperTrader",   "SuperManipulator", "SuperHive",
                                              "SuperAdapter",  "SuperAnnihilator", "SuperSpy"};

// The user-data folders the game writes into, made when missing.
constexpr const char* kUserDataFolders[] = {
    "ships", "Omnirank/ships", "shiptemplates", "ShipStyles", "Omnirank/ShipStyles", "SandboxGames",
    "Gfx",   "Gfx/Logos",      "Gfx/Portraits", "Gfx/Movies"};
// The base game's fewer folders.
constexpr const char* kBaseUserDataFolders[] = {"ships", "Omnirank/ships", "Logos", "Portraits"};

}  // namespace

// A named event lives only while someone holds it: these hold the two for
// the run, so a signal given before the other side opens it is not lost.
plat::Event& BeginCreateCivEvent() {
  static const std::shared_ptr<plat::Event> event =
      plat::OpenNamedEvent(BEGIN_CREATE_CIV_EVENT, false, false);
  return *event;
}

plat::Event& GalaxyCreatedEvent() {
  static const std::shared_ptr<plat::Event> event = plat::OpenNamedEvent(GALAXY_CREATED_EVENT, true, false);
  return *event;
}

// ---- The creation thread

CGalaxyCreation::CGalaxyCreation() = default;

CGalaxyCreation::~CGalaxyCreation() {
  // A creation that has finished keeps its galaxy; one still running is
  // cancelled.
  if (IsRunning()) {
    Cancel();
  } else {
    Join();
  }
}

bool CGalaxyCreation::Start(classGalaxy& galaxy, GameSetupRecord& setup) {
  if (IsRunning()) return false;
  // The last creation's thread has ended; its handle goes before a new one.
  m_pThread.reset();
  m_pGalaxy = &galaxy;
  m_pSetup = &setup;
  m_bSucceeded = false;
  GalaxyCreatedEvent().Reset();
  m_pThread = plat::ThreadHandle::Start(&CGalaxyCreation::ThreadMain, this);
  if (!m_pThread) {
    DebugError("Could not start the galaxy-creation thread");
    return false;
  }
  return true;
}

unsigned CGalaxyCreation::ThreadMain(void* argument) {
  auto* self = static_cast<CGalaxyCreation*>(argument);
  GameSetupRecord& setup = *self->m_pSetup;
  if (!setup.KeepSeed)
    setup.Seed =
        static_cast<LONG>(std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1));
  // Every draw of the new galaxy comes from this thread's own stream, so one
  // seed gives one galaxy whatever the other threads draw meanwhile.
  crt_srand(static_cast<unsigned int>(setup.Seed));
  // Logged so that any game, the clock's too, can be made again.
  DebugMessage("Galaxy seed: %ld", static_cast<long>(setup.Seed));
  self->m_bSucceeded = self->m_pGalaxy->Creation().NewGame(setup);
  GalaxyCreatedEvent().Set();
  return self->m_bSucceeded ? 0 : 1;
}

void CGalaxyCreation::SignalBegin() { BeginCreateCivEvent().Set(); }

void CGalaxyCreation::Cancel() {
  if (!m_pThread) return;
  m_pThread->RequestCancel();
  m_pThread->Join(INFINITE);
  m_pThread.reset();
  // A cancel that came after the wait let the creation finish: whatever it
  // made goes, here on the owner's thread, where the workers it started can
  // be joined.
  m_pGalaxy->Clearing().KillGalaxyObjects();
  // A begin signal the cancelled creation never took must not start the
  // next one early.
  BeginCreateCivEvent().Reset();
}

bool CGalaxyCreation::Join() {
  if (!m_pThread) return false;
  m_pThread->Join(INFINITE);
  m_pThread.reset();
  // A creation that failed before its wait leaves the signal unused; it
  // must not start the next one early.
  BeginCreateCivEvent().Reset();
  return m_bSucceeded;
}

bool CGalaxyCreation::IsRunning() const { return m_pThread && !m_pThread->HasEnded(); }

bool RunNewGame(classGalaxy& galaxy, GameSetupRecord& setup) {
  CGalaxyCreation creation;
  if (!creation.Start(galaxy, setup)) return false;
  CGalaxyCreation::SignalBegin();
  return creation.Join();
}

// ---- The planet-surface thread

plat::Event& PlanetSurfacesDoneEvent() {
  static const std::shared_ptr<plat::Event> event =
      plat::OpenNamedEvent(PLANET_SURFACES_DONE_EVENT, true, false);
  return *event;
}

plat::Event& PlanetSurfacesAbortEvent() {
  static const std::shared_ptr<plat::Event> event =
      plat::OpenNamedEvent(PLANET_SURFACES_ABORT_EVENT, true, false);
  return *event;
}

namespace {

// A stop waits this long in all for the planet in hand, logging each step,
// before it joins without a limit (a surface takes milliseconds; a frame
// holding the game-state lock is the longest wait).
constexpr DWORD kSurfaceStopStepMs = 100;
constexpr int kSurfaceStopSteps = 50;

// A colony destination whose inputs were taken under the game-state lock,
// waiting for a thread to prepare it.
struct WaitingDestination {
  classPlanet* planet = nullptr;
  classPlanet::SurfaceAhead ahead;
};

// Destinations taken at each visit of the game-state lock, nearest ship
// first. The thread often waits long for that lock while the AI round and
// the frames take it in turn, so one visit takes several.
constexpr size_t kDestinationsPerVisit = 8;
// Helper threads that prepare the waiting destinations beside the thread:
// several colonies are often founded in one frame, and each one the thread
// has not got to is made on the main thread while the player waits.
constexpr unsigned kMostDestinationHelpers = 2;

struct SurfaceThreadOwner {
  std::mutex lock;  // the owner's operations, one at a time
  std::unique_ptr<plat::ThreadHandle> thread;
  std::vector<std::unique_ptr<plat::ThreadHandle>> helpers;
  classGalaxy* galaxy = nullptr;
  std::atomic<bool> stop{false};
  std::atomic<LONG> made{0};
  // Set while the thread may take the next planet; reset while the end of
  // a turn holds it (HoldBetweenSurfaces).
  plat::Event released{true, true};
  // Set while held: a surface of the list in hand is given up (and queued
  // again), as the player waits for the phases that hold the thread.
  std::atomic<bool> holding{false};
  // The destinations waiting, and the helpers preparing one (under
  // waitingLock; waitingChanged tells of either, and of a stop).
  std::mutex waitingLock;
  std::condition_variable waitingChanged;
  std::deque<WaitingDestination> waiting;
  unsigned helpersBusy = 0;
};

SurfaceThreadOwner& Surfaces() {
  static SurfaceThreadOwner owner;
  return owner;
}

bool StopAsked(const SurfaceThreadOwner& owner) {
  return owner.stop.load(std::memory_order_acquire) || plat::CurrentThreadCancelRequested();
}

bool PopWaitingDestination(SurfaceThreadOwner& owner, WaitingDestination& next) {
  std::lock_guard<std::mutex> guard(owner.waitingLock);
  if (owner.waiting.empty()) return false;
  next = std::move(owner.waiting.front());
  owner.waiting.pop_front();
  return true;
}

// Under the game-state lock: the next destinations, nearest ship first,
// with their inputs, behind those already waiting; false when none.
bool TakeDestinations(SurfaceThreadOwner& owner, const classGalaxy& galaxy,
                      std::vector<const classPlanet*>& refused) {
  std::vector<const classPlanet*> passed = refused;
  {
    std::lock_guard<std::mutex> guard(owner.waitingLock);
    for (const WaitingDestination& w : owner.waiting) passed.push_back(w.planet);
  }
  std::vector<WaitingDestination> taken;
  while (taken.size() < kDestinationsPerVisit) {
    classPlanet* planet = NextColonyDestinationWithoutSurface(galaxy, passed);
    if (planet == nullptr) break;
    passed.push_back(planet);
    WaitingDestination next;
    next.planet = planet;
    if (!planet->PeekSurfaceInputs(next.ahead)) {
      refused.push_back(planet);
      continue;
    }
    taken.push_back(std::move(next));
  }
  if (taken.empty()) return false;
  {
    std::lock_guard<std::mutex> guard(owner.waitingLock);
    for (WaitingDestination& w : taken) owner.waiting.push_back(std::move(w));
  }
  owner.waitingChanged.notify_all();
  return true;
}

// A destination is finished whatever comes: a colony is founded on it in
// the very wait that holds the thread.
void PrepareDestination(SurfaceThreadOwner& owner, const WaitingDestination& next) {
  if (!next.planet->StartPreparingSurface()) return;
  next.planet->PrepareSurfaceFrom(next.ahead);
  owner.made.fetch_add(1, std::memory_order_relaxed);
}

unsigned DestinationHelperMain(void* /*argument*/) {
  SurfaceThreadOwner& owner = Surfaces();
  for (;;) {
    WaitingDestination next;
    {
      std::unique_lock<std::mutex> guard(owner.waitingLock);
      owner.waitingChanged.wait(guard, [&] { return StopAsked(owner) || !owner.waiting.empty(); });
      if (StopAsked(owner)) return 0;
      next = std::move(owner.waiting.front());
      owner.waiting.pop_front();
      ++owner.helpersBusy;
    }
    PrepareDestination(owner, next);
    {
      std::lock_guard<std::mutex> guard(owner.waitingLock);
      --owner.helpersBusy;
    }
    owner.waitingChanged.notify_all();
  }
}

// Helpers for the processors left beside the main thread and the thread
// (the AI worker rests during the phases the player waits for).
unsigned DestinationHelperCount() {
  const unsigned processors = std::thread::hardware_concurrency();
  return processors > 2 ? std::min(processors - 2, kMostDestinationHelpers) : 0;
}

// The base game's thread keeps no list: it walks the whole planet table in
// index order. The next planet from index on that still has no surface
// (index moves past it); null at the table's end.
classPlanet* NextPlanetOfTable(classGalaxy& galaxy, LONG& index) {
  while (index < galaxy.Objects().GetPlanetCount()) {
    classPlanet* planet = galaxy.Objects().GetPlanet(index++);
    if (planet != nullptr && planet->IsActive() && !planet->IsSurfaceGenerated()) return planet;
  }
  return nullptr;
}

unsigned PlanetSurfaceThreadMain(void* argument) {
  auto* galaxy = static_cast<classGalaxy*>(argument);
  SurfaceThreadOwner& owner = Surfaces();
  const bool walkTable = IsBaseEdition();
  LONG nextInTable = 0;
  LONG takenFromTable = 0;
  // Destinations whose inputs could not be taken, so that they are not
  // chosen again and again.
  std::vector<const classPlanet*> refused;
  bool stopped = false;
  for (;;) {
    // Tested before a planet is taken, so a stopped thread leaves none out
    // of the list.
    if (StopAsked(owner)) {
      stopped = true;
      break;
    }
    WaitingDestination next;
    if (PopWaitingDestination(owner, next)) {
      PrepareDestination(owner, next);
      continue;
    }
    // The end of a turn holds the thread: the player waits for those
    // phases, and surfaces made in bulk beside them slowed the frames that
    // move the AI's ships by more than they saved. Held, it prepares only
    // the colony ships' destinations, which those very moves found colonies
    // on, and then waits for the player's phase; a stop's cancel request
    // ends that wait.
    const bool held = !owner.released.IsSet();
    // The planet and what the generation reads of it, which the game
    // changes under the game-state lock, are taken under it; a stop's
    // cancel request ends this wait. The generation itself runs without the
    // lock, so the frames and the AI worker never wait for a surface.
    classPlanet* planet = nullptr;
    classPlanet::SurfaceAhead ahead;
    bool waitForRelease = false;
    {
      GameStateGuard state;
      if (!state.Locked()) {
        stopped = true;
        break;
      }
      // The next colonies first: a colony ship's destination is founded
      // within a few turns and makes its surface then, while the player
      // waits for the end of the turn.
      if (TakeDestinations(owner, *galaxy, refused)) continue;
      if (held) {
        waitForRelease = true;
      } else {
        takenFromTable = nextInTable;
        planet =
            walkTable ? NextPlanetOfTable(*galaxy, nextInTable) : galaxy->Lists().PopQueuedPlanetSurface();
        if (planet == nullptr) break;
        if (!planet->IsActive() || !planet->TakeSurfaceInputs(ahead)) continue;
      }
    }
    if (waitForRelease) {
      if (owner.released.Wait(INFINITE) != plat::WaitResult::Signaled) {
        stopped = true;
        break;
      }
      continue;
    }
    // Prepared beside the game, which takes it on first use when the planet
    // still reads as it did: what the thread got done changes no game
    // state, so every run plays alike.
    // A surface of the list in hand when the end of a turn holds the thread
    // is given up and goes back on top of the list: the player waits for
    // those phases, and a surface made beside them slowed the AI's moves
    // there about twice over.
    if (planet->PrepareSurfaceFrom(ahead, &owner.holding))
      owner.made.fetch_add(1, std::memory_order_relaxed);
    else if (walkTable)
      nextInTable = takenFromTable;  // the walk takes it up again
    else
      galaxy->Lists().QueuePlanetSurface(planet);
  }
  // The helpers let go of this galaxy's planets before the thread says it
  // is done with it.
  {
    std::unique_lock<std::mutex> guard(owner.waitingLock);
    if (stopped) owner.waiting.clear();
    owner.waitingChanged.wait(guard,
                              [&] { return owner.helpersBusy == 0 && (stopped || owner.waiting.empty()); });
  }
  // Cleared here as well, so a thread that emptied its list lets the
  // galaxy be emptied without its owner's stop.
  galaxy->Clearing().SetSurfaceThreadRunning(false);
  if (stopped) {
    DebugMessage("Aborting hidden planet surface initialization.");
    PlanetSurfacesAbortEvent().Set();
  } else {
    PlanetSurfacesDoneEvent().Set();
  }
  return 0;
}

void StopSurfaceThreadLocked(SurfaceThreadOwner& owner) {
  if (!owner.thread) return;
  if (!owner.thread->HasEnded()) {
    DebugMessage("Killing hidden planet surface init thread.  Waiting for it to die.");
    owner.stop.store(true, std::memory_order_release);
    owner.thread->RequestCancel();
    for (int step = 0; step < kSurfaceStopSteps; ++step) {
      if (PlanetSurfacesAbortEvent().Wait(kSurfaceStopStepMs) == plat::WaitResult::Signaled ||
          PlanetSurfacesDoneEvent().IsSet() || owner.thread->HasEnded())
        break;
      DebugMessage("The planet-surface thread has not stopped after %d ms",
                   (step + 1) * int{kSurfaceStopStepMs});
    }
  }
  // The thread ends right after its event: the join is short, and after it
  // nothing of the thread touches the galaxy.
  owner.thread->Join(INFINITE);
  owner.thread.reset();
  // The thread waited for the helpers to let go of the galaxy's planets;
  // idle, they end at the stop.
  {
    std::lock_guard<std::mutex> guard(owner.waitingLock);
    owner.stop.store(true, std::memory_order_release);
    owner.waiting.clear();
  }
  owner.waitingChanged.notify_all();
  for (std::unique_ptr<plat::ThreadHandle>& helper : owner.helpers) helper->Join(INFINITE);
  owner.helpers.clear();
  owner.stop.store(false, std::memory_order_release);
  // The thread cleared the galaxy's flag itself; the galaxy may be gone by
  // now when the thread ended on its own.
  owner.galaxy = nullptr;
  DebugMessage("Hidden planet surface init thread dead.");
}

bool StartSurfaceThreadLocked(SurfaceThreadOwner& owner, classGalaxy* galaxy) {
  StopSurfaceThreadLocked(owner);
  if (galaxy == nullptr) return false;
  PlanetSurfacesDoneEvent().Reset();
  PlanetSurfacesAbortEvent().Reset();
  owner.stop.store(false, std::memory_order_release);
  owner.holding.store(false, std::memory_order_release);
  owner.released.Set();
  owner.galaxy = galaxy;
  galaxy->Clearing().SetSurfaceThreadRunning(true);
  owner.thread = plat::ThreadHandle::Start(&PlanetSurfaceThreadMain, galaxy);
  if (!owner.thread) {
    DebugError("Could not start the planet-surface thread");
    galaxy->Clearing().SetSurfaceThreadRunning(false);
    owner.galaxy = nullptr;
    return false;
  }
  owner.thread->SetPriority(-1);
  for (unsigned i = DestinationHelperCount(); i > 0; --i) {
    std::unique_ptr<plat::ThreadHandle> helper = plat::ThreadHandle::Start(&DestinationHelperMain, nullptr);
    if (!helper) break;  // the thread alone prepares them
    helper->SetPriority(-1);
    owner.helpers.push_back(std::move(helper));
  }
  return true;
}

// Saving and loading reach the thread through this (galaxy.h).
class SurfaceThreadControl final : public ISurfaceThreadControl {
 public:
  void PauseAtSafePoint() override {
    SurfaceThreadOwner& owner = Surfaces();
    std::lock_guard<std::mutex> guard(owner.lock);
    m_pPaused = owner.thread && !owner.thread->HasEnded() ? owner.galaxy : nullptr;
    StopSurfaceThreadLocked(owner);
  }
  void Resume() override {
    SurfaceThreadOwner& owner = Surfaces();
    std::lock_guard<std::mutex> guard(owner.lock);
    if (m_pPaused != nullptr) StartSurfaceThreadLocked(owner, m_pPaused);
    m_pPaused = nullptr;
  }
  void Stop() override { StopPlanetSurfaceThread(); }
  void Start() override { StartPlanetSurfaceThread(); }

 private:
  classGalaxy* m_pPaused = nullptr;
};

}  // namespace

void StartPlanetSurfaceThread(classGalaxy* galaxy) {
  SurfaceThreadOwner& owner = Surfaces();
  std::lock_guard<std::mutex> guard(owner.lock);
  StartSurfaceThreadLocked(owner, galaxy != nullptr ? galaxy : g_pGalaxy);
}

void StopPlanetSurfaceThread() {
  SurfaceThreadOwner& owner = Surfaces();
  std::lock_guard<std::mutex> guard(owner.lock);
  StopSurfaceThreadLocked(owner);
}

void StopPlanetSurfaceThreadOf(const classGalaxy* galaxy) {
  SurfaceThreadOwner& owner = Surfaces();
  std::lock_guard<std::mutex> guard(owner.lock);
  if (owner.galaxy == galaxy) StopSurfaceThreadLocked(owner);
}

void HoldPlanetSurfaceThread(bool hold) {
  SurfaceThreadOwner& owner = Surfaces();
  owner.holding.store(hold, std::memory_order_release);
  if (hold)
    owner.released.Reset();
  else
    owner.released.Set();
}

bool IsPlanetSurfaceThreadRunning() {
  SurfaceThreadOwner& owner = Surfaces();
  std::lock_guard<std::mutex> guard(owner.lock);
  return owner.thread && !owner.thread->HasEnded();
}

void QueueUnmadePlanetSurfaces(classGalaxy& galaxy) {
  for (LONG i = 0; i < galaxy.Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = galaxy.Objects().GetPlanet(i);
    if (planet != nullptr && planet->IsActive() && !planet->IsSurfaceGenerated())
      galaxy.Lists().QueuePlanetSurface(planet);
  }
}

classPlanet* NextColonyDestinationWithoutSurface(const classGalaxy& galaxy,
                                                 const std::vector<const classPlanet*>& passed) {
  classPlanet* best = nullptr;
  LONG bestTiles = 0;
  for (const classStarShip* ship = galaxy.Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<const classStarShip*>(ship->GetNext())) {
    classPlanet* planet = ship->m_pTargetPlanet;
    if (planet == nullptr || ship->IsRemoved() || !ship->HasAbilityFlags(SHIP_ABILITY_COLONIZE) ||
        planet->GetOwner() >= 0 || !planet->IsActive() || planet->IsSurfaceGenerated())
      continue;
    const LONG tiles = std::max(std::labs(ship->GetTileX() - planet->GetTileX()),
                                std::labs(ship->GetTileY() - planet->GetTileY()));
    if (best != nullptr && tiles >= bestTiles) continue;
    if (planet->HasPreparedSurface() || planet->IsSurfaceBeingPrepared() ||
        std::find(passed.begin(), passed.end(), planet) != passed.end())
      continue;
    best = planet;
    bestTiles = tiles;
  }
  return best;
}

LONG GetPlanetSurfacesMadeByThread() { return Surfaces().made.load(std::memory_order_relaxed); }

ISurfaceThreadControl& PlanetSurfaceThreadControl() {
  static SurfaceThreadControl control;
  return control;
}

// ---- The objects of the run

bool CreateGameObjects(LONG screenWidth, LONG screenHeight) {
  if (g_pGameGalaxyScope) return false;
  if (g_pStringTable != nullptr) g_CurrencyText = g_pStringTable->GetString("GalaxySetup", "bc");
  g_pGameGalaxyScope = std::make_unique<GalaxyScope>();
  // Saving pauses the planet-surface thread and loading restarts it.
  SetSurfaceThreadControl(&PlanetSurfaceThreadControl());
  // The ability names the race files use as keys (a new galaxy's
  // definitions hold them already; registering again changes nothing).
  RegisterDefaultAbilityTags();
  const std::string root = plat::UserDataFolder();
  const std::span<const char* const> folders = IsBaseEdition()
                                                   ? std::span<const char* const>(kBaseUserDataFolders)
                                                   : std::span<const char* const>(kUserDataFolders);
  for (const char* folder : folders) {
    const std::string path = root + "/" + folder;
    if (!plat::DirectoryExists(path) && !plat::CreateFolder(path))
      DebugMessage("Could not create the folder %s", path.c_str());
  }
  for (LONG d = 0; d < DIRECTION_COUNT; ++d) {
    g_DirectionScreenPoints[d].x = static_cast<float>(screenWidth / 2) + 100.0f * g_DirectionSteps[d].x;
    g_DirectionScreenPoints[d].y = static_cast<float>(screenHeight / 2) - 100.0f * g_DirectionSteps[d].y;
    g_DirectionScreenPoints[d].z = 0.0f;
  }
  return true;
}

void DestroyGameObjects() {
  // Nothing may still work on the galaxy while it goes.
  StopPlanetSurfaceThread();
  if (GetSurfaceThreadControl() == &PlanetSurfaceThreadControl()) SetSurfaceThreadControl(nullptr);
  if (g_pGameGalaxyScope) g_pGameGalaxyScope->Galaxy().Turn().StopAIThreads();
  g_pGameGalaxyScope.reset();
  delete g_pSectorMapper;
  g_pSectorMapper = nullptr;
}

LONG FindSuperAbilityIndex(const char* name) {
  if (name == nullptr) return -1;
  for (LONG i = 0; i < static_cast<LONG>(sizeof(kSuperAbilityNames) / sizeof(kSuperAbilityNames[0])); ++i)
    if (std::strcmp(kSuperAbilityNames[i], name) == 0) return i;
  return -1;
}

const char* GetProgramVersionText() { return "QV2Umbrath 0.29"; }

const char* GetCurrencyText() { return g_CurrencyText.c_str(); }
