// Memory systems: named, checked heaps, and pools of fixed-size items.
//
// Every block a MemManager hands out is framed by 8 guard bytes on each side
// and recorded with the source file and line that asked for it. An overrun is
// found when the block is released (the damaged block is then kept, so it
// shows again in the leak report) or by CheckMemoryIntegrity; blocks never
// released are listed in the debug log when the system is destroyed. The game
// keeps a handful of long-lived named systems (below); every system registers
// itself in g_MemManagerList.
//
// KXPool carves equal-sized items out of blocks of the "Helper" system and
// gives them back only all at once (FreeAll, Reset, destruction).
//
// Ownership: the caller owns each block until it frees it through the same
// system; the file text is kept by pointer and must be static.
// Threads: memory systems and pools take no lock; each is used by one thread
// at a time (the turn phases keep the workers apart). The named systems must
// not be used before main starts.
// Undefined: freeing a block through another system, using a pool item after
// FreeAll.
#pragma once

#include <cstddef>

#include "core/linked_list.h"
#include "platform/win_types.h"

// Result of Allocate, Resize and Duplicate.
using ERRORSTATUS = int;
constexpr ERRORSTATUS ERRORSTATUS_OK = 0;
constexpr ERRORSTATUS ERRORSTATUS_FAILED = 1;

// Status left in a memory system (and a save stream) whose allocation failed.
constexpr WORD MEMORY_ALLOCATION_FAILED = 1201;

class MemManager {
 public:
  MemManager();
  // Keeps at most 29 characters of the name.
  explicit MemManager(const char* name);
  // Integrity check, leak report, unregistering. Blocks still held are not
  // released.
  ~MemManager();
  MemManager(const MemManager&) = delete;
  MemManager& operator=(const MemManager&) = delete;

  // A new block of size bytes, every byte 0xCC. *out receives it.
  ERRORSTATUS Allocate(void** out, DWORD size, const char* file, DWORD line);
  // Releases the block *p starts and nulls *p. A block with damaged guards
  // is reported and kept.
  void Free(void** p);
  // Replaces the block by one of newSize bytes, keeping the common part and
  // zeroing a new tail. A null *p allocates a zeroed block.
  ERRORSTATUS Resize(void** p, DWORD newSize);
  // A new block holding a copy of the whole block *src.
  ERRORSTATUS Duplicate(void** src, void** out);
  // 1 when p is the start of a block of this system.
  int ValidPointer(unsigned char* p);
  // 1 when every guard byte of every block is intact.
  int CheckMemoryIntegrity();

  const char* GetName() const { return m_name; }
  WORD GetStatus() const { return m_status; }
  // Bytes held by the blocks still allocated (user sizes only).
  std::size_t BytesInUse() const;
  int BlockCount() const;

  struct Block;

 private:
  // The block whose user range holds p; null (logged) when there is none.
  Block* FindBlock(const void* p, bool logMissing);
  void ReportOutOfMemory();

  char m_name[30];
  WORD m_status = 0;
  Block* m_pBlocks = nullptr;  // most recent first
};

// Head of the registry of every memory system alive.
extern KXLinkedList* g_MemManagerList;

extern MemManager g_UIGameMemManager;      // "UIGame": game objects, save and load buffers
extern MemManager g_AStarMemManager;       // "AStar": the path search
extern MemManager g_HelperMemManager;      // "Helper": KXPool blocks
extern MemManager g_MWinMemManager;        // "MWin": the window system
extern MemManager g_EditFieldsMemManager;  // "EditFields": edit fields
extern MemManager g_ParseMemManager;       // "Parse": parse buffers

class KXPool {
 public:
  KXPool();
  // Returns every block to "Helper".
  ~KXPool();
  KXPool(const KXPool&) = delete;
  KXPool& operator=(const KXPool&) = delete;

  // Sets the item size; drops the template item and every block.
  void SetItemSize(DWORD size);
  // A zeroed item (or a copy of the template item); null when the pool could
  // not grow.
  void* Alloc();
  // Gives the item back to the free list; nothing is checked.
  void Free(void* item);
  // Returns every block; items handed out become invalid.
  void FreeAll();
  // Drops the template item, then FreeAll.
  void Reset();
  // Adds one block of items. 0 on success, 1 on failure.
  int Grow();

  DWORD GetItemSize() const { return m_itemSize; }
  DWORD GetItemsPerGrowth() const { return m_itemsPerGrowth; }
  DWORD GetBytesAllocated() const { return m_bytesAllocated; }
  // Bytes one item takes in a block: its link word and the item, rounded up
  // so every item stays pointer-aligned.
  std::size_t SlotSize() const;

  static constexpr DWORD kItemsPerGrowth = 50;

 private:
  struct BlockHeader;

  DWORD m_itemSize = 0;
  void* m_pTemplate = nullptr;  // owned, from "Helper"; may be null
  BlockHeader* m_pBlocks = nullptr;
  DWORD m_itemsPerGrowth = kItemsPerGrowth;
  void* m_pFreeList = nullptr;  // slots; each begins with its link word
  DWORD m_bytesAllocated = 0;
};
