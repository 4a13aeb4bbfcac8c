/*
 * Hands out heap blocks framed by guard bytes and recorded in a list per memory system, so that
 * overruns show up on freeing and leftovers are reported when the system is destroyed. Free,
 * Resize, Duplicate and ValidPointer all find their block by walking that list in FindBlock.
 * KXPool builds on this: Grow takes an area and a header from g_HelperMemManager and threads the
 * slots into a free list, which Alloc pops and Free pushes. Nothing here locks, and all pools
 * share that one system.
 */
#include "core/mem_manager.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/debug_log.h"
#include "platform/debug_output.h"
#include "platform/format.h"

// Last: poisons the calls the game must not make.
#include "platform/safeguards.h"

namespace {

constexpr const char* kModule = "MemManager";
// Guard bytes on each side of the user range: a request for 100 bytes takes 116, and the caller's
// pointer lies 8 bytes into them.
constexpr std::size_t kGuardSize = 8;
constexpr unsigned char kFill = 0xCC;

// One registry node per memory system alive.
class MemManagerNode : public KXLinkedList {
 public:
  explicit MemManagerNode(MemManager* system) : m_pSystem(system) {}
  MemManager* m_pSystem;
};

bool GuardIntact(const unsigned char* guard) {
  for (std::size_t i = 0; i < kGuardSize; ++i)
    if (guard[i] != kFill) return false;
  return true;
}

std::string GuardText(const unsigned char* guard) {
  std::string text;
  for (std::size_t i = 0; i < kGuardSize; ++i) text += plat::Format("%x ", guard[i]);
  return text;
}

void Register(MemManager* system) { (new MemManagerNode(system))->AppendTo(g_MemManagerList); }

void Unregister(MemManager* system) {
  for (KXLinkedList* node = g_MemManagerList; node != nullptr; node = node->GetNext()) {
    // The cast holds only while every node in this list is a MemManagerNode, as Register makes
    // them.
    auto* entry = static_cast<MemManagerNode*>(node);
    if (entry->m_pSystem == system) {
      entry->Unlink(g_MemManagerList);
      delete entry;
      // Must leave at once, because the loop step would read the deleted node.
      return;
    }
  }
}

}  // namespace

// Allocated with malloc, never from a memory system.
struct MemManager::Block {
  Block* pNext;
  unsigned char* pUser;
  DWORD size;
  DWORD line;
  // Kept as a pointer, not copied, so the text must outlive the block; a __FILE__ literal does.
  const char* file;

  unsigned char* Base() const { return pUser - kGuardSize; }
  unsigned char* Tail() const { return pUser + size; }
};

// Initialised as a constant, so it is ready before the constructors of the global systems below
// append to it.
KXLinkedList* g_MemManagerList = nullptr;

MemManager::MemManager() : MemManager("Unknown") {}

MemManager::MemManager(const char* name) {
  std::memset(m_name, 0, sizeof m_name);
  if (name != nullptr) plat::CopyString(m_name, sizeof m_name, name);
  Register(this);
}

// Leftover blocks are reported but not released. The guards are checked first, while the list is
// still complete.
MemManager::~MemManager() {
  if (!CheckMemoryIntegrity()) DebugError("Memory integrity lost on memory system %s", m_name);
  if (m_pBlocks != nullptr) {
    unsigned long long total = 0;
    for (Block* b = m_pBlocks; b != nullptr; b = b->pNext) {
      total += b->size;
      if (b->size != 0 && b->line != 0)
        DebugMessage("Unallocated Mem: %u bytes of memory from line %u of %s", b->size, b->line,
                     b->file ? b->file : "");
    }
    DebugMessage("Not all memory has been freed from memory system %s.", m_name);
    DebugMessage("   %llu bytes of memory still allocated.", total);
  }
  Unregister(this);
}

void MemManager::ReportOutOfMemory() {
  m_status = MEMORY_ALLOCATION_FAILED;
  DebugMessage("Error allocating memory.");
  plat::MessageBox("Out of Memory.", "Error", plat::MB_OK | plat::MB_ICONERROR);
}

ERRORSTATUS MemManager::Allocate(void** out, DWORD size, const char* file, DWORD line) {
  if (out == nullptr) {
    _AssertMsg(kModule, __LINE__);
    return ERRORSTATUS_FAILED;
  }
  if (size == 0) {
    // Allowed, but such a block has an empty user range and is never found
    // again.
    DebugMessage("Trying to allocate memory of size 0");
    _AssertMsg(kModule, __LINE__);
  }
  // Widened before the addition: with a 64-bit size_t, a size near the DWORD limit does not wrap
  // round to a tiny allocation.
  const std::size_t total = static_cast<std::size_t>(size) + 2 * kGuardSize;
  auto* base = static_cast<unsigned char*>(std::malloc(total));
  if (base == nullptr) {
    ReportOutOfMemory();
    return ERRORSTATUS_FAILED;
  }
  // One fill writes both guards and the user range, so a fresh block holds the fill byte, not
  // zeros.
  std::memset(base, kFill, total);
  auto* block = static_cast<Block*>(std::malloc(sizeof(Block)));
  if (block == nullptr) {
    std::free(base);
    ReportOutOfMemory();
    return ERRORSTATUS_FAILED;
  }
  *block = Block{m_pBlocks, base + kGuardSize, size, line, file};
  // New blocks go to the front, so recent allocations are found soonest.
  m_pBlocks = block;
  *out = block->pUser;
  return ERRORSTATUS_OK;
}

MemManager::Block* MemManager::FindBlock(const void* p, bool logMissing) {
  const auto address = reinterpret_cast<std::uintptr_t>(p);
  for (Block* b = m_pBlocks; b != nullptr; b = b->pNext) {
    const auto start = reinterpret_cast<std::uintptr_t>(b->pUser);
    // Any address inside the block matches: with 16 bytes at 1000, 1000 to 1015 are found and 1016
    // is not. Subtracting instead of adding size to start avoids overflow at the top of the
    // address space.
    if (address >= start && address - start < b->size) return b;
  }
  if (logMissing) {
    DebugMessage("MemMan: Unable to find pointer in GetBlockInfo.  Memory system: %s", m_name);
    _AssertMsg(kModule, __LINE__);
  }
  return nullptr;
}

void MemManager::Free(void** p) {
  if (p == nullptr) return;
  // A null *p matches no block, so freeing a null pointer is logged and asserted, unlike with the
  // C library's free.
  Block* block = FindBlock(*p, true);
  if (block == nullptr) return;
  if (*p != block->pUser) _AssertMsg(kModule, __LINE__);
  // Remembered rather than returned on, so a block damaged at both ends gets both messages.
  const bool underflow = !GuardIntact(block->Base());
  if (underflow) DebugMessage("Memory underflow detected in memory system %s", m_name);
  if (!GuardIntact(block->Tail())) {
    DebugMessage("Memory overflow detected in memory system %s", m_name);
    return;
  }
  // A damaged block stays allocated and recorded, so the leak report shows
  // it again.
  if (underflow) return;

  // Saved because the record it is computed from is overwritten and freed before this memory is.
  unsigned char* base = block->Base();
  // The fill makes later reads through a stale pointer easier to recognise.
  std::memset(base, kFill, static_cast<std::size_t>(block->size) + 2 * kGuardSize);
  for (Block** link = &m_pBlocks; *link != nullptr; link = &(*link)->pNext) {
    if (*link == block) {
      *link = block->pNext;
      break;
    }
  }
  std::memset(static_cast<void*>(block), kFill, sizeof(Block));
  std::free(block);
  std::free(base);
  *p = nullptr;
}

ERRORSTATUS MemManager::Resize(void** p, DWORD newSize) {
  if (p == nullptr) {
    _AssertMsg(kModule, __LINE__);
    return ERRORSTATUS_FAILED;
  }
  // A null pointer turns the call into a plain allocation, with the new memory zeroed.
  if (*p == nullptr) {
    void* fresh = nullptr;
    if (Allocate(&fresh, newSize, __FILE__, __LINE__) != ERRORSTATUS_OK) {
      _AssertMsg(kModule, __LINE__);
      return ERRORSTATUS_FAILED;
    }
    std::memset(fresh, 0, newSize);
    *p = fresh;
    return ERRORSTATUS_OK;
  }
  Block* old = FindBlock(*p, true);
  if (old == nullptr) {
    _AssertMsg(kModule, __LINE__);
    return ERRORSTATUS_FAILED;
  }
  void* fresh = nullptr;
  // The new block is made before the old one is touched, so on failure *p and its contents stay as
  // they were. The data moves on every successful resize, even when shrinking.
  if (Allocate(&fresh, newSize, __FILE__, __LINE__) != ERRORSTATUS_OK) {
    _AssertMsg(kModule, __LINE__);
    return ERRORSTATUS_FAILED;
  }
  // Growing from 10 to 16 bytes copies 10 and zeroes 6; shrinking from 16 to 10 copies 10 and
  // zeroes none.
  const DWORD common = old->size < newSize ? old->size : newSize;
  std::memcpy(fresh, old->pUser, common);
  std::memset(static_cast<unsigned char*>(fresh) + common, 0, newSize - common);
  // Free sets its argument to null, so it gets a local copy, taken from the record to be the
  // block's exact start.
  void* oldUser = old->pUser;
  Free(&oldUser);
  *p = fresh;
  return ERRORSTATUS_OK;
}

ERRORSTATUS MemManager::Duplicate(void** src, void** out) {
  if (src == nullptr || out == nullptr) {
    _AssertMsg(kModule, __LINE__);
    return ERRORSTATUS_FAILED;
  }
  Block* source = FindBlock(*src, true);
  DWORD size = 0;
  if (source == nullptr)
    _AssertMsg(kModule, __LINE__);
  else
    size = source->size;
  void* copy = nullptr;
  if (Allocate(&copy, size, nullptr, 0) != ERRORSTATUS_OK) {
    *out = nullptr;
    m_status = MEMORY_ALLOCATION_FAILED;
    plat::MessageBox("Out of Memory.", "Error", plat::MB_OK | plat::MB_ICONERROR);
    return ERRORSTATUS_FAILED;
  }
  // A size other than 0 also proves that source was found, so it can be dereferenced.
  if (size != 0) std::memcpy(copy, source->pUser, size);
  *out = copy;
  return ERRORSTATUS_OK;
}

int MemManager::ValidPointer(unsigned char* p) {
  Block* block = FindBlock(p, true);
  // Only the start of a block counts: a pointer into its middle is found but gives 0.
  return block != nullptr && block->pUser == p ? 1 : 0;
}

// Stops at the first damaged block; blocks after it in the list are not examined.
int MemManager::CheckMemoryIntegrity() {
  for (Block* b = m_pBlocks; b != nullptr; b = b->pNext) {
    if (!GuardIntact(b->Base())) {
      _AssertMsg(kModule, __LINE__);
      DebugMessage("Memory underflow: %s", GuardText(b->Base()).c_str());
      DebugMessage("Memory integrity lost on memory system %s", m_name);
      return 0;
    }
    if (!GuardIntact(b->Tail())) {
      DebugMessage("Memory overflow: %s", GuardText(b->Tail()).c_str());
      DebugMessage("Memory integrity lost on memory system %s", m_name);
      return 0;
    }
  }
  return 1;
}

std::size_t MemManager::BytesInUse() const {
  std::size_t total = 0;
  // Counts the sizes callers asked for, without guards and records.
  for (const Block* b = m_pBlocks; b != nullptr; b = b->pNext) total += b->size;
  return total;
}

int MemManager::BlockCount() const {
  int count = 0;
  for (const Block* b = m_pBlocks; b != nullptr; b = b->pNext) ++count;
  return count;
}

// The named systems live from static construction to exit, when their
// destructors write the leak report.
MemManager g_UIGameMemManager("UIGame");
MemManager g_AStarMemManager("AStar");
// Supplies the memory of every pool, so it must be constructed before a pool first grows and must
// outlive any pool that still holds blocks.
MemManager g_HelperMemManager("Helper");
MemManager g_MWinMemManager("MWin");
MemManager g_EditFieldsMemManager("EditFields");
MemManager g_ParseMemManager("Parse");

// ---------------------------------------------------------------- KXPool

struct KXPool::BlockHeader {
  unsigned char* pItems;
  BlockHeader* pNext;
};

namespace {
// Each slot starts with the link to the next free slot. It is pointer-sized
// (not the 32-bit word of the original layout) and slots are rounded to it,
// so items stay aligned for the pointers and doubles they hold.
constexpr std::size_t kLinkSize = sizeof(void*);
void*& SlotLink(void* slot) { return *static_cast<void**>(slot); }
}  // namespace

KXPool::KXPool() = default;

KXPool::~KXPool() { Reset(); }

std::size_t KXPool::SlotSize() const {
  const std::size_t raw = kLinkSize + m_itemSize;
  // Rounds up to a multiple of the link size. With 8-byte pointers a 12-byte item needs 20 bytes
  // and gets 24, while a 16-byte item fits 24 exactly.
  return (raw + kLinkSize - 1) / kLinkSize * kLinkSize;
}

// Existing slots and the template have the old size, so both are dropped. Every item handed out
// before becomes invalid.
void KXPool::SetItemSize(DWORD size) {
  m_itemSize = size;
  if (m_pTemplate != nullptr) g_HelperMemManager.Free(&m_pTemplate);
  FreeAll();
}

// Returns 0 on success and 1 on failure, and a failure leaves the pool unchanged.
int KXPool::Grow() {
  if (m_itemSize == 0 || m_itemsPerGrowth == 0) {
    _AssertMsg("KXPool", __LINE__);
    return 1;
  }
  const std::size_t slot = SlotSize();
  const std::size_t areaSize = slot * m_itemsPerGrowth;
  // Allocate takes a DWORD; a larger area would be cut by the cast and the loop below would run
  // past its end.
  if (areaSize > 0xFFFFFFFFu) {
    _AssertMsg("KXPool", __LINE__);
    return 1;
  }
  void* area = nullptr;
  if (g_HelperMemManager.Allocate(&area, static_cast<DWORD>(areaSize), __FILE__, __LINE__) !=
      ERRORSTATUS_OK) {
    _AssertMsg("KXPool", __LINE__);
    DebugError("Memory allocation #1 failed in KXPool::Grow");
    return 1;
  }
  void* headerMemory = nullptr;
  if (g_HelperMemManager.Allocate(&headerMemory, sizeof(BlockHeader), __FILE__, __LINE__) != ERRORSTATUS_OK) {
    g_HelperMemManager.Free(&area);
    _AssertMsg("KXPool", __LINE__);
    DebugError("Memory allocation #2 failed in KXPool::Grow");
    return 1;
  }
  auto* header = static_cast<BlockHeader*>(headerMemory);
  header->pItems = static_cast<unsigned char*>(area);
  header->pNext = m_pBlocks;
  m_pBlocks = header;
  // Slots join the free list in address order, so the block's last slot is
  // handed out first.
  for (DWORD i = 0; i < m_itemsPerGrowth; ++i) {
    unsigned char* s = header->pItems + i * slot;
    SlotLink(s) = m_pFreeList;
    m_pFreeList = s;
    // Contents are set only when a slot is created. Alloc and Free do not touch them, so a reused
    // item still holds what its last user left.
    if (m_pTemplate != nullptr)
      std::memcpy(s + kLinkSize, m_pTemplate, m_itemSize);
    else
      std::memset(s + kLinkSize, 0, slot - kLinkSize);
  }
  m_bytesAllocated += static_cast<DWORD>(areaSize + sizeof(BlockHeader));
  return 0;
}

void* KXPool::Alloc() {
  if (m_pFreeList == nullptr && Grow() != 0) return nullptr;
  void* s = m_pFreeList;
  m_pFreeList = SlotLink(s);
  // The caller gets the address after the link; Free steps back by the same amount to find the
  // slot.
  return static_cast<unsigned char*>(s) + kLinkSize;
}

// The last item freed is the next handed out. Nothing is checked, so the item must come from this
// pool and must not already be free.
void KXPool::Free(void* item) {
  if (item == nullptr) return;
  void* s = static_cast<unsigned char*>(item) - kLinkSize;
  SlotLink(s) = m_pFreeList;
  m_pFreeList = s;
}

void KXPool::FreeAll() {
  while (m_pBlocks != nullptr) {
    BlockHeader* header = m_pBlocks;
    // Read before the header is freed, as freeing overwrites it. No destructors run for items
    // still in use.
    m_pBlocks = header->pNext;
    void* area = header->pItems;
    void* headerMemory = header;
    g_HelperMemManager.Free(&area);
    g_HelperMemManager.Free(&headerMemory);
  }
  m_pFreeList = nullptr;
  m_bytesAllocated = 0;
}

// Item size and growth count stay set, so the pool can grow again, but without a template its new
// slots are zeroed.
void KXPool::Reset() {
  if (m_pTemplate != nullptr) g_HelperMemManager.Free(&m_pTemplate);
  FreeAll();
}
