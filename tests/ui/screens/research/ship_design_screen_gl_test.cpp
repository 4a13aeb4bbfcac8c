// The ship designer drawn by the GL device: our medium hull with a gun and
// a thruster mounted, at the camera a new hull gets.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "data/component_def.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_ships.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/research/component_entry_wnd.h"
#include "ui/screens/research/ship_design_screen.h"
#include "ui/screens/research/ship_design_window.h"

namespace {

void PaintLocalEmpire(classCivilization& empire) {
  empire.Banner().m_BaseColor = 0xFFB0B8C8u;
  empire.Banner().m_TrimColor = 0xFF4060A0u;
  empire.Banner().m_EngineColor = 0xFF40E0FFu;
}

// The local player's designer, shown, with the generated graphics
// registered as the game registers them.
CShipDesignScreen* ShowDesignerOnGl(qvtest::WindowHarness& harness) {
  InitializeGlobalResourceManager();
  ResourceManagerSetBaseDirectory("gfx");
  for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"}) ResourceManagerRegisterFiles("gfx", pattern);
  CShipDesignScreen* screen = CreateShipDesignScreen(harness.root());
  g_ShipDesignCommands.Install(screen);  // as the program's composition does
  screen->SetPlayer(0);
  screen->Refresh();
  screen->Show();
  return screen;
}

TEST(ShipDesignScreenGl, AHullWithTwoParts) {
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world{5};
  qvtest::InGame game;
  PaintLocalEmpire(*world.local);
  CComponentDef* hull = qvtest::TestPart("MediumHull", {{"ComponentClass", "6"},
                                                        {"Size", "60"},
                                                        {"HP", "40"},
                                                        {"Cost", "80"},
                                                        {"Speed", "2"},
                                                        {"Model", "MediumHull"}});

  const std::string path = qvtest::WindowHarness::InputScript("ship_designer.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 1024, 768);
    ASSERT_NE(harness.device(), nullptr);
    CShipDesignScreen* screen = ShowDesignerOnGl(harness);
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

// The designer driven by the pointer over our data set, every part of it
// available: the hull category, a hull chosen, the weapons, a weapon
// double-clicked onto the hull, another placed by a click in the view, a
// third dragged from the list and dropped on the hull, and the first lifted
// off the hull by a drag and put down again; then the picture of the
// designer with its browser filled.
TEST(ShipDesignBrowserGl, PartsPlacedByThePointerOverOurDataSet) {
  qvtest::ScreensInstall install;
  CShipStyle style;
  qvtest::ColonyWorld world{5};
  qvtest::InGame game;
  style.SetPrefix("S0");
  style.SetStyleNumber(0);
  world.local->Ships().SetShipStyle(&style);
  PaintLocalEmpire(*world.local);
  {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file("Data/QV2Types.xml"));
    // Every part without its technologies, so every one is listed.
    for (pugi::xml_node part : doc.child("QV2Types").children())
      while (part.remove_child("Tech_Requirement")) {
      }
    ReadComponentDefinitions(doc, 0);
  }

  const std::string path = qvtest::WindowHarness::InputScript("ship_designer_browser.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 1024, 768);
    ASSERT_NE(harness.device(), nullptr);
    // The galaxy map renders the parts' thumbnails; in a game it exists
    // before the designer is first shown.
    auto* map = new CGalaxyMapWnd(nullptr);
    g_pMainMap = map;
    CShipDesignScreen* screen = ShowDesignerOnGl(harness);
    harness.SetOwnerUnderTest(screen);
    const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
    EXPECT_TRUE(harness.RunScript(path));
    // The hull and three guns: the double-clicked one on the first weapon
    // mount, the dropped one where it fell, the lifted one (first clicked
    // onto W02) put down last.
    ASSERT_NE(screen->Design(), nullptr);
    std::vector<std::string> paths, parts;
    for (const CShipDesignScreen::PartPlacement& placed : screen->Placements()) {
      paths.push_back(placed.mountPath);
      parts.push_back(placed.entry != nullptr ? placed.entry->GetComponent()->GetName() : "");
      ASSERT_NE(placed.entry, nullptr);
      const LONG componentClass = placed.entry->GetComponent()->GetComponentClass();
      const LONG expected = placed.mountPath.empty() ? COMPONENT_HULL : COMPONENT_WEAPON;
      EXPECT_EQ(componentClass, expected) << placed.mountPath;
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"", "W01", "W04", "W08"}));
    // The list's first three weapons, the dragged one the row under the
    // pointer where the drag began.
    EXPECT_EQ(parts, (std::vector<std::string>{"LargeHull", "Miniballs0", "MassDriver", "Sparrow"}));
    EXPECT_EQ(screen->Design()->GetComponents().size(), 4u);
    EXPECT_TRUE(screen->IsModified());
    // The unsaved design is the screen's alone.
    EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
    screen->ResetDesign();
    screen->ReleaseEntryCache();
    g_pMainMap = nullptr;
    delete map;
    DestroyGlobalResourceManager();
  }
  world.local->Ships().SetShipStyle(nullptr);
}

}  // namespace
