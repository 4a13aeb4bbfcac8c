// The range grid: a rebuild of all 14 channels from the sources of a
// generated-density map (every third planet owned, by slots 0..13), against
// a brute-force scan of every source of a slot for every tile. Prints both
// times, their ratio and whether the two grids agree.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/bench_map.h"
#include "core/debug_log.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/range_grid.h"
#include "galaxy/zoc_map.h"
#include "platform/safeguards.h"

namespace {

using Clock = std::chrono::steady_clock;

double ElapsedMillis(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Every tile's distance to the nearest source of each slot within 100
// columns and rows, asking every source for every tile.
std::vector<std::vector<float>> BruteForcePlanes(const CZOCMap& zoc, LONG cols, LONG rows) {
  std::vector<std::vector<float>> planes(CRangeGrid::NUM_CHANNELS);
  for (LONG channel = 0; channel < CRangeGrid::NUM_CHANNELS; ++channel) {
    std::vector<float>& plane = planes[static_cast<size_t>(channel)];
    // A plane is stored column by column: with 50 rows, tile (2, 3) is at 2 * 50 + 3 = 103. The
    // comparison in main indexes it the same way.
    plane.assign(static_cast<size_t>(cols) * rows, CRangeGrid::OUT_OF_REACH);
    const auto& sources = zoc.GetSourceTiles(channel);
    for (LONG c = 0; c < cols; ++c)
      for (LONG r = 0; r < rows; ++r) {
        // A tile with no source in reach keeps this value. Taking the minimum works only while the
        // constant is larger than any distance in reach, at most about 141.4 for a reach of 100.
        float best = CRangeGrid::OUT_OF_REACH;
        for (const CZOCMap::TileXY& s : sources) {
          const LONG dc = c - s.col;
          const LONG dr = r - s.row;
          // Reach is tested on each axis, so it is a square and not a circle: a source 100 columns
          // and 100 rows away counts, while one 101 columns away in the same row does not.
          if (std::abs(dc) > CRangeGrid::SOURCE_REACH || std::abs(dr) > CRangeGrid::SOURCE_REACH) continue;
          best = std::min(best, static_cast<float>(std::sqrt(static_cast<double>(dr * dr + dc * dc))));
        }
        plane[static_cast<size_t>(c) * rows + r] = best;
      }
  }
  return planes;
}

}  // namespace

int main() {
  SetDebugFile("/dev/null");
  qvbench::BenchMap map;
  CSectorMapper& mapper = map.Mapper();
  CZOCMap& zoc = mapper.GetZOCMap();
  LONG sources = 0;
  // Slots go round in turn: planets 0, 3 and 39 go to slots 0, 1 and 13, and planet 42 starts
  // again at slot 0. Only the sources the map accepts are counted.
  for (LONG i = 0; i < map.Galaxy().Objects().GetPlanetCount(); i += 3) {
    const classPlanet* planet = map.Galaxy().Objects().GetPlanet(i);
    if (zoc.SetInfluenceSource(planet->GetTileX(), planet->GetTileY(), (i / 3) % CRangeGrid::NUM_CHANNELS,
                               5.0f, 3.0f))
      ++sources;
  }
  const LONG cols = mapper.GetColumns();
  const LONG rows = mapper.GetRows();

  constexpr int kRounds = 20;
  std::vector<double> ours;
  for (int round = 0; round < kRounds; ++round) {
    // The flag is set again for each round, before the clock starts, so its cost stays out of the
    // figure.
    mapper.SetCivUpdateFlag(true, 36);
    const auto t0 = Clock::now();
    mapper.UpdateRangeGrid(-1);
    ours.push_back(ElapsedMillis(t0, Clock::now()));
  }
  std::sort(ours.begin(), ours.end());
  const auto t0 = Clock::now();
  // The scan runs once, and its time includes allocating the planes; the ratio sets this single
  // run against the median rebuild.
  const auto brute = BruteForcePlanes(zoc, cols, rows);
  const double bruteMillis = ElapsedMillis(t0, Clock::now());

  // Compares the grid left by the last rebuild for exact equality, without a tolerance. A tile
  // that is wrong in two channels counts twice.
  LONG differing = 0;
  for (LONG channel = 0; channel < CRangeGrid::NUM_CHANNELS; ++channel)
    for (LONG c = 0; c < cols; ++c)
      for (LONG r = 0; r < rows; ++r)
        if (mapper.GetRangeGrid().GetRange(c, r, channel) !=
            brute[static_cast<size_t>(channel)][static_cast<size_t>(c) * rows + r])
          ++differing;

  // With 20 sorted times this is the eleventh, the upper of the two middle values, not their mean.
  const double median = ours[ours.size() / 2];
  std::printf("range grid, %ld x %ld tiles, %ld sources in 14 channels:\n", static_cast<long>(cols),
              static_cast<long>(rows), static_cast<long>(sources));
  std::printf(
      "  rebuild of all channels %.2f ms (median of %d), brute force %.2f ms, ratio %.1fx, %ld tiles "
      "differ\n",
      median, kRounds, bruteMillis, median > 0.0 ? bruteMillis / median : 0.0, static_cast<long>(differing));
  // A missed target is only printed, and differing tiles do not change the exit code either.
  if (median > 20.0) std::printf("  target missed: a rebuild within 20 ms\n");
  return 0;
}
