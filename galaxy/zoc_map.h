// CZOCMap: the zones of control of the galaxy map.
//
// Every owned planet and starbase is an influence source of its owner's
// channel (slots 0..14; higher slots have none). Each tile sums the
// influence of every channel and belongs to the channel with the most, when
// that is at least 0.03. The per-channel lists of source tiles also feed the
// range grid (CRangeGrid). The sector mapper owns the one map and resizes it
// with the grid.
//
// This unit holds the map's record, the painting of sources and the owner
// of each tile. The whole rebuild from the planets and starbases, the border
// outlines and the saved section come with the zone-of-control rules; until
// then the sources are set one by one through SetInfluenceSource.
//
// Threads: written on the main thread (or under the game-state lock); read
// by both threads under it. Queries outside the grid answer none (owner -1,
// influence 0).
#pragma once

#include <vector>

#include "platform/win_types.h"

class CZOCMap {
 public:
  static constexpr LONG NUM_CHANNELS = 15;
  // Below this much influence a tile belongs to nobody.
  static constexpr float MIN_OWNER_INFLUENCE = 0.03f;

  struct TileXY {
    SHORT col;
    SHORT row;
  };
  struct Tile {
    float influence[NUM_CHANNELS] = {};
    LONG owner = -1;
    LONG borderBits = 0;
    float sourceStrength = 0.0f;
    float sourceRadius = 0.0f;
    LONG sourceChannel = -1;
  };

  CZOCMap();

  // cols x rows empty tiles; the source lists emptied.
  void Resize(LONG cols, LONG rows);
  // Every tile empty and every source list emptied.
  void Clear();
  // Puts a source of a channel on a tile (replacing what the tile held);
  // false, changing nothing, outside the grid or for a channel outside
  // 0..14. A strength of 0 or less takes the tile off the channel's list.
  bool SetInfluenceSource(LONG col, LONG row, LONG channel, float strength, float radius);
  // Adds strength x t^2 (t = 2 (r^2 - d^2) / r^2) of the channel to every
  // tile within radius; sums never drop below 0.
  void PaintInfluence(LONG col, LONG row, LONG channel, float strength, float radius, bool updateOwner);

  LONG GetOwner(LONG col, LONG row) const;
  // The number of tiles the channel owns (GetOwner of every tile), counted
  // in one pass over the tiles as they are stored; 0 for a channel outside
  // 0..14.
  LONG CountOwnedTiles(LONG channel) const;
  float GetInfluence(LONG col, LONG row, LONG channel) const;
  float GetSourceRadius(LONG col, LONG row) const;
  // The tiles holding a source of the channel, in the order they were set;
  // empty for a channel outside 0..14.
  const std::vector<TileXY>& GetSourceTiles(LONG channel) const;
  LONG GetCols() const { return m_lCols; }
  LONG GetRows() const { return m_lRows; }

 private:
  static void UpdateOwner(Tile& tile);
  Tile* TileAt(LONG col, LONG row);
  const Tile* TileAt(LONG col, LONG row) const;
  void RemoveSource(LONG channel, LONG col, LONG row);

  std::vector<Tile> m_Tiles;  // [col][row] as col * rows + row
  std::vector<TileXY> m_Sources[NUM_CHANNELS];
  LONG m_lCols = 1;
  LONG m_lRows = 1;
};
