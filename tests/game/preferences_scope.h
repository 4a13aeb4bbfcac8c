// A preferences file ("Prefs.ini") of a test's own, installed as
// g_pPreferences for a scope and written into a temporary folder. One
// thread.
#pragma once

#include <string>

#include "core/ini_file.h"
#include "tests/support/test_support.h"

namespace qvtest {

class PreferencesScope {
 public:
  explicit PreferencesScope(const std::string& text)
      : m_file(m_folders.WriteFile("Prefs.ini", text)), m_previous(g_pPreferences) {
    g_pPreferences = &m_file;
  }
  ~PreferencesScope() { g_pPreferences = m_previous; }
  PreferencesScope(const PreferencesScope&) = delete;
  PreferencesScope& operator=(const PreferencesScope&) = delete;

 private:
  TempFolders m_folders;
  IniFile m_file;
  IniFile* m_previous;
};

}  // namespace qvtest
