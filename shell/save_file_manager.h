// SaveFileManager: where saved games live and under which names. Every save
// is written whole beside the old one and renamed over it in one step
// (SaveGameReplacing, galaxy/save_slots.h), so at every moment a save's name
// holds a whole game, old or new; the automatic save rotates into the
// previous automatic save through the same routine. Listing never deletes.
// Every name from typed text, a saved game or a string table is made a plain
// file name (PlainFileName) before it reaches a path.
//
// Files, below the user data folder (the manager's folder):
//   <name>.sav                  an ordinary save
//   <campaign>/<name>.sav       a campaign's save
//   <name>.tmp                  a save being written
//   Story Logs/<name>.eventlog  the story events of a save
//   temp/                       made at construction
//
// One manager for the run (g_pSaveFileManager), made by
// CreateSaveFileManager at start-up and deleted by DestroySaveFileManager.
// It holds no game state; the game is g_pGalaxy. Main thread.
#pragma once

#include <functional>
#include <string>

#include "platform/win_types.h"

// A file's last-write time as local time (the fields of the system's date
// record; day of week 0 = Sunday).
struct SaveFileTime {
  WORD year = 0, month = 0, dayOfWeek = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
};

class SaveFileManager {
 public:
  // One listed save: campaign is null for saves directly in the folder.
  using ListCallback = std::function<void(const char* campaign, const char* name, const char* timeText,
                                          const SaveFileTime& time, const char* path)>;

  SaveFileManager();
  ~SaveFileManager() = default;
  SaveFileManager(const SaveFileManager&) = delete;
  SaveFileManager& operator=(const SaveFileManager&) = delete;

  const std::string& Folder() const { return m_Folder; }

  // 1 saved; 0 failed (logged; the old save and the old backup as they
  // were). backup may be null or empty for none.
  int SaveGame(const char* name, const char* backup);
  int SaveCampaignGame(const char* campaign, const char* name, const char* backup);
  // The game as it ended, under "SaveGame"/"EndGameSave"; in a campaign
  // (inCampaign and the galaxy plays one) as "<scenario>_<that name>" in the
  // campaign's folder, where the campaign screens know it as no game to go
  // on with. 1 saved; 0 failed (logged, the old file of that name kept).
  int SaveEndOfGame(bool inCampaign);
  // The rotation of the automatic save; 0 with GameOptions/AutoSave 0.
  int AutoSave();
  int AutoSaveCampaign(const char* campaign);
  // The story events of a save; 0 while the galaxy holds no story generator.
  // SaveGame and AutoSave write them (and the story log) themselves.
  int SaveStoryEvents(const char* name);
  int LoadStoryEvents(const char* name);

  // 1 when the galaxy read the save; 0 when it could not.
  int LoadGame(const char* name);
  int LoadCampaignGame(const char* campaign, const char* name);
  // Whether the save (campaign null or empty for a top-level one) can be
  // loaded at all: the file reads and every section lies within its bytes.
  // A load that fails later has already let the running game go; this is
  // asked first, so a damaged file is refused with the game kept. Logged
  // when not.
  bool IsLoadableSave(const char* campaign, const char* name) const;

  // 1 when the save is gone.
  int DeleteSave(const char* name);
  // The save named by path's file name, in the campaign's folder.
  int DeleteCampaignSave(const char* campaign, const char* path);

  // Top-level ".sav" files of more than 999 bytes, then each folder's ".sav"
  // files, in the file layer's sorted order. Skipped files (too small,
  // unreadable) are logged and never deleted.
  void ListSaveGames(const ListCallback& callback);

  // The last-write time of the file, and the text "<"SaveGame"/"Time">:
  // yyyy-mm-dd hh:mm:ss:cc"; all zero and an empty text when it cannot be
  // read.
  static SaveFileTime GetSaveFileTime(const char* path, std::string& text);

  // "<folder>/<campaign>/<name>.sav" or "<folder>/<name>.sav" (campaign null
  // or empty); empty when the name is.
  std::string BuildSavePath(const char* campaign, const char* name) const;
  // 1 when the campaign's folder (named by the campaign file's name without
  // extension) holds a ".sav" file.
  int HasCampaignSaves(const char* campaignFilePath) const;

 private:
  // The folder of a campaign's saves; empty when the name is.
  std::string CampaignFolder(const char* campaign) const;
  std::string StoryEventPath(const char* name) const;
  // After an ordinary or automatic save (not a campaign's): the story's
  // event file and story log under the save's name, when the game keeps a
  // story.
  void SaveStoryBeside(const char* name);
  int Load(const std::string& path);

  std::string m_Folder;
};

extern SaveFileManager* g_pSaveFileManager;
// Start-up and shutdown: make and delete the run's manager.
void CreateSaveFileManager();
void DestroySaveFileManager();
