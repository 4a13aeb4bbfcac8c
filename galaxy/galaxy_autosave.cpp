// The autosave of the player's turn (galaxy/autosave.h).
#include <cstdio>
#include <string>

#include "core/debug_log.h"
#include "core/ini_file.h"
#include "core/string_table.h"
#include "data/campaign.h"
#include "galaxy/autosave.h"
#include "galaxy/galaxy.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/safeguards.h"

namespace {

// A file name from a string-table text: a table may say anything, and only
// a plain name may reach the folder.
std::string SaveNameOf(const char* entry) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString("SaveGame", entry) : entry;
  const std::string name = CustomMapFileName(text != nullptr && *text != '\0' ? text : entry);
  return name.empty() ? entry : name;
}

// One step, replacing a file of the new name: the older autosave is never
// half there.
bool RenameSave(const std::string& from, const std::string& to) {
  const bool renamed = std::rename(plat::ResolvePath(from).c_str(), plat::ResolvePath(to).c_str()) == 0;
  plat::InvalidatePathCache();
  return renamed;
}

}  // namespace

void classGalaxy::StartAutosave() {
  // Cleared before the file is made, so the file never holds an autosave
  // still due.
  m_lAutosaveDue = 0;
  if (!AreAIWorkersDone())
    DebugError("DANGER WILL ROBINSON! The AutoSave is going before the AI is done moving!!!");
  AutoSaveGame(*this);
  if (!AreAIWorkersDone())
    DebugError("DANGER WILL ROBINSON! The AutoSave is STILL going before the AI is done moving!!!");
}

int AutoSaveGame(classGalaxy& galaxy) {
  if (GetPreferenceInt("GameOptions", "AutoSave", 1) == 0) return 0;
  std::string folder = plat::UserDataFolder();
  const CCampaign* campaign = galaxy.GetCampaign();
  const bool inCampaign = campaign != nullptr && !campaign->GetName().empty();
  if (inCampaign) {
    // The campaign's name comes from a saved game: a plain folder name only.
    folder += "/" + CustomMapFileName(campaign->GetName());
    plat::CreateFolder(folder);
  } else {
    DebugMessage("About to auto save.");
  }
  const std::string name = SaveNameOf("AutoSave");
  const std::string path = folder + "/" + name + ".sav";
  const std::string temporary = folder + "/" + name + ".tmp";
  const std::string previous = folder + "/" + SaveNameOf("PreviousAutoSave") + ".sav";

  plat::DeleteFile(temporary);
  DebugMessage("Save Game: About to save");
  // Both older autosaves stay as they were until the new one is whole.
  if (galaxy.SaveGame(temporary.c_str()) == 0) return 0;
  if (plat::FileExists(path)) RenameSave(path, previous);
  if (!RenameSave(temporary, path)) {
    DebugError("Auto save: the new save stays as %s", temporary.c_str());
    return 0;
  }
  if (!inCampaign) DebugMessage("Finished auto save.");
  return 1;
}
