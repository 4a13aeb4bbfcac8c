// Saved technologies: byte 0 is the save version, the rest the record's body
// (see fuzz/fuzz_target.h).
#include <pugixml.hpp>
#include <string>

#include "data/tech.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_techs.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(tech_record) { qvfuzz::LoadRecord<classTech>(data, size); }

// The bundled technology tree, saved as our own Save writes it.
QV_FUZZ_SEEDS(tech_record, seeds) {
  GalaxyScope scope;
  classGalaxy& galaxy = scope.Galaxy();
  pugi::xml_document doc;
  if (doc.load_file((std::string(qvfuzz::SourceRoot()) + "/gamedata/Data/TechTree.xml").c_str())) {
    LoadTechnologies(doc.child("Technologies"));
    galaxy.Techs().ResolveTechRequirements();
  }
  for (LONG i = 0; i < galaxy.Techs().GetTechCount(); i += 7) {
    const classTech* tech = galaxy.Techs().GetTech(i);
    seeds.push_back(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { tech->Save(b); }));
  }
}
