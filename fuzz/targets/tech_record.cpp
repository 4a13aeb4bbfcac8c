// Saved technologies: byte 0 is the save version, the rest the record's body
// (see fuzz/fuzz_target.h).
#include <pugixml.hpp>
#include <string>

#include "data/tech.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(tech_record) {
  const qvfuzz::RecordInput in = qvfuzz::SplitRecord(data, size);
  classTech tech;
  DWORD consumed = 0;
  tech.Load(in.body, in.size, consumed, in.version);
}

// The bundled technology tree, saved as our own Save writes it.
QV_FUZZ_SEEDS(tech_record, seeds) {
  classGalaxy galaxy;
  classGalaxy* previous = g_pGalaxy;
  g_pGalaxy = &galaxy;
  RegisterDefaultAbilityTags();
  pugi::xml_document doc;
  if (doc.load_file((std::string(qvfuzz::SourceRoot()) + "/gamedata/Data/TechTree.xml").c_str())) {
    LoadTechnologies(doc.child("Technologies"));
    galaxy.ResolveTechRequirements();
  }
  for (LONG i = 0; i < galaxy.GetTechCount(); i += 7) {
    const classTech* tech = galaxy.GetTech(i);
    seeds.push_back(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { tech->Save(b); }));
  }
  g_pGalaxy = previous;
}
