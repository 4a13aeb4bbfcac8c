/*
 * Lets the user type and edit text in a screen window. The characters live in buffer_, a block of
 * maxLength_ + 1 bytes from the field's MemManager, and text is the copy that gets drawn, so code
 * that edits buffer_ must bring text up to date. Messages enter through EntryFieldProc and
 * OnMessage; HandleKey does the editing keys and passes other codes to TypeCharacter. Edits at the
 * caret end in EditTail, which refreshes text and tells the owner, whereas SetText changes the
 * content without a notification. The caret is an index from 0 to the text's length.
 */
#include "ui/framework/entry_field.h"

#include <algorithm>
#include <cstring>

#include "core/debug_log.h"
#include "core/mem_manager.h"
#include "platform/text.h"
#include "render9/d3dx9core.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/drawn_geometry.h"
#include "ui/framework/font_manager.h"
#include "ui/framework/key_maps.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kStartText = "Another Test String.";
// Counted in characters: Allocate adds the byte for the terminator, so the block has 40 bytes and
// the sample text of 20 characters fits.
constexpr DWORD kStartCapacity = 39;

}  // namespace

EntryField::EntryField(MWin* parentWindow, MemManager* memory, WORD windowId)
    : MWin(parentWindow), memory_(memory) {
  id = windowId;
  messageProc = &EntryFieldProc;
  // Without a memory manager the field exists but has no buffer, which is why the methods below
  // test buffer_ before they use it.
  if (memory_ == nullptr) {
    _AssertMsg("EntryField", __LINE__);
    return;
  }
  // A new field shows a sample text until its owner sets one.
  if (Allocate(kStartCapacity)) {
    std::memcpy(buffer_, kStartText, std::strlen(kStartText));
    text = buffer_;
  }
}

// The block goes back to the manager it came from, so that manager must outlive the field.
EntryField::~EntryField() {
  if (buffer_ != nullptr && memory_ != nullptr) {
    void* block = buffer_;
    memory_->Free(&block);
  }
}

// Sets the capacity to n characters, held between 1 and kMaxCapacity, and drops the old content.
// It does not touch text or the caret; the caller has to set them.
bool EntryField::Allocate(DWORD n) {
  n = std::clamp<DWORD>(n, 1, kMaxCapacity);
  if (memory_ == nullptr) return false;
  void* block = nullptr;
  if (memory_->Allocate(&block, n + 1, __FILE__, __LINE__) != 0 || block == nullptr) {
    _AssertMsg(__FILE__, __LINE__);
    return false;
  }
  // The old block is released only after the new one was obtained, so a failed allocation leaves
  // the buffer, its content and maxLength_ as they were.
  if (buffer_ != nullptr) {
    void* old = buffer_;
    memory_->Free(&old);
  }
  buffer_ = static_cast<char*>(block);
  std::memset(buffer_, 0, n + 1);
  maxLength_ = n;
  return true;
}

// Empties the field on success and changes nothing on failure. The limit is not final: SetText may
// grow the buffer again while fixedSize_ is off.
bool EntryField::SetMaxLength(DWORD n) {
  if (!Allocate(n)) return false;
  text.clear();
  caret_ = 0;
  dirty_ = true;
  return true;
}

DWORD EntryField::Length() const { return buffer_ != nullptr ? static_cast<DWORD>(std::strlen(buffer_)) : 0; }

// Returns the text's length, not the new caret: with 5 characters, SetCaret(9) puts the caret at 5
// and SetCaret(2) at 2, and both return 5.
int EntryField::SetCaret(int index) {
  const int length = static_cast<int>(Length());
  caret_ = length == 0 ? length : std::clamp(index, 0, length);
  return length;
}

// The margins are kept here as well because RenderText adds them to the screen rect itself.
void EntryField::SetTextOffset(int x, int y) {
  marginX_ = static_cast<short>(x);
  marginY_ = static_cast<short>(y);
  MWin::SetTextOffset(x, y);
}

// The stars appear in DrawnText alone; buffer_ and text keep the real characters.
void EntryField::SetPassword(bool on) { flags = on ? flags | EFF_PASSWORD : flags & ~EFF_PASSWORD; }
// Stops the keys in HandleKey. SetText still works, so the program can fill a read-only field.
void EntryField::SetReadOnly(bool on) { flags = on ? flags | EFF_READ_ONLY : flags & ~EFF_READ_ONLY; }
void EntryField::SetNumeric(bool on) { flags = on ? flags | EFF_NUMERIC : flags & ~EFF_NUMERIC; }

// Applies to typed characters; SetText does not consult the list.
void EntryField::SetAllowedChars(const char* chars) {
  allowedChars_ = chars != nullptr ? chars : "";
  filterOn_ = true;
}

void EntryField::SetText(const char* newText) {
  if (newText == nullptr || *newText == '\0') {
    text.clear();
    if (buffer_ != nullptr) std::memset(buffer_, 0, maxLength_ + 1);
    caret_ = 0;
    dirty_ = true;
    return;
  }
  // Setting the same text again is no change, so the caret stays where the user left it.
  if (buffer_ != nullptr && std::strcmp(buffer_, newText) == 0) return;
  const std::size_t length = std::strlen(newText);
  if (!fixedSize_ && length >= maxLength_ && length <= kMaxCapacity) {
    // Grows to hold the text; an allocation failure keeps the old text.
    if (!Allocate(static_cast<DWORD>(length))) return;
  }
  if (buffer_ == nullptr && !Allocate(kStartCapacity)) return;
  // Clearing the whole block first supplies the terminator for the copy below. A text longer than
  // the capacity is cut to maxLength_ characters, as when fixedSize_ is on or the length exceeds
  // kMaxCapacity.
  std::memset(buffer_, 0, maxLength_ + 1);
  std::memcpy(buffer_, newText, std::min<std::size_t>(length, maxLength_));
  text = buffer_;
  caret_ = 0;
  dirty_ = true;
}

void EntryField::Notify(DWORD kind) { SendToOwner(MWinMessage(kind, id), 0, 0); }

// Keys edit buffer_ in place, so text is copied from it here; without this the field would go on
// drawing the old text. It also ends the selection.
void EntryField::EditTail() {
  replaceOnType_ = false;
  text = buffer_ != nullptr ? buffer_ : "";
  dirty_ = true;
  Notify(kEntryEditedKind);
}

// Accepts printable characters of code page 1252 from 32 to 255, then applies the allowed list and
// the numeric rule, which takes digits anywhere and a minus sign only at caret 0.
void EntryField::TypeCharacter(DWORD code) {
  if (code < 32 || code > 255 || !plat::IsPrintableCp1252(static_cast<unsigned char>(code))) {
    DebugMessage("Tried to enter unprintable character: %u", static_cast<unsigned>(code));
    return;
  }
  const char c = static_cast<char>(code);
  if (filterOn_ && allowedChars_.find(c) == std::string::npos) return;
  if ((flags & EFF_NUMERIC) != 0 && !((c >= '0' && c <= '9') || (c == '-' && caret_ == 0))) return;
  // The whole text is selected: the new character replaces it and the caret goes behind it.
  if (replaceOnType_) {
    const char one[2] = {c, '\0'};
    SetText(one);
    caret_ = 1;
    replaceOnType_ = false;
    return;
  }
  if (buffer_ == nullptr && !Allocate(maxLength_ == 0 ? kStartCapacity : maxLength_)) return;
  // A caret at the capacity has no room left for a character, in either mode.
  if (static_cast<DWORD>(caret_) >= maxLength_) return;
  const auto at = static_cast<std::size_t>(caret_);
  // With a capacity of 5 and "abcde", typing X at caret 1 moves "bcd" one place right and gives
  // "aXbcd". The move ends at index 4, so index 5 stays free for the terminator.
  if (insertMode_) {
    // The characters from the caret on move right; the last one drops out.
    std::memmove(buffer_ + at + 1, buffer_ + at, maxLength_ - at - 1);
    buffer_[maxLength_] = '\0';
  } else if (at == Length()) {
    // Overwriting at the end replaces the terminator, so a new one is set behind it. Inside the
    // text the old one still stands.
    buffer_[at + 1] = '\0';
  }
  buffer_[at] = c;
  if (static_cast<DWORD>(caret_) < maxLength_) ++caret_;
  EditTail();
}

void EntryField::HandleKey(DWORD code) {
  // This comes before the switch, so a read-only field also sends no Tab or Enter notification and
  // does not move its caret.
  if ((flags & EFF_READ_ONLY) != 0) return;
  if (buffer_ == nullptr && (code == kKeyBackspace || code == kKeyDelete)) return;
  const auto length = static_cast<int>(Length());
  switch (code) {
    case kKeyEscape:
      return;
    case kKeyBackspace:
      if (replaceOnType_) {
        SetText("");
      } else if (caret_ > 0) {
        --caret_;
        // The count includes the terminator: for "abc" with the caret at 3, the caret drops to 2
        // and one byte, the zero, moves over the c.
        std::memmove(buffer_ + caret_, buffer_ + caret_ + 1, static_cast<std::size_t>(length - caret_));
      }
      EditTail();
      return;
    case kKeyTab:
      Notify(kEntryTabKind);
      return;
    // Moving the caret ends a whole-text selection without changing the text, so the next
    // character is inserted instead of replacing everything.
    case kKeyEnd:
    case kKeyHome:
      caret_ = code == kKeyEnd ? length : 0;
      replaceOnType_ = false;
      return;
    case kKeyLeft:
      if (caret_ > 0) --caret_;
      replaceOnType_ = false;
      return;
    case kKeyRight:
      if (static_cast<DWORD>(caret_) < maxLength_ && caret_ < length) ++caret_;
      replaceOnType_ = false;
      return;
    case kKeyInsert:
      insertMode_ = !insertMode_;
      return;
    case kKeyDelete:
      if (replaceOnType_) {
        SetText("");
      } else if (caret_ < length) {
        std::memmove(buffer_ + caret_, buffer_ + caret_ + 1, static_cast<std::size_t>(length - caret_));
      }
      EditTail();
      return;
    case kKeyEnter:
      Notify(kEntryEnterKind);
      // The focus is tested after the owner was told, since its handler may already have moved it
      // to another window.
      if (g_pFocusWindow == this) MWin::KillFocus();
      return;
    default:
      TypeCharacter(code);
      return;
  }
}

// Returns 1 when the message is consumed. Characters come in as MWIN_MSG_CHAR and editing keys as
// MWIN_MSG_KEY_DOWN; both end in HandleKey.
LONG EntryField::OnMessage(DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const auto code = static_cast<DWORD>(wparam & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_MOUSE_ENTER:
    case MWIN_MSG_MOUSE_LEAVE:
    case MWIN_MSG_LCLICK:
      return 1;
    case MWIN_MSG_LDOUBLECLICK:
      // Selects the whole text: the next character, Backspace or Delete replaces or clears all of
      // it.
      replaceOnType_ = true;
      return 1;
    case MWIN_MSG_LBUTTON_DOWN: {
      MWin::SetFocus(this);
      FontManager* fonts = GetAppHooks()->GetFontManager();
      if (fonts != nullptr) {
        short sx = 0, sy = 0;
        ClientToScreen(MWinPointX(lparam), MWinPointY(lparam), &sx, &sy);
        // The font manager finds the character under the click in screen coordinates, and the
        // result is held within the text. Without a font manager the caret stays where it was.
        caret_ = std::clamp(fonts->CharIndexAt(GetFontName(), text, GetTextRect(), sx, sy, GetTextFormat()), 0,
                            static_cast<int>(Length()));
      }
      return 1;
    }
    case MWIN_MSG_CHAR:
      if ((wparam & kModCtrl) != 0) return 0;
      // Backspace, Tab, Enter and Escape also arrive as the control
      // characters 8, 9, 13 and 27 after their key-downs, which did the
      // work: those characters are taken without effect.
      if (code < kKeyEscape && !plat::IsPrintableCp1252(static_cast<unsigned char>(code))) return 1;
      // Codes below kKeyEscape that get this far are printable, since the line above took the
      // others.
      if (code < kKeyEscape || code == kKeyPause || code == 0x103 || code == kKeyPageUp || code == kKeyPageDown ||
          code == kKeyUp || code == kKeyDown) {
        HandleKey(code);
        return 1;
      }
      return code <= kKeyEnter ? 1 : 0;
    case MWIN_MSG_KEY_DOWN:
      switch (code) {
        case kKeyBackspace:
        case kKeyTab:
        case kKeyEnd:
        case kKeyHome:
        case kKeyLeft:
        case kKeyRight:
        case kKeyInsert:
        case kKeyDelete:
        case kKeyEnter:
          HandleKey(code);
          return 1;
        // Other keys count as consumed too, without effect; printable ones do their work when
        // their character message arrives.
        default:
          return 1;
      }
    // The parent hears about focus changes, and its answer becomes the result.
    case MWIN_MSG_SET_FOCUS:
    case MWIN_MSG_KILL_FOCUS:
      return SendToParent(message, wparam, lparam);
    default:
      return 0;
  }
}

LONG EntryFieldProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  auto* field = dynamic_cast<EntryField*>(window);
  return field != nullptr ? field->OnMessage(message, wparam, lparam) : 0;
}

// Works on a copy, so the caret bar never enters text: "abc" with caret 1 is drawn as "a|bc", and
// as "*|**" in a password field. The bar shows only in a focused field that can be edited.
std::string EntryField::DrawnText() {
  std::string shown = (flags & EFF_PASSWORD) != 0 ? std::string(Length(), '*') : text;
  if ((flags & MWF_FOCUSED) != 0 && (flags & EFF_READ_ONLY) == 0)
    shown.insert(std::min(static_cast<std::size_t>(std::max(caret_, 0)), shown.size()), 1, '|');
  return shown;
}

HRESULT EntryField::RenderText(IDirect3DDevice9* device, FontManager* fontManager) {
  if (fontManager == nullptr || fontName.empty() || fontManager->FindFont(fontName) == nullptr) return E_FAIL;
  RECT rect = GetScreenRect();
  rect.left += marginX_;
  rect.top += marginY_;
  if (!text.empty() && replaceOnType_) {
    // The whole text is selected.
    D3DCOLOR colour = highlightColour_;
    // A highlight colour with zero alpha would be invisible, so it gets about half opacity.
    if ((colour >> 24) == 0) colour |= 0x80000000u;
    RECT measured = rect;
    fontManager->CalcTextRect(fontName, text, measured, GetTextFormat(), true, nullptr);
    const auto l = static_cast<float>(measured.left), t = static_cast<float>(measured.top);
    const auto r = static_cast<float>(measured.right), b = static_cast<float>(measured.bottom);
    const Vertex2D quad[6] = {MakeVertex2D(l, t, colour), MakeVertex2D(r, t, colour), MakeVertex2D(l, b, colour),
                              MakeVertex2D(r, t, colour), MakeVertex2D(r, b, colour), MakeVertex2D(l, b, colour)};
    // Two triangles form the rectangle. They are drawn before the sprite pass so that the text
    // lies on top.
    DrawUntexturedPrimitives(device, D3DPT_TRIANGLELIST, quad, 2);
  }
  ID3DXSprite* drawSprite = FindSprite();
  if (drawSprite == nullptr) return E_FAIL;
  // Cleared only once font and sprite are at hand; the earlier failures leave the field marked for
  // drawing.
  dirty_ = false;
  drawSprite->Begin(D3DXSPRITE_ALPHABLEND);
  fontManager->DrawText(fontName, DrawnText(), rect, GetTextFormat(), textColour, drawSprite,
                        GetTextEffectDistance(), IsTextOutlined() != 0, GetTextEffectColour(), 0);
  return drawSprite->End();
}
