// CHighScoresWnd: the table of high scores. Every showing gathers the
// records of the finished games from three folders (the install's default
// table, the user's sandbox games and the user's ranked games), lists the
// ones with a score, highest first and numbered in that order, and shows
// the chosen game's details beside the list. Hiding frees the records.
//
// The install's default table is written only into a folder that did not
// exist: an install may be read-only, and a folder that is there is never
// rewritten. When the folder cannot be made it is read as empty (logged).
//
// One window for the run, g_pHighScoresWnd, made hidden by the shell's
// start-up in the expansion edition (the base edition has no such screen).
// The window owns its records; each row borrows one and lives in the list,
// which is emptied before the records go.
//
// Threads: main thread only.
#pragma once

#include <memory>
#include <vector>

#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_fields.h"
#include "ui/screens/game/window_registration.h"

class CHighScoreType;

class CHighScoresEntry : public CCustomListBoxEntry {
 public:
  // Built from the row package through the list's cache.
  CHighScoresEntry(MWin* list, std::vector<EFDXObjectDef>* cache);
  ~CHighScoresEntry() override;

  // The record the row shows (not owned) and its place in loading order.
  void SetEntry(CHighScoreType* entry, DWORD loadIndex);
  CHighScoreType* GetEntry() const { return m_entry; }
  DWORD LoadIndex() const { return m_loadIndex; }
  // Writes the rank into the record and shows it.
  void SetRank(DWORD rank);

 private:
  CHighScoreType* m_entry = nullptr;
  DWORD m_loadIndex = 0;
};

class CHighScoresWnd : public classEditFieldWin {
 public:
  explicit CHighScoresWnd(MWin* parent);
  ~CHighScoresWnd() override;

  void Create() override;
  void Refresh() override;
  void Show() override;
  void Hide(int mode) override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Reads the three folders again and rebuilds the list.
  void BuildTable();
  // The detail fields show the row's record.
  void ShowDetails(const CHighScoresEntry* row);

  CustomListBox* List() const { return m_list; }
  std::size_t EntryCount() const { return m_entries.size(); }
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  void LoadScreen();
  void FreeEntries();

  CustomListBox* m_list = nullptr;
  std::vector<std::unique_ptr<CHighScoreType>> m_entries;
  std::vector<EFDXObjectDef> m_rowCache;
  bool m_created = false;

 public:
  WindowRegistration<CHighScoresWnd> registration;
};

extern CHighScoresWnd* g_pHighScoresWnd;

// The install's default high-score folder: "<install>/Umbrath/Data/DefaultHighScores".
std::string DefaultHighScoreFolder();
// Makes the default folder and writes the default table into it when the
// folder is missing; an existing folder is left as it is. False (logged)
// when the folder is missing and cannot be made: it is then not read.
bool PrepareDefaultHighScoreFolder();

// The shell's factory (hidden until shown).
CHighScoresWnd* CreateHighScoresWindow(MWin* parent);
