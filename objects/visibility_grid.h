// classVisibilityGrid: the local player's fog of war.
//
// For every tile it counts the local player's sensor circles that cover the
// tile now and remembers whether the tile was ever seen; coarse blocks (one
// per sector) carry a bit once any of their cells was seen and the number of
// their seen cells, so drawing and saving can skip unexplored sectors. Only
// the local player's objects paint it, through the UI port's sensor-reveal
// calls. The sector mapper owns the one grid and resizes it with the map.
//
// Every query outside the grid answers "not seen, not covered" (true for
// both while everything is visible) and every write outside it is ignored,
// so callers never index past the cells.
//
// Threads: written on the main thread (or under the game-state lock);
// hidden tests of map objects read it under the same lock.
#pragma once

#include <vector>

#include "platform/win_types.h"

class classVisibilityGrid {
 public:
  struct Cell {
    LONG count = 0;  // sensor circles covering the tile now
    BYTE seen = 0;   // set once, never cleared
  };
  struct Source {
    LONG col;
    LONG row;
    float radius;
  };
  struct TileXY {
    SHORT col;
    SHORT row;
  };

  classVisibilityGrid();

  // Forgets everything: cols x rows unseen cells, blocks of blockSize (at
  // least 1), no sources, all-visible off.
  void Resize(LONG cols, LONG rows, LONG blockSize);
  bool IsSeen(LONG col, LONG row) const;
  // Inside a sensor circle now.
  bool IsCovered(LONG col, LONG row) const;
  // A zero cell outside the grid.
  Cell GetCell(LONG col, LONG row) const;
  void SetCell(LONG col, LONG row, LONG count, bool seen);
  void SetAllVisible(bool on) { m_bAllVisible = on; }
  bool IsAllVisible() const { return m_bAllVisible; }
  bool IsBlockBitSet(LONG bx, LONG by) const;
  void SetBlockBit(LONG bx, LONG by, bool on);
  LONG GetBlockSeenCount(LONG bx, LONG by) const;
  void SetBlockSeenCount(LONG bx, LONG by, LONG n);
  // Paints a circle round a cell inside the grid; false (nothing painted)
  // for a centre outside it.
  bool AddSource(LONG col, LONG row, float radius);
  // Unpaints the first source at that cell; false when there is none.
  bool RemoveSource(LONG col, LONG row);
  // The unseen cells of the rectangle (bounds included) inside the grid,
  // sorted by row, then column; returns their number (0 while all visible).
  LONG GetUnseenTiles(std::vector<TileXY>& tiles, LONG col0, LONG row0, LONG col1, LONG row1) const;

  LONG GetColumns() const { return m_lCols; }
  LONG GetRows() const { return m_lRows; }
  LONG GetBlockSize() const { return m_lBlockSize; }
  LONG GetBlockColumns() const { return m_lBlockCols; }
  LONG GetBlockRows() const { return m_lBlockRows; }
  const std::vector<Source>& GetSources() const { return m_Sources; }

 private:
  bool InGrid(LONG col, LONG row) const { return col >= 0 && row >= 0 && col < m_lCols && row < m_lRows; }
  bool InBlocks(LONG bx, LONG by) const {
    return bx >= 0 && by >= 0 && bx < m_lBlockCols && by < m_lBlockRows;
  }
  Cell& At(LONG col, LONG row) {
    return m_Cells[static_cast<size_t>(col) * static_cast<size_t>(m_lRows) + row];
  }
  const Cell& At(LONG col, LONG row) const {
    return m_Cells[static_cast<size_t>(col) * static_cast<size_t>(m_lRows) + row];
  }
  size_t BlockIndex(LONG bx, LONG by) const { return static_cast<size_t>(bx) * m_lBlockRows + by; }
  void PaintCircle(LONG col, LONG row, bool add, float radius);

  std::vector<Cell> m_Cells;  // [col][row]
  std::vector<Source> m_Sources;
  std::vector<BYTE> m_BlockBits;  // [bx][by]
  LONG m_lCols = 0;
  LONG m_lRows = 0;
  LONG m_lBlockSize = 1;
  bool m_bAllVisible = false;
  LONG m_lBlockCols = 0;
  LONG m_lBlockRows = 0;
  std::vector<LONG> m_BlockSeenCounts;  // [bx][by]
};
