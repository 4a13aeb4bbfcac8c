/*
 * Reads the variable-length parts of saved records into fields of fixed or limited size, and
 * copies text into such fields. The readers test a stored count against the bytes left before they
 * move on, then consume the whole count even when they keep less of it, so the next read starts at
 * the right place. After a false return the reader's position no longer matches the record, and
 * the caller has to give it up.
 */
#include "data/record_io.h"

#include <cstring>

#include "core/debug_log.h"
#include "platform/safeguards.h"

bool ReadCappedBytes(MemBuffer& in, DWORD count, void* field, DWORD fieldSize, const char* record) {
  std::memset(field, 0, fieldSize);
  // Compared with what is left, so a huge count cannot wrap a position sum.
  if (count > in.BytesLeft()) {
    DebugError("%s: a block of %u bytes runs past the end of the record", record, count);
    in.ReadPointer(count);  // marks the buffer failed, as every overrun does
    return false;
  }
  // With a count of 10 and a field of 4, four bytes are kept and six skipped.
  const DWORD keep = count < fieldSize ? count : fieldSize;
  if (keep != 0) in.Read(field, keep);
  if (count > keep) in.ReadPointer(count - keep);
  return true;
}

bool ReadCappedBlock(MemBuffer& in, void* field, DWORD fieldSize, const char* record) {
  DWORD count = 0;
  if (!in.ReadValue(count)) {
    std::memset(field, 0, fieldSize);
    DebugError("%s: record ends before a block", record);
    return false;
  }
  return ReadCappedBytes(in, count, field, fieldSize, record);
}

bool ReadCappedText(MemBuffer& in, std::string& out, DWORD maxChars, const char* record) {
  out.clear();
  DWORD count = 0;
  if (!in.ReadValue(count)) {
    DebugError("%s: record ends before a text", record);
    return false;
  }
  if (count > in.BytesLeft()) {
    DebugError("%s: a text of %u bytes runs past the end of the record", record, count);
    in.ReadPointer(count);
    return false;
  }
  const char* bytes = count != 0 ? static_cast<const char*>(in.ReadPointer(count)) : "";
  const DWORD keep = count < maxChars ? count : maxChars;
  // The text ends at its first zero byte or at maxChars, whichever comes first.
  out.assign(bytes, strnlen(bytes, keep));
  return true;
}

void CopyToField(char* field, DWORD fieldSize, const char* text) {
  std::memset(field, 0, fieldSize);
  if (!text || fieldSize == 0) return;
  const size_t n = std::strlen(text);
  // One byte is left for the closing zero. Size 0 had to return above, because 0 - 1 would wrap to
  // a huge length.
  const size_t keep = n < fieldSize - 1 ? n : fieldSize - 1;
  std::memcpy(field, text, keep);
}

bool ReadNestedRecord(MemBuffer& in, const void*& body, DWORD& size) {
  body = nullptr;
  size = 0;
  if (!in.ReadValue(size)) return false;
  // Compared with what is left, never added to the position.
  if (size > in.BytesLeft()) return false;
  body = size != 0 ? in.ReadPointer(size) : nullptr;
  return true;
}
