// CSectorMapper: queries over the index. They come with the movement rules;
// until then each reports that it is not yet built and answers none.
#include "galaxy/sector_mapper.h"
#include "objects/not_yet_built.h"
#include "platform/safeguards.h"

LONG CSectorMapper::GetShipsOnTile(LONG, LONG, std::vector<classStarShip*>& ships, LONG, bool) const {
  ReportNotYetBuilt("CSectorMapper::GetShipsOnTile");
  ships.clear();
  return 0;
}

LONG CSectorMapper::GetShipsAtPoint(const WorldPoint&, std::vector<classStarShip*>& ships, LONG, bool) const {
  ReportNotYetBuilt("CSectorMapper::GetShipsAtPoint");
  ships.clear();
  return 0;
}

LONG CSectorMapper::GetFleetsAtPoint(const WorldPoint&, std::vector<CFleet*>&, LONG) const {
  ReportNotYetBuilt("CSectorMapper::GetFleetsAtPoint");
  return 0;
}

LONG CSectorMapper::GetFleetsOnTile(LONG, LONG, std::vector<CFleet*>&, LONG) const {
  ReportNotYetBuilt("CSectorMapper::GetFleetsOnTile");
  return 0;
}

CAsteroidField* CSectorMapper::GetAsteroidFieldAt(const WorldPoint&) const {
  ReportNotYetBuilt("CSectorMapper::GetAsteroidFieldAt");
  return nullptr;
}

CAsteroidFieldMiningBase* CSectorMapper::GetMiningBaseAt(const WorldPoint&) const {
  ReportNotYetBuilt("CSectorMapper::GetMiningBaseAt");
  return nullptr;
}

CAsteroidField* CSectorMapper::GetAsteroidFieldOnTile(LONG, LONG) const {
  ReportNotYetBuilt("CSectorMapper::GetAsteroidFieldOnTile");
  return nullptr;
}

CAsteroidFieldMiningBase* CSectorMapper::GetMiningBaseOnTile(LONG, LONG) const {
  ReportNotYetBuilt("CSectorMapper::GetMiningBaseOnTile");
  return nullptr;
}

classRallyPoint* CSectorMapper::GetRallyPointOnTile(LONG, LONG, LONG) const {
  ReportNotYetBuilt("CSectorMapper::GetRallyPointOnTile");
  return nullptr;
}

void CSectorMapper::CheckShipEncounter(classStarShip*, const WorldPoint&) {
  ReportNotYetBuilt("CSectorMapper::CheckShipEncounter");
}
void CSectorMapper::CheckStarEncounter(classStarShip*, const WorldPoint&) {
  ReportNotYetBuilt("CSectorMapper::CheckStarEncounter");
}
void CSectorMapper::CheckPlanetEncounter(classStarShip*, const WorldPoint&) {
  ReportNotYetBuilt("CSectorMapper::CheckPlanetEncounter");
}
void CSectorMapper::CheckAnomalyEncounter(classStarShip*, const WorldPoint&) {
  ReportNotYetBuilt("CSectorMapper::CheckAnomalyEncounter");
}
void CSectorMapper::CheckResourceEncounter(classStarShip*, const WorldPoint&) {
  ReportNotYetBuilt("CSectorMapper::CheckResourceEncounter");
}
void CSectorMapper::CheckRallyPointEncounter(classStarShip*, const WorldPoint&) {
  ReportNotYetBuilt("CSectorMapper::CheckRallyPointEncounter");
}
void CSectorMapper::CheckAsteroidFieldEncounter(classStarShip*, const WorldPoint&) {
  ReportNotYetBuilt("CSectorMapper::CheckAsteroidFieldEncounter");
}
void CSectorMapper::CheckMiningBaseEncounter(classStarShip*, const WorldPoint&) {
  ReportNotYetBuilt("CSectorMapper::CheckMiningBaseEncounter");
}

bool CSectorMapper::GetRandomFreeTile(LONG&, LONG&, LONG) const {
  ReportNotYetBuilt("CSectorMapper::GetRandomFreeTile");
  return false;
}
