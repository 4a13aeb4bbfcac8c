// Included ahead of every benchmark file (bench/CMakeLists.txt passes it
// with -include): every *_bench.cpp is written as a program of its own, and
// they are linked into two programs, qv_bench and qv_bench_scene
// (bench/CMakeLists.txt), so the plain build links two instead of one per
// file.
//
// The build compiles each file with QV_BENCH_NAME (its name, e.g.
// "astar_bench") and QV_BENCH_MAIN (the name its main gets instead of
// main), so a file needs nothing for it:
// - its main becomes QV_BENCH_MAIN, which its program runs when asked for
//   that name (build/bench/<name>, a link to the program, or
//   "qv_bench <name>");
// - the benchmarks its BENCHMARK lines register are held under its name and
//   registered only when that name runs, so a run shows the benchmarks of
//   the file asked for and nothing else, as its own program did.
#pragma once

#include <benchmark/benchmark.h>

namespace qvbench {

// One benchmark file: its name and its main, which takes either form.
struct BenchProgram {
  BenchProgram(const char* name, int (*plain)(), int (*withArgs)(int, char**));
};

}  // namespace qvbench

namespace benchmark::internal {
// Keeps a benchmark of the file `program` until that file runs.
Benchmark* HoldForBenchProgram(const char* program, Benchmark* benchmark);
}  // namespace benchmark::internal

#if defined(QV_BENCH_NAME) && defined(QV_BENCH_MAIN)
// The BENCHMARK macros register through this name; from here on they hand
// their benchmark to the file's list instead (the library's own inline
// functions above were compiled with the real one).
#define RegisterBenchmarkInternal(benchmark) HoldForBenchProgram(QV_BENCH_NAME, benchmark)

// The file's main is one of these two; the other stays undefined (weak, so
// its address is null).
__attribute__((weak)) int QV_BENCH_MAIN();
__attribute__((weak)) int QV_BENCH_MAIN(int argc, char** argv);

namespace {
const qvbench::BenchProgram s_qvBenchProgram(QV_BENCH_NAME, static_cast<int (*)()>(&QV_BENCH_MAIN),
                                             static_cast<int (*)(int, char**)>(&QV_BENCH_MAIN));
}  // namespace

// Last, so nothing above is renamed: the file's main.
#define main QV_BENCH_MAIN
#endif
