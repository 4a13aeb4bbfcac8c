// Saved games under their names (shell/save_file_manager.h).
#include "shell/save_file_manager.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <vector>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/ini_file.h"
#include "core/string_table.h"
#include "data/campaign.h"
#include "data/scenario.h"
#include "galaxy/autosave.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/save_file_io.h"
#include "galaxy/save_slots.h"
#include "galaxy/story_log.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/text.h"
#include "ports/battle_port.h"
#include "shell/game_start.h"
#include "shell/shell_folders.h"
#include "platform/safeguards.h"

// Turns save names into paths below the user data directory and writes, loads, checks, lists and
// deletes games there. Names pass through PlainFileName before they join a path, and a name that
// comes out empty is refused. Top-level saves lie directly in m_Folder, campaign saves in a
// subfolder named after the campaign. The writers look for a galaxy and a shown battle before they
// hand over to the galaxy's save functions. Load resets the screens before it reads the file, so
// IsLoadableSave has to be asked first if the running game is to survive a bad save.
SaveFileManager* g_pSaveFileManager = nullptr;

namespace {

// Top-level saves this small are no games (a write cut short long ago):
// they stay out of the list.
constexpr std::uint64_t kSmallestListedSave = 1000;

bool AutoSavesOn() { return GetPreferenceInt("GameOptions", "AutoSave", 1) != 0; }

// The file name of a path, without folder or extension.
std::string BaseNameOf(const char* path) {
  // A null path is split as an empty string. A path such as "x/Foo.sav" gives "Foo".
  char name[plat::MAX_FNAME] = {};
  plat::SplitPath(path != nullptr ? path : "", nullptr, nullptr, name, nullptr);
  return name;
}

// The comparison starts at the last dot and ignores case, so "a.b.SAV" matches ".sav". An entry
// without a dot matches nothing.
bool HasExtension(const std::string& entry, const char* extension) {
  const std::size_t dot = entry.rfind('.');
  return dot != std::string::npos && plat::StrICmp(entry.c_str() + dot, extension) == 0;
}

// Whether the file opens for reading: a save the galaxy could load.
bool Readable(const std::string& path) {
  std::FILE* file = std::fopen(plat::ResolvePath(path).c_str(), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

}  // namespace

// A folder that cannot be made is only logged, and the manager is built all the same.
// StoryEventPath points into "Story Logs".
SaveFileManager::SaveFileManager() : m_Folder(GetUserDataDirectory()) {
  if (!plat::CreateFolder(m_Folder + "/temp"))
    DebugMessage("Save files: %s/temp could not be made", m_Folder.c_str());
  if (!plat::CreateFolder(m_Folder + "/Story Logs"))
    DebugMessage("Save files: %s/Story Logs could not be made", m_Folder.c_str());
}

// The empty result is the refusal callers test for. Without it an empty name would give m_Folder
// plus a slash, and a campaign call would reach the top-level saves.
std::string SaveFileManager::CampaignFolder(const char* campaign) const {
  const std::string name = PlainFileName(campaign != nullptr ? campaign : "");
  return name.empty() ? std::string() : m_Folder + "/" + name;
}

// Saving and loading story events both build their path here, so the two agree on folder and
// extension.
std::string SaveFileManager::StoryEventPath(const char* name) const {
  const std::string plain = PlainFileName(name != nullptr ? name : "");
  return plain.empty() ? std::string() : m_Folder + "/Story Logs/" + plain + ".eventlog";
}

namespace {

// While the battle viewer shows a battle its display fleets are in the
// galaxy's lists; a save then would hold them, so none is written.
bool RefusedDuringBattle() {
  if (!GetBattlePort().IsBattleWindowShown()) return false;
  DebugMessage("Save Game: refused while a battle is shown");
  return true;
}

}  // namespace

int SaveFileManager::SaveGame(const char* name, const char* backup) {
  // The galaxy is tested first, so the refusal is logged only when there was a game to save.
  if (g_pGalaxy == nullptr || RefusedDuringBattle()) return 0;
  const int saved = SaveGameReplacing(*g_pGalaxy, m_Folder, name != nullptr ? name : "",
                                      backup != nullptr ? backup : "");
  if (saved != 0) {
    // The same hash is logged when the game is loaded again: a script or a
    // player's report can tell a save that does not give back its game.
    DebugMessage("Save Game: \"%s\" saved, state hash %016llx", name != nullptr ? name : "",
                 static_cast<unsigned long long>(g_pGalaxy->Saves().ComputeStateHash()));
    // Reached only after the game itself was written: a failed save leaves the story files of an
    // earlier one untouched.
    SaveStoryBeside(name);
  }
  return saved;
}

void SaveFileManager::SaveStoryBeside(const char* name) {
  // Only a game that keeps a story log (-STORYLOG) holds a generator.
  CStoryGenerator* story = g_pGalaxy != nullptr ? g_pGalaxy->DataLoad().GetStoryGenerator() : nullptr;
  if (story == nullptr) return;
  SaveStoryEvents(name);
  // Written even when SaveStoryEvents failed, since its result is not looked at.
  story->WriteStoryLog(name);
}

// Unlike SaveGame, this logs no state hash and writes no story files.
int SaveFileManager::SaveCampaignGame(const char* campaign, const char* name, const char* backup) {
  const std::string folder = CampaignFolder(campaign);
  if (g_pGalaxy == nullptr || folder.empty()) {
    DebugError("Save Game: a campaign save needs a galaxy and a campaign name");
    return 0;
  }
  if (RefusedDuringBattle()) return 0;
  return SaveGameReplacing(*g_pGalaxy, folder, name != nullptr ? name : "", backup != nullptr ? backup : "");
}

int SaveFileManager::SaveEndOfGame(bool inCampaign) {
  if (g_pGalaxy == nullptr) return 0;
  const char* text =
      g_pStringTable != nullptr ? g_pStringTable->GetString("SaveGame", "EndGameSave") : nullptr;
  // A missing string table, a missing entry and an empty text all fall back to the fixed name.
  std::string name = text != nullptr && *text != '\0' ? text : "EndGameSave";
  // Null as well when inCampaign is set but the galaxy holds no campaign; the save then goes to
  // the top level.
  const CCampaign* campaign = inCampaign ? g_pGalaxy->Scenario().GetCampaign() : nullptr;
  int saved = 0;
  if (campaign != nullptr) {
    const CScenario* scenario = g_pGalaxy->Scenario().GetScenario();
    // The scenario's name keeps the final saves of one campaign apart: base name "Foo" gives
    // "Foo_EndGameSave".
    if (scenario != nullptr && !scenario->GetBaseName().empty()) name = scenario->GetBaseName() + "_" + name;
    saved = SaveCampaignGame(campaign->GetName().c_str(), name.c_str(), nullptr);
  } else {
    saved = SaveGame(name.c_str(), nullptr);
  }
  if (saved == 0) DebugError("End of game: the final save \"%s\" could not be written", name.c_str());
  return saved;
}

int SaveFileManager::AutoSave() {
  // The battle test comes last because it logs: with autosaves switched off nothing is written to
  // the log.
  if (!AutoSavesOn() || g_pGalaxy == nullptr || RefusedDuringBattle()) return 0;
  DebugMessage("About to auto save.");
  const int saved = AutoSaveInFolder(*g_pGalaxy, m_Folder);
  DebugMessage("Finished auto save.");
  // The story files take the autosave's own name, so they do not replace those of a named save.
  if (saved != 0) SaveStoryBeside(AutoSaveName().c_str());
  return saved;
}

int SaveFileManager::AutoSaveCampaign(const char* campaign) {
  const std::string folder = CampaignFolder(campaign);
  if (!AutoSavesOn() || g_pGalaxy == nullptr || folder.empty() || RefusedDuringBattle()) return 0;
  return AutoSaveInFolder(*g_pGalaxy, folder);
}

int SaveFileManager::SaveStoryEvents(const char* name) {
  // Only a game with a story log (-STORYLOG) holds a generator.
  CStoryGenerator* story = g_pGalaxy != nullptr ? g_pGalaxy->DataLoad().GetStoryGenerator() : nullptr;
  if (story == nullptr) return 0;
  const std::string path = StoryEventPath(name);
  if (path.empty()) return 0;
  const std::string resolved = plat::ResolvePath(path);
  // The older event file goes first, so it cannot pass for this save's events if the write below
  // fails. The result is ignored because there may be no such file yet.
  std::remove(resolved.c_str());
  DebugMessage("Save Game: About to save story events");
  if (!story->SaveEvents(resolved.c_str())) return 0;
  DebugMessage("Save Game: story events save finished.");
  return 1;
}

int SaveFileManager::LoadStoryEvents(const char* name) {
  if (g_pGalaxy == nullptr || g_pGalaxy->DataLoad().GetStoryGenerator() == nullptr) return 0;
  const std::string path = StoryEventPath(name);
  return !path.empty() && g_pGalaxy->DataLoad().ReadStoryEvents(path.c_str()) ? 1 : 0;
}

int SaveFileManager::Load(const std::string& path) {
  if (g_pGalaxy == nullptr) return 0;
  // From here on the old screens are gone: when the load below fails, 0 is returned and
  // UIBeginGame is not called.
  ResetGameScreens();
  if (g_pGalaxy->Saves().LoadGame(path.c_str()) == 0) return 0;
  DebugMessage("Load Game: \"%s\" loaded, state hash %016llx", BaseNameOf(path.c_str()).c_str(),
               static_cast<unsigned long long>(g_pGalaxy->Saves().ComputeStateHash()));
  UIBeginGame();
  return 1;
}

int SaveFileManager::LoadGame(const char* name) {
  const std::string path = BuildSavePath(nullptr, name);
  return path.empty() ? 0 : Load(path);
}

int SaveFileManager::LoadCampaignGame(const char* campaign, const char* name) {
  // BuildSavePath does not test the campaign folder. An empty one would turn "Foo" into
  // "/Foo.sav", outside the user data directory.
  if (CampaignFolder(campaign).empty()) return 0;
  const std::string path = BuildSavePath(campaign, name);
  return path.empty() ? 0 : Load(path);
}

// Reads and scans the file without touching the galaxy or the screens, so a refusal leaves the
// running game as it was.
bool SaveFileManager::IsLoadableSave(const char* campaign, const char* name) const {
  const bool inCampaign = campaign != nullptr && *campaign != '\0';
  if (inCampaign && CampaignFolder(campaign).empty()) return false;
  const std::string path = BuildSavePath(campaign, name);
  if (path.empty()) return false;
  std::vector<unsigned char> bytes;
  if (!plat::ReadWholeFile(path, bytes)) {
    DebugError("Load Game: %s cannot be read", path.c_str());
    return false;
  }
  // The scan logs what it found wrong.
  const std::vector<SaveSectionSpan> sections =
      bytes.size() > 0xFFFFFFF0u ? std::vector<SaveSectionSpan>()
                                 : ListSaveSections(bytes.data(), static_cast<DWORD>(bytes.size()));
  // Also empty for a file above 0xFFFFFFF0 bytes, which is not scanned: its size might not fit the
  // DWORD, where 0x100000010 would become 0x10.
  if (sections.empty()) {
    DebugError("Load Game: %s is damaged; the running game is kept", path.c_str());
    return false;
  }
  // The other edition's save is refused by the load too, but only after
  // the screens were reset.
  bool baseSave = false;
  // One SAVE_EDITION section anywhere marks a base game's save; a save without one counts as the
  // expansion's.
  for (const SaveSectionSpan& section : sections) baseSave = baseSave || section.kind == SAVE_EDITION;
  if (baseSave != IsBaseEdition()) {
    DebugError("Load Game: %s was made by the %s game; the running game is kept", path.c_str(),
               baseSave ? "base" : "expansion");
    return false;
  }
  return true;
}

int SaveFileManager::DeleteSave(const char* name) {
  const std::string path = BuildSavePath(nullptr, name);
  if (path.empty()) return 0;
  DebugMessage("Deleting previous save game.");
  plat::DeleteFile(path);
  // Success means that the file is gone, so deleting a save that never existed also returns 1.
  return plat::FileExists(path) ? 0 : 1;
}

int SaveFileManager::DeleteCampaignSave(const char* campaign, const char* path) {
  if (CampaignFolder(campaign).empty()) return 0;
  // Only the base name of the path is used. Whatever folder it names, the file deleted is the one
  // of that name in the campaign's folder.
  const std::string name = BaseNameOf(path);
  const std::string save = BuildSavePath(campaign, name.c_str());
  if (save.empty()) return 0;
  plat::DeleteFile(save);
  return plat::FileExists(save) ? 0 : 1;
}

// Empty only when the save's name is. A null or empty campaign selects the top-level folder;
// callers check any other campaign through CampaignFolder first.
std::string SaveFileManager::BuildSavePath(const char* campaign, const char* name) const {
  const std::string plain = PlainFileName(name != nullptr ? name : "");
  if (plain.empty()) return std::string();
  const bool inCampaign = campaign != nullptr && *campaign != '\0';
  const std::string folder = inCampaign ? CampaignFolder(campaign) : m_Folder;
  return folder + "/" + plain + ".sav";
}

// The campaign file's base name is taken as the campaign's name. Files are not checked for size or
// content, so a damaged save counts too.
int SaveFileManager::HasCampaignSaves(const char* campaignFilePath) const {
  const std::string folder = CampaignFolder(BaseNameOf(campaignFilePath).c_str());
  return !folder.empty() && !plat::ListFolder(folder, "*.sav").empty() ? 1 : 0;
}

// On failure the time stays as constructed and the text is empty, so an empty text tells the
// caller that no time was found.
SaveFileTime SaveFileManager::GetSaveFileTime(const char* path, std::string& text) {
  SaveFileTime time;
  text.clear();
  struct stat st {};
  if (path == nullptr || ::stat(plat::ResolvePath(path).c_str(), &st) != 0) return time;
  std::tm local{};
  const std::time_t seconds = st.st_mtim.tv_sec;
  if (localtime_r(&seconds, &local) == nullptr) return time;
  // tm_year counts from 1900 and tm_mon from 0: 124 and 0 become 2024 and 1.
  time.year = static_cast<WORD>(local.tm_year + 1900);
  time.month = static_cast<WORD>(local.tm_mon + 1);
  time.dayOfWeek = static_cast<WORD>(local.tm_wday);
  time.day = static_cast<WORD>(local.tm_mday);
  time.hour = static_cast<WORD>(local.tm_hour);
  time.minute = static_cast<WORD>(local.tm_min);
  time.second = static_cast<WORD>(local.tm_sec);
  // Nanoseconds are cut down to whole milliseconds: 987654321 gives 987.
  time.milliseconds = static_cast<WORD>(st.st_mtim.tv_nsec / 1000000);
  const char* label = g_pStringTable != nullptr ? g_pStringTable->GetString("SaveGame", "Time") : "Time";
  // The last field is milliseconds with a minimum width of two: 7 prints as "07", 123 as "123".
  text = plat::Format("%s: %04d-%02d-%02d %02d:%02d:%02d:%02d", label, time.year, time.month, time.day,
                      time.hour, time.minute, time.second, time.milliseconds);
  return time;
}

void SaveFileManager::ListSaveGames(const ListCallback& callback) {
  std::vector<std::string> campaigns;
  for (const std::string& entry : plat::ListFolder(m_Folder, "*.*", plat::ListKind::Both)) {
    const std::string path = m_Folder + "/" + entry;
    // An entry without a dot is taken for a campaign folder and kept for the second pass. "temp"
    // and "Story Logs" come in this way too and add nothing unless they hold .sav files.
    if (entry.find('.') == std::string::npos) {
      campaigns.push_back(entry);
      continue;
    }
    if (!HasExtension(entry, ".sav")) continue;
    std::uint64_t size = 0;
    if (!plat::FileSize(path, &size) || !Readable(path)) {
      DebugMessage("Save files: %s cannot be read; not listed", path.c_str());
      continue;
    }
    if (size < kSmallestListedSave) {
      DebugMessage("Save files: %s holds only %llu bytes; not listed", path.c_str(),
                   static_cast<unsigned long long>(size));
      continue;
    }
    std::string timeText;
    const SaveFileTime time = GetSaveFileTime(path.c_str(), timeText);
    // Null in place of the campaign marks a top-level save. The name and time strings live only
    // for the call, so the callback must copy what it keeps. Cutting four characters turns
    // "Foo.sav" into "Foo".
    if (callback)
      callback(nullptr, entry.substr(0, entry.size() - 4).c_str(), timeText.c_str(), time, path.c_str());
  }
  for (const std::string& campaign : campaigns) {
    const std::string folder = m_Folder + "/" + campaign;
    // The size and readability tests of the first pass are not applied here, so a small or
    // unreadable campaign save is listed.
    for (const std::string& entry : plat::ListFolder(folder, "*.sav")) {
      const std::string path = folder + "/" + entry;
      std::string timeText;
      const SaveFileTime time = GetSaveFileTime(path.c_str(), timeText);
      if (callback)
        callback(campaign.c_str(), entry.substr(0, entry.size() - 4).c_str(), timeText.c_str(), time,
                 path.c_str());
    }
  }
}

void CreateSaveFileManager() {
  // Frees an earlier manager first, so a second call neither leaks it nor leaves two; pointers to
  // the old one are then invalid.
  DestroySaveFileManager();
  g_pSaveFileManager = new SaveFileManager();
}

void DestroySaveFileManager() {
  delete g_pSaveFileManager;
  // Cleared so that a second call deletes null, which does nothing.
  g_pSaveFileManager = nullptr;
}
