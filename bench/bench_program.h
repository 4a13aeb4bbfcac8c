// Included ahead of every benchmark file: every *_bench.cpp is written as a
// program of its own, and they are linked into two programs, qv_bench and
// qv_bench_scene (bench/CMakeLists.txt), so the plain build links two
// instead of one per file.
//
// Each file is compiled with QV_BENCH_NAME (its name, e.g. "astar_bench")
// and QV_BENCH_MAIN (the name its main gets instead of main) defined, so a
// file needs nothing for it:
// - its main becomes QV_BENCH_MAIN, which its program runs when asked for
//   that name (build/bench/<name>, a link to the program, or
//   "qv_bench <name>");
// - the benchmarks its BENCHMARK lines register are held under its name and
//   registered only when that name runs, so a run shows the benchmarks of
//   the file asked for and nothing else, as its own program did.
//
// A file compiled alone gets this header with -include and the two names
// from the command line. In a batch (several files in one translation unit,
// bench/CMakeLists.txt) the batch defines the two names, includes this
// header and then the file, and takes the names, main's renaming and the
// registration's back before the next file: so this header is included once
// per file, and only its declarations are guarded.
#ifndef QV_BENCH_PROGRAM_H
#define QV_BENCH_PROGRAM_H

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

// The file's program object, named after its main so the files of a batch
// each have their own.
#define QV_BENCH_JOIN_(a, b) a##b
#define QV_BENCH_JOIN(a, b) QV_BENCH_JOIN_(a, b)

#endif  // QV_BENCH_PROGRAM_H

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
const qvbench::BenchProgram QV_BENCH_JOIN(s_program_, QV_BENCH_MAIN)(
    QV_BENCH_NAME, static_cast<int (*)()>(&QV_BENCH_MAIN), static_cast<int (*)(int, char**)>(&QV_BENCH_MAIN));
}  // namespace

// Last, so nothing above is renamed: the file's main.
#define main QV_BENCH_MAIN
#endif
