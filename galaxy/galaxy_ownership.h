// GalaxyOwnership: planets changing hands: colonising, abandoning, and what follows.
//
// Reached as classGalaxy::Ownership(); its state lives in the classGalaxy object.
#pragma once

#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class classCivilization;
class classColony;
class classPlanet;
class classStarShip;

class GalaxyOwnership : public GalaxyPart {
 public:
  // Planet ownership and order clean-up (galaxy_ownership.cpp)
  // Gives the planet to the slot with a colony record (a record left from
  // an earlier owner is reused) that gains the population; the record.
  classColony* ColonizePlanet(classPlanet* planet, LONG slot, LONG population);
  // Founds a colony on the planet for the ship's owner with the ship's
  // colonists; the ship is used up. The colony record.
  classColony* ColonizePlanetWithShip(classPlanet* planet, classStarShip* ship);
  // The planet of that index loses its owner and its colony record.
  void AbandonPlanet(LONG planetIndex);
  // Gives the empire every planet not yet occupied whose owner value is
  // mapOwner (what a custom map or the set-up wrote), with 1000 people; a
  // kind it cannot settle becomes habitable. True when it gave any.
  bool ColonizeMapPlanets(classCivilization* civ, LONG mapOwner);
  // The colony record at the planet's index (made when there is none, a
  // record left from an earlier owner reused) for the slot, grown by the
  // population and marked as founded now; null when it cannot be made.
  classColony* FoundColony(LONG planetIndex, LONG slot, LONG population);
  // After the planet left oldOwner: a ship of oldOwner working at a field
  // whose nearest planet of oldOwner was this planet stops its work.
  void StopMiningWorkAround(classPlanet* planet, LONG oldOwner);

  void ReassignMiningBaseBonus(classPlanet* planet, LONG oldOwner);

 private:
  friend class GalaxyState;
  explicit GalaxyOwnership(classGalaxy& galaxy);
  ~GalaxyOwnership();
};
