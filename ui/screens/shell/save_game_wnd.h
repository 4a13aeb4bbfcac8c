// CSaveGameWnd: the dialog through which the player saves the running
// game, loads a saved game or deletes one. It lists every ".sav" of the
// user data folder and of its campaign folders, newest first, one
// CSaveGameWndEntry a file. During a game it opens in save mode; outside a
// game (from the title screen) in load mode, where Save is disabled.
//
// Every action hides the dialog before the work it started runs (so the
// popup queue shows what it queued), except the two messages of a missing
// selection. Saving and loading are processes (CSaveGameProcess,
// CLoadGameProcess); the overwrite and delete questions are yes/no
// requests of the popup queue, which AI-test mode drops unanswered.
//
// The list layout ("screens\SaveGameWnd.dxpack" with its rows
// "screens\SaveGameEntryWnd.dxpack") is shared with the campaign save list.
//
// One dialog for the run, g_pSaveGameWnd, opened as popup kind 28 or
// directly by the title screen. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "shell/save_file_manager.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_fields.h"
#include "ui/screens/game/window_registration.h"

using SaveRowCache = std::vector<EFDXObjectDef>;

// Steps every shell screen of this family shares. A table's text, the
// entry's own name when the table lacks it; the default interface colour
// (the shell screens keep it in a game too).
const char* ShellScreenText(const char* table, const char* entry);
D3DCOLOR ShellScreenColour();

class CSaveGameWndEntry : public CCustomListBoxEntry {
 public:
  // Built from the row package through the cache (the first row fills it).
  CSaveGameWndEntry(MWin* list, SaveRowCache* cache);
  ~CSaveGameWndEntry() override;

  // Null keeps a field as it is; the row shows them at once.
  void SetTexts(const char* saveName, const char* folder, const char* timeText);
  // Null when empty.
  const char* GetName() const;
  const char* GetFolder() const;
  void SetTime(const SaveFileTime& time) { m_time = time; }
  const SaveFileTime& Time() const { return m_time; }
  WORD Field(const char* objId) const;

 private:
  std::string m_timeText;
  std::string m_folder;
  std::string m_saveName;
  SaveFileTime m_time;
};

// Rows newest first (CompareSaveTimes, descending; a row whose time could
// not be read has year 0 and lists last), laid out again.
void SortSaveRowsNewestFirst(CustomListBox& list);

class CSaveGameWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 28;

  explicit CSaveGameWnd(MWin* parent);
  ~CSaveGameWnd() override;

  void Create() override;
  // The mode, and the list rebuilt with the newest save selected.
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // One listed file (the save manager's listing callback).
  void AddSaveRow(const char* folder, const char* saveName, const SaveFileTime& time, const char* timeText);
  // The row a save under the name would overwrite, null when none. Names
  // are compared without letter case: the file layer finds "game1" as
  // "Game1.sav".
  CSaveGameWndEntry* NameExists(const char* saveName) const;

  CustomListBox* List() const { return m_list; }
  CSaveGameWndEntry* SelectedRow() const;
  WORD Field(const char* objId) const;
  bool IsSaveMode() const { return m_saveMode; }

 private:
  void Save();
  void Load();
  void Delete();
  void NothingSelected();

  CustomListBox* m_list = nullptr;
  // Looked up once, when the dialog is built.
  WORD m_nameField = 0xFFFF;
  WORD m_save = 0xFFFF, m_load = 0xFFFF, m_delete = 0xFFFF, m_done = 0xFFFF;
  SaveRowCache m_rowCache;
  bool m_created = false;
  bool m_saveMode = false;

 public:
  WindowRegistration<CSaveGameWnd> registration;
};

extern CSaveGameWnd* g_pSaveGameWnd;

// The dialog, kept in g_pSaveGameWnd and hidden: the opener of kind 28 in
// the installed popup queue, and the prompts' hooks that show it again after
// a delete question and start the save an overwrite question allows.
CSaveGameWnd* CreateSaveGameWindow(MWin* parent);
