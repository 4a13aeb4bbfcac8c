// String-table parsing must grow linearly with the file: a damaged table
// with tens of thousands of "[entry]" markers on one line once took time
// quadratic in the line's length. Parses such a line of 10,000 and of 40,000
// entries and prints both times and their ratio (about 4 when linear, about
// 16 when quadratic).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/string_table.h"
#include "platform/safeguards.h"

namespace {

std::string OneLine(int entries) {
  std::string text = "[TABLEALIAS Menu]\n";
  for (int i = 0; i < entries; ++i) text += "[Entry" + std::to_string(i) + "]";
  text += " text\n";
  return text;
}

void ParseOneLine(benchmark::State& state) {
  const std::string text = OneLine(static_cast<int>(state.range(0)));
  std::vector<char> bytes;
  for (auto _ : state) {
    state.PauseTiming();
    bytes.assign(text.begin(), text.end());
    bytes.resize(text.size() + 10, '\0');
    StringTable table;
    state.ResumeTiming();
    table.Parse(bytes.data(), static_cast<unsigned>(bytes.size()), "bench");
    benchmark::DoNotOptimize(table.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(ParseOneLine)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration by its entry count, for the ratio.
class ScalingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.benchmark_name();
      const std::size_t slash = name.rfind('/');
      if (slash != std::string::npos && run.iterations > 0)
        m_Millis[std::stoi(name.substr(slash + 1))] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<int, double> m_Millis;
};

}  // namespace

int main(int argc, char** argv) {
  SetDebugFile("/dev/null");
  benchmark::Initialize(&argc, argv);
  ScalingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto small = reporter.m_Millis.find(10000), large = reporter.m_Millis.find(40000);
  if (small != reporter.m_Millis.end() && large != reporter.m_Millis.end() && small->second > 0) {
    std::printf(
        "string table, one line: 10000 entries %.2f ms, 40000 entries %.2f ms, ratio %.1f (linear 4)\n",
        small->second, large->second, large->second / small->second);
  }
  benchmark::Shutdown();
  return 0;
}
