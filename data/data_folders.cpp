/*
 * Works out which folders the data loaders read, from the preferences, the registry and the
 * install and user folders. GetLanguageName makes the central choice, and both the folder set and
 * the language copy of a path build on it. Missing or unusable settings fall back to English or to
 * the default mod folder.
 */
#include "data/data_folders.h"

#include "core/debug_log.h"
#include "core/ini_file.h"
#include "core/registry_helpers.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/safeguards.h"

const char* const kProgramRegistryKey = "SOFTWARE\\Quorvane\\Games\\Vastrim2";

namespace {

constexpr const char* kEnglish = "English";

std::string DataFolder(bool online) { return plat::InstallFolder() + (online ? "/OmnirankData/" : "/Data/"); }

}  // namespace

std::string GetLanguageName() {
  if (GetPreferenceInt("Setup", "ForceUsingEnglishFiles", 0) != 0) return kEnglish;
  char value[256] = {};
  if (!ReadRegistryString(value, sizeof(value), HKEY_LOCAL_MACHINE, kProgramRegistryKey, "Language"))
    return kEnglish;
  const std::string language = value;
  // A language must name one folder inside the data folders.
  if (!IsPlainEntryName(language)) {
    DebugMessage("Language \"%s\" is not a folder name; using English", language.c_str());
    return kEnglish;
  }
  // Both sets are checked because the one language name serves the normal and the online-ranked
  // folders alike.
  if (!plat::DirectoryExists(DataFolder(false) + language) ||
      !plat::DirectoryExists(DataFolder(true) + language))
    return kEnglish;
  return language;
}

DataSetFolders GetDataSetFolders(bool online) {
  DataSetFolders folders;
  folders.data = DataFolder(online);
  folders.language = folders.data + GetLanguageName() + "/";
  folders.english = folders.data + kEnglish + "/";
  folders.overlay = folders.language != folders.english;
  return folders;
}

std::string GetLanguageCopyOf(const std::string& path) {
  const std::string language = GetLanguageName();
  if (language == kEnglish) return std::string();
  const std::string english = std::string("Data/") + kEnglish + "/";
  // The search text also matches the tail of "OmnirankData/English/", and the part before the
  // match is kept. With French as the language, "/OmnirankData/English/a.xml" becomes
  // "/OmnirankData/French/a.xml".
  const std::size_t at = path.find(english);
  if (at == std::string::npos) return std::string();
  return path.substr(0, at) + "Data/" + language + "/" + path.substr(at + english.size());
}

bool IsPlainEntryName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\:") == std::string::npos;
}

bool AreModsEnabled() { return GetPreferenceInt("GameOptions", "EnableMods", 0) != 0; }

std::string GetModsDirectory() {
  std::string folder;
  // Without loaded preferences the folder stays empty and takes the default below.
  if (g_pPreferences != nullptr) g_pPreferences->GetString(folder, "GameOptions", "ModsDir", "");
  if (folder.empty()) folder = plat::InstallFolder() + "/Mods/Default";
  return folder;
}

std::string GetShipStylesDirectory(bool online) {
  return plat::UserDataFolder() + (online ? "/Omnirank/ShipStyles" : "/ShipStyles");
}
