// IniFile: one INI file (the preferences, the fleet formations...) with typed
// getters and setters and a cache per type, so a setting read every frame
// costs one file access. Reads and writes go through the platform's profile
// functions (case-insensitive sections and keys, in-place writes).
//
// The cache key of a setting is the section name followed directly by the key
// name, compared case-sensitively; each type has its own cache, so a value
// written as an integer does not update a cached string of the same setting.
// A cached value is never re-read: changes made to the file by other means
// are not seen until Clear. A read failure returns (and caches) the default;
// a failed write returns 0 and leaves the caches as they were.
//
// An IniFile takes no lock: use it from one thread at a time.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/win_types.h"

namespace plat {
class ProfileEdit;
}

class IniFile {
 public:
  using SectionKeys = std::multimap<std::string, std::string>;
  using KeyRange = std::pair<SectionKeys::const_iterator, SectionKeys::const_iterator>;

  // Longest value GetString returns; longer values are cut.
  static constexpr unsigned MAX_VALUE_LENGTH = 999;

  explicit IniFile(const std::string& path);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  void Clear();
  int FileExists();
  // Reads the section list and every section's key names.
  void LoadAll();
  // The index-th section of the last LoadAll, or "".
  const char* GetSectionName(unsigned index) const;
  int GetKeyCount(const std::string& section) const;
  // The key names of the section, in file order.
  KeyRange GetSectionKeys(const std::string& section) const;
  unsigned GetSectionCount() const { return static_cast<unsigned>(m_SectionNames.size()); }

  int GetInt(const std::string& section, const std::string& key, int defaultValue);
  std::string& GetString(std::string& out, const std::string& section, const std::string& key,
                         const char* defaultValue);
  float GetFloat(const std::string& section, const std::string& key, float defaultValue);
  // 1 when the file was written.
  int SetInt(const std::string& section, const std::string& key, int value);
  int SetFloat(const std::string& section, const std::string& key, float value);
  int SetString(const std::string& section, const std::string& key, const std::string& value);
  // The setters between BeginWrites and EndWrites reach the file together,
  // read once and written once at EndWrites (a record of many settings
  // saved at one moment: each write alone rewrites and flushes the whole
  // file). Each setter returns 1 when its write was taken, and its cache
  // holds the value at once; a value read from the file in between (not
  // cached) is the file's as it was. EndWrites returns 1 when the file was
  // written or needed no write; without BeginWrites it does nothing. A
  // second BeginWrites keeps the batch open.
  void BeginWrites();
  int EndWrites();

  const std::string& Path() const { return m_Path; }

 private:
  std::string m_Path;
  std::map<std::string, int> m_IntCache;
  std::map<std::string, float> m_FloatCache;
  std::map<std::string, std::string> m_StringCache;
  std::list<std::string> m_SectionNames;
  SectionKeys m_SectionKeys;
  std::map<std::string, int> m_KeyCounts;
  std::unique_ptr<plat::ProfileEdit> m_pEdit;  // between BeginWrites and EndWrites

  bool Write(const std::string& section, const std::string& key, const char* value);
};

// The player's preferences (the shell's "Prefs.ini"), opened by the shell
// at start-up; null until then, and every reader then takes its default.
// Main thread.
extern IniFile* g_pPreferences;
// An integer preference, or defaultValue without a preferences file.
int GetPreferenceInt(const char* section, const char* key, int defaultValue);

