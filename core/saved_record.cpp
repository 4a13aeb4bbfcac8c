#include "core/saved_record.h"

#include "core/debug_log.h"
#include "platform/safeguards.h"

bool ReadFixedWidthText(MemBuffer& in, DWORD count, std::string& out) {
  out.clear();
  if (count == 0) return true;
  const char* bytes = static_cast<const char*>(in.ReadPointer(count));
  if (bytes == nullptr) return false;
  out.assign(bytes, strnlen(bytes, count));
  return true;
}

namespace saved_detail {

bool ReadSizedGroup(MemBuffer& in, void* const* fields, int count, DWORD fieldSize, bool terminate) {
  if (count <= 0) return true;
  // The first field goes through the bounded read, which checks the size
  // word against the field and the bytes left; the others share that size.
  const DWORD before = in.GetPosition();
  if (!in.ReadSizedField(fields[0], fieldSize, terminate)) return false;
  const DWORD size = in.GetPosition() - before - sizeof(DWORD);
  for (int i = 1; i < count; ++i) {
    auto* field = static_cast<unsigned char*>(fields[i]);
    std::memset(field, 0, fieldSize);
    if (size != 0 && !in.Read(field, size)) {
      std::memset(field, 0, fieldSize);
      return false;
    }
    if (terminate) field[fieldSize - 1] = 0;
  }
  return true;
}

bool ReadFixedWidthTexts(MemBuffer& in, std::string* const* texts, int count) {
  DWORD width = 0;
  if (!in.ReadValue(width)) return false;
  for (int i = 0; i < count; ++i)
    if (!ReadFixedWidthText(in, width, *texts[i])) return false;
  return true;
}

bool ReadText(MemBuffer& in, std::string& out, DWORD limit) {
  out.clear();
  DWORD length = 0;
  if (!in.ReadValue(length)) return false;
  if (limit != 0 && length > limit) return false;
  if (length == 0) return true;
  const char* bytes = static_cast<const char*>(in.ReadPointer(length));
  if (bytes == nullptr) return false;
  // Up to the first NUL, as the fixed buffers of older layouts held it.
  out.assign(bytes, strnlen(bytes, length));
  return true;
}

bool SkipBlock(MemBuffer& in) {
  DWORD length = 0;
  if (!in.ReadValue(length)) return false;
  return length == 0 || in.ReadPointer(length) != nullptr;
}

void LogDamaged(const char* record, std::size_t field, std::size_t fieldCount, DWORD position) {
  DebugError("%s: saved record is damaged at field %zu of %zu (byte %u); not loaded.", record, field,
             fieldCount, position);
}

}  // namespace saved_detail
