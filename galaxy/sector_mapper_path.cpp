// CSectorMapper: A* path finding over the tile grid, on the searching
// thread's own workspace, and the paths of the map lines (BuildPath).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "core/debug_log.h"
#include "core/edition.h"
#include "galaxy/astar.h"
#include "galaxy/sector_mapper.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

const LONG g_AStarStepCol[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
const LONG g_AStarStepRow[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
const DWORD g_AStarBaseCost[8] = {3, 2, 3, 2, 3, 2, 3, 2};

namespace {

constexpr DWORD kNoNode = 0xFFFFFFFFu;
// The largest unvisited value the open list keeps one stack per f for
// (4 MB of stack heads).
constexpr DWORD kMaxBucketF = 1u << 20;

// The longest walk back BuildPath accepts: 601 tiles with both ends.
constexpr LONG kBuildPathMaxSteps = 600;
constexpr LONG kBaseBuildPathMaxNodes = 10000;

LONG Sign(LONG v) { return (v > 0) - (v < 0); }

// The spatial maps a ship's step cost meets objects in.
constexpr CSectorMapper::SpatialMap kMetMaps[] = {
    CSectorMapper::MAP_PLANETS,        CSectorMapper::MAP_SHIPS,     CSectorMapper::MAP_STARS,
    CSectorMapper::MAP_ANOMALIES,      CSectorMapper::MAP_RESOURCES, CSectorMapper::MAP_MINING_BASES,
    CSectorMapper::MAP_ASTEROID_FIELDS};

// The ship whose step cost the search may take on itself for tiles with
// nothing near them, or null: only the ship's own cost on its own map,
// where every tile's centre lies on the map and a tile's sector is the
// sector of its centre.
classStarShip* PlainPricingShip(AStarStepCostFn stepCost, void* context, const CSectorMapper& mapper) {
  if (stepCost != &classStarShip::AStarCostCallback || context == nullptr) return nullptr;
  auto* ship = static_cast<classStarShip*>(context);
  if (ship->GetSectorMapper() != &mapper) return nullptr;
  if (mapper.GetTileWidth() != static_cast<DWORD>(TILE_WORLD_SIZE) ||
      mapper.GetTileHeight() != static_cast<DWORD>(TILE_WORLD_SIZE) || mapper.GetColumns() <= 0 ||
      mapper.GetRows() <= 0 || !mapper.IsPointOnMap(TileCentre(0, 0)) ||
      !mapper.IsPointOnMap(TileCentre(mapper.GetColumns() - 1, mapper.GetRows() - 1)))
    return nullptr;
  return ship;
}

}  // namespace

// ---- The workspace ----

AStarWorkspace& AStarWorkspace::ThisThread() {
  // One per thread: the AI worker and the main thread never share a field.
  thread_local AStarWorkspace workspace;
  return workspace;
}

bool AStarWorkspace::IsClean() const {
  const auto zero = [](std::uint64_t bits) { return bits == 0; };
  return m_Touched.empty() &&
         std::all_of(m_Field.begin(), m_Field.end(), [this](DWORD v) { return v == m_dwUnvisited; }) &&
         std::all_of(m_Visited.begin(), m_Visited.end(), zero);
}

DWORD AStarWorkspace::GetCell(LONG col, LONG row) const {
  if (col < 0 || row < 0 || col >= m_lCols || row >= m_lRows) return m_dwUnvisited;
  return m_Field[static_cast<size_t>(col) * m_lRows + row];
}

LONG AStarWorkspace::NextWalkBackStep(LONG col, LONG row) const {
  DWORD best = m_dwUnvisited;
  LONG chosen = -1;
  if (col > 0 && row > 0 && col + 1 < m_lCols && row + 1 < m_lRows) {
    // Inside the border: no bounds to test, and the smallest value is kept
    // by selects rather than branches the processor would mostly guess
    // wrong.
    const DWORD* const here = m_Field.data() + static_cast<size_t>(col) * m_lRows + row;
    for (LONG k = 0; k < 8; ++k) {
      const DWORD value = here[m_StepIndex[k]];
      const bool smaller = value < best;
      best = smaller ? value : best;
      chosen = smaller ? k : chosen;
    }
    return chosen;
  }
  for (LONG k = 0; k < 8; ++k) {
    const LONG c = col + g_AStarStepCol[k];
    const LONG r = row + g_AStarStepRow[k];
    if (c < 0 || r < 0 || c >= m_lCols || r >= m_lRows) continue;
    const DWORD value = m_Field[static_cast<size_t>(c) * m_lRows + r];
    if (value < best) {
      best = value;
      chosen = k;
    }
  }
  return chosen;
}

void AStarWorkspace::Prepare(LONG cols, LONG rows, DWORD unvisited) {
  if (m_Open.capacity() < static_cast<size_t>(ASTAR_NODE_LIMIT)) m_Open.reserve(ASTAR_NODE_LIMIT);
  if (cols == m_lCols && rows == m_lRows && unvisited == m_dwUnvisited) return;
  m_lCols = cols > 0 ? cols : 0;
  m_lRows = rows > 0 ? rows : 0;
  m_dwUnvisited = unvisited;
  for (LONG k = 0; k < 8; ++k)
    m_StepIndex[k] = static_cast<std::ptrdiff_t>(g_AStarStepCol[k]) * m_lRows + g_AStarStepRow[k];
  m_Field.assign(static_cast<size_t>(m_lCols) * static_cast<size_t>(m_lRows), unvisited);
  // One spare word: a read of three bits near the end takes eight bytes.
  m_Visited.assign((m_Field.size() + 63) / 64 + 1, 0);
  m_Touched.clear();
  // A tile is pushed at most once per search (it is visited as it is
  // pushed), so the nodes of a search never outnumber the tiles.
  m_Nodes.assign(m_Field.size() + 1, AStarNode{});
  m_NextInBucket.assign(m_Nodes.size(), kNoNode);
  m_bBuckets = unvisited <= kMaxBucketF;
  m_BucketHead.assign(m_bBuckets ? static_cast<size_t>(unvisited) + 1 : 0, kNoNode);
  m_Open.clear();
  m_dwOpenCount = 0;
}

void AStarWorkspace::GrowNodes() {
  m_Nodes.resize(m_Nodes.size() * 2 + 1);
  m_NextInBucket.resize(m_Nodes.size(), kNoNode);
}

// Without buckets the open list is a 4-ary min-heap of keys; insertion
// numbers are unique, so the order is total and the heap pops exactly what
// the sorted list of the design would. Four children share a cache line.
void AStarWorkspace::PushOpenHeap(DWORD f, DWORD sequence) {
  ++m_dwOpenCount;
  const OpenKey key = (static_cast<OpenKey>(f) << 32) | static_cast<DWORD>(~sequence);
  size_t at = m_Open.size();
  m_Open.push_back(key);
  OpenKey* heap = m_Open.data();
  while (at > 0) {
    const size_t parent = (at - 1) / 4;
    if (heap[parent] <= key) break;
    heap[at] = heap[parent];
    at = parent;
  }
  heap[at] = key;
}

bool AStarWorkspace::PopOpen(AStarNode& node, DWORD& sequence) {
  if (m_dwOpenCount == 0) return false;
  --m_dwOpenCount;
  if (m_bBuckets) {
    // Some open node has f at least m_dwMinF, so the walk ends.
    while (m_BucketHead[m_dwMinF] == kNoNode) ++m_dwMinF;
    DWORD& head = m_BucketHead[m_dwMinF];
    sequence = head;
    head = m_NextInBucket[sequence];
    node = m_Nodes[sequence];
    return true;
  }
  OpenKey* heap = m_Open.data();
  sequence = ~static_cast<DWORD>(heap[0]);
  node = m_Nodes[sequence];
  const OpenKey moved = m_Open.back();
  m_Open.pop_back();
  const size_t count = m_Open.size();
  if (count == 0) return true;
  size_t at = 0;
  for (;;) {
    const size_t first = 4 * at + 1;
    if (first >= count) break;
    size_t child = first;
    if (first + 4 <= count) {
      // All four children: the smaller of two pairs, without branches.
      const size_t a = heap[first + 1] < heap[first] ? first + 1 : first;
      const size_t b = heap[first + 3] < heap[first + 2] ? first + 3 : first + 2;
      child = heap[b] < heap[a] ? b : a;
    } else {
      for (size_t c = first + 1; c < count; ++c)
        if (heap[c] < heap[child]) child = c;
    }
    if (moved <= heap[child]) break;
    heap[at] = heap[child];
    at = child;
  }
  heap[at] = moved;
  return true;
}

void AStarWorkspace::Restore() {
  for (DWORD index : m_Touched) {
    m_Field[index] = m_dwUnvisited;
    m_Visited[index >> 6] = 0;
  }
  m_Touched.clear();
  ClearOpen();
}

void AStarWorkspace::ClearOpen() {
  if (m_bBuckets && m_dwOpenCount > 0)
    std::fill(m_BucketHead.begin() + m_dwMinF, m_BucketHead.begin() + m_dwMaxF + 1, kNoNode);
  m_Open.clear();
  m_dwOpenCount = 0;
}

// ---- The tiles with something near ----

void AStarNearTable::Prepare(const CSectorMapper& mapper) {
  m_pChangeCounts = mapper.GetSectorChangeCounts();
  // A new index id comes with every resize of the grid as well.
  if (mapper.GetIndexId() == m_IndexId) return;
  m_IndexId = mapper.GetIndexId();
  m_lCols = mapper.GetColumns();
  m_lRows = mapper.GetRows();
  m_dwSectorsAcross = mapper.GetSectorsAcross();
  m_dwSectorsDown = mapper.GetSectorsDown();
  m_dwPerX = mapper.GetTilesPerSectorX();
  m_dwPerY = mapper.GetTilesPerSectorY();
  const size_t tiles =
      static_cast<size_t>(std::max<LONG>(m_lCols, 0)) * static_cast<size_t>(std::max<LONG>(m_lRows, 0));
  m_Bits.assign((tiles + 63) / 64, 0);
  m_MarkedAt.assign(static_cast<size_t>(m_dwSectorsAcross) * m_dwSectorsDown, kNeverMarked);
  m_SectorOfCol.resize(static_cast<size_t>(std::max<LONG>(m_lCols, 0)));
  m_SectorOfRow.resize(static_cast<size_t>(std::max<LONG>(m_lRows, 0)));
  for (LONG c = 0; c < m_lCols; ++c)
    m_SectorOfCol[static_cast<size_t>(c)] = mapper.TileXToSector(static_cast<DWORD>(c));
  for (LONG r = 0; r < m_lRows; ++r)
    m_SectorOfRow[static_cast<size_t>(r)] = mapper.TileYToSector(static_cast<DWORD>(r));
}

void AStarNearTable::MarkSector(const CSectorMapper& mapper, DWORD sx, DWORD sy) {
  const LONG perX = static_cast<LONG>(m_dwPerX);
  const LONG perY = static_cast<LONG>(m_dwPerY);
  const LONG col0 = static_cast<LONG>(sx) * perX;
  const LONG row0 = static_cast<LONG>(sy) * perY;
  const LONG col1 = std::min(col0 + perX, m_lCols);
  const LONG row1 = std::min(row0 + perY, m_lRows);
  // What the sector's objects marked before: each column's rows of the
  // sector are one run of bits.
  for (LONG c = col0; c < col1; ++c) {
    size_t index = static_cast<size_t>(c) * m_lRows + row0;
    const size_t end = static_cast<size_t>(c) * m_lRows + row1;
    while (index < end) {
      const size_t inWord = index & 63;
      const size_t take = std::min<size_t>(64 - inWord, end - index);
      const std::uint64_t run = take == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << take) - 1) << inWord;
      m_Bits[index >> 6] &= ~run;
      index += take;
    }
  }
  // The sector's objects of every met kind. Their lists and the objects
  // themselves are seldom in cache: all of them are asked for before the
  // first is read, so the misses overlap instead of following each other.
  const LONG key = mapper.GetSectorKey(static_cast<LONG>(sx), static_cast<LONG>(sy));
  using Entries = CSectorMapper::ObjectMap::const_iterator;
  std::pair<Entries, Entries> lists[std::size(kMetMaps)];
  for (size_t m = 0; m < std::size(kMetMaps); ++m) {
    lists[m] = mapper.GetSpatialMap(kMetMaps[m]).equal_range(key);
    if (lists[m].first != lists[m].second) __builtin_prefetch(&*lists[m].first);
  }
  for (const auto& list : lists)
    for (auto it = list.first; it != list.second; ++it)
      if (it->second != nullptr) __builtin_prefetch(&it->second->GetPosition());
  // An object is met on a tile of its sector whose centre lies less than a
  // tile from it on both axes (see the encounter test): at most the 3 x 3
  // tiles around it, each tested as that test does.
  const float size = static_cast<float>(TILE_WORLD_SIZE);
  for (const auto& list : lists)
    for (auto it = list.first; it != list.second; ++it) {
      if (it->second == nullptr) continue;
      const WorldPoint& at = it->second->GetPosition();
      if (!std::isfinite(at.x) || !std::isfinite(at.y) || std::fabs(at.x) > 1e9f || std::fabs(at.y) > 1e9f)
        continue;
      const LONG colAt = static_cast<LONG>(std::floor(at.x / size));
      const LONG rowAt = static_cast<LONG>(std::floor(at.y / size));
      const LONG firstRow = std::max(rowAt - 1, row0);
      const LONG lastRow = std::min(rowAt + 1, row1 - 1);
      // The test is separable (a centre's x follows the column alone, its y
      // the row alone): each row is tested once, not once per column.
      bool rowNear[3] = {false, false, false};
      for (LONG r = firstRow; r <= lastRow; ++r)
        rowNear[r - firstRow] = std::fabs(at.y - TileCentre(0, r).y) < size;
      for (LONG c = std::max(colAt - 1, col0); c <= std::min(colAt + 1, col1 - 1); ++c) {
        if (!(std::fabs(at.x - TileCentre(c, 0).x) < size)) continue;
        for (LONG r = firstRow; r <= lastRow; ++r) {
          if (!rowNear[r - firstRow]) continue;
          const size_t index = static_cast<size_t>(c) * m_lRows + r;
          m_Bits[index >> 6] |= std::uint64_t{1} << (index & 63);
        }
      }
    }
}

// ---- One scoped search ----

CAStarSearch::CAStarSearch(CSectorMapper& mapper) : m_Mapper(mapper) {
  AStarWorkspace& workspace = AStarWorkspace::ThisThread();
  if (workspace.m_bClaimed) {
    // A step cost that searched again would overwrite the field the outer
    // search is still filling.
    DebugError("CSectorMapper: an A* search was started inside another one on the same thread");
    return;
  }
  workspace.m_bClaimed = true;
  m_pWorkspace = &workspace;
}

CAStarSearch::~CAStarSearch() {
  if (m_pWorkspace == nullptr) return;
  m_pWorkspace->Restore();
  m_pWorkspace->m_bClaimed = false;
}

LONG CAStarSearch::Run(void* context, LONG startCol, LONG startRow, AStarStepCostFn stepCost, LONG targetCol,
                       LONG targetRow, LONG flags, AStarNode* best, DWORD limit, LONG maxNodes) {
  if (m_pWorkspace == nullptr || stepCost == nullptr) return 1;
  if (!m_Mapper.AreAStarValuesSet()) {
    DebugError("CSectorMapper::CalcAStarPath - Values for AStar are not yet set.");
    return 1;
  }
  if (!m_Mapper.IsValidTile(startCol, startRow) || !m_Mapper.IsValidTile(targetCol, targetRow)) return 1;

  AStarWorkspace& ws = *m_pWorkspace;
  if (m_bRan) ws.Restore();
  m_bRan = true;
  ws.Prepare(m_Mapper.GetColumns(), m_Mapper.GetRows(), m_Mapper.GetUnvisitedCost());
  ws.m_Stats = AStarWorkspace::Stats{};
  ws.m_dwSequence = 0;
  const DWORD unvisited = ws.m_dwUnvisited;

  ws.m_StartCol = startCol;
  ws.m_StartRow = startRow;
  ws.m_TargetCol = targetCol;
  ws.m_TargetRow = targetRow;

  ws.Visit(startCol, startRow, 0);
  ws.PushOpen(startCol, startRow, 0, 0, 0, 0);
  AStarNode start;
  start.col = startCol;
  start.row = startRow;

  // A ship's step cost on a tile with nothing near it is the base cost and
  // the direction penalty (the goal's, the base cost alone): the search
  // prices such tiles itself instead of asking every object filed in the
  // sector. The table of tiles with something near is kept between searches
  // and follows the mapper's change counts.
  classStarShip* const plainShip = PlainPricingShip(stepCost, context, m_Mapper);
  if (plainShip != nullptr) ws.m_Near.Prepare(m_Mapper);
  // The default step cost has no state and asks only the blocked tiles:
  // the search prices it itself, reading the blocked grid directly.
  const BYTE* const blocked = stepCost == &CSectorMapper::DefaultStepCostCallback &&
                                      m_Mapper.GetBlockedGrid().size() == ws.m_Field.size()
                                  ? m_Mapper.GetBlockedGrid().data()
                                  : nullptr;
  // The price of a free step in each direction for this search: the base
  // cost, and one more on each axis where the step runs against the
  // start-to-target direction (or moves where that one stands still).
  DWORD freeStepCost[8];
  for (LONG k = 0; k < 8; ++k) {
    DWORD cost = g_AStarBaseCost[k];
    if (g_AStarStepCol[k] != 0 && Sign(startCol - targetCol) != -g_AStarStepCol[k]) ++cost;
    if (g_AStarStepRow[k] != 0 && Sign(startRow - targetRow) != -g_AStarStepRow[k]) ++cost;
    freeStepCost[k] = cost;
  }
  // The last tile priced here rather than by the step cost, settled on the
  // ship at the end: the ship keeps what its last pricing left.
  struct Priced {
    LONG fromCol, fromRow, col, row, k, flags;
  };
  bool lastPlain = false;
  Priced last{};

  start.f = m_Mapper.EstimateCost(targetCol - startCol, targetRow - startRow, 0, flags);
  // The expanded node from which the tile nearest the target was reached,
  // by insertion number (its copy in m_Nodes stays as it is until the
  // search ends); none yet: the start with its estimate as f. Kept by
  // selects: whether a tile comes nearer than all before is a coin toss,
  // and as a branch it was the costliest guess of the expansion.
  DWORD bestSequence = kNoNode;
  DWORD bestH = start.f;
  LONG countdown = -1;  // running once the target proved impassable
  LONG result = 1;

  AStarNode node;
  DWORD sequence = 0;
  for (;;) {
    if (!ws.PopOpen(node, sequence)) {
      if (!(flags & ASTAR_FLAG_QUIET))
        DebugMessage("No path from %ld,%ld to %ld,%ld", static_cast<long>(startCol),
                     static_cast<long>(startRow), static_cast<long>(targetCol), static_cast<long>(targetRow));
      break;
    }
    if (node.col == targetCol && node.row == targetRow) {
      result = 0;
      break;
    }
    if ((flags & ASTAR_FLAG_STOP_AT_LIMIT) && node.g > limit) {
      result = 0;
      break;
    }
    if (--maxNodes <= 0) break;
    if (countdown > 0 && --countdown == 0) break;

    ++ws.m_Stats.expanded;
    const bool fromStart = node.col == startCol && node.row == startRow;
    const LONG costFlags = flags | ASTAR_FLAG_PRICING | (fromStart ? ASTAR_FLAG_FROM_START : 0);
    bool done = false;
    const size_t here = static_cast<size_t>(node.col) * static_cast<size_t>(ws.m_lRows) + node.row;
    // In table order, as a loop over all eight would reach them: pricing a
    // neighbour visits only that neighbour, so the others stay as found.
    for (unsigned open = ws.UnvisitedNeighbours(node.col, node.row, here); open != 0; open &= open - 1) {
      const LONG k = __builtin_ctz(open);
      const LONG col = node.col + g_AStarStepCol[k];
      const LONG row = node.row + g_AStarStepRow[k];
      const size_t index = here + static_cast<size_t>(ws.m_StepIndex[k]);
      const bool isTarget = col == targetCol && row == targetRow;
      if ((flags & ASTAR_FLAG_STOP_NEXT_TO_TARGET) && isTarget) {
        bestSequence = sequence;
        result = 0;
        done = true;
        break;
      }
      ++ws.m_Stats.stepCostCalls;
      DWORD cost = 0;
      if (blocked != nullptr) {
        cost = isTarget ? 0 : blocked[index] != 0 ? ASTAR_IMPASSABLE : freeStepCost[k];
      } else if (plainShip != nullptr && !ws.m_Near.IsNear(m_Mapper, col, row)) {
        cost = isTarget || (col == plainShip->m_GoalTile[0] && row == plainShip->m_GoalTile[1])
                   ? g_AStarBaseCost[k]
                   : freeStepCost[k];
        lastPlain = true;
        last = Priced{node.col, node.row, col, row, k, costFlags};
      } else {
        cost = stepCost(context, &m_Mapper, node.col, node.row, col, row, 45 * k, costFlags);
        lastPlain = false;
      }
      if (cost == ASTAR_IMPASSABLE) {
        ws.VisitAt(index, unvisited - 1);
        if (isTarget) countdown = ASTAR_BLOCKED_TARGET_COUNTDOWN;
        continue;
      }
      const DWORD g = node.g + cost;
      const DWORD h = m_Mapper.EstimateCost(targetCol - col, targetRow - row, 0, flags);
      // The node being expanded is still in use besides the open ones.
      if (static_cast<LONG>(ws.m_dwOpenCount) + 1 >= ASTAR_NODE_LIMIT) {
        DebugMessage("AStar no path found.");
        done = true;
        break;
      }
      // The cell holds the unvisited value until just below.
      ws.PushOpen(col, row, unvisited, std::min<DWORD>(g + h, unvisited), g, node.depth + 1);
      ws.VisitAt(index, g);
      // All ones when the tile is nearer than all before (a mask, not a
      // select: the compiler made a branch of the select).
      const DWORD nearer = 0u - static_cast<DWORD>(h < bestH);
      bestH = std::min(h, bestH);
      bestSequence = (sequence & nearer) | (bestSequence & ~nearer);
    }
    if (done) break;
  }
  if (lastPlain) {
    // Still nothing near it (a step cost priced after it may have changed
    // the map): the tests would meet nothing, so only what they leave on
    // the ship is done.
    if (ws.m_Near.IsNear(m_Mapper, last.col, last.row))
      stepCost(context, &m_Mapper, last.fromCol, last.fromRow, last.col, last.row, 45 * last.k, last.flags);
    else
      plainShip->PriceTileWithNothingNear(last.col, last.row, 45 * last.k, last.flags);
  }
  if (best != nullptr) *best = bestSequence == kNoNode ? start : ws.m_Nodes[bestSequence];
  return result;
}

// ---- The mapper's side ----

DWORD CSectorMapper::GetUnvisitedCost() const {
  const LONG shift = m_AStarParams[5];
  const DWORD value = static_cast<DWORD>(m_AStarParams[4]);
  // A shift outside the word would be undefined; such a setting leaves the
  // value unshifted.
  return shift > 0 && shift < 32 ? value >> shift : value;
}

LONG CSectorMapper::CalcAStarPath(void* context, LONG startCol, LONG startRow, AStarStepCostFn stepCost,
                                  LONG targetCol, LONG targetRow, LONG flags, AStarNode* best, DWORD limit,
                                  LONG maxNodes) {
  CAStarSearch search(*this);
  return search.Run(context, startCol, startRow, stepCost, targetCol, targetRow, flags, best, limit,
                    maxNodes);
}

DWORD CSectorMapper::GetStepCost(LONG fromCol, LONG fromRow, LONG toCol, LONG toRow, LONG angle) const {
  const AStarWorkspace& ws = AStarWorkspace::ThisThread();
  if (toCol == ws.m_TargetCol && toRow == ws.m_TargetRow) return 0;
  const LONG k = angle / 45;
  if (k < 0 || k > 7 || !IsValidTile(toCol, toRow) || IsBlocked(toCol, toRow)) return ASTAR_IMPASSABLE;
  DWORD cost = g_AStarBaseCost[k];
  if (fromCol != toCol && Sign(fromCol - toCol) != Sign(ws.m_StartCol - ws.m_TargetCol)) ++cost;
  if (fromRow != toRow && Sign(fromRow - toRow) != Sign(ws.m_StartRow - ws.m_TargetRow)) ++cost;
  return cost;
}

DWORD CSectorMapper::DefaultStepCostCallback(void*, CSectorMapper* mapper, LONG fromCol, LONG fromRow,
                                             LONG toCol, LONG toRow, LONG angle, LONG) {
  return mapper != nullptr ? mapper->GetStepCost(fromCol, fromRow, toCol, toRow, angle) : ASTAR_IMPASSABLE;
}

HRESULT CSectorMapper::BuildPath(LONG startCol, LONG startRow, LONG targetCol, LONG targetRow,
                                 std::vector<TileKey>& path) {
  path.clear();
  if (startCol == targetCol && startRow == targetRow) return E_FAIL;
  RebuildPathBlockers();
  CAStarSearch search(*this);
  AStarNode best;
  // The base game's map lines search at most 10000 nodes, whatever the map.
  const LONG maxNodes = IsBaseEdition() ? kBaseBuildPathMaxNodes : GetColumns() * GetRows();
  if (search.Run(this, startCol, startRow, DefaultStepCostCallback, targetCol, targetRow, ASTAR_FLAGS_PLANNER,
                 &best, 0, maxNodes) != 0)
    return E_FAIL;
  path.emplace_back(targetCol, targetRow);
  const LONG steps =
      AStarWalkBack(targetCol, targetRow, kBuildPathMaxSteps,
                    [&](LONG, LONG, LONG, LONG col, LONG row) { path.emplace_back(col, row); });
  if (steps == ASTAR_WALK_TOO_LONG) {
    const double dc = static_cast<double>(startCol - targetCol);
    const double dr = static_cast<double>(startRow - targetRow);
    DebugMessage("A* Path too long to calculate (%lf).  Aborting", std::sqrt(dc * dc + dr * dr));
  }
  if (steps < 0) {
    // A walk that cannot reach the start is a failed path, never a
    // repeated step off into the grid.
    path.clear();
    return E_FAIL;
  }
  return S_OK;
}

DWORD CSectorMapper::GetPathCost(LONG col, LONG row) const {
  const AStarWorkspace& ws = AStarWorkspace::ThisThread();
  if (!IsValidTile(col, row)) return GetUnvisitedCost();
  return ws.GetCell(col, row);
}

void CSectorMapper::ResetCostField(LONG, LONG) {
  AStarWorkspace& ws = AStarWorkspace::ThisThread();
  // Restores from the list of touched cells: a flood from the start could
  // miss cells when its nodes ran out.
  ws.Restore();
}

void CSectorMapper::ClearCostField() {
  AStarWorkspace& ws = AStarWorkspace::ThisThread();
  ws.Prepare(GetColumns(), GetRows(), GetUnvisitedCost());
  std::fill(ws.m_Field.begin(), ws.m_Field.end(), ws.m_dwUnvisited);
  std::fill(ws.m_Visited.begin(), ws.m_Visited.end(), 0);
  ws.m_Touched.clear();
  ws.ClearOpen();
}

void CSectorMapper::GetSearchStart(LONG& col, LONG& row) const {
  const AStarWorkspace& ws = AStarWorkspace::ThisThread();
  col = ws.m_StartCol;
  row = ws.m_StartRow;
}

void CSectorMapper::GetSearchTarget(LONG& col, LONG& row) const {
  const AStarWorkspace& ws = AStarWorkspace::ThisThread();
  col = ws.m_TargetCol;
  row = ws.m_TargetRow;
}
