// Sliders, status bars, scrollbars and text lists built from screen
// definitions: which window each object makes, what the builder sets, and
// how a bound value follows the control.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/package_writer.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/list_box.h"
#include "ui/framework/push_button.h"
#include "ui/framework/scrollbar.h"
#include "ui/framework/slider.h"
#include "ui/framework/texture_painter.h"

using qvtest::DefinitionObject;

namespace {

// Checks which controls a definition text produces and how a slider trades its value with a bound
// variable. The tests join DefinitionObject pieces, with Box supplying the place and size lines,
// and Build writes the text to a temporary file and creates the screen from it. Control then looks
// the resulting windows up by name and type. What the screen receives goes through a global tap
// into the harness's record, so the tap is set before each test and cleared after it.
std::string Box(int x, int y, int w, int h) {
  return "X " + std::to_string(x) + "\nY " + std::to_string(y) + "\nEXPANDEDW " + std::to_string(w) +
         "\nEXPANDEDH " + std::to_string(h) + "\n";
}

class ListFields : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = new classEditFieldWin(harness_.root());
    screen_->SetName("Panel");
    harness_.SetOwnerUnderTest(screen_);
    g_EditFieldMessageTap = [](classEditFieldWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
      qvtest::WindowHarness::RecordNotification(window, message, wparam, lparam);
    };
  }
  // The tap is global and would outlive the fixture. It is cleared here, before the harness and
  // the screen are destroyed.
  void TearDown() override { g_EditFieldMessageTap = nullptr; }
  // Returns 0 when the screen was built. The path is a temporary string that lives until the call
  // has returned, so its pointer is valid throughout.
  int Build(const std::string& text) {
    return screen_->CreateFromDefinition(folders_.WriteFile("Panel.txt", text).c_str());
  }
  // Gives null when no window has the name and also when the window is of another class, so a null
  // check in a test covers both.
  template <typename T>
  T* Control(const char* name) {
    return dynamic_cast<T*>(screen_->FindWindowByName(name));
  }

  qvtest::WindowHarness harness_;
  qvtest::TempFolders folders_;
  classEditFieldWin* screen_ = nullptr;
};

TEST_F(ListFields, EachObjectMakesItsControl) {
  ASSERT_EQ(
      Build(DefinitionObject("Panel", "", Box(0, 0, 600, 400)) +
            DefinitionObject("Names", "Panel", "TAG ListBox\n" + Box(10, 10, 200, 140)) +
            DefinitionObject("Row", "Names", "TAG ListBoxEntry\n" + Box(0, 0, 200, 18)) +
            DefinitionObject("Bar", "Names", "TAG Scrollbar\nMaxValue 5\n" + Box(184, 0, 16, 140)) +
            DefinitionObject("Down", "Bar", "TAG Button\n" + Box(0, 128, 16, 12)) +
            DefinitionObject("Up", "Bar", "TAG Button\n" + Box(0, 0, 16, 12)) +
            DefinitionObject("Volume", "Panel", "TAG Slider\nMaxValue 100\n" + Box(10, 200, 200, 20)) +
            DefinitionObject("Knob", "Volume", "TAG Tab\n" + Box(0, 0, 10, 20)) +
            DefinitionObject("Plain", "Panel", "TAG Slider\nMaxValue 10\n" + Box(10, 240, 20, 100)) +
            DefinitionObject("Growth", "Panel", "TAG StatusBar\nMaxValue 50\n" + Box(300, 10, 100, 12)) +
            DefinitionObject("Story", "Panel", "TAG FormattedListBox\n" + Box(300, 40, 200, 100))),
      0);
  auto* list = Control<ListBox>("Names");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->lineHeight, 18);  // from its row look
  // Comparing the masked bits with the mask itself requires all of them to be set, while other
  // flags may have any value.
  EXPECT_EQ(list->flags & 0x940000u, 0x940000u);
  EXPECT_NE(list->entryPainter, nullptr);
  auto* bar = Control<Scrollbar>("Bar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(list->scrollbar, bar);
  EXPECT_EQ(bar->slider->owner, list);
  // Down stands before Up in the text, yet Up becomes the back button with id 0, so the order of
  // definition does not decide the roles.
  EXPECT_STREQ(bar->backButton->name, "Up");
  EXPECT_STREQ(bar->forwardButton->name, "Down");
  EXPECT_EQ(bar->backButton->id, 0);
  EXPECT_EQ(bar->forwardButton->id, 1);
  EXPECT_EQ(bar->buttonSize, 12);
  // The slider fills what the two buttons leave: it starts below the upper one at 12 and is 140 -
  // 2 * 12 = 116 high.
  EXPECT_EQ(bar->slider->GetRect().top, 12);
  EXPECT_EQ(bar->slider->height, 116);

  auto* volume = Control<Slider>("Volume");
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(volume->IsHorizontal());
  EXPECT_EQ(volume->flags & SLF_NO_THUMB, 0u);  // its thumb child gave it one
  // The slider is horizontal, so the thumb's length is the knob's width of 10 and not its height
  // of 20.
  EXPECT_EQ(volume->thumbLength, 10);
  EXPECT_NE(volume->thumbPainter, nullptr);
  EXPECT_EQ(volume->maximum, 100);
  auto* plain = Control<Slider>("Plain");
  ASSERT_NE(plain, nullptr);
  // Without a Tab child the slider has no thumb. Its box of 20 by 100 is taller than wide, which
  // makes it vertical.
  EXPECT_NE(plain->flags & SLF_NO_THUMB, 0u);
  EXPECT_NE(plain->flags & SLF_VERTICAL, 0u);

  auto* growth = Control<Slider>("Growth");
  // A StatusBar object also becomes a Slider and carries the slider's field type.
  ASSERT_NE(growth, nullptr);
  EXPECT_EQ(growth->fieldType, static_cast<DWORD>(EF_TYPE_SLIDER));
  EXPECT_EQ(growth->flags & 0x3840000u, 0x3840000u);
  auto* story = Control<ListBox>("Story");
  ASSERT_NE(story, nullptr);
  EXPECT_EQ(story->fixedLines, 0u);
}

TEST_F(ListFields, ABoundSliderFollowsItsControlBothWays) {
  ASSERT_EQ(Build(DefinitionObject("Panel", "", Box(0, 0, 600, 400)) +
                  DefinitionObject("Volume", "Panel", "TAG Slider\nMaxValue 100\n" + Box(10, 200, 200, 20)) +
                  DefinitionObject("Knob", "Volume", "TAG Tab\n" + Box(0, 0, 10, 20))),
            0);
  int volume = 40;
  // The screen keeps working with this variable after the call, so it has to stay alive while the
  // slider is used. The 40 shows in the control after UpdateFields.
  screen_->BindField(screen_->GetFieldId("Volume"), &volume);
  screen_->UpdateFields();
  auto* slider = Control<Slider>("Volume");
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->value, 40);
  // A key moves it; the bound value follows and the screen hears 0x8301.
  MWin::SetFocus(slider);
  ASSERT_TRUE(harness_.RunText("WM_KEYDOWN VK_RIGHT\n"));
  EXPECT_EQ(slider->value, 41);
  EXPECT_EQ(volume, 41);
  ASSERT_FALSE(harness_.notifications().empty());
  // The notification code sits in the high word and the field id in the low one, so the shift
  // leaves just the code.
  EXPECT_EQ(harness_.notifications().back().message >> 16, 0x8301u);
  // A value above the maximum widens the range.
  screen_->SetFieldValue(screen_->GetFieldId("Volume"), 7, 3);
  // The call passes 7 as the value and 3 as the maximum. The 3 gives way to the 7, and the 100
  // from the definition no longer applies.
  EXPECT_EQ(slider->maximum, 7);
  EXPECT_EQ(slider->value, 7);
}

}  // namespace
