// Saved colonies: byte 0 is the save version, the rest the record's body
// (see fuzz/fuzz_target.h). Each input loads into a fresh colony of a
// scratch galaxy with a planet at index 0 and a design named "Scout", so
// the indexes and names a record carries can resolve.
#include "data/ship_types.h"
#include "empire/civilization_ships.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_ships.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "platform/safeguards.h"

namespace {

void SetUpGalaxy(classGalaxy& galaxy) {
  galaxy.Objects().SetPlanet(0, new classPlanet());
  galaxy.Objects().SetObjectCounts(0, 1, 0, 0, 0, 0);
  auto* design = new classShipTypes();
  design->SetName("Scout");
  galaxy.Ships().AddShipType(design);
}

}  // namespace

QV_FUZZ_TARGET(colony_record) {
  const qvfuzz::RecordInput in = qvfuzz::SplitRecord(data, size);
  GalaxyScope scope;
  SetUpGalaxy(scope.Galaxy());
  // The colony goes before the galaxy whose planet it links.
  classColony colony;
  DWORD consumed = 0;
  colony.Load(in.body, in.size, &consumed, in.version);
}

// A colony building a ship with a last ordered type and a reserved block,
// saved as our own Save writes it, in the newest layout and as read by
// older versions.
QV_FUZZ_SEEDS(colony_record, seeds) {
  GalaxyScope scope;
  SetUpGalaxy(scope.Galaxy());
  classColony colony;
  colony.SetPlanetIndex(0);
  colony.m_lOwner = 2;
  colony.m_lPopulation = 5000;
  colony.m_lPlanetId = 0;
  colony.m_lProjectCost = 50;
  colony.m_lMilitaryProgress = 20;
  colony.m_lStarport = 1;
  colony.m_lLastOrderedKind = classColony::LAST_ORDERED_NAME;
  colony.m_LastOrderedType = "Scout";
  colony.m_Bonuses[COLONY_BONUS_ENHANCE_COUNT] = 2;
  colony.m_AIWeight[1] = 7;
  for (DWORD version : {qvfuzz::kCurrentSaveVersion, DWORD{22}, DWORD{8}})
    seeds.push_back(qvfuzz::RecordSeed(version, [&](MemBuffer& b) { colony.Save(&b); }));
}
