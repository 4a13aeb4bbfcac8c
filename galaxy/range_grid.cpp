// CRangeGrid: distances to the nearest supply source per slot.
#include "galaxy/range_grid.h"

#include <algorithm>
#include <cmath>

#include "galaxy/zoc_map.h"
#include "platform/safeguards.h"

namespace {

// The source's own tile plus SOURCE_REACH tiles on either side.
constexpr LONG kWindow = 2 * CRangeGrid::SOURCE_REACH + 1;

// The distance of every offset in a source's window, computed once: the
// update then only takes minimums.
const float* WindowDistances() {
  static const std::vector<float> table = [] {
    std::vector<float> t(static_cast<size_t>(kWindow) * kWindow);
    for (LONG dc = 0; dc < kWindow; ++dc)
      for (LONG dr = 0; dr < kWindow; ++dr) {
        const LONG x = dc - CRangeGrid::SOURCE_REACH;
        const LONG y = dr - CRangeGrid::SOURCE_REACH;
        // The centre entry is 0 and a diagonal neighbour about 1.414. The window is square, so its
        // corners hold distances greater than SOURCE_REACH.
        t[static_cast<size_t>(dc) * kWindow + dr] =
            static_cast<float>(std::sqrt(static_cast<double>(x * x + y * y)));
      }
    return t;
  }();
  return table.data();
}

}  // namespace

CRangeGrid::CRangeGrid() { Resize(1, 1); }

// Discards every stored distance, so each channel needs an update afterwards. Negative sizes
// become 0 and leave the planes empty.
void CRangeGrid::Resize(LONG cols, LONG rows) {
  m_lCols = cols > 0 ? cols : 0;
  m_lRows = rows > 0 ? rows : 0;
  for (auto& plane : m_Planes)
    plane.assign(static_cast<size_t>(m_lCols) * static_cast<size_t>(m_lRows), OUT_OF_REACH);
}

float CRangeGrid::GetRange(LONG col, LONG row, LONG channel) const {
  // Slots above 13 have no channel: they answer "no source in reach"
  // instead of reading past the tile's entry.
  if (channel < 0 || channel >= NUM_CHANNELS || col < 0 || row < 0 || col >= m_lCols || row >= m_lRows)
    return OUT_OF_REACH;
  // Planes are stored column by column: with 10 rows, column 2 row 3 is entry 23. Every access in
  // this class must use the same layout.
  return m_Planes[channel][static_cast<size_t>(col) * m_lRows + row];
}

bool CRangeGrid::IsWithinRange(LONG col, LONG row, LONG channel, float maxDistance) const {
  // Tiles off the grid are refused here, since OUT_OF_REACH from GetRange would still pass a large
  // enough maxDistance.
  if (col < 0 || row < 0 || col >= m_lCols || row >= m_lRows) return false;
  return GetRange(col, row, channel) <= maxDistance;
}

// A negative channel does nothing, while one at or above NUM_CHANNELS clears all the planes.
void CRangeGrid::ResetChannel(LONG channel) {
  if (channel < 0) return;
  if (channel >= NUM_CHANNELS) {
    for (auto& plane : m_Planes) std::fill(plane.begin(), plane.end(), OUT_OF_REACH);
    return;
  }
  std::fill(m_Planes[channel].begin(), m_Planes[channel].end(), OUT_OF_REACH);
}

void CRangeGrid::UpdateChannel(const CZOCMap& zoc, LONG channel) {
  if (channel < 0 || channel >= NUM_CHANNELS) return;
  // The loops below only lower values, so without this reset the distances of a source that has
  // gone would remain.
  ResetChannel(channel);
  float* plane = m_Planes[channel].data();
  const float* window = WindowDistances();
  for (const CZOCMap::TileXY& source : zoc.GetSourceTiles(channel)) {
    // The window is clipped to the grid. On an empty grid, or for a source too far outside, the
    // upper bound falls below the lower and the loops do not run.
    const LONG c0 = std::max<LONG>(0, source.col - SOURCE_REACH);
    const LONG c1 = std::min<LONG>(m_lCols - 1, source.col + SOURCE_REACH);
    const LONG r0 = std::max<LONG>(0, source.row - SOURCE_REACH);
    const LONG r1 = std::min<LONG>(m_lRows - 1, source.row + SOURCE_REACH);
    for (LONG c = c0; c <= c1; ++c) {
      float* column = plane + static_cast<size_t>(c) * m_lRows;
      // Turns the grid column into a window column: the source's own column gives SOURCE_REACH,
      // the middle of the table. The shift below does the same for rows.
      const float* distances = window + static_cast<size_t>(c - source.col + SOURCE_REACH) * kWindow;
      const LONG shift = SOURCE_REACH - source.row;
      for (LONG r = r0; r <= r1; ++r) column[r] = std::min(column[r], distances[r + shift]);
    }
  }
}

// The array needs NUM_CHANNELS entries; each flag is cleared once its channel has been rebuilt.
void CRangeGrid::UpdateFlagged(const CZOCMap& zoc, bool* flags) {
  if (flags == nullptr) return;
  for (LONG channel = 0; channel < NUM_CHANNELS; ++channel) {
    if (!flags[channel]) continue;
    UpdateChannel(zoc, channel);
    flags[channel] = false;
  }
}

// Appends to tiles without clearing it, row by row although the planes are stored by column.
void CRangeGrid::CollectTilesInRange(LONG channel, float limit, std::vector<TileXY>& tiles, bool band) const {
  if (channel < 0 || channel >= NUM_CHANNELS || m_Planes[channel].empty()) return;
  for (LONG row = 0; row < m_lRows; ++row)
    for (LONG col = 0; col < m_lCols; ++col) {
      const float value = m_Planes[channel][static_cast<size_t>(col) * m_lRows + row];
      // With band set only the outer ring is kept, both ends included: a limit of 5 takes
      // distances from 4 to 5.
      if (limit >= value && (!band || limit - 1.0f <= value))
        tiles.push_back(TileXY{static_cast<SHORT>(col), static_cast<SHORT>(row)});
    }
}
