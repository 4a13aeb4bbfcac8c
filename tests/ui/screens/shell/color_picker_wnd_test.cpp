// The colour picker and its palette from their shipped packages: the
// default palette and its first swatch on the sliders, mixing on the
// sliders, what Apply and Cancel hand on and keep, and a palette whose
// colours the preferences keep.
#include "ui/screens/shell/color_picker_wnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ini_file.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/mwin.h"
#include "ui/framework/push_button.h"
#include "ui/framework/slider.h"

namespace {

class ColorPickerTest : public ::testing::Test {
 protected:
  void TearDown() override { g_pPreferences = nullptr; }

  void Make(const char* prefs) {
    if (prefs != nullptr) {
      ini = std::make_unique<IniFile>(folders.WriteFile("user/Prefs.ini", prefs));
      g_pPreferences = ini.get();
    }
    picker = CreateColorPickerWindow(harness.root());
    picker->SetPopup(1);
    picker->Show();
    ASSERT_NE(picker->Palette(), nullptr) << "the package did not load";
  }
  Slider* SliderOf(const char* objId) { return dynamic_cast<Slider*>(Control(objId)); }
  MWin* Control(const char* objId) { return picker->GetFieldWindow(picker->Field(objId)); }
  std::string Text(const char* objId) {
    const char* text = picker->GetFieldEntryText(picker->Field(objId));
    return text != nullptr ? text : "";
  }
  // A slider moved by the player: its value, then its notification.
  void Move(const char* objId, int value) {
    SliderOf(objId)->SetPosition(value);
    picker->OnMessage(picker, 0x8301u << 16 | picker->Field(objId), 0, 0);
  }

  qvtest::ScreensInstall install;
  qvtest::TempFolders folders;
  std::unique_ptr<IniFile> ini;
  qvtest::WindowHarness harness;
  CColorPickerWnd* picker = nullptr;
};

TEST_F(ColorPickerTest, WithoutAKeptPaletteTheDefaultsFillItAndTheFirstSwatchIsOnTheSliders) {
  for (const char* prefs : {static_cast<const char*>(nullptr), "[ColorPaletteWnd]\nColor0=0\n"}) {
    SCOPED_TRACE(prefs != nullptr ? prefs : "no preferences");
    Make(prefs);
    CColorPaletteWnd* palette = picker->Palette();
    ASSERT_EQ(palette->GetSwatchCount(), CColorPaletteWnd::kDefaultColourCount);
    for (int i = 0; i < palette->GetSwatchCount(); ++i)
      EXPECT_EQ(palette->SwatchColour(i), CColorPaletteWnd::kDefaultColours[i]) << i;
    for (const char* slider :
         {"ColorPicker_Red_ColorScale", "ColorPicker_Green_ColorScale", "ColorPicker_Blue_ColorScale"})
      EXPECT_EQ(SliderOf(slider)->value, 0x50) << slider;
    EXPECT_EQ(Text("ColorPicker_Red_Value"), "80");
    EXPECT_EQ(picker->NewColour(), 0xFF505050u);
    // A window leaves its children to whoever deletes it: its controls go
    // first.
    picker->DeleteChildren();
    delete picker;
  }
}

TEST_F(ColorPickerTest, APaletteKeptInThePreferencesKeepsTheColoursOfItsDefinition) {
  Make("[ColorPaletteWnd]\nColor0=-16777216\n");
  CColorPaletteWnd* palette = picker->Palette();
  ASSERT_GT(palette->GetSwatchCount(), 1);
  EXPECT_NE(palette->SwatchColour(1), CColorPaletteWnd::kDefaultColours[1]);
}

TEST_F(ColorPickerTest, ColoursBeyondTheLastSwatchAreDropped) {
  Make(nullptr);
  CColorPaletteWnd* palette = picker->Palette();
  const int count = palette->GetSwatchCount();
  // The palette has handed out every swatch: the next colours find none.
  palette->SetNextColour(0xFF123456);
  palette->SetNextColour(0xFF654321);
  EXPECT_EQ(palette->GetSwatchCount(), count);
  EXPECT_EQ(palette->SwatchColour(count - 1), CColorPaletteWnd::kDefaultColours[count - 1]);
  palette->SelectSwatch(count);  // past the end: nothing
  EXPECT_EQ(picker->NewColour(), 0xFF505050u);
}

TEST_F(ColorPickerTest, ASwatchClickAndTheGreenSliderMixTheColourAndItsTexts) {
  Make(nullptr);
  // Row 2, third swatch: pure red.
  ASSERT_TRUE(harness.ClickMiddle(picker->Palette()->Swatch(6)));
  EXPECT_EQ(picker->NewColour(), 0xFFFF0000u);
  Move("ColorPicker_Green_ColorScale", 128);
  EXPECT_EQ(picker->NewColour(), 0xFFFF8000u);
  EXPECT_EQ(Text("ColorPicker_Red_Value"), "255");
  EXPECT_EQ(Text("ColorPicker_Green_Value"), "128");
  EXPECT_EQ(Text("ColorPicker_Blue_Value"), "0");
  EXPECT_EQ(PaintedColour(Control("ColorPicker_Color_New")), 0xFFFF8000u);
}

TEST_F(ColorPickerTest, ApplyHandsTheOpaqueColourAndCookieToTheTargetAndForgetsIt) {
  Make(nullptr);
  MWin* target = harness.CreateOwner("Target", 0, 0, 10, 10);
  picker->SetCurrentColour(0x40123456);
  // The swatch shows the colour opaque.
  EXPECT_EQ(PaintedColour(Control("ColorPicker_Color_Current")), 0xFF123456u);
  picker->SetTarget(target, 77);
  Move("ColorPicker_Blue_ColorScale", 200);
  harness.notifications().clear();
  ASSERT_TRUE(harness.ClickMiddle(Control("ColorPicker_Apply_Button")));
  ASSERT_EQ(harness.notifications().size(), 1u);
  const auto& heard = harness.notifications().front();
  EXPECT_EQ(heard.message >> 16, kColourPickedMessage);
  EXPECT_EQ(static_cast<D3DCOLOR>(heard.wparam), 0xFF5050C8u);
  EXPECT_EQ(static_cast<D3DCOLOR>(heard.wparam) >> 24, 0xFFu);
  EXPECT_EQ(heard.lparam, 77);
  EXPECT_TRUE(picker->IsHidden());
  EXPECT_EQ(picker->Target(), nullptr);

  // Reopened: the last mixed colour is still there; Cancel keeps the
  // target and tells it nothing.
  picker->Show();
  EXPECT_EQ(picker->NewColour(), 0xFF5050C8u);
  picker->SetTarget(target, 5);
  harness.notifications().clear();
  ASSERT_TRUE(harness.ClickMiddle(Control("ColorPicker_Cancel_Button")));
  EXPECT_TRUE(harness.notifications().empty());
  EXPECT_TRUE(picker->IsHidden());
  EXPECT_EQ(picker->Target(), target);
  EXPECT_EQ(picker->Cookie(), 5);
}

}  // namespace
