// The end-of-game summary: CSummaryWnd, a full screen with eight page
// buttons, Done and one page container showing one page at a time (the
// overview, five score tables, the timeline and the epic page of
// summary_pages.h, summary_tables.h and summary_graph.h).
//
// The summary only reads the finished game (g_pGalaxy); nothing it shows
// changes it. Done hides the frame, so the popup queue goes on to what the
// end of the game queued behind it (the title screen, the campaign screen,
// the next briefing, the credits).
//
// One frame for the run, g_pSummaryWnd, built hidden at start-up and opened
// as popup kind 36; its pages live as long as it does. Main thread only.
#pragma once

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class CPropertyPageWnd;

class CSummaryWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 36;
  static constexpr int kPageCount = 8;
  enum Page {
    PAGE_OVERVIEW = 0,
    PAGE_SCORES = 1,
    PAGE_TECHNOLOGY = 2,
    PAGE_MILITARY = 3,
    PAGE_ECONOMY = 4,
    PAGE_SOCIETY = 5,
    PAGE_TIMELINE = 6,
    PAGE_EPIC = 7
  };
  // The page buttons' OBJIDs, in page order.
  static const char* const kPageButtons[kPageCount];

  explicit CSummaryWnd(MWin* parent);
  ~CSummaryWnd() override;

  void Create() override;
  void Hide(int mode) override;
  // Every opening starts on the overview.
  void Show() override;
  // Shows the current page, rebuilt.
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Latches the page's button and shows the page (an index outside 0..7
  // only shows the current page again).
  void SelectPage(int page);
  int CurrentPage() const { return m_currentPage; }
  CPropertyPageWnd* Container() const { return m_container; }
  // The page window of an index; null outside 0..7 or before Create.
  classEditFieldWin* PageWindow(int page) const;
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  void MakePages();

  int m_currentPage = -1;
  CPropertyPageWnd* m_container = nullptr;
  WORD m_pageButtons[kPageCount] = {};
  bool m_created = false;

 public:
  WindowRegistration<CSummaryWnd> registration;
};

extern CSummaryWnd* g_pSummaryWnd;

// The frame, kept in g_pSummaryWnd and hidden, with the opener of kind 36
// in the installed popup queue (every top-level window hides first).
CSummaryWnd* CreateSummaryWindow(MWin* parent);
