// A small galaxy for the victory rules: the victory technology known to
// nobody, and major empires in slots 0.. each with a populated colony (an
// empire without people has fallen).
//
// One thread; the galaxy is installed while the world lives.
#pragma once

#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "tests/game/small_galaxy.h"

namespace qvtest {

struct VictoryWorld {
  explicit VictoryWorld(LONG empires) {
    classGalaxy& g = world.Galaxy();
    g.GetOrCreateTech("Basics");
    g.GetOrCreateTech(classGalaxy::s_SpecialTechNames[classGalaxy::SPECIAL_TECH_VICTORY]);
    g.CacheSpecialTechIds();
    for (LONG slot = 0; slot < empires; ++slot) {
      classCivilization* civ = world.AddEmpire(slot);
      civ->m_CivType = CIV_TYPE_MAJOR;
      civ->ResetResearch(g.GetTechCount());
      const LONG planet = world.AddPlanet(5 + slot * 10, 5, slot)->GetIndex();
      auto* colony = new classColony();
      g.SetColony(planet, colony);
      colony->SetPlanetIndex(planet);
      colony->m_lOwner = slot;
      colony->m_lPlanetId = planet;
      colony->m_lPopulation = 100;
      civ->CalcTotalPopulation();  // the count a turn start leaves behind
    }
  }
  classGalaxy& G() { return world.Galaxy(); }
  classCivilization& Civ(LONG slot) { return *G().GetCivilization(static_cast<ULONG>(slot)); }
  LONG VictoryTech() { return G().GetSpecialTechId(classGalaxy::SPECIAL_TECH_VICTORY); }

  SmallGalaxy world;
};

}  // namespace qvtest
