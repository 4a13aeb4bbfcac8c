// CZOCMap: border bits between tiles of different owners and the outline
// polylines traced through them.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <utility>

#include "galaxy/zoc_map.h"
#include "platform/safeguards.h"

namespace {

// Outline points of each border-bit combination, as fractions of a tile
// ((0, 0) is the tile's corner). Straight runs use the edge midpoints; the
// three-sided tiles bend through the centre, the island tile rings itself.
struct OutlineShape {
  int count;
  PolyPoint points[8];
};
constexpr OutlineShape kShapes[16] = {
    {0, {}},
    {1, {{0.5f, 0.99f}}},
    {1, {{0.99f, 0.5f}}},
    {2, {{0.5f, 0.99f}, {0.99f, 0.5f}}},
    {1, {{0.5f, 0.01f}}},
    {2, {{0.5f, 0.99f}, {0.5f, 0.01f}}},
    {2, {{0.99f, 0.5f}, {0.5f, 0.01f}}},
    {3, {{0.2f, 0.99f}, {0.5f, 0.5f}, {0.2f, 0.01f}}},
    {1, {{0.01f, 0.5f}}},
    {2, {{0.5f, 0.99f}, {0.01f, 0.5f}}},
    {2, {{0.99f, 0.5f}, {0.01f, 0.5f}}},
    {3, {{0.99f, 0.2f}, {0.5f, 0.5f}, {0.01f, 0.2f}}},
    {2, {{0.5f, 0.01f}, {0.01f, 0.5f}}},
    {3, {{0.8f, 0.01f}, {0.5f, 0.5f}, {0.8f, 0.99f}}},
    {3, {{0.99f, 0.8f}, {0.5f, 0.5f}, {0.01f, 0.8f}}},
    {8,
     {{0.2f, 0.99f},
      {0.8f, 0.99f},
      {0.99f, 0.8f},
      {0.99f, 0.2f},
      {0.8f, 0.01f},
      {0.2f, 0.01f},
      {0.01f, 0.2f},
      {0.01f, 0.8f}}},
};

constexpr float kTileSize = 100.0f;

float Distance2(const PolyPoint& a, const PolyPoint& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy;
}

void FinishPolyline(Polyline& line, std::vector<Polyline>& outlines) {
  SimplifyClosedPolyline(line, CZOCMap::OUTLINE_TOLERANCE);
  outlines.push_back(std::move(line));
  line.clear();
}

// The points of one chaining, filed by cell of one tile: a cell is the run
// of `order` that holds its points' indices. A map's own tracing files the
// points of all channels at once, one cell per tile (a tile belongs to one
// channel, so each cell names its channel); a loose list of points gets
// cells of its own, over the box round its points. Per cell ([x * rows +
// y]): key, the channel whose points it holds (-1 none), a byte, so the
// search's tests of empty and foreign cells stay in cache; its run (begin
// and count, side by side), read only where the key matches.
struct OutlineCellRun {
  DWORD begin;
  DWORD count;
};
struct OutlineCellGrid {
  float originX = 0.0f;  // world position of the first cell's corner
  float originY = 0.0f;
  LONG cols = 1;
  LONG rows = 1;
  const signed char* key = nullptr;
  const OutlineCellRun* runs = nullptr;
  const DWORD* order = nullptr;
};

LONG OutlineCellCoord(float v, float origin) { return static_cast<LONG>((v - origin) / kTileSize); }

// Buffers of the calling thread, reused from call to call: a fresh
// allocation of the map's size for every channel would cost more than the
// search.
struct OutlineScratch {
  std::vector<BYTE> taken;
  // The points not taken yet, as a whole and by block of kBlock x kBlock
  // cells; a point taken swaps places with the last of its list, so each
  // list is walked in its live part alone. position: of each point in
  // remaining and in blockPoints.
  std::vector<DWORD> remaining;
  std::vector<DWORD> remainingPosition;
  std::vector<DWORD> blockStart;
  std::vector<DWORD> blockLeft;
  std::vector<DWORD> blockPoints;
  std::vector<DWORD> blockPosition;
  // The cells, and for a loose list the order of its points by cell; a
  // map's points keep the order collected.
  std::vector<signed char> cellKey;
  std::vector<OutlineCellRun> cellRuns;
  std::vector<DWORD> looseOrder;
  std::vector<DWORD> fill;
  std::vector<DWORD> identity;
  Polyline mapPoints[CZOCMap::NUM_CHANNELS];
};
OutlineScratch& OutlineBuffers() {
  thread_local OutlineScratch scratch;
  return scratch;
}

// The points of one channel not yet chained. TakeNearest finds exactly the
// point a scan of every remaining point in collection order would (the
// nearest; on equal distance the earliest collected) by searching rings of
// cells outward, and stops once every point outside the cells searched
// lies farther than the best found, from the last point's own position
// to the edge of those cells (an edge of the grid has nothing beyond it).
// Where the points left are fewer than a ring's cells, it scans them all
// instead, so no step costs more than a scan.
class PointCells {
 public:
  PointCells(const Polyline& points, const OutlineCellGrid& grid, LONG channel)
      : m_points(points), m_grid(grid), m_channel(channel), m_left(points.size()) {
    OutlineScratch& s = OutlineBuffers();
    s.taken.assign(points.size(), 0);
    m_blockCols = grid.cols / kBlock + 1;
    m_blockRows = grid.rows / kBlock + 1;
    const size_t blocks = static_cast<size_t>(m_blockCols) * static_cast<size_t>(m_blockRows);
    s.blockLeft.assign(blocks, 0);
    float extent = 0.0f;
    for (const PolyPoint& p : points) {
      ++s.blockLeft[BlockOfPoint(p)];
      extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
    }
    s.blockStart.resize(blocks);
    DWORD begin = 0;
    for (size_t b = 0; b < blocks; ++b) {
      s.blockStart[b] = begin;
      begin += s.blockLeft[b];
    }
    s.remaining.resize(points.size());
    s.remainingPosition.resize(points.size());
    s.blockPoints.resize(points.size());
    s.blockPosition.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      s.remaining[i] = static_cast<DWORD>(i);
      s.remainingPosition[i] = static_cast<DWORD>(i);
    }
    // Filled from each block's start; blockLeft counts up to its size again.
    std::fill(s.blockLeft.begin(), s.blockLeft.end(), 0);
    for (size_t i = 0; i < points.size(); ++i) {
      const size_t b = BlockOfPoint(points[i]);
      const DWORD at = s.blockStart[b] + s.blockLeft[b]++;
      s.blockPoints[at] = static_cast<DWORD>(i);
      s.blockPosition[i] = at;
    }
    // Rounding of the coordinates and of the cells they were filed in
    // grows with their size; this margin keeps it from deciding.
    m_margin = 0.5f + extent * 1e-5f;
  }

  bool Empty() const { return m_left == 0; }

  // The index of the nearest remaining point, now taken.
  size_t TakeNearest(const PolyPoint& from) {
    OutlineScratch& s = OutlineBuffers();
    Best best;
    const LONG cx = std::clamp<LONG>(OutlineCellCoord(from.x, m_grid.originX), 0, m_grid.cols - 1);
    const LONG cy = std::clamp<LONG>(OutlineCellCoord(from.y, m_grid.originY), 0, m_grid.rows - 1);
    bool found = false;
    if (m_left < 8) {
      ScanAll(s, best, from);
      found = true;
    } else {
      // The 3 x 3 cells round the last point's settle almost every step (a
      // border's next point lies within a tile), so they go first, as three
      // runs of three cells, with no test of the single cell in between.
      const LONG y0 = std::max<LONG>(cy - 1, 0);
      const LONG y1 = std::min<LONG>(cy + 1, m_grid.rows - 1);
      for (LONG x = std::max<LONG>(cx - 1, 0); x <= std::min<LONG>(cx + 1, m_grid.cols - 1); ++x) {
        const size_t column = static_cast<size_t>(x) * static_cast<size_t>(m_grid.rows);
        for (LONG y = y0; y <= y1; ++y) VisitCell(s, best, from, column + static_cast<size_t>(y));
      }
      found = Settled(best, from, cx - 1, cy - 1, cx + 1, cy + 1);
    }
    for (LONG r = 2; r <= kCellRings && !found; ++r) {
      if (static_cast<size_t>(8 * r) > m_left) {
        ScanAll(s, best, from);
        found = true;
        break;
      }
      for (LONG x = cx - r; x <= cx + r; ++x) {
        // Only the ring's own cells: its first and last columns whole, the
        // top and bottom cells of the columns between.
        const bool edgeColumn = x == cx - r || x == cx + r;
        for (LONG y = cy - r; y <= cy + r; y += edgeColumn ? 1 : 2 * r) VisitCell(s, best, from, x, y);
      }
      found = Settled(best, from, cx - r, cy - r, cx + r, cy + r);
    }
    // Far from the last point (the end of an outline): rings of blocks,
    // skipping the empty ones. Points met again are considered again, which
    // changes nothing.
    const LONG bx = cx / kBlock;
    const LONG by = cy / kBlock;
    for (LONG r = 0; !found; ++r) {
      if (static_cast<size_t>(8 * r) > m_left ||
          (bx - r <= 0 && by - r <= 0 && bx + r >= m_blockCols - 1 && by + r >= m_blockRows - 1)) {
        ScanAll(s, best, from);
        break;
      }
      for (LONG x = bx - r; x <= bx + r; ++x) {
        const bool edgeColumn = x == bx - r || x == bx + r;
        for (LONG y = by - r; y <= by + r; y += edgeColumn ? 1 : 2 * r) VisitBlock(s, best, from, x, y);
      }
      found = Settled(best, from, (bx - r) * kBlock, (by - r) * kBlock, (bx + r + 1) * kBlock - 1,
                      (by + r + 1) * kBlock - 1);
    }
    Take(s, best.index);
    return best.index;
  }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  // Rings of cells searched before rings of blocks of kBlock x kBlock cells.
  static constexpr LONG kCellRings = 3;
  static constexpr LONG kBlock = 8;
  struct Best {
    size_t index = kNone;
    float d2 = 0.0f;
  };

  void Take(OutlineScratch& s, size_t i) {
    s.taken[i] = 1;
    --m_left;
    const DWORD last = s.remaining[m_left];
    s.remaining[s.remainingPosition[i]] = last;
    s.remainingPosition[last] = s.remainingPosition[i];
    const size_t b = BlockOfPoint(m_points[i]);
    --s.blockLeft[b];
    const DWORD blockLast = s.blockPoints[s.blockStart[b] + s.blockLeft[b]];
    s.blockPoints[s.blockPosition[i]] = blockLast;
    s.blockPosition[blockLast] = s.blockPosition[i];
  }

  size_t BlockOfPoint(const PolyPoint& p) const {
    const LONG x = std::clamp<LONG>(OutlineCellCoord(p.x, m_grid.originX), 0, m_grid.cols - 1);
    const LONG y = std::clamp<LONG>(OutlineCellCoord(p.y, m_grid.originY), 0, m_grid.rows - 1);
    return static_cast<size_t>(x / kBlock) * static_cast<size_t>(m_blockRows) +
           static_cast<size_t>(y / kBlock);
  }

  // Whether no point outside cells x0..x1, y0..y1 can be as near as the
  // best found.
  bool Settled(const Best& best, const PolyPoint& from, LONG x0, LONG y0, LONG x1, LONG y1) const {
    if (best.index == kNone) return false;
    bool bounded = false;
    float clear = 0.0f;
    const auto side = [&](bool beyond, float distance) {
      if (!beyond) return;
      clear = bounded ? std::min(clear, distance) : distance;
      bounded = true;
    };
    side(x0 > 0, from.x - (m_grid.originX + static_cast<float>(x0) * kTileSize));
    side(x1 < m_grid.cols - 1, m_grid.originX + static_cast<float>(x1 + 1) * kTileSize - from.x);
    side(y0 > 0, from.y - (m_grid.originY + static_cast<float>(y0) * kTileSize));
    side(y1 < m_grid.rows - 1, m_grid.originY + static_cast<float>(y1 + 1) * kTileSize - from.y);
    if (!bounded) return true;
    clear -= m_margin;
    return clear > 0.0f && best.d2 < clear * clear;
  }

  void VisitBlock(const OutlineScratch& s, Best& best, const PolyPoint& from, LONG bx, LONG by) const {
    if (bx < 0 || by < 0 || bx >= m_blockCols || by >= m_blockRows) return;
    const size_t b = static_cast<size_t>(bx) * static_cast<size_t>(m_blockRows) + static_cast<size_t>(by);
    const DWORD* live = s.blockPoints.data() + s.blockStart[b];
    for (DWORD k = 0; k < s.blockLeft[b]; ++k) ConsiderLive(best, from, live[k]);
  }

  void Consider(const OutlineScratch& s, Best& best, const PolyPoint& from, size_t i) const {
    if (s.taken[i] == 0) ConsiderLive(best, from, i);
  }
  // A point known not taken.
  void ConsiderLive(Best& best, const PolyPoint& from, size_t i) const {
    const float d2 = Distance2(from, m_points[i]);
    if (best.index == kNone || d2 < best.d2 || (d2 == best.d2 && i < best.index)) best = {i, d2};
  }
  void ScanAll(const OutlineScratch& s, Best& best, const PolyPoint& from) const {
    for (size_t k = 0; k < m_left; ++k) ConsiderLive(best, from, s.remaining[k]);
  }
  void VisitCell(const OutlineScratch& s, Best& best, const PolyPoint& from, LONG x, LONG y) const {
    if (x < 0 || y < 0 || x >= m_grid.cols || y >= m_grid.rows) return;
    VisitCell(s, best, from,
              static_cast<size_t>(x) * static_cast<size_t>(m_grid.rows) + static_cast<size_t>(y));
  }
  void VisitCell(const OutlineScratch& s, Best& best, const PolyPoint& from, size_t cell) const {
    if (m_grid.key[cell] != m_channel) return;
    const OutlineCellRun run = m_grid.runs[cell];
    const DWORD begin = run.begin;
    const DWORD end = begin + run.count;
    for (DWORD k = begin; k < end; ++k) Consider(s, best, from, m_grid.order[k]);
  }

  const Polyline& m_points;
  const OutlineCellGrid& m_grid;
  LONG m_channel;
  size_t m_left;
  float m_margin = 0.5f;
  LONG m_blockCols = 1, m_blockRows = 1;
};

// Chains the points of one channel filed in the grid (see AssembleOutlines).
void ChainOutlines(const Polyline& points, const OutlineCellGrid& grid, LONG channel,
                   std::vector<Polyline>& outlines) {
  PointCells remaining(points, grid, channel);
  Polyline line;
  PolyPoint reference = points.front();
  while (!remaining.Empty()) {
    const PolyPoint p = points[remaining.TakeNearest(reference)];
    if (!line.empty() && Distance2(line.back(), p) > CZOCMap::OUTLINE_BREAK_D2)
      FinishPolyline(line, outlines);
    line.push_back(p);
    reference = p;
  }
  if (line.size() >= 2) FinishPolyline(line, outlines);
}

}  // namespace

void CZOCMap::UpdateBorderBits() {
  // The owners are read from their byte copies ([col][row]); outside the
  // grid counts as -1, so edge tiles get the bit toward the outside. A tile
  // is written only where its bits change: after a rebuild's clearing,
  // only the border tiles.
  const size_t rows = static_cast<size_t>(m_lRows);
  for (LONG col = 0; col < m_lCols; ++col) {
    const size_t first = static_cast<size_t>(col) * rows;
    const signed char* column = m_Owners.data() + first;
    const signed char* left = col > 0 ? column - rows : nullptr;
    const signed char* right = col + 1 < m_lCols ? column + rows : nullptr;
    for (LONG row = 0; row < m_lRows; ++row) {
      const signed char owner = column[row];
      const signed char below = row + 1 < m_lRows ? column[row + 1] : -1;
      const signed char above = row > 0 ? column[row - 1] : -1;
      BYTE bits = 0;
      if (below != owner) bits |= 1;
      if ((right != nullptr ? right[row] : -1) != owner) bits |= 2;
      if (above != owner) bits |= 4;
      if ((left != nullptr ? left[row] : -1) != owner) bits |= 8;
      if (bits != m_BorderBits[first + static_cast<size_t>(row)]) {
        m_BorderBits[first + static_cast<size_t>(row)] = bits;
        m_Tiles[first + static_cast<size_t>(row)].borderBits = bits;
      }
    }
  }
}

void CZOCMap::AddBorderPoints(LONG col, LONG row, Polyline& points) const {
  const LONG bits = GetBorderBits(col, row) & 15;
  const OutlineShape& shape = kShapes[bits];
  for (int i = 0; i < shape.count; ++i)
    points.push_back({(static_cast<float>(col) + shape.points[i].x) * kTileSize,
                      (static_cast<float>(row) + shape.points[i].y) * kTileSize});
}

void CZOCMap::AssembleOutlines(const Polyline& points, std::vector<Polyline>& outlines) {
  outlines.clear();
  if (points.empty()) return;
  float maxX = points[0].x, maxY = points[0].y;
  OutlineCellGrid grid;
  grid.originX = points[0].x;
  grid.originY = points[0].y;
  for (const PolyPoint& p : points) {
    grid.originX = std::min(grid.originX, p.x);
    grid.originY = std::min(grid.originY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  grid.cols = OutlineCellCoord(maxX, grid.originX) + 1;
  grid.rows = OutlineCellCoord(maxY, grid.originY) + 1;
  OutlineScratch& s = OutlineBuffers();
  const auto cellOf = [&](const PolyPoint& p) {
    return static_cast<size_t>(OutlineCellCoord(p.x, grid.originX)) * static_cast<size_t>(grid.rows) +
           static_cast<size_t>(OutlineCellCoord(p.y, grid.originY));
  };
  // A counting sort by cell keeps each cell's points in collection order.
  const size_t cells = static_cast<size_t>(grid.cols) * static_cast<size_t>(grid.rows);
  s.cellRuns.assign(cells, OutlineCellRun{0, 0});
  for (const PolyPoint& p : points) ++s.cellRuns[cellOf(p)].count;
  s.cellKey.resize(cells);
  s.fill.resize(cells);
  DWORD begin = 0;
  for (size_t c = 0; c < cells; ++c) {
    s.cellKey[c] = s.cellRuns[c].count != 0 ? 0 : -1;
    s.cellRuns[c].begin = begin;
    s.fill[c] = begin;
    begin += s.cellRuns[c].count;
  }
  s.looseOrder.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    s.looseOrder[s.fill[cellOf(points[i])]++] = static_cast<DWORD>(i);
  grid.key = s.cellKey.data();
  grid.runs = s.cellRuns.data();
  grid.order = s.looseOrder.data();
  ChainOutlines(points, grid, 0, outlines);
}

void CZOCMap::TraceOutlines(LONG channel) {
  if (channel < 0 || channel >= NUM_CHANNELS) return;
  m_Outlines[channel].clear();
  Polyline points;
  for (LONG col = 0; col < m_lCols; ++col)
    for (LONG row = 0; row < m_lRows; ++row)
      if (m_Tiles[static_cast<size_t>(col) * m_lRows + row].owner == channel)
        AddBorderPoints(col, row, points);
  if (!points.empty()) AssembleOutlines(points, m_Outlines[channel]);
}

void CZOCMap::TraceAllOutlines() {
  // One walk over the tiles collects every channel's points in the order
  // TraceOutlines collects each one's, and files them by tile for the
  // search: the points of a tile sit together in its channel's list. A
  // tile without border bits adds no point, and most owned tiles lie
  // inside their zone.
  OutlineScratch& s = OutlineBuffers();
  for (Polyline& points : s.mapPoints) points.clear();
  // Runs are written for the border tiles alone: the key
  // guards every other.
  s.cellKey.resize(m_Tiles.size());
  s.cellRuns.resize(m_Tiles.size());
  size_t mostPoints = 0;
  for (size_t i = 0; i < m_Tiles.size(); ++i) {
    const LONG owner = m_Owners[i];
    const LONG bits = m_BorderBits[i] & 15;
    if (owner < 0 || owner >= NUM_CHANNELS || bits == 0) {
      s.cellKey[i] = -1;
      continue;
    }
    Polyline& points = s.mapPoints[owner];
    const OutlineShape& shape = kShapes[bits];
    const auto col = static_cast<float>(i / static_cast<size_t>(m_lRows));
    const auto row = static_cast<float>(i % static_cast<size_t>(m_lRows));
    s.cellKey[i] = static_cast<signed char>(owner);
    s.cellRuns[i] = {static_cast<DWORD>(points.size()), static_cast<DWORD>(shape.count)};
    for (int k = 0; k < shape.count; ++k)
      points.push_back({(col + shape.points[k].x) * kTileSize, (row + shape.points[k].y) * kTileSize});
    mostPoints = std::max(mostPoints, points.size());
  }
  if (s.identity.size() < mostPoints) {
    s.identity.resize(mostPoints);
    std::iota(s.identity.begin(), s.identity.end(), 0u);
  }
  OutlineCellGrid grid;
  grid.cols = m_lCols;
  grid.rows = m_lRows;
  grid.key = s.cellKey.data();
  grid.runs = s.cellRuns.data();
  grid.order = s.identity.data();
  for (LONG channel = 0; channel < NUM_CHANNELS; ++channel) {
    m_Outlines[channel].clear();
    if (!s.mapPoints[channel].empty())
      ChainOutlines(s.mapPoints[channel], grid, channel, m_Outlines[channel]);
  }
}

void CZOCMap::GetOwnedTilesInRect(std::vector<TileXY>& tiles, LONG owner, LONG col0, LONG row0, LONG col1,
                                  LONG row1) const {
  if (row1 < row0) return;
  // Half the rectangle as a first guess, never more than the grid holds.
  const long long area = static_cast<long long>(col1 - col0) * (row1 - row0) / 2;
  const long long grid = static_cast<long long>(m_lCols) * m_lRows;
  if (area > 0) tiles.reserve(tiles.size() + static_cast<size_t>(area < grid ? area : grid));
  for (LONG row = row0; row <= row1; ++row)
    for (LONG col = col0; col <= col1; ++col)
      if (GetOwner(col, row) == owner) tiles.push_back({static_cast<SHORT>(col), static_cast<SHORT>(row)});
}
