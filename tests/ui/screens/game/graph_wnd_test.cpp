// The graphs: the control's series, ranges and tiles (a one-point series
// draws nothing, a maximum of 0 counts as 1, a control wider than a tile is
// cut into tiles whose last column uses its part), the side panel building a
// statistic's graph again only after a turn, and the graphs screen plotting
// what the turns recorded: opening it after an earlier game was loaded
// leaves the saved history and the game's state as they were.
#include "ui/screens/game/graph_wnd.h"

#include <gtest/gtest.h>

#include <vector>

#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_saves.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/primitive_batches.h"
#include "ui/screens/game/game_screen.h"

namespace {

class GraphTest : public ::testing::Test {
 protected:
  // A graph control of that size under the root, made.
  CGraphWnd* Control(int width, int height) {
    auto* graph = new CGraphWnd(harness.root());
    graph->SetSize(width, height);
    graph->Create();
    graph->Show();
    return graph;
  }
  // The strips the canvas holds after a draw.
  static size_t Strips(CGraphWnd& graph) {
    size_t shapes = 0;
    for (const auto& batch : graph.Canvas().layer(0)) shapes += batch->shapeCount();
    return shapes;
  }
  void History(classCivilization* civ, int series, std::initializer_list<LONG> values) {
    LONG turn = 0;
    for (LONG value : values) civ->Statistics().GetHistory(series)[turn++] = value;
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
};

TEST_F(GraphTest, OnePointDrawsNothingAndAMaximumOfZeroCountsAsOne) {
  CGraphWnd* graph = Control(200, 100);
  graph->AddSeries(0, 0xFFFF0000, {{3, 5}});
  graph->AddSeries(0, 0xFF00FF00, {{0, 0}, {1, 0}});
  graph->SetMaxima(0, 0, 0);
  for (const CGraphWnd::Series& series : graph->Graph(0)) {
    EXPECT_EQ(series.maxX, 1u);
    EXPECT_EQ(series.maxY, 1u);
  }
  graph->DrawGraph(0);
  EXPECT_EQ(Strips(*graph), 1u);  // only the two-point series
  graph->SetRanges(0, 2, 0, 0, 0);
  EXPECT_EQ(graph->Graph(0)[0].maxX, 1u);
  graph->ClearGraph(0);
  EXPECT_TRUE(graph->Graph(0).empty());
}

TEST_F(GraphTest, TilesAreAtMost256AndTheLastColumnAndRowUseTheirPart) {
  struct Case {
    int width, height;
    UINT tileWidth, tileHeight, columns, rows;
    float lastU, lastV;
  };
  for (const Case& c :
       {Case{600, 200, 256, 256, 3, 1, 88.0f / 256, 200.0f / 256},
        Case{170, 84, 256, 128, 1, 1, 170.0f / 256, 84.0f / 128}, Case{1, 1, 2, 2, 1, 1, 0.5f, 0.5f}}) {
    SCOPED_TRACE(c.width);
    CGraphWnd* graph = Control(c.width, c.height);
    EXPECT_EQ(graph->TileWidth(), c.tileWidth);
    EXPECT_EQ(graph->TileHeight(), c.tileHeight);
    EXPECT_EQ(graph->Columns(), c.columns);
    EXPECT_EQ(graph->Rows(), c.rows);
    const std::vector<SCREENVERTEX>& v = graph->TileVertices();
    ASSERT_EQ(v.size(), 4u * c.columns * c.rows);
    EXPECT_FLOAT_EQ(v.back().u, c.lastU);
    EXPECT_FLOAT_EQ(v.back().v, c.lastV);
    // Neighbouring tiles share their edge: no seam.
    if (c.columns > 1) {
      EXPECT_FLOAT_EQ(v[1].x, v[4].x);
    }
  }
}

TEST_F(GraphTest, TheSidePanelBuildsAStatisticsGraphAgainOnlyAfterATurn) {
  auto* screen = qvtest::MakeGameScreen(harness.root(), false);
  CGraphContextWnd* panel = RegisterGraphContextPanel(*screen);
  ASSERT_NE(panel, nullptr);
  world.local->Relations().SetRelation(1, 3);
  world.Galaxy().Calendar().SetTurnNumber(3);
  History(world.local, 2, {10, 20, 30, 40});
  History(world.ai, 2, {5, 5, 5, 5});
  world.ai->Relations().SetRelation(0, 3);
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  panel->SelectStat(0);  // population: series 2
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
  EXPECT_EQ(panel->BuiltTurns(0), 3);
  const std::vector<CGraphWnd::Series>& series = panel->Graph()->Graph(0);
  ASSERT_EQ(series.size(), 2u);
  EXPECT_EQ(series[0].points.size(), 3u);
  EXPECT_EQ(series[0].maxX, 2u);
  EXPECT_EQ(series[0].maxY, 30u);

  // The same turn: the history is read no further.
  world.local->Statistics().GetHistory(2)[1] = 99;
  panel->UpdateFields();
  EXPECT_EQ(panel->Graph()->Graph(0)[0].points[1].second, 20u);
  world.Galaxy().Calendar().SetTurnNumber(4);
  panel->UpdateFields();
  EXPECT_EQ(panel->BuiltTurns(0), 4);
  EXPECT_EQ(panel->Graph()->Graph(0)[0].points[1].second, 99u);
  g_pGameScreen = nullptr;
}

TEST_F(GraphTest, TheGraphsScreenPlotsTheRecordedHistoryAndNeverWritesIt) {
  CMainGraphWnd* screen = CreateMainGraphScreen(harness.root());
  screen->ChooseSeries(0, true);
  world.Galaxy().Calendar().SetTurnNumber(6);
  History(world.local, 0, {1, 2, 3, 4, 5, 6, 7});
  screen->Show();  // the game screen's mode 5 shows it: showing fills it
  ASSERT_NE(screen->Graph(), nullptr);
  ASSERT_EQ(screen->Graph()->Graph(0).size(), 1u);
  EXPECT_EQ(screen->Graph()->Graph(0)[0].points.size(), 7u);
  EXPECT_EQ(screen->LargestValue(), 7);

  // An earlier game loaded: fewer turns recorded. The screen starts its
  // series again and leaves the turn's saved entry as it stands.
  world.Galaxy().Calendar().SetTurnNumber(2);
  world.local->Statistics().GetHistory(0)[2] = 42;
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  screen->UpdateFields();
  EXPECT_EQ(world.local->Statistics().GetHistory(0)[2], 42);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
  EXPECT_EQ(screen->Graph()->Graph(0)[0].points.size(), 3u);
  EXPECT_EQ(screen->LargestValue(), 42);
  EXPECT_EQ(screen->WeeksShown(), 2);
}

TEST(GraphHistory, ATurnPastTheHeldEntriesReadsTheLast) {
  const LONG last = classCivilization::NUM_HISTORY_TURNS - 1;
  for (const auto& [turn, index] : std::vector<std::pair<LONG, LONG>>{
           {-3, 0}, {0, 0}, {last, last}, {last + 1, last}, {last + 5000, last}})
    EXPECT_EQ(HistoryEntryIndex(turn), index) << turn;
}

}  // namespace
