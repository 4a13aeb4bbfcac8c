// CSectorMapper: queries over the index. Most come with the movement rules;
// until then each of those reports that it is not yet built and answers
// none.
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

QVObject* CSectorMapper::GetObjectOnTile(LONG, LONG, LONG& n, bool) const {
  ReportNotYetBuilt("CSectorMapper::GetObjectOnTile");
  n = 0;
  return nullptr;
}

std::pair<CSectorMapper::ObjectMap::const_iterator, CSectorMapper::ObjectMap::const_iterator>
CSectorMapper::GetShipsInSector(LONG sectorKey) const {
  return m_Maps[MAP_SHIPS].equal_range(sectorKey);
}

void CSectorMapper::FindFreeTileInRingByZOC(LONG col, LONG row, LONG radius, LONG player, LONG& outCol,
                                            LONG& outRow) const {
  const LONG reach = radius < 0 ? -radius : radius;
  for (LONG dc = -radius; dc <= radius; ++dc) {
    for (LONG dr = -radius; dr <= radius; ++dr) {
      if (dc == 0 && dr == 0) continue;
      const LONG adc = dc < 0 ? -dc : dc;
      const LONG adr = dr < 0 ? -dr : dr;
      if ((adc > adr ? adc : adr) < reach) continue;
      const LONG c = col + dc;
      const LONG r = row + dr;
      if (!IsValidTile(c, r) || IsBlocked(c, r)) continue;
      if (player != NO_ZOC_TEST) {
        const LONG owner = GetZOCOwner(c, r);
        if (player == -1 ? owner != -1 : owner == player) continue;
      }
      outCol = c;
      outRow = r;
      return;
    }
  }
  outCol = -1;
  outRow = -1;
}

void CSectorMapper::FindFreeTileInRing(LONG col, LONG row, LONG radius, LONG& outCol, LONG& outRow) const {
  FindFreeTileInRingByZOC(col, row, radius, NO_ZOC_TEST, outCol, outRow);
}
