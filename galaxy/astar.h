// A* path finding over the sector mapper's tile grid: the search nodes, the
// step-cost shape, the search flags, and the per-thread workspace every
// search runs in.
//
// The search itself is CSectorMapper::CalcAStarPath (sector_mapper_path.cpp).
// The caller supplies the step cost; the mapper supplies the estimate and
// the grid. Every reached tile keeps, in the workspace's cost field, the
// cost with which it was first reached; a walk back from the goal along
// falling costs gives the path.
//
// Threads: each thread that searches has its own workspace (cost field,
// open list, recorded start and target), so the main thread and the AI
// worker never share search state. The map itself is only read; whoever
// changes the map holds the game-state lock, and so does a worker while it
// searches.
//
// Clean field: between searches every cell of a workspace is unvisited. A
// search that is not inside a CAStarSearch scope restores its cells before
// CalcAStarPath returns; a scoped search restores them when the scope ends,
// so that the caller can walk the field back in between. Success or
// failure makes no difference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win_types.h"

class CSectorMapper;

// One search node: where, the cell's value when the node was made (kept,
// never decides anything), the sort key f = g + estimate, the cost g from
// the start, and the steps from the start.
struct AStarNode {
  LONG col = 0;
  LONG row = 0;
  DWORD cellValue = 0;
  DWORD f = 0;
  DWORD g = 0;
  LONG depth = 0;
};

// The cost of stepping from one tile to its neighbour at angle 45 x k (k the
// neighbour's index in the direction table); ASTAR_IMPASSABLE refuses it.
// context is handed through from CalcAStarPath unchanged.
using AStarStepCostFn = DWORD (*)(void* context, CSectorMapper* mapper, LONG fromCol, LONG fromRow,
                                  LONG toCol, LONG toRow, LONG angle, LONG flags);

constexpr DWORD ASTAR_IMPASSABLE = 31;
// At most this many nodes are open or being expanded at once.
constexpr LONG ASTAR_NODE_LIMIT = 1300;
// After the target was found impassable the search expands at most this
// many nodes more (the countdown starts here and fails on reaching 0).
constexpr LONG ASTAR_BLOCKED_TARGET_COUNTDOWN = 8;

// Search flags.
constexpr LONG ASTAR_FLAG_PASS_ON = 0x1;              // only handed to the step cost
constexpr LONG ASTAR_FLAG_STOP_NEXT_TO_TARGET = 0x2;  // succeed when the target is a free neighbour
constexpr LONG ASTAR_FLAG_PRICING = 0x8;              // always added to the step-cost flags
constexpr LONG ASTAR_FLAG_FROM_START = 0x10;          // added while the start is expanded
constexpr LONG ASTAR_FLAG_ANIMATED_PROBE = 0x20;      // the ship prices as an animated step
constexpr LONG ASTAR_FLAG_UNIFORM_COST = 0x40;        // estimate 0: expand by g alone
constexpr LONG ASTAR_FLAG_QUIET = 0x80;               // no "No path" message
constexpr LONG ASTAR_FLAG_STOP_AT_LIMIT = 0x400;      // succeed when a popped g exceeds the limit
// What the ship planner, the map lines and the trade routes pass: 0x89.
constexpr LONG ASTAR_FLAGS_PLANNER = ASTAR_FLAG_QUIET | ASTAR_FLAG_PRICING | ASTAR_FLAG_PASS_ON;

// The neighbour table of the search, the walk back and the ship's step
// cost: index k steps (column, row) and costs 3 diagonally, 2 straight.
extern const LONG g_AStarStepCol[8];
extern const LONG g_AStarStepRow[8];
extern const DWORD g_AStarBaseCost[8];

// For a ship's step cost: one bit a tile, set where something stands near
// enough that pricing the tile could meet it (an object of a met kind, on a
// tile of its own sector whose centre lies less than a tile from it on both
// axes). Each sector's bits are worked out from the sector mapper's index
// when a tile of the sector is first asked about, and kept: they are worked
// out again only when the sector's change count has moved on since, so
// searches after one another share the work while the map stands still.
// Bits keep the largest map's table at 9 KB.
//
// Threads: one table per searching thread (in its workspace); the mapper is
// only read, under the game-state lock like any search.
class AStarNearTable {
 public:
  // Makes the table fit the mapper's grid and index; a table made for
  // another grid or index starts afresh. Called before the questions of
  // each search: they hold while the mapper's grid stays as it is. The
  // mapper's tiles must be TILE_WORLD_SIZE square.
  void Prepare(const CSectorMapper& mapper);
  // Whether something stands near the tile, which must lie on the grid of
  // the mapper Prepare was last called for; the tile's sector is brought up
  // to date first.
  bool IsNear(const CSectorMapper& mapper, LONG col, LONG row) {
    const DWORD sx = m_SectorOfCol[static_cast<size_t>(col)];
    const DWORD sy = m_SectorOfRow[static_cast<size_t>(row)];
    const size_t sector = static_cast<size_t>(sy) * m_dwSectorsAcross + sx;
    const std::uint64_t count = m_pChangeCounts[sector];
    if (m_MarkedAt[sector] != count) {
      m_MarkedAt[sector] = count;
      MarkSector(mapper, sx, sy);
    }
    const size_t index = static_cast<size_t>(col) * m_lRows + row;
    return (m_Bits[index >> 6] >> (index & 63)) & 1u;
  }

 private:
  // Clears the sector's bits and sets those of its objects again.
  void MarkSector(const CSectorMapper& mapper, DWORD sx, DWORD sy);

  static constexpr std::uint64_t kNeverMarked = ~std::uint64_t{0};
  std::vector<std::uint64_t> m_Bits;  // bit index col * rows + row
  // Per sector, row by row: the change count its bits were made at; never
  // made: kNeverMarked, which no count reaches.
  std::vector<std::uint64_t> m_MarkedAt;
  std::vector<DWORD> m_SectorOfCol;  // the sector column of each tile column
  std::vector<DWORD> m_SectorOfRow;
  LONG m_lCols = 0;
  LONG m_lRows = 0;
  DWORD m_dwSectorsAcross = 0;
  DWORD m_dwSectorsDown = 0;
  DWORD m_dwPerX = 0;
  DWORD m_dwPerY = 0;
  std::uint64_t m_IndexId = 0;
  // The mapper's change counts, in the same order as m_MarkedAt (borrowed:
  // found again by each Prepare).
  const std::uint64_t* m_pChangeCounts = nullptr;
};

// One thread's search state. Obtained through ThisThread(); searches claim
// it through CAStarSearch.
class AStarWorkspace {
 public:
  // Counts of the last search, for measurements.
  struct Stats {
    DWORD expanded = 0;       // nodes whose neighbours were priced
    DWORD stepCostCalls = 0;  // calls of the step cost
  };

  static AStarWorkspace& ThisThread();

  // Every cell unvisited (the state between searches).
  bool IsClean() const;
  // A cell of the field; the unvisited value outside it.
  DWORD GetCell(LONG col, LONG row) const;
  DWORD GetUnvisited() const { return m_dwUnvisited; }
  const Stats& GetStats() const { return m_Stats; }
  bool IsClaimed() const { return m_bClaimed; }
  // The neighbour index a walk back takes from the tile: the smallest value
  // below unvisited, ties to the lower index; -1 when there is none.
  LONG NextWalkBackStep(LONG col, LONG row) const;

  // The start and the target of the search under way (or the last one);
  // the step costs read them.
  LONG m_StartCol = -1;
  LONG m_StartRow = -1;
  LONG m_TargetCol = -1;
  LONG m_TargetRow = -1;

 private:
  friend class CAStarSearch;
  friend class CSectorMapper;

  // An open node's place in the order: f in the high word and the
  // insertion number reversed in the low one. The smallest key comes out
  // first, and among equal f the newest, as in a list sorted by f where
  // each node goes before the first one of equal or greater f. One integer
  // comparison orders two nodes, and the insertion number finds the node
  // in m_Nodes, so the heap moves only keys.
  using OpenKey = unsigned long long;

  // Sizes the field for the grid (all unvisited) when it differs.
  void Prepare(LONG cols, LONG rows, DWORD unvisited);
  DWORD& Cell(LONG col, LONG row) { return m_Field[static_cast<size_t>(col) * m_lRows + row]; }
  // Whether the cell holds anything but the unvisited value: one bit of
  // m_Visited, which the expansion asks for every neighbour.
  bool IsVisited(LONG col, LONG row) const {
    const size_t index = static_cast<size_t>(col) * m_lRows + row;
    return (m_Visited[index >> 6] >> (index & 63)) & 1u;
  }
  // The neighbours of a tile (bit k for the neighbour at index k of the
  // direction table; index: the tile's cell) that lie on the grid and are
  // unvisited. The expansion walks only these: testing all eight one by one
  // took a branch each that the processor guessed wrong about as often as
  // right, the larger part of an expansion's time.
  unsigned UnvisitedNeighbours(LONG col, LONG row, size_t index) const {
    unsigned open = 0;
    if (col > 0 && row > 0 && col + 1 < m_lCols && row + 1 < m_lRows) {
      // Inside the border every neighbour is on the grid. The three rows of
      // each of the three columns are three bits in a row: three reads and
      // no branch. Bits 0..2 of a column's read are rows row-1..row+1.
      const size_t rows = static_cast<size_t>(m_lRows);
      const unsigned left = VisitedRun3(index - rows - 1);
      const unsigned middle = VisitedRun3(index - 1);
      const unsigned right = VisitedRun3(index + rows - 1);
      const unsigned visited = (left & 1u) | (left >> 1 & 1u) << 7 | (left >> 2 & 1u) << 6 |  // k 0, 7, 6
                               (middle & 1u) << 1 | (middle >> 2 & 1u) << 5 |              // k 1, 5
                               right << 2;                                                 // k 2, 3, 4
      return ~visited & 0xFFu;
    }
    for (unsigned k = 0; k < 8; ++k) {
      const LONG c = col + g_AStarStepCol[k];
      const LONG r = row + g_AStarStepRow[k];
      if (c >= 0 && r >= 0 && c < m_lCols && r < m_lRows && !IsVisited(c, r)) open |= 1u << k;
    }
    return open;
  }
  // The visited bits of cells index..index+2, as bits 0..2. m_Visited ends
  // in a spare word, so the eight bytes read never pass its end.
  unsigned VisitedRun3(size_t index) const {
    std::uint64_t bits;
    std::memcpy(&bits, reinterpret_cast<const unsigned char*>(m_Visited.data()) + (index >> 3), sizeof bits);
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "bit i of the field is bit i % 8 of byte i / 8");
    return static_cast<unsigned>(bits >> (index & 7)) & 7u;
  }
  // Always inline: the search calls it for every tile it reaches, and a
  // call there cost more than the visit.
  [[gnu::always_inline]] void Visit(LONG col, LONG row, DWORD value) {
    VisitAt(static_cast<size_t>(col) * m_lRows + row, value);
  }
  [[gnu::always_inline]] void VisitAt(size_t index, DWORD value) {
    std::uint64_t& bits = m_Visited[index >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (index & 63);
    // Only unvisited cells are written, so each cell is listed once. The bit
    // says so without reading the field, which a new cell would miss.
    if ((bits & bit) == 0) m_Touched.push_back(static_cast<DWORD>(index));
    m_Field[index] = value;
    if (value != m_dwUnvisited)
      bits |= bit;
    else
      bits &= ~bit;
  }
  // Opens a node, written in place: a node built on the stack and copied
  // in was read back before its stores had landed, a stall on every push.
  void PushOpen(LONG col, LONG row, DWORD cellValue, DWORD f, DWORD g, LONG depth) {
    const DWORD sequence = m_dwSequence++;
    // Only a cost that reaches the unvisited value leaves a pushed tile
    // unvisited, to be pushed again.
    if (sequence >= m_Nodes.size()) GrowNodes();
    AStarNode& node = m_Nodes[sequence];
    node.col = col;
    node.row = row;
    node.cellValue = cellValue;
    node.f = f;
    node.g = g;
    node.depth = depth;
    if (!m_bBuckets) {
      PushOpenHeap(f, sequence);
      return;
    }
    // f never exceeds the unvisited value, the last bucket.
    DWORD& head = m_BucketHead[f];
    m_NextInBucket[sequence] = head;
    head = sequence;
    if (m_dwOpenCount++ == 0) {
      m_dwMinF = f;
      m_dwMaxF = f;
    } else {
      m_dwMinF = f < m_dwMinF ? f : m_dwMinF;
      m_dwMaxF = f > m_dwMaxF ? f : m_dwMaxF;
    }
  }
  void GrowNodes();
  void PushOpenHeap(DWORD f, DWORD sequence);
  // The best open node into node, and its insertion number into sequence.
  bool PopOpen(AStarNode& node, DWORD& sequence);
  void ClearOpen();
  // Every touched cell back to unvisited and the open list emptied.
  void Restore();
  std::vector<DWORD> m_Field;  // [col][row] as col * rows + row
  // One bit a cell, set while the cell is not unvisited. The field of the
  // largest map is 290 KB, more than stays in cache between searches, and
  // the expansion's test of each neighbour missed it on almost every new
  // tile; the bits of the same map are 9 KB. The field itself is read only
  // by walks back and written as cells are reached.
  std::vector<std::uint64_t> m_Visited;
  LONG m_lCols = 0;
  LONG m_lRows = 0;
  // Per neighbour index k: how far the neighbour's cell lies from the
  // tile's (g_AStarStepCol[k] * rows + g_AStarStepRow[k]).
  std::ptrdiff_t m_StepIndex[8] = {};
  DWORD m_dwUnvisited = 0;
  std::vector<DWORD> m_Touched;  // cells written by the search, each once
  // The open list. Where f is bounded by a small unvisited value (the
  // game's is 0xFFFF), one stack of insertion numbers per f: the lowest
  // non-empty f, newest first, is the heap's order at constant cost.
  // Otherwise a 4-ary heap of keys, best on top.
  std::vector<OpenKey> m_Open;
  std::vector<DWORD> m_BucketHead;    // per f: the newest open node, or kNoNode
  std::vector<DWORD> m_NextInBucket;  // per node: the next older one of its f
  bool m_bBuckets = false;
  DWORD m_dwOpenCount = 0;
  DWORD m_dwMinF = 0;              // no open node has a smaller f
  DWORD m_dwMaxF = 0;              // nor a larger one
  std::vector<AStarNode> m_Nodes;  // every node of the search by insertion number
  DWORD m_dwSequence = 0;
  // The tiles with something near, for searches with a ship's step cost;
  // kept from one search to the next.
  AStarNearTable m_Near;
  bool m_bClaimed = false;
  Stats m_Stats;
};

// One search and its walk back, on the calling thread's workspace. The
// field stays as the search left it until the scope ends. Scopes do not
// nest on one thread: a second scope claims nothing and its searches fail
// (logged).
class CAStarSearch {
 public:
  explicit CAStarSearch(CSectorMapper& mapper);
  ~CAStarSearch();
  CAStarSearch(const CAStarSearch&) = delete;
  CAStarSearch& operator=(const CAStarSearch&) = delete;

  // The search of CSectorMapper::CalcAStarPath: 0 when it succeeded
  // (target reached, or ended early by flag 0x2 or 0x400), 1 when it failed.
  // best receives the fallback goal (may be null). A second run in one
  // scope restores the field first.
  LONG Run(void* context, LONG startCol, LONG startRow, AStarStepCostFn stepCost, LONG targetCol,
           LONG targetRow, LONG flags, AStarNode* best, DWORD limit, LONG maxNodes);
  bool IsClaimed() const { return m_pWorkspace != nullptr; }

 private:
  CSectorMapper& m_Mapper;
  AStarWorkspace* m_pWorkspace = nullptr;
  bool m_bRan = false;
};

// The results of a walk back besides the step count.
constexpr LONG ASTAR_WALK_STUCK = -1;     // a tile with no reached neighbour
constexpr LONG ASTAR_WALK_TOO_LONG = -2;  // more than maxSteps steps

// Walks the calling thread's cost field from (col, row) back to the
// recorded start of its last search: each step goes to the neighbour with
// the smallest value below unvisited (ties to the lower index). onStep
// (steps, fromCol, fromRow, toCol, toRow) sees each step once it is known
// to be within maxSteps. Returns the number of steps, ASTAR_WALK_STUCK or
// ASTAR_WALK_TOO_LONG. Only meaningful inside the scope of the search.
template <typename OnStep>
LONG AStarWalkBack(LONG col, LONG row, LONG maxSteps, OnStep&& onStep) {
  const AStarWorkspace& field = AStarWorkspace::ThisThread();
  LONG steps = 0;
  while (col != field.m_StartCol || row != field.m_StartRow) {
    const LONG k = field.NextWalkBackStep(col, row);
    if (k < 0) return ASTAR_WALK_STUCK;
    if (++steps > maxSteps) return ASTAR_WALK_TOO_LONG;
    const LONG nextCol = col + g_AStarStepCol[k];
    const LONG nextRow = row + g_AStarStepRow[k];
    onStep(steps, col, row, nextCol, nextRow);
    col = nextCol;
    row = nextRow;
  }
  return steps;
}
