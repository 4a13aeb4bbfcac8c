// CMiniMapWnd: the enlarged mini-map dialog ("screens\MiniMapWnd.dxpack"):
// a square mini-map with fixed layers (ownership, resources and asteroid
// fields on, ships and rally points off, whatever the preferences say) and
// a Done button. Made once at start-up (g_pMiniMapWnd) and shown by
// UIShowMiniMap. It reads the galaxy only through its mini-map.
//
// Threads: main thread only.
#pragma once

#include "ui/framework/edit_field_win.h"

class CMiniMap;

class CMiniMapWnd : public classEditFieldWin {
 public:
  explicit CMiniMapWnd(MWin* parent);

  // Loads the package once, binds the controls and forces the layers.
  void Create() override;
  // Every showing: the interface colour, a fresh canvas, a repaint.
  void Show() override;
  void UpdateFields() override;
  // Done hides the dialog; nothing is reported as handled.
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  CMiniMap* MiniMap() const { return m_pMiniMap; }

 private:
  bool m_created = false;
  CMiniMap* m_pMiniMap = nullptr;  // a child made from the package
  WORD m_miniMapId = 0, m_titleId = 0, m_doneId = 0;
};

extern CMiniMapWnd* g_pMiniMapWnd;
