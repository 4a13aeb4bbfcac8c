// The two commonest controls: StaticString, a line of text cut with an
// ellipsis when it does not fit, clickable and navigable; PushButton, a
// button or check box drawn by its painter in four image states (1 normal,
// 2 pressed, 3 hover, 4 disabled) with centred text, notifying its owner of
// clicks, right clicks and double clicks.
//
// A click: button down inside (pressed look, focus lock), button up (normal
// look, the earlier lock back), then the click message that follows the
// release near the press point notifies the owner. A press that ends outside
// is answered by the focus lock's dismiss message.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "ui/framework/ef_types.h"
#include "ui/framework/mwin.h"

LONG StaticStringProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);
LONG PushButtonProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);

class StaticString : public MWin {
 public:
  StaticString(MWin* parent, WORD windowId, DWORD extraFlags);

  void SetSize(int width, int height) override;
  HRESULT RenderText(IDirect3DDevice9* device, FontManager* fontManager) override;
  const RECT& GetTextRect() override;
  void SetText(const char* newText) override;
  void SetText(const std::string& newText);

  DWORD textLength = 0;
};

class PushButton : public MWin {
 public:
  PushButton(MWin* parent, WORD windowId);

  HRESULT RenderText(IDirect3DDevice9* device, FontManager* fontManager) override;
  const RECT& GetTextRect() override;

  void SetHoverHighlight(DWORD flag);
  void SetLatched(DWORD flag);
  void SetChecked(DWORD flag);
  DWORD IsChecked() const;
  void NotifyActivate();
  void NotifyDoubleActivate();
  void NotifyRightActivate();

  // The window that held the focus lock before the press; it gets the lock
  // back on release.
  MWin* previousLock = nullptr;
};

// The text colours a disabled button draws with: both alphas x 0.3,
// rounded.
D3DCOLOR DimmedTextColour(D3DCOLOR argb);
