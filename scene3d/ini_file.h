// CIniFile: one INI settings file read through the platform's profile
// functions, with typed reads and writes and a cache per type. Every value
// read or written is kept keyed by "SECTION.KEY", so the file is read at most
// once per value and type while the object lives; a missing key caches its
// default like a value read. The three caches stay separate: writing a key as
// an integer leaves what the text and float caches hold for it.
//
// Numbers are written with "%f" and read with '.' as the decimal point,
// whatever the process locale says, so a file reads the same on every
// machine. Not the core library's IniFile, which serves the programs'
// preferences. Plain class; one thread at a time.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/win_types.h"

class CIniFile {
 public:
  explicit CIniFile(const char* path);
  ~CIniFile();
  CIniFile(const CIniFile&) = delete;
  CIniFile& operator=(const CIniFile&) = delete;

  // Whether the path names an existing file or folder.
  bool FileExists() const;
  // Names in file order up to the first empty one, as far as a buffer of
  // bufferSize characters holds them. Empty when the file is missing.
  std::vector<std::string> GetSectionNames(DWORD bufferSize) const;
  // The text before the first "=" of each line of the section (lines
  // without one, or starting with one, are skipped), as far as a buffer of
  // bufferSize characters holds them.
  std::vector<std::string> GetSectionKeys(const char* section, DWORD bufferSize) const;

  INT GetInt(const char* section, const char* key, INT defaultValue);
  // The cached text itself: valid while this object lives. A value longer
  // than 999 characters is cut to 999.
  const char* GetString(const char* section, const char* key, const char* defaultValue);
  float GetFloat(const char* section, const char* key, float defaultValue);

  // Each writes the file first; the cache takes the value only when the
  // write succeeded. Returns whether it did.
  bool SetInt(const char* section, const char* key, INT value);
  bool SetFloat(const char* section, const char* key, float value);
  bool SetString(const char* section, const char* key, const char* value);

  // "%f" of value with '.' as the decimal point; the text-to-number
  // conversion of text with '.' as the decimal point (leading blanks skipped,
  // trailing text ignored, 0 when no number starts the text).
  static std::string FormatFloat(float value);
  static float ParseFloat(const char* text);

 private:
  static std::string CacheKey(const char* section, const char* key);
  template <class Fill>
  std::vector<std::string> ReadListing(DWORD bufferSize, Fill fill) const;

  std::string m_path;
  std::map<std::string, INT> m_ints;
  std::map<std::string, float> m_floats;
  std::map<std::string, std::string> m_strings;
};
