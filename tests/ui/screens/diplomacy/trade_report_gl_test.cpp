// The trade window's relations report drawn by the GL device, alone on a
// screen of its own size, with the conversation file's phrases.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "empire/phrase_database.h"
#include "galaxy/galaxy_calendar.h"
#include "graphics/display_random.h"
#include "platform/crt_rand.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/combo_box.h"
#include "ui/screens/diplomacy/trade_wnd.h"

namespace tradereportgltest {

// Builds a small galaxy in which the partner has both friends and an enemy, opens the trade window
// on the relations report and lets an input script take the pictures. The checks cover the setup
// and the script run, not the report's wording.
TEST(TradeReportGl, TheRelationsReport) {
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::InGame game;
  world.local->Banner().m_DisplayName = "Terran Union";
  world.local->Banner().m_RaceLeader = "Admiral Hale";
  world.ai->Banner().m_DisplayName = "Quorl";
  world.ai->Banner().m_RaceLeader = "Ambassador Vex";
  world.local->Banner().m_Logo = "Gfx\\Race\\RaceLogo14.png";
  world.ai->Banner().m_Logo = "Gfx\\Race\\RaceLogo32.png";
  classCivilization* drakh = world.Empire(2);
  classCivilization* veyl = world.Empire(3);
  drakh->Banner().m_DisplayName = "Drakh";
  veyl->Banner().m_DisplayName = "Veyl Compact";
  for (classCivilization* civ : {world.local, world.ai, drakh, veyl}) {
    civ->Banner().m_CivType = CIV_TYPE_MAJOR;
    civ->Statistics().m_MilitaryMight = 100;
    civ->Treasury().m_EconomicOutput = 100;
    civ->Ethics().m_Alignment = 50;
  }
  // Relations are stored separately by each empire, so both directions are set to keep the two
  // views equal.
  const auto meet = [&](classCivilization* a, classCivilization* b, DWORD level) {
    a->Relations().SetRelation(static_cast<ULONG>(b->m_PlayerID), level);
    b->Relations().SetRelation(static_cast<ULONG>(a->m_PlayerID), level);
  };
  meet(world.local, world.ai, 8);
  meet(world.ai, veyl, 9);
  meet(world.ai, drakh, classCivilization::RELATION_WAR);
  // The report lists the partner's relations, so this one between the player and the Drakh does
  // not appear in it.
  meet(world.local, drakh, 5);
  world.Galaxy().Calendar().SetTurnNumber(120);
  pugi::xml_document doc;
  // The path is relative, so the test has to run from the game data folder.
  ASSERT_TRUE(doc.load_file("Data/English/QV2_Conversations.xml"));
  ASSERT_GT(LoadTopics(StandardTopics(), doc), 0);

  const std::string path = qvtest::WindowHarness::InputScript("trade_relations_report.txt");
  // A script that takes no screenshots would pass without showing anything of the drawing.
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 1000, 720);
  ASSERT_NE(harness.device(), nullptr);
  // Both random sources get fixed seeds before the window exists, so phrase choice and drawing
  // repeat from run to run.
  g_DisplayRandom.Seed(97);
  crt_srand(97);
  // The resource manager needs its base folder and registered files before the window is created
  // and looks for its graphics.
  InitializeGlobalResourceManager();
  ResourceManagerSetBaseDirectory("gfx");
  for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"}) ResourceManagerRegisterFiles("gfx", pattern);
  CTradeWnd* window = CreateTradeWindow(harness.root());
  window->Create();
  window->SetState(TRADE_STATE_GREETING);
  // Slot 1 is the partner, `world.ai`.
  window->Open(1);
  ASSERT_FALSE(window->IsHidden());
  window->SetPosition(0, 0);
  ASSERT_NE(window->ReportCombo(), nullptr);
  // This makes the combo agree with the report, which the next two calls select and write out.
  window->ReportCombo()->SelectById(2, false);
  window->SetReport(2);
  window->ShowReport();
  harness.SetOwnerUnderTest(window);
  // EXPECT rather than ASSERT, so a failed script still reaches the clean-up below.
  EXPECT_TRUE(harness.RunScript(path));
  DestroyGlobalResourceManager();
}

}  // namespace tradereportgltest
