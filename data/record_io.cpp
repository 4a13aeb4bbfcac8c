#include "data/record_io.h"

#include <cstring>

#include "core/debug_log.h"
#include "platform/safeguards.h"

bool ReadSizedFieldGroup(MemBuffer& in, void* const* fields, int count, DWORD fieldSize, bool text,
                         const char* record) {
  if (count <= 0) return true;
  if (count == 1) {
    if (in.ReadSizedField(fields[0], fieldSize, text)) return true;
    DebugError("%s: saved field size does not fit its field of %u bytes", record, fieldSize);
    return false;
  }
  // The first field goes through the bounded read, which checks the size
  // word against the field; the others of the group share that size.
  const DWORD before = in.GetPosition();
  if (!in.ReadSizedField(fields[0], fieldSize, text)) {
    DebugError("%s: saved field size does not fit its field of %u bytes", record, fieldSize);
    return false;
  }
  const DWORD size = in.GetPosition() - before - 4;
  for (int i = 1; i < count; ++i) {
    auto* field = static_cast<unsigned char*>(fields[i]);
    std::memset(field, 0, fieldSize);
    if (size && !in.Read(field, size)) {
      std::memset(field, 0, fieldSize);
      DebugError("%s: record ends inside a field", record);
      return false;
    }
    if (text) field[fieldSize - 1] = 0;
  }
  return true;
}

bool ReadSizedTextField(MemBuffer& in, char* field, DWORD fieldSize, const char* record) {
  return ReadSizedFieldGroup(in, reinterpret_cast<void* const*>(&field), 1, fieldSize, true, record);
}

bool ReadCappedBytes(MemBuffer& in, DWORD count, void* field, DWORD fieldSize, const char* record) {
  std::memset(field, 0, fieldSize);
  // Compared with what is left, so a huge count cannot wrap a position sum.
  if (count > in.BytesLeft()) {
    DebugError("%s: a block of %u bytes runs past the end of the record", record, count);
    in.ReadPointer(count);  // marks the buffer failed, as every overrun does
    return false;
  }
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
  out.assign(bytes, strnlen(bytes, keep));
  return true;
}

bool ReadFixedWidthText(MemBuffer& in, DWORD count, std::string& out) {
  out.clear();
  if (count == 0) return true;
  const char* bytes = static_cast<const char*>(in.ReadPointer(count));
  if (bytes == nullptr) return false;
  out.assign(bytes, strnlen(bytes, count));
  return true;
}

void CopyToField(char* field, DWORD fieldSize, const char* text) {
  std::memset(field, 0, fieldSize);
  if (!text || fieldSize == 0) return;
  const size_t n = std::strlen(text);
  const size_t keep = n < fieldSize - 1 ? n : fieldSize - 1;
  std::memcpy(field, text, keep);
}
