// Random map generation, first steps: the random branch of galaxy creation
// up to the wait for the empires, the stars and where they stand, the star
// names and the star-type list the stars index.
//
// Every draw is the calling thread's crt_rand, in the order the rules fix:
// the creation thread seeds its stream from the game seed, so one seed
// gives one galaxy.
#include <algorithm>
#include <cmath>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/edition.h"
#include "data/star_types.h"
#include "galaxy/galaxy.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/sector_mapper.h"
#include "objects/star.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

// A placement stops early once this many stars stand: the major empires'
// home systems need no more.
constexpr size_t kEnoughStars = NUM_MAJOR_CIV_SLOTS;
// A sector takes at most three stars from one pick of the candidate list.
constexpr LONG kSectorFull = 3;
// Stars keep this many tiles between them in both axes, and no star stands
// on the outer three tile rows and columns of a sector.
constexpr LONG kStarSpacing = 6;
constexpr LONG kSectorBorder = 3;

// The sector key of a sector column and row.
LONG SectorKey(LONG col, LONG row) { return (row << 16) | (col & 0xFFFF); }

}  // namespace

LONG GalaxyGeneration::CreateRandomMap(DWORD sizeIndex) {
  if (Self().SetGalaxySize(sizeIndex, false) != 0) {
    DebugError("Fatal Error!!!  Unable to create galaxy!");
    return 1;
  }
  const unsigned long n = static_cast<unsigned long>(Self().GetSectorsAcross());
  DebugMessage("Galaxy Size Set: %lu x %lu", n, n);
  DebugMessage("Creating Random Map");
  DebugMessage("Creating Random Map... Stars");
  GenerateStars();
  DebugMessage("Creating Random Map... Planets");
  DistributePlanets();
  // The base game deals the planet bonuses before the anomalies, and does
  // not log it.
  const bool base = IsBaseEdition();
  if (base) DistributePlanetBonuses(BONUS_MINIMUM_CLASS);
  DebugMessage("Creating Random Map... Anomalies");
  GenerateAnomalies();
  DebugMessage("Creating Random Map... Resources");
  GenerateResources();
  DebugMessage("Creating Random Map... Done");
  if (!base) {
    DebugMessage("Distributing bonuses on planets...");
    DistributePlanetBonuses(BONUS_MINIMUM_CLASS);
  }
  return 0;
}

classStar* GalaxyGeneration::NewStar(LONG index) {
  auto* star = new (std::nothrow) classStar();
  if (star == nullptr) return nullptr;
  star->SetIndex(index);
  star->SetSectorMapper(g_pSectorMapper);
  return star;
}

void GalaxyGeneration::GenerateStars() {
  const LONG types = Self().GetStarTypeCount();
  if (types == 0) {
    DebugMessage("No stars could be created because the number of star types is 0");
    return;
  }
  CSectorMapper& mapper = *g_pSectorMapper;
  const LONG n = Self().m_SectorsAcross;

  std::deque<classStar*> work;
  for (LONG i = 0; i < Self().m_lStarCount && i < MAX_STARS; ++i) {
    // The drawn position in the list is the star's type: the list's ids run
    // 0 .. count - 1 (CheckStarTypeIds).
    const LONG type = static_cast<LONG>(static_cast<DWORD>(crt_rand()) % static_cast<DWORD>(types));
    classStar* star = NewStar(Self().m_lNextStarNumber++);
    if (star == nullptr) continue;
    Self().SetStar(i, star);
    star->SetStarType(type);
    star->m_fSize = static_cast<float>(crt_rand() % 6 + 2) * 0.01f;
    star->SetOrbitScale(static_cast<float>(35 + crt_rand() % 16));
    work.push_back(star);
  }

  for (LONG row = 0; row < n; ++row)
    for (LONG col = 0; col < n; ++col) Self().m_SectorOwner[row][col] = -1;

  // Only the inner 9 x 9 tiles of each sector may take a star.
  for (LONG sx = 0; sx < n; ++sx)
    for (LONG sy = 0; sy < n; ++sy)
      for (LONG a = 0; a < TILES_PER_SECTOR; ++a)
        for (LONG b = 0; b < TILES_PER_SECTOR; ++b)
          if (a < kSectorBorder || a >= TILES_PER_SECTOR - kSectorBorder || b < kSectorBorder ||
              b >= TILES_PER_SECTOR - kSectorBorder)
            mapper.BlockTiles(sx * TILES_PER_SECTOR + a, sy * TILES_PER_SECTOR + b, 0);

  const double cells = static_cast<double>(n) * static_cast<double>(n);
  LONG seeds = 0;
  const LONG density = Self().m_SetupValues[SETUP_STAR_DENSITY];
  if (density == 1) {
    seeds = static_cast<LONG>(std::pow(cells + 1.0, 0.7));
    DebugMessage("Star Density: Loose clusters.");
  } else if (density == 0) {
    seeds = static_cast<LONG>(std::pow(cells + 1.0, 0.5));
    DebugMessage("Star Density: Tight Clusters.");
  } else {
    seeds = static_cast<LONG>(cells * 2.0 / 3.0);
    DebugMessage("Star Density: Scattered.");
  }

  // Candidate sectors; a sector listed twice is picked twice as often.
  std::vector<LONG> candidates;
  const LONG inner = std::max<LONG>(n - 2, 1);
  for (LONG k = 0; k < seeds; ++k) {
    const LONG c = crt_rand() % inner + 1;
    const LONG r = crt_rand() % inner + 1;
    for (const LONG key : {SectorKey(c, r), SectorKey(c + 1, r), SectorKey(c, r + 1), SectorKey(c - 1, r),
                           SectorKey(c, r - 1)})
      candidates.push_back(key);
  }
  for (const LONG key : {SectorKey(0, 0), SectorKey(0, n - 1), SectorKey(n - 1, 0), SectorKey(n - 1, n - 1),
                         SectorKey(0, 1), SectorKey(1, n - 2), SectorKey(n - 2, 1), SectorKey(n - 2, n - 1)})
    candidates.push_back(key);

  LONG placed[MAX_SECTORS_ACROSS][MAX_SECTORS_ACROSS] = {};  // [col][row]
  while (!work.empty() && !candidates.empty()) {
    classStar* star = work.front();
    const size_t j = static_cast<DWORD>(crt_rand()) % static_cast<DWORD>(candidates.size());
    LONG sx = 0;
    LONG sy = 0;
    CSectorMapper::SplitSectorKey(candidates[j], sx, sy);
    LONG& count = placed[sx][sy];
    LONG col = 0;
    LONG row = 0;
    if (mapper.GetRandomFreeTile(col, row, candidates[j])) {
      ++count;
      star->SetTilePosition(col, row);
      star->SetActive(true);
      star->RegisterWithSectorMapper();
      star->SetName(Self().GetStarName(star->GetIndex() % MAX_STAR_NAMES));
      mapper.BlockTiles(col, row, kStarSpacing);
      m_AvailableStars.push_back(star);
      work.pop_front();
    } else {
      count = kSectorFull + 1;  // no room left there
    }
    if (count >= kSectorFull) candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(j));
    if (!candidates.empty()) continue;
    if (work.empty() || m_AvailableStars.size() >= kEnoughStars) break;
    for (LONG c = 0; c < n; ++c)
      for (LONG r = 0; r < n; ++r)
        if (placed[c][r] < kSectorFull) candidates.push_back(SectorKey(c, r));
  }

  for (classStar* star : work) star->SetActive(false);
  DebugMessage("Number of Unplaced Stars: %lu.", static_cast<unsigned long>(work.size()));
}

bool GalaxyGeneration::CheckStarTypeIds() const {
  bool ok = true;
  for (LONG id = 0; id < Self().GetStarTypeCount(); ++id) {
    if (Self().GetStarTypeById(id) != nullptr) continue;
    DebugError("Star types: no star type has the id %ld; stars of that type would have none",
               static_cast<long>(id));
    ok = false;
  }
  return ok;
}
