// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/not_yet_built.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

// The Ruin Star module value of a finished Ruin Star.
constexpr LONG kRuinStarComplete = 100;

}  // namespace

bool classStarShip::IsRuinStar() {
  // Only a finished Ruin Star (its module value exactly 100) counts.
  return IsStarbase() && m_pStarbase->GetAbilityValue(SB_RUIN_STAR) == kRuinStarComplete;
}

void classStarShip::Destroy(LONG cause) { ReportNotYetBuilt("classStarShip::Destroy"); }

void classStarShip::PostBattleMessages(classStarShip* other, LONG result) {
  ReportNotYetBuilt("classStarShip::PostBattleMessages");
}
