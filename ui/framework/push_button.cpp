// Static string and push button.
#include "ui/framework/push_button.h"

#include <cmath>

#include "core/debug_log.h"
#include "render9/d3dx9core.h"
#include "ui/framework/font_manager.h"
#include "ui/framework/key_maps.h"
#include "ui/framework/tool_tip_win.h"
#include "platform/safeguards.h"

namespace {

// The navigation direction of a translated key, or -1.
int NavigationDirection(WPARAM wparam) {
  // Only the low 16 bits count as the key. The results are the numbers MoveFocus is given; 4 is
  // Enter, which PushButtonProc also takes as an activation.
  switch (wparam & 0xFFFF) {
    case kKeyLeft:
      return 0;
    case kKeyRight:
      return 1;
    case kKeyUp:
      return 2;
    case kKeyDown:
      return 3;
    case kKeyEnter:
      return 4;
    default:
      return -1;
  }
}

// Calls the owner's procedure directly, with the sender's id packed into the message, so the
// owner's handler has finished when this returns. Without an owner or a procedure nothing is sent
// and the answer is 0.
LONG SendToOwnerProc(MWin* window, DWORD kind) {
  MWin* owner = window->owner;
  if (owner == nullptr || owner->messageProc == nullptr) return 0;
  return owner->messageProc(owner, MWinMessage(kind, window->id), 0, 0);
}

void OffsetTextRect(MWin* window, RECT& rect, bool useOffsetX) {
  // Only the left and top edges move, so the text area shrinks while right and bottom stay. With
  // left 100, effect distance 2 and textOffsetX 4 the text starts at 106. Vertically centred text
  // ignores textOffsetY.
  rect = window->GetScreenRect();
  rect.left += window->GetTextEffectDistance() + (useOffsetX ? window->textOffsetX : 0);
  if ((window->GetTextFormat() & DT_VCENTER) == 0) rect.top += window->textOffsetY;
  rect.top += window->GetTextEffectDistance();
}

// True when the window is still in the tree under root; compares pointers
// only, so a freed window is never read.
bool InTree(MWin* root, const MWin* window) {
  if (root == nullptr) return false;
  if (root == window) return true;
  for (int i = 0; i < root->ChildCount(); ++i)
    if (InTree(root->GetChildAt(i), window)) return true;
  return false;
}

}  // namespace

D3DCOLOR DimmedTextColour(D3DCOLOR argb) {
  // Only the alpha is scaled: 0x80 is 128, times 0.3 is 38.4, rounded to 38, so 0x80FFFFFF becomes
  // 0x26FFFFFF.
  const auto alpha = static_cast<DWORD>(std::lround((argb >> 24) * 0.3));
  return (alpha << 24) | (argb & 0x00FFFFFFu);
}

// ---- StaticString

StaticString::StaticString(MWin* parentWindow, WORD windowId, DWORD extraFlags) : MWin(parentWindow) {
  textOffsetX = 4;
  textOffsetY = 4;
  id = windowId;
  flags |= extraFlags;
  messageProc = &StaticStringProc;
}

void StaticString::SetSize(int newWidth, int newHeight) {
  MWin::SetSize(newWidth, newHeight);
  // A quarter of the height, cut to a whole number: 22 gives 5. It replaces the constructor's 4
  // and counts only for text without DT_VCENTER.
  textOffsetY = static_cast<short>(height * 0.25);
}

const RECT& StaticString::GetTextRect() {
  OffsetTextRect(this, textRect, true);
  return textRect;
}

void StaticString::SetText(const char* newText) {
  if (newText == nullptr) {
    text.clear();
    textLength = 0;
    return;
  }
  text = newText;
  textLength = static_cast<DWORD>(text.size());
  OnStateChanged();
}

// Goes through the pointer overload, so a text with a zero character inside is cut there; an empty
// one takes the null path, which clears text and length.
void StaticString::SetText(const std::string& newText) {
  if (newText.empty()) {
    SetText(static_cast<const char*>(nullptr));
  } else {
    SetText(newText.c_str());
  }
}

HRESULT StaticString::RenderText(IDirect3DDevice9*, FontManager* fontManager) {
  ID3DXSprite* drawSprite = FindSprite();
  if (drawSprite == nullptr) return E_FAIL;
  // Taken before the text is checked, so textRect is brought up to date even when nothing is
  // drawn.
  const RECT rect = GetTextRect();
  if (text.empty() || fontManager == nullptr) return E_FAIL;
  if (const HRESULT begun = drawSprite->Begin(D3DXSPRITE_ALPHABLEND); FAILED(begun)) return begun;
  fontManager->DrawTextFitted(GetFontName(), text, rect, GetTextFormat(), textColour, drawSprite,
                              GetTextEffectDistance(), IsTextOutlined() != 0, GetTextEffectColour());
  return drawSprite->End();
}

LONG StaticStringProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  // A disabled window swallows the kinds 0x8004 to 0x801E and answers 1 as if it had handled them;
  // other kinds still reach the switch.
  if (window->disabled != 0 && kind >= 0x8004 && kind <= 0x801E) return 1;
  switch (kind) {
    case MWIN_MSG_LCLICK:
      if ((window->focusFlags & MWFF_NAVIGABLE) != 0) MWin::SetFocus(window);
      SendToOwnerProc(window, MWIN_MSG_STATIC_CLICK);
      return 1;
    case MWIN_MSG_WHEEL:
      if (window->parent != nullptr && window->parent->AcceptsMouseWheel() != 0)
        return window->SendToParent(message, wparam, lparam);
      return 0;
    case MWIN_MSG_CHAR: {
      // Enter goes to MoveFocus as direction 4, just like the arrows; a static string sends its
      // owner no activation for it.
      const int direction = NavigationDirection(wparam);
      if (direction < 0) return 0;
      window->MoveFocus(direction);
      return 1;
    }
    case MWIN_MSG_SET_FOCUS:
      window->SendToParent(MWinMessage(MWIN_MSG_CHILD_FOCUS, window->id), 0, 0);
      return 0;
    case MWIN_MSG_KILL_FOCUS:
      window->SendToParent(MWinMessage(MWIN_MSG_CHILD_UNFOCUS, window->id), 0, 0);
      return 0;
    case MWIN_MSG_HOVER:
      // Passed on under this window's own id so that the parent can tell which child the mouse
      // rests on. With tool tips off the message ends here, still answered with 1.
      if (g_bToolTipsEnabled) window->SendToParent(MWinMessage(MWIN_MSG_HOVER, window->id), wparam, lparam);
      return 1;
    default:
      return 0;
  }
}

// ---- PushButton

PushButton::PushButton(MWin* parentWindow, WORD windowId) : MWin(parentWindow) {
  textColour = 0;
  hoverTextColour = 0;
  textEffectColour = 0;
  textOffsetX = 0;
  textOffsetY = 0;
  disabled = 0;
  // PushButtonProc casts its window to PushButton without a check, so it may be installed only on
  // objects of this class.
  messageProc = &PushButtonProc;
  id = windowId;
}

const RECT& PushButton::GetTextRect() {
  // Centred text leaves textOffsetX out: only the left edge would move, so an offset of 10 would
  // shift the centre by 5.
  OffsetTextRect(this, textRect, (GetTextFormat() & DT_CENTER) == 0);
  return textRect;
}

// Only the value 1 switches the highlight on. Any other non-zero value switches it off, unlike in
// SetLatched and SetChecked.
void PushButton::SetHoverHighlight(DWORD flag) {
  if (flag == 1) {
    flags |= MWF_HOVER_HIGHLIGHT;
  } else {
    flags &= ~MWF_HOVER_HIGHLIGHT;
  }
}

void PushButton::SetLatched(DWORD flag) {
  if (flag != 0) {
    flags |= MWF_LATCHED;
    SetImageState(2);
  } else {
    flags &= ~MWF_LATCHED;
    SetImageState(1);
  }
}

void PushButton::SetChecked(DWORD flag) {
  if (flag != 0) {
    SetImageState(2);
    flags |= MWF_CHECKED;
  } else {
    SetImageState(1);
    flags &= ~MWF_CHECKED;
  }
  OnStateChanged();
}

DWORD PushButton::IsChecked() const {
  // A button held down with the mouse counts as checked too, until its release clears MWF_PRESSED.
  return (flags & (MWF_PRESSED | MWF_CHECKED | MWF_LATCHED)) != 0 ? 1 : 0;
}
void PushButton::NotifyActivate() { SendToOwnerProc(this, MWIN_MSG_ACTIVATE); }
void PushButton::NotifyDoubleActivate() { SendToOwnerProc(this, MWIN_MSG_DOUBLE_ACTIVATE); }
void PushButton::NotifyRightActivate() { SendToOwnerProc(this, MWIN_MSG_RACTIVATE); }

HRESULT PushButton::RenderText(IDirect3DDevice9*, FontManager* fontManager) {
  ID3DXSprite* drawSprite = FindSprite();
  if (text.empty() || drawSprite == nullptr) return E_FAIL;
  const RECT rect = GetTextRect();
  D3DCOLOR colourNow = textColour;
  D3DCOLOR effectNow = GetTextEffectColour();
  if (disabled != 0) {
    colourNow = DimmedTextColour(colourNow);
    effectNow = DimmedTextColour(effectNow);
  }
  if (const HRESULT begun = drawSprite->Begin(D3DXSPRITE_ALPHABLEND); FAILED(begun)) return begun;
  // The sprite has already begun here, so this exit must call End before it fails.
  if (fontManager == nullptr) {
    DebugMessage("Push button has no font manager in RenderText.");
    drawSprite->End();
    return E_FAIL;
  }
  fontManager->DrawText(GetFontName(), text, rect, GetTextFormat(), colourNow, drawSprite, -1,
                        IsTextOutlined() != 0, effectNow, 0);
  return drawSprite->End();
}

LONG PushButtonProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  auto* button = static_cast<PushButton*>(window);
  const DWORD kind = MWinKind(message);
  const bool highlight = (button->flags & MWF_HOVER_HIGHLIGHT) != 0;
  if (button->disabled != 0 && kind >= 0x8004 && kind <= 0x801E) return 1;
  switch (kind) {
    case MWIN_MSG_MOUSE_ENTER:
      if (highlight) {
        if (button->disabled == 0) button->SetImageState(3);
        button->flags |= MWF_HIGHLIGHTED;
        button->OnStateChanged();
      }
      return 1;
    case MWIN_MSG_MOUSE_LEAVE:
      // Cleared whether or not hover highlighting is on, since the option may have been switched
      // off after the mouse came in.
      button->flags &= ~MWF_HIGHLIGHTED;
      if (highlight && (button->flags & MWF_LATCHED) == 0) {
        if (button->disabled == 0) button->SetImageState(1);
        button->OnStateChanged();
      }
      return 1;
    case MWIN_MSG_MOUSE_MOVE:
      return 1;
    case MWIN_MSG_LCLICK:
      button->NotifyActivate();
      return 1;
    case MWIN_MSG_LDOUBLECLICK:
      button->NotifyDoubleActivate();
      return 1;
    case MWIN_MSG_RCLICK:
      button->NotifyRightActivate();
      return 1;
    case MWIN_MSG_LBUTTON_DOWN:
      MWin::SetFocus(button);
      button->previousLock = button->LockFocus();
      button->flags |= MWF_PRESSED | MWF_ENTER_PRESSED;
      button->SetImageState(2);
      button->OnStateChanged();
      return 1;
    case MWIN_MSG_LBUTTON_UP:
      // A release with no press of this button behind it changes nothing.
      if ((button->flags & MWF_PRESSED) != 0) {
        button->UnlockFocus();
        MWin* previous = button->previousLock;
        // Emptied before the lock is handed over, so a later release cannot use the old pointer
        // again.
        button->previousLock = nullptr;
        // The earlier holder may have been freed while the button was held.
        if (previous != nullptr && InTree(g_pRootWindow, previous)) previous->LockFocus();
        button->flags &= ~MWF_PRESSED;
        button->OnStateChanged();
        // A latched button keeps the pressed image that the button down gave it.
        if ((button->flags & MWF_LATCHED) == 0) button->SetImageState(1);
      }
      return 1;
    case MWIN_MSG_POPUP_DISMISS:
      button->SetImageState(1);
      // With MWF_PRESSED gone, a button up that arrives later skips its whole block.
      button->flags &= ~MWF_PRESSED;
      button->OnStateChanged();
      return 1;
    case MWIN_MSG_CHAR: {
      const int direction = NavigationDirection(wparam);
      if (direction < 0) return 0;
      // The owner's handler runs inside NotifyActivate and the button is used again after it, so
      // the handler must not delete the button.
      if (direction == 4) {
        button->flags |= MWF_ENTER_PRESSED;
        button->OnStateChanged();
        button->NotifyActivate();
      }
      button->MoveFocus(direction);
      return 1;
    }
    case MWIN_MSG_SET_FOCUS:
      if (highlight) button->flags |= MWF_HIGHLIGHTED;
      button->SendToParent(MWinMessage(MWIN_MSG_CHILD_FOCUS, button->id), 0, 0);
      return 0;
    case MWIN_MSG_KILL_FOCUS:
      // Focus and hover share this flag, so losing the focus also clears it for a button that is
      // still under the mouse.
      if (highlight) button->flags &= ~MWF_HIGHLIGHTED;
      button->SendToParent(MWinMessage(MWIN_MSG_CHILD_UNFOCUS, button->id), 0, 0);
      return 0;
    case MWIN_MSG_HOVER:
      if (g_bToolTipsEnabled) button->SendToParent(MWinMessage(MWIN_MSG_HOVER, button->id), wparam, lparam);
      return 1;
    default:
      return 0;
  }
}
