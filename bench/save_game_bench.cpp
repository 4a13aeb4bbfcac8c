// Saving and loading a whole game of the largest galaxy (18 x 18 sectors),
// beside a plain copy of the same bytes: the saved file's bytes copied into
// a new buffer and written to a file the same way (plat::ReplaceFile). The
// ratio of each to the plain copy is printed ("x_copy"), with the file size
// ("bytes") and the time per save or load.
//
// The games: the runner's game of that size (13 empires, the AI benches'
// seed, bench/ai_bench_game.h) at its first turn and after 300 turns, which
// the target is about; and two hand-built ones, one with what a new game of
// that size holds (13 empires, 1,000 stars, 2,000 planets with 13 colonies,
// a few ships each) and one with a late game's numbers (3,000 planets,
// 1,500 colonies, 2,000 ships, 300 rally points), which need no data set
// and no played turns. Target: a turn-300 game saves and loads in at most
// 250 ms each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/ai_bench_game.h"
#include "bench/bench_map.h"
#include "core/membuffer.h"
#include "empire/civilization.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_research.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ship_registry.h"
#include "galaxy/sector_mapper.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kSaveSectors = MAX_SECTORS_ACROSS;
constexpr LONG kSaveTiles = kSaveSectors * TILES_PER_SECTOR;
constexpr LONG kSaveEmpires = 13;

struct Shape {
  LONG stars, planets, colonies, ships, rallyPoints;
};

class SavedGame {
 public:
  explicit SavedGame(const Shape& shape) {
    m_previousMapper = g_pSectorMapper;
    g_pSectorMapper = &m_mapper;
    classGalaxy& g = m_scope.Galaxy();
    g.Settings().SetGalaxySize(5, false);
    g_ulLocalPlayerID = 0;
    qvbench::BenchValues values;
    for (LONG slot = 0; slot < kSaveEmpires; ++slot) {
      auto* civ = new CivilizationState();
      civ->m_PlayerID = slot;
      civ->Banner().m_RaceID = slot;
      civ->Banner().m_CivType = CIV_TYPE_MAJOR;
      civ->Research().m_TechPoints.assign(200, 0);
      g.SetCivilization(static_cast<ULONG>(slot), civ);
    }
    for (LONG i = 0; i < shape.stars; ++i) {
      auto* star = new classStar();
      star->SetIndex(i);
      star->SetSectorMapper(&m_mapper);
      star->SetTilePosition(values.Next(kSaveTiles), values.Next(kSaveTiles));
      g.Objects().SetStar(i, star);
    }
    for (LONG i = 0; i < shape.planets; ++i) {
      auto* planet = new classPlanet();
      planet->SetIndex(i);
      planet->SetSectorMapper(&m_mapper);
      planet->SetTilePosition(values.Next(kSaveTiles), values.Next(kSaveTiles));
      // Off the map, as the bench measures the file and not surface making.
      planet->SetActive(false);
      planet->m_lPlanetClass = 3 + values.Next(12);
      g.Objects().SetPlanet(i, planet);
      if (i < shape.colonies) {
        planet->QVObject::SetOwner(i % kSaveEmpires);
        auto* colony = new classColony();
        colony->SetPlanetIndex(i);
        colony->m_lOwner = i % kSaveEmpires;
        colony->m_lPopulation = 500 + values.Next(20000);
        g.Objects().SetColony(i, colony);
      }
    }
    g.Objects().SetObjectCounts(shape.stars, shape.planets, 0, 0, 0, 0);
    for (LONG i = 0; i < shape.ships; ++i) {
      classStarShip* ship = g.ShipRegistry().NewShipOfType(nullptr, i % kSaveEmpires, nullptr);
      ship->SetTilePosition(values.Next(kSaveTiles), values.Next(kSaveTiles));
    }
    for (LONG i = 0; i < shape.rallyPoints; ++i) g.Objects().NewRallyPoint(i % kSaveEmpires);
    // A folder of the bench's own: never the player's saves.
    m_path =
        (std::filesystem::temp_directory_path() / ("qv_save_bench_" + std::to_string(::getpid()) + ".sav"))
            .string();
  }
  ~SavedGame() {
    m_scope.Galaxy().Clearing().KillGalaxyObjects();
    g_pSectorMapper = m_previousMapper;
    plat::DeleteFile(m_path);
  }

  classGalaxy& Galaxy() { return m_scope.Galaxy(); }
  const std::string& Path() const { return m_path; }
  std::string Bytes() {
    MemBuffer out(8u << 20, 1u << 20, nullptr);
    Galaxy().Saves().BuildSaveFile(out);
    void* data = nullptr;
    DWORD size = 0;
    out.GetData(data, size);
    return std::string(static_cast<const char*>(data), size);
  }

 private:
  CSectorMapper m_mapper;
  CSectorMapper* m_previousMapper;
  GalaxyScope m_scope;
  std::string m_path;
};

const Shape kStart{1000, 2000, 13, 39, 0};
const Shape kLate{1000, 3000, 1500, 2000, 300};

// The plain copy: the same bytes into a fresh buffer and onto the disk.
double PlainCopySeconds(const std::string& bytes, const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<char> copy(bytes.size());
  std::memcpy(copy.data(), bytes.data(), bytes.size());
  plat::ReplaceFile(path, copy.data(), copy.size());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, double seconds, double copySeconds, size_t bytes) {
  const double iterations = static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["x_copy"] = copySeconds > 0 ? (seconds / iterations) / (copySeconds / iterations) : 0;
}

void BM_Save(benchmark::State& state, const Shape& shape) {
  SavedGame game(shape);
  const std::string bytes = game.Bytes();
  double seconds = 0;
  double copySeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    game.Galaxy().Saves().SaveGame(game.Path().c_str());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    copySeconds += PlainCopySeconds(bytes, game.Path() + ".copy");
    state.ResumeTiming();
  }
  Report(state, seconds, copySeconds, bytes.size());
  plat::DeleteFile(game.Path() + ".copy");
}

void BM_Load(benchmark::State& state, const Shape& shape) {
  SavedGame game(shape);
  const std::string bytes = game.Bytes();
  game.Galaxy().Saves().SaveGame(game.Path().c_str());
  double seconds = 0;
  double copySeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (game.Galaxy().Saves().LoadGame(game.Path().c_str()) != 1)
      state.SkipWithError("the saved game did not load");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    copySeconds += PlainCopySeconds(bytes, game.Path() + ".copy");
    state.ResumeTiming();
  }
  Report(state, seconds, copySeconds, bytes.size());
  plat::DeleteFile(game.Path() + ".copy");
}

// The runner's game: made once, saved at its first turn, played unbroken to
// turn 300 and saved again. Each capture then loads the save of its turn
// the runner's way (CAIGameRunner::ContinueFrom, then the observer's
// settings no save holds, as apps/aigame does). Kept for the program's
// life: its galaxy and the runner's processes would outlive what they use
// at exit.
constexpr LONG kLargestSize = 5;
constexpr LONG kRunnerTurns[] = {0, 300};

std::string RunnerSavePath(LONG turn) {
  return (std::filesystem::temp_directory_path() /
          ("qv_save_bench_" + std::to_string(::getpid()) + "_turn" + std::to_string(turn) + ".sav"))
      .string();
}

qvbench::AiBenchGame& SavedRunnerGame() {
  static auto* game = [] {
    auto* made =
        new qvbench::AiBenchGame(kSaveSectors, AIWorkerMode::Synchronous, qvbench::AiBenchMap::Runner);
    for (LONG turn : kRunnerTurns) {
      made->PlayTo(turn);
      made->scope.Galaxy().Saves().SaveGame(RunnerSavePath(turn).c_str());
    }
    return made;
  }();
  return *game;
}

// The game of that turn, loaded from its save; false when it did not load.
bool ContinueRunnerGame(LONG turn) {
  qvbench::AiBenchGame& game = SavedRunnerGame();
  if (!game.runner->ContinueFrom(RunnerSavePath(turn).c_str())) return false;
  aigame::RunOptions options;
  options.size = kLargestSize;
  options.empires = qvbench::kAiBenchEmpires;
  options.seed = qvbench::kAiBenchSeed;
  aigame::ObserveAsAITest(game.scope.Galaxy(), options);
  return true;
}

std::string FileBytes(const std::string& path) {
  std::string bytes;
  plat::ReadWholeFile(path, bytes);
  return bytes;
}

void BM_RunnerSave(benchmark::State& state, LONG turn) {
  if (!ContinueRunnerGame(turn)) state.SkipWithError("the runner's save did not load");
  classGalaxy& galaxy = SavedRunnerGame().scope.Galaxy();
  const std::string path = RunnerSavePath(turn) + ".again";
  const std::string bytes = FileBytes(RunnerSavePath(turn));
  double seconds = 0;
  double copySeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    galaxy.Saves().SaveGame(path.c_str());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    copySeconds += PlainCopySeconds(bytes, path + ".copy");
    state.ResumeTiming();
  }
  Report(state, seconds, copySeconds, bytes.size());
  state.counters["turn"] = static_cast<double>(galaxy.Calendar().GetTurnNumber());
  plat::DeleteFile(path + ".copy");
  plat::DeleteFile(path);
}

void BM_RunnerLoad(benchmark::State& state, LONG turn) {
  SavedRunnerGame();
  const std::string path = RunnerSavePath(turn);
  const std::string bytes = FileBytes(path);
  double seconds = 0;
  double copySeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!ContinueRunnerGame(turn)) state.SkipWithError("the runner's save did not load");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    copySeconds += PlainCopySeconds(bytes, path + ".copy");
    state.ResumeTiming();
  }
  Report(state, seconds, copySeconds, bytes.size());
  plat::DeleteFile(path + ".copy");
}

BENCHMARK_CAPTURE(BM_RunnerSave, runner_turn_0, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RunnerLoad, runner_turn_0, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RunnerSave, runner_turn_300, 300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RunnerLoad, runner_turn_300, 300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Save, start_of_game, kStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Load, start_of_game, kStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Save, late_game_numbers, kLate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Load, late_game_numbers, kLate)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (LONG turn : kRunnerTurns) plat::DeleteFile(RunnerSavePath(turn));
  return 0;
}
