// ToolTipWin: the program's one tooltip, a framed box of word-wrapped text
// shown next to the control under the pointer. A control group shows it on
// a hover (ShowText, then PlaceNear); a hover that reaches the root hides
// it. Its width is a whole number of its widest word, so that a short tip
// stays on one line and a long one wraps into about three.
//
// Threads: main thread only.
#pragma once

#include "ui/framework/formatted_text_win.h"
#include "ui/framework/layered_canvas.h"

class ToolTipWin : public FormattedTextWin {
 public:
  static constexpr WORD kWindowId = 999;

  ToolTipWin(MWin* parent, WORD windowId);
  ~ToolTipWin() override;

  // text at the screen point; null hides the tip. 1.
  int ShowText(const char* newText, int screenX, int screenY);
  // Sizes the window for the text from its current position.
  void Layout(const char* newText);
  using FormattedTextWin::Layout;
  // Above the control, else right of it, left of it, below it; else it
  // stays at the pointer.
  void PlaceNear(const RECT& controlRect, int screenWidth, int screenHeight);
  void SetBackgroundColour(BYTE red, BYTE green, BYTE blue, BYTE alpha);
  void SetBorderColour(BYTE red, BYTE green, BYTE blue, BYTE alpha);

  void UpdateLayout() override;
  HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager) override;
  // Only marks the window hidden: no leave message, no focus change.
  void Hide(int mode) override;

  FontManager* fontManager = nullptr;
  SCREENVERTEX backgroundQuad[4] = {};
  SCREENVERTEX borderQuad[4] = {};
  WORD borderWidth = 3;
  D3DCOLOR backgroundColour = 0xFFFFFFFF;
  D3DCOLOR borderColour = 0xFF000000;
};

// The tooltip window (made by the shell at start) and the "EnableToolTips"
// switch. Until the shell makes one there is no tooltip window and tooltips
// count as enabled.
extern ToolTipWin* g_pToolTipWindow;
extern bool g_bToolTipsEnabled;
