// The domestic screen drawn by the GL device: the economy page with its
// lines and a locked share, the trade page with two routes, the first
// one's details and the trade mini-map, and the lease page with the
// leases' pictures.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "data/empire_records.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_research.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "empire/trade_route.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "graphics/display_random.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/named_textures.h"
#include "ui/screens/empire/domestic_wnd.h"
#include "ui/screens/game/galaxy_map.h"

namespace domesticpagesgltest {

// The player's economy: taxes and trade in, colony spending, ship upkeep
// and espionage out; two trade routes with the Quorl.
void MakeEconomy(qvtest::ColonyWorld& world) {
  classCivilization* local = world.local;
  local->Banner().m_DisplayName = "Terran Union";
  local->Banner().m_Logo = "Gfx\\Race\\RaceLogo14.png";
  local->Banner().m_RaceColor = 0xFF3FA7FF;
  world.ai->Banner().m_DisplayName = "Quorl Dominion";
  world.ai->Banner().m_RaceColor = 0xFFE0A040;
  local->Treasury().m_TaxRate = 45;
  local->Treasury().m_SpendingRate = 60;
  local->Treasury().m_SpendingShare[0] = 40;
  local->Treasury().m_SpendingShare[1] = 25;
  local->Treasury().m_SpendingShare[2] = 35;
  local->Treasury().m_ColonyIncome = 520;
  local->Treasury().m_TradeIncome = 85;
  local->Treasury().m_OtherIncome = 30;
  local->Treasury().m_GrossIncome = 635;
  local->Treasury().m_MilitaryExpenses = 120;
  local->Treasury().m_SocialExpenses = 80;
  local->Treasury().m_ResearchExpenses = 95;
  local->Treasury().m_LeasePayments = 15;
  local->Espionage().m_EspionageSpending = 5;
  local->Espionage().m_EspionageBudget = 30;
  local->Treasury().m_Expenses = 340;
  world.Galaxy().Settings().SetGalaxySize(3, true);
  for (LONG col : {4, 12, 20, 28}) world.World().AddStar(col, 6 + col / 4);
  world.Galaxy().Settings().m_lBaseTradeRoutes = 3;
  classShipTypes* freighter = world.AbilityDesign("Freighter", "Trade");
  for (int slot = 0; slot < 2; ++slot) {
    classPlanet* home = world.AddColony(4 + slot * 8, 8, local->m_PlayerID, 900)->GetPlanet();
    classPlanet* away = world.AddColony(20 + slot * 6, 14 - slot * 6, world.ai->m_PlayerID, 700)->GetPlanet();
    home->SetName(slot == 0 ? "Sol Prime" : "Kepler Reach");
    // Of a size the map draws: the route's planet view shows its home.
    home->m_fSize = away->m_fSize = 12.0f;
    away->SetName(slot == 0 ? "Quorl Major" : "Vexhold");
    CTradeRoute* route = local->TradeRoutes().GetTradeRoute(slot);
    route->m_pSource = home;
    route->m_pDestination = away;
    route->m_pFreighter = world.Ship(freighter, 4 + slot * 8, 8, local->m_PlayerID, "Freighter");
    route->m_pFreighter->m_lOnTradeRoute = 1;
    route->m_pFreighter->m_pTargetPlanet = away;
    // Two fifths of the way out.
    WorldPoint at = home->GetPosition();
    at.x += (away->GetPosition().x - at.x) * 0.4f;
    at.y += (away->GetPosition().y - at.y) * 0.4f;
    route->m_pFreighter->SetPosition(at);
    route->m_lLastIncome = slot == 0 ? 50 : 35;
  }
  // A freighter of the Quorl without a route yet, and one of ours.
  world.Ship(freighter, 24, 12, world.ai->m_PlayerID, "Quorl Trader");
  world.Ship(freighter, 10, 16, local->m_PlayerID, "Spare Freighter");
  local->Planets().m_ColonyCount = 2;
}

// Runs after the device is made and before the screen is: what a test adds
// to the world and the device.
using ExtraSetup = std::function<void(IDirect3DDevice9*, qvtest::ColonyWorld&)>;

void RunScreenScript(const char* script, const ExtraSetup& extra = {}) {
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::InGame game;
  MakeEconomy(world);
  world.Galaxy().Techs().GetOrCreateTech("Root");
  world.Galaxy().Techs().GetOrCreateTech("Trade");
  world.local->Research().ResetResearch(world.Galaxy().Techs().GetTechCount());
  world.local->Research().GiveTechNamed("Trade", false, false, false);
  const std::string path = qvtest::WindowHarness::InputScript(script);
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 1024, 768);
  ASSERT_NE(harness.device(), nullptr);
  g_DisplayRandom.Seed(115);
  InitializeGlobalResourceManager();
  ResourceManagerSetBaseDirectory("gfx");
  for (const char* pattern : {"*.png", "*.dds"}) ResourceManagerRegisterFiles("gfx", pattern);
  // The galaxy map makes the planet view's graphic.
  auto* map = new CGalaxyMapWnd(nullptr);
  g_pMainMap = map;
  map->PopulateMap(&world.Galaxy());
  if (extra) extra(harness.device(), world);
  CDomesticWnd* screen = CreateDomesticWindow(harness.root());
  screen->Create();
  screen->Show();
  harness.SetOwnerUnderTest(screen);
  EXPECT_TRUE(harness.RunScript(path));
  g_pMainMap = nullptr;
  delete map;
  DestroyGlobalResourceManager();
}

TEST(DomesticPagesGl, EconomyPageWithALockedShare) { RunScreenScript("domestic_economy.txt"); }

TEST(DomesticPagesGl, TradePageWithTwoRoutesAndTheMiniMap) { RunScreenScript("domestic_trade.txt"); }

// Two leases: a ship's, named after its thumbnail, which lives only in the
// named-texture cache (a striped stand-in here), and an improvement's,
// named after its icon file.
TEST(DomesticPagesGl, LeasePageWithTheLeasesPictures) {
  constexpr const char* kThumbnail = "Gfx/Thumbnails/Leased_Freighter.png";
  IDirect3DTexture9* thumbnail = nullptr;
  RunScreenScript("domestic_leases.txt", [&](IDirect3DDevice9* device, qvtest::ColonyWorld& world) {
    ASSERT_EQ(device->CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &thumbnail, nullptr),
              S_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(thumbnail->LockRect(0, &locked, nullptr, 0), S_OK);
    for (UINT y = 0; y < 32; ++y)
      for (UINT x = 0; x < 32; ++x)
        static_cast<DWORD*>(locked.pBits)[y * locked.Pitch / 4 + x] =
            (x + y) / 4 % 2 ? 0xFFE0A040u : 0xFF3FA7FFu;
    thumbnail->UnlockRect(0);
    AddNamedTexture(kThumbnail, thumbnail);
    const std::pair<LONG, const char*> leases[] = {{18, kThumbnail},
                                                   {7, "Gfx/Improvements/Icons/Imp_Academy.png"}};
    for (const auto& [payment, name] : leases) {
      auto* lease = new classLease();
      lease->m_PerTurnPayment = payment;
      lease->m_Turns = 12;
      lease->m_Price = 0;
      lease->m_Name = name;
      world.local->Leases().RegisterLease(lease);
    }
  });
  RemoveNamedTexture(kThumbnail);
  if (thumbnail != nullptr) thumbnail->Release();
}

}  // namespace domesticpagesgltest
