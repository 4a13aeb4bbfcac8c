/*
 * Checks a tile grid that counts the sources covering each cell and separately remembers whether
 * the cell was ever seen. The tests size their own grid as columns, rows and tiles per block side,
 * then paint circles by centre and radius and read back cells and blocks. Coverage falls when a
 * source is removed, while the seen state stays.
 */
#include "objects/visibility_grid.h"

#include <gtest/gtest.h>

namespace {

TEST(VisibilityGrid, ARadiusOfOneAndAHalfCoversTheThreeByThreeSquare) {
  classVisibilityGrid grid;
  grid.Resize(30, 30, 15);
  ASSERT_TRUE(grid.AddSource(10, 10, 1.5f));
  for (LONG dc = -2; dc <= 2; ++dc) {
    for (LONG dr = -2; dr <= 2; ++dr) {
      // A corner tile is 1.41 from the centre and so within 1.5, while the next tile along an axis
      // is 2 away.
      const bool inside = dc >= -1 && dc <= 1 && dr >= -1 && dr <= 1;
      EXPECT_EQ(grid.IsCovered(10 + dc, 10 + dr), inside) << dc << "," << dr;
    }
  }
  // Tiles 9 to 11 on both axes lie in block 0, which spans tiles 0 to 14.
  EXPECT_EQ(grid.GetBlockSeenCount(0, 0), 9);
}

TEST(VisibilityGrid, RemovingASourceKeepsTheTilesSeen) {
  classVisibilityGrid grid;
  grid.Resize(30, 30, 15);
  grid.AddSource(14, 14, 1.0f);  // touches four blocks
  ASSERT_TRUE(grid.RemoveSource(14, 14));
  for (LONG c = 13; c <= 15; ++c) {
    for (LONG r = 13; r <= 15; ++r) EXPECT_EQ(grid.GetCell(c, r).count, 0);
  }
  EXPECT_TRUE(grid.IsSeen(14, 15));
  EXPECT_FALSE(grid.IsCovered(14, 15));
  // With 15 tiles to a block side, (15, 14) falls in block (1, 0) and (14, 15) in block (0, 1).
  EXPECT_TRUE(grid.IsBlockBitSet(0, 0));
  EXPECT_TRUE(grid.IsBlockBitSet(1, 0));
  EXPECT_TRUE(grid.IsBlockBitSet(0, 1));
  EXPECT_FALSE(grid.IsBlockBitSet(1, 1));  // (15, 15) is at distance 1.41
  EXPECT_FALSE(grid.RemoveSource(14, 14));
}

TEST(VisibilityGrid, OfTwoEqualSourcesOneIsRemoved) {
  classVisibilityGrid grid;
  grid.Resize(20, 20, 5);
  grid.AddSource(5, 5, 2.0f);
  grid.AddSource(5, 5, 2.0f);
  EXPECT_EQ(grid.GetCell(5, 5).count, 2);
  // Removal goes by position alone and takes one source per call, so the count drops from 2 to 1.
  EXPECT_TRUE(grid.RemoveSource(5, 5));
  EXPECT_EQ(grid.GetCell(5, 5).count, 1);
  EXPECT_EQ(grid.GetSources().size(), 1u);
}

TEST(VisibilityGrid, OutsideTheGridNothingIsReadOrWritten) {
  classVisibilityGrid grid;
  grid.Resize(10, 10, 5);
  EXPECT_FALSE(grid.AddSource(-1, 3, 2.0f));
  EXPECT_FALSE(grid.AddSource(10, 3, 2.0f));
  grid.SetCell(10, 0, 4, true);
  EXPECT_EQ(grid.GetCell(10, 0).count, 0);
  EXPECT_EQ(grid.GetCell(-3, -3).seen, 0);
  EXPECT_FALSE(grid.IsSeen(-1, 0));
  EXPECT_FALSE(grid.IsBlockBitSet(-1, 0));
  grid.SetBlockSeenCount(-1, 0, 5);
  EXPECT_EQ(grid.GetBlockSeenCount(-1, 0), 0);
  // A circle at the edge paints only the cells inside.
  EXPECT_TRUE(grid.AddSource(0, 0, 3.0f));
  // The tile lies exactly 3 from the centre, so a distance equal to the radius still counts as
  // covered.
  EXPECT_TRUE(grid.IsCovered(0, 3));
}

TEST(VisibilityGrid, AllVisibleAnswersEverywhere) {
  classVisibilityGrid grid;
  grid.Resize(10, 10, 5);
  grid.SetAllVisible(true);
  EXPECT_TRUE(grid.IsSeen(50, -5));
  EXPECT_TRUE(grid.IsCovered(-1, 0));
  // This grid has only blocks 0 and 1 each way, so the flag overrides the block bounds too.
  EXPECT_TRUE(grid.IsBlockBitSet(9, 9));
  // The list starts with an entry to show that GetUnseenTiles empties it even when it finds
  // nothing.
  std::vector<classVisibilityGrid::TileXY> tiles{{1, 1}};
  EXPECT_EQ(grid.GetUnseenTiles(tiles, 0, 0, 9, 9), 0);
  EXPECT_TRUE(tiles.empty());
}

TEST(VisibilityGrid, UnseenTilesOfAPartlyOutsideRectangleComeByRowThenColumn) {
  classVisibilityGrid grid;
  grid.Resize(4, 3, 2);
  grid.AddSource(0, 0, 0.5f);  // sees (0, 0) only
  std::vector<classVisibilityGrid::TileXY> tiles;
  // Both corners are inclusive. Clipping leaves columns 0 to 1 and rows 0 to 2, six tiles, and the
  // seen (0, 0) drops out.
  EXPECT_EQ(grid.GetUnseenTiles(tiles, -2, -2, 1, 5), 5);
  const SHORT expected[][2] = {{1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}};
  for (size_t i = 0; i < tiles.size(); ++i) {
    EXPECT_EQ(tiles[i].col, expected[i][0]);
    EXPECT_EQ(tiles[i].row, expected[i][1]);
  }
}

}  // namespace
