// The trade screen's amount search: the least money a partner takes for a
// deal, looked for while the player drags the popup's slider. With a
// treasury of 1,000,000 the design's walk evaluates the deal once per
// amount; the bisection of FindAcceptableAmount evaluates it about twenty
// times. Both run on the same deal (the partner gives influence it values
// at 400,000; the player pays, and money from so rich a treasury is worth
// about half to the partner), must find the same amount, and the ratio of
// their times is printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/bench_map.h"
#include "core/debug_log.h"
#include "empire/civilization.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "empire/trade_deal.h"
#include "tests/game/empire/trade_amount_walk.h"
#include "platform/safeguards.h"

namespace tradeamountbench {

constexpr LONG kTreasury = 1000000;
constexpr LONG kStart = 100;

// Two major empires at peace; the local player (slot 0) holds the treasury.
class TradeBenchWorld {
 public:
  TradeBenchWorld() {
    for (ULONG slot : {0u, 1u}) {
      auto* civ = new CivilizationState();
      civ->m_PlayerID = static_cast<LONG>(slot);
      civ->Banner().m_CivType = CIV_TYPE_MAJOR;
      civ->Statistics().m_MilitaryMight = 100;
      civ->Race().m_IntelligenceRating = 50;
      m_map.Galaxy().SetCivilization(slot, civ);
    }
    m_map.Galaxy().GetCivilization(0)->Relations().SetRelation(1, 5);
    m_map.Galaxy().GetCivilization(1)->Relations().SetRelation(0, 5);
    m_map.Galaxy().GetCivilization(0)->Treasury().m_Treasury = kTreasury;
    deal.localSlot = 0;
    deal.partnerSlot = 1;
    deal.state = TRADE_STATE_NEGOTIATION;
    TradeItem influence;
    influence.kind = TRADE_ITEM_MONEY;
    influence.id = TRADE_INFLUENCE_ID;
    influence.amount = 200000;
    deal.partnerOffer.push_back(influence);
  }
  TradeDeal deal;

 private:
  qvbench::LargestMapGalaxy m_map;
};

std::map<std::string, double> g_Millis;
LONG g_Found[2] = {-1, -1};

void AmountSearch(benchmark::State& state) {
  TradeBenchWorld world;
  const bool walk = state.range(0) == 0;
  LONG found = -1;
  for (auto _ : state) {
    found = walk ? qvtest::WalkAcceptableAmount(world.deal, kStart, kTreasury, 0)
                 : FindAcceptableAmount(world.deal, kStart, kTreasury, 0);
    benchmark::DoNotOptimize(found);
  }
  g_Found[walk ? 0 : 1] = found;
}
BENCHMARK(AmountSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.iterations > 0) g_Millis[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace tradeamountbench

int main(int argc, char** argv) {
  SetDebugFile("/dev/null");
  benchmark::Initialize(&argc, argv);
  tradeamountbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto walk = tradeamountbench::g_Millis.find("AmountSearch/0"),
             bisect = tradeamountbench::g_Millis.find("AmountSearch/1");
  if (walk != tradeamountbench::g_Millis.end() && bisect != tradeamountbench::g_Millis.end() &&
      bisect->second > 0) {
    std::printf(
        "trade amount search at a treasury of %ld: walk %.3f ms, bisection %.4f ms, ratio %.0f; "
        "amounts %ld and %ld (%s)\n",
        static_cast<long>(tradeamountbench::kTreasury), walk->second, bisect->second,
        walk->second / bisect->second, static_cast<long>(tradeamountbench::g_Found[0]),
        static_cast<long>(tradeamountbench::g_Found[1]),
        tradeamountbench::g_Found[0] == tradeamountbench::g_Found[1] ? "the same" : "DIFFERENT");
  }
  benchmark::Shutdown();
  return 0;
}
