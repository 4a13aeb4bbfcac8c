/*
 * Paints and unpaints sensor circles on a tile grid. Adding a source raises the count of the cells
 * in its radius, and removing it lowers the same cells by the stored radius, so overlapping
 * circles can go in any order. Painting also updates the block summaries, while the setters write
 * one value each and leave the rest to the caller. Resize drops the sources with the cells, so
 * circles must be added again after it.
 */
#include "objects/visibility_grid.h"

#include <algorithm>
#include <cmath>

#include "platform/safeguards.h"

classVisibilityGrid::classVisibilityGrid() { Resize(1, 1, 1); }

void classVisibilityGrid::Resize(LONG cols, LONG rows, LONG blockSize) {
  m_lCols = std::max<LONG>(cols, 0);
  m_lRows = std::max<LONG>(rows, 0);
  m_lBlockSize = std::max<LONG>(blockSize, 1);
  // Only whole blocks exist: 10 columns in blocks of 4 give 2, and columns 8 and 9 belong to none.
  // InBlocks keeps such tiles out of the block arrays.
  m_lBlockCols = m_lCols / m_lBlockSize;
  m_lBlockRows = m_lRows / m_lBlockSize;
  m_Cells.assign(static_cast<size_t>(m_lCols) * static_cast<size_t>(m_lRows), Cell());
  m_Sources.clear();
  m_BlockBits.assign(static_cast<size_t>(m_lBlockCols) * static_cast<size_t>(m_lBlockRows), 0);
  m_BlockSeenCounts.assign(m_BlockBits.size(), 0);
  m_bAllVisible = false;
}

bool classVisibilityGrid::IsSeen(LONG col, LONG row) const {
  if (m_bAllVisible) return true;
  return InGrid(col, row) && At(col, row).seen != 0;
}

bool classVisibilityGrid::IsCovered(LONG col, LONG row) const {
  if (m_bAllVisible) return true;
  return InGrid(col, row) && At(col, row).count > 0;
}

classVisibilityGrid::Cell classVisibilityGrid::GetCell(LONG col, LONG row) const {
  return InGrid(col, row) ? At(col, row) : Cell();
}

void classVisibilityGrid::SetCell(LONG col, LONG row, LONG count, bool seen) {
  if (!InGrid(col, row)) return;
  At(col, row).count = count;
  At(col, row).seen = seen ? 1 : 0;
}

bool classVisibilityGrid::IsBlockBitSet(LONG bx, LONG by) const {
  if (m_bAllVisible) return true;
  return InBlocks(bx, by) && m_BlockBits[BlockIndex(bx, by)] != 0;
}

void classVisibilityGrid::SetBlockBit(LONG bx, LONG by, bool on) {
  if (InBlocks(bx, by)) m_BlockBits[BlockIndex(bx, by)] = on ? 1 : 0;
}

LONG classVisibilityGrid::GetBlockSeenCount(LONG bx, LONG by) const {
  return InBlocks(bx, by) ? m_BlockSeenCounts[BlockIndex(bx, by)] : 0;
}

void classVisibilityGrid::SetBlockSeenCount(LONG bx, LONG by, LONG n) {
  if (InBlocks(bx, by)) m_BlockSeenCounts[BlockIndex(bx, by)] = n;
}

bool classVisibilityGrid::AddSource(LONG col, LONG row, float radius) {
  if (!InGrid(col, row)) return false;
  m_Sources.push_back(Source{col, row, radius});
  PaintCircle(col, row, true, radius);
  return true;
}

bool classVisibilityGrid::RemoveSource(LONG col, LONG row) {
  for (auto it = m_Sources.begin(); it != m_Sources.end(); ++it) {
    if (it->col != col || it->row != row) continue;
    // With several sources on one cell the earliest goes first. It is unpainted before the erase,
    // which would invalidate the iterator holding its radius.
    PaintCircle(col, row, false, it->radius);
    m_Sources.erase(it);
    return true;
  }
  return false;
}

void classVisibilityGrid::PaintCircle(LONG col, LONG row, bool add, float radius) {
  // A NaN or huge radius from bad data must not turn into an endless or
  // overflowing loop: nothing is painted beyond the grid anyway.
  if (!(radius >= 0.0f)) return;
  const float limit = static_cast<float>(std::max(m_lCols, m_lRows));
  // Radius 2.5 scans offsets up to 3 and compares with 6.25: offset 2,1 gives 5 and is painted,
  // 2,2 gives 8 and is not.
  const LONG reach = static_cast<LONG>(std::ceil(std::min(radius, limit)));
  const float r2 = radius * radius;
  for (LONG dc = -reach; dc <= reach; ++dc) {
    for (LONG dr = -reach; dr <= reach; ++dr) {
      const LONG c = col + dc;
      const LONG r = row + dr;
      if (!InGrid(c, r)) continue;
      if (static_cast<float>(dc * dc + dr * dr) > r2) continue;
      const LONG bx = c / m_lBlockSize;
      const LONG by = r / m_lBlockSize;
      Cell& cell = At(c, r);
      if (add) {
        // Must come before the seen flag is set below, so that a cell enters its block's count
        // once however many circles cover it.
        if (!cell.seen && InBlocks(bx, by)) ++m_BlockSeenCounts[BlockIndex(bx, by)];
        ++cell.count;
      } else {
        --cell.count;
      }
      cell.seen = 1;
      SetBlockBit(bx, by, true);
    }
  }
}

LONG classVisibilityGrid::GetUnseenTiles(std::vector<TileXY>& tiles, LONG col0, LONG row0, LONG col1,
                                         LONG row1) const {
  tiles.clear();
  if (m_bAllVisible) return 0;
  for (LONG c = std::max<LONG>(col0, 0); c <= col1 && c < m_lCols; ++c) {
    for (LONG r = std::max<LONG>(row0, 0); r <= row1 && r < m_lRows; ++r) {
      // Coordinates are stored as SHORT, so they hold for grids of up to 32768 tiles a side.
      if (!At(c, r).seen) tiles.push_back(TileXY{static_cast<SHORT>(c), static_cast<SHORT>(r)});
    }
  }
  // The scan goes column by column, as the cells are stored, so the row order has to be made
  // afterwards.
  std::stable_sort(tiles.begin(), tiles.end(), [](const TileXY& a, const TileXY& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  return static_cast<LONG>(tiles.size());
}
