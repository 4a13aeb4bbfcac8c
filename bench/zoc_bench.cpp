// Zones of control late in a game on the largest galaxy: 1,100 owned
// planets of 14 major empires and 200 starbases. Times the rebuild
// (UpdateZOC) split into painting, border bits and outlines, beside a
// brute-force rebuild (every source's contribution summed for every tile,
// then owners and bits); then the deferred update after a single change of
// owner beside a full rebuild. Each comparison first checks that both give
// the same owners and bits (and, for the first, the outlines of a plain
// greedy chain of the border points), and reports a mismatch instead of
// figures.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/bench_map.h"
#include "bench/best_of_runs.h"
#include "core/debug_log.h"
#include "core/polyline.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/zoc_map.h"
#include "objects/starbase.h"
#include "platform/safeguards.h"

namespace {

using Clock = std::chrono::steady_clock;
using qvbench::Millis;

constexpr LONG kOwnedPlanets = 1100;
constexpr LONG kZocStarbases = 200;
constexpr int kZocRounds = 15;

// The median time of a step, run kZocRounds times.
double MedianOfRounds(const std::function<void()>& step) {
  std::vector<double> times;
  for (int round = 0; round < kZocRounds; ++round) {
    const auto t0 = Clock::now();
    step();
    times.push_back(Millis(t0, Clock::now()));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

struct Source {
  LONG col, row, channel;
  float strength, radius;
};

// Owners and border bits of every tile from the sources alone.
struct BruteMap {
  std::vector<LONG> owners, bits;
};

BruteMap BruteForce(const std::vector<Source>& sources, LONG cols, LONG rows) {
  BruteMap out;
  out.owners.assign(static_cast<size_t>(cols) * rows, -1);
  std::vector<float> sums(CZOCMap::NUM_CHANNELS);
  for (LONG c = 0; c < cols; ++c) {
    for (LONG r = 0; r < rows; ++r) {
      std::fill(sums.begin(), sums.end(), 0.0f);
      for (const Source& s : sources) {
        const LONG dc = c - s.col, dr = r - s.row;
        const float r2 = s.radius * s.radius;
        const float d2 = static_cast<float>(dc * dc + dr * dr);
        if (d2 > r2) continue;
        const float t = 2.0f * (r2 - d2) / r2;
        sums[static_cast<size_t>(s.channel)] += s.strength * t * t;
      }
      CZOCMap::Tile tile;
      std::copy(sums.begin(), sums.end(), tile.influence);
      CZOCMap::UpdateOwner(tile);
      out.owners[static_cast<size_t>(c) * rows + r] = tile.owner;
    }
  }
  const auto owner = [&](LONG c, LONG r) {
    return c < 0 || r < 0 || c >= cols || r >= rows ? -1 : out.owners[static_cast<size_t>(c) * rows + r];
  };
  out.bits.assign(out.owners.size(), 0);
  for (LONG c = 0; c < cols; ++c)
    for (LONG r = 0; r < rows; ++r) {
      const LONG o = owner(c, r);
      out.bits[static_cast<size_t>(c) * rows + r] =
          (owner(c, r + 1) != o ? 1 : 0) | (owner(c + 1, r) != o ? 2 : 0) | (owner(c, r - 1) != o ? 4 : 0) |
          (owner(c - 1, r) != o ? 8 : 0);
    }
  return out;
}

// The sources the rebuild reads, in its order: planets, then starbases.
std::vector<Source> Sources(qvbench::BenchMap& map) {
  std::vector<Source> out;
  CSectorMapper& mapper = map.Mapper();
  const CZOCMap& zoc = mapper.GetZOCMap();
  for (LONG ch = 0; ch < CZOCMap::NUM_CHANNELS; ++ch)
    for (const auto& t : zoc.GetSourceTiles(ch))
      out.push_back(
          {t.col, t.row, ch, zoc.GetSourceStrength(t.col, t.row), zoc.GetSourceRadius(t.col, t.row)});
  return out;
}

// The outlines of every channel by the plain greedy chain: from the last
// point taken, a scan of every remaining point for the nearest (the
// earliest collected on equal distance); a gap above the break starts a new
// polyline; each polyline simplified; a last one of one point dropped.
// Channels whose outlines differ from the map's.
LONG OutlineMismatches(const CZOCMap& zoc) {
  LONG differing = 0;
  const auto distance2 = [](const PolyPoint& a, const PolyPoint& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
  };
  for (LONG channel = 0; channel < CZOCMap::NUM_CHANNELS; ++channel) {
    Polyline points;
    for (LONG c = 0; c < zoc.GetCols(); ++c)
      for (LONG r = 0; r < zoc.GetRows(); ++r)
        if (zoc.GetOwner(c, r) == channel) zoc.AddBorderPoints(c, r, points);
    std::vector<Polyline> outlines;
    if (!points.empty()) {
      std::vector<bool> taken(points.size(), false);
      Polyline line;
      PolyPoint from = points.front();
      for (size_t left = points.size(); left > 0; --left) {
        size_t best = points.size();
        for (size_t i = 0; i < points.size(); ++i)
          if (!taken[i] &&
              (best == points.size() || distance2(from, points[i]) < distance2(from, points[best])))
            best = i;
        taken[best] = true;
        if (!line.empty() && distance2(line.back(), points[best]) > CZOCMap::OUTLINE_BREAK_D2) {
          SimplifyClosedPolyline(line, CZOCMap::OUTLINE_TOLERANCE);
          outlines.push_back(std::move(line));
          line.clear();
        }
        line.push_back(points[best]);
        from = points[best];
      }
      if (line.size() >= 2) {
        SimplifyClosedPolyline(line, CZOCMap::OUTLINE_TOLERANCE);
        outlines.push_back(std::move(line));
      }
    }
    const std::vector<Polyline>& made = zoc.GetOutlines(channel);
    bool same = made.size() == outlines.size();
    for (size_t i = 0; same && i < made.size(); ++i) {
      same = made[i].size() == outlines[i].size();
      for (size_t k = 0; same && k < made[i].size(); ++k)
        same = made[i][k].x == outlines[i][k].x && made[i][k].y == outlines[i][k].y;
    }
    differing += same ? 0 : 1;
  }
  return differing;
}

// Tiles whose owner or bits differ from the brute-force map.
LONG Mismatches(const CZOCMap& zoc, const BruteMap& brute) {
  LONG differing = 0;
  const LONG rows = zoc.GetRows();
  for (LONG c = 0; c < zoc.GetCols(); ++c)
    for (LONG r = 0; r < rows; ++r) {
      const size_t i = static_cast<size_t>(c) * rows + r;
      if (zoc.GetOwner(c, r) != brute.owners[i] || zoc.GetBorderBits(c, r) != brute.bits[i]) ++differing;
    }
  return differing;
}

}  // namespace

int main() {
  SetDebugFile("/dev/null");
  qvbench::BenchMap map;
  classGalaxy& galaxy = map.Galaxy();
  CSectorMapper& mapper = map.Mapper();
  for (ULONG slot = 0; slot < 14; ++slot) galaxy.GetCivilization(slot)->Banner().m_CivType = CIV_TYPE_MAJOR;

  // Owned planets: the map's planets, then more on free tiles.
  std::vector<classPlanet*> owned;
  LONG index = galaxy.Objects().GetPlanetCount();
  for (LONG i = 0; i < index; ++i) owned.push_back(galaxy.Objects().GetPlanet(i));
  while (static_cast<LONG>(owned.size()) < kOwnedPlanets) {
    const auto tile = map.RandomFreeTile();
    auto* planet = new classPlanet();
    planet->SetIndex(index);
    planet->SetSectorMapper(&mapper);
    planet->SetTilePosition(tile.first, tile.second);
    planet->SetActive(true);
    planet->RegisterWithSectorMapper();
    galaxy.Objects().SetPlanet(index++, planet);
    owned.push_back(planet);
  }
  galaxy.Objects().SetObjectCounts(213, index, 300, 0, 0, 0);
  for (size_t i = 0; i < owned.size(); ++i) {
    // Neighbouring planets mostly share an owner, as empires grow.
    const LONG slot =
        (owned[i]->GetTileX() / 45 + 6 * (owned[i]->GetTileY() / 45) + (crt_rand() % 8 == 0 ? 1 : 0)) % 14;
    owned[i]->QVObject::SetOwner(slot);
    owned[i]->SetBaseInfluence(1 + crt_rand() % 20);
  }
  for (LONG i = 0; i < kZocStarbases; ++i) {
    const auto tile = map.RandomFreeTile();
    classStarShip* base = map.AddShip(tile.first, tile.second, crt_rand() % 14);
    base->m_pStarbase = std::make_unique<classStarbase>(0);
    base->m_pStarbase->m_Abilities[SB_RANGE] = crt_rand() % 4;
    base->m_dwAbilities |= SHIP_ABILITY_STARBASE;
    mapper.RegisterShip(base);
  }

  CZOCMap& zoc = mapper.GetZOCMap();
  mapper.UpdateZOC(&galaxy);
  const std::vector<Source> sources = Sources(map);
  const auto t0 = Clock::now();
  const BruteMap brute = BruteForce(sources, mapper.GetColumns(), mapper.GetRows());
  const double bruteMillis = Millis(t0, Clock::now());
  std::printf("zones of control, %ld x %ld tiles, %zu sources (%ld planets, %ld starbases):\n",
              static_cast<long>(mapper.GetColumns()), static_cast<long>(mapper.GetRows()), sources.size(),
              static_cast<long>(owned.size()), static_cast<long>(kZocStarbases));
  const LONG differing = Mismatches(zoc, brute);
  if (differing != 0) {
    std::printf("  MISMATCH: %ld tiles differ from the brute-force map; no figures\n",
                static_cast<long>(differing));
    return 1;
  }
  const LONG outlinesDiffering = OutlineMismatches(zoc);
  if (outlinesDiffering != 0) {
    std::printf("  MISMATCH: the outlines of %ld channels differ from the plain greedy chain; no figures\n",
                static_cast<long>(outlinesDiffering));
    return 1;
  }
  std::printf("  owners, border bits and outlines as the brute force gives them\n");
  const double total = MedianOfRounds([&] { mapper.UpdateZOC(&galaxy); });
  const double bits = MedianOfRounds([&] { zoc.UpdateBorderBits(); });
  const double outlines = MedianOfRounds([&] { zoc.TraceAllOutlines(); });
  size_t polylines = 0;
  for (LONG ch = 0; ch < CZOCMap::NUM_CHANNELS; ++ch) polylines += zoc.GetOutlines(ch).size();
  std::printf(
      "  rebuild %.2f ms (painting and the rest %.2f, border bits %.2f, outlines %.2f; %zu polylines), "
      "median of %d\n",
      total, total - bits - outlines, bits, outlines, polylines, kZocRounds);
  std::printf("  brute force %.2f ms, ratio %.1fx\n", bruteMillis, total > 0.0 ? bruteMillis / total : 0.0);

  // One planet changes hands; the deferred update runs as the frame does.
  classPlanet* changed = owned[owned.size() / 2];
  changed->QVObject::SetOwner((changed->GetOwner() + 1) % 14);
  mapper.SetZOCDirty(true);
  const auto t1 = Clock::now();
  if (mapper.NeedsZOCUpdate()) mapper.UpdateZOC(&galaxy);
  const double deferred = Millis(t1, Clock::now());
  const LONG after = Mismatches(zoc, BruteForce(Sources(map), mapper.GetColumns(), mapper.GetRows()));
  if (after != 0) {
    std::printf("  MISMATCH after one change: %ld tiles differ; no figures\n", static_cast<long>(after));
    return 1;
  }
  const double full = MedianOfRounds([&] { mapper.UpdateZOC(&galaxy); });
  std::printf("  deferred update after one change of owner %.2f ms, full rebuild %.2f ms, ratio %.2f\n",
              deferred, full, full > 0.0 ? deferred / full : 0.0);
  if (total > 20.0) std::printf("  target missed: a rebuild within 20 ms\n");
  return 0;
}
