// The formatted-text window and the tooltip on the headless window: line
// counts against the scrollbar, the roll's pacing, and where a tooltip goes.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/window_harness.h"
#include "ui/framework/font_manager.h"
#include "ui/framework/formatted_text_win.h"
#include "ui/framework/push_button.h"
#include "ui/framework/scrollbar.h"
#include "ui/framework/slider.h"
#include "ui/framework/tool_tip_win.h"

namespace {

// Checks how formatted text is laid out, scrolled and rolled, and how a tooltip is sized, placed
// and hidden. The fixture measures one line of the body font first, and the text windows are then
// built a whole number of lines high, so the expected counts and offsets follow from that height.
// The tests drive the windows by direct calls and read their public fields back. The tooltip tests
// use only the harness and its fonts.
class TextTip : public ::testing::Test {
 protected:
  void SetUp() override {
    // The font and format value are the ones MakeText gives its windows, so a height of n times
    // this value fits exactly n lines.
    lineHeight_ = harness_.fonts().MeasureTextHeight(qvtest::WindowHarness::kBodyFont, "Ag", RECT{0, 0, 200, 100}, 272);
    // A fatal failure here keeps GoogleTest from running the test body, which would otherwise work
    // with windows of no height.
    ASSERT_GT(lineHeight_, 0);
  }
  FormattedTextWin* MakeText(int lines, bool withBar) {
    auto* textWin = new FormattedTextWin(harness_.root(), 50);
    textWin->SetName("text");
    textWin->SetFontName(qvtest::WindowHarness::kBodyFont);
    textWin->textFormat = 272;
    textWin->SetPosition(100, 100);
    textWin->SetSize(300, lines * lineHeight_);
    if (withBar) {
      auto* bar = new Scrollbar(textWin, 51);
      bar->SetPosition(300 - 16, 0);
      bar->SetSize(16, lines * lineHeight_);
      bar->flags |= SLF_SELF_MOVING;
      bar->slider->flags |= SLF_SELF_MOVING;
      textWin->AttachScrollbar(bar);
    }
    return textWin;
  }
  static std::string Lines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "line " + std::to_string(i) + "\n";
    text.pop_back();
    return text;
  }

  qvtest::WindowHarness harness_;
  int lineHeight_ = 0;
};

TEST_F(TextTip, OneLineMoreThanFitsShowsTheScrollbarWithRangeOne) {
  FormattedTextWin* textWin = MakeText(3, true);
  ASSERT_EQ(textWin->SetText(Lines(3).c_str(), &harness_.fonts()), S_OK);
  EXPECT_EQ(textWin->lineCount, 3);
  EXPECT_TRUE(textWin->scrollbar->IsHidden());
  ASSERT_EQ(textWin->SetText(Lines(4).c_str(), &harness_.fonts()), S_OK);
  EXPECT_FALSE(textWin->scrollbar->IsHidden());
  // Four lines less the three that fit leave one step of scrolling.
  EXPECT_EQ(textWin->scrollbar->slider->maximum, 1);
  // Scrolled by the bar, the same text again keeps its place.
  textWin->scrollbar->forwardButton->NotifyActivate();
  EXPECT_EQ(textWin->firstLine, 1);
  EXPECT_EQ(textWin->visibleText, "line 1\nline 2\nline 3");
  textWin->SetText(Lines(4).c_str(), &harness_.fonts());
  EXPECT_EQ(textWin->firstLine, 1);
  EXPECT_EQ(textWin->scrollbar->slider->value, 1);
}

TEST_F(TextTip, ALongTextScrolledToItsEndKeepsA32BitOffset) {
  FormattedTextWin* textWin = MakeText(10, false);
  textWin->SetText(Lines(3000).c_str(), &harness_.fonts());
  ASSERT_EQ(textWin->lineCount, 3000);
  textWin->SetFirstLine(textWin->lineCount - textWin->visibleLines);
  textWin->ComputeVisibleText();
  EXPECT_EQ(textWin->scrollY, -2990 * lineHeight_);
  // Below the lowest 16-bit value. This needs a line height of at least 11 pixels: 2990 * 11 is
  // 32890, while 2990 * 10 is only 29900.
  EXPECT_LT(textWin->scrollY, -32768);
  EXPECT_EQ(textWin->visibleText.substr(0, 10), "line 2990\n");
  EXPECT_EQ(textWin->visibleText.substr(textWin->visibleText.size() - 9), "line 2999");
}

TEST_F(TextTip, TheRollIsCappedPerFrameAndRestartsAfterTheTop) {
  FormattedTextWin* textWin = MakeText(3, false);
  textWin->SetText("credits", &harness_.fonts());
  textWin->StartRoll(100, nullptr);
  textWin->Roll(2.0f);  // a long frame moves half a second's worth
  ASSERT_EQ(textWin->lineTexts.size(), 1u);
  // A roll starts with the text moved down by this much, one pixel past the bottom of the text
  // rectangle.
  const float below = static_cast<float>(textWin->textRect.bottom + 1);
  // At speed 100 the two seconds would move 200 pixels; the cap of half a second leaves 50.
  EXPECT_FLOAT_EQ(textWin->rollRects[0].top, textWin->lineRects[0].top + below - 50.0f);
  // Each step moves 10 pixels. The limit of 100 steps ends the loop even if the line never leaves.
  for (int i = 0; i < 100 && textWin->firstRolling == 0; ++i) textWin->Roll(0.1f);
  EXPECT_EQ(textWin->firstRolling, 1);  // it left the top
  textWin->Roll(0.1f);
  EXPECT_EQ(textWin->firstRolling, 0);
  // The restart and the first move happen in the same call, hence 100 * 0.1 = 10 pixels already
  // gone.
  EXPECT_FLOAT_EQ(textWin->rollRects[0].top, textWin->lineRects[0].top + below - 10.0f);
  // Ticks drive it.
  EXPECT_TRUE(textWin->IsInTickList());
  textWin->StopRoll();
  EXPECT_FALSE(textWin->IsInTickList());
}

TEST_F(TextTip, ATooltipAtTheTopOfTheScreenSitsToTheRight) {
  auto* tip = new ToolTipWin(harness_.root(), ToolTipWin::kWindowId);
  tip->SetFontName(qvtest::WindowHarness::kBodyFont);
  tip->fontManager = &harness_.fonts();
  ASSERT_EQ(tip->ShowText("Fleet strength", 150, 10), 1);
  EXPECT_FALSE(tip->IsHidden());
  tip->PlaceNear(RECT{100, 0, 200, 20}, 1024, 768);
  // The left edge is the right edge of the rectangle passed to PlaceNear, whose top of 0 leaves no
  // room above it.
  EXPECT_EQ(tip->GetScreenRect().left, 200);
  EXPECT_EQ(tip->GetScreenRect().top, 10);
  // The same text again is only brought to the front.
  tip->ShowText("Fleet strength", 600, 600);
  EXPECT_EQ(tip->GetScreenRect().left, 200);
  // Another text moves it, one long word giving its width.
  tip->ShowText("Incomprehensibilities", 300, 300);
  int total = 0;
  const int word = harness_.fonts().MeasureWords(qvtest::WindowHarness::kBodyFont, "Incomprehensibilities", total);
  EXPECT_EQ(tip->GetScreenRect().left, 300);
  // The text offset counts twice, once for each side of the word.
  EXPECT_EQ(tip->width, word + 2 * tip->textOffsetX);
  // Null text hides the tip and still answers 1, so the result does not tell whether a tip is
  // showing.
  EXPECT_EQ(tip->ShowText(nullptr, 0, 0), 1);
  EXPECT_TRUE(tip->IsHidden());
}

// A short tip of a few words shows on one line, not one word a line.
TEST_F(TextTip, AShortTipOfSeveralWordsKeepsToOneLine) {
  auto* tip = new ToolTipWin(harness_.root(), ToolTipWin::kWindowId);
  tip->SetFontName(qvtest::WindowHarness::kBodyFont);
  tip->fontManager = &harness_.fonts();
  ASSERT_EQ(tip->ShowText("Show every part", 300, 300), 1);
  int total = 0;
  harness_.fonts().MeasureWords(qvtest::WindowHarness::kBodyFont, "Show every part", total);
  EXPECT_GE(tip->width, total + 2 * tip->textOffsetX);
  const int line = harness_.fonts().MeasureTextHeight(qvtest::WindowHarness::kBodyFont, "Ag",
                                                      RECT{0, 0, 400, 100}, DT_SINGLELINE | DT_NOCLIP);
  // Less than two lines plus both margins means the text did not wrap.
  EXPECT_LT(tip->height, 2 * line + 2 * tip->textOffsetY);
}

}  // namespace
