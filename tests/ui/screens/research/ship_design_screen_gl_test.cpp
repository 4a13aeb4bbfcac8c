// The ship designer drawn by the GL device: our medium hull with a gun and
// a thruster mounted, at the camera a new hull gets.
#include <gtest/gtest.h>

#include <string>

#include "core/property_bucket.h"
#include "data/component_def.h"
#include "empire/civilization.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/research/component_entry_wnd.h"
#include "ui/screens/research/ship_design_screen.h"
#include "ui/screens/research/ship_design_window.h"

namespace {

CComponentDef* Part(const char* name, std::initializer_list<std::pair<const char*, const char*>> values) {
  CPropertyBucket bucket;
  bucket.AddValue("Name", name);
  for (const auto& [key, value] : values) bucket.AddValue(key, value);
  return RegisterComponentDef(bucket);
}

TEST(ShipDesignScreenGl, AHullWithTwoParts) {
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world{5};
  qvtest::InGame game;
  world.local->m_BaseColor = 0xFFB0B8C8u;
  world.local->m_TrimColor = 0xFF4060A0u;
  world.local->m_EngineColor = 0xFF40E0FFu;
  CComponentDef* hull = Part("MediumHull", {{"ComponentClass", "6"}, {"Size", "60"}, {"HP", "40"}, {"Cost", "80"},
                                            {"Speed", "2"}, {"Model", "MediumHull"}});

  const std::string path = qvtest::WindowHarness::InputScript("ship_designer.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 1024, 768);
    ASSERT_NE(harness.device(), nullptr);
    InitializeGlobalResourceManager();
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"}) ResourceManagerRegisterFiles("gfx", pattern);
    CShipDesignScreen* screen = CreateShipDesignScreen(harness.root());
    screen->SetPlayer(0);
    screen->Refresh();
    screen->Show();
    auto* list = new CustomListBox(harness.root(), 900);
    auto* row = new CComponentEntryWnd(list, nullptr);
    row->AddRef();
    row->FillComponentEntry(hull, "S0", 0);
    screen->StartFromHull(row);
    CShipDesignWindow* view = screen->DesignView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetHull(), nullptr);
    EXPECT_NE(view->AttachAtWPoint("S0_CoilgunBattery.x", "CoilgunBattery", 1.0f, 0, 0, 0), "");
    EXPECT_NE(view->AttachAtPPoint("S0_ChemicalThruster.x", "ChemicalThruster", 1.0f, 0, 0, 0), "");
    screen->UpdateStats(screen->Design());
    harness.SetOwnerUnderTest(screen);
    EXPECT_TRUE(harness.RunScript(path));
    screen->ResetDesign();
    // The designer's cache gives its rows back (a window does not delete its children).
    screen->ReleaseEntryCache();
    row->Release();
    delete list;
    DestroyGlobalResourceManager();
  }
}

}  // namespace
