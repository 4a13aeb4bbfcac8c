// A small galaxy for the victory rules: the victory technology known to
// nobody, and major empires in slots 0.. each with a populated colony (an
// empire without people has fallen).
//
// One thread; the galaxy is installed while the world lives.
#pragma once

#include "empire/civilization_banner.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_techs.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "tests/game/small_galaxy.h"

namespace qvtest {

struct VictoryWorld {
  explicit VictoryWorld(LONG empires) {
    classGalaxy& g = world.Galaxy();
    g.Techs().GetOrCreateTech("Basics");
    g.Techs().GetOrCreateTech(GalaxyTechs::s_SpecialTechNames[classGalaxy::SPECIAL_TECH_VICTORY]);
    g.Techs().CacheSpecialTechIds();
    for (LONG slot = 0; slot < empires; ++slot) {
      classCivilization* civ = world.AddEmpire(slot);
      civ->Banner().m_CivType = CIV_TYPE_MAJOR;
      civ->Research().ResetResearch(g.Techs().GetTechCount());
      const LONG planet = world.AddPlanet(5 + slot * 10, 5, slot)->GetIndex();
      auto* colony = new classColony();
      g.Objects().SetColony(planet, colony);
      colony->SetPlanetIndex(planet);
      colony->m_lOwner = slot;
      colony->m_lPlanetId = planet;
      colony->m_lPopulation = 100;
      civ->Statistics().CalcTotalPopulation();  // the count a turn start leaves behind
    }
  }
  classGalaxy& G() { return world.Galaxy(); }
  classCivilization& Civ(LONG slot) { return *G().GetCivilization(static_cast<ULONG>(slot)); }
  LONG VictoryTech() { return G().Techs().GetSpecialTechId(classGalaxy::SPECIAL_TECH_VICTORY); }

  SmallGalaxy world;
};

}  // namespace qvtest
