// Saved ships: byte 0 is the save version, the rest the record's body (see
// fuzz/fuzz_target.h). Each input is loaded into a fresh ship filed with a
// sector mapper of its own, so positions are checked against a real map.
#include <memory>

#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/sector_mapper.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

// A 3 x 3-sector map, as the small test galaxy has.
void SetUpShipMapper(CSectorMapper& mapper) {
  mapper.SetDimensions(TILE_WORLD_SIZE, TILE_WORLD_SIZE, TILES_PER_SECTOR, TILES_PER_SECTOR, 3, 3);
}

}  // namespace

QV_FUZZ_TARGET(ship_record) {
  const qvfuzz::RecordInput in = qvfuzz::SplitRecord(data, size);
  GalaxyScope scratch;
  CSectorMapper mapper;
  SetUpShipMapper(mapper);
  // The ship goes before the mapper it is filed in.
  auto ship = std::make_unique<classStarShip>();
  ship->SetSectorMapper(&mapper);
  DWORD consumed = 0;
  ship->Load(in.body, in.size, &consumed, in.version);
  ship.reset();
}

// A plain ship with orders and a starbase with a record, saved as our own
// Save writes them.
QV_FUZZ_SEEDS(ship_record, seeds) {
  GalaxyScope scratch;
  CSectorMapper mapper;
  SetUpShipMapper(mapper);
  classStarShip ship;
  ship.SetSectorMapper(&mapper);
  ship.SetIndex(4);
  ship.SetOwner(1);
  ship.SetName("Seed");
  ship.SetTilePosition(5, 6);
  ship.m_TargetedBy[2] = 1;
  ship.m_lRefitDesignId = -1;
  ship.m_lDamage = 3;
  seeds.push_back(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { ship.Save(&b); }));
  ship.m_dwAbilities |= SHIP_ABILITY_STARBASE;
  ship.m_pStarbase = std::make_unique<classStarbase>(4);
  ship.m_pStarbase->m_BuiltModules[2] = 1;
  seeds.push_back(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { ship.Save(&b); }));
}
