// Scrollbar: a back button (id 0), a forward button (id 1) and a Slider
// (id 2) between them, laid out along the bar's axis. Lists, list grids,
// custom lists and the formatted-text window attach one and follow its
// 0x8023 notifications, which it passes on to its owner under its own id.
//
// Threads: main thread only.
#pragma once

#include "ui/framework/mwin.h"

class PushButton;
class Slider;

LONG ScrollbarProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);

class Scrollbar : public MWin {
 public:
  Scrollbar(MWin* parent, WORD controlId);

  void SetRange(int maximum);
  void SetPosition(int value);
  using MWin::SetPosition;
  void SetButtonSize(int size);

  void SetSize(int newWidth, int newHeight) override;
  void SetDisabled(DWORD disabledFlag, DWORD showLook) override;
  void EnableColourize(DWORD flag) override;

  bool IsHorizontal() const { return (flags & 0x40000) != 0; }

  PushButton* backButton = nullptr;
  PushButton* forwardButton = nullptr;
  Slider* slider = nullptr;
  WORD buttonSize = 10;
  // The scrollbar's own value; the position lives in the slider.
  int value = 0;
};
