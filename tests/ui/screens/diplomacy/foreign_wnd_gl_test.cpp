// The foreign-relations screen drawn by the GL device with four empires:
// the relations page after a click on the Drakh's row, and the treaties
// page after a click on the Drakh's logo, with a war, an alliance, a trade
// route and a shared economy among the three the player knows.
#include <gtest/gtest.h>

#include <string>

#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_treaties.h"
#include "empire/trade_route.h"
#include "empire/treaty.h"
#include "graphics/display_random.h"
#include "objects/planet.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/diplomacy/foreign_wnd.h"

namespace foreignwndgltest {

// The player (slot 0) knows the Quorl (1) and the Drakh (2), not the Veyl
// (3). The Quorl and the Drakh are at war; the player is allied with the
// Quorl, trades with the Drakh and shares its economy with the Quorl.
void MakeEmpires(qvtest::ColonyWorld& world) {
  const char* names[] = {"Terran Union", "Quorl Dominion", "Drakh Hegemony", "Veyl Collective"};
  const char* shorts[] = {"Terran", "Quorl", "Drakh", "Veyl"};
  const char* logos[] = {"Gfx\\Race\\RaceLogo14.png", "Gfx\\Race\\RaceLogo32.png", "Gfx\\Race\\RaceLogo05.png",
                         "Gfx\\Race\\RaceLogo09.png"};
  const LONG economy[] = {4, 5, 2, 3};
  const LONG military[] = {3, 4, 5, 1};
  classCivilization* civs[4];
  for (LONG slot = 0; slot < 4; ++slot) {
    classCivilization* civ = slot == 0 ? world.local : slot == 1 ? world.ai : world.Empire(slot);
    civ->Banner().m_CivType = CIV_TYPE_MAJOR;
    civ->Banner().m_DisplayName = names[slot];
    civ->Banner().m_ShortEmpireName = shorts[slot];
    civ->Banner().m_RaceLeader = std::string("First Speaker of the ") + shorts[slot];
    civ->Banner().m_Logo = logos[slot];
    civ->Statistics().m_EconomicRating = economy[slot];
    civ->Statistics().m_MilitaryRating = military[slot];
    civs[slot] = civ;
  }
  const auto meet = [&civs](LONG a, LONG b, DWORD level) {
    civs[a]->Relations().SetRelation(static_cast<ULONG>(b), level);
    civs[b]->Relations().SetRelation(static_cast<ULONG>(a), level);
  };
  meet(0, 1, classCivilization::RELATION_ALLIED);
  meet(0, 2, 6);
  meet(1, 2, classCivilization::RELATION_WAR);
  civs[0]->Treasury().m_GrossIncome = 800;
  civs[0]->Treasury().SetDestabilizationPercent(2, 15);
  CTradeRoute* route = civs[0]->TradeRoutes().GetTradeRoute(0);
  route->m_pSource = world.World().AddPlanet(5, 5, 0);
  route->m_pDestination = world.World().AddPlanet(30, 20, 2);
  route->m_pFreighter = world.Ship(world.scout, 5, 5, 0, "Freighter");
  CCoreRef<ITreaty> shared = CreateShareEconomyTreaty(civs[0], civs[1], 10);
  shared->Execute(true);
  civs[0]->Treaties().AddTreaty(shared.Get());
  civs[1]->Treaties().AddTreaty(shared.Get());
}

void RunScreenScript(const char* script) {
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::InGame game;
  MakeEmpires(world);
  const std::string path = qvtest::WindowHarness::InputScript(script);
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 1024, 768);
  ASSERT_NE(harness.device(), nullptr);
  g_DisplayRandom.Seed(107);
  InitializeGlobalResourceManager();
  ResourceManagerSetBaseDirectory("gfx");
  for (const char* pattern : {"*.png", "*.dds"}) ResourceManagerRegisterFiles("gfx", pattern);
  CForeignWnd* screen = CreateForeignWindow(harness.root());
  g_ForeignScreenCommands.Install(screen);  // as the program's composition does
  screen->Create();
  screen->Show();
  harness.SetOwnerUnderTest(screen);
  EXPECT_TRUE(harness.RunScript(path));
  DestroyGlobalResourceManager();
}

TEST(ForeignWndGl, RelationsPageAfterChoosingARow) { RunScreenScript("foreign_relations.txt"); }

TEST(ForeignWndGl, TreatiesPageAfterChoosingALogo) { RunScreenScript("foreign_treaties.txt"); }

}  // namespace foreignwndgltest
