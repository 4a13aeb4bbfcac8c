// Slider and status bar.
#include "ui/framework/slider.h"

#include <algorithm>
#include <cstdint>

#include "ui/framework/app_hooks.h"
#include "ui/framework/key_maps.h"
#include "ui/framework/texture_painter.h"
#include "platform/safeguards.h"

namespace {

// The upper bound is applied first, so a negative maximum still ends at 0. The 64-bit input lets
// callers pass sums and products that would overflow an int.
int ClampValue(std::int64_t v, int maximum) {
  if (v > maximum) v = maximum;
  if (v < 0) v = 0;
  return static_cast<int>(v);
}

// The axis position of a pointer message's point (control coordinates).
int AxisPos(const Slider* slider, LPARAM lparam) {
  return slider->IsHorizontal() ? MWinPointX(lparam) : MWinPointY(lparam);
}

}  // namespace

Slider::Slider(MWin* parentWindow, WORD controlId) : MWin(parentWindow) {
  id = controlId;
  acceptsWheel = 1;
  messageProc = &SliderProc;
}

// The slider owns both painters. They are made on first request, so the rest of the code tests
// them for null.
Slider::~Slider() {
  delete thumbPainter;
  delete fillPainter;
}

TexturePainter* Slider::EnsureThumbPainter() {
  if (thumbPainter == nullptr) thumbPainter = new TexturePainter();
  return thumbPainter;
}

TexturePainter* Slider::EnsureFillPainter() {
  if (fillPainter == nullptr) fillPainter = new TexturePainter();
  return fillPainter;
}

// Maps value onto the distance the thumb can travel. A track of 200 with a thumb of 20 leaves a
// span of 180, so value 5 of 10 gives offset 90, and the maximum gives 180, which puts the thumb's
// end at the track's end.
void Slider::RecomputeThumbOffset() {
  // 64-bit products; a thumb at least as long as the track stays at 0.
  const int span = static_cast<int>(trackLength) - static_cast<int>(effectiveThumb);
  if (maximum <= 1 || span <= 0) {
    thumbOffset = 0;
    return;
  }
  thumbOffset = static_cast<int>(static_cast<std::int64_t>(span) * value / maximum);
}

// A range of 100 with 5 steps has stops 25 apart (100 / 4). Fewer than 2 steps gives step 1. The
// value is lowered to the new maximum before the thumb offset is worked out from it.
void Slider::SetRange(int newMaximum, int newSteps) {
  maximum = newMaximum;
  steps = newSteps;
  value = std::min(value, maximum);
  if (maximum < 2) {
    value = 0;
    thumbOffset = 0;
  } else {
    RecomputeThumbOffset();
  }
  // A maximum below steps - 1 would give step 0, which SetPosition divides
  // by: the step is at least 1.
  step = newSteps >= 2 ? std::max(1, maximum / (newSteps - 1)) : 1;
  PlaceFillAndThumb();
  Redraw();
}

// The sign of the move is taken against the old value, before anything changes, because it picks
// the direction of the snap. With step 25 and maximum 100, going from 25 to 30 lands on 50.
void Slider::SetPosition(int newValue) {
  const std::int64_t delta = static_cast<std::int64_t>(newValue) - value;
  int v = ClampValue(newValue, maximum);
  if (steps > 0 && step > 0 && v % step != 0) {
    const std::int64_t k = v / step;
    std::int64_t candidate = delta > 0 ? static_cast<std::int64_t>(step) * (k + 1) : static_cast<std::int64_t>(step) * (k - 1);
    // Folds a short remainder into the last stop. With maximum 10 and step 3, rising to 7 gives
    // candidate 9, which leaves less than a step, so the value becomes 10.
    if (maximum - candidate < step) candidate = maximum;
    if (candidate < step) candidate = 0;
    v = ClampValue(candidate, maximum);
  }
  if (maximum < 1) {
    value = 0;
    thumbOffset = 0;
  } else {
    value = v;
    RecomputeThumbOffset();
  }
  PlaceFillAndThumb();
  Redraw();
}

// The painters hold screen rectangles, so this must run again whenever the slider moves, is
// resized or changes value. fillPlaced tells Render whether the fill has a rectangle for the
// present value.
void Slider::PlaceFillAndThumb() {
  const RECT screen = GetScreenRect();
  fillPlaced = false;
  if (fillPainter != nullptr && value > 0) {
    RECT fill = screen;
    if (IsHorizontal())
      fill.right = fill.left + thumbOffset;
    else
      fill.bottom = fill.top + thumbOffset;
    fillPainter->SetRect(fill);
    fillPlaced = true;
  }
  if (thumbPainter != nullptr) {
    // thumbRect is the thumb at offset 0, relative to the track. With the slider at x 100, a track
    // offset of 5 and a thumb offset of 90, a thumb of 0 to 20 is drawn from 195 to 215.
    RECT thumb = thumbRect;
    const int dx = screen.left + trackOffsetX + (IsHorizontal() ? thumbOffset : 0);
    const int dy = screen.top + trackOffsetY + (IsHorizontal() ? 0 : thumbOffset);
    thumb.left += dx;
    thumb.right += dx;
    thumb.top += dy;
    thumb.bottom += dy;
    thumbPainter->SetRect(thumb);
  }
}

// Hiding the thumb zeroes only effectiveThumb, so the offset can run the whole track; thumbLength
// is kept for when the thumb is shown again.
void Slider::ShowThumb(bool show) {
  if (show) {
    flags &= ~static_cast<DWORD>(SLF_NO_THUMB);
    effectiveThumb = thumbLength;
    acceptsWheel = 1;
  } else {
    flags |= SLF_NO_THUMB;
    effectiveThumb = 0;
    acceptsWheel = 0;
  }
  RecomputeThumbOffset();
}

// A grab of 0 means the thumb's own length. The grab length serves ValueAt alone, while the thumb
// length sets how far the thumb travels.
void Slider::SetThumbSize(int length, int grab) {
  thumbLength = static_cast<WORD>(std::clamp(length, 0, 0x7FFF));
  grabLength = static_cast<WORD>(std::clamp(grab != 0 ? grab : length, 0, 0x7FFF));
  if ((flags & SLF_NO_THUMB) == 0) effectiveThumb = thumbLength;
  RecomputeThumbOffset();
  PlaceFillAndThumb();
  Redraw();
}

// Call this before SetSize, which is where a negative offset is added to the track length.
void Slider::SetTrackOffset(int offsetX, int offsetY) {
  trackOffsetX = offsetX;
  trackOffsetY = offsetY;
}

void Slider::AddLinkedWindow(MWin* window) {
  if (window != nullptr) linkedWindows.push_back(window);
}

// SLM_LINE wins over SLM_STEP, and with neither the amount is 0. The clamp keeps the sum within an
// int; SetPosition then applies the maximum.
void Slider::MoveBy(DWORD moveFlags) {
  int amount = 0;
  if ((moveFlags & SLM_LINE) != 0)
    amount = lineStep;
  else if ((moveFlags & SLM_STEP) != 0)
    amount = step > 1 ? step : pageStep;
  if ((moveFlags & SLM_NEGATIVE) != 0) amount = -amount;
  SetPosition(ClampValue(static_cast<std::int64_t>(value) + amount, 0x7FFFFFFF));
}

// SLM_ABSOLUTE sets newValue, SLM_MOVE_SELF moves by a step, and with neither the slider stays put
// and newValue is only reported, leaving the move to the receiver.
void Slider::Notify(WORD controlId, DWORD code, DWORD moveFlags, int newValue) {
  if ((moveFlags & SLM_ABSOLUTE) != 0) {
    // An absolute move to the present value tells nobody.
    if (newValue == value) return;
    SetPosition(newValue);
  } else if ((moveFlags & SLM_MOVE_SELF) != 0) {
    MoveBy(moveFlags);
  }
  // Read back after the move, since SetPosition may have snapped or limited it. Linked windows and
  // then the owner get this same number, even if one of them changes the value meanwhile.
  const int reported = (moveFlags & (SLM_ABSOLUTE | SLM_MOVE_SELF)) != 0 ? value : newValue;
  const DWORD message = MWinMessage(MWIN_MSG_SLIDER, controlId);
  // Copied: a linked window may add or drop links while it is told.
  const std::vector<MWin*> linked = linkedWindows;
  for (MWin* window : linked)
    if (window != nullptr && window->messageProc != nullptr && !window->IsHidden())
      window->messageProc(window, message, code, reported);
  SendToOwner(message, code, reported);
}

// Turns a pointer position into a value. With maximum 100, track 200 and grab 20, positions below
// 10 give 0, those above 190 give 100, and 100 gives 100 * 95 / 180 = 52. Position 190 works out
// at 102, which is why the result is clamped.
int Slider::ValueAt(int pos) const {
  if (maximum <= 0 || trackLength == 0) return 0;
  if (IsHorizontal() && thumbLength == 0)
    return ClampValue(static_cast<std::int64_t>(maximum) * pos / trackLength, maximum);
  const int g = grabLength;
  if (pos < g / 2) return 0;
  if (pos > trackLength - g / 2) return maximum;
  const int span = trackLength - g;
  // A grab length that fills the track leaves no span to divide by.
  if (span <= 0) return pos * 2 < trackLength ? 0 : maximum;
  return ClampValue(static_cast<std::int64_t>(maximum) * (pos - g / 4) / span, maximum);
}

// The direction follows the shape, and a square slider is vertical. A width of 200 with a track
// offset of -10 makes a track of 210.
void Slider::SetSize(int newWidth, int newHeight) {
  MWin::SetSize(newWidth, newHeight);
  int length = 0;
  if (height < width) {
    flags = (flags & ~static_cast<DWORD>(SLF_VERTICAL)) | SLF_HORIZONTAL;
    length = width + (trackOffsetX < 0 ? -trackOffsetX : 0);
  } else {
    flags = (flags & ~static_cast<DWORD>(SLF_HORIZONTAL)) | SLF_VERTICAL;
    length = height + (trackOffsetY < 0 ? -trackOffsetY : 0);
  }
  trackLength = static_cast<WORD>(std::clamp(length, 0, 0xFFFF));
  RecomputeThumbOffset();
  PlaceFillAndThumb();
}

void Slider::UpdateLayout() {
  MWin::UpdateLayout();
  SetPosition(value);
  if (parent != nullptr) parent->ComputeBoundsWithChildren();
}

// The order is the stacking: background, text, fill, thumb, then children on top.
HRESULT Slider::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  if (IsHidden()) return E_FAIL;
  if (texturePainter != nullptr) {
    texturePainter->SetImageState(1);
    texturePainter->Render(device);
  }
  RenderText(device, fontManager);
  if (fillPainter != nullptr && fillPlaced && thumbOffset > 0) fillPainter->Render(device);
  if (thumbPainter != nullptr && drawThumb && (flags & SLF_NO_THUMB) == 0) thumbPainter->Render(device);
  std::lock_guard<std::recursive_mutex> lock(childLock);
  for (int i = 0; i < ChildCount(); ++i)
    if (MWin* child = GetChildAt(i)) child->Render(device, fontManager);
  return S_OK;
}

// The thumb may reach past the slider's own rectangle, so the hit area is widened to the place
// PlaceFillAndThumb last gave it.
void Slider::ComputeBoundsWithChildren() {
  MWin::ComputeBoundsWithChildren();
  if (thumbPainter == nullptr) return;
  const RECT& thumb = thumbPainter->rect();
  hitRect.left = std::min(hitRect.left, thumb.left);
  hitRect.top = std::min(hitRect.top, thumb.top);
  hitRect.right = std::max(hitRect.right, thumb.right);
  hitRect.bottom = std::max(hitRect.bottom, thumb.bottom);
}

// The thumb follows its own colourize switch, the fill the window's.
void Slider::SetColour(BYTE red, BYTE green, BYTE blue) {
  MWin::SetColour(red, green, blue);
  if (thumbPainter != nullptr && thumbColourize) thumbPainter->SetColour(red, green, blue);
  if (fillPainter != nullptr && colourize != 0) fillPainter->SetColour(red, green, blue);
}

void Slider::SetColourARGB(D3DCOLOR argb) {
  MWin::SetColourARGB(argb);
  if (thumbPainter != nullptr && thumbColourize) thumbPainter->SetColourARGB(argb, true);
  if (fillPainter != nullptr && colourize != 0) fillPainter->SetColourARGB(argb, true);
}

LONG SliderProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  auto* slider = dynamic_cast<Slider*>(window);
  if (slider == nullptr) return 0;
  const DWORD kind = MWinKind(message);
  if (slider->disabled != 0 && kind >= 0x8004 && kind <= 0x801E) return 1;
  const bool readOnly = (slider->flags & SLF_READ_ONLY) != 0;
  const bool hasThumb = (slider->flags & SLF_NO_THUMB) == 0;
  const bool selfMoving = (slider->flags & SLF_SELF_MOVING) != 0;
  const bool horizontal = slider->IsHorizontal();
  switch (kind) {
    case MWIN_MSG_LBUTTON_DOWN: {
      if (readOnly) return 1;
      if (!hasThumb) return 0;
      MWin::SetFocus(slider);
      const int pos = AxisPos(slider, lparam);
      const int thumbStart = horizontal ? slider->thumbRect.left : slider->thumbRect.top;
      const int thumbEnd = horizontal ? slider->thumbRect.right : slider->thumbRect.bottom;
      const int trackOffset = horizontal ? slider->trackOffsetX : slider->trackOffsetY;
      const DWORD self = selfMoving ? SLM_MOVE_SELF : 0u;
      // These are the bounds PlaceFillAndThumb draws, without the screen origin, because pos is in
      // control coordinates. A press beside the thumb moves by lineStep (SLM_LINE), whereas the
      // arrow keys use SLM_STEP.
      if (pos < slider->thumbOffset + thumbStart + trackOffset) {
        slider->Notify(slider->id, horizontal ? SLIDER_CODE_PAGE_LEFT : SLIDER_CODE_PAGE_UP,
                       SLM_LINE | SLM_NEGATIVE | self, slider->value);
      } else if (pos >= slider->thumbOffset + thumbEnd + trackOffset) {
        slider->Notify(slider->id, horizontal ? SLIDER_CODE_PAGE_RIGHT : SLIDER_CODE_PAGE_DOWN, SLM_LINE | self,
                       slider->value);
      } else {
        // The present lock holder must be saved before LockFocus, so that the button release can
        // give the lock back.
        slider->savedFocusLock = g_pFocusLockWindow;
        slider->LockFocus();
        slider->flags |= SLF_DRAGGING;
        slider->OnStateChanged();
      }
      return 1;
    }
    case MWIN_MSG_MOUSE_MOVE: {
      // A drag needs both the focus lock and the dragging flag, so moves stop counting once
      // another window holds the lock.
      if (g_pFocusLockWindow != slider || readOnly || !hasThumb || (slider->flags & SLF_DRAGGING) == 0) return 0;
      const int v = slider->ValueAt(AxisPos(slider, lparam));
      slider->Notify(slider->id, SLIDER_CODE_DRAG, selfMoving ? SLM_ABSOLUTE : 0u, v);
      return 1;
    }
    case MWIN_MSG_LBUTTON_UP:
    case 0x800F: {
      if ((slider->flags & SLF_DRAGGING) == 0) return 0;
      slider->UnlockFocus();
      MWin* saved = slider->savedFocusLock;
      slider->savedFocusLock = nullptr;
      // The saved window may have left the window tree during the drag, so it gets the lock back
      // only if the root still contains it.
      if (saved != nullptr && g_pRootWindow != nullptr && g_pRootWindow->ContainsWindow(saved)) saved->LockFocus();
      slider->flags &= ~static_cast<DWORD>(SLF_DRAGGING);
      const int v = slider->ValueAt(AxisPos(slider, lparam));
      // A self-moving slider whose last drag message already reached this value sends no release
      // notification, since Notify drops an unchanged absolute value.
      slider->Notify(slider->id, SLIDER_CODE_RELEASE, selfMoving ? SLM_ABSOLUTE : 0u, v);
      slider->OnStateChanged();
      return 1;
    }
    case MWIN_MSG_WHEEL: {
      if (readOnly) return 0;
      // A delta under 120 rounds to 0 notches, and Notify then stays silent. Positive notches
      // raise a horizontal slider's value and lower a vertical one's. SLM_ABSOLUTE is passed even
      // when the slider is not self-moving.
      const int notches = GetAppHooks()->GetMouseWheelDelta() / 120;
      const std::int64_t target =
          horizontal ? static_cast<std::int64_t>(slider->value) + notches : static_cast<std::int64_t>(slider->value) - notches;
      slider->Notify(slider->id, SLIDER_CODE_DRAG, SLM_ABSOLUTE, ClampValue(target, slider->maximum));
      slider->OnStateChanged();
      return 1;
    }
    case MWIN_MSG_CHAR:
    case MWIN_MSG_KEY_DOWN: {
      // Bit 0x4000 is masked out so a key matches with or without it. Enter and the arrows of the
      // other axis are consumed without a notification.
      const DWORD key = wparam & 0xFFFF & ~0x4000u;
      if (key != kKeyLeft && key != kKeyUp && key != kKeyRight && key != kKeyDown && key != kKeyEnter) return 0;
      if (readOnly) return 1;
      const DWORD self = selfMoving ? SLM_MOVE_SELF : 0u;
      if (!horizontal && (key == kKeyUp || key == kKeyDown)) {
        const bool up = key == kKeyUp;
        slider->Notify(slider->id, up ? SLIDER_CODE_UP : SLIDER_CODE_DOWN, SLM_STEP | (up ? SLM_NEGATIVE : 0u) | self,
                       slider->value);
      } else if (!(slider->flags & SLF_VERTICAL) && (key == kKeyLeft || key == kKeyRight)) {
        const bool left = key == kKeyLeft;
        slider->Notify(slider->id, left ? SLIDER_CODE_LEFT : SLIDER_CODE_RIGHT,
                       SLM_STEP | (left ? SLM_NEGATIVE : 0u) | self, slider->value);
      }
      return 1;
    }
    default:
      return 0;
  }
}
