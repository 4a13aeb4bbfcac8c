// One row of the opponent screen's list of available races: portrait,
// display name and logo of a race, with the race's id and where its custom
// race file lives. The row's key is a running number the screen hands out
// (unique however many rows the list holds); its group is its visibility
// class (1 available, 2 taken, 3 unusable), and the list shows group 1.
// A double click reaches the screen as the list's row activation (0x8401),
// which adds the row's race.
//
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"
#include "ui/framework/custom_list_box.h"

struct EFDXObjectDef;

class COpponentEntryWnd : public CCustomListBoxEntry {
 public:
  enum Visibility : DWORD { VISIBLE_AVAILABLE = 1, VISIBLE_TAKEN = 2, VISIBLE_UNUSABLE = 3 };

  // Loads "screens\OpponentEntryWnd.dxpack" through the screen's shared
  // definition cache (the first row parses it, the others reuse it).
  COpponentEntryWnd(MWin* parent, std::vector<EFDXObjectDef>* definitionCache);
  ~COpponentEntryWnd() override;

  // Shows the race (a missing value shows nothing) and keeps its file path.
  void SetRace(const char* displayName, const char* portrait, const char* logo);
  // The custom race file of the row's name in the user data folder, or the
  // language folder's copy when the user has none; empty when the name is
  // not a plain file name.
  std::string GetRaceFilePath() const;

  const std::string& DisplayName() const { return m_displayName; }
  LONG RaceId() const { return m_raceId; }
  void SetRaceId(LONG id) {
    m_raceId = id;
    m_isCustom = id == 12;
  }
  bool IsCustom() const { return m_isCustom; }

 private:
  bool m_isCustom = false;
  std::string m_filePath;
  std::string m_displayName;
  LONG m_raceId = 12;
};

// The list's order: a missing row last, then RaceID ascending, then the
// display names byte by byte (so standard races come first and custom
// races follow by name). true when a sorts before b.
bool CompareOpponentEntries(const CCustomListBoxEntry* a, const CCustomListBoxEntry* b);
