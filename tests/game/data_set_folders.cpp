/*
 * Writes test files below a temporary root and points the global preferences at an ini file among
 * them. Loaders run afterwards pick up the mod and language settings made here.
 */
#include "tests/game/data_set_folders.h"

#include <filesystem>

#include "data/data_folders.h"
#include "platform/registry.h"
#include "platform/safeguards.h"

namespace qvtest {

// m_Folders is declared before m_Preferences and so exists when the ini file is written. The old
// pointer is saved before the body replaces it.
DataSetFolders::DataSetFolders()
    : m_Preferences(std::make_unique<IniFile>(m_Folders.WriteFile("user/Prefs.ini", ""))),
      m_Previous(g_pPreferences) {
  g_pPreferences = m_Preferences.get();
}

// Runs before the members are destroyed, so the global never points at a deleted IniFile.
DataSetFolders::~DataSetFolders() { g_pPreferences = m_Previous; }

std::string DataSetFolders::Install(const std::string& relative, const std::string& text) const {
  return m_Folders.WriteFile("install/" + relative, text);
}

std::string DataSetFolders::Mod(const std::string& relative, const std::string& text) const {
  return m_Folders.WriteFile("mod/" + relative, text);
}

std::string DataSetFolders::User(const std::string& relative, const std::string& text) const {
  return m_Folders.WriteFile("user/" + relative, text);
}

void DataSetFolders::EnableMod() {
  m_Preferences->SetInt("GameOptions", "EnableMods", 1);
  // ModFolder() has to name the same folder that Mod() writes to.
  m_Preferences->SetString("GameOptions", "ModsDir", ModFolder());
}

void DataSetFolders::SetLanguage(const std::string& language) {
  plat::RegistryWriteString(plat::RegistryRoot::LocalMachine, kProgramRegistryKey, "Language",
                            language.c_str());
  std::filesystem::create_directories(m_Folders.Install() + "/Data/" + language);
  std::filesystem::create_directories(m_Folders.Install() + "/OmnirankData/" + language);
}

const std::string& DataSetFolders::Log() const {
  // Read afresh on every call, so a reference kept from an earlier call changes too.
  m_LogText = m_Log.Text();
  return m_LogText;
}

int DataSetFolders::LogCount(const std::string& text) const {
  const std::string& log = Log();
  int count = 0;
  // Continues behind the whole match, so overlapping matches count once.
  for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
    ++count;
  return count;
}

}  // namespace qvtest
