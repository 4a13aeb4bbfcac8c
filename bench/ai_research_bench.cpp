// The AI's research choice per personality over technology trees of 100 and
// 300 technologies, against a reference that compares the category, branch
// and identifier texts in every row instead of the keys the tree was
// interned to; both choose alike, draw for draw. Then the economy rates of
// one empire per personality. The table after the benchmarks prints each
// choice's median time and the reference's ratio. Nothing asserts a time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_civilization.h"
#include "ai/research_rules.h"
#include "bench/ai_bench_game.h"
#include "bench/best_of_runs.h"
#include "data/tech.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kSlot = 1;
constexpr LONG kResearchTurn = 150;

struct Personality {
  const char* name;
  LONG code;
  ResearchPersonality rules;
};

constexpr Personality kPersonalities[] = {
    {"Default", AI_PERSONALITY_GENERAL, ResearchPersonality::Default},
    {"Crazy", AI_PERSONALITY_CRAZY, ResearchPersonality::Crazy},
    {"Diplomat", AI_PERSONALITY_DIPLOMAT, ResearchPersonality::Diplomat},
    {"Vorkash", AI_PERSONALITY_VORKASH, ResearchPersonality::Vorkash},
};

// A galaxy with a tree of n technologies, every category the rows name
// spread over the branches, a few prerequisites, and one empire of the
// personality in slot 1 that knows every tenth technology.
class ResearchFixture {
 public:
  ResearchFixture(LONG techs, LONG personality) {
    classGalaxy& g = m_scope.Galaxy();
    g.Settings().SetGalaxySize(3, true);
    g.Calendar().SetTurnNumber(kResearchTurn);
    DWORD state = 2226;
    const auto next = [&state](DWORD below) {
      state = state * 1103515245u + 12345u;
      return (state >> 8) % below;
    };
    for (LONG t = 0; t < techs; ++t) {
      classTech* tech = g.Techs().GetOrCreateTech(("Tech" + std::to_string(t)).c_str());
      const DWORD category = next(TECH_CAT_COUNT);
      tech->m_Category = category == 0 ? "Sensors" : kTechCategoryNames[category];
      const DWORD branch = next(TECH_BRANCH_COUNT);
      tech->m_KindTag = branch == 0 ? "Science" : kTechBranchNames[branch];
      tech->m_AIValue = static_cast<LONG>(next(12));
      tech->m_Cost = 100 + next(3000);
      if (t > 10) tech->m_Requirements[0] = static_cast<LONG>(next(static_cast<DWORD>(t / 2)));
    }
    g.Techs().CacheSpecialTechIds();
    m_civ = NewCivilizationForPersonality(personality, 0).release();
    m_civ->m_PlayerID = kSlot;
    m_civ->Banner().m_CivType = CIV_TYPE_MAJOR;
    m_civ->Treasury().m_ResearchExpenses = 120;
    m_civ->Statistics().m_MilitaryMight = 300;
    m_civ->AI().m_IdleColonyShare = 40;
    g.SetCivilization(static_cast<ULONG>(kSlot), m_civ);
    m_civ->Research().ResetResearchForGalaxy();
    for (LONG t = 0; t < techs; t += 10) m_civ->Research().SetTechKnown(t);
    m_previousLocal = g_ulLocalPlayerID;
    g_ulLocalPlayerID = CIV_SLOT_NONE;
  }
  ~ResearchFixture() { g_ulLocalPlayerID = m_previousLocal; }

  void Choose(ResearchPersonality rules, bool byNames) {
    m_civ->Research().m_ResearchTarget = -1;
    ChooseResearchFor(*m_civ, rules, byNames);
  }
  classCivilization& Civ() { return *m_civ; }

 private:
  GalaxyScope m_scope;
  classCivilization* m_civ = nullptr;
  ULONG m_previousLocal = 0;
};

void BM_ChooseResearch(benchmark::State& state) {
  const Personality& p = kPersonalities[state.range(0)];
  const bool byNames = state.range(2) != 0;
  ResearchFixture fixture(static_cast<LONG>(state.range(1)), p.code);
  crt_srand(7);
  for (auto _ : state) fixture.Choose(p.rules, byNames);
  state.SetLabel(std::string(p.name) + (byNames ? " by names" : " by keys"));
}
BENCHMARK(BM_ChooseResearch)->ArgsProduct({{0, 1, 2, 3}, {100, 300}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_SetEconomyRates(benchmark::State& state) {
  const Personality& p = kPersonalities[state.range(0)];
  ResearchFixture fixture(100, p.code);
  for (auto _ : state) fixture.Civ().AI().SetEconomyRates();
  state.SetLabel(p.name);
}
BENCHMARK(BM_SetEconomyRates)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The median of a run of calls, in microseconds.
template <typename Fn>
double MedianMicros(Fn&& fn, int calls) {
  std::vector<double> times;
  for (int i = 0; i < calls; ++i) {
    const auto a = std::chrono::steady_clock::now();
    fn();
    const auto b = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::micro>(b - a).count());
  }
  return qvbench::Median(times);
}

void PrintTable() {
  std::printf("\nResearch choice, median of 200 calls (us): keys, names per row, ratio\n");
  for (const Personality& p : kPersonalities)
    for (LONG techs : {100, 300}) {
      ResearchFixture fixture(techs, p.code);
      crt_srand(7);
      const double keys = MedianMicros([&] { fixture.Choose(p.rules, false); }, 200);
      crt_srand(7);
      const double names = MedianMicros([&] { fixture.Choose(p.rules, true); }, 200);
      std::printf("  %-9s %4ld techs %10.1f %10.1f %7.2fx\n", p.name, static_cast<long>(techs), keys, names,
                  keys > 0.0 ? names / keys : 0.0);
    }
}

}  // namespace

int main(int argc, char** argv) { return qvbench::RunBenchmarksThenTable(argc, argv, &PrintTable); }
