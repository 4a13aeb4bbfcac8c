// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/not_yet_built.h"
#include "objects/planet.h"
#include "platform/safeguards.h"

bool classPlanet::AddOrbitingShip(classStarShip* ship, LONG slot) {
  ReportNotYetBuilt("classPlanet::AddOrbitingShip");
  return false;
}

bool classPlanet::RemoveOrbitingShip(classStarShip* ship) {
  ReportNotYetBuilt("classPlanet::RemoveOrbitingShip");
  return false;
}

void classPlanet::ClearOrbitSlot(LONG slot) { ReportNotYetBuilt("classPlanet::ClearOrbitSlot"); }

LONG classPlanet::CountFreeOrbitSlots() const {
  ReportNotYetBuilt("classPlanet::CountFreeOrbitSlots");
  return 0;
}

bool classPlanet::AreOrbitSlotsFull() const {
  ReportNotYetBuilt("classPlanet::AreOrbitSlotsFull");
  return false;
}

LONG classPlanet::CalcOrbitalDefense() {
  ReportNotYetBuilt("classPlanet::CalcOrbitalDefense");
  return 0;
}

LONG classPlanet::CalcGuardDefense() {
  ReportNotYetBuilt("classPlanet::CalcGuardDefense");
  return 0;
}

classStarShip* classPlanet::GetOrbitalDefender() {
  ReportNotYetBuilt("classPlanet::GetOrbitalDefender");
  return nullptr;
}

void classPlanet::DestroyByRuinStar() { ReportNotYetBuilt("classPlanet::DestroyByRuinStar"); }

void classPlanet::Conquer(LONG slot) { ReportNotYetBuilt("classPlanet::Conquer"); }

void classPlanet::ChangeOwner(LONG slot, LONG reason, bool keepOrbitingShips) {
  ReportNotYetBuilt("classPlanet::ChangeOwner");
}

void classPlanet::AdjustUsableTiles(LONG change) { ReportNotYetBuilt("classPlanet::AdjustUsableTiles"); }

void classPlanet::DestroyImprovements(LONG count) { ReportNotYetBuilt("classPlanet::DestroyImprovements"); }

LONG classPlanet::SubtractPopulation(LONG amount) {
  ReportNotYetBuilt("classPlanet::SubtractPopulation");
  return 0;
}

LONG classPlanet::AddPopulation(LONG amount) {
  ReportNotYetBuilt("classPlanet::AddPopulation");
  return 0;
}
