// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/not_yet_built.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

bool classStarShip::IsTileInRange(LONG col, LONG row, bool tell) {
  ReportNotYetBuilt("classStarShip::IsTileInRange");
  return false;
}

bool classStarShip::IsPointInRange(float x, float y, bool tell) {
  ReportNotYetBuilt("classStarShip::IsPointInRange");
  return false;
}

bool classStarShip::IsInOwnRange(bool tell) {
  ReportNotYetBuilt("classStarShip::IsInOwnRange");
  return false;
}

bool classStarShip::IsDestinationInRange() {
  ReportNotYetBuilt("classStarShip::IsDestinationInRange");
  return false;
}

bool classStarShip::SetDestination(const WorldPoint& point, bool checkRange) {
  ReportNotYetBuilt("classStarShip::SetDestination");
  return false;
}

bool classStarShip::SetCursorToPoint(float x, float y) {
  ReportNotYetBuilt("classStarShip::SetCursorToPoint");
  return false;
}

LONG classStarShip::SetDestinationTile(LONG col, LONG row) {
  ReportNotYetBuilt("classStarShip::SetDestinationTile");
  return 0;
}

void classStarShip::GoToTile(LONG col, LONG row) { ReportNotYetBuilt("classStarShip::GoToTile"); }

void classStarShip::GoToShip(classStarShip* ship) { ReportNotYetBuilt("classStarShip::GoToShip"); }

void classStarShip::FleeFrom(LONG col, LONG row) { ReportNotYetBuilt("classStarShip::FleeFrom"); }

void classStarShip::ReturnToNearestColony() { ReportNotYetBuilt("classStarShip::ReturnToNearestColony"); }

LONG classStarShip::MoveToDestination(bool retry) {
  ReportNotYetBuilt("classStarShip::MoveToDestination");
  return 0;
}

LONG classStarShip::PathTo(LONG col, LONG row) {
  ReportNotYetBuilt("classStarShip::PathTo");
  return 0;
}

float classStarShip::TurnsToReach(LONG col, LONG row) {
  ReportNotYetBuilt("classStarShip::TurnsToReach");
  return 0;
}

float classStarShip::TurnsToReachPoint(const WorldPoint& point) {
  ReportNotYetBuilt("classStarShip::TurnsToReachPoint");
  return 0;
}

std::string classStarShip::GetDestinationText(bool withWord) {
  ReportNotYetBuilt("classStarShip::GetDestinationText");
  return std::string();
}

void classStarShip::KeyMove(DWORD keyBit, bool pressed) { ReportNotYetBuilt("classStarShip::KeyMove"); }

LONG classStarShip::CalcTotalMoves() {
  ReportNotYetBuilt("classStarShip::CalcTotalMoves");
  return 0;
}

LONG classStarShip::PrepareTurnMove() {
  ReportNotYetBuilt("classStarShip::PrepareTurnMove");
  return 0;
}

void classStarShip::MoveShipThisTurn() { ReportNotYetBuilt("classStarShip::MoveShipThisTurn"); }

bool classStarShip::AnimateMove(float seconds) {
  ReportNotYetBuilt("classStarShip::AnimateMove");
  return false;
}

bool classStarShip::TakeStep() {
  ReportNotYetBuilt("classStarShip::TakeStep");
  return false;
}

void classStarShip::MoveHidden() { ReportNotYetBuilt("classStarShip::MoveHidden"); }
