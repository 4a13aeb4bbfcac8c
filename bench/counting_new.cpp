// The counting operator new of the benchmarks that report allocations per
// call. Linked only into those programs.
#include "bench/counting_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/safeguards.h"

namespace {
std::atomic<unsigned long> g_Allocations{0};
}  // namespace

namespace qvbench {
unsigned long AllocationCount() { return g_Allocations.load(std::memory_order_relaxed); }
}  // namespace qvbench

// Kept out of line: inlined into a caller, GCC sees a `new` paired with the
// free() inside and reports a mismatched allocation (an error with
// warnings as errors), though the pair is this file's own and matches.
__attribute__((noinline)) void* operator new(std::size_t size) {
  g_Allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
