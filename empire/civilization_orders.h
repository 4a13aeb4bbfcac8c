// CivOrders: orders to the empire's ships and colonies, rally points and invasion
// tactics.
//
// Reached as classCivilization::Orders(); its state lives in the classCivilization object.
#pragma once

#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class QVObject;
class classInvasionTacticType;
class classPlanet;
class classRallyPoint;
class classShipTypes;
class classStarShip;

class CivOrders : public CivPart {
 public:
  // Colonies with a starport building the old design build the new one.
  void ReplaceDesignAtStarports(classShipTypes* oldDesign, classShipTypes* newDesign, LONG role);
  void ReplaceDesignAtStarportsByName(const char* oldName, const char* newName, LONG role);
  void RedirectRallyDestinations(QVObject* oldDestination, QVObject* newDestination);
  // Colonies building the type rally to the destination, and the ships of
  // the type are sent there (those in reach); false for an unknown type.
  bool SendShipsOfTypeTo(const char* typeName, QVObject* destination);
  // Colonies rallying to the object build the type; false for an unknown
  // type.
  bool BuildAtRallyColonies(QVObject* rally, const char* typeName);
  // The ships following the old point follow the new one (none: they stop);
  // those out of its reach are counted in one message.
  void MoveRallyPointShips(classRallyPoint* oldPoint, classRallyPoint* newPoint);
  LONG CountShipsOfType(LONG typeId, bool includeRemoved) const;
  // A ship of the empire drawn from a walk of the ship list; null without
  // one.
  classStarShip* GetRandomShip() const;
  LONG CountRallyPoints() const;
  // The tactic of an invasion nobody chose one for: the default (entry 0)
  // for a weak defence, a poor treasury or a table of the default alone,
  // else one drawn among those scoring at least the average.
  classInvasionTacticType* ChooseInvasionTactic(LONG attackers, LONG defenders, LONG attackerValue,
                                                LONG defenderValue, classPlanet* planet);
  // One tactic's score (-9999 when the treasury cannot keep 50 after it).
  LONG ScoreInvasionTactic(const classInvasionTacticType& tactic, LONG defenders, LONG attackerValue,
                           LONG defenderValue, classPlanet* planet);

 private:
  friend class CivilizationState;
  explicit CivOrders(classCivilization& civ);
  ~CivOrders();
};
