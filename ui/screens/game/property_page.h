// CPropertyPageWnd: the side-panel area's page container. Pages are windows
// it holds as children, one shown at a time. Screens place it through the
// control type "PropertyPage" (12349).
//
// Threads: main thread only. Ownership: the pages are children of the
// container (the window tree deletes them); the list only borrows them.
#pragma once

#include <vector>

#include "ui/framework/edit_field_win.h"

class MWinEditFields;

class CPropertyPageWnd : public classEditFieldWin {
 public:
  static constexpr int kControlType = 12349;
  static constexpr const char* kControlTag = "PropertyPage";

  explicit CPropertyPageWnd(MWin* parent);

  // Makes the container the window's parent, appends it, hides it and moves
  // it to (0, 0); its index (the pages before it), -1 for null.
  int AddPage(MWin* page);
  // Hides the current page, then shows the window (null: none) as current.
  void SetPage(MWin* page);
  MWin* GetPage() const { return m_current; }
  const std::vector<MWin*>& Pages() const { return m_pages; }
  // The current page's fields, when it is a screen window.
  void UpdateFields() override;

 private:
  std::vector<MWin*> m_pages;
  MWin* m_current = nullptr;
};

int RegisterPropertyPageType(MWinEditFields& group);
