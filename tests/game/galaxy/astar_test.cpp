// A* path finding: the search's order and limits, the default step cost,
// BuildPath, and the per-thread workspace that every search leaves clean.
#include "galaxy/astar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "core/edition.h"
#include "galaxy/sector_mapper.h"
#include "tests/support/log_capture.h"

namespace {

using Tile = CSectorMapper::TileKey;

// A mapper of cols x rows tiles (one sector), set up as the galaxy does.
std::unique_ptr<CSectorMapper> Grid(LONG cols, LONG rows) {
  auto mapper = std::make_unique<CSectorMapper>();
  mapper->SetHeuristicWeights(1, 1, 2, 2, 3);
  mapper->SetAStarParams(0, 0, 0, 1, 0xFFFF, 0);
  mapper->SetDimensions(100, 100, static_cast<DWORD>(cols), static_cast<DWORD>(rows), 1, 1);
  return mapper;
}

// Records the tiles the search expands (the from-tile of each step-cost
// call, once per expansion) and their g, then prices with a given rule.
struct Recorder {
  std::vector<Tile> expanded;
  std::vector<DWORD> expandedG;
  DWORD (*price)(Recorder&, CSectorMapper*, LONG, LONG, LONG, LONG, LONG) = nullptr;
  LONG targetPricedAt = -1;  // expansions done when the target was priced
  Tile target{-1, -1};

  static DWORD Callback(void* context, CSectorMapper* mapper, LONG fc, LONG fr, LONG tc, LONG tr, LONG angle,
                        LONG) {
    auto& self = *static_cast<Recorder*>(context);
    const AStarWorkspace& ws = AStarWorkspace::ThisThread();
    if (self.expanded.size() < ws.GetStats().expanded) {
      self.expanded.emplace_back(fc, fr);
      self.expandedG.push_back(mapper->GetPathCost(fc, fr));
    }
    if (Tile(tc, tr) == self.target) self.targetPricedAt = static_cast<LONG>(ws.GetStats().expanded);
    return self.price(self, mapper, fc, fr, tc, tr, angle);
  }
};

DWORD DefaultPrice(Recorder&, CSectorMapper* m, LONG fc, LONG fr, LONG tc, LONG tr, LONG angle) {
  return m->GetStepCost(fc, fr, tc, tr, angle);
}
DWORD FlatPrice(Recorder&, CSectorMapper*, LONG, LONG, LONG, LONG, LONG) { return 2; }

// The path of one scoped search, target first, or empty.
std::vector<Tile> SearchPath(CSectorMapper& m, Tile from, Tile to, LONG flags = ASTAR_FLAGS_PLANNER) {
  CAStarSearch search(m);
  std::vector<Tile> path;
  if (search.Run(&m, from.first, from.second, CSectorMapper::DefaultStepCostCallback, to.first, to.second,
                 flags, nullptr, 0, m.GetColumns() * m.GetRows()) != 0)
    return path;
  path.push_back(to);
  if (AStarWalkBack(to.first, to.second, 600,
                    [&](LONG, LONG, LONG, LONG c, LONG r) { path.emplace_back(c, r); }) < 0)
    path.clear();
  return path;
}

TEST(AStar, StartEqualsTarget) {
  auto m = Grid(10, 10);
  qvtest::LogCapture log;
  AStarNode best;
  EXPECT_EQ(m->CalcAStarPath(m.get(), 4, 4, CSectorMapper::DefaultStepCostCallback, 4, 4, ASTAR_FLAGS_PLANNER,
                             &best, 0, 100),
            0);
  EXPECT_EQ(AStarWorkspace::ThisThread().GetStats().expanded, 0u);
  std::vector<Tile> path{{1, 1}};
  EXPECT_EQ(m->BuildPath(4, 4, 4, 4, path), E_FAIL);
  EXPECT_TRUE(path.empty());
  EXPECT_TRUE(AStarWorkspace::ThisThread().IsClean());
}

TEST(AStar, ABlockedTargetFailsAfterSevenMoreExpansions) {
  auto m = Grid(20, 20);
  m->BlockTiles(15, 10, 0);
  Recorder rec;
  // The default cost lets every step into the target pass; this one prices
  // the target's tile like any other, as a ship's cost does.
  rec.price = [](Recorder&, CSectorMapper* mapper, LONG, LONG, LONG tc, LONG tr, LONG angle) -> DWORD {
    return mapper->IsBlocked(tc, tr) ? ASTAR_IMPASSABLE : g_AStarBaseCost[angle / 45];
  };
  rec.target = {15, 10};
  EXPECT_EQ(m->CalcAStarPath(&rec, 5, 10, Recorder::Callback, 15, 10, ASTAR_FLAGS_PLANNER, nullptr, 0, 1000),
            1);
  ASSERT_GT(rec.targetPricedAt, 0);
  EXPECT_EQ(static_cast<LONG>(AStarWorkspace::ThisThread().GetStats().expanded) - rec.targetPricedAt, 7);
  EXPECT_TRUE(AStarWorkspace::ThisThread().IsClean());
}

TEST(AStar, EqualFExpandsTheNewestFirst) {
  auto m = Grid(9, 9);
  Recorder rec;
  rec.price = FlatPrice;  // every neighbour of the start gets f = 2
  m->CalcAStarPath(&rec, 4, 4, Recorder::Callback, 8, 8, ASTAR_FLAG_UNIFORM_COST | ASTAR_FLAG_QUIET, nullptr,
                   0, 1000);
  ASSERT_GE(rec.expanded.size(), 9u);
  EXPECT_EQ(rec.expanded[0], Tile(4, 4));
  // The eight neighbours were opened in table order 0..7, so they come out
  // 7, 6, ..., 0.
  for (LONG i = 1; i <= 8; ++i) {
    const LONG k = 8 - i;
    EXPECT_EQ(rec.expanded[i], Tile(4 + g_AStarStepCol[k], 4 + g_AStarStepRow[k])) << "expansion " << i;
  }
  EXPECT_TRUE(AStarWorkspace::ThisThread().IsClean());
}

// The open list keeps one stack per f while the unvisited value is small
// and a heap beyond it: both expand the same tiles in the same order.
TEST(AStar, BothOpenListsExpandInTheSameOrder) {
  std::vector<std::vector<Tile>> orders;
  for (LONG unvisited : {0xFFFFL, 0x2000000L}) {
    auto m = Grid(40, 40);
    m->SetAStarParams(0, 0, 0, 1, unvisited, 0);
    for (LONG row = 5; row < 35; ++row) m->BlockTiles(20, row, 0);
    m->BlockTiles(10, 12, 1);
    Recorder rec;
    rec.price = DefaultPrice;
    EXPECT_EQ(
        m->CalcAStarPath(&rec, 3, 20, Recorder::Callback, 36, 22, ASTAR_FLAGS_PLANNER, nullptr, 0, 5000), 0);
    EXPECT_TRUE(AStarWorkspace::ThisThread().IsClean());
    orders.push_back(rec.expanded);
  }
  ASSERT_GT(orders[0].size(), 50u);
  EXPECT_EQ(orders[0], orders[1]);
}

TEST(AStar, UniformCostExpandsByG) {
  auto m = Grid(30, 30);
  Recorder rec;
  rec.price = DefaultPrice;
  EXPECT_EQ(m->CalcAStarPath(&rec, 3, 5, Recorder::Callback, 25, 20,
                             ASTAR_FLAG_UNIFORM_COST | ASTAR_FLAG_QUIET, nullptr, 0, 5000),
            0);
  ASSERT_GT(rec.expandedG.size(), 100u);
  EXPECT_TRUE(std::is_sorted(rec.expandedG.begin(), rec.expandedG.end()));
  EXPECT_TRUE(AStarWorkspace::ThisThread().IsClean());
}

TEST(AStar, AStraightRowCostsTwoPerStep) {
  auto m = Grid(30, 9);
  {
    CAStarSearch search(*m);
    ASSERT_EQ(search.Run(m.get(), 2, 4, CSectorMapper::DefaultStepCostCallback, 20, 4, ASTAR_FLAGS_PLANNER,
                         nullptr, 0, 270),
              0);
    for (LONG c = 2; c < 20; ++c) EXPECT_EQ(m->GetPathCost(c, 4), static_cast<DWORD>(2 * (c - 2))) << c;
    // The step into the search's own target is free.
    EXPECT_EQ(m->GetPathCost(20, 4), m->GetPathCost(19, 4));
    EXPECT_EQ(m->GetPathCost(-1, 4), m->GetUnvisitedCost());
  }
  std::vector<Tile> path;
  ASSERT_EQ(m->BuildPath(2, 4, 20, 4, path), S_OK);
  ASSERT_EQ(path.size(), 19u);
  EXPECT_EQ(path.front(), Tile(20, 4));
  EXPECT_EQ(path.back(), Tile(2, 4));
  EXPECT_TRUE(std::all_of(path.begin(), path.end(), [](const Tile& t) { return t.second == 4; }));
  EXPECT_TRUE(AStarWorkspace::ThisThread().IsClean());
}

TEST(AStar, BuildPathStopsAfterSixHundredSteps) {
  // One row of tiles: the path is as long as the distance.
  struct Case {
    LONG steps;
    HRESULT result;
    size_t tiles;
  };
  for (const Case& c : {Case{600, S_OK, 601}, Case{601, E_FAIL, 0}}) {
    auto m = Grid(c.steps + 2, 1);
    qvtest::LogCapture log;
    std::vector<Tile> path;
    EXPECT_EQ(m->BuildPath(0, 0, c.steps, 0, path), c.result) << c.steps;
    EXPECT_EQ(path.size(), c.tiles);
    EXPECT_EQ(log.Contains("A* Path too long to calculate (601.000000).  Aborting"), c.result == E_FAIL);
    EXPECT_TRUE(AStarWorkspace::ThisThread().IsClean());
  }
}

// BuildPath searches the whole map in the expansion and at most 10000 nodes
// in the base game. Without a heuristic the search widens like a flood, so
// a far corner of 120 x 120 tiles needs nearly all 14400.
TEST(AStar, TheBaseGamesBuildPathSearchesAtMostTenThousandNodes) {
  for (const Edition edition : {Edition::Expansion, Edition::Base}) {
    ScopedEdition scoped(edition);
    const bool base = edition == Edition::Base;
    SCOPED_TRACE(base ? "base" : "expansion");
    auto m = Grid(120, 120);
    m->SetHeuristicWeights(0, 0, 0, 0, 0);
    std::vector<Tile> path;
    EXPECT_EQ(m->BuildPath(0, 0, 119, 119, path), base ? E_FAIL : S_OK);
    EXPECT_EQ(path.size(), base ? 0u : 120u);
    EXPECT_EQ(AStarWorkspace::ThisThread().GetStats().expanded > 10000u, !base);
    EXPECT_TRUE(AStarWorkspace::ThisThread().IsClean());
  }
}

TEST(AStar, TheNodeLimitFailsAndLeavesTheFieldClean) {
  // A cheap corridor on row 1 and dear rows beside it: the dear nodes pile
  // up in the open list until 1300 are in use.
  auto m = Grid(700, 3);
  qvtest::LogCapture log;
  Recorder rec;
  rec.price = [](Recorder&, CSectorMapper*, LONG, LONG, LONG, LONG tr, LONG) -> DWORD {
    return tr == 1 ? 2 : 30;
  };
  EXPECT_EQ(m->CalcAStarPath(&rec, 0, 1, Recorder::Callback, 699, 1, ASTAR_FLAGS_PLANNER, nullptr, 0, 100000),
            1);
  EXPECT_TRUE(log.Contains("AStar no path found."));
  EXPECT_LT(rec.expanded.back().first, 699);
  EXPECT_TRUE(AStarWorkspace::ThisThread().IsClean());
}

TEST(AStar, NoPathIsReportedUnlessQuiet) {
  auto m = Grid(10, 10);
  for (LONG r = 0; r < 10; ++r) m->BlockTiles(5, r, 0);  // a wall across the map
  for (LONG flags : {0x9L, static_cast<long>(ASTAR_FLAGS_PLANNER)}) {
    qvtest::LogCapture log;
    AStarNode best;
    EXPECT_EQ(
        m->CalcAStarPath(m.get(), 1, 5, CSectorMapper::DefaultStepCostCallback, 8, 5, flags, &best, 0, 1000),
        1);
    EXPECT_EQ(log.Contains("No path from 1,5 to 8,5"), flags != ASTAR_FLAGS_PLANNER);
    // The fallback goal: the node from which the tile nearest the target
    // was reached (a tile next to the wall), one column before it.
    EXPECT_EQ(best.col, 3);
    EXPECT_TRUE(AStarWorkspace::ThisThread().IsClean());
  }
}

TEST(AStar, ValuesNotSetFailWithTheirMessage) {
  CSectorMapper m;
  m.SetDimensions(100, 100, 15, 15, 1, 1);
  qvtest::LogCapture log;
  EXPECT_EQ(m.CalcAStarPath(&m, 1, 1, CSectorMapper::DefaultStepCostCallback, 5, 5, ASTAR_FLAGS_PLANNER,
                            nullptr, 0, 100),
            1);
  EXPECT_TRUE(log.Contains("CSectorMapper::CalcAStarPath - Values for AStar are not yet set."));
}

TEST(AStar, DefaultStepCostPenalisesEachAxisThatRunsAgainstTheTarget) {
  auto m = Grid(20, 20);
  m->BlockTiles(9, 9, 0);
  struct Case {
    Tile from, to;
    LONG angle;
    DWORD cost;
  };
  // Start (5, 5) and target (10, 5) share a row.
  const Case cases[] = {
      {{5, 5}, {6, 5}, 135, 2},    // straight toward the target
      {{5, 5}, {4, 5}, 315, 3},    // straight away from it
      {{5, 5}, {5, 4}, 45, 3},     // up: the rows need no change
      {{5, 5}, {6, 6}, 180, 4},    // diagonal: toward on one axis, across on the other
      {{8, 8}, {9, 9}, 180, 31},   // blocked
      {{9, 5}, {10, 5}, 135, 0},   // into the target
      {{0, 0}, {-1, 0}, 315, 31},  // off the grid
  };
  CAStarSearch search(*m);
  search.Run(m.get(), 5, 5, CSectorMapper::DefaultStepCostCallback, 10, 5, ASTAR_FLAGS_PLANNER, nullptr, 0,
             1);
  for (const Case& c : cases)
    EXPECT_EQ(m->GetStepCost(c.from.first, c.from.second, c.to.first, c.to.second, c.angle), c.cost)
        << c.to.first << "," << c.to.second;
}

// The design's search written plainly: a full cost field, an open list
// kept sorted by f (a new node before the first one of equal or greater f),
// all eight neighbours tested in table order, and a walk back that tests
// every neighbour on the grid. The search under test must expand, price,
// fill the field, pick the fallback node and walk back exactly as this does.
struct PlainResult {
  LONG result = 1;
  AStarNode best;  // the expanded node from which the tile nearest the target was reached
  DWORD expanded = 0;
  DWORD stepCostCalls = 0;
  std::vector<DWORD> field;  // [col][row]
  std::vector<Tile> path;    // target first; empty when not found
};

PlainResult PlainSearch(CSectorMapper& m, Tile from, Tile to) {
  const LONG cols = m.GetColumns();
  const LONG rows = m.GetRows();
  const DWORD unvisited = m.GetUnvisitedCost();
  PlainResult out;
  out.field.assign(static_cast<size_t>(cols) * rows, unvisited);
  auto cell = [&](LONG c, LONG r) -> DWORD& { return out.field[static_cast<size_t>(c) * rows + r]; };
  auto onGrid = [&](LONG c, LONG r) { return c >= 0 && r >= 0 && c < cols && r < rows; };
  // The default step cost reads the search's start and target from the
  // thread's record.
  AStarWorkspace& record = AStarWorkspace::ThisThread();
  record.m_StartCol = from.first;
  record.m_StartRow = from.second;
  record.m_TargetCol = to.first;
  record.m_TargetRow = to.second;
  std::vector<AStarNode> open{{from.first, from.second, 0, 0, 0, 0}};
  cell(from.first, from.second) = 0;
  DWORD bestH = m.EstimateCost(to.first - from.first, to.second - from.second, 0, ASTAR_FLAGS_PLANNER);
  out.best = AStarNode{from.first, from.second, 0, bestH, 0, 0};
  LONG countdown = -1;
  while (!open.empty()) {
    const AStarNode node = open.front();
    open.erase(open.begin());
    if (node.col == to.first && node.row == to.second) {
      out.result = 0;
      break;
    }
    if (countdown > 0 && --countdown == 0) break;
    ++out.expanded;
    for (LONG k = 0; k < 8; ++k) {
      const LONG c = node.col + g_AStarStepCol[k];
      const LONG r = node.row + g_AStarStepRow[k];
      if (!onGrid(c, r) || cell(c, r) != unvisited) continue;
      ++out.stepCostCalls;
      const DWORD cost = m.GetStepCost(node.col, node.row, c, r, 45 * k);
      if (cost == ASTAR_IMPASSABLE) {
        cell(c, r) = unvisited - 1;
        if (c == to.first && r == to.second) countdown = ASTAR_BLOCKED_TARGET_COUNTDOWN;
        continue;
      }
      const DWORD g = node.g + cost;
      const DWORD h = m.EstimateCost(to.first - c, to.second - r, 0, ASTAR_FLAGS_PLANNER);
      const AStarNode next{c, r, cell(c, r), std::min(g + h, unvisited), g, node.depth + 1};
      open.insert(std::find_if(open.begin(), open.end(), [&](const AStarNode& n) { return n.f >= next.f; }),
                  next);
      cell(c, r) = g;
      if (h < bestH) {
        bestH = h;
        out.best = node;
      }
    }
  }
  if (out.result != 0) return out;
  LONG col = to.first;
  LONG row = to.second;
  out.path.push_back(to);
  while (col != from.first || row != from.second) {
    DWORD best = unvisited;
    LONG chosen = -1;
    for (LONG k = 0; k < 8; ++k) {
      const LONG c = col + g_AStarStepCol[k];
      const LONG r = row + g_AStarStepRow[k];
      if (onGrid(c, r) && cell(c, r) < best) {
        best = cell(c, r);
        chosen = k;
      }
    }
    if (chosen < 0 || out.path.size() > 600) {
      out.path.clear();
      break;
    }
    col += g_AStarStepCol[chosen];
    row += g_AStarStepRow[chosen];
    out.path.emplace_back(col, row);
  }
  return out;
}

// Random walls on grids whose columns start at every offset within a word
// of the visited bits (odd heights, a height of 64, a height of 3), between
// random tiles, the corners and edges among them, blocked ones too.
TEST(AStar, ExpandsPricesAndWalksBackAsThePlainSearch) {
  struct Case {
    LONG cols, rows;
    unsigned seed;
  };
  const Case cases[] = {{23, 17, 1}, {31, 9, 2}, {9, 64, 3}, {65, 3, 4}, {40, 41, 5}};
  size_t found = 0;
  size_t blockedTargets = 0;
  for (const Case& c : cases) {
    auto m = Grid(c.cols, c.rows);
    std::mt19937 random(c.seed);
    auto tile = [&] {
      return Tile(static_cast<LONG>(random() % static_cast<unsigned>(c.cols)),
                  static_cast<LONG>(random() % static_cast<unsigned>(c.rows)));
    };
    for (LONG i = 0; i < c.cols * c.rows / 4; ++i) {
      const Tile t = tile();
      m->BlockTiles(t.first, t.second, 0);
    }
    std::vector<std::pair<Tile, Tile>> pairs{{{0, 0}, {c.cols - 1, c.rows - 1}},
                                             {{c.cols - 1, 0}, {0, c.rows - 1}}};
    for (int i = 0; i < 60; ++i) pairs.emplace_back(tile(), tile());
    for (const auto& [from, to] : pairs) {
      SCOPED_TRACE(::testing::Message() << c.cols << "x" << c.rows << " from " << from.first << ","
                                        << from.second << " to " << to.first << "," << to.second);
      if (from == to) continue;
      const PlainResult plain = PlainSearch(*m, from, to);
      CAStarSearch search(*m);
      AStarNode best;
      const LONG result = search.Run(m.get(), from.first, from.second, CSectorMapper::DefaultStepCostCallback,
                                     to.first, to.second, ASTAR_FLAG_QUIET | ASTAR_FLAG_PRICING, &best, 0,
                                     c.cols * c.rows);
      ASSERT_EQ(result, plain.result);
      EXPECT_EQ(std::make_tuple(best.col, best.row, best.cellValue, best.f, best.g, best.depth),
                std::make_tuple(plain.best.col, plain.best.row, plain.best.cellValue, plain.best.f,
                                plain.best.g, plain.best.depth));
      const AStarWorkspace::Stats& stats = AStarWorkspace::ThisThread().GetStats();
      EXPECT_EQ(stats.expanded, plain.expanded);
      EXPECT_EQ(stats.stepCostCalls, plain.stepCostCalls);
      for (LONG col = 0; col < c.cols; ++col)
        for (LONG row = 0; row < c.rows; ++row)
          ASSERT_EQ(m->GetPathCost(col, row), plain.field[static_cast<size_t>(col) * c.rows + row])
              << "cell " << col << "," << row;
      std::vector<Tile> path;
      if (result == 0) {
        path.push_back(to);
        if (AStarWalkBack(to.first, to.second, 600,
                          [&](LONG, LONG, LONG, LONG col, LONG row) { path.emplace_back(col, row); }) < 0)
          path.clear();
      }
      EXPECT_EQ(path, plain.path);
      found += path.empty() ? 0 : 1;
      blockedTargets += m->IsBlocked(to.first, to.second) ? 1 : 0;
    }
  }
  // The cases are worth something only if they find paths and meet blocked
  // targets.
  EXPECT_GT(found, 150u);
  EXPECT_GT(blockedTargets, 20u);
}

TEST(AStarThreads, TwoThreadsFindTheSequentialPathsOnTheirOwnFields) {
  auto m = Grid(90, 90);
  for (LONG r = 10; r < 80; ++r) m->BlockTiles(45, r, 0);
  for (LONG c = 20; c < 70; ++c) m->BlockTiles(c, 30, 0);
  std::vector<std::pair<Tile, Tile>> pairs;
  for (LONG i = 0; i < 40; ++i)
    pairs.push_back({{(i * 7) % 90, (i * 13) % 90}, {89 - (i * 11) % 90, (i * 5) % 90}});
  std::vector<std::vector<Tile>> sequential;
  for (const auto& p : pairs) sequential.push_back(SearchPath(*m, p.first, p.second));

  std::vector<std::vector<Tile>> results[2];
  bool clean[2] = {};
  auto work = [&](int t) {
    for (const auto& p : pairs) results[t].push_back(SearchPath(*m, p.first, p.second));
    clean[t] = AStarWorkspace::ThisThread().IsClean();
  };
  std::thread a(work, 0);
  std::thread b(work, 1);
  a.join();
  b.join();
  for (int t = 0; t < 2; ++t) {
    EXPECT_TRUE(clean[t]);
    EXPECT_EQ(results[t], sequential);
  }
  EXPECT_GT(std::count_if(sequential.begin(), sequential.end(), [](const auto& p) { return p.size() > 40; }),
            0);
}

}  // namespace
