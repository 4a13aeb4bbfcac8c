// CZOCMap: border bits between tiles of different owners and the outline
// polylines traced through them.
#include <cstddef>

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

}  // namespace

void CZOCMap::UpdateBorderBits() {
  for (LONG col = 0; col < m_lCols; ++col) {
    for (LONG row = 0; row < m_lRows; ++row) {
      Tile& tile = m_Tiles[static_cast<size_t>(col) * m_lRows + row];
      // GetOwner answers -1 outside the grid, so edge tiles get the bit
      // toward the outside.
      LONG bits = 0;
      if (GetOwner(col, row + 1) != tile.owner) bits |= 1;
      if (GetOwner(col + 1, row) != tile.owner) bits |= 2;
      if (GetOwner(col, row - 1) != tile.owner) bits |= 4;
      if (GetOwner(col - 1, row) != tile.owner) bits |= 8;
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
  // The remaining points keep their collection order, so the linear scan
  // below gives equal distances to the earliest collected point; erasing
  // keeps that order. O(n^2) in all, without sorting after every point.
  Polyline remaining(points);
  Polyline line;
  PolyPoint reference = points.front();
  while (!remaining.empty()) {
    size_t nearest = 0;
    float best = Distance2(reference, remaining[0]);
    for (size_t i = 1; i < remaining.size(); ++i) {
      const float d2 = Distance2(reference, remaining[i]);
      if (d2 < best) {
        best = d2;
        nearest = i;
      }
    }
    const PolyPoint p = remaining[nearest];
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(nearest));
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
  for (LONG channel = 0; channel < NUM_CHANNELS; ++channel) TraceOutlines(channel);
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
