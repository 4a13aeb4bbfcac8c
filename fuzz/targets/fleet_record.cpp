// Saved fleets: byte 0 is the save version, the rest the record's body (see
// fuzz/fuzz_target.h). Each input is loaded into a fresh fleet of a galaxy
// of its own whose sector mapper files the members the record makes; a
// failed load must leave none of them behind.
#include <memory>

#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/sector_mapper.h"
#include "objects/fleet.h"
#include "platform/safeguards.h"

namespace {

// The galaxy's mapper for one input: a 3 x 3-sector map, installed as the
// global the member records are filed with.
class MapperScope {
 public:
  MapperScope() : m_previous(g_pSectorMapper) {
    m_mapper.SetDimensions(TILE_WORLD_SIZE, TILE_WORLD_SIZE, TILES_PER_SECTOR, TILES_PER_SECTOR, 3, 3);
    g_pSectorMapper = &m_mapper;
  }
  ~MapperScope() { g_pSectorMapper = m_previous; }
  MapperScope(const MapperScope&) = delete;
  MapperScope& operator=(const MapperScope&) = delete;
  CSectorMapper& Mapper() { return m_mapper; }

 private:
  CSectorMapper m_mapper;
  CSectorMapper* m_previous;
};

}  // namespace

QV_FUZZ_TARGET(fleet_record) {
  const qvfuzz::RecordInput in = qvfuzz::SplitRecord(data, size);
  MapperScope mapper;
  GalaxyScope scratch;
  auto fleet = std::make_unique<CFleet>();
  fleet->SetSectorMapper(&mapper.Mapper());
  DWORD consumed = 0;
  fleet->Load(in.body, in.size, &consumed, in.version);
  // The fleet goes first: its members belong to the galaxy's ship list.
  mapper.Mapper().RemoveShip(fleet.get());
  fleet.reset();
}

// A fleet of two ships, one of them damaged, saved as our own Save writes it.
QV_FUZZ_SEEDS(fleet_record, seeds) {
  MapperScope mapper;
  GalaxyScope scratch;
  CFleet fleet;
  fleet.SetSectorMapper(&mapper.Mapper());
  fleet.SetIndex(9);
  fleet.SetOwner(1);
  fleet.SetFleetID(3);
  fleet.SetTilePosition(5, 6);
  for (LONG i = 0; i < 2; ++i) {
    auto* ship = new classStarShip();
    ship->SetSectorMapper(&mapper.Mapper());
    ship->SetIndex(10 + i);
    ship->SetOwner(1);
    ship->SetTilePosition(5, 6);
    ship->m_lDamage = 3 * i;
    scratch.Galaxy().Objects().AddShipToList(ship);
    fleet.AddShip(ship, false, true);
  }
  fleet.RecalcStats();
  seeds.push_back(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { fleet.Save(&b); }));
  mapper.Mapper().RemoveShip(&fleet);
}
