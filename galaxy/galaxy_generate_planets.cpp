// Random map generation: what a star system looks like (planet classes,
// sizes, moons and rings, hand-made systems), the reserved home systems and
// the planets dealt to the stars, the queues the empires later draw their
// home planets from, and the planet bonuses.
//
// Every draw is the calling thread's crt_rand, in the order the rules fix.
// Sizes are single-precision constants summed at extended precision and
// stored as floats, as the tables of a generated galaxy expect.
#include <algorithm>
#include <cmath>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/random_range.h"
#include "core/text_helpers.h"
#include "data/custom_planets.h"
#include "galaxy/galaxy.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/sector_mapper.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

// The planet-class setting runs 0..4 ("HabitablePlanets").
constexpr LONG kMaxPlanetClassSetting = 4;
// A star in the queue of stars with room takes its fifth planet and leaves.
constexpr LONG kStarNearlyFull = MAX_PLANETS_PER_STAR - 1;
// Planets stand within this many tiles of their star, both axes.
constexpr LONG kPlanetReach = 3;
// Bonus kinds 0..10, and the two partner kinds a planet has one of at most.
constexpr LONG kBonusKinds = classPlanet::NUM_TILE_BONUS_COUNTS;
constexpr LONG kPartnerA = 9;
constexpr LONG kPartnerB = 10;
// The queues are spread until this many entries lie apart: one per major
// empire.
constexpr size_t kHomeSystems = NUM_MAJOR_CIV_SLOTS;
// A class from which a free planet goes to the front of the fallback queue.
constexpr LONG kGoodFallbackClass = 10;
// Re-rolls of a star type that must avoid the habitable-star types.
constexpr int kMaxStarTypeRerolls = 1000;

// The size a planet of effective class e takes at a star of that orbit
// scale, from one draw: the constants are single-precision values, summed
// at extended precision and stored as a float.
float PlanetSize(LONG e, LONG draw, float orbitScale, float classlessStep, float classlessBase) {
  long double size = 0.0L;
  if (e > 0)
    size = static_cast<long double>(draw % 13) * static_cast<long double>(0.01f) +
           static_cast<long double>(e * 150) * static_cast<long double>(0.0001f) +
           static_cast<long double>(0.25f);
  else
    size = static_cast<long double>(draw % 700) * static_cast<long double>(classlessStep) +
           static_cast<long double>(classlessBase);
  return static_cast<float>(size * static_cast<long double>(orbitScale));
}

// The star's orbit scale, 1 for a planet without a star.
float OrbitScaleOf(const classPlanet& planet) {
  const classStar* star = planet.GetStar();
  return star != nullptr ? star->GetOrbitScale() : 1.0f;
}

// A planet's cached surface goes, so that it is made again from the new
// looks.
void ReleaseSurface(classPlanet& planet) {
  if (planet.GetSurfaceObject() != nullptr) planet.DestroySurface();
}

bool WithinSectors(const QVObject& a, const QVObject& b, LONG d) {
  return std::abs(a.GetSectorX() - b.GetSectorX()) < d && std::abs(a.GetSectorY() - b.GetSectorY()) < d;
}

// Reorders a queue so that its front entries lie apart: the front entry is
// accepted, then each next entry is filed by file(entry, spacing) into the
// accepted or the rejected list (or neither); when the queue runs dry
// before there is one accepted entry per major empire, the rejected ones
// are tried again with the spacing one less. What the queue still holds
// when the spacing reaches 0 stays in it.
template <typename T, typename File>
void SpreadQueue(std::deque<T*>& queue, LONG spacing, std::deque<T*>& accepted, std::deque<T*>& rejected,
                 File file) {
  accepted.push_back(queue.front());
  queue.pop_front();
  for (;;) {
    while (spacing > 0 && !queue.empty()) {
      T* t = queue.front();
      queue.pop_front();
      file(t, spacing);
    }
    if (!queue.empty() || accepted.size() >= kHomeSystems) break;
    queue.swap(rejected);
    rejected.clear();
    --spacing;
    if (queue.empty()) break;
  }
}

// One planet that may still take bonuses, and how many.
struct BonusEntry {
  classPlanet* planet;
  LONG capacity;
};

// One unit of a bonus kind for the entry; an entry that reaches 0 goes.
// True when the entry went.
bool GiveBonus(std::vector<BonusEntry>& entries, size_t j, LONG kind) {
  ++entries[j].planet->m_BonusCounters[kind];
  if (--entries[j].capacity != 0) return false;
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(j));
  return true;
}

// The partner kinds exclude each other on one planet.
bool RefusesKind(const classPlanet& planet, LONG kind) {
  return (kind == kPartnerB && planet.m_BonusCounters[kPartnerA] == 1) ||
         (kind == kPartnerA && planet.m_BonusCounters[kPartnerB] == 1);
}

}  // namespace

// ---- One planet, one star system

LONG GalaxyGeneration::RollPlanetClass() {
  // A setting outside 0..4 would make the modulus 0 or the power NaN.
  const LONG q = std::clamp<LONG>(Self().m_SetupValues[SETUP_PLANET_CLASSES], 0, kMaxPlanetClassSetting);
  const LONG a = static_cast<LONG>(std::pow(static_cast<float>(q + 2), 1.9f));
  if (crt_rand() % (38 - a) > 4) return 0;
  if (crt_rand() % 150 == 5) return 26;
  if (crt_rand() % 25 > 2) return crt_rand() % 12;
  return crt_rand() % 16 + 5;
}

void GalaxyGeneration::RollPlanetAttributes(classPlanet* planet) {
  if (planet == nullptr) return;
  const LONG c = RollPlanetClass();
  planet->m_lCustom = 0;
  if (c == 0) {
    planet->SetPlanetClass(0);
    planet->SetHabitabilityType(0);
    planet->m_lGraphicVariant = crt_rand() % std::max<LONG>(Self().m_lPlanetVariantCount, 1);
    return;
  }
  const LONG kind = crt_rand() % 10 < 5 ? 1 : crt_rand() % 5 + 2;
  // The class first: a class-0 planet refuses every habitability kind.
  planet->SetPlanetClass(c);
  planet->SetHabitabilityType(kind);
  planet->m_fSize = PlanetSize(c, crt_rand(), OrbitScaleOf(*planet), 0.0f, 0.0f);
}

void GalaxyGeneration::RollPlanetSatellites(classPlanet* planet, LONG kind) {
  if (planet == nullptr) return;
  if (kind == -1) {
    if (planet->GetPlanetClass() >= 5)
      kind = crt_rand() % 2 == 0 ? 1 : (crt_rand() % 5 == 0 ? 2 : 0);
    else
      kind = crt_rand() % 5 == 0 ? 2 : (crt_rand() % 5 == 0 ? 1 : 0);
  }
  if (kind == 1) {
    planet->SetMoon(true, crt_rand() % 17);
  } else if (kind == 2) {
    planet->SetRings(true, crt_rand() % 6);
    const float s = planet->m_fSize;
    const float orbit = RandomRealInRange(s + 5.0f, s * 1.5f);
    planet->m_RingGeometry[1] = RandomRealInRange(orbit + 1.0f, orbit + 20.0f);
    planet->m_RingGeometry[0] = orbit;
    planet->m_RingGeometry[2] = orbit;
  }
}

void GalaxyGeneration::RollStarSystem(classStar* star) {
  if (star == nullptr) return;
  for (LONG slot = 0; slot < classStar::MAX_ORBITS; ++slot) {
    classPlanet* planet = star->GetPlanet(slot);
    if (planet == nullptr) continue;
    RollPlanetAttributes(planet);
    planet->SetMoon(false, -1);
    planet->SetRings(false, -1);
    planet->m_MoonTexture.clear();
    planet->m_RingTexture.clear();
    RollPlanetSatellites(planet, -1);
    ReleaseSurface(*planet);
  }
  star->SetName(Self().GetStarName(star->GetIndex()));
}

void GalaxyGeneration::ApplyStarSystemTemplate(classStar* star, const CCustomStarSystem* system) {
  if (star == nullptr) return;
  if (system == nullptr) {
    RollStarSystem(star);
    return;
  }
  if (!system->m_Name.empty()) star->SetName(system->m_Name.c_str());
  star->m_pSystemTemplate = system;
  for (LONG slot = 0; slot < classStar::MAX_ORBITS; ++slot) {
    classPlanet* planet = star->GetPlanet(slot);
    if (planet == nullptr) continue;
    if (!planet->IsActive() || slot >= system->GetPlanetCount()) {
      planet->SetActive(false);
      if (g_pSectorMapper != nullptr) g_pSectorMapper->RemovePlanet(planet);
      ReleaseSurface(*planet);
      continue;
    }
    const CCustomPlanet* entry = system->GetPlanet(slot);
    if (entry == nullptr) {
      RollPlanetAttributes(planet);
      RollPlanetSatellites(planet, -1);
      ReleaseSurface(*planet);
      continue;
    }
    planet->SetPlanetClass(entry->m_Class);
    planet->SetHabitabilityType(entry->m_PlanetType);
    planet->m_lCustom = 1;
    if (entry->GetDisplayName() != nullptr) planet->SetName(entry->GetDisplayName());
    planet->SetTerrainFile(entry->m_RAWTerrain.c_str());
    planet->SetTexture(entry->m_Texture.c_str());

    if (!entry->m_Moon.empty()) {
      planet->SetMoonTexture(entry->m_Moon.c_str());
      planet->SetMoon(true, -1);
      if (planet->m_lMoon != 0) RollPlanetSatellites(planet, 1);
    } else {
      planet->SetMoon(false, -1);
      planet->m_MoonTexture.clear();
    }
    if (!entry->m_Rings.empty()) {
      planet->SetRingTexture(entry->m_Rings.c_str());
      planet->SetRings(true, -1);  // refused while the planet has a moon
      if (planet->m_lRings != 0) {
        if (entry->m_Orbit > 0.0f) {
          const float orbit = entry->m_Orbit * planet->m_fSize;
          planet->m_RingGeometry[2] = orbit;
          planet->m_RingGeometry[0] = orbit + entry->m_InnerRadius;
          planet->m_RingGeometry[1] = orbit + entry->m_OuterRadius;
        } else {
          RollPlanetSatellites(planet, 2);
        }
      }
    } else {
      planet->SetRings(false, -1);
      planet->m_RingTexture.clear();
    }
    planet->SetTerrainPalette(entry->m_TerrainPalette.c_str());
    if (entry->m_PercentOfStarSize > 0.0f) {
      planet->m_fSize = entry->m_PercentOfStarSize * star->GetOrbitScale();
    } else {
      const LONG e = planet->GetEffectivePlanetClass();
      planet->m_fSize = PlanetSize(e, crt_rand(), star->GetOrbitScale(), 0.0005f, 0.125f);
    }
    ReleaseSurface(*planet);
  }
}

bool GalaxyGeneration::AttachPlanetToStar(classStar* star, classPlanet* planet) {
  if (star == nullptr || planet == nullptr) return false;
  CSectorMapper& mapper = *g_pSectorMapper;
  planet->m_fSize =
      PlanetSize(planet->GetEffectivePlanetClass(), crt_rand(), star->GetOrbitScale(), 0.001f, 0.25f);

  const LONG col = star->GetTileX();
  const LONG row = star->GetTileY();
  const LONG sectorCol = star->GetSectorX() * TILES_PER_SECTOR;
  const LONG sectorRow = star->GetSectorY() * TILES_PER_SECTOR;
  const CSectorMapper::TileRect area{std::max(col - kPlanetReach, sectorCol),
                                     std::max(row - kPlanetReach, sectorRow),
                                     std::min(col + kPlanetReach, sectorCol + TILES_PER_SECTOR - 1),
                                     std::min(row + kPlanetReach, sectorRow + TILES_PER_SECTOR - 1)};
  CSectorMapper::TileKey tile;
  if (mapper.PickRandomFreeTileInBand(tile, {col, row}, kPlanetReach, area, 0)) {
    planet->SetTilePosition(tile.first, tile.second);
    planet->SetActive(true);
    planet->RegisterWithSectorMapper();
    mapper.BlockTiles(tile.first, tile.second, 1);
  } else {
    DebugMessage("*************** Failed To Place Planet ***************");
    planet->SetActive(false);
  }

  planet->m_lStarIndex = star->GetIndex();
  const LONG slot = star->m_lPlanetCount;
  if (slot < classStar::MAX_ORBITS) {
    star->m_PlanetIndices[slot] = planet->GetIndex();
    ++star->m_lPlanetCount;
  }

  if (star->IsActive()) {
    const LONG k = planet->GetPlanetClass();
    if (k >= 3) {
      star->SetStarType(2);
      planet->SetBaseInfluence(crt_rand() % 5 + (k >= 10 ? 10 : 5));
      if (crt_rand() % 100 == 81) planet->SetBaseInfluence(planet->m_lBaseInfluence + crt_rand() % 12);
    }
  } else {
    planet->SetPlanetClass(0);
    planet->m_lGraphicVariant = crt_rand() % std::max<LONG>(Self().m_lPlanetVariantCount, 1);
    // Off the map, out of the map's index, as a load files it.
    planet->SetActive(false);
    mapper.RemovePlanet(planet);
    planet->SetBaseInfluence(crt_rand() % 2);
    if (crt_rand() % 50 == 2) planet->SetBaseInfluence(crt_rand() % 60 + 1);
  }

  std::string name;
  FormatString(name, "%s %s", star->GetName().c_str(), ToRomanNumeral(slot + 1).c_str());
  planet->SetName(name.c_str());
  return planet->IsActive();
}

void GalaxyGeneration::PlaceShipNearPlanet(classStarShip* ship, classPlanet* planet, LONG firstDirection) {
  if (ship == nullptr || planet == nullptr) return;
  CSectorMapper& mapper = *g_pSectorMapper;
  mapper.RebuildBlocked(mapper.GetSectorKey(planet->GetSectorX(), planet->GetSectorY()), 0);
  for (LONG i = 0; i < DIRECTION_COUNT; ++i) {
    const WorldPoint& step =
        g_DirectionSteps[((firstDirection + i) % DIRECTION_COUNT + DIRECTION_COUNT) % DIRECTION_COUNT];
    const LONG col = planet->GetTileX() + static_cast<LONG>(step.x);
    const LONG row = planet->GetTileY() + static_cast<LONG>(step.y);
    if (mapper.IsBlocked(col, row)) continue;
    ship->SetTilePosition(col, row);
    break;
  }
  mapper.ClearBlocked();
}

// ---- The planets of the galaxy

classPlanet* GalaxyGeneration::NewGeneratedPlanet(LONG index) {
  auto* planet = new (std::nothrow) classPlanet();
  if (planet == nullptr) return nullptr;
  planet->SetIndex(index);
  std::string name;
  FormatString(name, "Planet%lu", static_cast<unsigned long>(static_cast<DWORD>(index)));
  planet->SetInternalName(name.c_str());
  Self().SetPlanet(index, planet);
  planet->SetSectorMapper(g_pSectorMapper);
  return planet;
}

void GalaxyGeneration::DistributePlanets() {
  CSectorMapper& mapper = *g_pSectorMapper;
  m_DistributedPlanets.clear();
  mapper.RebuildBlocked(NO_SECTOR_KEY, 1);
  // Planets never stand on a sector's outermost ring.
  const LONG tiles = mapper.GetColumns();
  for (LONG a = 0; a < tiles; ++a)
    for (LONG b = 0; b < tiles; ++b) {
      const LONG u = a % TILES_PER_SECTOR;
      const LONG v = b % TILES_PER_SECTOR;
      if (u == 0 || v == 0 || u == TILES_PER_SECTOR - 1 || v == TILES_PER_SECTOR - 1)
        mapper.BlockTiles(a, b, 0);
    }

  SpreadHomeStars();
  LONG h = 0;
  for (classStar*& home : m_ReservedHomeStars) {
    home = nullptr;
    if (m_AvailableStars.empty()) continue;
    home = m_AvailableStars.front();
    m_AvailableStars.pop_front();
    h += CreateHomeSystemPlanets(home, h);
  }
  Self().m_lPlanetCount = std::min<LONG>(std::max(Self().m_lPlanetCount, h), MAX_PLANETS);
  if (m_AvailableStars.empty()) {
    Self().m_lPlanetCount = h;
    return;
  }

  LONG c = static_cast<LONG>(m_AvailableStars.size());
  for (LONG index = h; index < Self().m_lPlanetCount; ++index) {
    classPlanet* planet = NewGeneratedPlanet(index);
    if (planet == nullptr) continue;
    if (c > 0) {
      RollPlanetAttributes(planet);
      const size_t at = static_cast<size_t>(crt_rand() % c);
      classStar* star = m_AvailableStars[at];
      if (star->m_lPlanetCount >= kStarNearlyFull) {
        m_AvailableStars.erase(m_AvailableStars.begin() + static_cast<std::ptrdiff_t>(at));
        --c;
      }
      AttachPlanetToStar(star, planet);
      RollPlanetSatellites(planet, -1);
      if (planet->IsActive()) {
        m_FreePlanets.push_back(planet);
        m_DistributedPlanets.push_back(planet);
      }
    } else {
      planet->SetActive(false);
      planet->SetPlanetClass(0);
      planet->m_lGraphicVariant = crt_rand() % std::max<LONG>(Self().m_lPlanetVariantCount, 1);
      planet->SetBaseInfluence(0);
    }
  }
  SpreadFreePlanets();

  // Stars with good planets shine in the habitable colours; other stars
  // leave them.
  const LONG types = Self().GetStarTypeCount();
  for (LONG i = 0; i < Self().m_lStarCount; ++i) {
    classStar* star = Self().GetStar(i);
    if (star == nullptr) continue;
    const LONG type = star->GetStarType();
    if (star->m_lPlanetCount == 0) {
      if (type == 2 || type == 5) star->SetStarType(3);
      continue;
    }
    if (star->CountHabitablePlanets() > 0) {
      classPlanet* best = star->GetBestPlanet();
      star->SetStarType(best != nullptr && best->GetEffectivePlanetClass() >= 20 ? 5 : 2);
    } else if (type == 5) {
      star->SetStarType(4);
    } else if (type == 2 && types > 0) {
      LONG drawn = 2;
      for (int tries = 0; tries < kMaxStarTypeRerolls && (drawn == 2 || drawn == 5); ++tries)
        drawn = static_cast<LONG>(static_cast<DWORD>(crt_rand()) % static_cast<DWORD>(types));
      if (drawn == 2 || drawn == 5) {
        DebugError("DistributePlanets: no star type other than 2 and 5 drawn for star %ld",
                   static_cast<long>(i));
        drawn = 0;
      }
      star->SetStarType(drawn);
    }
  }
  DebugMessage("Total planets placed: %lu", static_cast<unsigned long>(h));
}

LONG GalaxyGeneration::CreateHomeSystemPlanets(classStar* star, LONG firstIndex) {
  if (star == nullptr || star->m_lPlanetCount > 0) return 0;
  for (LONG i = 0; i < MAX_PLANETS_PER_STAR; ++i) {
    classPlanet* planet = NewGeneratedPlanet(firstIndex + i);
    if (planet == nullptr) continue;
    planet->SetPlanetClass(0);
    planet->m_lGraphicVariant = 0;
    planet->SetMoon(false, -1);
    planet->SetRings(false, -1);
    planet->m_MoonTexture.clear();
    planet->m_RingTexture.clear();
    AttachPlanetToStar(star, planet);
  }
  return MAX_PLANETS_PER_STAR;
}

void GalaxyGeneration::SpreadHomeStars() {
  const LONG d = static_cast<LONG>(std::pow(static_cast<double>(Self().m_SectorsAcross), 0.48));
  m_lHomeSpacing = d;
  std::deque<classStar*>& queue = m_AvailableStars;
  if (queue.empty()) return;
  std::deque<classStar*> accepted;
  std::deque<classStar*> rejected;
  SpreadQueue(queue, d, accepted, rejected, [&](classStar* t, LONG spacing) {
    const bool close = std::any_of(accepted.begin(), accepted.end(),
                                   [&](const classStar* s) { return WithinSectors(*s, *t, spacing); });
    if (close)
      rejected.push_front(t);
    else
      accepted.push_back(t);
  });
  accepted.insert(accepted.end(), queue.begin(), queue.end());
  accepted.insert(accepted.end(), rejected.begin(), rejected.end());
  queue.swap(accepted);
}

void GalaxyGeneration::SpreadFreePlanets() {
  const LONG d = static_cast<LONG>(std::sqrt(static_cast<double>(Self().m_SectorsAcross)));
  m_lHomeSpacing = d;
  std::deque<classPlanet*>& queue = m_FreePlanets;
  if (queue.empty()) return;
  std::deque<classPlanet*> accepted;
  std::deque<classPlanet*> rejected;
  SpreadQueue(queue, d, accepted, rejected, [&](classPlanet* t, LONG spacing) {
    bool close = false;
    LONG far = 0;
    for (const classPlanet* a : accepted) {
      if (a->m_lStarIndex == t->m_lStarIndex) return;  // one fallback per star system
      if (WithinSectors(*a, *t, spacing))
        close = true;
      else
        ++far;
    }
    if (!close) {
      if (t->GetEffectivePlanetClass() >= kGoodFallbackClass)
        accepted.push_front(t);
      else
        accepted.push_back(t);
    } else if (far < 4) {
      rejected.push_back(t);
    } else {
      rejected.push_front(t);
    }
  });
  // Planets still rejected are no fallback.
  queue.insert(queue.begin(), accepted.begin(), accepted.end());
}

// ---- Planet bonuses

void GalaxyGeneration::DistributePlanetBonuses(LONG minClass) {
  // Shares of the planets that take each kind; single precision, as the
  // counts of a generated galaxy expect.
  static constexpr float kWeights[kBonusKinds] = {0.0f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f,
                                                  0.1f, 0.1f, 0.1f, 0.0f, 0.0f};
  std::vector<BonusEntry> entries;
  for (LONG i = 0; i < Self().m_lPlanetCount; ++i) {
    classPlanet* planet = Self().GetPlanet(i);
    if (planet != nullptr && planet->IsActive() && planet->GetPlanetClass() >= minClass)
      entries.push_back({planet, planet->GetPlanetClass()});
  }
  for (LONG k = 0; k < NUM_MAJOR_CIV_SLOTS; ++k) {
    const classStar* home = m_ReservedHomeStars[k];
    if (home == nullptr) continue;
    // The first eleven home systems keep one good home planet; the last two
    // take bonuses as their planets come.
    const LONG slots = k <= 10 ? 1 : classStar::MAX_ORBITS;
    for (LONG slot = 0; slot < slots; ++slot)
      if (classPlanet* planet = home->GetPlanet(slot); planet != nullptr)
        entries.push_back({planet, k <= 10 ? 10 : RollPlanetClass()});
  }

  const float e = static_cast<float>(entries.size());
  LONG counts[kBonusKinds] = {};
  for (LONG i = 0; i < kBonusKinds; ++i) {
    counts[i] = static_cast<LONG>(e * kWeights[i]);
    if (counts[i] == 0 && kWeights[i] > 0.0f) counts[i] = 1;
  }
  for (LONG kind = 0; kind < kBonusKinds; ++kind)
    for (LONG n = 0; n < counts[kind]; ++n) {
      if (entries.empty()) return;
      GiveBonus(entries, static_cast<DWORD>(crt_rand()) % static_cast<DWORD>(entries.size()), kind);
    }

  // Partner pairs: one planet of kind 9 and another of kind 10.
  for (LONG pair = 0; pair < Self().m_SectorsAcross / 5; ++pair) {
    if (entries.size() <= 11) continue;
    const size_t j = static_cast<DWORD>(crt_rand()) % static_cast<DWORD>(entries.size());
    GiveBonus(entries, j, kPartnerA);
    if (entries.empty()) return;
    size_t k = j;
    while (k == j) k = static_cast<DWORD>(crt_rand()) % static_cast<DWORD>(entries.size());
    GiveBonus(entries, k, kPartnerB);
    if (entries.empty()) return;
  }
}

void GalaxyGeneration::GatherReservedSystemBonuses() {
  m_ReservedSystemBonuses.clear();
  for (const classStar* home : m_ReservedHomeStars) {
    if (home == nullptr) continue;
    for (LONG slot = 0; slot < classStar::MAX_ORBITS; ++slot) {
      classPlanet* planet = home->GetPlanet(slot);
      if (planet == nullptr) continue;
      for (LONG kind = 0; kind < kBonusKinds; ++kind) {
        for (LONG n = 0; n < planet->m_BonusCounters[kind]; ++n) m_ReservedSystemBonuses.push_back(kind);
        planet->m_BonusCounters[kind] = 0;
      }
    }
  }
  RandomShuffle(m_ReservedSystemBonuses);
}

void GalaxyGeneration::DealReservedSystemBonuses() {
  std::vector<BonusEntry> entries;
  for (const classStar* home : m_ReservedHomeStars) {
    if (home == nullptr) continue;
    for (LONG slot = 0; slot < classStar::MAX_ORBITS; ++slot) {
      classPlanet* planet = home->GetPlanet(slot);
      if (planet != nullptr && planet->IsActive() && planet->GetPlanetClass() >= BONUS_MINIMUM_CLASS)
        entries.push_back({planet, planet->GetPlanetClass()});
    }
  }
  std::vector<LONG>& kinds = m_ReservedSystemBonuses;
  size_t i = 0;
  while (!kinds.empty() && !entries.empty()) {
    if (i >= entries.size()) {
      i = 0;
      if (entries.size() >= 2) RandomShuffle(entries);
    }
    const LONG kind = kinds.back();
    if (RefusesKind(*entries[i].planet, kind)) {
      if (entries.size() == 1) break;
      // A kind every planet refuses would go round for ever: it is dropped.
      if (std::all_of(entries.begin(), entries.end(),
                      [&](const BonusEntry& entry) { return RefusesKind(*entry.planet, kind); })) {
        DebugMessage("Reserved systems: no planet takes bonus kind %ld; it is dropped",
                     static_cast<long>(kind));
        kinds.pop_back();
      }
      ++i;
      continue;
    }
    const bool removed = GiveBonus(entries, i, kind);
    if (!removed) ++i;
    kinds.pop_back();
  }
  kinds.clear();
}
