// The folders the data loaders read and the player's choices about them:
// the data set's folders (the normal "Data" set and the online-ranked
// "OmnirankData" set, each with its English and language folders), the
// language, and the active mod.
//
// The design's working-directory folders ("./Data/") and the install
// folder's copy of them are one folder here: every data folder resolves
// against plat::InstallFolder(), so a file is found once. Paths end with
// "/". Values are computed on every call (tests change the folders between
// cases); main thread, since they read the preferences.
#pragma once

#include <string>

// The program's registry key (the stand-in's section), where the install
// path and the language live.
extern const char* const kProgramRegistryKey;

// "English", or the registry value "Language" when the preference
// Setup/ForceUsingEnglishFiles is 0 and the language has a folder in both
// data sets. A value that is not a plain folder name (a separator, "..")
// counts as English and is logged: it must not lead the loaders out of the
// data folders.
std::string GetLanguageName();

struct DataSetFolders {
  std::string data;      // "<install>/Data/" or "<install>/OmnirankData/"
  std::string language;  // data + language + "/"
  std::string english;   // data + "English/"
  // The language folder is not the English one: its files overlay the
  // texts of the English and main files.
  bool overlay = false;
};
// The folders of the normal data set, or of the online-ranked one.
DataSetFolders GetDataSetFolders(bool online);

// The configured language's copy of a file that lies in an English data
// folder: the path with its first "Data/English/" turned into the
// language's folder ("Data/<language>/"). Empty when the language is
// English or the path lies in no English data folder (nothing to read).
std::string GetLanguageCopyOf(const std::string& path);

// A name that opens one file or folder inside the folder it is joined to:
// not empty, no separator or drive colon, not "." or "..".
bool IsPlainEntryName(const std::string& name);

// Mods are switched on in the game options ("GameOptions"/"EnableMods").
bool AreModsEnabled();
// The active mod's folder: "GameOptions"/"ModsDir", or the install folder +
// "/Mods/Default" when that is empty. Nothing is created here (the mods
// screen makes the folder and its description).
std::string GetModsDirectory();
// "<user data>/ShipStyles", or "<user data>/Omnirank/ShipStyles" for the
// online-ranked data set.
std::string GetShipStylesDirectory(bool online);
