// The rules of this galaxy topic come with a later package; until then
// each operation reports that it is not yet built and answers none.
#include "galaxy/galaxy.h"
#include "objects/not_yet_built.h"
#include "platform/safeguards.h"

classStar* classGalaxy::FindStarByName(const char* name) const {
  ReportNotYetBuilt("classGalaxy::FindStarByName");
  return nullptr;
}

classPlanet* classGalaxy::FindPlanetByName(const char* name) const {
  ReportNotYetBuilt("classGalaxy::FindPlanetByName");
  return nullptr;
}

classStarShip* classGalaxy::FindShipByName(const char* name) const {
  ReportNotYetBuilt("classGalaxy::FindShipByName");
  return nullptr;
}

CAsteroidField* classGalaxy::FindAsteroidFieldByName(const char* name) const {
  ReportNotYetBuilt("classGalaxy::FindAsteroidFieldByName");
  return nullptr;
}

float classGalaxy::GetRangeDistance(LONG slot, LONG col, LONG row) const {
  ReportNotYetBuilt("classGalaxy::GetRangeDistance");
  return 0;
}

LONG classGalaxy::GetZOCOwner(LONG col, LONG row) const {
  ReportNotYetBuilt("classGalaxy::GetZOCOwner");
  return 0;
}

void classGalaxy::QueueMessagePopup(const char* image, const char* text, const char* second, LONG col,
                                    LONG row, LONG value) {
  ReportNotYetBuilt("classGalaxy::QueueMessagePopup");
}
