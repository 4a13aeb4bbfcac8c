// The turn engine: the phase cycle, the AI round and its worker modes, the
// battle gate and whole AI-only games.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/edition.h"
#include "core/game_state_lock.h"
#include "empire/civilization.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_records.h"
#include "empire/civilization_statistics.h"
#include "flow/game_session.h"
#include "flow/process_manager.h"
#include "flow/process_types.h"
#include "galaxy/ai_game.h"
#include "galaxy/ai_worker.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "platform/crt_rand.h"
#include "platform/thread.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/log_capture.h"
#include "tests/support/sanitizers.h"
#include "tests/support/test_support.h"

namespace {

using qvtest::SectorMapperScope;
using qvtest::SmallGalaxy;

// An AI-only game on a map of its own, with the runner's process manager
// and session.
struct AiGame {
  AiGame(LONG sectors, LONG empires, LONG seed, AIWorkerMode mode) {
    EXPECT_TRUE(MakeAiGameGalaxy(scope.Galaxy(), sectors, empires, seed));
    runner = std::make_unique<CAIGameRunner>(scope.Galaxy(), mode);
  }
  ~AiGame() {
    runner.reset();
    scope.Galaxy().Clearing().KillGalaxyObjects();
  }
  qvtest::LogCapture log;
  SectorMapperScope mapper;
  GalaxyScope scope;
  std::unique_ptr<CAIGameRunner> runner;
};

std::vector<unsigned long long> Hashes(LONG sectors, LONG turns, AIWorkerMode mode) {
  AiGame game(sectors, 6, 11, mode);
  EXPECT_TRUE(game.runner->RunTurns(turns, turns * 100));
  std::vector<unsigned long long> out;
  for (const AiTurnRecord& r : game.runner->Records()) out.push_back(r.stateHash);
  return out;
}

TEST(TurnEngine, EveryTurnRunsThePhasesZeroOneTwoThreeZero) {
  AiGame game(3, 2, 1, AIWorkerMode::Synchronous);
  classGalaxy& g = game.scope.Galaxy();
  // The phase after each half of a frame: one phase change at most per
  // half, so none is missed.
  std::vector<LONG> phases{g.Turn().GetTurnPhase()};
  const auto note = [&] {
    if (phases.back() != g.Turn().GetTurnPhase()) phases.push_back(g.Turn().GetTurnPhase());
  };
  for (int frame = 0; frame < 200 && g.Calendar().GetTurnNumber() < 4; ++frame) {
    GameStateGuard guard;
    g_pProcessManager->UpdateProcesses(CAIGameRunner::kFrameMs);
    note();
    g.Turn().UpdateTurn(CAIGameRunner::kFrameMs);
    note();
  }
  const std::vector<LONG> expected{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0};
  EXPECT_EQ(phases, expected);
  EXPECT_EQ(g.Calendar().GetTurnNumber(), 4);
}

// An AI-only game's finished round asks for the next turn: the expansion
// through a next-turn process, the base game, which has none, through the
// frame driver. Either way the turns go on in both worker modes.
TEST(TurnEngine, OnlyTheExpansionAsksForTheNextTurnThroughAProcess) {
  const struct {
    Edition edition;
    AIWorkerMode mode;
    bool processSeen;
  } cases[] = {{Edition::Expansion, AIWorkerMode::Synchronous, true},
               {Edition::Base, AIWorkerMode::Synchronous, false},
               {Edition::Base, AIWorkerMode::Threaded, false}};
  for (const auto& c : cases) {
    ScopedEdition edition(c.edition);
    AiGame game(3, 2, 1, c.mode);
    classGalaxy& g = game.scope.Galaxy();
    bool seen = false;
    for (int frame = 0; frame < 200000 && g.Calendar().GetTurnNumber() < 4; ++frame) {
      {
        GameStateGuard guard;
        g_pProcessManager->UpdateProcesses(CAIGameRunner::kFrameMs);
        std::vector<SmartPtr<CProcess>> asking;
        g_pProcessManager->FindByType(PROCESS_REQUEST_NEXT_TURN, asking);
        seen = seen || !asking.empty();
        g.Turn().UpdateTurn(CAIGameRunner::kFrameMs);
      }
      // A threaded round plans on its worker: between frames the loop waits
      // for it as the runner's frame does, so a busy machine cannot use up
      // the frames before the worker has had its turn.
      if (!g.Turn().AreAIWorkersDone()) g.Turn().AIWorker().WaitForRoundFor(CAIGameRunner::kFrameMs);
    }
    EXPECT_EQ(seen, c.processSeen) << IsBaseEdition();
    EXPECT_EQ(g.Calendar().GetTurnNumber(), 4) << IsBaseEdition();
  }
}

TEST(TurnEngine, TheDateOfATurnCountsFortyEightTurnsAYear) {
  SmallGalaxy world;
  const struct {
    DWORD turn;
    const char* year;
  } cases[] = {{0, " 2226"}, {47, " 2226"}, {48, " 2227"}, {95, " 2227"}, {480, " 2236"}};
  for (const auto& c : cases) {
    const std::string date = world.Galaxy().Calendar().FormatDate(c.turn);
    EXPECT_EQ(date.substr(date.size() - 5), c.year) << c.turn;
  }
  // Week 4 of month 12 moves on to the first week of the next year.
  classGalaxy& g = world.Galaxy();
  g.Turn().m_lFirstTurn = 0;
  g.Calendar().m_lMonth = 12;
  g.Calendar().m_lWeekOfMonth = 4;
  g.Calendar().AdvanceTurnCalendar();
  EXPECT_EQ(g.Calendar().m_lYear, classGalaxy::FIRST_YEAR + 1);
  EXPECT_EQ(g.Calendar().m_lMonth, 1);
  EXPECT_EQ(g.Calendar().m_lWeekOfMonth, 1);
}

TEST(TurnEngine, TheFirstCalendarStepOfAGameKeepsTheDate) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  ASSERT_NE(g.Turn().m_lFirstTurn, 0);
  g.Calendar().AdvanceTurnCalendar();
  EXPECT_EQ(g.Calendar().GetTurnNumber(), 0);
  EXPECT_EQ(g.Calendar().m_lWeekOfMonth, 1);
  EXPECT_EQ(g.Turn().m_lFirstTurn, 0);
  g.Calendar().AdvanceTurnCalendar();
  EXPECT_EQ(g.Calendar().GetTurnNumber(), 1);
  EXPECT_EQ(g.Calendar().m_lWeekOfMonth, 2);
}

// Long games: both worker modes and two runs of one mode give the same
// state hash after every turn.
// ThreadSanitizer makes every step many times slower: shorter games there.
// AddressSanitizer, several times slower as well, plays the long games
// short too (both modes and the repeated run, over fewer turns); the plain
// build plays them whole. The continued game keeps its length there.
#if defined(QV_TEST_TSAN) || defined(QV_TEST_ASAN)
constexpr LONG kLongGameTurns = 40;
#else
constexpr LONG kLongGameTurns = 300;
#endif
#if defined(QV_TEST_TSAN)
constexpr LONG kContinueTurns = 20;
#else
constexpr LONG kContinueTurns = 100;
#endif

TEST(TurnEngine, AiOnlyGamesGiveTheSameHashesInBothModesAndEveryRun) {
  for (LONG sectors : {5, 18}) {
    const auto sync = Hashes(sectors, kLongGameTurns, AIWorkerMode::Synchronous);
    ASSERT_EQ(sync.size(), static_cast<size_t>(kLongGameTurns)) << sectors;
    EXPECT_NE(sync.front(), sync.back());
    EXPECT_EQ(Hashes(sectors, kLongGameTurns, AIWorkerMode::Synchronous), sync) << sectors;
    EXPECT_EQ(Hashes(sectors, kLongGameTurns, AIWorkerMode::Threaded), sync) << sectors;
  }
}

// A game saved between two turns, loaded into another galaxy and played
// on gives the unbroken run's hashes, in both worker modes.
TEST(TurnEngine, AGameSavedLoadedAndContinuedGivesTheUnbrokenRunsHashes) {
  constexpr LONG kSaveAt = kContinueTurns / 2;
  qvtest::TempFolders folders;
  const std::string path = folders.Root() + "/continue.sav";
  for (AIWorkerMode mode : {AIWorkerMode::Synchronous, AIWorkerMode::Threaded}) {
    const auto unbroken = Hashes(5, kContinueTurns, mode);
    ASSERT_EQ(unbroken.size(), static_cast<size_t>(kContinueTurns));
    {
      AiGame first(5, 6, 11, mode);
      ASSERT_TRUE(first.runner->RunTurns(kSaveAt, kSaveAt * 100));
      ASSERT_EQ(first.scope.Galaxy().Saves().SaveGame(path.c_str()), 1);
    }
    // Into another map, which the load replaces. The game goes on from a
    // second-generation save, which a third must repeat byte for byte.
    AiGame second(8, 3, 12, mode);
    const std::string again = folders.Root() + "/again.sav";
    const std::string third = folders.Root() + "/third.sav";
    ASSERT_TRUE(second.runner->ContinueFrom(path.c_str()));
    ASSERT_EQ(second.scope.Galaxy().Saves().SaveGame(again.c_str()), 1);
    ASSERT_TRUE(second.runner->ContinueFrom(again.c_str()));
    ASSERT_EQ(second.scope.Galaxy().Saves().SaveGame(third.c_str()), 1);
    const std::string againBytes = qvtest::ReadFileBytes(again);
    ASSERT_FALSE(againBytes.empty());
    EXPECT_TRUE(againBytes == qvtest::ReadFileBytes(third));
    ASSERT_TRUE(second.runner->RunTurns(kContinueTurns - kSaveAt, kContinueTurns * 100));
    std::vector<unsigned long long> continued;
    for (const AiTurnRecord& r : second.runner->Records()) continued.push_back(r.stateHash);
    EXPECT_EQ(continued, std::vector<unsigned long long>(unbroken.begin() + kSaveAt, unbroken.end()))
        << (mode == AIWorkerMode::Threaded ? "threaded" : "sync");
  }
}

// What the turn leaves that the file does not hold: the zones of control,
// which a load rebuilds from the planets, the influence each empire
// gathered, which the next turn's history records, and where the main
// thread's random stream stands. The empires' turn raises every planet's
// influence, so zones kept from the last AI moves would not be the map a
// load rebuilds.
TEST(TurnEngine, ALoadedGameHasTheZonesInfluenceAndDrawsOfTheSavedOne) {
  qvtest::TempFolders folders;
  const std::string path = folders.Root() + "/zones.sav";
  const auto state = [](const classGalaxy& g) {
    std::vector<LONG> values;
    const CZOCMap& zones = g_pSectorMapper->GetZOCMap();
    for (LONG row = 0; row < zones.GetRows(); ++row)
      for (LONG col = 0; col < zones.GetCols(); ++col) values.push_back(zones.GetOwner(col, row));
    for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_CIV_SLOTS); ++slot)
      if (const classCivilization* civ = g.GetCivilization(slot))
        for (LONG value : {civ->Influence().m_InfluencePerTurn, civ->Influence().m_InfluenceTotal,
                           civ->Statistics().m_TerritoryShare})
          values.push_back(value);
    values.push_back(static_cast<LONG>(crt_get_state()));
    return values;
  };
  std::vector<LONG> saved;
  {
    AiGame first(5, 4, 7, AIWorkerMode::Synchronous);
    ASSERT_TRUE(first.runner->RunTurns(12, 1200));
    saved = state(first.scope.Galaxy());
    ASSERT_EQ(first.scope.Galaxy().Saves().SaveGame(path.c_str()), 1);
  }
  AiGame second(3, 2, 1, AIWorkerMode::Synchronous);
  ASSERT_TRUE(second.runner->ContinueFrom(path.c_str()));
  EXPECT_EQ(state(second.scope.Galaxy()), saved);
}

// Records each planning hook with the slot that ran it.
class PlanningCiv : public CivilizationState {
 public:
  PlanningCiv(std::vector<std::string>* calls, std::mutex* lock) : m_calls(calls), m_lock(lock) {}
  void PlanDiplomacyTurn() override { Note("diplomacy"); }
  void PlanResearchTurn() override { Note("research"); }
  void PlanMilitaryTurn() override { Note("military"); }
  void PlanProductionTurn() override { Note("production"); }

 private:
  void Note(const char* what) {
    std::lock_guard<std::mutex> hold(*m_lock);
    m_calls->push_back(std::to_string(m_PlayerID) + " " + what);
  }
  std::vector<std::string>* m_calls;
  std::mutex* m_lock;
};

TEST(TurnEngine, TheRoundPlansEveryLivingSlotButTheLocalPlayersInSlotOrder) {
  const struct {
    ULONG local;
    std::vector<LONG> planned;
  } cases[] = {{CIV_SLOT_NONE, {0, 2, 30}}, {2, {0, 30}}, {0, {2, 30}}};
  for (const auto& c : cases) {
    SmallGalaxy world;
    classGalaxy& g = world.Galaxy();
    std::vector<std::string> calls;
    std::mutex lock;
    for (LONG slot : {30, 0, 2, 5}) {
      auto* civ = new PlanningCiv(&calls, &lock);
      civ->m_PlayerID = slot;
      g.SetCivilization(static_cast<ULONG>(slot), civ);
    }
    g.GetCivilization(5)->Banner().m_Eliminated = 1;
    g_ulLocalPlayerID = c.local;
    g.Turn().StartAIThreads();
    g.Turn().RearmAIWorkers();
    EXPECT_TRUE(g.Turn().AreAIWorkersDone());
    std::vector<std::string> expected;
    for (LONG slot : c.planned)
      for (const char* what : {"diplomacy", "research", "military", "production"})
        expected.push_back(std::to_string(slot) + " " + what);
    EXPECT_EQ(calls, expected) << c.local;
    g.Turn().StopAIThreads();
  }
}

// Sleeps in its first empire until its thread is asked to stop.
class BlockingBody : public CAIRoundBody {
 public:
  void PlanEmpire(classCivilization& civ) override {
    planned.push_back(civ.m_PlayerID);
    started = true;
    for (int i = 0; i < 500 && !plat::CurrentThreadCancelRequested(); ++i) plat::SleepFor(10);
  }
  void RunDefections(classGalaxy&) override { defections = true; }
  std::vector<LONG> planned;
  std::atomic<bool> started{false};
  bool defections = false;
};

TEST(TurnEngine, StoppingMidRoundEndsTheWorkerBetweenEmpires) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  for (LONG slot = 0; slot < 4; ++slot) world.AddEmpire(slot);
  g_ulLocalPlayerID = CIV_SLOT_NONE;
  BlockingBody body;
  g.Turn().AIWorker().SetBody(&body);
  g.Turn().SetAIWorkerMode(AIWorkerMode::Threaded);
  g.Turn().StartAIThreads();
  g.Turn().RearmAIWorkers();
  while (!body.started) std::this_thread::yield();
  EXPECT_FALSE(g.Turn().AreAIWorkersDone());
  g.Turn().StopAIThreads();
  EXPECT_EQ(body.planned, std::vector<LONG>{0});
  EXPECT_FALSE(body.defections);
  EXPECT_TRUE(g.Turn().AreAIWorkersDone());
  EXPECT_FALSE(g.Turn().AIWorker().IsRunning());
}

TEST(TurnEngine, TheThreadedRoundWaitsForTheGameStateLockBetweenEmpires) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  std::vector<std::string> calls;
  std::mutex lock;
  for (LONG slot = 0; slot < 3; ++slot) {
    auto* civ = new PlanningCiv(&calls, &lock);
    civ->m_PlayerID = slot;
    g.SetCivilization(static_cast<ULONG>(slot), civ);
  }
  g_ulLocalPlayerID = CIV_SLOT_NONE;
  g.Turn().SetAIWorkerMode(AIWorkerMode::Threaded);
  g.Turn().StartAIThreads();
  {
    GameStateGuard frame;
    g.Turn().RearmAIWorkers();
    // The main thread's frame holds the lock: the round cannot finish (a
    // worker planning without the lock plans the twelve calls well inside
    // the wait), and nothing is planned yet.
    EXPECT_FALSE(g.Turn().AIWorker().WaitForRoundFor(200));
    EXPECT_FALSE(g.Turn().AreAIWorkersDone());
    std::lock_guard<std::mutex> hold(lock);
    EXPECT_TRUE(calls.empty());
  }
  g.Turn().AIWorker().WaitForRound();
  EXPECT_EQ(calls.size(), 12u);
  g.Turn().StopAIThreads();
}

TEST(TurnEngineDeathTest, ReArmingABusyRoundIsAProgrammingError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A body that re-arms from inside the round: the round it is part of has
  // not finished.
  struct Rearming : CAIRoundBody {
    void PlanEmpire(classCivilization&) override { g_pGalaxy->Turn().RearmAIWorkers(); }
  };
  EXPECT_DEATH(
      {
        SmallGalaxy world;
        world.AddEmpire(1);
        Rearming body;
        world.Galaxy().Turn().AIWorker().SetBody(&body);
        world.Galaxy().Turn().StartAIThreads();
        world.Galaxy().Turn().RearmAIWorkers();
      },
      "");
}

TEST(TurnEngine, TheSynchronousRoundLeavesTheMainStreamWhereItWas) {
  SmallGalaxy world;
  world.AddEmpire(1);
  struct Drawing : CAIRoundBody {
    void PlanEmpire(classCivilization&) override { first = crt_rand(); }
    int first = -1;
  } body;
  classGalaxy& g = world.Galaxy();
  g.Turn().AIWorker().SetBody(&body);
  g.Turn().StartAIThreads();
  crt_srand(99);
  const int expectedNext = [] {
    crt_srand(99);
    return crt_rand();
  }();
  crt_srand(99);
  g.Turn().RearmAIWorkers();
  EXPECT_EQ(crt_rand(), expectedNext);
  // The round drew from the stream of (seed, turn, worker role).
  crt_srand(TurnStreamSeed(g.Settings().m_lGameSeed, g.Calendar().GetTurnNumber(), RANDOM_ROLE_AI_WORKER));
  EXPECT_EQ(body.first, crt_rand());
  g.Turn().StopAIThreads();
}

TEST(TurnEngine, AStuckBattleGateOpensAfterTenThousandFrames) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  g.Turn().m_lTurnPhase = 1;
  g_bPreventMoveShip = true;
  for (int frame = 1; frame < 10000; ++frame) g.Turn().UpdateTurn(20);
  EXPECT_TRUE(g_bPreventMoveShip);
  EXPECT_EQ(g.Turn().GetTurnPhase(), 1);
  EXPECT_EQ(world.Log().find("PreventMoveShip getting stuck!"), std::string::npos);
  g.Turn().UpdateTurn(20);
  EXPECT_FALSE(g_bPreventMoveShip);
  EXPECT_NE(world.Log().find("PreventMoveShip getting stuck!"), std::string::npos);
}

TEST(TurnEngine, RequestingTheNextTurnWithNoUnitsEndsThePlayersTurn) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  g.Turn().m_lTurnPhase = 0;
  EXPECT_EQ(g.Turn().RequestNextTurn(), 0);
  EXPECT_EQ(g.Turn().GetTurnPhase(), 1);
  EXPECT_EQ(g.Turn().m_lEndTurnRequested, 0);
  EXPECT_EQ(g.Turn().m_lFirstTurn, 0);
}

}  // namespace
