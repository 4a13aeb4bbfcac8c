// Scrollbar.
#include "ui/framework/scrollbar.h"

#include <algorithm>

#include "core/debug_log.h"
#include "ui/framework/push_button.h"
#include "ui/framework/slider.h"
#include "platform/safeguards.h"

// The ids 0 and 1 are how ScrollbarProc tells the two buttons apart, and owning all three parts is
// what brings their messages to it.
Scrollbar::Scrollbar(MWin* parentWindow, WORD controlId) : MWin(parentWindow) {
  id = controlId;
  backButton = new PushButton(this, 0);
  forwardButton = new PushButton(this, 1);
  slider = new Slider(this, 2);
  backButton->SetOwner(this);
  forwardButton->SetOwner(this);
  slider->SetOwner(this);
  acceptsWheel = 1;
  messageProc = &ScrollbarProc;
}

void Scrollbar::SetRange(int maximum) { slider->SetRange(maximum, 0); }

void Scrollbar::SetPosition(int newValue) {
  slider->SetPosition(newValue);
  OnStateChanged();
}

// The layout depends on the button size, so the current size is applied again.
void Scrollbar::SetButtonSize(int size) {
  buttonSize = static_cast<WORD>(std::clamp(size, 0, 0x7FFF));
  SetSize(width, height);
}

// The base call comes first because the layout reads width and height. A bar of 200 by 16 with
// 10-unit buttons puts the forward button at 190 and gives the slider 180 from 10. A square bar
// counts as vertical.
void Scrollbar::SetSize(int newWidth, int newHeight) {
  MWin::SetSize(newWidth, newHeight);
  const int b = buttonSize;
  // A bar shorter than its two buttons leaves the slider empty, never
  // negative.
  if (height < width) {
    // One direction bit is cleared as the other is set, so a resized bar never carries both.
    flags = (flags & ~0x80000u) | 0x40000u;
    backButton->SetPosition(0, 0);
    backButton->SetSize(b, height);
    forwardButton->SetPosition(width - b, 0);
    forwardButton->SetSize(b, height);
    slider->SetPosition(b, 0);
    slider->SetSize(std::max(0, width - 2 * b), height);
  } else {
    flags = (flags & ~0x40000u) | 0x80000u;
    backButton->SetPosition(0, 0);
    backButton->SetSize(width, b);
    forwardButton->SetPosition(0, height - b);
    forwardButton->SetSize(width, b);
    slider->SetPosition(0, b);
    slider->SetSize(width, std::max(0, height - 2 * b));
  }
}

void Scrollbar::SetDisabled(DWORD disabledFlag, DWORD showLook) {
  MWin::SetDisabled(disabledFlag, showLook);
  backButton->SetDisabled(disabledFlag, showLook);
  forwardButton->SetDisabled(disabledFlag, showLook);
  slider->SetDisabled(disabledFlag, showLook);
}

void Scrollbar::EnableColourize(DWORD flag) {
  MWin::EnableColourize(flag);
  backButton->EnableColourize(flag);
  forwardButton->EnableColourize(flag);
  slider->EnableColourize(flag);
}

LONG ScrollbarProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  auto* bar = dynamic_cast<Scrollbar*>(window);
  if (bar == nullptr) return 0;
  const DWORD kind = MWinKind(message);
  if (bar->owner == nullptr) DebugMessage("Scrollbar %s has no owner", bar->name);
  // The slider's 0x8023 lies outside this range, so a disabled bar still passes those
  // notifications on.
  if (bar->disabled != 0 && kind >= 0x8004 && kind <= 0x801E) return 1;
  Slider* slider = bar->slider;
  switch (kind) {
    case MWIN_MSG_WHEEL:
      // The message is rebuilt under the slider's id and handed straight to its procedure; a
      // resulting change comes back here as MWIN_MSG_SLIDER.
      return SliderProc(slider, MWinMessage(MWIN_MSG_WHEEL, slider->id), wparam, lparam);
    case MWIN_MSG_ACTIVATE: {
      if ((bar->flags & SLF_READ_ONLY) != 0) return 1;
      const WORD button = static_cast<WORD>(message & 0xFFFF);
      if (button > 1) return 0;
      const bool horizontal = bar->IsHorizontal();
      // The bar's own flag decides this, not the slider's. Without it the slider keeps its value,
      // and the owner gets only the direction code and the present value.
      const DWORD self = (bar->flags & SLF_SELF_MOVING) != 0 ? SLM_MOVE_SELF : 0u;
      if (button == 1)
        slider->Notify(bar->id, horizontal ? SLIDER_CODE_RIGHT : SLIDER_CODE_DOWN, SLM_STEP | self, slider->value);
      else
        slider->Notify(bar->id, horizontal ? SLIDER_CODE_LEFT : SLIDER_CODE_UP, SLM_STEP | SLM_NEGATIVE | self,
                       slider->value);
      return 1;
    }
    case MWIN_MSG_CHAR:
      return SliderProc(slider, MWinMessage(MWIN_MSG_CHAR, slider->id), wparam, lparam);
    case MWIN_MSG_SLIDER:
      bar->SendToOwner(MWinMessage(MWIN_MSG_SLIDER, bar->id), wparam, lparam);
      return 1;
    default:
      return 0;
  }
}
