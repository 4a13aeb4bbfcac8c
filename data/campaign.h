// CCampaign: an ordered set of missions read from a campaign file
// (".qv2campaign", an INI file), each a scenario played on a custom map,
// with the mission that follows a win and the one that follows a loss; and
// the player's progress through it (current mission, score, whether it was
// won), kept in a progress file of its own in the user data folder and in
// every saved game ("Campaign Data").
//
// Reference counted: a new campaign holds one reference, its creator's; the
// galaxy keeps one for the running campaign. Mission indexes count from 0;
// -1 means "no further mission" and marks a finished campaign.
//
// The progress file is "<user data folder>/<base name>.campaignsav", named
// after the campaign file's base name (the title only when no file is
// known), and is refused when that name is not a plain file name, so nothing
// is ever written outside the user data folder. It is replaced through a
// temporary file, so a failed write keeps the old progress. A progress
// record whose checksum does not match loads with the tampered flag set.
// The base game keeps no progress file: its campaigns' progress lives in
// their saved games only.
//
// Campaign files and progress records are outside input: mission counts
// are checked against the sections and bytes really present and every
// branch against the missions; what does not fit is logged with the file
// and the key, and a record that does not fit loads nothing. Main thread.
#pragma once

#include <string>
#include <vector>

#include "core/core_unknown.h"
#include "platform/win_types.h"

class MemBuffer;

class CCampaign : public CCoreRefCount {
 public:
  // Empty; one reference, the caller's.
  CCampaign();

  // Reads the campaign file. A relative path is taken from the install
  // folder (a bare name from its campaigns folder, ".qv2campaign" added when
  // it has no extension). A missing file gives a campaign named after the
  // file with no missions. False when something had to be refused (logged).
  bool Load(const char* path);
  // Title, prologue and epilogue from another copy of the file (the
  // language's), each only where that copy has it.
  bool ReloadTexts(const char* path);
  // Empties name, texts, image and missions; current mission, score and
  // tampered flag become 0. The file path and the won flag stay.
  void Clear();

  // The current mission's scenario and map base names; null when there is no
  // current mission (none at all, or the campaign is finished).
  const char* GetCurrentScenario() const;
  const char* GetCurrentMap() const;
  // Moves to the mission the outcome leads to. A win adds the score and,
  // when no mission follows, marks the campaign won. A finished campaign
  // does not move.
  void Advance(bool won, LONG score);
  // True when no mission follows the current one for that outcome.
  bool IsLastMission(bool won) const;
  bool IsFinished() const { return m_CurrentMission == -1; }

  // Appends the progress record (with its u32 byte length in front when
  // withLength is set, as saved games hold it). checksum receives the
  // record's checksum; returns the record's length.
  DWORD WriteProgress(MemBuffer& buffer, DWORD& checksum, bool withLength) const;
  // Restores a progress record written with version (0: the record holds its
  // own). 1 on success; 0 when it does not fit (logged), and then nothing of
  // it is taken. consumed receives the bytes read.
  int ReadProgress(const void* data, DWORD size, DWORD& consumed, DWORD version);
  // Writes the progress file. False (logged) when its name is refused or the
  // file cannot be written; the old file then stays.
  bool SaveProgress() const;
  // Reads "<user data folder>/<name>.campaignsav". False when the name is
  // refused, the file cannot be read or its record does not fit.
  bool LoadProgress(const char* name);
  // Back to the first mission with no score; the progress file goes.
  void DeleteProgress();

  const std::string& GetName() const { return m_Name; }
  const std::string& GetFilePath() const { return m_FilePath; }
  const std::string& GetPrologue() const { return m_Prologue; }
  const std::string& GetEpilogue() const { return m_Epilogue; }
  const std::string& GetImage() const { return m_Image; }
  LONG GetCurrentMission() const { return m_CurrentMission; }
  LONG GetScore() const { return m_Score; }
  bool IsTampered() const { return m_Tampered != 0; }
  bool HasWon() const { return m_Won != 0; }
  ULONG GetMissionCount() const { return static_cast<ULONG>(m_Missions.size()); }
  // A mission's names and branches; null or -1 past the end.
  const char* GetMissionScenario(ULONG index) const;
  const char* GetMissionMap(ULONG index) const;
  LONG GetNextOnWin(ULONG index) const;
  LONG GetNextOnLoss(ULONG index) const;
  // The name the progress file takes (see above); empty when none is allowed.
  std::string GetProgressName() const;

 protected:
  ~CCampaign() override;

 private:
  struct Mission {
    std::string map;  // base names
    std::string scenario;
    LONG nextOnWin = -1;  // mission index, -1 for none
    LONG nextOnLoss = -1;
  };
  const Mission* CurrentMission() const;

  std::string m_Name;
  std::string m_FilePath;
  LONG m_CurrentMission = 0;
  LONG m_Score = 0;
  std::vector<Mission> m_Missions;
  std::string m_Prologue;
  std::string m_Epilogue;
  std::string m_Image;
  LONG m_Tampered = 0;
  LONG m_Won = 0;
};

// True when the progress file of the campaign file at path exists.
bool HasCampaignProgress(const char* path);
// [INFO] Title of the campaign file, else its base name.
std::string GetCampaignTitle(const char* path);
// The path of the first campaign file of the install's campaigns folder whose
// title is title (any letter case); empty when none.
std::string FindCampaignFile(const char* title);
