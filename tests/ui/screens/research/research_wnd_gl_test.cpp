// The research screen drawn by the GL device over our data set's whole
// technology tree: the local empire knows the three technologies without
// prerequisites and has no target yet (the cheapest becomes it); the list,
// the tree with its lines, the chosen technology and the budget in the
// normal layout, then the tree alone in the large layout after the + key.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "data/tech.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_research.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_techs.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/key_maps.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/research/research_wnd.h"

namespace {

TEST(ResearchWndGl, OurTreeInBothLayouts) {
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world{5};
  qvtest::InGame game;
  classGalaxy& galaxy = world.Galaxy();
  galaxy.Techs().GetOrCreateTech("Root");
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file("Data/TechTree.xml"));
  LoadTechnologies(doc.child("Technologies"));
  galaxy.Techs().ResolveTechRequirements();
  classCivilization* local = world.local;
  local->Research().ResetResearchForGalaxy();
  for (const char* known : {"Manufacturing Basics", "Applied Physics", "Soil Enhancement"}) {
    const LONG id = galaxy.Techs().FindTechId(known);
    if (id >= 0) local->Research().SetTechKnown(id);
  }
  local->Treasury().m_ResearchExpenses = 40;
  local->Banner().m_RaceColor = 0xFF3080C0u;
  local->Research().m_ResearchTarget = -1;

  const std::string path = qvtest::WindowHarness::InputScript("research_screen.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 1024, 768);
    ASSERT_NE(harness.device(), nullptr);
    InitializeGlobalResourceManager();
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds"}) ResourceManagerRegisterFiles("gfx", pattern);
    CResearchWnd* screen = CreateResearchWindow(harness.root());
    g_ResearchScreenCommands.Install(screen);  // as the program's composition does
    screen->EnableKeyMap(1);
    screen->SetKeyMap("ResearchKeyCallback", kResearchKeys, &ResearchKeyHandler);
    screen->Refresh();
    screen->Show();
    harness.SetOwnerUnderTest(screen);
    EXPECT_TRUE(harness.RunScript(path));
    DestroyGlobalResourceManager();
  }
}

}  // namespace
