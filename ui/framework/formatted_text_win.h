// FormattedTextWin: a multi-line text the font manager word-wraps to the
// window's width. It scrolls line by line through an attached Scrollbar, or
// rolls upwards like a credits roll at rollSpeed pixels a second, paced by
// the window's ticks. Line breaks are the text's "\n" and those of the
// wrap; there is no markup.
//
// Offsets are 32-bit: a long text or roll scrolls past 32,767 pixels.
//
// Threads: main thread only.
#pragma once

#include <string>
#include <vector>

#include "ui/framework/mwin.h"

class Scrollbar;

// Starts a roll at 60 pixels a second.
constexpr DWORD MWIN_MSG_START_ROLL = 0x8043;

LONG FormattedTextWinCallback(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);

class FormattedTextWin : public MWin {
 public:
  FormattedTextWin(MWin* parent, WORD controlId);
  ~FormattedTextWin() override;

  // 0, or E_FAIL for a hidden window (the text is still taken).
  HRESULT SetText(const char* newText, FontManager* fontManager);
  using MWin::SetText;
  // list: a caller's window list the roll joins (may be null).
  void StartRoll(int speed, WindowListNode** list);
  void StopRoll();
  void SetFirstLine(int n);
  void HideWithScrollbar();
  void AttachScrollbar(Scrollbar* bar);
  void Roll(float seconds);
  // Wrapping and measuring; false without text or font.
  bool Layout(FontManager* fontManager);
  void ComputeVisibleText();

  void UpdateLayout() override;
  HRESULT RenderText(IDirect3DDevice9* device, FontManager* fontManager) override;
  void Show() override;

  struct LineRect {
    float left, top, right, bottom;
  };

  bool needsLayout = false;
  std::string wrappedText;
  std::string visibleText;
  int lineHeight = 0;
  int lineCount = 0;
  int visibleLines = -1;
  int firstLine = 0;
  int scrollY = 0;
  int rollStart = 0;
  int rollSpeed = 0;
  Scrollbar* scrollbar = nullptr;
  std::vector<std::string> lineTexts;
  std::vector<LineRect> lineRects;
  std::vector<LineRect> rollRects;
  int firstRolling = 0;
  bool autoSize = false;
  int maxHeight = 0;
  WindowListNode* rollListNode = nullptr;
  WindowListNode** rollList = nullptr;

 protected:
  void ComputeVisibleLines(FontManager* fontManager);
  static FontManager* Fonts(FontManager* given);
};
