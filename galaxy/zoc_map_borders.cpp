// CZOCMap: border bits between tiles of different owners and the outline
// polylines traced through them.
#include <algorithm>
#include <cstddef>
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

// The points not yet chained, filed by cell of one tile. TakeNearest finds
// exactly the point a scan of every remaining point in collection order
// would (the nearest; on equal distance the earliest collected) by
// searching rings of cells outward, and stops once no farther ring can hold
// anything as near. Where the points left are fewer than a ring's cells, it
// scans them all instead, so no step costs more than a scan. The cell
// index lives in buffers of the calling thread, reused from call to call:
// a fresh allocation of the map's size for every channel would cost more
// than the search.
class PointCells {
 public:
  explicit PointCells(const Polyline& points) : m_points(points), m_left(points.size()) {
    float maxX = points[0].x, maxY = points[0].y;
    m_minX = points[0].x;
    m_minY = points[0].y;
    for (const PolyPoint& p : points) {
      m_minX = std::min(m_minX, p.x);
      m_minY = std::min(m_minY, p.y);
      maxX = std::max(maxX, p.x);
      maxY = std::max(maxY, p.y);
    }
    m_cols = CellX(maxX) + 1;
    m_rows = CellY(maxY) + 1;
    Scratch& s = Buffers();
    s.taken.assign(points.size(), 0);
    // A counting sort by cell keeps each cell's points in collection order.
    s.start.assign(static_cast<size_t>(m_cols) * static_cast<size_t>(m_rows) + 1, 0);
    for (const PolyPoint& p : points) ++s.start[CellOf(p) + 1];
    for (size_t c = 1; c < s.start.size(); ++c) s.start[c] += s.start[c - 1];
    s.order.resize(points.size());
    s.fill.assign(s.start.begin(), s.start.end() - 1);
    for (size_t i = 0; i < points.size(); ++i) s.order[s.fill[CellOf(points[i])]++] = static_cast<DWORD>(i);
    m_blockCols = m_cols / kBlock + 1;
    m_blockRows = m_rows / kBlock + 1;
    s.blockLeft.assign(static_cast<size_t>(m_blockCols) * static_cast<size_t>(m_blockRows), 0);
    for (const PolyPoint& p : points) ++s.blockLeft[BlockOf(CellX(p.x), CellY(p.y))];
  }

  bool Empty() const { return m_left == 0; }

  // The index of the nearest remaining point, now taken.
  size_t TakeNearest(const PolyPoint& from) {
    Scratch& s = Buffers();
    Best best;
    const LONG cx = CellX(from.x);
    const LONG cy = CellY(from.y);
    bool found = false;
    for (LONG r = 0; r <= kCellRings && !found; ++r) {
      if (static_cast<size_t>(8 * r) > m_left) {
        for (size_t i = 0; i < m_points.size(); ++i) Consider(s, best, from, i);
        found = true;
        break;
      }
      for (LONG x = cx - r; x <= cx + r; ++x) {
        // Only the ring's own cells: its first and last columns whole, the
        // top and bottom cells of the columns between.
        const bool edgeColumn = x == cx - r || x == cx + r;
        for (LONG y = cy - r; y <= cy + r; y += edgeColumn ? 1 : 2 * r) VisitCell(s, best, from, x, y);
      }
      found = Settled(best, r);
    }
    // Far from the last point (the end of an outline): rings of blocks,
    // skipping the empty ones. Points met again are considered again, which
    // changes nothing.
    const LONG bx = BlockX(cx);
    const LONG by = BlockY(cy);
    for (LONG r = 0; !found; ++r) {
      if (static_cast<size_t>(8 * r) > m_left ||
          (bx - r <= 0 && by - r <= 0 && bx + r >= m_blockCols - 1 && by + r >= m_blockRows - 1)) {
        for (size_t i = 0; i < m_points.size(); ++i) Consider(s, best, from, i);
        break;
      }
      for (LONG x = bx - r; x <= bx + r; ++x) {
        const bool edgeColumn = x == bx - r || x == bx + r;
        for (LONG y = by - r; y <= by + r; y += edgeColumn ? 1 : 2 * r) VisitBlock(s, best, from, x, y);
      }
      // A block beyond this ring starts at least r blocks' cells and one
      // cell away from the last point's cell.
      found = Settled(best, r * kBlock);
    }
    s.taken[best.index] = 1;
    --s.blockLeft[BlockOf(CellX(m_points[best.index].x), CellY(m_points[best.index].y))];
    --m_left;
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
  struct Scratch {
    std::vector<BYTE> taken;
    std::vector<DWORD> start;  // per cell, where its points begin in order
    std::vector<DWORD> fill;
    std::vector<DWORD> order;  // point indices by cell
    std::vector<DWORD> blockLeft;  // per block, the points not taken yet
  };
  static Scratch& Buffers() {
    thread_local Scratch scratch;
    return scratch;
  }

  LONG CellX(float x) const { return static_cast<LONG>((x - m_minX) / kTileSize); }
  LONG CellY(float y) const { return static_cast<LONG>((y - m_minY) / kTileSize); }
  size_t CellOf(const PolyPoint& p) const {
    return static_cast<size_t>(CellX(p.x)) * static_cast<size_t>(m_rows) + static_cast<size_t>(CellY(p.y));
  }

  LONG BlockX(LONG cellX) const { return cellX / kBlock; }
  LONG BlockY(LONG cellY) const { return cellY / kBlock; }
  size_t BlockOf(LONG cellX, LONG cellY) const {
    return static_cast<size_t>(BlockX(cellX)) * static_cast<size_t>(m_blockRows) +
           static_cast<size_t>(BlockY(cellY));
  }

  // Every point outside the cells within `cells` of the last point's cell
  // lies more than that many tiles away; a margin of one world unit keeps
  // rounding from deciding.
  static bool Settled(const Best& best, LONG cells) {
    const float clear = static_cast<float>(cells) * kTileSize - 1.0f;
    return best.index != kNone && clear > 0.0f && best.d2 < clear * clear;
  }

  void VisitBlock(const Scratch& s, Best& best, const PolyPoint& from, LONG bx, LONG by) const {
    if (bx < 0 || by < 0 || bx >= m_blockCols || by >= m_blockRows) return;
    if (s.blockLeft[static_cast<size_t>(bx) * static_cast<size_t>(m_blockRows) + static_cast<size_t>(by)] ==
        0)
      return;
    for (LONG x = bx * kBlock; x < (bx + 1) * kBlock; ++x)
      for (LONG y = by * kBlock; y < (by + 1) * kBlock; ++y) VisitCell(s, best, from, x, y);
  }

  void Consider(const Scratch& s, Best& best, const PolyPoint& from, size_t i) const {
    if (s.taken[i] != 0) return;
    const float d2 = Distance2(from, m_points[i]);
    if (best.index == kNone || d2 < best.d2 || (d2 == best.d2 && i < best.index)) best = {i, d2};
  }
  void VisitCell(const Scratch& s, Best& best, const PolyPoint& from, LONG x, LONG y) const {
    if (x < 0 || y < 0 || x >= m_cols || y >= m_rows) return;
    const size_t cell = static_cast<size_t>(x) * static_cast<size_t>(m_rows) + static_cast<size_t>(y);
    for (DWORD k = s.start[cell]; k < s.start[cell + 1]; ++k) Consider(s, best, from, s.order[k]);
  }

  const Polyline& m_points;
  size_t m_left;
  float m_minX = 0.0f, m_minY = 0.0f;
  LONG m_cols = 1, m_rows = 1;
  LONG m_blockCols = 1, m_blockRows = 1;
};

}  // namespace

void CZOCMap::UpdateBorderBits() {
  // The owners are read straight from the storage ([col][row]); outside
  // the grid counts as -1, so edge tiles get the bit toward the outside.
  const size_t rows = static_cast<size_t>(m_lRows);
  for (LONG col = 0; col < m_lCols; ++col) {
    Tile* column = m_Tiles.data() + static_cast<size_t>(col) * rows;
    const Tile* left = col > 0 ? column - rows : nullptr;
    const Tile* right = col + 1 < m_lCols ? column + rows : nullptr;
    for (LONG row = 0; row < m_lRows; ++row) {
      Tile& tile = column[row];
      const LONG owner = tile.owner;
      const LONG below = row + 1 < m_lRows ? column[row + 1].owner : -1;
      const LONG above = row > 0 ? column[row - 1].owner : -1;
      LONG bits = 0;
      if (below != owner) bits |= 1;
      if ((right != nullptr ? right[row].owner : -1) != owner) bits |= 2;
      if (above != owner) bits |= 4;
      if ((left != nullptr ? left[row].owner : -1) != owner) bits |= 8;
      tile.borderBits = bits;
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
  PointCells remaining(points);
  Polyline line;
  PolyPoint reference = points.front();
  while (!remaining.Empty()) {
    const PolyPoint p = points[remaining.TakeNearest(reference)];
    if (!line.empty() && Distance2(line.back(), p) > OUTLINE_BREAK_D2) FinishPolyline(line, outlines);
    line.push_back(p);
    reference = p;
  }
  if (line.size() >= 2) FinishPolyline(line, outlines);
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
  // TraceOutlines collects each one's.
  // A tile without border bits adds no point, and most owned tiles lie
  // inside their zone.
  Polyline points[NUM_CHANNELS];
  for (LONG col = 0; col < m_lCols; ++col) {
    for (LONG row = 0; row < m_lRows; ++row) {
      const Tile& tile = m_Tiles[static_cast<size_t>(col) * m_lRows + row];
      if (tile.owner >= 0 && tile.owner < NUM_CHANNELS && (tile.borderBits & 15) != 0)
        AddBorderPoints(col, row, points[tile.owner]);
    }
  }
  for (LONG channel = 0; channel < NUM_CHANNELS; ++channel) {
    m_Outlines[channel].clear();
    if (!points[channel].empty()) AssembleOutlines(points[channel], m_Outlines[channel]);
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
