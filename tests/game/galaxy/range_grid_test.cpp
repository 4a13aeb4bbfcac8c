// The range grid and the zone-of-control sources it is computed from.
#include "galaxy/range_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "empire/civilization_banner.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "tests/game/small_galaxy.h"

namespace {

constexpr float kNone = CRangeGrid::OUT_OF_REACH;

struct Grids {
  explicit Grids(LONG cols, LONG rows) {
    zoc.Resize(cols, rows);
    range.Resize(cols, rows);
  }
  CZOCMap zoc;
  CRangeGrid range;
};

TEST(RangeGrid, DistancesToTheNearestSource) {
  Grids g(230, 60);
  ASSERT_TRUE(g.zoc.SetInfluenceSource(10, 10, 3, 5.0f, 3.0f));
  g.range.UpdateChannel(g.zoc, 3);
  struct Case {
    LONG col, row;
    float value;
  };
  for (const Case& c : {Case{10, 10, 0.0f}, Case{13, 14, 5.0f}, Case{110, 10, 100.0f}, Case{111, 10, kNone},
                        Case{10, 59, 49.0f}, Case{-1, 10, kNone}, Case{230, 10, kNone}})
    EXPECT_FLOAT_EQ(g.range.GetRange(c.col, c.row, 3), c.value) << c.col << "," << c.row;
  EXPECT_FLOAT_EQ(g.range.GetRange(13, 14, 4), kNone);  // another slot's channel

  // A second source of the slot: every tile keeps the nearer one.
  g.zoc.SetInfluenceSource(40, 10, 3, 5.0f, 3.0f);
  g.range.UpdateChannel(g.zoc, 3);
  EXPECT_FLOAT_EQ(g.range.GetRange(13, 14, 3), 5.0f);
  EXPECT_FLOAT_EQ(g.range.GetRange(36, 13, 3), 5.0f);
  EXPECT_FLOAT_EQ(g.range.GetRange(25, 10, 3), 15.0f);
  EXPECT_FLOAT_EQ(g.range.GetRange(140, 10, 3), 100.0f);

  // Both gone: the whole channel is out of reach again.
  g.zoc.SetInfluenceSource(10, 10, 3, 0.0f, 3.0f);
  g.zoc.SetInfluenceSource(40, 10, 3, 0.0f, 3.0f);
  g.range.UpdateChannel(g.zoc, 3);
  EXPECT_FLOAT_EQ(g.range.GetRange(10, 10, 3), kNone);
  EXPECT_TRUE(g.zoc.GetSourceTiles(3).empty());
}

TEST(RangeGrid, ChannelsAboveThirteenAnswerOutOfReach) {
  Grids g(30, 30);
  g.zoc.SetInfluenceSource(5, 5, 14, 5.0f, 3.0f);  // slot 14 has a zone but no range channel
  g.zoc.SetInfluenceSource(5, 5, 13, 5.0f, 3.0f);  // moves the source to slot 13
  g.range.UpdateChannel(g.zoc, 13);
  for (LONG channel : {14, 20, 35, -1}) {
    g.range.UpdateChannel(g.zoc, channel);  // changes nothing
    EXPECT_FLOAT_EQ(g.range.GetRange(5, 5, channel), kNone);
    EXPECT_FALSE(g.range.IsWithinRange(5, 5, channel, 1000.0f));
  }
  EXPECT_FLOAT_EQ(g.range.GetRange(6, 5, 13), 1.0f);
  EXPECT_TRUE(g.range.IsWithinRange(6, 5, 13, 1.0f));
  EXPECT_FALSE(g.range.IsWithinRange(7, 5, 13, 1.5f));
  g.range.ResetChannel(20);  // a channel above 13 resets them all
  EXPECT_FLOAT_EQ(g.range.GetRange(5, 5, 13), kNone);
}

TEST(RangeGrid, TheBandBetweenLimitMinusOneAndLimit) {
  Grids g(20, 20);
  g.zoc.SetInfluenceSource(10, 10, 0, 5.0f, 3.0f);
  g.range.UpdateChannel(g.zoc, 0);
  std::vector<CRangeGrid::TileXY> band;
  std::vector<CRangeGrid::TileXY> disc;
  g.range.CollectTilesInRange(0, 3.0f, band, true);
  g.range.CollectTilesInRange(0, 3.0f, disc, false);
  g.range.CollectTilesInRange(20, 3.0f, disc, false);  // nothing for a channel without a grid
  ASSERT_FALSE(band.empty());
  for (const auto& t : band) {
    const float d = std::sqrt(static_cast<float>((t.col - 10) * (t.col - 10) + (t.row - 10) * (t.row - 10)));
    EXPECT_TRUE(d >= 2.0f && d <= 3.0f) << t.col << "," << t.row;
  }
  EXPECT_EQ(disc.size(), 29u);  // every tile within 3 of the source
  EXPECT_EQ(band.size(), 20u);  // less the centre and the eight tiles at 1 and 1.41
  // Row by row: the first tile listed is the top of the disc.
  EXPECT_EQ(disc.front().row, 7);
}

TEST(RangeGrid, TheMapperUpdatesTheFlaggedChannels) {
  qvtest::SmallGalaxy world;
  CSectorMapper& m = world.Mapper();
  m.GetZOCMap().SetInfluenceSource(10, 10, 2, 5.0f, 3.0f);
  m.GetZOCMap().SetInfluenceSource(30, 30, 5, 5.0f, 3.0f);
  m.SetCivUpdateFlag(true, 2);
  m.SetCivUpdateFlag(true, 20);
  ASSERT_TRUE(m.NeedsRangeUpdate());
  m.UpdateRangeGrid(-1);
  EXPECT_FALSE(m.NeedsRangeUpdate());
  EXPECT_FALSE(m.GetCivUpdateFlag(2));
  EXPECT_TRUE(m.GetCivUpdateFlag(20));  // slots without a channel keep their flag
  EXPECT_FLOAT_EQ(m.GetRangeGrid().GetRange(13, 14, 2), 5.0f);
  EXPECT_FLOAT_EQ(m.GetRangeGrid().GetRange(30, 30, 5), kNone);  // not flagged

  // The galaxy's supply distance reads the grid, except where range does
  // not apply.
  classGalaxy& galaxy = world.Galaxy();
  EXPECT_FLOAT_EQ(galaxy.Map().GetRangeDistance(2, 13, 14), 5.0f);
  world.AddEmpire(2)->Banner().m_CivType = 5;
  EXPECT_FLOAT_EQ(galaxy.Map().GetRangeDistance(2, 13, 14), 0.0f);
  EXPECT_FLOAT_EQ(galaxy.Map().GetRangeDistance(30, 13, 14), kNone);
  EXPECT_EQ(galaxy.Map().GetZOCOwner(10, 10), 2);
  EXPECT_EQ(galaxy.Map().GetZOCOwner(40, 40), -1);
}

TEST(ZOCMap, SourcesPaintTheirChannelAndDecideTheOwner) {
  CZOCMap zoc;
  zoc.Resize(20, 20);
  ASSERT_TRUE(zoc.SetInfluenceSource(5, 5, 1, 2.0f, 3.0f));
  EXPECT_FLOAT_EQ(zoc.GetInfluence(5, 5, 1), 8.0f);  // 4 x strength at the source
  EXPECT_FLOAT_EQ(zoc.GetInfluence(8, 5, 1), 0.0f);  // nothing at the radius
  EXPECT_EQ(zoc.GetOwner(5, 5), 1);
  EXPECT_EQ(zoc.GetOwner(8, 5), -1);
  // Equal influence of two channels: the lower one owns the tile.
  zoc.SetInfluenceSource(5, 7, 0, 2.0f, 3.0f);
  EXPECT_FLOAT_EQ(zoc.GetInfluence(5, 6, 0), zoc.GetInfluence(5, 6, 1));
  EXPECT_EQ(zoc.GetOwner(5, 6), 0);
  // Another channel on a tile that holds a source replaces it.
  zoc.SetInfluenceSource(5, 5, 4, 2.0f, 3.0f);
  EXPECT_FLOAT_EQ(zoc.GetInfluence(5, 5, 1), 0.0f);
  EXPECT_TRUE(zoc.GetSourceTiles(1).empty());
  ASSERT_EQ(zoc.GetSourceTiles(4).size(), 1u);
  EXPECT_FALSE(zoc.SetInfluenceSource(20, 5, 4, 2.0f, 3.0f));
  EXPECT_FALSE(zoc.SetInfluenceSource(5, 5, 15, 2.0f, 3.0f));
}

}  // namespace
