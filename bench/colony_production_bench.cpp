// The computer empires' colony production (ProcessColonyProduction) per
// empire on the largest galaxy at turn 300 of an AI-only game (13 empires,
// the shared seed), with the strongest rival's ship looked up once per pass
// (the game's way) and again for every colony (the reference), and their
// ratio. Each empire is measured by the rules of its class, from the same
// draws; the pass changes projects and the treasury, so every timed pass
// starts from a saved copy of the game's state. Timed runs, printed;
// nothing asserts a time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ai/ai_civilization.h"
#include "ai/colony_production.h"
#include "bench/ai_bench_game.h"
#include "core/membuffer.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_saves.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

ProductionRules RulesOf(classCivilization* civ) {
  if (dynamic_cast<classAICivilization_Vorkash*>(civ) != nullptr) return ProductionRules::Vorkash;
  if (dynamic_cast<classAICivilization_Diplomat*>(civ) != nullptr) return ProductionRules::Diplomat;
  if (dynamic_cast<classAICivilization_Crazy*>(civ) != nullptr) return ProductionRules::Crazy;
  if (dynamic_cast<classAICivilization_MorVane*>(civ) != nullptr) return ProductionRules::MorVane;
  if (dynamic_cast<classAICivilization_MinorRace*>(civ) != nullptr) return ProductionRules::MinorRace;
  return ProductionRules::General;
}

std::string SaveGame(classGalaxy& galaxy) {
  MemBuffer out(nullptr);
  galaxy.Saves().BuildSaveFile(out);
  void* data = nullptr;
  DWORD size = 0;
  out.GetData(data, size);
  return std::string(static_cast<const char*>(data), size);
}

// Milliseconds of one pass of every AI empire, the median of three, each
// from the saved state.
double PassMs(classGalaxy& galaxy, const std::string& saved, bool cacheRival) {
  std::vector<double> times;
  for (int run = 0; run < 3; ++run) {
    galaxy.Saves().LoadGameFromMemory(saved.data(), static_cast<DWORD>(saved.size()));
    crt_srand(2226);
    double total = 0.0;
    for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_MAJOR_CIV_SLOTS); ++slot) {
      classCivilization* civ = galaxy.GetCivilization(slot);
      if (civ == nullptr || civ->Banner().m_Eliminated ||
          dynamic_cast<classAICivilization_General*>(civ) == nullptr)
        continue;
      const auto start = std::chrono::steady_clock::now();
      RunAIColonyProduction(*civ, RulesOf(civ), cacheRival);
      total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    times.push_back(total);
  }
  std::sort(times.begin(), times.end());
  return times[1];
}

}  // namespace

int main() {
  qvbench::AiBenchGame game(18, AIWorkerMode::Synchronous, qvbench::AiBenchMap::Runner);
  game.PlayTo(300);
  classGalaxy& galaxy = game.scope.Galaxy();
  LONG empires = 0;
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_MAJOR_CIV_SLOTS); ++slot) {
    classCivilization* civ = galaxy.GetCivilization(slot);
    if (civ != nullptr && !civ->Banner().m_Eliminated &&
        dynamic_cast<classAICivilization_General*>(civ) != nullptr)
      ++empires;
  }
  const auto hash = static_cast<unsigned long long>(galaxy.Saves().ComputeStateHash());
  const std::string saved = SaveGame(galaxy);
  const double cached = PassMs(galaxy, saved, true);
  const double uncached = PassMs(galaxy, saved, false);
  std::printf("ProcessColonyProduction, 18 x 18 sectors, turn %ld, %ld AI empires, state hash %016llx\n",
              static_cast<long>(galaxy.Calendar().GetTurnNumber()), static_cast<long>(empires), hash);
  std::printf("%-28s %10.3f ms per empire\n", "rival cached per pass", empires > 0 ? cached / empires : 0.0);
  std::printf("%-28s %10.3f ms per empire\n", "rival looked up per colony",
              empires > 0 ? uncached / empires : 0.0);
  std::printf("%-28s %10.2f\n", "ratio", cached > 0.0 ? uncached / cached : 0.0);
  return 0;
}
