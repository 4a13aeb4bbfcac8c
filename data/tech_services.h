// What technologies and the definitions that name them ask of the galaxy's
// technology table, in one place.
//
// The table (index = technology id) belongs to the galaxy, above this
// folder; these functions answer from g_pGalaxy's table and, with no galaxy,
// as an empty table would (no technologies, nothing created). Implemented in
// galaxy/galaxy_techs.cpp. Same threads as the technologies themselves.
#pragma once

#include "platform/win_types.h"

class IPlanetImpDBRecord;
class classTech;

namespace TechRules {

LONG TechCount();
// classGalaxy::GetTech, FindTech and GetOrCreateTech of the galaxy.
classTech* GetTech(LONG id, bool includeDisabled);
classTech* FindTech(const char* name, bool includeDisabled);
classTech* GetOrCreateTech(const char* id);
// Some definition names the technology as its requirement.
bool HasDefinitionsRequiringTech(const classTech* tech);
// classGalaxy::ResolveImprovementTechRequirement: the record's
// TechRequirementID from its S_TechRequirement.
void ResolveImprovementTechRequirement(IPlanetImpDBRecord* record);

}  // namespace TechRules
