// The spinner, the value displays and the galleries, as tables of the
// cases that matter, under the headless window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/mem_manager.h"
#include "platform/crt_rand.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "ui/framework/combo_box.h"
#include "ui/framework/galleries.h"
#include "ui/framework/key_maps.h"
#include "ui/framework/list_box.h"
#include "ui/framework/push_button.h"
#include "ui/framework/spinner.h"
#include "ui/framework/value_displays.h"

namespace {

// Exercises spinners, value displays, galleries, slide shows and combo boxes without a real
// window. Controls are created under one owner window and driven either by direct calls or by
// messages passed to OnMessage. The results are read back from the controls and from the
// notifications the harness records. Wheel messages carry no distance themselves, so a test sets
// the hooks' mouse state before it sends one.
class ValueControls : public ::testing::Test {
 protected:
  void SetUp() override { owner_ = harness_.CreateOwner("Owner", 0, 0, 400, 300); }
  // The 0x8050 notifications waiting, as (index, lparam); emptied.
  std::vector<std::pair<WPARAM, LPARAM>> Selections() {
    std::vector<std::pair<WPARAM, LPARAM>> out;
    for (const auto& n : harness_.notifications())
      if (MWinKind(n.message) == MWIN_MSG_SPIN_SELECT) out.emplace_back(n.wparam, n.lparam);
    // Clears notifications of other kinds too, so a test that needs those must read them first.
    harness_.notifications().clear();
    return out;
  }
  Spinner* MakeSpinner() {
    auto* spinner = new Spinner(owner_);
    // The display is attached by hand, and the tests read the shown text from it.
    spinner->display = new StaticString(spinner, kSpinnerDisplayId, 0);
    return spinner;
  }

  qvtest::WindowHarness harness_;
  MWin* owner_ = nullptr;
};

TEST_F(ValueControls, TextSpinnersWrapBothWaysAndNotifyAsTheUser) {
  Spinner* spinner = MakeSpinner();
  for (const char* text : {"A", "B", "C"}) EXPECT_EQ(spinner->AddItem(text, true), 1);
  // AddItem answers 1 for a new text and 0 for a duplicate or a null, which leaves three entries.
  EXPECT_EQ(spinner->AddItem("B", true), 0);
  EXPECT_EQ(spinner->AddItem(nullptr, false), 0);
  EXPECT_STREQ(spinner->display->GetText(), "A");
  spinner->Decrement();
  EXPECT_STREQ(spinner->display->GetText(), "C");
  spinner->Increment();
  EXPECT_STREQ(spinner->display->GetText(), "A");
  // Stepping down from index 0 wraps to 2, and stepping up from 2 wraps to 0. The second number is
  // 0 for these steps, but 1 for the selection by text below.
  EXPECT_EQ(Selections(), (std::vector<std::pair<WPARAM, LPARAM>>{{2, 0}, {0, 0}}));
  // An index past the end is refused and sends no notification.
  EXPECT_EQ(spinner->SelectItem(5), 0);
  EXPECT_TRUE(Selections().empty());
  EXPECT_EQ(spinner->SelectItemByText("B"), 1);
  EXPECT_EQ(Selections(), (std::vector<std::pair<WPARAM, LPARAM>>{{1, 1}}));
}

TEST_F(ValueControls, NumericSpinnersStopAtTheirEndsAndStillNotify) {
  Spinner* spinner = MakeSpinner();
  spinner->SetNumeric(true);
  spinner->SetRange(0, 10);
  spinner->SetStep(3);
  spinner->SetShowSign(true);
  spinner->SetValue(9);
  // 9 + 3 would be 12, so the value stops at the upper end, 10.
  spinner->Increment();
  EXPECT_EQ(spinner->GetValue(), 10);
  spinner->Increment();
  EXPECT_EQ(spinner->GetValue(), 10);
  EXPECT_STREQ(spinner->display->GetText(), "+10");
  // One notification for each Increment, including the second, which changed nothing. SetValue(9)
  // sent none.
  EXPECT_EQ(Selections().size(), 2u);
  // The lower end has to move first to bring -5 into the range.
  spinner->SetRange(-10, 10);
  spinner->SetValue(-5);
  EXPECT_STREQ(spinner->display->GetText(), "-5");
  EXPECT_EQ(spinner->SelectItem(0), 0);  // no texts in numeric mode
}

TEST_F(ValueControls, ASpinnerWithoutTextsKeepsItsIndex) {
  Spinner* spinner = MakeSpinner();
  // With a count of 0 there is nothing to wrap round, so both steps must leave the index alone.
  spinner->Decrement();
  spinner->Increment();
  EXPECT_EQ(spinner->GetSelectedIndex(), 0);
  EXPECT_EQ(spinner->GetSelectedText(), nullptr);
}

TEST_F(ValueControls, SpinnerButtonsAndTheWheelStep) {
  Spinner* spinner = MakeSpinner();
  for (const char* text : {"A", "B", "C"}) spinner->AddItem(text, false);
  // The low word of the message holds the id of the button that was pressed, and the spinner picks
  // the direction from it.
  spinner->OnMessage(MWinMessage(MWIN_MSG_ACTIVATE, kSpinnerUpId), 0, 0);
  EXPECT_STREQ(spinner->GetSelectedText(), "B");
  spinner->OnMessage(MWinMessage(MWIN_MSG_ACTIVATE, kSpinnerDownId), 0, 0);
  // The down button has gone back to A, so a wheel turn of -120 steps down once more and wraps to
  // C.
  harness_.hooks().SetMouseState(10, 10, -120, 0);
  spinner->OnMessage(MWinMessage(MWIN_MSG_WHEEL, 0), 0, 0);
  EXPECT_STREQ(spinner->GetSelectedText(), "C");
  spinner->SetDisabled(1, 0);
  // A disabled spinner still answers 1, so the message counts as handled, but the selection stays.
  EXPECT_EQ(spinner->OnMessage(MWinMessage(MWIN_MSG_ACTIVATE, kSpinnerUpId), 0, 0), 1);
  EXPECT_STREQ(spinner->GetSelectedText(), "C");
}

TEST_F(ValueControls, PictographsGiveOneIconSizePerDigitAndStayBounded) {
  auto* graph = new PictoGraph(owner_);
  graph->SetSize(2000, 300);
  EXPECT_EQ(graph->LevelScales(), (std::vector<float>{1.0f, 0.75f, 0.5f}));
  graph->SetIconSize(16, 16);
  graph->SetValue(1234);
  // The last two decimal digits get a level each and the first level takes the rest: 1234 is 12
  // hundreds, 3 tens and 4 ones. One quad is drawn per icon, 19 in all.
  EXPECT_EQ(graph->Digits(), (std::vector<DWORD>{12, 3, 4}));
  EXPECT_EQ(graph->LevelQuadCounts(), (std::vector<UINT>{12, 3, 4}));
  graph->SetValue(0);
  EXPECT_EQ(graph->QuadCount(), 0u);

  // Icons stop at the bottom edge: 4 rows of 16-pixel icons on a 64-pixel
  // control, each row at most 2000 / 4 + 1 icons.
  graph->SetSize(2000, 64);
  // Uncut, the first level alone would ask for 20,000,000 icons.
  graph->SetValue(2000000000u);
  EXPECT_GT(graph->QuadCount(), 0u);
  EXPECT_LE(graph->QuadCount(), 4u * 501u);
  for (const SCREENVERTEX& vertex : graph->Vertices()) EXPECT_LE(vertex.y, 64.5f);

  graph->width = 0;  // a width of 0 divides nothing
  graph->SetValue(1234);
  EXPECT_EQ(graph->QuadCount(), 0u);
}

TEST_F(ValueControls, PieBarsAndPieGraphsShareOutTheirTotal) {
  auto* bar = new PieBar(owner_);
  bar->SetSize(100, 10);
  // The zero amount makes no segment, so three remain and their total is 4. On a width of 100 the
  // amounts 1, 1 and 2 become 25, 25 and 50, and the last starts at 25 + 25 = 50.
  for (const DWORD amount : {1u, 0u, 1u, 2u}) bar->AddSegment(amount, 1, 0, 0, 1, false);
  bar->Rebuild();
  ASSERT_EQ(bar->Segments().size(), 3u);
  EXPECT_FLOAT_EQ(bar->Segments()[0].length, 25.0f);
  EXPECT_FLOAT_EQ(bar->Segments()[2].length, 50.0f);
  EXPECT_FLOAT_EQ(bar->Segments()[2].strip[0].x, 50.0f);
  // Totals do not wrap in 32 bits.
  bar->Clear();
  // A 32-bit sum of these two would wrap to 0xFFFFFFFE and give each segment about the whole width
  // instead of half.
  bar->AddSegment(0xFFFFFFFFu, 0, 1, 0, 1, false);
  bar->AddSegment(0xFFFFFFFFu, 0, 0, 1, 1, true);
  EXPECT_FLOAT_EQ(bar->Segments()[1].length, 50.0f);

  auto* pie = new PieGraph(owner_);
  pie->SetSize(100, 100);
  pie->AddSlice(1, 1, 0, 0, 1, false);
  pie->AddSlice(3, 0, 1, 0, 1, true);
  ASSERT_EQ(pie->Slices().size(), 2u);
  // A full circle is 100 steps, so 1 of 4 takes 25 and 3 of 4 takes 75.
  EXPECT_EQ(pie->Slices()[0].steps, 25u);
  EXPECT_EQ(pie->Slices()[1].steps, 75u);
  // The second slice starts on the first one's last rim point.
  EXPECT_FLOAT_EQ(pie->Slices()[1].fan[1].x, pie->Slices()[0].fan.back().x);
}

TEST_F(ValueControls, DialsSnapToTheirStepAndTurnADegreePerNotchWhenFree) {
  auto* dial = new Dial(owner_);
  dial->SetSize(100, 100);
  dial->Create();
  // Turns an angle, clockwise from the top, into a point 40 pixels from the centre at (50, 50): 0
  // gives (50, 10) and 90 gives (90, 50). Rounding to whole pixels can shift the angle by about a
  // degree, hence the tolerance of 1 below.
  auto pointAt = [](float degrees) {
    const float radians = degrees * 0.017453292f;
    return MWinPoint(static_cast<int>(std::lround(50 + 40 * std::sin(radians))),
                     static_cast<int>(std::lround(50 - 40 * std::cos(radians))));
  };
  dial->SetStepDegrees(90);
  struct Case {
    float clicked, expected;
  };
  // Snapping works near a step and is no rounding to the nearest one: 100 and 190 are 10 degrees
  // off and snap to 90 and 180, while 140 lies 40 from the nearest step and stays.
  for (const Case& c : {Case{100, 90}, Case{140, 140}, Case{190, 180}}) {
    dial->OnMessage(MWinMessage(MWIN_MSG_LBUTTON_DOWN, 0), 0, pointAt(c.clicked));
    dial->OnMessage(MWinMessage(MWIN_MSG_LBUTTON_UP, 0), 0, pointAt(c.clicked));
    EXPECT_NEAR(dial->GetAngle(), c.expected, 1.0f) << c.clicked;
  }
  // The button release must give up the focus lock, which is a global and would otherwise hold on
  // to the dial.
  EXPECT_EQ(g_pFocusLockWindow, nullptr);
  dial->SetStepDegrees(0);
  dial->SetAngleDegrees(10);
  // 240 is two notches of 120, so a dial without a step goes from 10 to 12 degrees.
  harness_.hooks().SetMouseState(50, 50, 240, 0);
  dial->OnMessage(MWinMessage(MWIN_MSG_WHEEL, 0), 0, 0);
  EXPECT_NEAR(dial->GetAngle(), 12.0f, 1e-3f);
  ASSERT_FALSE(harness_.notifications().empty());
  EXPECT_EQ(MWinKind(harness_.notifications().back().message), kDialChangedKind);
}

TEST_F(ValueControls, GalleriesPreferDdsAndScrollRoundTheirImages) {
  qvtest::TempFolders folders;
  // The files hold no real image data. Of a.png and a.dds just the DDS is listed, notes.txt is
  // left out, and the paths come sorted.
  for (const char* name : {"b.png", "a.png", "a.dds", "c.png", "d.png", "e.png", "notes.txt"})
    folders.WriteFile(std::string("gallery/") + name, "x");
  auto* gallery = new ImageSelectWnd(owner_);
  gallery->SetSize(300, 60);
  for (int i = 0; i < 3; ++i) gallery->AddSlot(new PictureFrame(gallery));
  const std::string folder = folders.Root() + "/gallery";
  gallery->SetFolder(folder.c_str());
  gallery->LoadImages("*", true);
  std::vector<std::string> names;
  // Cuts off the folder and the one separator after it.
  for (const std::string& path : gallery->ImagePaths()) names.push_back(path.substr(folder.size() + 1));
  EXPECT_EQ(names, (std::vector<std::string>{"a.dds", "b.png", "c.png", "d.png", "e.png"}));

  struct Case {
    int from, delta, first;
  };
  // Passing an end lands on the opposite end, with no remainder carried over: with five images, 3
  // + 3 gives 0 and not 1, and 0 - 1 gives 4.
  for (const Case& c : {Case{0, -1, 4}, Case{3, 3, 0}, Case{4, 1, 0}}) {
    // Scroll takes a distance, so the first call moves from wherever the last case ended to this
    // case's start.
    gallery->Scroll(c.from - gallery->GetFirst());
    gallery->Scroll(c.delta);
    EXPECT_EQ(gallery->GetFirst(), c.first) << c.from << " " << c.delta;
  }
  gallery->Scroll(3 - gallery->GetFirst());
  // The slots do wrap image by image: starting at 3, they show images 3, 4 and 0. There are three
  // slots, so asking for slot 3 gives an empty text.
  EXPECT_EQ(gallery->GetSlotImage(2), folder + "\\a.dds");
  EXPECT_EQ(gallery->GetSlotImage(3), "");
  gallery->SelectByName("C:\\elsewhere\\D.png");
  EXPECT_EQ(gallery->GetFirst(), 3);

  auto* empty = new ImageSelectWnd(owner_);
  empty->AddSlot(new PictureFrame(empty));
  // Without images there is no count to wrap by, so the first index has to stay 0.
  empty->Scroll(1);
  EXPECT_EQ(empty->GetFirst(), 0);
  EXPECT_EQ(empty->GetSlotImage(0), "");
}

TEST_F(ValueControls, SlideShowsNeedTwoImagesAndDrawFromTheirOwnStream) {
  auto* single = new SlideShow(owner_);
  single->AddImage("one.png");
  single->Tick(1000);
  EXPECT_FLOAT_EQ(single->GetAlpha(), 0.0f);

  auto* show = new SlideShow(owner_);
  for (const char* name : {"a.png", "b.png", "c.png"}) show->AddImage(name);
  show->SeedRandom(7);
  plat::crt_srand(99);
  // Draws the first number of seed 99 for comparison. The seed is then set again, so if the show
  // took even one number from this stream, the final draw would be a later one.
  const int ruleDraw = [] {
    plat::crt_srand(99);
    return plat::crt_rand();
  }();
  plat::crt_srand(99);
  int previous = show->GetIndex();
  for (int turn = 0; turn < 20; ++turn) {
    // An alpha of 0 makes the next tick change the image. The first turn is not compared, since
    // the show may not have changed from its starting index.
    show->SetAlpha(0);
    show->Tick(100);
    if (turn > 0) {
      EXPECT_NE(show->GetIndex(), previous);
    }
    previous = show->GetIndex();
  }
  EXPECT_EQ(plat::crt_rand(), ruleDraw);  // the rules' stream never moved
  show->Tick(1000);
  // The last turn's tick of 100 already counted towards the fade, so 100 + 1000 milliseconds make
  // 1.1 seconds.
  EXPECT_NEAR(show->GetAlpha(), SlideShow::kFadeSpeed * 1.1f, 1e-4f);
}

// Assembles a closed combo box by hand, with the ids 40 for the box, 41 for its text and 42 for
// its list. The list starts at y 20, directly under the 20-pixel box, and stays hidden until it is
// opened.
ComboBox* MakeCombo(MWin* owner, std::initializer_list<const char*> entries) {
  auto* combo = new ComboBox(owner, 40);
  combo->SetPosition(10, 10);
  combo->SetSize(120, 20);
  combo->textWindow = new StaticString(combo, 41, 0);
  combo->textWindow->SetSize(100, 20);
  combo->list = new ListBox(combo, &g_EditFieldsMemManager, 42);
  combo->list->SetPosition(0, 20);
  combo->list->SetSize(120, 60);
  combo->list->SetLineHeight(14);
  combo->list->flags |= 0x940000;  // the screen builder's list flags
  combo->list->Hide(1);
  for (const char* entry : entries) combo->AddItem(entry, -1, 0);
  return combo;
}

TEST_F(ValueControls, ComboBoxesRefuseEmptyTextsAndStepWithTheWheel) {
  ComboBox* combo = MakeCombo(owner_, {"Alpha", "Beta", "Gamma"});
  EXPECT_EQ(combo->AddItem("", -1, 0), 0);
  EXPECT_EQ(combo->AddItem(nullptr, -1, 0), 0);
  EXPECT_EQ(combo->GetCount(), 3);
  // Passing false selects Beta silently, so the later count of notifications starts from none.
  combo->SelectById(1, false);
  EXPECT_TRUE(harness_.notifications().empty());
  struct Step {
    int delta;
    int index;
  };
  // A positive delta moves towards the end of the list. Unlike the spinner, the box does not wrap:
  // the second step up stays at 2 and the last step down stays at 0.
  for (const Step& step : {Step{120, 2}, Step{120, 2}, Step{-120, 1}, Step{-120, 0}, Step{-120, 0}}) {
    harness_.hooks().SetMouseState(20, 15, step.delta, 0);
    combo->OnMessage(MWinMessage(MWIN_MSG_WHEEL, 0), 0, MWinPoint(10, 5));
    EXPECT_EQ(combo->GetSelectedIndex(), step.index) << step.delta;
  }
  EXPECT_STREQ(combo->textWindow->GetText(), "Alpha");
  // Three changes, each told as 0x8045 with the index.
  std::vector<WPARAM> told;
  for (const auto& n : harness_.notifications())
    if (MWinKind(n.message) == kComboSelectKind) told.push_back(n.wparam);
  EXPECT_EQ(told, (std::vector<WPARAM>{2, 1, 0}));
}

TEST_F(ValueControls, ComboBoxTypeAheadAndEscape) {
  ComboBox* combo = MakeCombo(owner_, {"Alpha", "Beta", "Gamma"});
  combo->SelectFirst();
  combo->OnMessage(MWinMessage(MWIN_MSG_CHAR, 40), 'b', 0);
  EXPECT_EQ(combo->GetSelectedIndex(), 1);
  EXPECT_EQ(combo->TypedPrefix(), "b");
  // Backspace shortens the typed prefix but leaves the selection. It has to be emptied here, or
  // the next letter would extend "b" instead of starting a new search.
  combo->OnMessage(MWinMessage(MWIN_MSG_CHAR, 40), kKeyBackspace, 0);
  EXPECT_EQ(combo->TypedPrefix(), "");
  EXPECT_EQ(combo->GetSelectedIndex(), 1);
  combo->OnMessage(MWinMessage(MWIN_MSG_CHAR, 40), 'A', 0);
  EXPECT_EQ(combo->GetSelectedIndex(), 0);  // backwards, case ignored

  combo->OnMessage(MWinMessage(MWIN_MSG_ACTIVATE, 0), 0, 0);
  EXPECT_TRUE(combo->IsOpen());
  EXPECT_FALSE(combo->list->IsHidden());
  // Escape closes the list and keeps the current selection.
  combo->OnMessage(MWinMessage(MWIN_MSG_KEY_DOWN, 40), kKeyEscape, 0);
  EXPECT_FALSE(combo->IsOpen());
  EXPECT_TRUE(combo->list->IsHidden());
  EXPECT_EQ(combo->GetSelectedIndex(), 0);
}

// An open list hangs over the controls laid out below the box: the box goes
// last among them (drawn over them, first to take a click), and so does the
// frame that holds it, up to the window that hears the box.
TEST_F(ValueControls, AnOpenComboBoxListComesInFrontOfTheControlsBelowIt) {
  auto* frame = new MWin(owner_);
  frame->SetSize(200, 200);
  ComboBox* combo = MakeCombo(frame, {"Alpha", "Beta"});
  combo->SetOwner(owner_);  // as a screen's controls tell their screen
  auto* below = new PushButton(frame, 43);
  below->SetPosition(10, 40);
  below->SetSize(80, 20);
  // A later sibling of the frame, so that the frame is not last already and its move to the front
  // can be seen.
  auto* after = new MWin(owner_);
  after->SetSize(10, 10);
  // Checks the starting order, without which the expectations after Open would prove nothing.
  ASSERT_EQ(frame->GetChildAt(frame->ChildCount() - 1), below);
  combo->Open(1);
  EXPECT_EQ(frame->GetChildAt(frame->ChildCount() - 1), combo);
  EXPECT_EQ(owner_->GetChildAt(owner_->ChildCount() - 1), frame);
  EXPECT_EQ(combo->GetChildAt(combo->ChildCount() - 1), combo->list);
}

}  // namespace
