// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/not_yet_built.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

LONG classStarShip::CalcAStarMoveCost(LONG fromCol, LONG fromRow, LONG toCol, LONG toRow, LONG angle,
                                      LONG flags) {
  ReportNotYetBuilt("classStarShip::CalcAStarMoveCost");
  return 0;
}

LONG classStarShip::AStarPathToMoveGoals(LONG goalCol, LONG goalRow, LONG flags) {
  ReportNotYetBuilt("classStarShip::AStarPathToMoveGoals");
  return 0;
}

LONG classStarShip::AStarPathToTile(LONG goalCol, LONG goalRow) {
  ReportNotYetBuilt("classStarShip::AStarPathToTile");
  return 0;
}

bool classStarShip::MakeMoveStep(LONG direction, LONG cost) {
  ReportNotYetBuilt("classStarShip::MakeMoveStep");
  return false;
}

bool classStarShip::MakeTurnStep(LONG direction) {
  ReportNotYetBuilt("classStarShip::MakeTurnStep");
  return false;
}

void classStarShip::ClearMoveSteps() { m_MoveSteps.clear(); }

bool classStarShip::IsStillMoving() const {
  ReportNotYetBuilt("classStarShip::IsStillMoving");
  return false;
}

void classStarShip::CheckStepEncounters(const WorldPoint& point) {
  ReportNotYetBuilt("classStarShip::CheckStepEncounters");
}

bool classStarShip::FindEmptyTile(LONG& col, LONG& row) {
  ReportNotYetBuilt("classStarShip::FindEmptyTile");
  return false;
}

LONG classStarShip::FindFreeDirection() {
  ReportNotYetBuilt("classStarShip::FindFreeDirection");
  return DIRECTION_NONE;
}

bool classStarShip::PlaceOnEmptyTile() {
  ReportNotYetBuilt("classStarShip::PlaceOnEmptyTile");
  return false;
}
