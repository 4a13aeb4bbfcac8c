// Formatted-text window.
#include "ui/framework/formatted_text_win.h"

#include <algorithm>

#include "core/debug_log.h"
#include "render9/d3dx9core.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/font_manager.h"
#include "ui/framework/scrollbar.h"
#include "ui/framework/slider.h"
#include "ui/framework/tool_tip_win.h"
#include "platform/safeguards.h"

namespace {

// Index of the first character of line n (lines end at "\n").
std::size_t LineStart(const std::string& text, int n) {
  std::size_t at = 0;
  for (int line = 0; line < n && at < text.size(); ++line) {
    const std::size_t next = text.find('\n', at);
    if (next == std::string::npos) return text.size();
    at = next + 1;
  }
  return at;
}

}  // namespace

FormattedTextWin::FormattedTextWin(MWin* parentWindow, WORD controlId) : MWin(parentWindow) {
  id = controlId;
  messageProc = &FormattedTextWinCallback;
}

// The roll list and the tick list may still refer to this window, so both have to let go of it
// before it is gone.
FormattedTextWin::~FormattedTextWin() { StopRoll(); }

// The result can still be null when the hooks have no manager, so callers test it.
FontManager* FormattedTextWin::Fonts(FontManager* given) {
  return given != nullptr ? given : GetAppHooks()->GetFontManager();
}

// The bar is borrowed and must already have its slider. Making this window the slider's owner is
// what lets the callback answer the slider's message.
void FormattedTextWin::AttachScrollbar(Scrollbar* bar) {
  scrollbar = bar;
  if (bar != nullptr) bar->slider->SetOwner(this);
}

// Wraps the text, counts its lines and, while rolling, cuts it into lines with rectangles. It does
// not refresh visibleText, so callers that draw still text call ComputeVisibleText afterwards.
bool FormattedTextWin::Layout(FontManager* fontManager) {
  // Cleared before the early returns, so a layout that fails is not tried again by each
  // RenderText.
  needsLayout = false;
  FontManager* fonts = Fonts(fontManager);
  if (text.empty() || fonts == nullptr) {
    lineCount = 0;
    return false;
  }
  const std::string font = GetFontName();
  // Wrapping fails when a single word is wider than the window; the text is then used with its own
  // line breaks only.
  if (FAILED(fonts->WrapText(font, text, width, wrappedText))) wrappedText = text;
  textRect = GetScreenRect();
  int measured = fonts->MeasureTextHeight(font, wrappedText, textRect, GetTextFormat() | DT_NOCLIP);
  if (measured > 0 && width > 0) {
    if (autoSize && measured != height) {
      SetSize(width, std::min(measured, maxHeight));
      // The size has just changed, so the rectangle used for measuring below is read again.
      textRect = GetScreenRect();
    }
    lineHeight = fonts->MeasureTextHeight(font, "Ag", textRect, GetTextFormat() & ~DT_BOTTOM);
    if (lineHeight <= 0) {
      // A font that measures no height has no lines to count or scroll.
      DebugMessage("%s: the font %s measures no line height", name, font.c_str());
      lineHeight = 0;
      lineCount = 0;
      visibleLines = 0;
      return false;
    }
    // Whole lines only: a height of 100 with lines of 16 shows 6, and the remaining 4 pixels count
    // for nothing.
    visibleLines = height / lineHeight;
    lineCount = measured / lineHeight;
    // The bar's x serves as the narrower wrap width, so it is used only when it lies inside the
    // window.
    if (scrollbar != nullptr && lineCount > visibleLines && scrollbar->x > 0 && scrollbar->x < width) {
      // Wrap again so that no line runs under the scrollbar.
      if (SUCCEEDED(fonts->WrapText(font, text, scrollbar->x, wrappedText))) {
        RECT narrow = textRect;
        narrow.right = narrow.left + scrollbar->x;
        measured = fonts->MeasureTextHeight(font, wrappedText, narrow, GetTextFormat() | DT_NOCLIP);
        if (measured > 0) lineCount = measured / lineHeight;
      }
    } else if ((GetTextFormat() & DT_VCENTER) != 0 && visibleLines > lineCount) {
      // With 7 visible lines and 3 lines of text, (7 - 3) / 2 = 2 line ends are added; lineCount
      // stays at 3.
      wrappedText.append(static_cast<std::size_t>((visibleLines - lineCount) / 2), '\n');
    }
  }
  if (rollSpeed > 0) {
    lineTexts.clear();
    lineRects.clear();
    std::size_t at = 0;
    while (at < wrappedText.size()) {
      // Searching from at + 1 keeps a leading line end in its piece: "a\n\nb" becomes "a\n" and
      // "\nb".
      std::size_t end = wrappedText.find('\n', at + 1);
      end = end == std::string::npos ? wrappedText.size() : end + 1;
      lineTexts.push_back(wrappedText.substr(at, end - at));
      at = end;
    }
    // Rectangles from y 0 down, each as wide as the window; the roll puts
    // them below the window.
    float top = 0.0f;
    for (const std::string& line : lineTexts) {
      RECT r{textRect.left, 0, textRect.right, 0};
      fonts->CalcTextRect(font, line, r, GetTextFormat(), false, nullptr);
      // A line that measures less than a full line, or nothing, still takes lineHeight, so blank
      // lines keep their place in the roll.
      const float h = static_cast<float>(std::max<LONG>(r.bottom - r.top, lineHeight));
      lineRects.push_back(
          {static_cast<float>(textRect.left), top, static_cast<float>(textRect.right), top + h});
      top += h;
    }
    // Makes the next Roll start again from below the window with the new rectangles.
    firstRolling = -1;
  }
  return true;
}

// Takes visibleLines lines from firstLine on, or the whole text when it fits. It must run after
// each change of the layout or of firstLine.
void FormattedTextWin::ComputeVisibleText() {
  if (lineCount > visibleLines && visibleLines >= 0) {
    const std::size_t from = LineStart(wrappedText, firstLine);
    const std::size_t to = LineStart(wrappedText, firstLine + visibleLines);
    visibleText = wrappedText.substr(from, to - from);
  } else {
    visibleText = wrappedText;
  }
}

void FormattedTextWin::ComputeVisibleLines(FontManager* fontManager) {
  // A negative count means not known yet; Layout or this method replaces it once.
  if (visibleLines >= 0) return;
  FontManager* fonts = Fonts(fontManager);
  // A failed measure is negative, so it is raised to 0 and then gives no visible lines instead of
  // a wrong division.
  if (fonts != nullptr && lineHeight <= 0)
    lineHeight = std::max(
        0, fonts->MeasureTextHeight(GetFontName(), "Ag", GetScreenRect(), GetTextFormat() & ~DT_BOTTOM));
  visibleLines = lineHeight > 0 ? height / lineHeight : 0;
}

HRESULT FormattedTextWin::SetText(const char* newText, FontManager* fontManager) {
  if (newText == nullptr) {
    text.clear();
    wrappedText.clear();
    visibleText.clear();
    lineCount = 0;
    firstLine = 0;
    if (scrollbar != nullptr) scrollbar->Hide(0);
    return 0;
  }
  // Unchanged text skips the layout and keeps firstLine, so setting the same text repeatedly costs
  // little and does not scroll.
  const bool dirty = text != newText;
  if (dirty) {
    text.clear();
    lineCount = 0;
    firstLine = 0;
    scrollY = -rollStart;
    wrappedText.clear();
    visibleText.clear();
    if (scrollbar != nullptr) scrollbar->Hide(0);
    text = newText;
    Layout(fontManager);
    ComputeVisibleText();
    OnStateChanged();
  }
  // The new text is already stored and laid out here; E_FAIL only reports the hidden window. Show
  // brings up the scrollbar later.
  if (IsHidden()) return E_FAIL;
  if (scrollbar == nullptr) return 0;
  if (lineCount > visibleLines) {
    // The highest useful first line: 10 lines with 6 visible give a range of 4.
    const int range = lineCount - visibleLines;
    if (scrollbar->slider->maximum != range) scrollbar->SetRange(range);
    scrollbar->Show();
    // The same text again keeps its scroll position.
    if (dirty) scrollbar->SetPosition(0);
  } else {
    scrollbar->Hide(0);
  }
  return 0;
}

// speed is in pixels per second. list is optional; the node put at its tail belongs to this
// window, and a second call while listed adds no other.
void FormattedTextWin::StartRoll(int speed, WindowListNode** list) {
  rollSpeed = speed;
  rollStart = -height;
  scrollY = height - lineHeight * firstLine;
  if (list != nullptr && rollListNode == nullptr) {
    rollListNode = new WindowListNode();
    rollListNode->window = this;
    WindowListNode** tail = list;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = rollListNode;
    // The address of the list's head is kept for unlinking, so the head has to outlive the roll.
    rollList = list;
  }
  // Lines entering or leaving must be clipped at the window's edges.
  textFormat &= ~DT_NOCLIP;
  textRect = GetScreenRect();
  // Layout builds the separate lines only while rollSpeed is above zero, so a layout made before
  // the roll is not enough.
  needsLayout = true;
  firstRolling = -1;
  StartTicks();
}

// May be called when nothing is rolling. The node is unlinked before it is deleted, so the list
// never holds a freed one.
void FormattedTextWin::StopRoll() {
  rollSpeed = 0;
  rollStart = 0;
  scrollY = -(firstLine * lineHeight);
  if (rollListNode != nullptr && rollList != nullptr) {
    // Walking by the address of each link lets the first node be removed like the others.
    for (WindowListNode** at = rollList; *at != nullptr; at = &(*at)->next)
      if (*at == rollListNode) {
        *at = rollListNode->next;
        break;
      }
  }
  delete rollListNode;
  rollListNode = nullptr;
  rollList = nullptr;
  if (IsInTickList()) StopTicks();
}

// Negative lines become 0. There is no upper limit here; past the end, LineStart gives the end of
// the text. visibleText is left to the caller.
void FormattedTextWin::SetFirstLine(int n) {
  firstLine = std::max(0, n);
  scrollY = -(firstLine * lineHeight) - rollStart;
}

void FormattedTextWin::HideWithScrollbar() {
  Hide(1);
  if (scrollbar != nullptr) scrollbar->Hide(1);
}

void FormattedTextWin::Roll(float seconds) {
  if (text.empty()) return;
  if (needsLayout || lineTexts.empty()) Layout(nullptr);
  if (lineTexts.empty()) return;
  // A long pause between ticks must not make the text jump: at speed 60 one tick moves it by at
  // most 30 pixels.
  seconds = std::clamp(seconds, 0.0f, 0.5f);
  const float dy = static_cast<float>(rollSpeed) * seconds;
  const int n = static_cast<int>(lineRects.size());
  // Both the first tick and the one after the last line has left come here, so the text rolls
  // round without end. With a bottom of 300 the first line starts at 301.
  if (firstRolling < 0 || firstRolling >= n) {
    rollRects = lineRects;
    const float below = static_cast<float>(textRect.bottom + 1);
    for (LineRect& r : rollRects) {
      r.top += below;
      r.bottom += below;
    }
    firstRolling = 0;
  }
  for (int i = firstRolling; i < n; ++i) {
    rollRects[i].top -= dy;
    rollRects[i].bottom -= dy;
    if (rollRects[i].bottom >= static_cast<float>(textRect.bottom)) {
      if (i + 1 < n) {
        const float h = rollRects[i + 1].bottom - rollRects[i + 1].top;
        // Only lines up to the first one reaching the bottom edge move. The next is placed right
        // under it, and those further down keep old positions until their turn.
        rollRects[i + 1].top = rollRects[i].bottom;
        rollRects[i + 1].bottom = rollRects[i].bottom + h;
      }
      break;
    }
  }
  // Lines that have left at the top are dropped for good; once firstRolling reaches n, the next
  // tick starts over.
  while (firstRolling < n && rollRects[firstRolling].bottom < static_cast<float>(textRect.top))
    ++firstRolling;
  OnStateChanged();
}

void FormattedTextWin::UpdateLayout() {
  MWin::UpdateLayout();
  // Only marks the layout as old; RenderText or Roll does the work when it is next needed.
  needsLayout = true;
}

void FormattedTextWin::Show() {
  MWin::Show();
  // The bar depends on visibleLines, which may not be known before the first layout.
  ComputeVisibleLines(nullptr);
  if (scrollbar == nullptr) return;
  if (lineCount > visibleLines) {
    const int range = lineCount - visibleLines;
    if (scrollbar->slider->maximum != range) scrollbar->SetRange(range);
    scrollbar->Show();
  } else {
    scrollbar->Hide(0);
  }
}

HRESULT FormattedTextWin::RenderText(IDirect3DDevice9*, FontManager* fontManager) {
  ComputeVisibleLines(fontManager);
  if (needsLayout && !text.empty()) {
    // Keep the scroll position across a new layout.
    const int keep = firstLine;
    Layout(fontManager);
    // lineHeight may have changed in the layout, so scrollY is worked out again for the same first
    // line.
    SetFirstLine(keep);
    ComputeVisibleText();
  }
  // A rolling window draws from lineTexts, so an empty visibleText stops only a still one.
  if ((rollSpeed == 0 && visibleText.empty()) || visibleLines <= 0) return E_FAIL;
  FontManager* fonts = Fonts(fontManager);
  ID3DXSprite* drawSprite = FindSprite();
  const std::string font = GetFontName();
  if (fonts == nullptr || drawSprite == nullptr || fonts->FindFont(font) == nullptr) return E_FAIL;
  // Each test that can fail stands before this call, because a successful Begin has to be matched
  // by the End below.
  if (FAILED(drawSprite->Begin(D3DXSPRITE_ALPHABLEND))) return E_FAIL;
  const RECT area = GetScreenRect();
  if (rollSpeed == 0) {
    RECT rect = area;
    rect.left += textOffsetX;
    rect.top += textOffsetY;
    fonts->DrawText(font, visibleText, rect, GetTextFormat(), textColour, drawSprite, GetTextEffectDistance(),
                    IsTextOutlined() != 0, GetTextEffectColour(), 0);
  } else if (firstRolling >= 0) {
    for (std::size_t i = static_cast<std::size_t>(firstRolling); i < rollRects.size(); ++i) {
      const LineRect& r = rollRects[i];
      // Lines run downward, so the first one below the window ends the loop. This also keeps the
      // not yet placed lines behind it from being drawn.
      if (r.top >= static_cast<float>(area.bottom)) break;
      if (r.bottom <= static_cast<float>(area.top)) continue;
      RECT rect{static_cast<LONG>(r.left), static_cast<LONG>(r.top), static_cast<LONG>(r.right),
                static_cast<LONG>(r.bottom)};
      rect.top = std::max(rect.top, area.top);
      rect.bottom = std::min(rect.bottom, area.bottom);
      fonts->DrawText(font, lineTexts[i], rect, GetTextFormat() & ~DT_NOCLIP, textColour, drawSprite,
                      GetTextEffectDistance(), IsTextOutlined() != 0, GetTextEffectColour(), 0);
    }
  }
  return drawSprite->End();
}

LONG FormattedTextWinCallback(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  // Gives null for a window of another class as well as for no window, and the message then counts
  // as not handled.
  auto* textWin = dynamic_cast<FormattedTextWin*>(window);
  if (textWin == nullptr) return 0;
  switch (MWinKind(message)) {
    case MWIN_MSG_START_ROLL:
      textWin->StartRoll(60, nullptr);
      return 1;
    case MWIN_MSG_HOVER:
      // Passed to the parent under this window's own id, so the parent can tell which child the
      // pointer is over.
      if (g_bToolTipsEnabled) textWin->SendToParent(MWinMessage(MWIN_MSG_HOVER, textWin->id), wparam, lparam);
      return 1;
    case MWIN_MSG_LBUTTON_DOWN:
      return 1;
    case MWIN_MSG_WHEEL:
      // The wheel turned over the text acts as if it were over the bar; the bar's slider then
      // reports back through MWIN_MSG_SLIDER.
      if (textWin->scrollbar != nullptr && textWin->scrollbar->messageProc != nullptr)
        return textWin->scrollbar->messageProc(
            textWin->scrollbar, MWinMessage(MWIN_MSG_WHEEL, textWin->scrollbar->id), wparam, lparam);
      return 0;
    case MWIN_MSG_SLIDER:
      if (textWin->scrollbar == nullptr) return 0;
      // The slider's value is the first line to show, so it has to be set before the visible text
      // is cut out.
      textWin->SetFirstLine(textWin->scrollbar->slider->value);
      textWin->ComputeVisibleText();
      textWin->OnStateChanged();
      return 1;
    case MWIN_MSG_TICK:
      // The tick brings milliseconds and Roll wants seconds: 16 becomes 0.016, which at speed 60
      // is 0.96 pixels.
      textWin->Roll(static_cast<float>(wparam) * 0.001f);
      return 1;
    default:
      return 0;
  }
}
