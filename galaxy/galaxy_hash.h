// CStateHash: the digest the galaxy's state hash is built with (64-bit
// FNV-1a over the bytes added, in order). Texts add their length first, so
// "ab" + "c" and "a" + "bc" differ; reals add their bit pattern, so a hash
// tells runs apart that differ in the last bit.
//
// classGalaxy::ComputeStateHash (galaxy_hash.cpp) feeds it the counts, the
// calendar and the laws, every empire and every map object, section by
// section, so one function compares whole games. Any thread may use its own
// instance.
#pragma once

#include <cstddef>
#include <string>

#include "platform/win_types.h"

class CStateHash {
 public:
  void AddBytes(const void* data, std::size_t size);
  void Add(LONG value) { AddBytes(&value, sizeof(value)); }
  void Add(float value) { AddBytes(&value, sizeof(value)); }
  void Add(const std::string& text);
  ULONGLONG Value() const { return m_hash; }

 private:
  ULONGLONG m_hash = 14695981039346656037ull;
};
