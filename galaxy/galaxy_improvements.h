// GalaxyImprovements: the planet-improvement database and its technology requirements.
//
// Reached as classGalaxy::Improvements(); its state lives in the classGalaxy object.
#pragma once

#include "core/core_unknown.h"
#include "galaxy/galaxy_topics.h"

class CPlanetImpDatabase;
class IPlanetImpDBRecord;

class GalaxyImprovements : public GalaxyPart {
 public:
  // The planet-improvement database, borrowed; null before the data
  // definitions are loaded. The galaxy keeps one reference.
  CPlanetImpDatabase* GetPlanetImpDatabase() const { return m_pPlanetImpDatabase.Get(); }
  // Takes a reference on database (may be null) and drops the old one.
  void SetPlanetImpDatabase(CPlanetImpDatabase* database);
  // When the record names S_TechRequirement, sets its TechRequirementID to
  // that technology's id, -1 when there is none of that name.
  void ResolveImprovementTechRequirement(IPlanetImpDBRecord* record);

 private:
  friend class GalaxySaves;
  friend class GalaxyState;
  explicit GalaxyImprovements(classGalaxy& galaxy);
  ~GalaxyImprovements();

  CCoreRef<CPlanetImpDatabase> m_pPlanetImpDatabase;
};
