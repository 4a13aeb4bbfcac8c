// An empire's ability totals count the ability bonuses of its starbases, so
// every recalculation walks the galaxy's whole ship list. RecalcAllAbilities
// walks it once for all 36 abilities; the reference is 36 RecalcAbility
// calls, one walk each. Both run for one empire against ship lists of 100,
// 1,000 and 10,000 objects (a quarter of them starbases with modules, the
// owners spread over four empires); the ratio of the two is printed per
// size (about 36 when the walk is all the work).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "empire/civilization.h"
#include "empire/civilization_abilities.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_scope.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

// A galaxy installed for the run, with the measured empire in slot 0.
struct AbilityWorld {
  explicit AbilityWorld(int objects) {
    civ = new CivilizationState();
    scope.Galaxy().SetCivilization(0, civ);
    for (int i = 0; i < NUM_ABILITIES; ++i) civ->Abilities().SetRaceAbility(i, i);
    for (int n = 0; n < objects; ++n) {
      auto* ship = new classStarShip();
      ship->QVObject::SetOwner(n % 4);
      if (n % 4 == 1) {
        ship->m_pStarbase = std::make_unique<classStarbase>();
        ship->m_pStarbase->m_dwBuiltCount = 1;
        for (int i = 0; i < NUM_ABILITIES; ++i) ship->m_pStarbase->m_AbilityBonus[i] = (n + i) % 5;
      }
      scope.Galaxy().Objects().AddShipToList(ship);
    }
  }
  GalaxyScope scope;
  classCivilization* civ;
};

void RecalcAllAbilitiesOneWalk(benchmark::State& state) {
  AbilityWorld world(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    world.civ->Abilities().RecalcAllAbilities();
    benchmark::DoNotOptimize(world.civ->Abilities().m_Ability[NUM_ABILITIES - 1]);
  }
}
BENCHMARK(RecalcAllAbilitiesOneWalk)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void RecalcAbilityThirtySixTimes(benchmark::State& state) {
  AbilityWorld world(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (int i = 0; i < NUM_ABILITIES; ++i) benchmark::DoNotOptimize(world.civ->Abilities().RecalcAbility(i));
  }
}
BENCHMARK(RecalcAbilityThirtySixTimes)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration by benchmark and size, for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.benchmark_name();
      const std::size_t slash = name.rfind('/');
      if (slash != std::string::npos && run.iterations > 0)
        m_Times[name.substr(0, slash)][std::stoi(name.substr(slash + 1))] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, std::map<int, double>> m_Times;
};

}  // namespace

int main(int argc, char** argv) {
  SetDebugFile("/dev/null");
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& oneWalk = reporter.m_Times["RecalcAllAbilitiesOneWalk"];
  const auto& single = reporter.m_Times["RecalcAbilityThirtySixTimes"];
  for (const auto& [objects, time] : oneWalk) {
    const auto reference = single.find(objects);
    if (reference == single.end() || time <= 0) continue;
    std::printf("abilities, %d objects: one walk %.1f us, 36 recalculations %.1f us, ratio %.1f\n", objects,
                time, reference->second, reference->second / time);
  }
  benchmark::Shutdown();
  return 0;
}
