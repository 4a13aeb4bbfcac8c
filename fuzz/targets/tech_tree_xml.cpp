// Technology tree files ("TechTree.xml" and mods of it): the input is one
// file, read into a fresh galaxy, then its texts pass, requirement
// resolution and the special technologies, as the galaxy's loader does.
#include <pugixml.hpp>

#include "data/tech.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_techs.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(tech_tree_xml) {
  pugi::xml_document doc;
  if (!doc.load_buffer(data, size)) return;
  GalaxyScope scope;
  classGalaxy& galaxy = scope.Galaxy();
  galaxy.Techs().GetOrCreateTech("Root");
  LoadTechnologies(doc.child("Technologies"));
  LoadTechnologyTexts(doc.child("Technologies"));
  galaxy.Techs().ResolveTechRequirements();
  galaxy.Techs().CacheSpecialTechIds();
  for (LONG i = 0; i < galaxy.Techs().GetTechCount(); ++i) {
    const classTech* tech = galaxy.Techs().GetTech(i);
    tech->RequiresTech(0, true);
    tech->GetResearchCost();
  }
}

QV_FUZZ_SEED_FILES(tech_tree_xml, "gamedata/Data/TechTree.xml", "gamedata/Mods/*/Data/Techs/*.xml",
                   "tests/fixtures/data/techtree_*.xml");
