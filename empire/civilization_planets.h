// CivPlanets: the empire's planets and its capital.
//
// Reached as classCivilization::Planets(); its state lives in the classCivilization object.
#pragma once

#include <string>

#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class classPlanet;

class CivPlanets : public CivPart {
 public:
  // A planet of this empire changed hands (this empire may be the old or the
  // new owner): a capital it lost is forgotten.
  void OnPlanetOwnerChanged(classPlanet* planet, LONG oldOwner);

  // Whether the empire may colonise the planet's habitability kind: kind 1
  // always, kinds 2..6 with the matching colonisation ability adjustment,
  // others never. With tell, a refusal is shown to the player.
  bool CanColonize(classPlanet* planet, bool tell);

  // The planet of a colony of the empire drawn uniformly (one crt_rand draw
  // over its colonies in table order); null without colonies.
  classPlanet* GetRandomPlanet() const;
  // The capital: the cached one while the empire still owns it, else its
  // colony named like its home world, else its first colony (which then
  // takes the capital flag, moved as moveCapitalCity says, and gives its
  // name to the home world); null without colonies.
  classPlanet* GetCapitalPlanet(bool moveCapitalCity);
  // Moves the capital flag to the planet (null: none).
  void SetCapitalPlanet(classPlanet* planet, bool moveCapitalCity);
  // The empire's live starbases filed in the sector.
  LONG CountStarbasesInSector(LONG sectorKey) const;
  // m_ColonyCount becomes the number of colonies the empire holds.
  void RecountColonies();
  // Set when planets came by surrender or defection: the empire weighs its
  // colonies anew at its next turn.
  LONG m_ReevaluateColonies = 0;

  // The planet of the colony of that rank; when no colony has it the
  // colonies are ranked anew and the most populous planet answers (the
  // first on a tie); null without colonies.
  classPlanet* GetPlanetByRank(LONG rank);
  // The planet window's overlay of a habitability kind: path and name, with
  // the local player's colour and bonus for it; kinds above 6 leave both.
  void GetHabitabilityOverlay(LONG kind, std::string& path, std::string& name);
  bool OwnsPlanetInSector(LONG sectorX, LONG sectorY) const;
  // A star of that sector belongs to another empire.
  bool HasForeignStarInSector(LONG sectorX, LONG sectorY) const;
  // Picks a free planet away from the other major empires, makes it a home
  // world of at least the class and colonises it; null when the galaxy has
  // no free planet.
  classPlanet* FindStartingPlanet(LONG planetClass);

  LONG m_ColonyCount = 0;

  classPlanet* m_CapitalPlanet = nullptr;  // borrowed

 private:
  friend class CivilizationState;
  explicit CivPlanets(classCivilization& civ);
  ~CivPlanets();
};
