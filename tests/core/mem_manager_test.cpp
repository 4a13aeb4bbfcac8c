/*
 * Checks MemManager, which fills blocks with 0xCC and guards both ends, and KXPool, which draws
 * its storage from g_HelperMemManager. The tests damage guard bytes, pass in foreign pointers or
 * leave blocks behind, then read the outcome from the caller's pointer, the block count and the
 * log text captured by the fixture. Damaged guards are mended before the last Free, because a
 * block with a broken guard is not released.
 */
#include "core/mem_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "tests/support/log_capture.h"
#include "tests/support/sanitizers.h"

#if defined(QV_TEST_ASAN)
#include <sanitizer/lsan_interface.h>
// Blocks a memory system still holds when it is destroyed are left allocated
// on purpose; the leak checker must not count the ones these tests leave.
#define QV_IGNORE_LEAKS() __lsan::ScopedDisabler lsanDisabler
#else
#define QV_IGNORE_LEAKS() (void)0
#endif

namespace {

using MemManagerTest = qvtest::LogFixture;

// Uses EXPECT because ASSERT cannot return from a function with a result; after a failure the
// caller may get null.
unsigned char* Allocate(MemManager& mm, DWORD size) {
  void* p = nullptr;
  EXPECT_EQ(mm.Allocate(&p, size, "test.cpp", 10), ERRORSTATUS_OK);
  return static_cast<unsigned char*>(p);
}

TEST_F(MemManagerTest, AllocateFillsAndFreeReleases) {
  MemManager mm("Test");
  unsigned char* p = Allocate(mm, 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0xCC);
  EXPECT_EQ(mm.BlockCount(), 1);
  // Free takes the address of a void pointer so that it can null it, hence the copy of p.
  void* v = p;
  mm.Free(&v);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(mm.BlockCount(), 0);
  EXPECT_EQ(Log(), "");
}

TEST_F(MemManagerTest, OneByteOverrunIsFoundAtReleaseAndTheBlockKept) {
  MemManager mm("Test");
  unsigned char* p = Allocate(mm, 8);
  // The index is the first of the eight guard bytes behind the block, so the value leads the dump
  // expected below.
  p[8] = 0x00;  // one byte past the end
  void* v = p;
  mm.Free(&v);
  // A refused Free leaves the pointer set, which allows the second Free further down.
  EXPECT_EQ(v, p);
  EXPECT_EQ(mm.BlockCount(), 1);
  EXPECT_TRUE(LogHas("Debug Message:  Memory overflow detected in memory system Test\n"));

  EXPECT_EQ(mm.CheckMemoryIntegrity(), 0);
  // Bytes are logged in hex without padding, so 0x00 appears as a single 0.
  EXPECT_TRUE(LogHas("Debug Message:  Memory overflow: 0 cc cc cc cc cc cc cc \n"));
  EXPECT_TRUE(LogHas("Debug Message:  Memory integrity lost on memory system Test\n"));

  p[8] = 0xCC;  // mend the guard so the block can go
  mm.Free(&v);
  EXPECT_EQ(mm.BlockCount(), 0);
  EXPECT_EQ(mm.CheckMemoryIntegrity(), 1);
}

TEST_F(MemManagerTest, OneByteUnderrunIsFoundAtReleaseAndTheBlockKept) {
  MemManager mm("Test");
  unsigned char* p = Allocate(mm, 8);
  // This is the guard byte nearest the block, so 11 comes last in the dump, while an overrun shows
  // up first.
  p[-1] = 0x11;
  void* v = p;
  mm.Free(&v);
  EXPECT_EQ(mm.BlockCount(), 1);
  EXPECT_TRUE(LogHas("Memory underflow detected in memory system Test\n"));
  EXPECT_EQ(mm.CheckMemoryIntegrity(), 0);
  EXPECT_TRUE(LogHas("Debug Message:  Memory underflow: cc cc cc cc cc cc cc 11 \n"));
  // LogHas searches the whole log, so this proves that one of the calls above asserted, not which
  // one.
  EXPECT_TRUE(LogHas("ASSERT ERROR in file MemManager"));
  p[-1] = 0xCC;
  mm.Free(&v);
  EXPECT_EQ(mm.BlockCount(), 0);
}

TEST_F(MemManagerTest, ValidPointerAndUnknownPointers) {
  MemManager mm("Test");
  unsigned char* p = Allocate(mm, 8);
  EXPECT_EQ(mm.ValidPointer(p), 1);
  // Only the start address of a block is valid; an address inside it gives 0 but is still
  // recognized, so nothing is logged.
  EXPECT_EQ(mm.ValidPointer(p + 3), 0);
  EXPECT_EQ(Log(), "");  // inside a block: no log line
  unsigned char outside = 0;
  EXPECT_EQ(mm.ValidPointer(&outside), 0);
  EXPECT_TRUE(
      LogHas("Debug Message:  MemMan: Unable to find pointer in GetBlockInfo.  Memory system: Test\n"));
  void* v = &outside;
  mm.Free(&v);  // unknown: nothing happens
  EXPECT_EQ(v, &outside);
  v = p;
  mm.Free(&v);
}

TEST_F(MemManagerTest, ResizeKeepsTheCommonPartAndZeroesTheTail) {
  MemManager mm("Test");
  void* v = Allocate(mm, 4);
  std::memcpy(v, "abcd", 4);
  // Bytes gained by growing are zero, not the 0xCC that Allocate writes. The address is passed
  // because the block may move.
  ASSERT_EQ(mm.Resize(&v, 8), ERRORSTATUS_OK);
  EXPECT_EQ(std::memcmp(v, "abcd\0\0\0\0", 8), 0);
  ASSERT_EQ(mm.Resize(&v, 2), ERRORSTATUS_OK);
  EXPECT_EQ(std::memcmp(v, "ab", 2), 0);
  EXPECT_EQ(mm.BlockCount(), 1);
  mm.Free(&v);

  // Resizing a null pointer acts as an allocation, with all bytes zeroed.
  void* fresh = nullptr;
  ASSERT_EQ(mm.Resize(&fresh, 3), ERRORSTATUS_OK);
  EXPECT_EQ(std::memcmp(fresh, "\0\0\0", 3), 0);
  mm.Free(&fresh);

  unsigned char outside[4];
  void* stranger = outside;
  EXPECT_EQ(mm.Resize(&stranger, 8), ERRORSTATUS_FAILED);
  EXPECT_EQ(stranger, outside);
}

TEST_F(MemManagerTest, LeakReportListsBlocksWithALine) {
  // Has to come before the allocations: the leak checker skips only blocks allocated while this
  // object lives.
  QV_IGNORE_LEAKS();
  // Raw storage lets the test run the destructor by hand and read its report, without a second
  // destructor call at the end of the scope.
  alignas(MemManager) unsigned char storage[sizeof(MemManager)];
  auto* mm = new (storage) MemManager("Leaky");
  void* p = nullptr;
  ASSERT_EQ(mm->Allocate(&p, 10, "x.cpp", 7), ERRORSTATUS_OK);
  void* copy = nullptr;
  ASSERT_EQ(mm->Duplicate(&p, &copy), ERRORSTATUS_OK);
  EXPECT_EQ(std::memcmp(copy, p, 10), 0);
  void* empty = nullptr;
  ASSERT_EQ(mm->Allocate(&empty, 0, "x.cpp", 9), ERRORSTATUS_OK);  // logged; never found again
  mm->Free(&empty);
  // The original, its copy and the empty block: Free did not find the last one, so it still
  // counts.
  EXPECT_EQ(mm->BlockCount(), 3);
  mm->~MemManager();

  const std::string log = Log();
  EXPECT_NE(log.find("Debug Message:  Trying to allocate memory of size 0\n"), std::string::npos);
  EXPECT_NE(log.find("Debug Message:  Unallocated Mem: 10 bytes of memory from line 7 of x.cpp\n"),
            std::string::npos);
  // The copy and the empty block count in the total but have no line of their own.
  EXPECT_EQ(log.find("Unallocated Mem: 10 bytes of memory from line 0"), std::string::npos);
  EXPECT_EQ(log.find("Unallocated Mem: 0 bytes"), std::string::npos);
  // The total is 10 for the original, 10 for the copy and 0 for the empty block.
  EXPECT_NE(log.find("Debug Message:  Not all memory has been freed from memory system Leaky.\n"
                     "Debug Message:     20 bytes of memory still allocated.\n"),
            std::string::npos);
}

TEST_F(MemManagerTest, NamesAndRegistry) {
  // Other memory systems are already in the list, so the test compares against a starting count.
  const int before = g_MemManagerList ? g_MemManagerList->CountChain() : 0;
  EXPECT_GE(before, 6);  // the named systems
  {
    MemManager mm("0123456789012345678901234567890123456789");
    // Of the 40 characters passed in, the first 29 are kept.
    EXPECT_STREQ(mm.GetName(), "01234567890123456789012345678");
    EXPECT_EQ(g_MemManagerList->CountChain(), before + 1);
    MemManager unnamed;
    EXPECT_STREQ(unnamed.GetName(), "Unknown");
  }
  EXPECT_EQ(g_MemManagerList->CountChain(), before);
  EXPECT_STREQ(g_UIGameMemManager.GetName(), "UIGame");
  EXPECT_STREQ(g_HelperMemManager.GetName(), "Helper");
}

TEST_F(MemManagerTest, PoolGrowsInBlocksOfFiftyItems) {
  // The pool shares this global system with other code, so only the difference counts.
  const int helperBlocks = g_HelperMemManager.BlockCount();
  KXPool pool;
  pool.SetItemSize(24);
  // With 8-byte pointers a slot takes 24 + 8 = 32 bytes, and a block 50 * 32 + 2 * 8 = 1616.
  const std::size_t blockBytes = 50 * pool.SlotSize() + 2 * sizeof(void*);
  EXPECT_EQ(pool.SlotSize(), 32u);  // 24 bytes, the link, pointer-aligned

  void* items[51];
  for (int i = 0; i < 50; ++i) {
    items[i] = pool.Alloc();
    ASSERT_NE(items[i], nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(items[i]) % alignof(void*), 0u);
  }
  EXPECT_EQ(pool.GetBytesAllocated(), blockBytes);
  EXPECT_EQ(std::memcmp(items[0], std::string(24, '\0').data(), 24), 0);
  items[50] = pool.Alloc();  // the 51st grows again
  EXPECT_EQ(pool.GetBytesAllocated(), 2 * blockBytes);
  // The pool has grown twice, and each growth takes two blocks from the helper system.
  EXPECT_EQ(g_HelperMemManager.BlockCount(), helperBlocks + 4);

  // The last slot of a block comes out first, and a freed item comes back next.
  EXPECT_GT(items[0], items[1]);
  pool.Free(items[7]);
  EXPECT_EQ(pool.Alloc(), items[7]);

  // Releases the storage at once, although the items were not freed one by one.
  pool.FreeAll();
  EXPECT_EQ(pool.GetBytesAllocated(), 0u);
  EXPECT_EQ(g_HelperMemManager.BlockCount(), helperBlocks);

  // Without an item size there is no slot size to work with: Alloc returns null and logs an
  // assert.
  KXPool unsized;
  EXPECT_EQ(unsized.Alloc(), nullptr);
  EXPECT_TRUE(LogHas("ASSERT ERROR in file KXPool at line "));
}

}  // namespace
