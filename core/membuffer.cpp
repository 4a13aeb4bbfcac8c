/*
 * Serializes values into a growing byte buffer and reads them back with bounds checks, using a
 * single position for both directions. Writes pass through Write, which has EnsureSpace enlarge
 * the block first; reads pass through ReadPointer, which checks the length and advances the
 * position. Failures are recorded in m_error, which Clear, Attach and Detach leave set, so a
 * caller can run a series of calls and test GetError once. A MemBufferChunk wraps a stretch of
 * writes in the same buffer: Begin reserves a length slot, End goes back to fill it, so nested
 * chunks must end innermost first.
 */
#include "core/membuffer.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/debug_log.h"
#include "core/mem_manager.h"
#include "platform/files.h"

// Last: poisons the calls the game must not make.
#include "platform/safeguards.h"

namespace {
constexpr const char* kMemBufferModule = "MemBuffer";
// Stands in for a grow step of 0, which would otherwise be a divisor of zero in EnsureSpace.
constexpr DWORD kDefaultStep = 1024;
// Combined with every byte of the integrity sum; writer and reader share it.
constexpr unsigned kChecksumMask = 0xA5;
}  // namespace

MemBuffer::MemBuffer(MemManager* memory) : m_pMemory(memory) {}

// When the allocation fails m_size stays 0, so a later Write tries again, starting from
// m_initialSize.
MemBuffer::MemBuffer(DWORD initialSize, DWORD growStep, MemManager* memory)
    : m_pMemory(memory), m_initialSize(initialSize), m_growStep(growStep) {
  if (initialSize == 0) return;
  m_pData = static_cast<unsigned char*>(AllocateData(initialSize));
  if (m_pData == nullptr) {
    m_error = MEMORY_ALLOCATION_FAILED;
    _AssertMsg(kMemBufferModule, __LINE__);
    return;
  }
  m_size = initialSize;
}

MemBuffer::~MemBuffer() { Clear(); }

void MemBuffer::Clear() {
  FreeData();
  m_size = 0;
  m_position = 0;
  m_bytesRead = 0;
}

void* MemBuffer::AllocateData(DWORD size) {
  if (m_pMemory == nullptr) return std::malloc(size);
  void* p = nullptr;
  if (m_pMemory->Allocate(&p, size, __FILE__, __LINE__) != ERRORSTATUS_OK) return nullptr;
  return p;
}

// The release must mirror AllocateData: C heap without a memory system, otherwise that same
// system. External bytes are only forgotten. Clearing kExternal lets the next block count as
// owned.
void MemBuffer::FreeData() {
  if (m_pData != nullptr && !IsExternal()) {
    if (m_pMemory == nullptr) {
      std::free(m_pData);
    } else {
      void* p = m_pData;
      m_pMemory->Free(&p);
    }
  }
  m_pData = nullptr;
  m_flags &= ~kExternal;
}

// Makes room for n bytes at the position, rounding the shortfall up to whole steps. With size
// 1024, step 1024, position 1000 and n 100, needed is 1100, the shortfall 76, and the new size
// 2048. The 64-bit sums keep a large n from wrapping past the check.
bool MemBuffer::EnsureSpace(DWORD n) {
  const unsigned long long needed = static_cast<unsigned long long>(m_position) + n;
  if (needed <= m_size) return true;
  unsigned long long newSize = m_size != 0 ? m_size : m_initialSize;
  const unsigned long long step = m_growStep != 0 ? m_growStep : kDefaultStep;
  if (newSize < needed) newSize += (needed - newSize + step - 1) / step * step;
  if (newSize > 0xFFFFFFFFull) {
    m_error = MEMORY_ALLOCATION_FAILED;
    _AssertMsg(kMemBufferModule, __LINE__);
    return false;
  }
  // The old block is released only after the new one exists, so a failed growth leaves the data as
  // it was.
  auto* fresh = static_cast<unsigned char*>(AllocateData(static_cast<DWORD>(newSize)));
  if (fresh == nullptr) {
    m_error = MEMORY_ALLOCATION_FAILED;
    _AssertMsg(kMemBufferModule, __LINE__);
    return false;
  }
  // Only the bytes before the position survive a growth; anything after it is dropped. Attached
  // bytes are copied too, so the buffer owns its data from here on.
  if (m_pData != nullptr && m_position != 0) std::memcpy(fresh, m_pData, m_position);
  FreeData();
  m_pData = fresh;
  m_size = static_cast<DWORD>(newSize);
  return true;
}

// A return of 0 is also the offset of a first write, so GetError is what tells a failure. src must
// not point into this buffer, because growing frees the old block before the copy.
DWORD MemBuffer::Write(const void* src, DWORD len) {
  if (len == 0) return m_position;
  if (!EnsureSpace(len)) return 0;
  const DWORD at = m_position;
  if (src != nullptr) std::memcpy(m_pData + at, src, len);
  m_position += len;
  return at;
}

// Returns the offset of the characters, not of the length: "abc" written at 10 puts its length at
// 10 to 13 and returns 14. An empty text returns the offset of its length.
DWORD MemBuffer::WriteCString(const char* text) {
  if (text == nullptr) return m_position;
  const std::size_t length = std::strlen(text);
  const DWORD len = static_cast<DWORD>(length);
  const DWORD lengthAt = Write(&len, sizeof len);
  if (len == 0) return lengthAt;
  return Write(text, len);
}

DWORD MemBuffer::WriteString(const std::string& text) {
  const DWORD len = static_cast<DWORD>(text.size());
  const DWORD lengthAt = Write(&len, sizeof len);
  if (len == 0) return lengthAt;
  return Write(text.data(), len);
}

void MemBuffer::Overrun(DWORD wanted) {
  (void)wanted;
  DebugMessage("Overran end of MemBuffer.");
  _AssertMsg(kMemBufferModule, __LINE__);
  m_error = MEMBUFFER_READ_FAILED;
  // Must come before the position moves, since BytesLeft is 0 afterwards.
  m_bytesRead += BytesLeft();
  m_position = m_size;
}

void* MemBuffer::ReadPointer(DWORD len) {
  if (len == 0) return nullptr;
  // Also guarantees that the subtraction below cannot go under zero.
  if (m_pData == nullptr || m_position >= m_size) {
    m_error = MEMBUFFER_READ_FAILED;
    return nullptr;
  }
  // Compared with what is left, never by adding to the position, so a
  // corrupt length near 2^32 cannot wrap past the check.
  if (len > m_size - m_position) {
    Overrun(len);
    return nullptr;
  }
  void* p = m_pData + m_position;
  m_position += len;
  m_bytesRead += len;
  return p;
}

int MemBuffer::Read(void* dst, DWORD len) {
  if (len == 0) return 1;
  const void* p = ReadPointer(len);
  if (p == nullptr) {
    if (dst != nullptr) std::memset(dst, 0, len);
    return 0;
  }
  if (dst != nullptr) std::memcpy(dst, p, len);
  return 1;
}

// Returns 0 for an empty text as well as for a failure; GetError tells them apart.
int MemBuffer::ReadCString(char* dst, DWORD capacity) {
  if (dst != nullptr && capacity != 0) std::memset(dst, 0, capacity);
  DWORD len = 0;
  if (!ReadValue(len)) len = 0;
  if (len == 0) return 0;
  const auto* p = static_cast<const char*>(ReadPointer(len));
  if (p == nullptr) return 0;
  if (dst != nullptr && capacity != 0) {
    // With capacity 8 and a stored length of 12, 7 characters are copied, the zero fill supplies
    // the terminator, and the position has already passed all 12.
    const DWORD n = len < capacity - 1 ? len : capacity - 1;
    std::memcpy(dst, p, n);
  }
  return 1;
}

int MemBuffer::ReadString(std::string& out) {
  out.clear();
  DWORD len = 0;
  if (!ReadValue(len)) return 0;
  if (len == 0) return 1;
  // The length is checked against the bytes left before any text is built.
  const auto* p = static_cast<const char*>(ReadPointer(len));
  if (p == nullptr) return 0;
  // The position moves by the full stored length even when a NUL cuts the text short.
  out.assign(p, strnlen(p, len));
  return 1;
}

int MemBuffer::ReadSizedField(void* field, DWORD fieldSize, bool terminate) {
  auto* bytes = static_cast<unsigned char*>(field);
  if (bytes != nullptr && fieldSize != 0) std::memset(bytes, 0, fieldSize);
  DWORD len = 0;
  if (!ReadValue(len)) return 0;
  if (bytes == nullptr || len > fieldSize) {
    DebugError("MemBuffer: a stored size of %u does not fit a field of %u bytes.", len, fieldSize);
    _AssertMsg(kMemBufferModule, __LINE__);
    m_error = MEMBUFFER_READ_FAILED;
    m_position = m_size;
    return 0;
  }
  if (len == 0) return 1;
  const void* p = ReadPointer(len);
  if (p == nullptr) return 0;
  std::memcpy(bytes, p, len);
  // fieldSize is at least 1 here, because a nonzero len fitted into it. A text that fills the
  // field loses its last character to the NUL.
  if (terminate) bytes[fieldSize - 1] = 0;
  return 1;
}

void MemBuffer::SetPosition(DWORD position) {
  // A position equal to the size is valid: it is the end, where a write grows the buffer.
  if (position > m_size) {
    DebugMessage("Trying to set position %d in a %d sized buffer.", static_cast<int>(position),
                 static_cast<int>(m_size));
    _AssertMsg(kMemBufferModule, __LINE__);
    m_error = MEMBUFFER_READ_FAILED;
    return;
  }
  m_position = position;
}

void MemBuffer::GetData(void*& data, DWORD& position) const {
  data = m_pData;
  position = m_position;
}

// Bytes passed as owned must come from this buffer's own allocator, since FreeData will release
// them there.
int MemBuffer::Attach(void* data, DWORD size, int owned) {
  FreeData();
  m_pData = static_cast<unsigned char*>(data);
  m_size = data != nullptr ? size : 0;
  m_position = 0;
  m_bytesRead = 0;
  if (!owned) m_flags |= kExternal;
  return owned;
}

void MemBuffer::Detach() {
  m_pData = nullptr;
  m_size = 0;
  m_position = 0;
  m_bytesRead = 0;
  m_flags &= ~kExternal;
}

// An empty file counts as a failure. The size excludes the added NUL.
int MemBuffer::LoadFile(const char* path, char*& data, DWORD& size, int attach) {
  data = nullptr;
  size = 0;
  std::vector<unsigned char> bytes;
  if (path == nullptr || !plat::ReadWholeFile(path, bytes) || bytes.empty() || bytes.size() >= 0xFFFFFFFFu)
    return 1;
  data = new char[bytes.size() + 1];
  std::memcpy(data, bytes.data(), bytes.size());
  data[bytes.size()] = '\0';
  size = static_cast<DWORD>(bytes.size());
  // Attached as external because the bytes come from new[], which FreeData does not release; they
  // must outlive their use here.
  if (attach) Attach(data, size, 0);
  return 0;
}

// Bytes 00 and 01 become A5 and A4, which sum to 0x149 and fold to 0x49 + 0x01 = 0x4A. The fold
// runs once, so the result can exceed 255.
DWORD MemBuffer::ChecksumBytes(const unsigned char* data, DWORD count) {
  if (data == nullptr || count == 0) return 0;
  DWORD sum = 0;
  for (DWORD i = 0; i < count; ++i) sum += data[i] ^ kChecksumMask;
  return (sum & 0xFF) + (sum >> 8);
}

DWORD MemBuffer::Checksum(int upToPosition) const {
  DWORD count = m_size;
  if (upToPosition && m_position < count) count = m_position;
  return ChecksumBytes(m_pData, count);
}

// ---------------------------------------------------------------- MemBufferChunk

MemBufferChunk::~MemBufferChunk() {
  if (m_ownsBuffer) {
    delete m_pBuffer;
    return;
  }
  // A zero m_end means End has not completed, so a finished record is not patched twice. The
  // buffer must still be alive here.
  if (m_mode == kWrite && m_pBuffer != nullptr && m_end == 0) End();
}

void MemBufferChunk::Begin(MemBuffer* buffer, int mode, int /*end*/) {
  if (buffer == nullptr) {
    if (m_ownsBuffer) delete m_pBuffer;
    buffer = new MemBuffer(nullptr);
    m_ownsBuffer = 1;
    m_lengthSlot = 0;
  }
  m_pBuffer = buffer;
  m_mode = mode;
  // Taken before the slot is written, so m_start is the slot's own offset, which End and Checksum
  // rely on.
  m_start = buffer->GetPosition();
  m_end = 0;
  if (mode == kWrite && m_lengthSlot) {
    const DWORD zero = 0;
    buffer->Write(&zero, sizeof zero);
  }
}

DWORD MemBufferChunk::Write(const void* src, DWORD len) {
  // A chunk that was not begun is caught by its null buffer.
  if (m_mode == kRead || m_pBuffer == nullptr) {
    _AssertMsg("MemBufferChunk", __LINE__);
    return 0;
  }
  return m_pBuffer->Write(src, len);
}

DWORD MemBufferChunk::WriteString(const std::string& text) {
  if (m_mode == kRead || m_pBuffer == nullptr) {
    _AssertMsg("MemBufferChunk", __LINE__);
    return 0;
  }
  return m_pBuffer->WriteString(text);
}

DWORD MemBufferChunk::WriteCString(const char* text) {
  if (m_mode == kRead || m_pBuffer == nullptr) {
    _AssertMsg("MemBufferChunk", __LINE__);
    return 0;
  }
  return m_pBuffer->WriteCString(text);
}

DWORD MemBufferChunk::End() {
  if (m_pBuffer == nullptr) return 0;
  const DWORD end = m_pBuffer->GetPosition();
  if (!m_lengthSlot) {
    m_end = end;
    return end - m_start;
  }
  // The slot was never written (the buffer could not grow): nothing to patch.
  if (end < m_start + sizeof(DWORD)) {
    _AssertMsg("MemBufferChunk", __LINE__);
    return 0;
  }
  // With m_start 100 and a 20-byte body, end is 124 and the length 20 goes into bytes 100 to 103.
  const DWORD length = end - m_start - sizeof(DWORD);
  m_pBuffer->SetPosition(m_start);
  // The slot lies inside the existing data, so this write cannot grow the buffer and drop the body
  // behind it.
  m_pBuffer->Write(&length, sizeof length);
  // Back to the end, so that the next write follows the record.
  m_pBuffer->SetPosition(end);
  m_end = end;
  return length;
}

// The slot holds zero until End patches it, so sums taken before and after End can differ; writer
// and reader must compare the same state.
DWORD MemBufferChunk::Checksum() const {
  if (m_pBuffer == nullptr) return 0;
  void* data = nullptr;
  DWORD position = 0;
  m_pBuffer->GetData(data, position);
  if (position <= m_start) return 0;
  return MemBuffer::ChecksumBytes(static_cast<const unsigned char*>(data) + m_start, position - m_start);
}
