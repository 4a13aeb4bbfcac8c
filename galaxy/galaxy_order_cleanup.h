// GalaxyOrders: the clean-up of ships' orders when their target changes hands or goes.
//
// Reached as classGalaxy::Orders(); its state lives in the classGalaxy object.
#pragma once

#include "galaxy/galaxy_topics.h"

class QVObject;
class classAnomaly;
class classPlanet;
class classRallyPoint;
class classResource;
class classStarShip;

class GalaxyOrders : public GalaxyPart {
 public:
  // Keeps the ship's home colony when it belongs to the ship's owner, else
  // takes the owner's colony of the highest planet index, or none.
  void ReassignHomeColony(classStarShip* ship);
  // Clears the orders (snapping to the tile centre) of every ship whose
  // attack target, anomaly or rally point it is.
  void ClearDestinationsTo(QVObject* target);
  void ClearOrdersToAnomaly(classAnomaly* anomaly);
  void ClearOrdersToRallyPoint(classRallyPoint* point);
  // The ships headed for a planet that changed hands: orders cleared unless
  // the ship's empire is at war with the new owner or the ship serves a
  // trade route; a planet gone from the map clears every one.
  void ClearOrdersToPlanet(classPlanet* planet);
  // The ships sent to a space resource that just became a starbase site:
  // those of the resource's owner now go to the starbase, the others stop.
  void RetargetShipsAtResource(classResource* resource);

 private:
  friend class GalaxyState;
  explicit GalaxyOrders(classGalaxy& galaxy);
  ~GalaxyOrders();
};
