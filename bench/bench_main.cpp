// qv_bench and qv_bench_scene: the benchmark files of bench/ in two
// programs (see bench_program.h and bench/CMakeLists.txt). Which file runs
// follows from the name the program was started by: build/bench/<name> is a
// link to the program holding it, so "build/bench/astar_bench ARGS" runs as
// that file's own program did. Started by its own name, the first argument
// names the file; "--list" prints the program's names, one a line (./dev
// bench runs each in turn, each in a process of its own, as the separate
// programs ran).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_program.h"
#include "platform/safeguards.h"

namespace {

struct BenchFile {
  int (*plain)() = nullptr;
  int (*withArgs)(int, char**) = nullptr;
  std::vector<benchmark::internal::Benchmark*> held;
};

// Filled by the files' static objects, before main.
std::map<std::string, BenchFile>& BenchFiles() {
  static std::map<std::string, BenchFile> files;
  return files;
}

const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

int RunBenchFile(BenchFile& file, int argc, char** argv) {
  for (benchmark::internal::Benchmark* held : file.held) benchmark::internal::RegisterBenchmarkInternal(held);
  file.held.clear();
  if (file.withArgs != nullptr) return file.withArgs(argc, argv);
  if (file.plain != nullptr) return file.plain();
  std::fprintf(stderr, "%s has no main\n", argv[0]);
  return 2;
}

int Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s NAME [ARGS...]   run one benchmark file (build/bench/NAME ARGS is the same)\n"
               "       %s --list           the names\n",
               program, program);
  return 2;
}

}  // namespace

namespace qvbench {
BenchProgram::BenchProgram(const char* name, int (*plain)(), int (*withArgs)(int, char**)) {
  BenchFile& file = BenchFiles()[name];
  file.plain = plain;
  file.withArgs = withArgs;
}
}  // namespace qvbench

namespace benchmark::internal {
Benchmark* HoldForBenchProgram(const char* program, Benchmark* benchmark) {
  BenchFiles()[program].held.push_back(benchmark);
  return benchmark;
}
}  // namespace benchmark::internal

int main(int argc, char** argv) {
  auto named = BenchFiles().find(BaseName(argv[0]));
  if (named != BenchFiles().end()) return RunBenchFile(named->second, argc, argv);
  if (argc < 2) return Usage(BaseName(argv[0]));
  if (std::strcmp(argv[1], "--list") == 0) {
    for (const auto& [name, file] : BenchFiles()) std::printf("%s\n", name.c_str());
    return 0;
  }
  named = BenchFiles().find(argv[1]);
  if (named == BenchFiles().end()) {
    std::fprintf(stderr, "%s: no benchmark named '%s' (--list)\n", BaseName(argv[0]), argv[1]);
    return 2;
  }
  // The file's main sees its own name first, as when it was a program.
  return RunBenchFile(named->second, argc - 1, argv + 1);
}
