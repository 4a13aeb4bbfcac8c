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
