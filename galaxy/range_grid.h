// CRangeGrid: the supply range of the galaxy map.
//
// For each of 14 channels (player slots 0..13) every tile keeps its
// Euclidean distance, in tiles, to the nearest influence source of that
// slot: the source tiles of the zone-of-control map (CZOCMap), that is the
// slot's owned planets and starbases. A source reaches the tiles at most
// 100 columns and 100 rows away; a tile no source reaches holds
// OUT_OF_REACH. classGalaxy::GetRangeDistance reads it to keep ships near
// their supply.
//
// The sector mapper owns the one grid, resizes it with the map and
// recomputes the channels whose range flag is set (UpdateRangeGrid).
// Queries outside the grid, and for channels above 13 (slots 14..35 have no
// channel), answer OUT_OF_REACH.
//
// Threads: recomputed on the main thread; read by both threads under the
// game-state lock.
#pragma once

#include <vector>

#include "platform/win_types.h"

class CZOCMap;

class CRangeGrid {
 public:
  static constexpr LONG NUM_CHANNELS = 14;
  static constexpr float OUT_OF_REACH = 999999.0f;
  // A source reaches this many tiles along each axis.
  static constexpr LONG SOURCE_REACH = 100;

  struct TileXY {
    SHORT col;
    SHORT row;
  };

  CRangeGrid();

  // cols x rows tiles, every channel OUT_OF_REACH.
  void Resize(LONG cols, LONG rows);
  float GetRange(LONG col, LONG row, LONG channel) const;
  // False outside the grid, else the channel's value at most maxDistance.
  bool IsWithinRange(LONG col, LONG row, LONG channel, float maxDistance) const;
  // One channel back to OUT_OF_REACH; every channel for one above 13.
  void ResetChannel(LONG channel);
  // Recomputes a channel 0..13 from the zone-of-control map's sources of
  // that slot, in list order; a channel outside 0..13 is left alone.
  void UpdateChannel(const CZOCMap& zoc, LONG channel);
  // UpdateChannel for every channel 0..13 whose flag is set, clearing it;
  // flags of higher slots are neither read nor cleared.
  void UpdateFlagged(const CZOCMap& zoc, bool* flags);
  // Appends, row by row, the tiles whose value is at most limit (with band,
  // also at least limit - 1). Nothing for a channel above 13.
  void CollectTilesInRange(LONG channel, float limit, std::vector<TileXY>& tiles, bool band) const;
  LONG GetCols() const { return m_lCols; }
  LONG GetRows() const { return m_lRows; }

 private:
  // One plane per channel, [col][row] as col * rows + row: a channel's
  // update walks its own contiguous rows.
  std::vector<float> m_Planes[NUM_CHANNELS];
  LONG m_lCols = 1;
  LONG m_lRows = 1;
};
