// The two list dialogs of the custom race editor, on the save-list layout
// of the save and load screen ("screens\SaveGameWnd.dxpack", rows
// "screens\SaveGameEntryWnd.dxpack"):
//
// - CSaveCustomShipStyleWnd lists the ship style files of the style folder
//   (the ranked one in a ranked game), saves the ship style screen's
//   working style under a name and deletes style files. No Load.
// - CSaveRaceWnd lists the saved custom races with their portraits, loads
//   one into the editor, saves the editor's race under the name in its
//   name field (typed, or the selected row's) and deletes race files. The
//   race takes that name: a race file and its race share their name.
//
// Both compare names without letter case (the file layer finds "style1"
// as "Style1.xml"), so a name that differs from a listed file only in case
// asks before overwriting it. Overwrite and delete questions are yes/no
// requests of the popup queue (dropped unanswered in the AI test mode);
// no leaves the dialog as it was.
//
// Ownership: one dialog of each kind for the run, made hidden under the
// root window at start-up (the style dialog not in the base edition). The
// lists own their rows. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/screen_definition.h"
#include "ui/screens/game/custom_file_prompts.h"
#include "ui/screens/game/window_registration.h"

// A row of either dialog: the file's name (as the folder lists it) and
// time text, and for a race its portrait.
class CSaveCustomFileEntryWnd : public CCustomListBoxEntry {
 public:
  CSaveCustomFileEntryWnd(MWin* list, std::vector<EFDXObjectDef>* cache);
  ~CSaveCustomFileEntryWnd() override;

  // Null keeps a field.
  void SetTexts(const char* name, const char* timeText);
  // Null clears the picture.
  void SetPicture(const char* picture);
  const std::string& Name() const { return m_name; }
  const std::string& TimeText() const { return m_timeText; }
  const std::string& Picture() const { return m_picture; }

 private:
  std::string m_timeText;
  std::string m_name;
  std::string m_picture;
};
using CSaveCustomShipStyleEntryWnd = CSaveCustomFileEntryWnd;
using CSaveRaceWndEntry = CSaveCustomFileEntryWnd;

// What the two dialogs share: the layout, the list, the name field, the
// clash test and the message of a missing selection.
class CSaveCustomFileWnd : public classEditFieldWin {
 public:
  CSaveCustomFileWnd(MWin* parent, const char* windowName);
  ~CSaveCustomFileWnd() override;

  void Create() override;
  // The list rebuilt from the folder; no row selected, the name kept.
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Rebuilds the list, then true when a listed file has the name, letter
  // case aside. An empty name never clashes.
  bool NameExists(const char* name);
  // Sets the name field (when it exists).
  void SetFileName(const char* text);
  const char* FileName() const;

  CustomListBox* List() const { return m_list; }
  CSaveCustomFileEntryWnd* SelectedRow() const;
  CSaveCustomFileEntryWnd* FindRow(const char* name) const;
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 protected:
  // The folder's mask, and the row of a listed file (path empty: a row
  // for a file just written, without time text).
  virtual std::string ListMask() const = 0;
  virtual void AddRow(const std::string& name, const std::string& path) = 0;
  virtual void OnSave() = 0;
  virtual void OnLoad() {}
  virtual void OnDelete() = 0;
  // The dialog's own steps after the common layout.
  virtual void FinishCreate() {}

  CSaveCustomFileEntryWnd* MakeRow(const std::string& name, const std::string& path);
  // The typed name, else the selected row's, else the table's default.
  std::string NameForSave(const char* defaultTable, const char* defaultEntry) const;
  void NothingSelected();
  void OnRowSelected();

  CustomListBox* m_list = nullptr;
  WORD m_nameField = 0xFFFF;
  WORD m_save = 0xFFFF, m_load = 0xFFFF, m_done = 0xFFFF, m_delete = 0xFFFF;
  std::vector<EFDXObjectDef> m_rowCache;
  bool m_created = false;
};

// It owns what the ship style questions' answers ask of the style screen
// and this dialog (IShipStyleFileCommands).
class CSaveCustomShipStyleWnd : public CSaveCustomFileWnd, public IShipStyleFileCommands {
 public:
  explicit CSaveCustomShipStyleWnd(MWin* parent);
  ~CSaveCustomShipStyleWnd() override;

  void AddStyleRow(const char* name, const char* path);
  // The style screen saves the style under the name; the dialog hides.
  void OverwriteShipStyle(const char* name) override;
  // The style screen deletes it; the list is read again.
  void DeleteShipStyle(const char* name) override;

 protected:
  std::string ListMask() const override;
  void AddRow(const std::string& name, const std::string& path) override;
  void OnSave() override;
  void OnDelete() override;
  void FinishCreate() override;

 public:
  WindowRegistration<CSaveCustomShipStyleWnd> registration;
};

class CSaveRaceWnd : public CSaveCustomFileWnd {
 public:
  explicit CSaveRaceWnd(MWin* parent);
  ~CSaveRaceWnd() override;

  void AddRaceRow(const char* name, const char* path);

 protected:
  std::string ListMask() const override;
  void AddRow(const std::string& name, const std::string& path) override;
  void OnSave() override;
  void OnLoad() override;
  void OnDelete() override;

 public:
  WindowRegistration<CSaveRaceWnd> registration;
};

extern CSaveCustomShipStyleWnd* g_pSaveCustomShipStyleWnd;
extern CSaveRaceWnd* g_pSaveRaceWnd;

// The dialogs, kept in their globals and hidden, with the answers of their
// questions hooked up.
CSaveCustomShipStyleWnd* CreateSaveCustomShipStyleWindow(MWin* parent);
CSaveRaceWnd* CreateSaveRaceWindow(MWin* parent);
