// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/colony.h"
#include "objects/not_yet_built.h"
#include "platform/safeguards.h"

void classColony::AddImprovementBonuses(IPlanetImprovement* improvement, float multiplier, LONG kind) {
  ReportNotYetBuilt("classColony::AddImprovementBonuses");
}

void classColony::RemoveImprovementBonuses(IPlanetImprovement* improvement, float multiplier, LONG kind) {
  ReportNotYetBuilt("classColony::RemoveImprovementBonuses");
}

void classColony::ApplyImprovementEffects(IPlanetImprovement* improvement) {
  ReportNotYetBuilt("classColony::ApplyImprovementEffects");
}

void classColony::RemoveImprovementEffects(IPlanetImprovement* improvement) {
  ReportNotYetBuilt("classColony::RemoveImprovementEffects");
}

void classColony::RecalcFromImprovements() { ReportNotYetBuilt("classColony::RecalcFromImprovements"); }

void classColony::SetupInitialColony() { ReportNotYetBuilt("classColony::SetupInitialColony"); }
