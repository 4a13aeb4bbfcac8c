// CZOCMap: the zones of control of the galaxy map.
//
// Every owned planet and starbase is an influence source of its owner's
// channel (slots 0..14; higher slots have none). Each tile sums the
// influence of every channel and belongs to the channel with the most, when
// that is at least 0.03. The per-channel lists of source tiles also feed the
// range grid (CRangeGrid). The sector mapper owns the one map and resizes it
// with the grid.
//
// zoc_map.cpp holds the record, the painting of sources and the owner of
// each tile; zoc_map_borders.cpp the border bits and the outlines traced
// from them. The sector mapper rebuilds the whole map from the planets and
// starbases (CSectorMapper::UpdateZOC) and saves and loads its source lists
// (the "ZOC Map" section, sector_mapper_zoc.cpp).
//
// Border bits of a tile: 1 when (col, row + 1) has another owner, 2 for
// (col + 1, row), 4 for (col, row - 1), 8 for (col - 1, row); a neighbour
// outside the grid counts as owner -1. Outlines are polylines of world
// points per channel; border bits and outlines change only in
// UpdateBorderBits and TraceAllOutlines (Clear leaves the outlines).
//
// Threads: written on the main thread (or under the game-state lock); read
// by both threads under it. Queries outside the grid answer none (owner -1,
// influence 0).
#pragma once

#include <functional>
#include <vector>

#include "core/polyline.h"
#include "platform/win_types.h"

class CZOCMap {
 public:
  static constexpr LONG NUM_CHANNELS = 15;
  // The channels in use: the base game's map keeps slots 0..11 only (its
  // saved section lists 12), the expansion's all 15. A channel beyond
  // takes no source and no influence.
  static constexpr LONG BASE_CHANNELS = 12;
  static LONG ChannelCount();
  // Below this much influence a tile belongs to nobody.
  static constexpr float MIN_OWNER_INFLUENCE = 0.03f;
  // Outline points farther apart than this (squared world units: three
  // tiles) start a new polyline.
  static constexpr float OUTLINE_BREAK_D2 = 90000.0f;
  // The outlines are simplified to this many world units.
  static constexpr float OUTLINE_TOLERANCE = 5.0f;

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
  // A whole rebuild: Clear, then sources set as one batch whose tile owners
  // are worked out once, at EndRebuild, rather than at every paint that
  // reaches the tile. Owners read in between are not settled yet.
  void BeginRebuild();
  void EndRebuild();
  // Puts a source of a channel on a tile (replacing what the tile held);
  // false, changing nothing, outside the grid or for a channel beyond
  // ChannelCount(). A strength of 0 or less takes the tile off the channel's list.
  bool SetInfluenceSource(LONG col, LONG row, LONG channel, float strength, float radius);
  // Adds strength x t^2 (t = 2 (r^2 - d^2) / r^2) of the channel to every
  // tile within radius; sums never drop below 0.
  void PaintInfluence(LONG col, LONG row, LONG channel, float strength, float radius, bool updateOwner);

  // The owner of a tile from its sums: the channel with the largest value,
  // ties to the lower channel; -1 below MIN_OWNER_INFLUENCE.
  static void UpdateOwner(Tile& tile);

  LONG GetOwner(LONG col, LONG row) const;
  // The number of tiles the channel owns (GetOwner of every tile); 0 for a
  // channel outside 0..14. Kept as the owners change (a rebuild and a
  // restore count them in one pass at their end), so asking costs nothing:
  // every empire asks each turn.
  LONG CountOwnedTiles(LONG channel) const;
  // 0 outside the grid.
  LONG GetBorderBits(LONG col, LONG row) const;
  // The source on a tile: its channel (-1 none), strength and radius; a
  // tile outside the grid answers none.
  LONG GetSourceChannel(LONG col, LONG row) const;
  float GetSourceStrength(LONG col, LONG row) const;
  float GetInfluence(LONG col, LONG row, LONG channel) const;
  float GetSourceRadius(LONG col, LONG row) const;
  // The tiles holding a source of the channel, in the order they were set;
  // empty for a channel outside 0..14.
  const std::vector<TileXY>& GetSourceTiles(LONG channel) const;
  // The channel's outlines; empty for a channel outside 0..14.
  const std::vector<Polyline>& GetOutlines(LONG channel) const;
  LONG GetCols() const { return m_lCols; }
  LONG GetRows() const { return m_lRows; }

  // ---- Borders and outlines (zoc_map_borders.cpp)
  // Every tile's four bits from its owner and its neighbours' owners.
  void UpdateBorderBits();
  // Appends the outline points of the tile's border bits, in world units.
  void AddBorderPoints(LONG col, LONG row, Polyline& points) const;
  // Chains the points greedily by nearest neighbour into polylines: from
  // the last point taken, the nearest remaining one (the earliest collected
  // on equal distance) is next; a gap above OUTLINE_BREAK_D2 ends a
  // polyline. Each polyline is simplified; a last polyline of one point is
  // dropped. outlines is emptied first. The search files the points by
  // tile, so a step visits the nearby points rather than all of them.
  static void AssembleOutlines(const Polyline& points, std::vector<Polyline>& outlines);
  // The channel's outlines from the border points of its tiles, collected
  // column by column.
  void TraceOutlines(LONG channel);
  void TraceAllOutlines();
  // Appends the tiles of the rectangle (bounds included, row by row) that
  // the owner holds.
  void GetOwnedTilesInRect(std::vector<TileXY>& tiles, LONG owner, LONG col0, LONG row0, LONG col1,
                           LONG row1) const;

  // ---- The image a saved game keeps, so a load goes on with these very
  // sums and owners rather than with a rebuild's.
  // The tiles as stored ([col][row] as col * rows + row).
  const std::vector<Tile>& GetTiles() const { return m_Tiles; }
  // Replaces the map with an image: cols x rows tiles, empty but for what
  // fill writes into them (as stored, owners -1..14; their border bits are
  // left to UpdateBorderBits, and only their four low bits are kept until
  // then), and each channel's source list in its order. A map
  // of the same size keeps its storage, so a restore touches no fresh
  // memory. Negative sizes change nothing.
  void RestoreImage(LONG cols, LONG rows, const std::function<void(Tile* tiles)>& fill,
                    std::vector<TileXY> (&sources)[NUM_CHANNELS]);

 private:
  Tile* TileAt(LONG col, LONG row);
  const Tile* TileAt(LONG col, LONG row) const;
  void RemoveSource(LONG channel, LONG col, LONG row);
  // UpdateOwner of the tile at index i, kept in m_Owners too.
  void SettleOwner(size_t i);
  // m_Owners and m_BorderBits from the tiles.
  void MirrorTiles();
  // m_OwnedTiles from the owners of every tile.
  void CountOwners();

  std::vector<Tile> m_Tiles;  // [col][row] as col * rows + row
  // Each tile's owner and border bits again, a byte each, always equal to
  // the tile's: the passes over the whole map that read or test them
  // (border bits, outlines, counts) read 2 bytes a tile instead of the
  // tile's 80.
  std::vector<signed char> m_Owners;
  std::vector<BYTE> m_BorderBits;
  // During a rebuild: 1 where a paint changed the sums since the owner was
  // last worked out.
  std::vector<BYTE> m_OwnerDue;
  bool m_bRebuilding = false;
  std::vector<TileXY> m_Sources[NUM_CHANNELS];
  LONG m_OwnedTiles[NUM_CHANNELS] = {};
  std::vector<Polyline> m_Outlines[NUM_CHANNELS];
  LONG m_lCols = 1;
  LONG m_lRows = 1;
};
