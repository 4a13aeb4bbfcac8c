// CBrowseWnd: the mods browser ("screens\BrowseWnd.dxpack"). It lists the
// mod folders beside the active one (each folder that holds a
// "ModDescription.xml"), shows the chosen mod's description, and stores
// the chosen folder as "GameOptions"/"ModsDir"; Done and Default prepare the
// mods folder again and refresh the options screen's mods page.
//
// The path is the folder shown or chosen (empty: none). It comes from the
// preferences and from folder names on disk, so it is kept growable and a
// path of MAX_PATH characters or more is refused with a log line (the
// preferences and the folder layer name paths within that limit).
//
// One window for the run, g_pBrowseWnd, made by CreateMainWindows; the
// options screen's mods page opens it through ShowBrowseWindow.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class ListBox;

class CBrowseWnd : public classEditFieldWin {
 public:
  explicit CBrowseWnd(MWin* parent);
  ~CBrowseWnd() override;
  CBrowseWnd(const CBrowseWnd&) = delete;
  CBrowseWnd& operator=(const CBrowseWnd&) = delete;

  void Create() override;
  // The path becomes the active mods folder again; the description and
  // the list follow it.
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  const std::string& GetPath() const { return m_path; }
  ListBox* GetList() const { return m_list; }
  // The control of an OBJID of the package (0xFFFF when it has none).
  WORD Field(const char* objId) const;

 private:
  // The path becomes candidate when it is short enough (else logged, and
  // the path stays as it was). True when taken.
  bool TakePath(const std::string& candidate);
  void ShowDescription();
  void FillList();
  void OnListChoice(const char* entry);
  void OnButton(WORD field);
  // "GameOptions"/"ModsDir" = the path, the mods folder made ready again.
  void StorePath();
  // The options screen's mods page, when it exists (and is visible, when
  // asked).
  static void RefreshModsPage(bool onlyWhenVisible);

  std::string m_path;
  ListBox* m_list = nullptr;
  bool m_created = false;

 public:
  WindowRegistration<CBrowseWnd> registration;
};

extern CBrowseWnd* g_pBrowseWnd;

// The browser, kept in g_pBrowseWnd and hidden.
CBrowseWnd* CreateBrowseWindow(MWin* parent);
// Shows the browser as a popup; nothing without it.
void ShowBrowseWindow();
// What a confirmed choice refreshes: the options screen installs its mods
// row's step here; without it the browser refreshes the page it finds.
using ModsFolderChosenHandler = void (*)();
void SetModsFolderChosenHandler(ModsFolderChosenHandler handler);
