// The rules of this galaxy topic come with a later package; until then
// each operation reports that it is not yet built and answers none.
#include "galaxy/galaxy.h"
#include "objects/not_yet_built.h"
#include "platform/safeguards.h"

classStarShip* classGalaxy::NewShip(const char* designName, LONG slot, LONG flag) {
  ReportNotYetBuilt("classGalaxy::NewShip");
  return nullptr;
}

classStarShip* classGalaxy::CreateShipForLoad(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  ReportNotYetBuilt("classGalaxy::CreateShipForLoad");
  return nullptr;
}

IPlanetImprovement* classGalaxy::FindWonder(const char* name) const {
  ReportNotYetBuilt("classGalaxy::FindWonder");
  return nullptr;
}
