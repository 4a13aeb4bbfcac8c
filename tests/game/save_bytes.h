// A saved game as bytes in memory, for the tests that save, load and look
// inside the file: no folder, no file name, nothing left behind.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/membuffer.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/save_file_io.h"

namespace qvtest {

inline std::string SaveBytes(classGalaxy& galaxy) {
  MemBuffer out(nullptr);
  EXPECT_TRUE(galaxy.Saves().BuildSaveFile(out));
  void* data = nullptr;
  DWORD size = 0;
  out.GetData(data, size);
  return std::string(static_cast<const char*>(data), size);
}

// What LoadGameFromMemory returns: 1 for a game loaded.
inline int LoadSaved(classGalaxy& galaxy, const std::string& bytes) {
  return galaxy.Saves().LoadGameFromMemory(bytes.data(), static_cast<DWORD>(bytes.size()));
}

// The offset of a section's content (after its tag); npos when absent.
inline size_t SectionContent(const std::string& file, const char* tag) {
  std::string padded(SAVE_TAG_SIZE, '\0');
  std::memcpy(padded.data(), tag, std::strlen(tag));
  const size_t at = file.find(padded);
  return at == std::string::npos ? at : at + SAVE_TAG_SIZE;
}

}  // namespace qvtest
