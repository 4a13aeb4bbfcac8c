// A small technology table for the research screen's tests: the small
// galaxy with the local player's empire in slot 0 and technologies made by
// hand (kind, prerequisites, group), the empire's research table sized to
// them by Ready(). One thread.
#pragma once

#include <initializer_list>
#include <string>

#include "data/tech.h"
#include "empire/civilization_research.h"
#include "galaxy/galaxy_techs.h"
#include "tests/game/small_galaxy.h"

namespace qvtest {

// A technology of the kind (the data file's element name) with its
// prerequisites by id; its display name is "<id> Name".
inline classTech* MakeTech(classGalaxy& galaxy, const char* id, const char* kind,
                           std::initializer_list<const classTech*> prerequisites = {}, const char* group = "",
                           DWORD cost = 100) {
  classTech* tech = galaxy.Techs().GetOrCreateTech(id);
  tech->m_KindTag = kind;
  tech->m_DisplayName = std::string(id) + " Name";
  tech->m_Group = group;
  tech->m_Cost = cost;
  int slot = 0;
  for (const classTech* required : prerequisites) tech->m_Requirements[slot++] = required->m_Id;
  tech->m_Resolved = 1;
  return tech;
}

class ResearchWorld {
 public:
  ResearchWorld() : local(world.AddEmpire(0)) {}

  classTech* Tech(const char* id, const char* kind, std::initializer_list<const classTech*> prerequisites = {},
                  const char* group = "", DWORD cost = 100) {
    return MakeTech(world.Galaxy(), id, kind, prerequisites, group, cost);
  }
  // The empire's table grows to the galaxy's technologies.
  void Ready() { local->Research().ResetResearchForGalaxy(); }

  classGalaxy& Galaxy() { return world.Galaxy(); }
  std::string Log() const { return world.Log(); }

  SmallGalaxy world;
  classCivilization* local;
};

}  // namespace qvtest
