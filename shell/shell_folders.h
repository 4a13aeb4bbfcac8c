// The folders the shell names: the user data folder (made with its
// "Omnirank" and "CustomMaps" sub-folders), the install folder, the data
// folders and the settings file. The data loaders' own getters stay where
// they are and are reached from here: GetLanguageName, GetModsDirectory and
// GetShipStylesDirectory (data/data_folders.h), GetShipsDirectory and
// GetShipTemplatesDirectory (data/ship_definition_file.h).
//
// Values are worked out on every call (tests move the folders between
// cases); paths end without a separator unless noted. Main thread.
#pragma once

#include <string>
#include <vector>

#include "core/file_registry.h"
#include "data/data_folders.h"
#include "data/ship_definition_file.h"

// plat::UserDataFolder(), created with "Omnirank" and "CustomMaps" in it.
// Failures to create are logged; the path is still returned.
std::string GetUserDataDirectory();
// plat::InstallFolder().
std::string GetInstallPath();
// The user data folder + "/Prefs.ini".
std::string GetPrefsPath();

// The data set's folders (GetDataSetFolders), ending with "/".
std::string GetLanguageDataDirectory();
std::string GetEnglishDataDirectory();
std::string GetLanguageOmnirankDataDirectory();
std::string GetEnglishOmnirankDataDirectory();

// Makes the active mod's folder ready and returns it: an empty
// GameOptions/ModsDir is stored as the default folder (the install folder +
// "/Mods/Default"). Only a folder below the user data folder is made, with
// its description file and the sub-folders the loaders look in; nothing is
// ever written below any other folder (logged).
std::string PrepareModsDirectory();

// A mod's files in a registry: every file of modFolder/subFolder matching
// pattern, under its upper-cased name without extension, replacing an
// earlier entry of that name. A mod folder is outside input: a file that
// leads out of it (a link) is left out, logged. Answers how many were added.
int RegisterModFiles(FileRegistry& registry, const std::string& modFolder, const char* subFolder,
                     const char* pattern, DWORD type);
// The files RegisterModFiles would take, full paths in listing order
// (case-insensitive name order); those that lead out are logged, left out.
std::vector<std::string> ListModFiles(const std::string& modFolder, const char* subFolder, const char* pattern);
