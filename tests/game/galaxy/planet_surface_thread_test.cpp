// The background planet-surface thread: what it prepares is what first use
// makes (and the planets keep no surface until then), it signals at once on
// an empty list, a stop is bounded even while the main thread holds the
// game-state lock, and the end of a turn holds it between two surfaces.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/edition.h"
#include "core/game_state_lock.h"
#include "galaxy/galaxy_creation.h"
#include "galaxy/galaxy_lists.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/starship.h"
#include "platform/clock.h"
#include "platform/sync.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

constexpr LONG kPlanets = 8;
// Long enough for the sanitizer builds, where a surface takes a second.
constexpr DWORD kListWaitMs = 120000;

// Stops the thread when a test ends, also after a failed assertion, so no
// thread outlives the galaxy it works on.
struct StopsTheThread {
  ~StopsTheThread() { StopPlanetSurfaceThread(); }
};

// For a test whose preparation starts late on purpose: the first use waits
// for it however busy the machine is (the game gives up after a second and
// makes the surface itself, which would change what such a test sees).
struct LongPreparedWait {
  LongPreparedWait() { classPlanet::SetPreparedWaitLimitForTests(std::chrono::minutes(2)); }
  ~LongPreparedWait() { classPlanet::SetPreparedWaitLimitForTests(std::chrono::seconds(1)); }
};

// Planets of several classes, each with bonuses to deal (so the generation
// shuffles), in a galaxy with a fixed game seed.
std::vector<classPlanet*> AddPlanets(SmallGalaxy& world) {
  world.Galaxy().Settings().m_lGameSeed = 77;
  std::vector<classPlanet*> planets;
  for (LONG i = 0; i < kPlanets; ++i) {
    classPlanet* planet = world.AddPlanet(1 + (i % 4) * 10, 1 + (i / 4) * 10, -1);
    planet->SetPlanetClass(1 + i % 20);
    for (LONG kind = 1; kind < classPlanet::NUM_TILE_BONUS_COUNTS; ++kind)
      planet->m_BonusCounters[kind] = (i + kind) % 3;
    planets.push_back(planet);
  }
  return planets;
}

// Every tile's terrain, planet after planet (the bonus tiles are dealt from
// the making thread's rule stream).
std::vector<LONG> SurfaceContents(const std::vector<classPlanet*>& planets) {
  std::vector<LONG> out;
  for (classPlanet* planet : planets) {
    IPlanetSurface* surface = planet->GetSurface();
    if (surface == nullptr) {
      out.push_back(-1);
      continue;
    }
    const SurfaceSize size = surface->GetSize();
    for (LONG r = 0; r < size.rows; ++r)
      for (LONG c = 0; c < size.columns; ++c) {
        const PlanetTile tile{r, c};
        out.push_back(surface->GetTerrainAt(tile));
      }
  }
  return out;
}

TEST(PlanetSurfaceThread, MakesEveryQueuedSurfaceWithTheTerrainFirstUseMakes) {
  std::vector<LONG> onFirstUse;
  {
    SmallGalaxy world(5);
    const std::vector<classPlanet*> planets = AddPlanets(world);
    onFirstUse = SurfaceContents(planets);
  }
  SmallGalaxy world(5);
  StopsTheThread stops;
  const std::vector<classPlanet*> planets = AddPlanets(world);
  for (classPlanet* planet : planets) world.Galaxy().Lists().QueuePlanetSurface(planet);
  StartPlanetSurfaceThread(&world.Galaxy());
  ASSERT_EQ(PlanetSurfacesDoneEvent().Wait(kListWaitMs), plat::WaitResult::Signaled);
  StopPlanetSurfaceThread();
  for (classPlanet* planet : planets) {
    EXPECT_TRUE(planet->HasPreparedSurface());
    EXPECT_FALSE(planet->IsSurfaceGenerated());
  }
  EXPECT_EQ(world.Galaxy().Lists().GetQueuedPlanetSurfaceCount(), 0u);
  EXPECT_EQ(SurfaceContents(planets), onFirstUse);
}

// The base game's thread keeps no list: it walks the whole planet table,
// and a planet queued (by the loader, by an AI-only run) is not listed.
// The expansion's thread, given no list, prepares nothing.
TEST(PlanetSurfaceThread, OnlyTheBaseGamesThreadWalksThePlanetTableWithoutAList) {
  for (const Edition edition : {Edition::Expansion, Edition::Base}) {
    ScopedEdition scoped(edition);
    const bool base = edition == Edition::Base;
    SCOPED_TRACE(base ? "base" : "expansion");
    SmallGalaxy world(5);
    StopsTheThread stops;
    const std::vector<classPlanet*> planets = AddPlanets(world);
    StartPlanetSurfaceThread(&world.Galaxy());
    ASSERT_EQ(PlanetSurfacesDoneEvent().Wait(kListWaitMs), plat::WaitResult::Signaled);
    StopPlanetSurfaceThread();
    for (classPlanet* planet : planets) EXPECT_EQ(planet->HasPreparedSurface(), base);
    QueueUnmadePlanetSurfaces(world.Galaxy());
    EXPECT_EQ(world.Galaxy().Lists().GetQueuedPlanetSurfaceCount(), base ? 0u : planets.size());
  }
}

// A first use of a planet whose surface is being prepared (a colony
// founded on the planet the thread took up) waits for that surface and
// takes it, rather than making the same surface a second time.
TEST(PlanetSurfaceThread, FirstUseWaitsForTheSurfaceBeingPreparedAndTakesIt) {
  std::vector<LONG> onFirstUse;
  {
    SmallGalaxy world(5);
    onFirstUse = SurfaceContents({AddPlanets(world)[3]});
  }
  SmallGalaxy world(5);
  classPlanet* planet = AddPlanets(world)[3];
  classPlanet::SurfaceAhead ahead;
  ASSERT_TRUE(planet->TakeSurfaceInputs(ahead));
  const LONG made = classPlanet::GetSurfacesGeneratedOnFirstUse();
  const LONG taken = classPlanet::GetPreparedSurfacesTaken();
  const LongPreparedWait waitLong;
  // The preparation ends well after first use asks.
  std::thread preparer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    planet->PrepareSurfaceFrom(ahead);
  });
  IPlanetSurface* surface = planet->GetSurface();
  preparer.join();
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(classPlanet::GetSurfacesGeneratedOnFirstUse(), made);
  EXPECT_EQ(classPlanet::GetPreparedSurfacesTaken(), taken + 1);
  EXPECT_FALSE(planet->HasPreparedSurface());
  EXPECT_EQ(SurfaceContents({planet}), onFirstUse);
}

// A destination whose inputs wait behind others is not marked: a first use
// meanwhile makes the surface at once instead of waiting a second for a
// preparation that has not begun, and that preparation then never begins.
// Once begun, nobody else may begin it.
TEST(PlanetSurfaceThread, AWaitingDestinationIsMadeByAFirstUseAndNeverPreparedAfter) {
  SmallGalaxy world(5);
  const std::vector<classPlanet*> planets = AddPlanets(world);
  classPlanet::SurfaceAhead ahead;
  ASSERT_TRUE(planets[3]->PeekSurfaceInputs(ahead));
  EXPECT_FALSE(planets[3]->IsSurfaceBeingPrepared());
  const LONG made = classPlanet::GetSurfacesGeneratedOnFirstUse();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_NE(planets[3]->GetSurface(), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  EXPECT_EQ(classPlanet::GetSurfacesGeneratedOnFirstUse(), made + 1);
  EXPECT_FALSE(planets[3]->StartPreparingSurface());

  ASSERT_TRUE(planets[4]->PeekSurfaceInputs(ahead));
  ASSERT_TRUE(planets[4]->StartPreparingSurface());
  EXPECT_FALSE(planets[4]->StartPreparingSurface());
  classPlanet::SurfaceAhead again;
  EXPECT_FALSE(planets[4]->TakeSurfaceInputs(again));
  EXPECT_TRUE(planets[4]->PrepareSurfaceFrom(ahead));
  EXPECT_FALSE(planets[4]->StartPreparingSurface());
}

// A preparation asked to give up (the thread's list surface in hand when
// the end of a turn holds it) stops early and keeps nothing, and the inputs
// can be taken again; asked while a first use waits for it, it finishes and
// first use takes it. Either way first use ends with the surface it makes.
TEST(PlanetSurfaceThread, APreparationGivenUpKeepsNothingUnlessAFirstUseWaitsForIt) {
  std::vector<LONG> onFirstUse;
  {
    SmallGalaxy world(5);
    onFirstUse = SurfaceContents({AddPlanets(world)[3]});
  }
  std::atomic<bool> giveUp{true};
  {
    SmallGalaxy world(5);
    classPlanet* planet = AddPlanets(world)[3];
    classPlanet::SurfaceAhead ahead;
    ASSERT_TRUE(planet->TakeSurfaceInputs(ahead));
    EXPECT_FALSE(planet->PrepareSurfaceFrom(ahead, &giveUp));
    EXPECT_FALSE(planet->HasPreparedSurface());
    ASSERT_TRUE(planet->TakeSurfaceInputs(ahead));
    const std::atomic<bool> goOn{false};
    EXPECT_TRUE(planet->PrepareSurfaceFrom(ahead, &goOn));
    const LONG taken = classPlanet::GetPreparedSurfacesTaken();
    EXPECT_EQ(SurfaceContents({planet}), onFirstUse);
    EXPECT_EQ(classPlanet::GetPreparedSurfacesTaken(), taken + 1);
  }
  SmallGalaxy world(5);
  classPlanet* planet = AddPlanets(world)[3];
  classPlanet::SurfaceAhead ahead;
  ASSERT_TRUE(planet->TakeSurfaceInputs(ahead));
  const LONG made = classPlanet::GetSurfacesGeneratedOnFirstUse();
  const LONG taken = classPlanet::GetPreparedSurfacesTaken();
  bool kept = false;
  const LongPreparedWait waitLong;
  // First use asks before the preparation starts.
  std::thread preparer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kept = planet->PrepareSurfaceFrom(ahead, &giveUp);
  });
  IPlanetSurface* surface = planet->GetSurface();
  preparer.join();
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(kept);
  EXPECT_EQ(classPlanet::GetSurfacesGeneratedOnFirstUse(), made);
  EXPECT_EQ(classPlanet::GetPreparedSurfacesTaken(), taken + 1);
  EXPECT_EQ(SurfaceContents({planet}), onFirstUse);
}

TEST(PlanetSurfaceThread, AnEmptyListSignalsAtOnceAndAStopWithoutAThreadSaysNothing) {
  SmallGalaxy world;
  StopsTheThread stops;
  StopPlanetSurfaceThread();
  EXPECT_EQ(world.Log().find("Killing hidden planet surface"), std::string::npos);
  const LONG made = GetPlanetSurfacesMadeByThread();
  StartPlanetSurfaceThread(&world.Galaxy());
  EXPECT_EQ(PlanetSurfacesDoneEvent().Wait(kListWaitMs), plat::WaitResult::Signaled);
  EXPECT_FALSE(PlanetSurfacesAbortEvent().IsSet());
  StopPlanetSurfaceThread();
  EXPECT_FALSE(IsPlanetSurfaceThreadRunning());
  EXPECT_EQ(GetPlanetSurfacesMadeByThread(), made);
}

// The main thread holds the game-state lock for a whole frame; a stop asked
// inside it must not wait for the thread to get that lock.
TEST(PlanetSurfaceThread, ABusyThreadStopsWithinItsBoundWhileTheFrameHoldsTheGameLock) {
  SmallGalaxy world;
  StopsTheThread stops;
  const std::vector<classPlanet*> planets = AddPlanets(world);
  for (classPlanet* planet : planets) world.Galaxy().Lists().QueuePlanetSurface(planet);
  {
    GameStateGuard frame;
    ASSERT_TRUE(frame.Locked());
    StartPlanetSurfaceThread(&world.Galaxy());
    StopPlanetSurfaceThread();
  }
  EXPECT_FALSE(IsPlanetSurfaceThreadRunning());
  EXPECT_TRUE(PlanetSurfacesAbortEvent().IsSet());
  // Nothing was made under the held lock, and no planet left the list
  // without its surface.
  EXPECT_EQ(world.Galaxy().Lists().GetQueuedPlanetSurfaceCount(), static_cast<size_t>(kPlanets));
  for (classPlanet* planet : planets) EXPECT_FALSE(planet->HasPreparedSurface());
  // A restart after the stop finishes the list.
  StartPlanetSurfaceThread(&world.Galaxy());
  ASSERT_EQ(PlanetSurfacesDoneEvent().Wait(kListWaitMs), plat::WaitResult::Signaled);
  StopPlanetSurfaceThread();
  for (classPlanet* planet : planets) EXPECT_TRUE(planet->HasPreparedSurface());
  EXPECT_NE(world.Log().find("Hidden planet surface init thread dead."), std::string::npos);
}

// A save pauses the thread between two surfaces and resumes it; a resume
// after a pause of no thread starts nothing.
TEST(PlanetSurfaceThread, ASavePausesAndResumesOnlyARunningThread) {
  SmallGalaxy world;
  StopsTheThread stops;
  ISurfaceThreadControl& control = PlanetSurfaceThreadControl();
  control.PauseAtSafePoint();
  control.Resume();
  EXPECT_FALSE(IsPlanetSurfaceThreadRunning());
  const std::vector<classPlanet*> planets = AddPlanets(world);
  for (classPlanet* planet : planets) world.Galaxy().Lists().QueuePlanetSurface(planet);
  {
    GameStateGuard frame;  // keeps the thread waiting, so it is paused mid-list
    StartPlanetSurfaceThread(&world.Galaxy());
    control.PauseAtSafePoint();
    EXPECT_FALSE(IsPlanetSurfaceThreadRunning());
    control.Resume();
    EXPECT_TRUE(IsPlanetSurfaceThreadRunning());
  }
  ASSERT_EQ(PlanetSurfacesDoneEvent().Wait(kListWaitMs), plat::WaitResult::Signaled);
  StopPlanetSurfaceThread();
  for (classPlanet* planet : planets) EXPECT_TRUE(planet->HasPreparedSurface());
}

// A ship of the slot at the tile heading for the planet, with the
// colonising ability or without it.
classStarShip* AddShipFor(SmallGalaxy& world, LONG col, LONG row, classPlanet* target, bool colonises) {
  classStarShip* ship = world.AddShip(col, row, 0);
  ship->m_dwAbilities = colonises ? SHIP_ABILITY_COLONIZE : 0;
  ship->m_pTargetPlanet = target;
  return ship;
}

// The colony ships' destinations come first, the nearest to its ship
// first; a destination that is owned, has its surface (made or prepared),
// is passed, or is only a warship's target is never chosen.
TEST(PlanetSurfaceThread, ChoosesTheDestinationOfTheNearestColonyShipWithoutASurface) {
  SmallGalaxy world;
  world.Galaxy().Settings().m_lGameSeed = 77;
  classPlanet* far = world.AddPlanet(40, 40, -1);
  classPlanet* near = world.AddPlanet(10, 10, -1);
  classPlanet* warTarget = world.AddPlanet(20, 20, -1);
  classPlanet* owned = world.AddPlanet(30, 30, 0);
  classPlanet* made = world.AddPlanet(25, 5, -1);
  made->CreateSurface();
  AddShipFor(world, 20, 40, far, true);   // 20 tiles away
  AddShipFor(world, 10, 14, near, true);  // 4 tiles away
  AddShipFor(world, 20, 21, warTarget, false);
  AddShipFor(world, 30, 31, owned, true);
  AddShipFor(world, 25, 6, made, true);
  AddShipFor(world, 1, 1, nullptr, true);

  GameStateGuard state;
  EXPECT_EQ(NextColonyDestinationWithoutSurface(world.Galaxy(), {}), near);
  EXPECT_EQ(NextColonyDestinationWithoutSurface(world.Galaxy(), {near}), far);
  near->PrepareSurface();
  EXPECT_EQ(NextColonyDestinationWithoutSurface(world.Galaxy(), {}), far);
  EXPECT_EQ(NextColonyDestinationWithoutSurface(world.Galaxy(), {far}), nullptr);
  // Nor one another thread is preparing.
  classPlanet::SurfaceAhead ahead;
  ASSERT_TRUE(far->TakeSurfaceInputs(ahead));
  EXPECT_EQ(NextColonyDestinationWithoutSurface(world.Galaxy(), {}), nullptr);
  far->PrepareSurfaceFrom(ahead);
}

// The thread prepares a colony ship's destination even when it is not in
// its list; the planets of the list follow.
TEST(PlanetSurfaceThread, PreparesAColonyShipsDestinationBeforeItsList) {
  SmallGalaxy world;
  StopsTheThread stops;
  const std::vector<classPlanet*> planets = AddPlanets(world);
  AddShipFor(world, 2, 2, planets[0], true);
  world.Galaxy().Lists().QueuePlanetSurface(planets[1]);
  StartPlanetSurfaceThread(&world.Galaxy());
  ASSERT_EQ(PlanetSurfacesDoneEvent().Wait(kListWaitMs), plat::WaitResult::Signaled);
  StopPlanetSurfaceThread();
  EXPECT_TRUE(planets[0]->HasPreparedSurface());
  EXPECT_TRUE(planets[1]->HasPreparedSurface());
  for (size_t i = 2; i < planets.size(); ++i) EXPECT_FALSE(planets[i]->HasPreparedSurface());
  EXPECT_FALSE(planets[0]->IsSurfaceGenerated());
}

// Queued planets still without a prepared surface.
size_t Unprepared(const std::vector<classPlanet*>& planets) {
  size_t count = 0;
  for (classPlanet* planet : planets) count += planet->HasPreparedSurface() ? 0 : 1;
  return count;
}

// Started under the frame's lock and held before the lock is let go: the
// thread has at most the planet it was about to take in hand, and takes no
// other of its list while held. Long enough for a thread that ignored the hold to take
// several planets in the plain build.
constexpr DWORD kHeldMs = 300;

void StartHeld(SmallGalaxy& world) {
  GameStateGuard frame;
  StartPlanetSurfaceThread(&world.Galaxy());
  HoldPlanetSurfaceThread(true);
}

// Every planet of the galaxy queued, the thread started held, and time
// given to a thread that ignored the hold.
std::vector<classPlanet*> StartHeldOnEveryPlanet(SmallGalaxy& world) {
  const std::vector<classPlanet*> planets = AddPlanets(world);
  for (classPlanet* planet : planets) world.Galaxy().Lists().QueuePlanetSurface(planet);
  StartHeld(world);
  plat::SleepMs(kHeldMs);
  return planets;
}

// Once the thread goes on, it finishes its list.
void ExpectTheListFinishes(const std::vector<classPlanet*>& planets) {
  ASSERT_EQ(PlanetSurfacesDoneEvent().Wait(kListWaitMs), plat::WaitResult::Signaled);
  StopPlanetSurfaceThread();
  EXPECT_EQ(Unprepared(planets), 0u);
}

// A release lets a held thread finish the list.
TEST(PlanetSurfaceThread, AHeldThreadTakesNoFurtherPlanetUntilReleased) {
  SmallGalaxy world;
  StopsTheThread stops;
  const std::vector<classPlanet*> planets = StartHeldOnEveryPlanet(world);
  EXPECT_GE(Unprepared(planets), planets.size() - 1);
  EXPECT_FALSE(PlanetSurfacesDoneEvent().IsSet());
  HoldPlanetSurfaceThread(false);
  ExpectTheListFinishes(planets);
}

// Held, the thread still prepares the colony ships' destinations (which
// the moves of the held phases found colonies on), and only those.
TEST(PlanetSurfaceThread, AHeldThreadPreparesOnlyTheColonyShipsDestinations) {
  SmallGalaxy world;
  StopsTheThread stops;
  const std::vector<classPlanet*> planets = AddPlanets(world);
  AddShipFor(world, 2, 2, planets[0], true);
  AddShipFor(world, 12, 12, planets[5], true);
  for (size_t i = 1; i < 5; ++i) world.Galaxy().Lists().QueuePlanetSurface(planets[i]);
  StartHeld(world);
  for (DWORD waited = 0; waited < kListWaitMs; waited += 10) {
    if (planets[0]->HasPreparedSurface() && planets[5]->HasPreparedSurface()) break;
    plat::SleepMs(10);
  }
  plat::SleepMs(kHeldMs);
  EXPECT_TRUE(planets[0]->HasPreparedSurface());
  EXPECT_TRUE(planets[5]->HasPreparedSurface());
  for (size_t i = 1; i < 5; ++i) EXPECT_FALSE(planets[i]->HasPreparedSurface()) << i;
  EXPECT_EQ(world.Galaxy().Lists().GetQueuedPlanetSurfaceCount(), 4u);
  HoldPlanetSurfaceThread(false);
  ASSERT_EQ(PlanetSurfacesDoneEvent().Wait(kListWaitMs), plat::WaitResult::Signaled);
  StopPlanetSurfaceThread();
  for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(planets[i]->HasPreparedSurface()) << i;
}

// A stop ends a held thread's wait, and a start lets the thread go on
// without a release (a save's pause and resume mid-turn).
TEST(PlanetSurfaceThread, AStopEndsAHoldAndAStartGoesOn) {
  SmallGalaxy world;
  StopsTheThread stops;
  const std::vector<classPlanet*> planets = StartHeldOnEveryPlanet(world);
  StopPlanetSurfaceThread();
  EXPECT_TRUE(PlanetSurfacesAbortEvent().IsSet());
  EXPECT_FALSE(IsPlanetSurfaceThreadRunning());
  EXPECT_GE(Unprepared(planets), planets.size() - 1);
  StartPlanetSurfaceThread(&world.Galaxy());
  ExpectTheListFinishes(planets);
}

// Held, with the frames keeping the game-state lock nearly all the time,
// the thread still prepares every destination: it takes several at each
// visit of the lock.
TEST(PlanetSurfaceThread, AHeldThreadPreparesManyDestinationsBetweenBusyFrames) {
  SmallGalaxy world;
  StopsTheThread stops;
  const std::vector<classPlanet*> planets = AddPlanets(world);
  for (LONG i = 0; i < kPlanets; ++i) AddShipFor(world, 1 + (i % 4) * 10, 2 + (i / 4) * 10, planets[i], true);
  StartHeld(world);
  bool all = false;
  for (DWORD waited = 0; waited < kListWaitMs && !all; waited += 20) {
    {
      GameStateGuard frame;
      plat::SleepMs(20);
    }
    all = true;
    for (classPlanet* planet : planets) all = all && planet->HasPreparedSurface();
  }
  EXPECT_TRUE(all);
  StopPlanetSurfaceThread();
  for (classPlanet* planet : planets) EXPECT_FALSE(planet->IsSurfaceGenerated());
}

}  // namespace
