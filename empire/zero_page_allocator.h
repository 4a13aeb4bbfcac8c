// An allocator for large tables that start all zero and are mostly never
// written, such as an empire's per-turn history (ten thousand turns a
// series, of which a game fills a few hundred).
//
// A block of 64 KB or more comes straight from the system as fresh
// anonymous pages: they read as zero and cost nothing until written. The
// value-initialising construction of a standard container would write
// every entry and so touch every page, which made each empire made or
// loaded fault in half a megabyte; here a default construction leaves the
// entry as the page has it (zero). Smaller blocks come zeroed from calloc.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class ZeroPageAllocator {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>,
                "entries left as the zero page has them must need no constructor");

 public:
  using value_type = T;
  static constexpr std::size_t kPageBlockBytes = 64 * 1024;

  ZeroPageAllocator() noexcept = default;
  template <typename U>
  ZeroPageAllocator(const ZeroPageAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    void* block = nullptr;
    if (bytes >= kPageBlockBytes) {
      block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (block == MAP_FAILED) block = nullptr;
    } else {
      block = std::calloc(n == 0 ? 1 : n, sizeof(T));
    }
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }

  void deallocate(T* block, std::size_t n) noexcept {
    if (block == nullptr) return;
    if (n * sizeof(T) >= kPageBlockBytes)
      ::munmap(block, n * sizeof(T));
    else
      std::free(block);
  }

  // A default construction writes nothing: the block is already zero.
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }

  template <typename U>
  bool operator==(const ZeroPageAllocator<U>&) const noexcept {
    return true;
  }
  template <typename U>
  bool operator!=(const ZeroPageAllocator<U>&) const noexcept {
    return false;
  }
};
