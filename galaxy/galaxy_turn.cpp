// The rules of this galaxy topic come with a later package; until then
// each operation reports that it is not yet built and answers none.
#include "galaxy/galaxy.h"
#include "objects/not_yet_built.h"
#include "platform/safeguards.h"

bool classGalaxy::IsCivsTurn(LONG slot) const {
  ReportNotYetBuilt("classGalaxy::IsCivsTurn");
  return false;
}
