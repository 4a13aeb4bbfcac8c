// The turn reports on the GL device, each window alone at its own size: the
// news window with three stories, and a graph control 600 pixels wide,
// drawn from three tiles that must join without a seam.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/empire_records.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/graph_wnd.h"
#include "ui/screens/game/onn_wnd.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

ONNMessage Story(LONG kind, const char* text, const char* picture) {
  ONNMessage message;
  message.m_Kind = kind;
  std::snprintf(message.m_Headline, sizeof message.m_Headline, "%s", text);
  std::snprintf(message.m_Picture, sizeof message.m_Picture, "%s", picture);
  return message;
}

TEST(TurnReportsGl, TheNewsWindow) {
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  const std::string script = qvtest::WindowHarness::InputScript("news_window.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 520, 460);
    ASSERT_NE(harness.device(), nullptr);
    ASSERT_EQ(InitializeGlobalResourceManager(), S_OK);
    ResourceManagerSetBaseDirectory("gfx");
    ResourceManagerRegisterFiles("gfx", "*.png");
    CONNWnd* news = CreateONNWindow(harness.root());
    news->AddMessage(Story(18, "The Veyl Compact has declared war on us!", "gfx\\InfoIcons\\Diplomacy.png"),
                     nullptr, false);
    news->AddMessage(Story(2, "A new cruiser leaves the yards of Tessaly.", "gfx\\InfoIcons\\Ship.png"),
                     nullptr, false);
    news->AddMessage(Story(4, "Strange signals were heard near the Orrin nebula.", "gfx\\NewsRobotBG00.png"),
                     nullptr, false);
    news->UpdateFields();
    news->Show();
    news->SetPosition(0, 0);
    harness.SetOwnerUnderTest(news);
    EXPECT_TRUE(harness.RunScript(script));
    // The windows go before the textures they hold.
    harness.root()->DeleteChildren();
    DestroyGlobalResourceManager();
  }
}

TEST(TurnReportsGl, AGraphSixHundredPixelsWide) {
  const std::string script = qvtest::WindowHarness::InputScript("graph_control.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 600, 200);
  ASSERT_NE(harness.device(), nullptr);
  auto* graph = new CGraphWnd(harness.root());
  graph->SetSize(600, 200);
  graph->Create();
  graph->Show();
  // A diagonal across all three tiles, and a wave with its points on both
  // sides of the tile edges at 256 and 512.
  graph->AddSeries(0, 0xFFFFFF00, {{0, 0}, {100, 100}});
  std::vector<CGraphWnd::Point> wave;
  for (DWORD x = 0; x <= 100; x += 5) wave.emplace_back(x, (x / 5) % 2 == 0 ? 20u : 80u);
  graph->AddSeries(0, 0xFF00FFFF, wave);
  graph->SetMaxima(0, 100, 100);
  graph->DrawGraph(0);
  harness.SetOwnerUnderTest(graph);
  EXPECT_TRUE(harness.RunScript(script));
}

}  // namespace
