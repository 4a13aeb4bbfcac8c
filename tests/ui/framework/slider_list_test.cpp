// Sliders, scrollbars and the text list on the headless window: the value
// arithmetic, the layout, selection by the flag rules and the scroll range.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/mem_manager.h"
#include "tests/support/window_harness.h"
#include "ui/framework/font_manager.h"
#include "ui/framework/key_maps.h"
#include "ui/framework/list_box.h"
#include "ui/framework/push_button.h"
#include "ui/framework/scrollbar.h"
#include "ui/framework/slider.h"
#include "ui/framework/texture_painter.h"

namespace {

// Runs sliders, scrollbars and list boxes as children of one owner window on a headless harness. A
// test builds a control with MakeSlider or MakeList, or directly, then calls its methods or passes
// messages to SliderProc or ListBoxProc, and reads the public fields afterwards. What the controls
// report to their owner collects in the harness, and Take hands it over. Tests that check
// notifications call Take once before the step under test, to drop what the setup caused.
class SliderListTest : public ::testing::Test {
 protected:
  void SetUp() override { owner_ = harness_.CreateOwner("owner", 100, 100, 400, 400); }
  // Copies the notifications and then clears the store, so each call returns only what has arrived
  // since the last one.
  std::vector<qvtest::WindowHarness::Notification> Take() {
    std::vector<qvtest::WindowHarness::Notification> out(harness_.notifications().begin(),
                                                          harness_.notifications().end());
    harness_.notifications().clear();
    return out;
  }
  // The id 7 is the one that appears in the slider's notifications. By default the slider moves
  // itself; a test that passes its own flags must include SLF_SELF_MOVING if it wants that.
  Slider* MakeSlider(int w, int h, DWORD extra = SLF_SELF_MOVING) {
    auto* slider = new Slider(owner_, 7);
    slider->SetName("slider");
    slider->SetSize(w, h);
    slider->flags |= extra;
    return slider;
  }
  // Rows are 14 pixels high, so a height of 42 shows three lines and 140 shows ten. The id 9 is
  // the one found in the list's notifications.
  ListBox* MakeList(int h, DWORD listFlags = 0x940000) {
    auto* list = new ListBox(owner_, &g_EditFieldsMemManager, 9);
    list->SetName("list");
    list->SetFontName(qvtest::WindowHarness::kBodyFont);
    list->SetLineHeight(14);
    list->SetSize(200, h);
    list->flags |= listFlags;
    return list;
  }
  // Follows the next links from the first item, so a comparison checks the order of the chain and
  // not just the stored count.
  static std::vector<std::string> Texts(const ListBox* list) {
    std::vector<std::string> out;
    for (const ListBoxItem* it = list->FirstItem(); it != nullptr; it = it->next) out.emplace_back(it->Data());
    return out;
  }

  qvtest::WindowHarness harness_;
  // Made by harness_ anew for each test, and not deleted here.
  MWin* owner_ = nullptr;
};

TEST_F(SliderListTest, SnappingFollowsTheDirectionOfTheMove) {
  struct Case {
    int maximum, steps, from, to, expected, step;
  };
  // steps counts the stops with both ends: 100 with 11 stops gives a step of 100 / 10 = 10, and
  // moving up to 53 lands on 60. With 0 or 1 stops the step is 1 and 47 stays 47. A maximum of 3
  // with 11 stops would give a step of 0, which is raised to 1. Targets outside the range, 500 and
  // -5, end at 100 and 0.
  const Case cases[] = {
      {100, 11, 50, 47, 30, 10},  {100, 11, 50, 53, 60, 10}, {100, 11, 50, 95, 100, 10},
      {100, 11, 50, 7, 0, 10},    {100, 0, 50, 47, 47, 1},    {100, 1, 50, 47, 47, 1},
      {100, 11, 50, 50, 50, 10},  {3, 11, 2, 3, 3, 1},        {100, 11, 50, 500, 100, 10},
      {100, 11, 50, -5, 0, 10},
  };
  for (const Case& c : cases) {
    Slider* slider = MakeSlider(300, 20);
    slider->SetRange(c.maximum, c.steps);
    // Set directly, because SetPosition would snap the starting value as well. The direction of
    // the move is judged from this value.
    slider->value = c.from;
    slider->SetPosition(c.to);
    EXPECT_EQ(slider->value, c.expected) << c.maximum << "/" << c.steps << " " << c.from << "->" << c.to;
    EXPECT_EQ(slider->step, c.step) << c.maximum << "/" << c.steps;
    delete slider;
  }
}

TEST_F(SliderListTest, ThumbOffsetsStayInsideTheTrackAtAnyScale) {
  Slider* bar = MakeSlider(300, 20);
  bar->SetThumbSize(20, 0);
  // The thumb can travel 300 - 20 = 280 pixels. Multiplying 280 by a value of this size overflows
  // 32 bits, so the offset needs wider arithmetic; half the maximum must give exactly 140.
  bar->SetRange(2000000000, 0);
  bar->SetPosition(2000000000);
  EXPECT_EQ(bar->thumbOffset, 280);
  bar->SetPosition(1000000000);
  EXPECT_EQ(bar->thumbOffset, 140);
  // Maximum 1: the thumb stays at 0 whatever the value.
  bar->SetRange(1, 0);
  bar->SetPosition(1);
  EXPECT_EQ(bar->thumbOffset, 0);
  // A thumb longer than the track.
  bar->SetRange(100, 0);
  // The travel would be 300 - 400, a negative length; the offset has to stay at 0 and not go
  // negative.
  bar->SetThumbSize(400, 0);
  bar->SetPosition(60);
  EXPECT_EQ(bar->thumbOffset, 0);
}

TEST_F(SliderListTest, PointerPositionsGiveValuesWithoutDividingByZero) {
  Slider* slider = MakeSlider(200, 20);
  slider->SetRange(100, 0);
  slider->SetThumbSize(20, 0);
  // Five pixels from either end already gives the extreme value, so the pointer need not reach the
  // very edge.
  EXPECT_EQ(slider->ValueAt(5), 0);
  EXPECT_EQ(slider->ValueAt(195), 100);
  EXPECT_EQ(slider->ValueAt(95), 50);
  // A grab length that fills the track: before the middle 0, after it the
  // maximum.
  slider->SetThumbSize(200, 0);
  // A thumb of 200 on a track of 200 leaves no travel to divide by, so the side of the middle,
  // 100, decides.
  EXPECT_EQ(slider->ValueAt(99), 0);
  EXPECT_EQ(slider->ValueAt(101), 100);
  // An empty track.
  Slider* empty = MakeSlider(0, 0);
  empty->SetRange(100, 0);
  empty->SetThumbSize(0, 0);
  EXPECT_EQ(empty->ValueAt(10), 0);
}

TEST_F(SliderListTest, AbsoluteRepeatsAreSilentRelativeMovesAlwaysNotify) {
  Slider* slider = MakeSlider(200, 20);
  slider->SetRange(100, 0);
  // Puts the slider at its maximum, where neither of the two messages below can change the value.
  slider->SetPosition(100);
  Take();
  slider->Notify(slider->id, SLIDER_CODE_DRAG, SLM_ABSOLUTE, 100);
  EXPECT_TRUE(Take().empty());
  // A step at the end of the range moves nothing, yet it is reported, with the unchanged value 100
  // in lparam.
  slider->Notify(slider->id, SLIDER_CODE_RIGHT, SLM_STEP | SLM_MOVE_SELF, 100);
  const auto sent = Take();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].message, MWinMessage(MWIN_MSG_SLIDER, 7));
  EXPECT_EQ(sent[0].wparam, static_cast<WPARAM>(SLIDER_CODE_RIGHT));
  EXPECT_EQ(sent[0].lparam, 100);
}

TEST_F(SliderListTest, AStatusBarIgnoresInputButShowsItsFill) {
  Slider* bar = MakeSlider(200, 20, SLF_READ_ONLY | SLF_NO_THUMB | SLF_SELF_MOVING);
  bar->ShowThumb(false);
  bar->EnsureFillPainter();
  bar->SetRange(100, 0);
  bar->SetPosition(50);
  Take();
  // The owner stands at 100, 100, so this is the same point as 150, 10 in the messages below.
  harness_.hooks().SetMouseState(250, 110, 120, 0);
  // The return values differ by message, but in each case the value stays 50 and nothing is sent.
  EXPECT_EQ(SliderProc(bar, MWinMessage(MWIN_MSG_LBUTTON_DOWN, 0), 0, MWinPoint(150, 10)), 1);
  EXPECT_EQ(SliderProc(bar, MWinMessage(MWIN_MSG_WHEEL, 0), 0, MWinPoint(150, 10)), 0);
  EXPECT_EQ(SliderProc(bar, MWinMessage(MWIN_MSG_CHAR, 0), kKeyRight, 0), 1);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(bar->value, 50);
  EXPECT_TRUE(bar->fillPlaced);
  // A value of 50 out of 100 fills half of the 200 pixels.
  EXPECT_EQ(bar->fillPainter->rect().right - bar->fillPainter->rect().left, 100);
}

TEST_F(SliderListTest, AScrollbarLaysOutItsPartsAndNotifiesOncePerPress) {
  auto* bar = new Scrollbar(owner_, 12);
  bar->SetName("bar");
  bar->SetSize(16, 200);
  // Along the 200 pixels the two buttons take 10 each at the ends, and the slider gets the 180
  // between them.
  const RECT back = bar->backButton->GetRect(), forward = bar->forwardButton->GetRect(),
             track = bar->slider->GetRect();
  EXPECT_EQ(back.top, 0);
  EXPECT_EQ(forward.top, 190);
  EXPECT_EQ(track.top, 10);
  EXPECT_EQ(track.right - track.left, 16);
  EXPECT_EQ(track.bottom - track.top, 180);
  // Both the bar and its inner slider carry the flag, so one press could be handled twice. The
  // single notification and the value of 1, not 2, rule that out.
  bar->flags |= SLF_SELF_MOVING;
  bar->slider->flags |= SLF_SELF_MOVING;
  bar->SetRange(20);
  Take();
  bar->forwardButton->NotifyActivate();
  const auto sent = Take();
  ASSERT_EQ(sent.size(), 1u);
  // The owner sees the bar's own id, 12, although the value is kept in the inner slider.
  EXPECT_EQ(sent[0].message, MWinMessage(MWIN_MSG_SLIDER, 12));
  EXPECT_EQ(sent[0].wparam, static_cast<WPARAM>(SLIDER_CODE_DOWN));
  EXPECT_EQ(bar->slider->value, 1);
  // Shorter than its two buttons: the slider is asked for size 0 (which the
  // window base repairs), never for a negative one that would clamp to 0
  // with a log line and leave a negative track.
  bar->SetSize(16, 12);
  // 12 pixels less two buttons of 10 would be -8.
  EXPECT_GE(bar->slider->height, 0);
  EXPECT_LE(bar->slider->height, 16);
}

TEST_F(SliderListTest, SortedInsertPutsAnEqualTextFirst) {
  ListBox* list = MakeList(140);
  EXPECT_EQ(list->AddItem("beta", 1, LBI_SORTED, 0, 0), 0);
  EXPECT_EQ(list->AddItem("Alpha", 2, LBI_SORTED, 0, 0), 0);
  // The comparison ignores case, so "alpha" equals "Alpha" and goes in front of it. AddItem
  // returns the index at which the item landed.
  EXPECT_EQ(list->AddItem("alpha", 3, LBI_SORTED, 0, 0), 0);
  EXPECT_EQ(list->AddItem("gamma", 4, LBI_SORTED, 0, 0), 3);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"alpha", "Alpha", "beta", "gamma"}));
  // LBI_END wins over LBI_SORTED: by sorting, "end" would have landed at 3, before "gamma".
  EXPECT_EQ(list->AddItem("end", 5, LBI_END | LBI_SORTED, 0, 0), 4);
  EXPECT_EQ(list->AddItem("two", 6, LBI_AT_INDEX, 0, 2), 2);
  // An index past the end puts the item at the front, not at the back.
  EXPECT_EQ(list->AddItem("front", 7, LBI_AT_INDEX, 0, 99), 0);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"front", "alpha", "Alpha", "two", "beta", "gamma", "end"}));
  // Items are removed by id, not by index; 0 reports success and 1 that no such item is left.
  EXPECT_EQ(list->RemoveItem(6), 0);
  EXPECT_EQ(list->RemoveItem(6), 1);
  EXPECT_EQ(list->itemCount, 6);
  EXPECT_EQ(list->SetItemText(5, "last"), 0);
  EXPECT_STREQ(list->FindItemById(5)->Data(), "last");
  list->SetColumnCount(12);
  // The column count is held between 1 and 9.
  EXPECT_EQ(list->columnCount, 9);
  list->SetColumnCount(0);
  EXPECT_EQ(list->columnCount, 1);
}

TEST_F(SliderListTest, AFormattedItemTakesWholeLinesPlusOnePixel) {
  ListBox* list = MakeList(140);
  // With no fixed line count, an item's height is measured from its text.
  list->fixedLines = 0;
  // Find a text that measures exactly 30 pixels in a row as wide as the
  // list; the line height follows the font so that it takes two lines.
  const std::string text = "one two three four five six seven eight nine ten eleven twelve";
  // Measures with the font, width and text format of the list, so that the result matches what
  // AddItem works out for itself.
  const int measured = harness_.fonts().MeasureTextHeight(list->GetFontName(), text, RECT{0, 0, 200, 140},
                                                          list->GetTextFormat());
  ASSERT_GT(measured, 0);
  list->SetLineHeight(measured * 14 / 30);
  list->AddItem(text.c_str(), 1, LBI_END, 0, 0);
  const ListBoxItem* item = list->FindItemById(1);
  // A measured height of 30 gives a line height of 14, two whole lines and a remainder of 2. The
  // remainder adds a single pixel, so the item is 31 high and not rounded up to a third line.
  EXPECT_EQ(item->lineCount, measured / list->lineHeight);
  EXPECT_EQ(item->pixelHeight, measured + (measured % list->lineHeight != 0 ? 1 : 0));
  EXPECT_EQ(list->totalLines, item->lineCount);
}

TEST_F(SliderListTest, ClicksSelectByTheFlagRules) {
  ListBox* list = MakeList(140, 0x940000 | LBF_TOGGLE);
  // With rows of 14 pixels, y = 16 hits the second item and y = 2 the first; the three items end
  // at 42, so y = 120 is below them all.
  for (DWORD i = 1; i <= 3; ++i) list->AddItem(("item" + std::to_string(i)).c_str(), i, LBI_END, 0, 0);
  Take();
  // Toggle: a click on the selected item clears it and still notifies.
  ListBoxProc(list, MWinMessage(MWIN_MSG_LCLICK, 0), 0, MWinPoint(10, 16));
  EXPECT_EQ(list->GetSelectedItemId(), 2);
  ListBoxProc(list, MWinMessage(MWIN_MSG_LCLICK, 0), 0, MWinPoint(10, 16));
  EXPECT_EQ(list->GetSelectedItemId(), -1);
  auto sent = Take();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].message, MWinMessage(MWIN_MSG_LIST_CHOOSE, 9));
  // wparam still names the item that was clicked, although that click left nothing selected.
  EXPECT_EQ(sent[1].wparam, 2u);
  // Keep-selection: a click below the last item keeps a single selection.
  list->SelectById(3, false);
  ListBoxProc(list, MWinMessage(MWIN_MSG_LCLICK, 0), 0, MWinPoint(10, 120));
  EXPECT_EQ(list->GetSelectedItemId(), 3);
  // Multiple selection keeps the others; without it a click clears them.
  list->flags |= LBF_MULTIPLE;
  ListBoxProc(list, MWinMessage(MWIN_MSG_LCLICK, 0), 0, MWinPoint(10, 2));
  EXPECT_TRUE(list->FindItemById(1)->Selected());
  EXPECT_TRUE(list->FindItemById(3)->Selected());
  // A right click selects with its own kind.
  list->flags &= ~static_cast<DWORD>(LBF_MULTIPLE);
  // Drops the notifications of the earlier clicks; the single one found below shows that a right
  // click does not send the choose message as well.
  Take();
  ListBoxProc(list, MWinMessage(MWIN_MSG_RCLICK, 0), 0, MWinPoint(10, 16));
  sent = Take();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].message, MWinMessage(MWIN_MSG_LIST_RCLICK, 9));
  // The index counts from 0, so the item with id 2 is at 1.
  EXPECT_EQ(list->GetSelectedIndex(), 1);
}

TEST_F(SliderListTest, DownOnTheLastItemMovesTheFocus) {
  ListBox* list = MakeList(140);
  auto* below = new StaticString(owner_, 30, 0);
  below->focusFlags |= MWFF_NAVIGABLE;
  // Slot 3 names the window that gets the focus when Down leaves the list.
  list->navIds[3] = below->id;
  list->AddItem("one", 1, LBI_END, 0, 0);
  list->AddItem("two", 2, LBI_END, 0, 0);
  // The disabled item cannot become current, which makes "two" the last stop for the Down key.
  list->AddItem("off", 3, LBI_END, LBIF_DISABLED, 0);
  MWin::SetFocus(list);
  EXPECT_EQ(list->current, list->FindItemById(1));
  ListBoxProc(list, MWinMessage(MWIN_MSG_CHAR, 0), kKeyDown, 0);
  EXPECT_EQ(list->current, list->FindItemById(2));
  ListBoxProc(list, MWinMessage(MWIN_MSG_CHAR, 0), kKeyDown, 0);
  // The list keeps its current item when the focus moves on.
  EXPECT_EQ(list->current, list->FindItemById(2));
  EXPECT_EQ(g_pFocusWindow, below);
}

TEST_F(SliderListTest, TheScrollbarHidesAsItemsGo) {
  ListBox* list = MakeList(42);  // three lines
  auto* bar = new Scrollbar(list, 40);
  // 184 is the list's width of 200 less the bar's 16, so the bar sits at the right edge.
  bar->SetPosition(184, 0);
  bar->SetSize(16, 42);
  list->AttachScrollbar(bar);
  EXPECT_TRUE(bar->IsHidden());
  for (DWORD i = 1; i <= 6; ++i) list->AddItem(("row" + std::to_string(i)).c_str(), i, LBI_END, 0, 0);
  EXPECT_FALSE(bar->IsHidden());
  // Six rows less the three that fit leave three positions to scroll.
  EXPECT_EQ(list->scrollRange, 3);
  EXPECT_EQ(bar->slider->maximum, 3);
  bar->forwardButton->NotifyActivate();
  // The button press travels from the bar to the list, which scrolls by one line.
  EXPECT_EQ(list->firstVisible, 1);
  for (DWORD i = 6; i >= 4; --i) list->RemoveItem(i);
  EXPECT_TRUE(bar->IsHidden());
  // Three rows fit again, so the list must return to the top; with the bar hidden, a first row
  // left scrolled off would be out of its reach.
  EXPECT_EQ(list->firstVisible, 0);
  EXPECT_EQ(list->scrollRange, 0);
}

TEST_F(SliderListTest, ALineHeightOfZeroIsOnePixel) {
  ListBox* list = MakeList(30);
  // Zero is raised to 1, because the number of visible lines is the height divided by the line
  // height.
  list->SetLineHeight(0);
  EXPECT_EQ(list->lineHeight, 1);
  EXPECT_EQ(list->visibleLines, 30);
  // A new size must bring the number of visible lines up to date without another SetLineHeight.
  list->SetSize(200, 40);
  EXPECT_EQ(list->visibleLines, 40);
}

}  // namespace
