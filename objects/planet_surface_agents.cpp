// Espionage agents on surface tiles: an agent on a tile stops the tile's
// improvement contributing to its colony.
//
// The tile getters are built; placing, recalling and expelling agents come
// with a later package and until then report that they are not yet built.
#include "data/planet_improvement.h"
#include "objects/not_yet_built.h"
#include "objects/planet_surface.h"
#include "platform/safeguards.h"

bool CPlanetSurface::HasAgent(LONG row, LONG column) {
  return IsInside(row, column) && TileAt(row, column).agent != 0;
}

LONG CPlanetSurface::GetAgentOwner(LONG row, LONG column) {
  return HasAgent(row, column) ? TileAt(row, column).agentOwner : -1;
}

PlanetTile CPlanetSurface::FindAgentImprovementTile() {
  ReportNotYetBuilt("CPlanetSurface::FindAgentImprovementTile");
  return PlanetTile{-1, -1};
}

bool CPlanetSurface::PlaceAgent(LONG, LONG, LONG) {
  ReportNotYetBuilt("CPlanetSurface::PlaceAgent");
  return false;
}

bool CPlanetSurface::RecallAgent(LONG, LONG, LONG, LONG) {
  ReportNotYetBuilt("CPlanetSurface::RecallAgent");
  return false;
}

bool CPlanetSurface::ExpelAgent(LONG, LONG) {
  ReportNotYetBuilt("CPlanetSurface::ExpelAgent");
  return false;
}
