// Lists of row screens and the list grid on the headless window: row
// extents, what fits, groups, selection marks, scrolling, rows freed
// while their own click is delivered, and the controls inside a row's frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/window_harness.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/scrollbar.h"
#include "ui/framework/slider.h"

namespace {

// Builds lists under an 800 by 600 owner window and judges them by their counters, by the keys of
// the rows on show and by the messages the harness records. Row creates a keyed row and adds it to
// a list, and Shown reads the visible rows back as a vector of keys, so one comparison covers
// order and visibility. Tests that run input text click in owner coordinates, which are offset
// from list coordinates by the (10, 10) where MakeList puts every list.
class CustomList : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_ = harness_.CreateOwner("owner", 0, 0, 800, 600);
  }
  // The default type lets plain tests call MakeList without a template argument, while grid tests
  // name ListGrid. The click tests hard-code points that depend on the position set here, so
  // moving the list means changing their coordinates too.
  template <typename List = CustomListBox>
  List* MakeList(int w, int h) {
    auto* list = new List(owner_, 60);
    list->SetPosition(10, 10);
    list->SetSize(w, h);
    return list;
  }
  // Name, size and key are set before AddEntry, so the list already finds them on the row when it
  // takes it in.
  CCustomListBoxEntry* Row(CustomListBox* list, DWORD key, int w, int h, DWORD group = 0, bool relayout = true) {
    auto* row = new CCustomListBoxEntry(list);
    row->SetName(("row" + std::to_string(key)).c_str());
    row->SetSize(w, h);
    row->key = key;
    list->AddEntry(row, group, relayout);
    return row;
  }
  // The walk may hand over rows that are hidden, so these are filtered out here. The result keeps
  // the order of the walk.
  static std::vector<DWORD> Shown(const CustomListBox* list) {
    std::vector<DWORD> keys;
    list->ForEachDisplayed([&](CCustomListBoxEntry* row) {
      if (!row->IsHidden()) keys.push_back(row->key);
      return true;
    });
    return keys;
  }

  qvtest::WindowHarness harness_;
  MWin* owner_ = nullptr;
};

TEST_F(CustomList, RowsThatDoNotFitAreHiddenAndScrollable) {
  CustomListBox* list = MakeList(200, 100);
  auto* bar = new Scrollbar(list, 70);
  bar->SetPosition(184, 0);
  bar->SetSize(16, 100);
  list->AttachScrollbar(bar);
  // Four rows of 30 need 120 of the 100 available. Three fit whole and end at 90, so the fourth is
  // hidden and one step of scrolling remains, 4 - 3 = 1.
  for (DWORD k = 1; k <= 4; ++k) Row(list, k, 180, 30);
  EXPECT_EQ(list->entryExtentV, 30);
  EXPECT_EQ(list->visiblePerPage, 3);
  EXPECT_EQ(Shown(list), (std::vector<DWORD>{1, 2, 3}));
  EXPECT_EQ(list->maxScroll, 1);
  EXPECT_FALSE(bar->IsHidden());
  // A request for 5 is cut to the maximum of 1. Row 2 then leads the list and lies at its top
  // edge.
  EXPECT_EQ(list->ScrollBy(5), 1);
  EXPECT_EQ(Shown(list), (std::vector<DWORD>{2, 3, 4}));
  EXPECT_EQ(list->FindEntryByKey(2)->y, 0);
}

TEST_F(CustomList, AWheelNotchWithoutScrollbarScrollsOneRowUp) {
  CustomListBox* list = MakeList(200, 60);
  for (DWORD k = 1; k <= 6; ++k) Row(list, k, 180, 30);
  EXPECT_EQ(list->ScrollBy(5), 4);  // capped at maxScroll
  // The wheel movement goes in through the hooks because the message below carries 0 as its
  // wparam. The list stands at 4, six rows less the two that fit in 60, and one notch up brings it
  // to 3.
  harness_.hooks().SetMouseState(20, 20, 120, 0);
  list->OnWheel(MWinMessage(MWIN_MSG_WHEEL, list->id), 0, MWinPoint(10, 10));
  EXPECT_EQ(list->firstVisible, 3);
}

TEST_F(CustomList, AGroupFilterShowsItsRowsInTheOrderAdded) {
  CustomListBox* list = MakeList(200, 300);
  Row(list, 1, 180, 30, 2);
  Row(list, 2, 180, 30, 0);
  Row(list, 3, 180, 30, 1);
  Row(list, 4, 180, 30, 2);
  // Rows 1 and 4 belong to group 2. Row 2, in group 0, is hidden as well, so 0 does not mean shown
  // under every filter. Row 4 moves up to y 30, directly below row 1, with no gap for the rows
  // between them.
  list->SetGroupFilter(2, false);
  EXPECT_EQ(list->shownRows, 2);
  EXPECT_EQ(Shown(list), (std::vector<DWORD>{1, 4}));
  EXPECT_TRUE(list->FindEntryByKey(2)->IsHidden());
  EXPECT_EQ(list->FindEntryByKey(4)->y, 30);
}

TEST_F(CustomList, SelectionMarksAndNotifiesOnlyWhenAsked) {
  CustomListBox* list = MakeList(200, 300);
  CCustomListBoxEntry* a = Row(list, 11, 180, 30);
  CCustomListBoxEntry* b = Row(list, 12, 180, 30);
  CCustomListBoxEntry* c = Row(list, 13, 180, 30);
  // Clearing here keeps anything recorded while the rows were added out of the counts below.
  harness_.notifications().clear();
  list->SelectEntry(a, false);
  EXPECT_TRUE(harness_.notifications().empty());
  list->SelectEntry(b, true);
  // Choosing b has released a. The image states seen in this test are 1 for a plain row, 2 for a
  // selected one and 3 for a highlighted one.
  EXPECT_EQ(a->selected, 0u);
  EXPECT_EQ(a->GetImageState(), 1u);
  EXPECT_EQ(b->GetImageState(), 2u);
  ASSERT_EQ(harness_.notifications().size(), 1u);
  EXPECT_EQ(harness_.notifications().front().message, MWinMessage(MWIN_MSG_LIST_SELECT, b->id));
  // The notification names the row by its key, 12.
  EXPECT_EQ(harness_.notifications().front().wparam, 12u);
  // A selected row keeps state 2 when the highlight moves past it.
  list->SetHighlightedEntry(b);
  list->SetHighlightedEntry(c);
  EXPECT_EQ(b->GetImageState(), 2u);
  EXPECT_EQ(c->GetImageState(), 3u);
}

TEST_F(CustomList, AGridWrapsWhenTheRowWouldLeaveNoWidth) {
  struct Case {
    int width;
    std::vector<int> ys;
  };
  // At width 200 three cells of 60 leave 20 over, so the fourth is the first to wrap. At 180 the
  // third cell would end exactly at the edge and leave nothing, so it wraps already and the grid
  // has two columns.
  const Case cases[] = {{200, {0, 0, 0, 40}}, {180, {0, 0, 40, 40}}};
  for (const Case& c : cases) {
    auto* grid = MakeList<ListGrid>(c.width, 400);
    std::vector<CCustomListBoxEntry*> cells;
    for (DWORD k = 0; k < 4; ++k) cells.push_back(Row(grid, k, 60, 40));
    for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i]->y, c.ys[i]) << c.width << " row " << i;
    delete grid;
  }
}

TEST_F(CustomList, AGridScrollsByWholeGridRows) {
  auto* grid = MakeList<ListGrid>(200, 80);
  auto* bar = new Scrollbar(grid, 71);
  bar->SetPosition(190, 0);
  bar->SetSize(10, 80);
  bar->flags |= SLF_SELF_MOVING;
  bar->slider->flags |= SLF_SELF_MOVING;
  grid->AttachScrollbar(bar);
  // Twelve cells in three columns make four grid rows of 40. Two of them fit in 80, which leaves 4
  // - 2 = 2 steps to scroll.
  for (DWORD k = 0; k < 12; ++k) Row(grid, k, 60, 40);
  EXPECT_EQ(grid->columns, 3);
  EXPECT_EQ(grid->maxScroll, 2);
  EXPECT_EQ(grid->visiblePerPage, 2);
  grid->SetEntryExtent(0);  // an extent of 0 leaves the page as it was
  EXPECT_EQ(grid->visiblePerPage, 2);
  // The slider counts grid rows but firstVisible counts cells: position 2 times 3 columns gives
  // cell 6.
  bar->slider->Notify(bar->id, SLIDER_CODE_DRAG, SLM_ABSOLUTE, 2);
  EXPECT_EQ(grid->firstVisible, 6);
  EXPECT_EQ(Shown(grid).front(), 6u);
}

TEST_F(CustomList, ARowsClickThatClearsItsListLeavesNothingDangling) {
  CustomListBox* list = MakeList(200, 300);
  Row(list, 1, 180, 30);
  Row(list, 2, 180, 30);
  // The procedure below captures nothing, so it reaches the list through this static pointer,
  // which is reset at the end of the test.
  static CustomListBox* s_list = nullptr;
  s_list = list;
  // The message is recorded before the rows are cleared, so the test can still read it after the
  // clicked row is gone.
  owner_->messageProc = [](MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) -> LONG {
    qvtest::WindowHarness::RecordNotification(window, message, wparam, lparam);
    if (MWinKind(message) == MWIN_MSG_LIST_SELECT) s_list->ClearEntries();
    return 0;
  };
  list->listFlags |= CLF_MULTIPLE;
  harness_.notifications().clear();
  // Row 2 lies at 30..60 in the list at (10, 10).
  ASSERT_TRUE(harness_.RunText("WM_MOUSEMOVE 30 50\nWM_LBUTTONDOWN 30 50\nWM_LBUTTONUP 30 50\n"));
  ASSERT_FALSE(harness_.notifications().empty());
  EXPECT_EQ(MWinKind(harness_.notifications().front().message), static_cast<DWORD>(MWIN_MSG_LIST_SELECT));
  EXPECT_EQ(harness_.notifications().front().wparam, 2u);
  // Only the list and the recorded values are read from here on, since the handler has emptied the
  // list.
  EXPECT_EQ(list->rowCount, 0);
  EXPECT_EQ(list->selection, nullptr);
  s_list = nullptr;
}

TEST_F(CustomList, AControlInsideARowsTransparentFrameTakesTheClick) {
  // Row packages put their check boxes and spinners inside a back frame
  // that takes no pointer itself.
  CustomListBox* list = MakeList(200, 300);
  CCustomListBoxEntry* row = Row(list, 1, 180, 30);
  row->pointerIntoFrames = 1;
  auto* frame = new MWin(row);
  frame->SetPosition(0, 0);
  frame->SetSize(180, 30);
  // The frame covers the whole row, so without this flag it would lie between the pointer and the
  // row in the second click.
  frame->flags |= MWF_MOUSE_TRANSPARENT;
  auto* box = new MWin(frame);
  box->SetPosition(4, 4);
  box->SetSize(20, 20);
  static int s_clicks = 0;
  // The initializer of a static runs once per process, so a repeated run of this test needs the
  // explicit reset.
  s_clicks = 0;
  // Returning 1 for the click marks it as taken, and the row behind the box stays unselected.
  // Other messages return 0.
  box->messageProc = [](MWin*, DWORD message, WPARAM, LPARAM) -> LONG {
    if (MWinKind(message) != MWIN_MSG_LCLICK) return 0;
    ++s_clicks;
    return 1;
  };
  // The box lies at 14..34 on the owner (the list at 10, 10).
  ASSERT_TRUE(harness_.RunText("WM_MOUSEMOVE 20 20\nWM_LBUTTONDOWN 20 20\nWM_LBUTTONUP 20 20\n"));
  EXPECT_EQ(s_clicks, 1);
  EXPECT_EQ(list->selection, nullptr) << "the box took the click, not the row";
  // Beside the box the frame takes nothing, and the row is chosen.
  ASSERT_TRUE(harness_.RunText("WM_MOUSEMOVE 120 20\nWM_LBUTTONDOWN 120 20\nWM_LBUTTONUP 120 20\n"));
  EXPECT_EQ(s_clicks, 1);
  EXPECT_EQ(list->selection, row);
}

}  // namespace
