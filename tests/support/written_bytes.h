// What a MemBuffer holds so far, for tests that compare saved forms: as a
// string (compares and prints well in assertions) or as a byte vector.
// Header only: every test binary that uses it links qv_core.
#pragma once

#include <string>
#include <vector>

#include "core/membuffer.h"

namespace qvtest {

inline std::string WrittenText(const MemBuffer& buffer) {
  void* data = nullptr;
  DWORD size = 0;
  buffer.GetData(data, size);
  return std::string(static_cast<const char*>(data), size);
}

inline std::vector<unsigned char> WrittenBytes(const MemBuffer& buffer) {
  void* data = nullptr;
  DWORD size = 0;
  buffer.GetData(data, size);
  const auto* p = static_cast<const unsigned char*>(data);
  return std::vector<unsigned char>(p, p + size);
}

}  // namespace qvtest
