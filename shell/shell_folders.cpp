// The folders the shell names (shell/shell_folders.h).
#include "shell/shell_folders.h"

#include <filesystem>
#include <system_error>

#include "core/debug_log.h"
#include "core/ini_file.h"
#include "data/mod_description.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

// The sub-folders of a mod folder, where the loaders look for a mod's files.
constexpr const char* kModSubFolders[] = {
    "Data",
    "Data/Anomalies",
    "Data/CustomMaps",
    "Data/CustomPlanets",
    "Data/CustomRaces",
    "Data/Dialogue",
    "Data/FleetFormations",
    "Data/Events",
    "Data/HeightMaps",
    "Data/Invasions",
    "Data/PlanetDescriptions",
    "Data/PlanetImprovements",
    "Data/PoliticalParties",
    "Data/Scenarios",
    "Data/ShipComponents",
    "Data/ShipDefs",
    "Data/ShipCfg",
    "Data/ShipTemplates",
    "Data/StarbaseModules",
    "Data/StarTypes",
    "Data/Techs",
    "Data/TerrainColorSchemes",
    "Data/RZIssues",
    "Data/ShipStyles",
    "Gfx",
    "Gfx/Explosions",
    "Gfx/FX",
    "Gfx/Government",
    "Gfx/Improvements",
    "Gfx/Improvements/icons",
    "Gfx/Improvements/query",
    "Gfx/InfoIcons",
    "Gfx/Invasion",
    "Gfx/Loading",
    "Gfx/Models",
    "Gfx/Overlays",
    "Gfx/particles",
    "Gfx/PlanetBonuses",
    "Gfx/Planets",
    "Gfx/Race",
    "Gfx/Race/Logos",
    "Gfx/Space",
    "Gfx/Space/battles",
    "Gfx/Stars",
    "Gfx/TacticImages",
    "Gfx/Terrain",
    "Gfx/Thumbnails",
    "Gfx/Weapons",
    "Screens",
    "Music",
    "Event Music",
    "Sfx",
    "Movies",
    "Movies/techs",
};

// The result goes only to the log, so callers carry on and still return their path after a failed
// creation.
void MakeFolder(const std::string& folder) {
  if (!plat::CreateFolder(folder)) DebugMessage("Folder %s could not be created", folder.c_str());
}

// Whether path lies inside folder, once ".." and links are resolved.
bool LiesBelow(const std::string& path, const std::string& folder) {
  std::error_code error;
  // weakly_canonical resolves the part of the path that exists and tidies the rest by text alone,
  // so a folder can be tested before it is made, as PrepareModsDirectory does.
  const std::filesystem::path inner = std::filesystem::weakly_canonical(plat::ResolvePath(path), error);
  // A path that cannot be resolved counts as outside, which makes both callers refuse it.
  if (error) return false;
  const std::filesystem::path outer = std::filesystem::weakly_canonical(plat::ResolvePath(folder), error);
  if (error) return false;
  // The comparison goes by path elements, not characters: against /u/mods, /u/mods/a gives "a" and
  // passes, while /u/mods2 gives "../mods2" and fails. The folder itself gives "." and passes;
  // paths with different roots give an empty result and fail.
  const std::filesystem::path relative = inner.lexically_relative(outer);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::string GetUserDataDirectory() {
  const std::string folder = plat::UserDataFolder();
  // The parent comes first, since the two sub-folders are made inside it.
  MakeFolder(folder);
  MakeFolder(folder + "/Omnirank");
  MakeFolder(folder + "/CustomMaps");
  return folder;
}

std::string GetInstallPath() { return plat::InstallFolder(); }

// Asking for this path also makes the user data folders, so the settings file has a folder to be
// written to.
std::string GetPrefsPath() { return GetUserDataDirectory() + "/Prefs.ini"; }

std::string GetLanguageDataDirectory() { return GetDataSetFolders(false).language; }
std::string GetEnglishDataDirectory() { return GetDataSetFolders(false).english; }
std::string GetLanguageOmnirankDataDirectory() { return GetDataSetFolders(true).language; }
std::string GetEnglishOmnirankDataDirectory() { return GetDataSetFolders(true).english; }

std::string PrepareModsDirectory() {
  const std::string folder = GetModsDirectory();
  std::string stored;
  // This runs before the location check below, so the setting is filled in even when the folder is
  // then left alone. Without a preferences object nothing is stored.
  if (g_pPreferences != nullptr && g_pPreferences->GetString(stored, "GameOptions", "ModsDir", "").empty())
    g_pPreferences->SetString("GameOptions", "ModsDir", folder);
  if (!LiesBelow(folder, plat::UserDataFolder())) {
    // The install folder belongs to the installation, not to the player.
    DebugMessage("Mods: %s lies outside the user data folder; nothing is made there", folder.c_str());
    return folder;
  }
  MakeFolder(folder);
  WriteDefaultModDescription(folder.c_str());
  // The table lists a parent before its children ("Gfx/Race" before "Gfx/Race/Logos"), so keep
  // that order when adding entries.
  for (const char* sub : kModSubFolders) MakeFolder(folder + "/" + sub);
  return folder;
}

std::vector<std::string> ListModFiles(const std::string& modFolder, const char* subFolder, const char* pattern) {
  std::vector<std::string> paths;
  // With an empty mod folder the path built below would begin at "/", the root of the file system.
  if (modFolder.empty()) return paths;
  const std::string folder = modFolder + "/" + subFolder;
  for (const std::string& name : plat::ListFolder(folder, pattern)) {
    std::string path = folder + "/" + name;
    // Each file is tested by itself, because a single link inside a proper sub-folder can still
    // point elsewhere.
    if (!LiesBelow(path, modFolder)) {
      DebugMessage("Mod file %s leads outside the mod folder; not used", path.c_str());
      continue;
    }
    paths.push_back(std::move(path));
  }
  return paths;
}

int RegisterModFiles(FileRegistry& registry, const std::string& modFolder, const char* subFolder,
                     const char* pattern, DWORD type) {
  int added = 0;
  for (const std::string& path : ListModFiles(modFolder, subFolder, pattern)) {
    char base[plat::MAX_FNAME] = {}, ext[plat::MAX_EXT] = {};
    plat::SplitPath(path.c_str(), nullptr, nullptr, base, ext);
    std::string key = base;
    // A file without a base name has no key to be found by; it is passed over and not counted.
    if (key.empty()) continue;
    // As the registry's own scan keys them: upper case unless extensionless.
    if (ext[0] != '\0')
      for (char& c : key) c = plat::ToUpperAscii(c);
    // "Laser.xml" is entered as "LASER", while an extensionless "readme" keeps its case.
    registry.AddFile(key, path, type, 1);
    // Counts files handed over, not distinct keys: "Laser.xml" and "laser.txt" add two though they
    // share one key.
    ++added;
  }
  return added;
}
