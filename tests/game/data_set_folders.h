// Install, user and mod folders of a data set for the loader tests, with a
// preferences file of their own (installed as g_pPreferences) and a log
// capture, all restored when the object goes. One per test case; main
// thread.
#pragma once

#include <memory>
#include <string>

#include "core/ini_file.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace qvtest {

class DataSetFolders {
 public:
  DataSetFolders();
  ~DataSetFolders();
  DataSetFolders(const DataSetFolders&) = delete;
  DataSetFolders& operator=(const DataSetFolders&) = delete;

  // Writes a file below the install folder ("Data/TechTree.xml"), the mod
  // folder or the user folder; returns its full path.
  std::string Install(const std::string& relative, const std::string& text) const;
  std::string Mod(const std::string& relative, const std::string& text) const;
  std::string User(const std::string& relative, const std::string& text) const;

  // Mods on, the mod folder being ModFolder().
  void EnableMod();
  std::string ModFolder() const { return m_Folders.Root() + "/mod"; }
  // The language of the registry; its folders are made in both data sets.
  void SetLanguage(const std::string& language);

  const std::string& Log() const;
  // How often a text stands in the log.
  int LogCount(const std::string& text) const;
  const TempFolders& Folders() const { return m_Folders; }

 private:
  // Declared first: its own folders' overrides give way to m_Folders'.
  LogCapture m_Log;
  TempFolders m_Folders;
  std::unique_ptr<IniFile> m_Preferences;
  IniFile* m_Previous;
  mutable std::string m_LogText;
};

}  // namespace qvtest
