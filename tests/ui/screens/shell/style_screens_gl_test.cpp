// The colour picker and the custom ship style screen on the GL device. The
// picker alone at its own size with the default palette, red mixed with
// half green; the ship style screen at 1024 x 768 with a style of all 26
// slots, the first slot selected and the available list held to its hull
// class, beside the empty preview over its grid.
#include <gtest/gtest.h>

#include <string>

#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "scene3d/resource_manager.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/shell/style_screens_world.h"
#include "ui/framework/slider.h"
#include "ui/screens/shell/color_picker_wnd.h"

namespace style_screens_gl_test {

TEST(StyleScreensGl, ColourPickerWithRedAndHalfGreen) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("color_picker.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 480, 470);
    ASSERT_NE(harness.device(), nullptr);
    ASSERT_EQ(InitializeGlobalResourceManager(), S_OK);
    ResourceManagerSetBaseDirectory("gfx");
    ResourceManagerRegisterFiles("gfx", "*.png");
    CColorPickerWnd* picker = CreateColorPickerWindow(harness.root());
    picker->Show();
    picker->SetPosition(0, 0);
    ASSERT_NE(picker->Palette(), nullptr);
    picker->Palette()->SelectSwatch(6);
    auto* green = dynamic_cast<Slider*>(picker->GetFieldWindow(picker->Field("ColorPicker_Green_ColorScale")));
    ASSERT_NE(green, nullptr);
    green->SetPosition(128);
    picker->OnMessage(picker, 0x8301u << 16, 0, 0);
    picker->SetCurrentColour(0xFF0041A5);
    harness.SetOwnerUnderTest(picker);
    EXPECT_TRUE(harness.RunScript(script));
    harness.root()->DeleteChildren();
    DestroyGlobalResourceManager();
  }
}

TEST(StyleScreensGl, ShipStyleScreenWithAFullStyle) {
  const std::string script = qvtest::WindowHarness::InputScript("custom_ship_style.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::StyleScreensWorld w(true);
  ASSERT_NE(w.harness().device(), nullptr);
  w.styles->Create();
  w.styles->LoadStyle(w.Galaxy().Ships().FindShipStyle("Fixture"));
  w.styles->Show();
  ASSERT_NE(w.styles->SlotList(), nullptr);
  w.harness().SetOwnerUnderTest(w.styles);
  EXPECT_TRUE(w.harness().RunScript(script));
}

}  // namespace style_screens_gl_test
