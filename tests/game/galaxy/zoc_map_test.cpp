// Zones of control: painting, owners, border bits and outlines, the rebuild
// from planets and starbases, and the saved sections of the zones and the
// fog of war.
#include "galaxy/zoc_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/edition.h"
#include "core/membuffer.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_ownership.h"
#include "galaxy/sector_mapper.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "platform/crt_rand.h"
#include "tests/game/colony_world.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::ColonyWorld;

TEST(ZOCMap, PaintingFallsFromFourTimesTheStrengthToNothingAtTheRadius) {
  CZOCMap zoc;
  zoc.Resize(20, 20);
  ASSERT_TRUE(zoc.SetInfluenceSource(10, 10, 2, 1.5f, 3.0f));
  struct Case {
    LONG col, row;
    float value;
  };
  // t = 2 (9 - d^2) / 9, influence = 1.5 t^2.
  for (const Case& c : {Case{10, 10, 6.0f}, Case{11, 10, 1.5f * (16.0f / 9) * (16.0f / 9)},
                        Case{12, 12, 1.5f * (2.0f / 9) * (2.0f / 9)}, Case{13, 10, 0.0f}, Case{10, 14, 0.0f},
                        Case{12, 13, 0.0f}})
    EXPECT_NEAR(zoc.GetInfluence(c.col, c.row, 2), c.value, 1e-5f) << c.col << "," << c.row;

  // A weaker source of the same channel paints only the difference; a
  // stronger pull downward floors at 0.
  zoc.SetInfluenceSource(10, 10, 2, 0.5f, 3.0f);
  EXPECT_NEAR(zoc.GetInfluence(10, 10, 2), 2.0f, 1e-5f);
  zoc.PaintInfluence(10, 10, 2, -100.0f, 3.0f, true);
  EXPECT_EQ(zoc.GetInfluence(11, 10, 2), 0.0f);
  EXPECT_EQ(zoc.GetOwner(11, 10), -1);
}

// Every tile within the radius gets strength t^2 added with the very float
// operations of a tile-by-tile walk, so sums come out to the bit: sources
// on edges and corners, off the grid, with radii whose square meets tile
// distances exactly, larger than the grid, and paints that pull downward.
TEST(ZOCMap, PaintingGivesTheSumsOfATileByTileWalkToTheBit) {
  constexpr LONG kCols = 23;
  constexpr LONG kRows = 17;
  struct Paint {
    LONG col, row, channel;
    float strength, radius;
    bool updateOwner;
  };
  const Paint paints[] = {
      {0, 0, 0, 3.0f, 5.0f, true},     {22, 16, 1, 2.5f, 5.0f, true},    {11, 8, 2, 1.25f, 2.2360679f, true},
      {-3, 8, 3, 4.0f, 7.5f, true},    {11, 30, 4, 4.0f, 20.0f, true},   {5, 12, 0, 0.75f, 1.0f, false},
      {11, 8, 5, 0.5f, 40.0f, true},   {11, 8, 2, -0.4f, 3.5f, true},    {7, 3, 1, -9.0f, 4.0f, false},
      {16, 2, 6, 1.0e-3f, 0.5f, true}, {-40, -40, 7, 5.0f, 10.0f, true},
  };
  std::vector<float> sums(static_cast<size_t>(kCols) * kRows * CZOCMap::NUM_CHANNELS, 0.0f);
  auto sum = [&](LONG c, LONG r, LONG ch) -> float& {
    return sums[(static_cast<size_t>(c) * kRows + r) * CZOCMap::NUM_CHANNELS + ch];
  };
  CZOCMap zoc;
  zoc.Resize(kCols, kRows);
  for (const Paint& p : paints) {
    zoc.PaintInfluence(p.col, p.row, p.channel, p.strength, p.radius, p.updateOwner);
    const float r2 = p.radius * p.radius;
    for (LONG c = 0; c < kCols; ++c)
      for (LONG r = 0; r < kRows; ++r) {
        const LONG d2 = (c - p.col) * (c - p.col) + (r - p.row) * (r - p.row);
        if (static_cast<float>(d2) > r2) continue;
        const float t = 2.0f * (r2 - static_cast<float>(d2)) / r2;
        float& value = sum(c, r, p.channel);
        value += p.strength * t * t;
        if (value < 0.0f) value = 0.0f;
      }
  }
  LONG differing = 0;
  for (LONG c = 0; c < kCols; ++c)
    for (LONG r = 0; r < kRows; ++r)
      for (LONG ch = 0; ch < CZOCMap::NUM_CHANNELS; ++ch) {
        const float painted = zoc.GetInfluence(c, r, ch);
        const float walked = sum(c, r, ch);
        if (std::memcmp(&painted, &walked, sizeof painted) != 0) ++differing;
      }
  EXPECT_EQ(differing, 0);
}

TEST(ZOCMap, TheOwnerNeedsThreeHundredthsAndTiesGoLow) {
  struct Case {
    const char* what;
    std::vector<std::pair<LONG, float>> values;
    LONG owner;
  };
  const Case cases[] = {
      {"nothing", {}, -1},
      {"just below the floor", {{3, 0.029f}}, -1},
      {"at the floor", {{3, 0.03f}}, 3},
      {"a tie", {{7, 2.0f}, {4, 2.0f}}, 4},
      {"strictly greater leads", {{0, 1.0f}, {14, 1.5f}}, 14},
      {"the largest of many, last", {{0, 1.0f}, {5, 2.0f}, {9, 2.5f}, {14, 3.0f}}, 14},
      {"a tie of three after a lower value", {{1, 0.5f}, {6, 4.0f}, {10, 4.0f}, {13, 4.0f}}, 6},
      {"not a number never leads", {{2, std::numeric_limits<float>::quiet_NaN()}, {8, 0.5f}}, 8}};
  for (const Case& c : cases) {
    CZOCMap::Tile tile;
    for (const auto& [channel, value] : c.values) tile.influence[channel] = value;
    CZOCMap::UpdateOwner(tile);
    EXPECT_EQ(tile.owner, c.owner) << c.what;
  }
}

// The owned-tile counts are kept as owners change rather than counted on
// each ask: after every step they equal a count of GetOwner over the grid.
// The border bits and the outlines, read from the map's own copies of the
// owners, follow too.
TEST(ZOCMap, OwnedTileCountsBordersAndOutlinesFollowEveryChangeOfOwner) {
  CZOCMap zoc;
  const auto expectCounts = [&zoc](const char* what) {
    LONG counted[CZOCMap::NUM_CHANNELS] = {};
    for (LONG col = 0; col < zoc.GetCols(); ++col)
      for (LONG row = 0; row < zoc.GetRows(); ++row)
        if (zoc.GetOwner(col, row) >= 0) ++counted[zoc.GetOwner(col, row)];
    for (LONG channel = 0; channel < CZOCMap::NUM_CHANNELS; ++channel)
      EXPECT_EQ(zoc.CountOwnedTiles(channel), counted[channel]) << what << ", channel " << channel;
  };
  // Border bits from the owners as GetOwner answers them, and the outlines
  // of all channels traced at once as each channel's own tracing gives them.
  const auto expectBorders = [&zoc](const char* what) {
    zoc.UpdateBorderBits();
    for (LONG col = 0; col < zoc.GetCols(); ++col)
      for (LONG row = 0; row < zoc.GetRows(); ++row) {
        const LONG o = zoc.GetOwner(col, row);
        const LONG bits =
            (zoc.GetOwner(col, row + 1) != o ? 1 : 0) | (zoc.GetOwner(col + 1, row) != o ? 2 : 0) |
            (zoc.GetOwner(col, row - 1) != o ? 4 : 0) | (zoc.GetOwner(col - 1, row) != o ? 8 : 0);
        EXPECT_EQ(zoc.GetBorderBits(col, row), bits) << what << " at " << col << ", " << row;
      }
    zoc.TraceAllOutlines();
    std::vector<std::vector<Polyline>> together;
    for (LONG channel = 0; channel < CZOCMap::NUM_CHANNELS; ++channel)
      together.push_back(zoc.GetOutlines(channel));
    for (LONG channel = 0; channel < CZOCMap::NUM_CHANNELS; ++channel) {
      zoc.TraceOutlines(channel);
      EXPECT_EQ(zoc.GetOutlines(channel), together[static_cast<size_t>(channel)])
          << what << ", channel " << channel;
    }
  };
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"a fresh grid", [&] { zoc.Resize(30, 20); }},
      {"a source", [&] { zoc.SetInfluenceSource(5, 5, 1, 2.0f, 4.0f); }},
      {"an overlapping source of another channel", [&] { zoc.SetInfluenceSource(8, 5, 2, 3.0f, 5.0f); }},
      {"a stronger first source", [&] { zoc.SetInfluenceSource(5, 5, 1, 6.0f, 4.0f); }},
      {"a source changing channel", [&] { zoc.SetInfluenceSource(8, 5, 14, 3.0f, 5.0f); }},
      {"a source on the edge", [&] { zoc.SetInfluenceSource(29, 0, 3, 1.0f, 6.0f); }},
      {"a source taken away", [&] { zoc.SetInfluenceSource(5, 5, 1, 0.0f, 4.0f); }},
      {"a paint pulling down", [&] { zoc.PaintInfluence(29, 0, 3, -100.0f, 3.0f, true); }},
      {"a paint leaving owners", [&] { zoc.PaintInfluence(10, 10, 4, 5.0f, 3.0f, false); }},
      {"a rebuild",
       [&] {
         zoc.BeginRebuild();
         zoc.SetInfluenceSource(3, 3, 0, 2.0f, 3.0f);
         zoc.SetInfluenceSource(3, 3, 5, 1.0f, 3.0f);
         zoc.SetInfluenceSource(20, 15, 6, 4.0f, 8.0f);
         zoc.EndRebuild();
       }},
      {"a restored image",
       [&] {
         std::vector<CZOCMap::TileXY> sources[CZOCMap::NUM_CHANNELS];
         zoc.RestoreImage(
             4, 3,
             [](CZOCMap::Tile* tiles) {
               tiles[0].owner = 2;
               tiles[5].owner = 2;
               tiles[11].owner = 9;
             },
             sources);
       }},
      {"a clear", [&] { zoc.Clear(); }},
  };
  for (const Step& step : steps) {
    step.change();
    expectCounts(step.what);
    expectBorders(step.what);
  }
  EXPECT_EQ(zoc.CountOwnedTiles(-1), 0);
  EXPECT_EQ(zoc.CountOwnedTiles(CZOCMap::NUM_CHANNELS), 0);
}

// The four neighbours of (2, 2) by bit: 1 below, 2 right, 4 above, 8 left.
constexpr LONG kNeighbour[4][2] = {{2, 3}, {3, 2}, {2, 1}, {1, 2}};

TEST(ZOCMap, BorderBitsGiveTheOutlinePointsOfTheirShape) {
  using P = PolyPoint;
  const std::vector<P> shapes[16] = {
      {},
      {{0.5f, 0.99f}},
      {{0.99f, 0.5f}},
      {{0.5f, 0.99f}, {0.99f, 0.5f}},
      {{0.5f, 0.01f}},
      {{0.5f, 0.99f}, {0.5f, 0.01f}},
      {{0.99f, 0.5f}, {0.5f, 0.01f}},
      {{0.2f, 0.99f}, {0.5f, 0.5f}, {0.2f, 0.01f}},
      {{0.01f, 0.5f}},
      {{0.5f, 0.99f}, {0.01f, 0.5f}},
      {{0.99f, 0.5f}, {0.01f, 0.5f}},
      {{0.99f, 0.2f}, {0.5f, 0.5f}, {0.01f, 0.2f}},
      {{0.5f, 0.01f}, {0.01f, 0.5f}},
      {{0.8f, 0.01f}, {0.5f, 0.5f}, {0.8f, 0.99f}},
      {{0.99f, 0.8f}, {0.5f, 0.5f}, {0.01f, 0.8f}},
      {{0.2f, 0.99f},
       {0.8f, 0.99f},
       {0.99f, 0.8f},
       {0.99f, 0.2f},
       {0.8f, 0.01f},
       {0.2f, 0.01f},
       {0.01f, 0.2f},
       {0.01f, 0.8f}},
  };
  for (LONG bits = 1; bits <= 15; ++bits) {
    SCOPED_TRACE("bits " + std::to_string(bits));
    CZOCMap zoc;
    zoc.Resize(5, 5);
    // A radius of 0.5 paints the source tile alone.
    zoc.SetInfluenceSource(2, 2, 6, 1.0f, 0.5f);
    for (int n = 0; n < 4; ++n)
      if ((bits & (1 << n)) == 0) zoc.SetInfluenceSource(kNeighbour[n][0], kNeighbour[n][1], 6, 1.0f, 0.5f);
    zoc.UpdateBorderBits();
    ASSERT_EQ(zoc.GetBorderBits(2, 2), bits);
    Polyline points;
    zoc.AddBorderPoints(2, 2, points);
    ASSERT_EQ(points.size(), shapes[bits].size());
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_FLOAT_EQ(points[i].x, (2 + shapes[bits][i].x) * 100.0f) << i;
      EXPECT_FLOAT_EQ(points[i].y, (2 + shapes[bits][i].y) * 100.0f) << i;
    }
  }
}

TEST(ZOCMap, EdgesAndUnownedTilesHaveBordersToo) {
  CZOCMap zoc;
  zoc.Resize(4, 4);
  zoc.SetInfluenceSource(0, 0, 1, 1.0f, 0.5f);
  zoc.UpdateBorderBits();
  EXPECT_EQ(zoc.GetBorderBits(0, 0), 15);  // the grid's outside counts as nobody's
  EXPECT_EQ(zoc.GetBorderBits(1, 0), 8);   // an unowned tile borders the owned one
  EXPECT_EQ(zoc.GetBorderBits(0, 1), 4);
  EXPECT_EQ(zoc.GetBorderBits(2, 2), 0);
  EXPECT_EQ(zoc.GetBorderBits(9, 9), 0);

  // A lone tile is ringed by one polyline of its eight points.
  zoc.TraceAllOutlines();
  ASSERT_EQ(zoc.GetOutlines(1).size(), 1u);
  EXPECT_EQ(zoc.GetOutlines(1)[0].size(), 8u);
  EXPECT_TRUE(zoc.GetOutlines(0).empty());
  EXPECT_TRUE(zoc.GetOutlines(15).empty());
}

TEST(ZOCMap, OutlinesChainTheNearestPointAndBreakAtGaps) {
  struct Case {
    const char* what;
    Polyline points;
    std::vector<Polyline> outlines;
  };
  const Case cases[] = {
      // Two points at equal distance: the one collected first comes next.
      {"tie to the earlier point", {{0, 0}, {100, 0}, {0, 100}}, {{{0, 0}, {100, 0}, {0, 100}}}},
      {"tie, other order", {{0, 0}, {0, 100}, {100, 0}}, {{{0, 0}, {0, 100}, {100, 0}}}},
      // Nearest first, whatever the order collected.
      {"nearest first", {{0, 0}, {0, 200}, {100, 100}}, {{{0, 0}, {100, 100}, {0, 200}}}},
      // A gap over three tiles closes the polyline; a last one of a single
      // point is dropped.
      {"gap", {{0, 0}, {100, 0}, {100, 100}, {1000, 0}}, {{{0, 0}, {100, 0}, {100, 100}}}},
      {"single", {{5, 5}}, {}},
  };
  for (const Case& c : cases) {
    std::vector<Polyline> out{{{1, 1}}};  // emptied first
    CZOCMap::AssembleOutlines(c.points, out);
    EXPECT_EQ(out, c.outlines) << c.what;
  }
}

// The chaining rule stated plainly: from the last point, the nearest of all
// remaining points, the earliest collected on equal distance.
std::vector<Polyline> ChainByScan(Polyline remaining) {
  const auto d2 = [](const PolyPoint& a, const PolyPoint& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
  };
  std::vector<Polyline> out;
  Polyline line;
  PolyPoint from = remaining.front();
  const auto finish = [&] {
    SimplifyClosedPolyline(line, CZOCMap::OUTLINE_TOLERANCE);
    out.push_back(line);
    line.clear();
  };
  while (!remaining.empty()) {
    size_t best = 0;
    for (size_t i = 1; i < remaining.size(); ++i)
      if (d2(from, remaining[i]) < d2(from, remaining[best])) best = i;
    const PolyPoint p = remaining[best];
    remaining.erase(remaining.begin() + static_cast<long>(best));
    if (!line.empty() && d2(line.back(), p) > CZOCMap::OUTLINE_BREAK_D2) finish();
    line.push_back(p);
    from = p;
  }
  if (line.size() >= 2) finish();
  return out;
}

TEST(ZOCMap, OutlinesChainAsAScanOfEveryRemainingPointWould) {
  // Points on a coarse lattice, so many lie at equal distances, in clusters
  // far apart, so the search also crosses empty space.
  for (unsigned seed = 1; seed <= 20; ++seed) {
    crt_srand(seed);
    Polyline points;
    const int n = 50 + crt_rand() % 400;
    for (int i = 0; i < n; ++i) {
      const float cluster = static_cast<float>(crt_rand() % 4) * 6000.0f;
      points.push_back({cluster + static_cast<float>(crt_rand() % 40) * 50.0f,
                        static_cast<float>(crt_rand() % 40) * 50.0f + (crt_rand() % 3 == 0 ? 0.01f : 0.0f)});
    }
    std::vector<Polyline> out;
    CZOCMap::AssembleOutlines(points, out);
    EXPECT_EQ(out, ChainByScan(points)) << "seed " << seed;
  }
}

// Owners, bits, influences and outlines of a map, for comparing two maps.
struct ZoneSnapshot {
  std::vector<LONG> owners, bits;
  std::vector<float> influence;
  std::vector<std::vector<Polyline>> outlines;
  bool operator==(const ZoneSnapshot& o) const {
    return owners == o.owners && bits == o.bits && influence == o.influence && outlines == o.outlines;
  }
};

ZoneSnapshot Snapshot(const CZOCMap& zoc) {
  ZoneSnapshot s;
  for (LONG col = 0; col < zoc.GetCols(); ++col) {
    for (LONG row = 0; row < zoc.GetRows(); ++row) {
      s.owners.push_back(zoc.GetOwner(col, row));
      s.bits.push_back(zoc.GetBorderBits(col, row));
      for (LONG ch = 0; ch < CZOCMap::NUM_CHANNELS; ++ch)
        s.influence.push_back(zoc.GetInfluence(col, row, ch));
    }
  }
  for (LONG ch = 0; ch < CZOCMap::NUM_CHANNELS; ++ch) s.outlines.push_back(zoc.GetOutlines(ch));
  return s;
}

// Two major empires (slots 0 and 1) on a small map.
struct ZoneWorld : ColonyWorld {
  ZoneWorld() {
    local->Banner().m_CivType = CIV_TYPE_MAJOR;
    ai->Banner().m_CivType = CIV_TYPE_MAJOR;
  }
  classPlanet* Planet(LONG col, LONG row, LONG influence) {
    classPlanet* planet = World().AddPlanet(col, row, -1);
    planet->SetActive(true);
    planet->SetBaseInfluence(influence);
    return planet;
  }
  // The deferred update, as the frame runs it.
  void Settle() {
    CSectorMapper& mapper = World().Mapper();
    ASSERT_TRUE(mapper.NeedsZOCUpdate());
    mapper.UpdateZOC(&Galaxy());
    EXPECT_FALSE(mapper.NeedsZOCUpdate());
  }
};

TEST(ZonesOfControl, PlanetsGetAtLeastRadiusTwoAndStarbasesComeLast) {
  ZoneWorld w;
  // A new colony adds 1 to the base influence.
  classPlanet* small = w.Planet(5, 5, 0);
  classPlanet* large = w.Planet(25, 25, 15);
  classPlanet* minor = w.Planet(35, 5, 15);
  w.Galaxy().Ownership().ColonizePlanet(small, 0, 0);
  w.Galaxy().Ownership().ColonizePlanet(large, 1, 0);
  w.World().AddEmpire(20)->Banner().m_CivType = CIV_TYPE_MAJOR;  // a slot without a channel
  w.Galaxy().Ownership().ColonizePlanet(minor, 20, 0);
  ASSERT_FLOAT_EQ(small->CalcInfluence(), 1.0f);
  ASSERT_FLOAT_EQ(large->CalcInfluence(), 16.0f);
  w.Settle();
  const CZOCMap& zoc = w.World().Mapper().GetZOCMap();
  EXPECT_FLOAT_EQ(zoc.GetSourceRadius(5, 5), 2.0f);
  EXPECT_FLOAT_EQ(zoc.GetSourceRadius(25, 25), 8.0f);
  EXPECT_EQ(zoc.GetOwner(35, 5), -1);

  // A starbase on the planet's tile replaces the planet's source; one of a
  // minor race projects nothing.
  w.Starbase(STARBASE_TYPE_MILITARY, 25, 25, 0, 2);
  w.Starbase(STARBASE_TYPE_MILITARY, 15, 15, 1, 0);
  w.ai->Banner().m_CivType = CIV_TYPE_MINOR;
  w.World().Mapper().SetZOCDirty(true);
  w.Settle();
  EXPECT_EQ(zoc.GetSourceChannel(25, 25), 0);
  EXPECT_FLOAT_EQ(zoc.GetSourceRadius(25, 25), 10.0f);  // 8 + the range value
  EXPECT_FLOAT_EQ(zoc.GetSourceStrength(25, 25), 6.0f);
  EXPECT_EQ(zoc.GetSourceChannel(15, 15), -1);
  EXPECT_TRUE(zoc.GetSourceTiles(1).empty());
  EXPECT_EQ(zoc.GetOwner(25, 25), 0);
}

TEST(ZonesOfControl, TheDeferredUpdateEqualsARebuildFromTheFinalState) {
  ZoneSnapshot stepped, scratch;
  {
    ZoneWorld w;
    classPlanet* a = w.Planet(10, 10, 9);
    classPlanet* b = w.Planet(14, 11, 9);
    classPlanet* c = w.Planet(30, 30, 12);
    w.Galaxy().Ownership().ColonizePlanet(a, 0, 1000);
    w.Settle();
    w.Galaxy().Ownership().ColonizePlanet(b, 1, 1000);
    w.Settle();
    w.Galaxy().Ownership().ColonizePlanet(c, 1, 1000);
    w.Settle();
    w.Galaxy().Ownership().AbandonPlanet(b->GetIndex());
    w.Settle();
    classStarShip* gone = w.Starbase(STARBASE_TYPE_MILITARY, 20, 20, 1, 3);
    w.World().Mapper().SetZOCDirty(true);
    w.Settle();
    w.Starbase(STARBASE_TYPE_MILITARY, 12, 30, 0, 1);
    w.World().Mapper().SetZOCDirty(true);
    w.Settle();
    gone->SetRemoved(true);
    w.World().Mapper().SetZOCDirty(true);
    w.Settle();
    stepped = Snapshot(w.World().Mapper().GetZOCMap());
  }
  {
    ZoneWorld w;
    classPlanet* a = w.Planet(10, 10, 9);
    w.Planet(14, 11, 9);
    classPlanet* c = w.Planet(30, 30, 12);
    w.Galaxy().Ownership().ColonizePlanet(a, 0, 1000);
    w.Galaxy().Ownership().ColonizePlanet(c, 1, 1000);
    w.Starbase(STARBASE_TYPE_MILITARY, 12, 30, 0, 1);
    w.Settle();
    scratch = Snapshot(w.World().Mapper().GetZOCMap());
  }
  EXPECT_TRUE(stepped == scratch);
  EXPECT_FALSE(stepped.outlines[0].empty());
  EXPECT_FALSE(stepped.outlines[1].empty());
}

// ---- Saved sections

std::vector<unsigned char> Body(MemBuffer& buffer) {
  void* data = nullptr;
  DWORD size = 0;
  buffer.GetData(data, size);
  const auto* bytes = static_cast<const unsigned char*>(data);
  return std::vector<unsigned char>(bytes + 4, bytes + size);  // past the length word
}

template <typename T>
void Put(std::vector<unsigned char>& body, size_t at, T value) {
  std::memcpy(body.data() + at, &value, sizeof(T));
}

// The map gets two sources (channel 0 at 4,5 and channel 7 at 20,21); the
// section body it saves, and its length as SaveZOCMap answers it.
std::vector<unsigned char> SaveTwoSources(CSectorMapper& mapper, DWORD& length) {
  CZOCMap& zoc = mapper.GetZOCMap();
  zoc.SetInfluenceSource(4, 5, 0, 3.0f, 2.5f);
  zoc.SetInfluenceSource(20, 21, 7, 1.0f, 2.0f);
  MemBuffer out(nullptr);
  length = mapper.SaveZOCMap(&out);
  return Body(out);
}

TEST(ZOCSection, RoundTripsAndRefusesDamagedBodies) {
  qvtest::SmallGalaxy world;
  CSectorMapper& mapper = world.Mapper();
  CZOCMap& zoc = mapper.GetZOCMap();
  DWORD length = 0;
  std::vector<unsigned char> body = SaveTwoSources(mapper, length);
  ASSERT_EQ(length, body.size());
  ASSERT_EQ(body.size(), 8u + 15 * 4 + 2 * 12);

  zoc.Clear();
  DWORD read = 0;
  ASSERT_EQ(mapper.LoadZOCMap(body.data(), static_cast<DWORD>(body.size()), &read, 60), 0);
  EXPECT_EQ(read, body.size());
  // The section stores the source tile's influence (4 x 3), which the load
  // paints as the strength: a bridge until the rebuild.
  EXPECT_FLOAT_EQ(zoc.GetInfluence(4, 5, 0), 48.0f);
  EXPECT_EQ(zoc.GetOwner(20, 21), 7);
  EXPECT_FLOAT_EQ(zoc.GetSourceRadius(20, 21), 2.0f);

  // The first entry (channel 0) starts at byte 12: col, row, influence,
  // radius; channel 7's count sits after it and six empty channels.
  const size_t entry = 12;
  struct Damage {
    const char* what;
    size_t at;
    DWORD value;
    bool shorter;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  DWORD nanBits, hugeBits, negBits;
  const float huge = 1e9f, neg = -1.0f;
  std::memcpy(&nanBits, &nan, 4);
  std::memcpy(&hugeBits, &huge, 4);
  std::memcpy(&negBits, &neg, 4);
  const Damage damages[] = {
      {"other columns", 0, 46, false},
      {"other rows", 4, 1000000, false},
      {"inflated count", 8, 0x40000000, false},
      {"count one too many", 8, 2, false},
      {"radius NaN", entry + 8, nanBits, false},
      {"radius 1e9", entry + 8, hugeBits, false},
      {"negative radius", entry + 8, negBits, false},
      {"influence NaN", entry + 4, nanBits, false},
      {"tile outside", entry, 0x00050000 | 45, false},
      {"tile twice", entry + 12 + 6 * 4 + 4, 0x00050004, false},
      {"cut short", 0, 0, true},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<unsigned char> bad = body;
    if (d.shorter)
      bad.resize(bad.size() - 3);
    else
      Put(bad, d.at, d.value);
    EXPECT_EQ(mapper.LoadZOCMap(bad.data(), static_cast<DWORD>(bad.size()), &read, 60),
              CSectorMapper::SECTION_REFUSED);
    // Nothing half-loaded: the map is as the good body left it.
    EXPECT_FLOAT_EQ(zoc.GetInfluence(4, 5, 0), 48.0f);
    EXPECT_EQ(zoc.GetOwner(20, 21), 7);
  }
  EXPECT_NE(world.Log().find("ZOC Map section refused"), std::string::npos);
}

// The base game's map keeps 12 channels: a source of channel 12 to 14 is
// refused, and the section lists 12 channels, the expansion's 15.
TEST(ZOCSection, TheBaseGameKeepsAndSavesTwelveChannels) {
  const struct {
    Edition edition;
    LONG channels;
  } cases[] = {{Edition::Expansion, 15}, {Edition::Base, 12}};
  for (const auto& c : cases) {
    ScopedEdition edition(c.edition);
    SCOPED_TRACE(c.channels);
    qvtest::SmallGalaxy world;
    CSectorMapper& mapper = world.Mapper();
    CZOCMap& zoc = mapper.GetZOCMap();
    EXPECT_EQ(CZOCMap::ChannelCount(), c.channels);
    EXPECT_TRUE(zoc.SetInfluenceSource(2, 2, 11, 1.0f, 2.0f));
    EXPECT_EQ(zoc.SetInfluenceSource(9, 9, 12, 1.0f, 2.0f), c.channels > 12);
    EXPECT_EQ(zoc.SetInfluenceSource(14, 14, 14, 1.0f, 2.0f), c.channels > 12);
    DWORD length = 0;
    std::vector<unsigned char> body = SaveTwoSources(mapper, length);
    const size_t sources = c.channels > 12 ? 5 : 3;
    ASSERT_EQ(body.size(), 8u + static_cast<size_t>(c.channels) * 4 + sources * 12);
    zoc.Clear();
    DWORD read = 0;
    ASSERT_EQ(mapper.LoadZOCMap(body.data(), static_cast<DWORD>(body.size()), &read, 60), 0);
    EXPECT_EQ(read, body.size());
    EXPECT_EQ(zoc.GetOwner(2, 2), 11);
    EXPECT_EQ(zoc.GetOwner(14, 14), c.channels > 12 ? 14 : -1);
  }
}

// A load that puts the paint off leaves the map alone until told: painted
// later it is the map an immediate load makes; dropped, the map stays; a
// refused body keeps nothing to paint.
TEST(ZOCSection, APutOffPaintIsMadeOnlyWhenAsked) {
  qvtest::SmallGalaxy world;
  CSectorMapper& mapper = world.Mapper();
  CZOCMap& zoc = mapper.GetZOCMap();
  DWORD length = 0;
  const std::vector<unsigned char> body = SaveTwoSources(mapper, length);
  const auto size = static_cast<DWORD>(body.size());
  DWORD read = 0;
  ASSERT_EQ(mapper.LoadZOCMap(body.data(), size, &read, 60), 0);
  const std::vector<CZOCMap::Tile> painted = zoc.GetTiles();

  const auto sameTiles = [&](const std::vector<CZOCMap::Tile>& tiles) {
    return tiles.size() == zoc.GetTiles().size() &&
           std::memcmp(tiles.data(), zoc.GetTiles().data(), tiles.size() * sizeof(CZOCMap::Tile)) == 0;
  };
  zoc.Clear();
  zoc.SetInfluenceSource(30, 30, 2, 5.0f, 3.0f);
  const std::vector<CZOCMap::Tile> other = zoc.GetTiles();

  // Put off, then painted: the immediate load's tiles and sources.
  ASSERT_EQ(mapper.LoadZOCMapDeferred(body.data(), size, &read, 60), 0);
  EXPECT_EQ(read, body.size());
  EXPECT_TRUE(sameTiles(other));
  mapper.PaintDeferredZOCMap();
  EXPECT_TRUE(sameTiles(painted));
  EXPECT_EQ(zoc.GetSourceTiles(7).size(), 1u);
  EXPECT_TRUE(zoc.GetSourceTiles(2).empty());

  // Painted once only; dropped, nothing is painted.
  zoc.Clear();
  zoc.SetInfluenceSource(30, 30, 2, 5.0f, 3.0f);
  mapper.PaintDeferredZOCMap();
  EXPECT_TRUE(sameTiles(other));
  ASSERT_EQ(mapper.LoadZOCMapDeferred(body.data(), size, &read, 60), 0);
  mapper.DropDeferredZOCMap();
  mapper.PaintDeferredZOCMap();
  EXPECT_TRUE(sameTiles(other));

  // A refused body leaves nothing behind, not even an earlier put-off one.
  ASSERT_EQ(mapper.LoadZOCMapDeferred(body.data(), size, &read, 60), 0);
  std::vector<unsigned char> bad = body;
  Put(bad, 0, DWORD{46});
  EXPECT_EQ(mapper.LoadZOCMapDeferred(bad.data(), size, &read, 60), CSectorMapper::SECTION_REFUSED);
  mapper.PaintDeferredZOCMap();
  EXPECT_TRUE(sameTiles(other));
}

TEST(FOWSection, RoundTripsSeenBlocksAndOlderSaves) {
  qvtest::SmallGalaxy world;
  CSectorMapper& mapper = world.Mapper();
  classVisibilityGrid& fog = mapper.GetVisibilityGrid();
  ASSERT_EQ(fog.GetBlockColumns(), 3);
  fog.AddSource(7, 7, 3.0f);
  fog.AddSource(16, 2, 2.0f);  // reaches into two blocks
  fog.SetCell(40, 40, 0, true);
  fog.SetBlockBit(2, 2, true);
  fog.SetBlockSeenCount(2, 2, 1);
  const classVisibilityGrid before = fog;

  MemBuffer out(nullptr);
  mapper.SaveFOWMap(&out);
  std::vector<unsigned char> body = Body(out);
  fog.Resize(45, 45, 15);
  DWORD read = 0;
  ASSERT_EQ(mapper.LoadFOWMap(body.data(), static_cast<DWORD>(body.size()), &read, 60), 0);
  EXPECT_EQ(read, body.size());
  for (LONG col = 0; col < 45; ++col)
    for (LONG row = 0; row < 45; ++row) {
      EXPECT_EQ(fog.GetCell(col, row).seen, before.GetCell(col, row).seen) << col << "," << row;
      EXPECT_EQ(fog.GetCell(col, row).count, before.GetCell(col, row).count) << col << "," << row;
    }
  for (LONG bx = 0; bx < 3; ++bx)
    for (LONG by = 0; by < 3; ++by) {
      EXPECT_EQ(fog.IsBlockBitSet(bx, by), before.IsBlockBitSet(bx, by));
      EXPECT_EQ(fog.GetBlockSeenCount(bx, by), before.GetBlockSeenCount(bx, by));
    }
  EXPECT_EQ(fog.GetSources().size(), 2u);

  // Everything visible: the five leading words only.
  fog.SetAllVisible(true);
  MemBuffer all(nullptr);
  EXPECT_EQ(mapper.SaveFOWMap(&all), 16u);

  // A save of version 33 has no length words in front of the blocks: the
  // same body without them loads the same, and a count of 0 is an empty
  // block.
  fog.SetAllVisible(false);
  std::vector<unsigned char> old(body.begin(), body.begin() + 20 + 2 * 12);
  size_t at = old.size();
  while (at < body.size()) {
    DWORD length = 0;
    std::memcpy(&length, body.data() + at, 4);
    at += 4;
    if (length == 0) {
      old.insert(old.end(), 4, 0);
      continue;
    }
    old.insert(old.end(), body.begin() + static_cast<long>(at),
               body.begin() + static_cast<long>(at + length));
    at += length;
  }
  fog.Resize(45, 45, 15);
  ASSERT_EQ(mapper.LoadFOWMap(old.data(), static_cast<DWORD>(old.size()), &read, 33), 0);
  EXPECT_EQ(read, old.size());
  EXPECT_TRUE(fog.GetCell(40, 40).seen);
  EXPECT_EQ(fog.GetCell(7, 7).count, 1);
}

TEST(FOWSection, RefusesDamagedBodiesAndKeepsTheGrid) {
  qvtest::SmallGalaxy world;
  CSectorMapper& mapper = world.Mapper();
  classVisibilityGrid& fog = mapper.GetVisibilityGrid();
  fog.AddSource(7, 7, 3.0f);
  MemBuffer out(nullptr);
  mapper.SaveFOWMap(&out);
  const std::vector<unsigned char> body = Body(out);
  // Words: cols 0, rows 4, block size 8, all visible 12, source count 16,
  // the source (col 20, row 24, radius 28), then block (0, 0) at 32:
  // length, count, cells.
  const float nan = std::numeric_limits<float>::quiet_NaN(), big = 46.0f;
  DWORD nanBits, bigBits;
  std::memcpy(&nanBits, &nan, 4);
  std::memcpy(&bigBits, &big, 4);
  struct Damage {
    const char* what;
    size_t at;
    DWORD value;
  };
  const Damage damages[] = {
      {"wider grid", 0, 60},          {"block size", 8, 1},        {"inflated sources", 16, 1u << 30},
      {"source outside", 20, 45},     {"radius NaN", 28, nanBits}, {"radius above 45", 28, bigBits},
      {"block length", 32, 1u << 30}, {"cell count", 36, 200},     {"cell outside its block", 40, 16}};
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<unsigned char> bad = body;
    Put(bad, d.at, d.value);
    DWORD read = 0;
    EXPECT_EQ(mapper.LoadFOWMap(bad.data(), static_cast<DWORD>(bad.size()), &read, 60),
              CSectorMapper::SECTION_REFUSED);
    EXPECT_EQ(fog.GetSources().size(), 1u);
    EXPECT_EQ(fog.GetColumns(), 45);
  }
}

}  // namespace
