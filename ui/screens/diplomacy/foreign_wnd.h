// CForeignWnd: the foreign-relations screen, the game screen's mode 4. Six
// tab buttons choose one of six pages held in a property sheet (relations,
// treaties, statistics, report, Rovere Zavozuz, minor races); Done returns
// to the galaxy map.
//
// The screen keeps one selected empire that the pages share: a page that
// shows another empire sends FOREIGN_MSG_CIV_SELECTED to the screen (its
// owner), and the page shown next starts with that empire. A page reads
// the shared selection through g_pForeignWnd->SelectedCivilization() and
// moves it with foreign::NotifyCivSelected(page, slot). Each update repairs
// a selection that names a missing or eliminated empire.
//
// Showing the screen changes nothing in the game: every page reads under
// the game-state lock and keeps no copy of a rule.
//
// Threads: main thread only. Ownership: the pages are children of the
// sheet, which is a child of the screen; the window tree deletes them.
#pragma once

#include "shell/game_screen_modes.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/diplomacy/foreign_common.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/game/window_registration.h"

class CPropertyPageWnd;

enum ForeignPage : int {
  FOREIGN_PAGE_RELATIONS = 0,
  FOREIGN_PAGE_TREATIES = 1,
  FOREIGN_PAGE_STATS = 2,
  FOREIGN_PAGE_REPORT = 3,
  FOREIGN_PAGE_RZ = 4,
  FOREIGN_PAGE_MINOR = 5,
  FOREIGN_PAGE_COUNT = 6,
};

// It owns what the prompts ask of its pages (IForeignScreenCommands).
class CForeignWnd : public classEditFieldWin, public IForeignScreenCommands {
 public:
  static constexpr int kGameScreenMode = eScreenForeign;
  static constexpr DWORD kDoneSound = 4;
  // The selection before any page chose one.
  static constexpr LONG kFirstSelection = 1;

  explicit CForeignWnd(MWin* parent);
  ~CForeignWnd() override;
  CForeignWnd(const CForeignWnd&) = delete;
  CForeignWnd& operator=(const CForeignWnd&) = delete;

  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Loads the package and builds the pages, once.
  void CreateControls();
  // The senate page, while it shows, reads the membership again.
  void RovereZavozuzLeft() override;
  // Latches the page's tab and shows the page.
  void SelectPage(ForeignPage page);
  ForeignPage CurrentPage() const { return m_page; }
  LONG SelectedCivilization() const { return m_selected; }
  CPropertyPageWnd* Sheet() const { return m_sheet; }
  classEditFieldWin* Page(ForeignPage page) const;
  WORD Field(const char* objId) const { return GetFieldId(objId); }
  // The tab control of a page.
  static const char* TabName(ForeignPage page);

 private:
  void ShowSelectedPage();

  bool m_created = false;
  ForeignPage m_page = FOREIGN_PAGE_RELATIONS;
  LONG m_selected = kFirstSelection;
  CPropertyPageWnd* m_sheet = nullptr;
  classEditFieldWin* m_pages[FOREIGN_PAGE_COUNT] = {};

 public:
  WindowRegistration<CForeignWnd> registration;
};

extern CForeignWnd* g_pForeignWnd;

// Makes the screen under the parent, hidden, keeps it in g_pForeignWnd and
// registers it as the game screen's mode 4.
CForeignWnd* CreateForeignWindow(MWin* parent);
