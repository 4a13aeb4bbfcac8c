// A* path search on the largest map with a ship's step cost, the way the
// ship planner searches (flags 0x89, at most 1000 nodes): corner to corner
// and 1,000 random pairs. Beside each search runs the reference, a plain
// implementation of the design's own algorithm (node blocks of 50 with a
// free list, an open list kept sorted by insertion, a reset that floods the
// field back from the start). Prints per search p50 and p99 times, nodes
// expanded and step-cost calls for both, their ratios, how many pairs the
// two answer with different paths (expected 0), and how many allocations a
// round of searches and step building makes once warmed up (expected 0).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/bench_map.h"
#include "bench/best_of_runs.h"
#include "bench/counting_new.h"
#include "core/debug_log.h"
#include "galaxy/astar.h"
#include "platform/safeguards.h"

namespace {

using Tile = CSectorMapper::TileKey;
using Clock = std::chrono::steady_clock;
using qvbench::Micros;

constexpr LONG kPlannerNodes = 1000;
constexpr int kPairs = 1000;

// ---- The reference: the design's search as written ----

class ReferenceAStar {
 public:
  struct Stats {
    DWORD expanded = 0;
    DWORD stepCostCalls = 0;
  };

  explicit ReferenceAStar(CSectorMapper& mapper)
      : m_Mapper(mapper),
        m_lCols(mapper.GetColumns()),
        m_lRows(mapper.GetRows()),
        m_dwUnvisited(mapper.GetUnvisitedCost()),
        m_Field(static_cast<size_t>(m_lCols) * m_lRows, m_dwUnvisited) {
    AllocateBlock();
  }
  ~ReferenceAStar() {
    while (m_pBlocks != nullptr) {
      Block* next = m_pBlocks->next;
      delete m_pBlocks;
      m_pBlocks = next;
    }
  }

  LONG Search(void* context, LONG sc, LONG sr, AStarStepCostFn stepCost, LONG tc, LONG tr, LONG flags,
              LONG maxNodes) {
    m_Stats = Stats{};
    // The step cost reads the search's start and target from the thread's
    // record, as it does for the real search.
    AStarWorkspace& record = AStarWorkspace::ThisThread();
    record.m_StartCol = sc;
    record.m_StartRow = sr;
    record.m_TargetCol = tc;
    record.m_TargetRow = tr;
    Node* start = AllocNode();
    *start = Node{sc, sr, 0, 0, 0, 0, nullptr};
    Cell(sc, sr) = 0;
    PushFront(start);
    DWORD bestH = m_Mapper.EstimateCost(tc - sc, tr - sr, 0, flags);
    LONG countdown = -1;
    for (;;) {
      Node* node = PopFront();
      if (node == nullptr) return 1;
      if (node->col == tc && node->row == tr) {
        FreeNode(node);
        return 0;
      }
      if (--maxNodes <= 0 || (countdown > 0 && --countdown == 0)) {
        FreeNode(node);
        return 1;
      }
      ++m_Stats.expanded;
      const LONG costFlags =
          flags | ASTAR_FLAG_PRICING | (node->col == sc && node->row == sr ? ASTAR_FLAG_FROM_START : 0);
      for (LONG k = 0; k < 8; ++k) {
        const LONG col = node->col + g_AStarStepCol[k];
        const LONG row = node->row + g_AStarStepRow[k];
        if (!m_Mapper.IsValidTile(col, row) || Cell(col, row) != m_dwUnvisited) continue;
        ++m_Stats.stepCostCalls;
        const DWORD cost = stepCost(context, &m_Mapper, node->col, node->row, col, row, 45 * k, costFlags);
        if (cost == ASTAR_IMPASSABLE) {
          Cell(col, row) = m_dwUnvisited - 1;
          if (col == tc && row == tr) countdown = ASTAR_BLOCKED_TARGET_COUNTDOWN;
          continue;
        }
        const DWORD g = node->g + cost;
        const DWORD h = m_Mapper.EstimateCost(tc - col, tr - row, 0, flags);
        Node* next = AllocNode();
        if (next == nullptr) {
          FreeNode(node);
          return 1;
        }
        *next = Node{col, row, Cell(col, row), std::min(g + h, m_dwUnvisited), g, node->depth + 1, nullptr};
        InsertSorted(next);
        Cell(col, row) = g;
        if (h < bestH) bestH = h;
      }
      FreeNode(node);
    }
  }

  // The design's reset: a flood from the start over every cell that is not
  // unvisited, with pooled nodes.
  void Reset(LONG col, LONG row) {
    ReleaseOpen();
    Cell(col, row) = m_dwUnvisited;
    Node* first = AllocNode();
    *first = Node{col, row, 0, 0, 0, 0, nullptr};
    PushFront(first);
    while (Node* node = PopFront()) {
      for (LONG k = 0; k < 8; ++k) {
        const LONG c = node->col + g_AStarStepCol[k];
        const LONG r = node->row + g_AStarStepRow[k];
        if (!m_Mapper.IsValidTile(c, r) || Cell(c, r) == m_dwUnvisited) continue;
        Cell(c, r) = m_dwUnvisited;
        if (Node* next = AllocNode()) {
          *next = Node{c, r, 0, 0, 0, 0, nullptr};
          PushFront(next);
        }
      }
      FreeNode(node);
    }
  }

  // The path from the target back to the start, as the ship's walk takes
  // it; empty when the walk cannot reach the start.
  std::vector<Tile> WalkBack(LONG sc, LONG sr, LONG tc, LONG tr) const {
    std::vector<Tile> path{{tc, tr}};
    LONG col = tc;
    LONG row = tr;
    while (col != sc || row != sr) {
      DWORD best = m_dwUnvisited;
      LONG chosen = -1;
      for (LONG k = 0; k < 8; ++k) {
        const LONG c = col + g_AStarStepCol[k];
        const LONG r = row + g_AStarStepRow[k];
        if (!m_Mapper.IsValidTile(c, r)) continue;
        const DWORD value = m_Field[static_cast<size_t>(c) * m_lRows + r];
        if (value < best) {
          best = value;
          chosen = k;
        }
      }
      if (chosen < 0 || path.size() > 600) return {};
      col += g_AStarStepCol[chosen];
      row += g_AStarStepRow[chosen];
      path.emplace_back(col, row);
    }
    return path;
  }

  const Stats& GetStats() const { return m_Stats; }

 private:
  struct Node {
    LONG col, row;
    DWORD cell, f, g;
    LONG depth;
    Node* next;
  };
  struct Block {
    Node nodes[50];
    Block* next;
  };

  DWORD& Cell(LONG col, LONG row) { return m_Field[static_cast<size_t>(col) * m_lRows + row]; }

  Node* AllocNode() {
    if (m_lInUse == ASTAR_NODE_LIMIT) return nullptr;
    if (m_pFree == nullptr) AllocateBlock();
    Node* node = m_pFree;
    m_pFree = node->next;
    ++m_lInUse;
    return node;
  }
  void FreeNode(Node* node) {
    node->next = m_pFree;
    m_pFree = node;
    --m_lInUse;
  }
  void AllocateBlock() {
    Block* block = new Block();
    block->next = m_pBlocks;
    m_pBlocks = block;
    for (Node& node : block->nodes) {
      node.next = m_pFree;
      m_pFree = &node;
    }
  }
  // Before the first open node whose f is at least the new one's: among
  // equal f the newest comes first.
  void InsertSorted(Node* node) {
    Node** at = &m_pOpen;
    while (*at != nullptr && (*at)->f < node->f) at = &(*at)->next;
    node->next = *at;
    *at = node;
  }
  void PushFront(Node* node) {
    node->next = m_pOpen;
    m_pOpen = node;
  }
  Node* PopFront() {
    Node* node = m_pOpen;
    if (node != nullptr) m_pOpen = node->next;
    return node;
  }
  void ReleaseOpen() {
    while (Node* node = PopFront()) {
      node->next = m_pFree;
      m_pFree = node;
    }
    m_lInUse = 0;
  }

  CSectorMapper& m_Mapper;
  LONG m_lCols;
  LONG m_lRows;
  DWORD m_dwUnvisited;
  std::vector<DWORD> m_Field;
  Node* m_pFree = nullptr;
  Node* m_pOpen = nullptr;
  Block* m_pBlocks = nullptr;
  LONG m_lInUse = 0;
  Stats m_Stats;
};

// ---- Measurements ----

struct Sample {
  double micros = 0.0;
  DWORD expanded = 0;
  DWORD stepCostCalls = 0;
};

struct SearchFigures {
  double p50 = 0.0;
  double p99 = 0.0;
  double expanded = 0.0;
  double stepCostCalls = 0.0;
};

SearchFigures SummariseSearches(std::vector<Sample> samples) {
  SearchFigures out;
  if (samples.empty()) return out;
  std::vector<double> times;
  for (const Sample& s : samples) {
    times.push_back(s.micros);
    out.expanded += s.expanded;
    out.stepCostCalls += s.stepCostCalls;
  }
  std::sort(times.begin(), times.end());
  out.p50 = times[times.size() / 2];
  out.p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
  out.expanded /= static_cast<double>(samples.size());
  out.stepCostCalls /= static_cast<double>(samples.size());
  return out;
}

// One search of the ship from one tile to another on the thread's
// workspace; the path (target first) or empty.
// The step cost the searches use: the ship's, or the mapper's default over
// the blocked tiles (the search's own speed, with a cheap cost).
struct Cost {
  AStarStepCostFn fn;
  void* context;
};

std::vector<Tile> OurSearch(CSectorMapper& mapper, classStarShip& ship, const Cost& cost, Tile from, Tile to,
                            Sample& sample) {
  std::vector<Tile> path;
  ship.SetTilePosition(from.first, from.second);
  ship.m_GoalTile[0] = to.first;
  ship.m_GoalTile[1] = to.second;
  const auto t0 = Clock::now();
  {
    CAStarSearch search(mapper);
    if (search.Run(cost.context, from.first, from.second, cost.fn, to.first, to.second, ASTAR_FLAGS_PLANNER,
                   nullptr, 0, kPlannerNodes) == 0) {
      path.emplace_back(to);
      if (AStarWalkBack(to.first, to.second, 600,
                        [&](LONG, LONG, LONG, LONG c, LONG r) { path.emplace_back(c, r); }) < 0)
        path.clear();
    }
    const AStarWorkspace::Stats& stats = AStarWorkspace::ThisThread().GetStats();
    sample.expanded = stats.expanded;
    sample.stepCostCalls = stats.stepCostCalls;
  }
  sample.micros = Micros(t0, Clock::now());
  return path;
}

std::vector<Tile> ReferenceSearch(ReferenceAStar& reference, classStarShip& ship, const Cost& cost, Tile from,
                                  Tile to, Sample& sample) {
  std::vector<Tile> path;
  ship.SetTilePosition(from.first, from.second);
  ship.m_GoalTile[0] = to.first;
  ship.m_GoalTile[1] = to.second;
  const auto t0 = Clock::now();
  if (reference.Search(cost.context, from.first, from.second, cost.fn, to.first, to.second,
                       ASTAR_FLAGS_PLANNER, kPlannerNodes) == 0)
    path = reference.WalkBack(from.first, from.second, to.first, to.second);
  reference.Reset(from.first, from.second);
  sample.micros = Micros(t0, Clock::now());
  sample.expanded = reference.GetStats().expanded;
  sample.stepCostCalls = reference.GetStats().stepCostCalls;
  return path;
}

void PrintSearchFigures(const char* what, const SearchFigures& ours, const SearchFigures& ref, int differing,
                        int found, int pairs) {
  auto ratio = [](double a, double b) { return b > 0.0 ? a / b : 0.0; };
  std::printf("A* %s: %d of %d found, %d paths differ from the reference\n", what, found, pairs, differing);
  std::printf("  %-22s %12s %12s %8s\n", "", "ours", "reference", "ratio");
  std::printf("  %-22s %10.1fus %10.1fus %7.2fx\n", "p50 per search", ours.p50, ref.p50,
              ratio(ref.p50, ours.p50));
  std::printf("  %-22s %10.1fus %10.1fus %7.2fx\n", "p99 per search", ours.p99, ref.p99,
              ratio(ref.p99, ours.p99));
  std::printf("  %-22s %12.1f %12.1f %7.2fx\n", "nodes expanded", ours.expanded, ref.expanded,
              ratio(ref.expanded, ours.expanded));
  std::printf("  %-22s %12.1f %12.1f %7.2fx\n", "step-cost calls", ours.stepCostCalls, ref.stepCostCalls,
              ratio(ref.stepCostCalls, ours.stepCostCalls));
}

// targetMicros: the p50 the architecture asks of such a search (1 ms across
// the map, 50 us for a typical AI query).
void Compare(const char* what, CSectorMapper& mapper, classStarShip& ship, const Cost& cost,
             ReferenceAStar& reference, const std::vector<std::pair<Tile, Tile>>& pairs, int rounds,
             double targetMicros) {
  std::vector<Sample> ours;
  std::vector<Sample> ref;
  int differing = 0;
  int found = 0;
  for (int round = 0; round < rounds; ++round)
    for (const auto& pair : pairs) {
      Sample a;
      Sample b;
      const std::vector<Tile> pathA = OurSearch(mapper, ship, cost, pair.first, pair.second, a);
      const std::vector<Tile> pathB = ReferenceSearch(reference, ship, cost, pair.first, pair.second, b);
      ours.push_back(a);
      ref.push_back(b);
      if (round == 0) {
        differing += pathA != pathB ? 1 : 0;
        found += pathA.empty() ? 0 : 1;
      }
    }
  const SearchFigures o = SummariseSearches(ours);
  const SearchFigures r = SummariseSearches(ref);
  PrintSearchFigures(what, o, r, differing, found, static_cast<int>(pairs.size()));
  const double speedUp = o.p50 > 0.0 ? r.p50 / o.p50 : 0.0;
  std::printf("  target: p50 at least 5x the reference's speed: %.2fx, %s\n", speedUp,
              speedUp >= 5.0 ? "met" : "missed");
  std::printf("  target: p50 at most %.0fus: %.1fus, %s\n", targetMicros, o.p50,
              o.p50 <= targetMicros ? "met" : "missed");
}

// Allocations of a round of searches and of building their steps into a
// ship's queue, after one warm-up round. A search that writes a debug-log
// line (a node limit reached) allocates for the formatting; those are
// counted apart.
long LogSize(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return 0;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fclose(file);
  return size;
}

void CountAllocations(CSectorMapper& mapper, classStarShip& ship,
                      const std::vector<std::pair<Tile, Tile>>& pairs, const char* logPath) {
  unsigned long searchAllocations = 0;
  unsigned long logAllocations = 0;
  auto round = [&](bool count) {
    for (const auto& pair : pairs) {
      const unsigned long before = qvbench::AllocationCount();
      const long logBefore = LogSize(logPath);
      ship.SetTilePosition(pair.first.first, pair.first.second);
      ship.m_GoalTile[0] = pair.second.first;
      ship.m_GoalTile[1] = pair.second.second;
      {
        CAStarSearch search(mapper);
        if (search.Run(&ship, pair.first.first, pair.first.second, classStarShip::AStarCostCallback,
                       pair.second.first, pair.second.second, ASTAR_FLAGS_PLANNER, nullptr, 0,
                       kPlannerNodes) == 0) {
          ship.ClearMoveSteps(true);
          ship.AStarPathToMoveGoals(pair.second.first, pair.second.second, ASTAR_FLAGS_PLANNER);
        }
      }
      if (!count) continue;
      const unsigned long made = qvbench::AllocationCount() - before;
      (LogSize(logPath) != logBefore ? logAllocations : searchAllocations) += made;
    }
  };
  round(false);
  round(true);
  std::printf(
      "allocations in %zu warm searches with their move steps: %lu (expected 0), and %lu in searches "
      "that wrote a debug-log line\n",
      pairs.size(), searchAllocations, logAllocations);
}

}  // namespace

int main() {
  const char* logPath = "/tmp/astar_bench_debug.err";
  std::remove(logPath);
  SetDebugFile(logPath);
  qvbench::BenchMap map;
  CSectorMapper& mapper = map.Mapper();
  classStarShip* ship = map.AddShip(0, 0, 0);
  mapper.RemoveShip(ship);  // priced from wherever it is put, never met by itself
  ship->m_lMovesPerTurn = 5;
  ReferenceAStar reference(mapper);

  auto freeNear = [&](LONG col, LONG row) {
    for (LONG r = 0; r < 10; ++r)
      for (LONG dc = -r; dc <= r; ++dc)
        for (LONG dr = -r; dr <= r; ++dr)
          if (mapper.IsValidTile(col + dc, row + dr) && !map.IsTaken(col + dc, row + dr))
            return Tile(col + dc, row + dr);
    return Tile(col, row);
  };
  const LONG last = qvbench::BenchMap::kTiles - 1;
  const std::vector<std::pair<Tile, Tile>> corners{{freeNear(0, 0), freeNear(last, last)},
                                                   {freeNear(last, 0), freeNear(0, last)}};
  std::vector<std::pair<Tile, Tile>> pairs;
  for (int i = 0; i < kPairs; ++i) pairs.emplace_back(map.RandomFreeTile(), map.RandomFreeTile());

  std::printf("map: %ld x %ld tiles, 213 stars, 511 planets, 300 anomalies; flags 0x%lx, at most %ld nodes\n",
              static_cast<long>(mapper.GetColumns()), static_cast<long>(mapper.GetRows()),
              static_cast<unsigned long>(ASTAR_FLAGS_PLANNER), static_cast<long>(kPlannerNodes));
  const Cost shipCost{classStarShip::AStarCostCallback, ship};
  Compare("corner to corner", mapper, *ship, shipCost, reference, corners, 50, 1000.0);
  Compare("1000 random pairs", mapper, *ship, shipCost, reference, pairs, 1, 50.0);
  // The same pairs with the mapper's default cost over the blocked stars,
  // planets and anomalies: what the open list itself costs.
  mapper.RebuildPathBlockers();
  const Cost defaultCost{CSectorMapper::DefaultStepCostCallback, &mapper};
  Compare("1000 random pairs, default step cost", mapper, *ship, defaultCost, reference, pairs, 1, 50.0);
  mapper.ClearBlocked();
  CountAllocations(mapper, *ship, pairs, logPath);
  std::remove(logPath);
  return 0;
}
