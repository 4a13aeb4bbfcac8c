// ProfileReader: one INI file read through the platform's profile functions,
// with the bounds the scenario and campaign readers share.
//
// Scenario and campaign files are outside input. Texts are cut to the fixed
// buffers the files were written for; counts a file states ("Missions", the
// [EVENT] count) are checked against the numbered sections it really holds,
// so a wrong count never drives billions of reads. The file is read once,
// when the reader is made, and answered as the profile functions answer.
// Any thread; one reader per thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/ini.h"
#include "platform/win_types.h"

class ProfileReader {
 public:
  explicit ProfileReader(std::string path) : m_Path(std::move(path)), m_File(m_Path.c_str()) {}

  const std::string& Path() const { return m_Path; }
  bool FileExists() const;

  LONG GetInt(const char* section, const char* key, LONG defaultValue) const;
  // The value, or the default when the key is missing, cut to capacity - 1
  // characters.
  std::string GetText(const char* section, const char* key, const char* defaultValue,
                      std::size_t capacity) const;
  // Whether the section holds the key (an empty value counts).
  bool HasKey(const char* section, const char* key) const;
  // One past the largest n of the sections named prefix<n> (any letter
  // case, decimal digits only), 0 when there is none: the most numbered
  // sections a count may ask for.
  ULONG NumberedSectionBound(const char* prefix) const;
  // The numbers n, ascending, of the keys named prefix<n> in the section.
  std::vector<ULONG> NumberedKeys(const char* section, const char* prefix) const;

 private:
  std::string m_Path;
  plat::ProfileSnapshot m_File;
};

// Every "|" of the first length characters becomes a line break. Returns
// length.
DWORD ConvertBarsToNewlines(char* buffer, DWORD length);
// The same over a whole text.
void ConvertBarsToNewlines(std::string& text);

// The file name of path without its folder and extension, cut to
// capacity - 1 characters.
std::string FileBaseName(const char* path, std::size_t capacity = 260);
