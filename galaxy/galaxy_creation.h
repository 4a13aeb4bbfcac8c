// The objects that live for the whole run (CreateGameObjects and
// DestroyGameObjects) and the galaxy-creation thread of a new game.
//
// CGalaxyCreation runs classGalaxy::NewGame on a thread of its own: the map
// half at once, then a wait on the begin event ("QVBeginCreateCiv") that the
// last setup screen sets once race and opponents are chosen, then the
// empire half; "QVGalaxyCreated" is set when it ends. The wait also ends
// when the owner cancels (the player leaves the setup screens): the thread
// then clears the galaxy and ends, and Cancel joins it, so no thread is left
// behind and nothing half-made remains.
//
// Threads: one CGalaxyCreation per owner, driven from one thread (the main
// thread); the creation thread alone touches the galaxy while it runs.
#pragma once

#include <memory>
#include <vector>

#include "galaxy/galaxy_saves.h"
#include "objects/object_types.h"
#include "platform/win_types.h"

class classGalaxy;
class classPlanet;
struct GameSetupRecord;

namespace plat {
class Event;
class ThreadHandle;
}  // namespace plat

// The names of the two events the creation thread and the setup meet at.
constexpr const char* BEGIN_CREATE_CIV_EVENT = "QVBeginCreateCiv";
constexpr const char* GALAXY_CREATED_EVENT = "QVGalaxyCreated";
// The two events, held for the run (auto-reset and manual-reset).
plat::Event& BeginCreateCivEvent();
plat::Event& GalaxyCreatedEvent();

class CGalaxyCreation {
 public:
  CGalaxyCreation();
  // Cancels and joins a creation still running (a finished one keeps its
  // galaxy).
  ~CGalaxyCreation();
  CGalaxyCreation(const CGalaxyCreation&) = delete;
  CGalaxyCreation& operator=(const CGalaxyCreation&) = delete;

  // Starts the thread for the galaxy and the setup (both outlive it). The
  // thread stores the clock in the setup's Seed unless KeepSeed is set,
  // seeds its crt_rand stream from the seed and runs NewGame. False when a
  // creation still runs or no thread could be made.
  bool Start(classGalaxy& galaxy, GameSetupRecord& setup);
  // The setup is complete: the empire half may begin.
  static void SignalBegin();
  // Asks the thread to stop (at the begin wait, or at the end of the map
  // half), waits for it and forgets a begin signal that no creation took.
  // The galaxy is left cleared (also when the creation had finished).
  void Cancel();
  // Waits for the thread's end; the result of NewGame (false when nothing
  // ran).
  bool Join();
  bool IsRunning() const;

 private:
  static unsigned ThreadMain(void* argument);

  classGalaxy* m_pGalaxy = nullptr;
  GameSetupRecord* m_pSetup = nullptr;
  std::unique_ptr<plat::ThreadHandle> m_pThread;
  // Written by the thread before it ends, read after the join.
  bool m_bSucceeded = false;
};

// A whole new game on the creation thread, waited for: the developer key
// and the headless runner. The result of NewGame.
bool RunNewGame(classGalaxy& galaxy, GameSetupRecord& setup);

// The background planet-surface thread: it takes the planets waiting for a
// surface (classGalaxy::PopQueuedPlanetSurface, last first; the base game
// keeps no such list and walks the whole planet table in index order) and
// prepares each one's surface (classPlanet::PrepareSurface: what it reads of the
// planet taken under the game-state lock, the generation after it) at
// below-normal priority, so that opening a planet or founding a colony
// later is quick. A prepared surface is not yet
// the planet's: the game takes it on first use when the planet still reads
// as it did, so the game, its hashes and its saves do not depend on how far
// the thread got. It runs in the programs (after a game begins and after a
// load) and in the AI-only games (QueueUnmadePlanetSurfaces, then Start),
// and in bulk only while the player plays: the end of a turn (phases 1 to
// 3), which the player waits for, holds it until the next turn's begin
// work is done (HoldPlanetSurfaceThread): a surface of its list in hand
// then is given up and queued again (unless a first use already waits for
// it); held, it prepares only the colony ships' destinations, which the
// AI's moves of that very wait found colonies on. It takes several
// destinations at each visit of the game-state lock, and up to two helper
// threads (where the processors allow) prepare them beside it, as one
// frame often founds several colonies; the helpers never take the
// game-state lock. All run below normal priority, and the hold keeps the
// bulk of the work out of the turn's way.
//
// One owner: the functions below, from any thread (the main thread, the
// creation thread), serialised by the owner's own lock. Start stops a
// running thread first. Stop asks the thread to stop between two planets
// (an atomic flag and a cancel request, which also ends a wait for the
// game-state lock), waits for one of its two events in bounded steps with a
// log line, then joins it: when it returns the thread no longer touches the
// galaxy. Without a thread Stop returns at once and logs nothing.
constexpr const char* PLANET_SURFACES_DONE_EVENT = "QVHiddenPlanetSurfaceEvent";
constexpr const char* PLANET_SURFACES_ABORT_EVENT = "QVHiddenPlanetSurfaceAbortEvent";
// The two events, held for the run (manual reset): the list was emptied,
// the thread stopped on request.
plat::Event& PlanetSurfacesDoneEvent();
plat::Event& PlanetSurfacesAbortEvent();
// For the galaxy given, or g_pGalaxy (nothing without one).
void StartPlanetSurfaceThread(classGalaxy* galaxy = nullptr);
// Queues every active planet of the galaxy without a surface, the last
// index on top (what a load queues), for a new game's thread.
void QueueUnmadePlanetSurfaces(classGalaxy& galaxy);
void StopPlanetSurfaceThread();
// Stops the thread only when it works on that galaxy (the galaxy's own
// emptying calls it).
void StopPlanetSurfaceThreadOf(const classGalaxy* galaxy);
bool IsPlanetSurfaceThreadRunning();
// Holds the thread to the colony ships' destinations (true) or lets it go
// on with its list (false).
// A start lets it go on: the next change of turn phase holds it again.
// From any thread; returns at once.
void HoldPlanetSurfaceThread(bool hold);
// The planet a colony ship of the galaxy heads for that has no surface yet,
// neither made, prepared nor being prepared, and is not among passed: of the ship nearest
// its destination. Null when there is none. The thread prepares these
// before the rest of its list, as they are the next colonies. It only
// reads; the caller holds the game-state lock.
classPlanet* NextColonyDestinationWithoutSurface(const classGalaxy& galaxy,
                                                 const std::vector<const classPlanet*>& passed);
// Surfaces the thread has made since the run began (tests and the log).
LONG GetPlanetSurfacesMadeByThread();
// The control saving and loading use (galaxy.h): a save pauses the thread
// between two surfaces (a stop; Resume starts it again when it ran), a load
// stops it and starts it after. CreateGameObjects installs it.
class ISurfaceThreadControl;
ISurfaceThreadControl& PlanetSurfaceThreadControl();

// The screen point of each move direction (the screen centre moved 100
// pixels along it), for the screen size the game objects were made with.
extern WorldPoint g_DirectionScreenPoints[DIRECTION_COUNT];
// The screen size used when no display tells another.
constexpr LONG DEFAULT_SCREEN_WIDTH = 1024;
constexpr LONG DEFAULT_SCREEN_HEIGHT = 768;

// Once at start-up, after the string tables: the galaxy (installed as
// g_pGalaxy), the ability names, the user-data folders and the direction
// screen points for a screen of that size. false when the galaxy exists
// already.
bool CreateGameObjects(LONG screenWidth = DEFAULT_SCREEN_WIDTH, LONG screenHeight = DEFAULT_SCREEN_HEIGHT);
// Once at shutdown: stops the planet-surface thread and the AI workers,
// then frees the galaxy (and with it the sector mapper's contents).
void DestroyGameObjects();

// The index of a super ability by its name ("SuperDiplomat" 0 ..
// "SuperSpy" 11); -1 for another name.
LONG FindSuperAbilityIndex(const char* name);
// The program's build version, written into every new game.
const char* GetProgramVersionText();
// The currency text of the setup screens ("GalaxySetup", "bc"), copied at
// start-up.
const char* GetCurrencyText();
