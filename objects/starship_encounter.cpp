// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/not_yet_built.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

void classStarShip::OnShipEncountered(classStarShip* other, LONG mode) {
  ReportNotYetBuilt("classStarShip::OnShipEncountered");
}

void classStarShip::OnStarEncountered(classStar* star, LONG mode) {
  ReportNotYetBuilt("classStarShip::OnStarEncountered");
}

void classStarShip::OnPlanetEncountered(classPlanet* planet, LONG mode) {
  ReportNotYetBuilt("classStarShip::OnPlanetEncountered");
}

void classStarShip::OnAnomalyEncountered(classAnomaly* anomaly, LONG mode) {
  ReportNotYetBuilt("classStarShip::OnAnomalyEncountered");
}

void classStarShip::OnResourceEncountered(classResource* resource, LONG mode) {
  ReportNotYetBuilt("classStarShip::OnResourceEncountered");
}

void classStarShip::OnMiningBaseEncountered(CAsteroidFieldMiningBase* base, LONG mode) {
  ReportNotYetBuilt("classStarShip::OnMiningBaseEncountered");
}
