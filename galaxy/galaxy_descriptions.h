// GalaxyDescriptions: the multi-line texts the screens show.
//
// Reached as classGalaxy::Descriptions(); its state lives in the classGalaxy object.
//
//
// The multi-line texts the screens show; the galaxy composes them from the
// string tables' labels and the objects' values. out belongs to the
// caller. Main thread.
#pragma once

#include <string>

#include "galaxy/galaxy_topics.h"

class CFleet;
class IPlanetImprovement;
class classPoliticalPartyType;
class classShipTypes;
class classStarShip;
class classTech;

class GalaxyDescriptions : public GalaxyPart {
 public:
  // Replaced by the technology's name and description, then the sections
  // "Ability" (its ability values), "NewShips" (the designs the local
  // empire may use that require it), "NewImprovements" and "NewTechs" (the
  // technologies that are not restricted and require it directly); a
  // section without items is left out. Nothing for a null technology.
  void GetTechDescription(std::string& out, const classTech* tech) const;
  // An ability line for each non-zero ability modifier, appended.
  void GetPartyAbilitiesText(std::string& out, const classPoliticalPartyType* party) const;
  // Emptied, then one line per ability bit of the design (of the ship).
  void GetShipAbilitiesText(std::string& out, const classShipTypes* design) const;
  void GetStarShipAbilitiesText(std::string& out, const classStarShip* ship) const;
  // The design's name, values and abilities; emptied for none.
  void GetShipDesignStatsText(std::string& out, const classShipTypes* design) const;
  // The fleet's values and abilities, appended; emptied for none.
  void GetFleetStatsText(std::string& out, CFleet* fleet) const;
  // A fleet's or a starbase's values, else its design's; nothing for a
  // null ship or a ship without design.
  void GetShipStatsText(std::string& out, classStarShip* ship) const;
  // Replaced by the improvement's description, maintenance, cost and
  // yields; untouched for none.
  void GetImprovementDescription(std::string& out, IPlanetImprovement* improvement) const;
  // A line per ability of the ship's starbase, by name, appended.
  void GetStarbaseAbilitiesText(std::string& out, const classStarShip* ship) const;

 private:
  friend class GalaxyState;
  explicit GalaxyDescriptions(classGalaxy& galaxy);
  ~GalaxyDescriptions();
};
