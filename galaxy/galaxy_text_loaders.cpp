#include <pugixml.hpp>
#include <string>

#include "core/file_registry.h"
#include "data/data_folders.h"
#include "data/xml_file.h"
#include "empire/phrase_database.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/text_loaders.h"
#include "platform/files.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// The hints and tutorials go to the shell's readers once per run; which
// topic files were read is the galaxy's phrase database's to know.
struct LoadedFlags {
  bool hints = false;
  bool tutorials = false;
};

LoadedFlags& Loaded() {
  static LoadedFlags s_loaded;
  return s_loaded;
}

std::string LanguageFolder() { return GetDataSetFolders(false).language; }

// The mod's copy of a flavour file when mods are on outside a ranked game
// and the mod has it, else the language folder's.
std::string FlavorFile(const char* name) {
  if (AreModsEnabled() && !IsOmnirankGame()) {
    const std::string mod = GetModsDirectory() + "/Data/" + name;
    if (plat::FileExists(mod)) return mod;
  }
  return LanguageFolder() + name;
}

void ReadTopics(const std::string& path) {
  pugi::xml_document doc;
  if (plat::FileExists(path) && ParseDataFile(path.c_str(), doc)) LoadTopics(StandardTopics(), doc);
}

// Reads a topic file into the standard topics of the galaxy in use; with no
// galaxy there is nowhere to keep them.
void LoadTopicFile(bool CPhraseDatabase::*loaded, bool force, const std::string& path) {
  if (g_pGalaxy == nullptr) return;
  CPhraseDatabase& phrases = g_pGalaxy->Phrases();
  if (phrases.*loaded && !force) return;
  ReadTopics(path);
  phrases.*loaded = true;
}

}  // namespace

void LoadFlavorTexts(bool force) {
  LoadTopicFile(&CPhraseDatabase::flavorTextsRead, force, FlavorFile("FlavorText.xml"));
}

void LoadPreGameFlavorTexts(bool force) {
  LoadTopicFile(&CPhraseDatabase::preGameFlavorTextsRead, force, FlavorFile("PreGameFlavorText.xml"));
}

void LoadConversations(bool force) {
  std::string path = LanguageFolder() + "QV2_Conversations.xml";
  if (g_pGalaxy != nullptr && g_pGalaxy->DataLoad().IsModActive()) {
    const std::string mod = std::string(g_pGalaxy->DataLoad().GetModFolder()) + "/Data/QV2_Conversations.xml";
    if (plat::FileExists(mod)) path = mod;
  }
  LoadTopicFile(&CPhraseDatabase::conversationsRead, force, path);
}

void LoadHints() {
  if (Loaded().hints) return;
  // The install's file, then the working directory's: here the working
  // directory's data folder is the install's, and its hints count once.
  const std::string path = LanguageFolder() + "QV2_Hints.xml";
  pugi::xml_document doc;
  if (plat::FileExists(path) && ParseDataFile(path.c_str(), doc)) GetUiPort().ReadHints(doc);
  Loaded().hints = true;
}

void LoadTutorials() {
  if (Loaded().tutorials) return;
  FileRegistry files;
  files.RegisterFiles((LanguageFolder() + "Tutorials/*.xml").c_str(), 1, kFileTypeAny);
  const FileRegistry::Range range = files.GetRange(kFileTypeAny);
  for (auto it = range.first; it != range.second; ++it) {
    pugi::xml_document doc;
    if (ParseDataFile(it->second.second.c_str(), doc)) GetUiPort().ReadTutorials(doc);
  }
  Loaded().tutorials = true;
}

void ResetTextLoaderFlags() {
  Loaded() = LoadedFlags();
  if (g_pGalaxy == nullptr) return;
  CPhraseDatabase& phrases = g_pGalaxy->Phrases();
  phrases.flavorTextsRead = phrases.preGameFlavorTextsRead = phrases.conversationsRead = false;
}
