// The map the game-model benchmarks run on: the largest galaxy, 18 x 18
// sectors (270 x 270 tiles), with stars, planets and anomalies at the
// density a generated galaxy of the middle frequencies has (213 stars, 511
// planets, 300 anomalies), placed from a fixed seed: stars at least seven
// tiles apart and off the outer three tile rows of their sector, planets
// within two tiles of their star, anomalies on free tiles anywhere.
//
// One per program, on the main thread: it installs its galaxy and sector
// mapper as the globals while it lives.
#pragma once

#include <cstdlib>
#include <memory>
#include <vector>

#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"

namespace qvbench {

class BenchMap {
 public:
  static constexpr LONG kSectors = 18;
  static constexpr LONG kTiles = kSectors * TILES_PER_SECTOR;
  static constexpr LONG kStars = 213;
  static constexpr LONG kPlanets = 511;
  static constexpr LONG kAnomalies = 300;

  explicit BenchMap(unsigned seed = 2226) : m_oldMapper(g_pSectorMapper) {
    crt_srand(seed);
    m_mapper.SetHeuristicWeights(1, 1, 2, 2, 3);
    m_mapper.SetAStarParams(0, 0, 0, 1, 0xFFFF, 0);
    m_mapper.SetDimensions(TILE_WORLD_SIZE, TILE_WORLD_SIZE, TILES_PER_SECTOR, TILES_PER_SECTOR, kSectors,
                           kSectors);
    g_pSectorMapper = &m_mapper;
    g_ulLocalPlayerID = 0;
    for (ULONG slot = 0; slot < 14; ++slot) {
      auto* civ = new classCivilization();
      civ->m_PlayerID = static_cast<LONG>(slot);
      Galaxy().SetCivilization(slot, civ);
    }
    PlaceStars();
    PlacePlanets();
    PlaceAnomalies();
    Galaxy().SetObjectCounts(m_lStars, m_lPlanets, m_lAnomalies, 0, 0, 0);
  }
  ~BenchMap() {
    m_scope.reset();
    g_pSectorMapper = m_oldMapper;
  }
  BenchMap(const BenchMap&) = delete;
  BenchMap& operator=(const BenchMap&) = delete;

  classGalaxy& Galaxy() { return m_scope->Galaxy(); }
  CSectorMapper& Mapper() { return m_mapper; }

  // Whether a star, planet or anomaly stands on the tile.
  bool IsTaken(LONG col, LONG row) const {
    LONG n = 1;
    return m_mapper.GetObjectOnTile(col, row, n, false) != nullptr;
  }
  // A random tile with nothing on it.
  CSectorMapper::TileKey RandomFreeTile() const {
    for (;;) {
      const LONG col = crt_rand() % kTiles;
      const LONG row = crt_rand() % kTiles;
      if (!IsTaken(col, row)) return {col, row};
    }
  }
  // A ship of the slot, alive and on the map at the tile (no design: the
  // benchmarks set its moves by hand), in the galaxy's ship list.
  classStarShip* AddShip(LONG col, LONG row, LONG owner) {
    auto* ship = new classStarShip();
    ship->SetIndex(m_lNextShip++);
    ship->QVObject::SetOwner(owner);
    ship->SetSectorMapper(&m_mapper);
    ship->SetTilePosition(col, row);
    ship->m_lBaseHitPoints = 30;
    ship->m_lHitPoints = 30;
    ship->SetActive(true);
    Galaxy().AddShipToList(ship);
    m_mapper.RegisterShip(ship);
    return ship;
  }

 private:
  template <typename T>
  T* Place(T* object, LONG index, LONG col, LONG row) {
    object->SetIndex(index);
    object->SetSectorMapper(&m_mapper);
    object->SetTilePosition(col, row);
    object->SetActive(true);
    object->RegisterWithSectorMapper();
    return object;
  }

  void PlaceStars() {
    std::vector<CSectorMapper::TileKey> placed;
    for (LONG tries = 0; m_lStars < kStars && tries < 100000; ++tries) {
      const LONG sx = crt_rand() % kSectors;
      const LONG sy = crt_rand() % kSectors;
      const LONG col = sx * TILES_PER_SECTOR + 3 + crt_rand() % (TILES_PER_SECTOR - 6);
      const LONG row = sy * TILES_PER_SECTOR + 3 + crt_rand() % (TILES_PER_SECTOR - 6);
      bool near = false;
      for (const auto& p : placed)
        if (std::abs(p.first - col) < 7 && std::abs(p.second - row) < 7) near = true;
      if (near) continue;
      placed.emplace_back(col, row);
      Galaxy().SetStar(m_lStars, Place(new classStar(), m_lStars, col, row));
      ++m_lStars;
    }
  }

  void PlacePlanets() {
    for (LONG tries = 0; m_lPlanets < kPlanets && tries < 100000; ++tries) {
      const classStar* star = Galaxy().GetStar(crt_rand() % m_lStars);
      const LONG col = star->GetTileX() + crt_rand() % 5 - 2;
      const LONG row = star->GetTileY() + crt_rand() % 5 - 2;
      if (IsTaken(col, row)) continue;
      auto* planet = Place(new classPlanet(), m_lPlanets, col, row);
      planet->m_lPlanetClass = 5;
      Galaxy().SetPlanet(m_lPlanets++, planet);
    }
  }

  void PlaceAnomalies() {
    while (m_lAnomalies < kAnomalies) {
      const auto tile = RandomFreeTile();
      Galaxy().SetAnomaly(m_lAnomalies, Place(new classAnomaly(), m_lAnomalies, tile.first, tile.second));
      ++m_lAnomalies;
    }
  }

  CSectorMapper m_mapper;
  CSectorMapper* m_oldMapper;
  std::unique_ptr<GalaxyScope> m_scope = std::make_unique<GalaxyScope>();
  LONG m_lStars = 0;
  LONG m_lPlanets = 0;
  LONG m_lAnomalies = 0;
  LONG m_lNextShip = 0;
};

}  // namespace qvbench
