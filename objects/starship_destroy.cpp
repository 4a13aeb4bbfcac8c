// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/not_yet_built.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

bool classStarShip::IsRuinStar() {
  ReportNotYetBuilt("classStarShip::IsRuinStar");
  return false;
}

void classStarShip::Destroy(LONG cause) { ReportNotYetBuilt("classStarShip::Destroy"); }

void classStarShip::PostBattleMessages(classStarShip* other, LONG result) {
  ReportNotYetBuilt("classStarShip::PostBattleMessages");
}
