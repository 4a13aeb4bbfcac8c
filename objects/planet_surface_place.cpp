// Placement rules and tile searches: whether an improvement may be built,
// upgraded or replaced on a tile, which tile an automatic builder picks,
// putting improvements on tiles and counting them against placement
// limits, the capital swap and the owner's cost effects.
//
// Rules of this unit come with a later package; until then each operation
// reports that it is not yet built and answers none.
#include "objects/not_yet_built.h"
#include "objects/planet_surface.h"
#include "platform/safeguards.h"

namespace {
constexpr PlanetTile kNoTile{-1, -1};
}  // namespace

bool CPlanetSurface::CanBuildAt(IPlanetImpDBRecord*, const PlanetTile&) {
  ReportNotYetBuilt("CPlanetSurface::CanBuildAt");
  return false;
}

bool CPlanetSurface::CanReplaceAt(IPlanetImpDBRecord*, const PlanetTile&) {
  ReportNotYetBuilt("CPlanetSurface::CanReplaceAt");
  return false;
}

void CPlanetSurface::UpdateCapitalImprovement(bool) {
  ReportNotYetBuilt("CPlanetSurface::UpdateCapitalImprovement");
}

PlanetTile CPlanetSurface::FindBestTile(IPlanetImpDBRecord*) {
  ReportNotYetBuilt("CPlanetSurface::FindBestTile");
  return kNoTile;
}

PlanetTile CPlanetSurface::FindWeakestImprovementTile(const char*) {
  ReportNotYetBuilt("CPlanetSurface::FindWeakestImprovementTile");
  return kNoTile;
}

PlanetTile CPlanetSurface::FindAgentTargetOfKind(const char*, LONG) {
  ReportNotYetBuilt("CPlanetSurface::FindAgentTargetOfKind");
  return kNoTile;
}

PlanetTile CPlanetSurface::FindAgentTarget(const char*, LONG) {
  ReportNotYetBuilt("CPlanetSurface::FindAgentTarget");
  return kNoTile;
}

PlanetTile CPlanetSurface::FindAgentHeldTile(const char*, LONG) {
  ReportNotYetBuilt("CPlanetSurface::FindAgentHeldTile");
  return kNoTile;
}

void CPlanetSurface::DestroyImprovementAt(const PlanetTile&) {
  ReportNotYetBuilt("CPlanetSurface::DestroyImprovementAt");
}

void CPlanetSurface::CollectLimitedNames(std::set<std::string>&) {
  ReportNotYetBuilt("CPlanetSurface::CollectLimitedNames");
}

bool CPlanetSurface::IsPlacementLimitReached(IPlanetImpDBRecord*) {
  ReportNotYetBuilt("CPlanetSurface::IsPlacementLimitReached");
  return false;
}

IPlanetImprovement* CPlanetSurface::FindImprovementByName(const char*, bool) {
  ReportNotYetBuilt("CPlanetSurface::FindImprovementByName");
  return nullptr;
}

IPlanetImprovement* CPlanetSurface::FindImprovement(const std::string&, bool) {
  ReportNotYetBuilt("CPlanetSurface::FindImprovement");
  return nullptr;
}

bool CPlanetSurface::PlaceImprovementAt(const PlanetTile&, IPlanetImprovement*, bool) {
  ReportNotYetBuilt("CPlanetSurface::PlaceImprovementAt");
  return false;
}

void CPlanetSurface::ApplyOwnerEffects() { ReportNotYetBuilt("CPlanetSurface::ApplyOwnerEffects"); }
