// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/not_yet_built.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

void classStarShip::SetSentry(bool on) { ReportNotYetBuilt("classStarShip::SetSentry"); }

void classStarShip::SetGuard(bool on) { ReportNotYetBuilt("classStarShip::SetGuard"); }

void classStarShip::SetAutoSurvey(bool on) { ReportNotYetBuilt("classStarShip::SetAutoSurvey"); }

void classStarShip::SetAutoImprove(bool on) { ReportNotYetBuilt("classStarShip::SetAutoImprove"); }

void classStarShip::SetSectorSweep(bool on) { ReportNotYetBuilt("classStarShip::SetSectorSweep"); }

void classStarShip::SetAutoAttack(bool on) { ReportNotYetBuilt("classStarShip::SetAutoAttack"); }

void classStarShip::SetAutoRetreat(bool on) { ReportNotYetBuilt("classStarShip::SetAutoRetreat"); }

void classStarShip::ContinueAutoMode() { ReportNotYetBuilt("classStarShip::ContinueAutoMode"); }

void classStarShip::WakeStandingOrders() { ReportNotYetBuilt("classStarShip::WakeStandingOrders"); }

LONG classStarShip::PickNextGoal(LONG kind) {
  ReportNotYetBuilt("classStarShip::PickNextGoal");
  return 0;
}
