// The trade window drawn by the GL device, alone on a screen of its own
// size, with both offers filled: money and a peace treaty from the player,
// the peace treaty, a technology and a star system from the partner, and
// the two lines of the shipped conversation.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "data/tech.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "empire/phrase_database.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_techs.h"
#include "graphics/display_random.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "ports/ui_port.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/diplomacy/trade_wnd.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/screens_display.h"
#include "ui/screens/game/screens_ui_port.h"

namespace tradewndgltest {

TEST(TradeWndGl, BothOffersFilled) {
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::InGame game;
  CPopupManager manager;
  CPopupManager* previousManager = g_pPopupManager;
  g_pPopupManager = &manager;
  CScreensDisplay display;
  ScreensUiPort port(display, nullptr);
  qvtest::UiPortScope portScope(&port);
  world.local->Banner().m_DisplayName = "Terran Union";
  world.ai->Banner().m_DisplayName = "Quorl";
  world.ai->Banner().m_RaceLeader = "Ambassador Vex";
  world.local->Banner().m_Logo = "Gfx\\Race\\RaceLogo14.png";
  world.ai->Banner().m_Logo = "Gfx\\Race\\RaceLogo32.png";
  for (classCivilization* civ : {world.local, world.ai}) {
    civ->Banner().m_CivType = CIV_TYPE_MAJOR;
    civ->Statistics().m_MilitaryMight = 100;
    civ->Race().m_IntelligenceRating = 50;
  }
  world.local->Relations().SetRelation(1, classCivilization::RELATION_WAR);
  world.ai->Relations().SetRelation(0, classCivilization::RELATION_WAR);
  world.local->Treasury().m_Treasury = 6000;
  world.ai->Treasury().m_Treasury = 2500;
  world.Galaxy().Calendar().SetTurnNumber(120);
  // The shipped conversation (the screens run in gamedata/), so both lines
  // read as the players see them.
  pugi::xml_document conversation;
  ASSERT_TRUE(conversation.load_file("Data/English/QV2_Conversations.xml"));
  LoadTopics(StandardTopics(), conversation);
  classTech* tech = world.Galaxy().Techs().GetOrCreateTech("Gravitic Looms");
  tech->m_Cost = 200;
  tech->m_DisplayName = "Gravitic Looms";
  tech->m_Resolved = 1;
  for (classCivilization* civ : {world.local, world.ai}) civ->Research().ResetResearchForGalaxy();
  world.ai->Research().m_TechPoints[static_cast<size_t>(tech->m_Id)] = -1;
  world.AddColony(4, 4, 0, 3000)->GetPlanet()->SetName("Tessaly");
  world.AddColony(30, 30, 1, 1500)->GetPlanet()->SetName("Quorl Minor");
  world.AddColony(33, 30, 1, 5200)->GetPlanet()->SetName("Quorl Prime");

  const std::string path = qvtest::WindowHarness::InputScript("trade_window.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 1000, 720);
  ASSERT_NE(harness.device(), nullptr);
  g_DisplayRandom.Seed(96);
  InitializeGlobalResourceManager();
  ResourceManagerSetBaseDirectory("gfx");
  for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"}) ResourceManagerRegisterFiles("gfx", pattern);
  CTradeWnd* window = CreateTradeWindow(harness.root());
  GetUiPort().OpenDiplomacy(1, TRADE_STATE_GREETING);
  g_pPopupManager->Update();
  ASSERT_FALSE(window->IsHidden());
  window->SetPosition(0, 0);
  window->AddPeaceTreaty();
  window->SetMoneyItem(2400, 0);
  window->AddItem(1, TRADE_ITEM_TECH, tech->m_Id, tech->m_DisplayName);
  window->AddItem(1, TRADE_ITEM_PLANET, 1, "Quorl Minor");
  window->UpdateOffer();
  // What is offered leaves the lists of what could be given.
  window->FillAvailableList(1, TRADE_ITEM_TECH);
  window->FillAvailableList(1, TRADE_ITEM_PLANET);
  harness.SetOwnerUnderTest(window);
  EXPECT_TRUE(harness.RunScript(path));
  DestroyGlobalResourceManager();
  g_pPopupManager = previousManager;
}

}  // namespace tradewndgltest
