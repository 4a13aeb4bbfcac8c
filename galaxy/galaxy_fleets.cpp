// The rules of this galaxy topic come with a later package; until then
// each operation reports that it is not yet built and answers none.
#include "galaxy/galaxy.h"
#include "objects/not_yet_built.h"
#include "platform/safeguards.h"

CFleet* classGalaxy::NewEmptyFleet(LONG slot, bool quiet) {
  ReportNotYetBuilt("classGalaxy::NewEmptyFleet");
  return nullptr;
}

CFleet* classGalaxy::CreateFleetAt(LONG col, LONG row, LONG slot, bool quiet) {
  ReportNotYetBuilt("classGalaxy::CreateFleetAt");
  return nullptr;
}

CFleet* classGalaxy::FormFleetAt(LONG col, LONG row, LONG slot, LONG flag) {
  ReportNotYetBuilt("classGalaxy::FormFleetAt");
  return nullptr;
}
