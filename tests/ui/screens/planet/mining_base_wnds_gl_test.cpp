// The mining-base side panel alone at 260 x 114 on the GL device, showing
// the local empire's research base at level 2 of 4.
#include <gtest/gtest.h>

#include <string>

#include "empire/civilization_banner.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_settings.h"
#include "graphics/display_random.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/planet/mining_base_wnds.h"

namespace {

TEST(MiningBaseGl, AResearchBasesSidePanel) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("mining_base_context.txt");
  // Without this check a script that takes no screenshots could run to its end and the test would
  // pass with no picture made.
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::ColonyWorld world;
  qvtest::GameDataInstall gamedata;
  world.local->Banner().m_DisplayName = "Ardent Union";
  world.Galaxy().Settings().SetGalaxySize(3, true);
  classGalaxy& g = world.Galaxy();
  // The third argument names the next module, and the last one's is empty, which ends the chain at
  // four levels.
  g.Registries().RegisterMiningBaseModule("ResearchMiningBase00", "Survey Outpost", "ResearchMiningBase01", 5,
                                          3, 120, "", "A crew of prospectors.", "MiningBaseResearch0",
                                          "MiningBaseResearch");
  g.Registries().RegisterMiningBaseModule("ResearchMiningBase01", "Sample Laboratory", "ResearchMiningBase02",
                                          4, 3, 90, "", "Labs that study the field's rare isotopes.",
                                          "MiningBaseResearch1", "MiningBaseResearch");
  g.Registries().RegisterMiningBaseModule(
      "ResearchMiningBase02", "Deep Core Observatory", "ResearchMiningBase03", 5, 4, 140, "",
      "A telescope array braced on a dozen asteroids at once.", "MiningBaseResearch2", "MiningBaseResearch");
  g.Registries().RegisterMiningBaseModule("ResearchMiningBase03", "Thinking Rock", "", 6, 5, 200, "",
                                          "Computing matter.", "MiningBaseResearch3", "MiningBaseResearch");
  // Three tiles east of the field at (20, 20), which is the distance between the base and its
  // bonus planet.
  classPlanet* colony = world.AddColony(23, 20, 0, 4200)->GetPlanet();
  colony->SetName("Tessaly");
  auto* field = world.World().Place(new CAsteroidField(), 20, 20);
  field->SetIndex(0);
  g.Objects().SetAsteroidField(0, field);
  g.Objects().SetObjectCounts(0, g.Objects().GetPlanetCount(), 0, 0, 1, 0);
  // The type is set before the base is built, since BuildMiningBase is given just the owner.
  field->SetMiningBaseType(MINING_BASE_RESEARCH);
  CAsteroidFieldMiningBase* base = field->BuildMiningBase(0);
  ASSERT_NE(base, nullptr);
  base->CompleteUpgrade();
  base->SetName("Tessaly Mine");
  base->SetBonusPlanet(colony);
  // Progress is added after CompleteUpgrade, so it belongs to the module that follows the one just
  // completed.
  base->AddUpgradeProgress();
  base->AddUpgradeProgress();
  {
    // The inner block ends the harness and its windows while the world and the base they show
    // still exist.
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 260, 114);
    ASSERT_NE(harness.device(), nullptr);
    // A fixed seed makes display randomness repeat from run to run, so pictures can be compared.
    g_DisplayRandom.Seed(90);
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"})
      ResourceManagerRegisterFiles("gfx", pattern);
    // The map makes the base's model; it is not drawn itself.
    auto* map = new CGalaxyMapWnd(nullptr);
    // Set before the panel receives its base, because the model is made through the map.
    g_pMainMap = map;
    auto* panel = new CMiningBaseContextWnd(harness.root());
    panel->Create();
    panel->Show();
    panel->SetMiningBase(base);
    harness.SetOwnerUnderTest(panel);
    EXPECT_TRUE(harness.RunScript(script));
    // The global is cleared first so that it does not point at a deleted map. The map was made
    // without a parent window, so the test deletes it itself, while the device still exists.
    g_pMainMap = nullptr;
    delete map;
  }
}

}  // namespace
