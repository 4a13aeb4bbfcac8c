// The autosave of the player's turn (galaxy/autosave.h).
#include <atomic>
#include <string>

#include "core/debug_log.h"
#include "core/ini_file.h"
#include "core/string_table.h"
#include "data/campaign.h"
#include "galaxy/autosave.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/save_slots.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/safeguards.h"

namespace {

// A file name from a string-table text: a table may say anything, and only
// a plain name may reach the folder.
std::string SaveNameOf(const char* entry) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString("SaveGame", entry) : entry;
  const std::string name = PlainFileName(text != nullptr && *text != '\0' ? text : entry);
  return name.empty() ? entry : name;
}

AutosaveHandler g_AutosaveHandler = nullptr;
std::atomic<bool> g_bSavePending{false};

}  // namespace

void SetAutosaveHandler(AutosaveHandler handler) { g_AutosaveHandler = handler; }
void SetSavePending(bool pending) { g_bSavePending.store(pending, std::memory_order_release); }
bool IsSavePending() { return g_bSavePending.load(std::memory_order_acquire); }

void GalaxySaves::StartAutosave() {
  // Cleared before the file is made, so the file never holds an autosave
  // still due.
  Galaxy().Turn().m_lAutosaveDue = 0;
  if (g_AutosaveHandler != nullptr) {
    // Saved by the shell on a later frame; the next AI round waits for it.
    SetSavePending(true);
    g_AutosaveHandler();
    return;
  }
  if (!Galaxy().Turn().AreAIWorkersDone())
    DebugError("DANGER WILL ROBINSON! The AutoSave is going before the AI is done moving!!!");
  AutoSaveGame(Galaxy());
  if (!Galaxy().Turn().AreAIWorkersDone())
    DebugError("DANGER WILL ROBINSON! The AutoSave is STILL going before the AI is done moving!!!");
}

int AutoSaveGame(classGalaxy& galaxy) {
  if (GetPreferenceInt("GameOptions", "AutoSave", 1) == 0) return 0;
  const CCampaign* campaign = galaxy.Scenario().GetCampaign();
  if (campaign != nullptr && !campaign->GetName().empty())
    return AutoSaveInCampaign(galaxy, campaign->GetName());
  DebugMessage("About to auto save.");
  const int saved = AutoSaveInFolder(galaxy, plat::UserDataFolder());
  DebugMessage("Finished auto save.");
  return saved;
}

int AutoSaveInFolder(classGalaxy& galaxy, const std::string& folder) {
  // The autosave before this one survives as the previous autosave.
  return SaveGameReplacing(galaxy, folder, AutoSaveName(), PreviousAutoSaveName());
}

int AutoSaveInCampaign(classGalaxy& galaxy, const std::string& campaign) {
  // The campaign's name comes from a saved game: a plain folder name only.
  const std::string folder = PlainFileName(campaign);
  if (folder.empty()) return 0;
  return AutoSaveInFolder(galaxy, plat::UserDataFolder() + "/" + folder);
}

std::string AutoSaveName() { return SaveNameOf("AutoSave"); }
std::string PreviousAutoSaveName() { return SaveNameOf("PreviousAutoSave"); }
