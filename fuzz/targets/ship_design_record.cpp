// Saved ship designs: byte 0 is the save version, the rest the record's body
// (see fuzz/fuzz_target.h). The bundled parts are registered, so the
// components a record names are found.
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "data/component_def.h"
#include "data/ship_definition_file.h"
#include "data/ship_types.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy.h"
#include "galaxy/galaxy_scope.h"
#include "platform/safeguards.h"

namespace {

// A galaxy of this target's own holding the bundled parts, read once and
// kept for the run; each input installs it, and nothing an input does
// changes it.
classGalaxy& PartsGalaxy() {
  static classGalaxy* const galaxy = [] {
    auto* parts = new GalaxyState();
    GalaxyScope scope(*parts);
    for (const char* file : {"QV2Types.xml", "QV2Ships.xml"}) {
      pugi::xml_document doc;
      if (doc.load_file((std::string(qvfuzz::SourceRoot()) + "/gamedata/Data/" + file).c_str())) {
        ReadComponentDefinitions(doc, 0);
        ReadShipDefinitions(doc, 0);
        ReadShipTemplateDefinitions(doc, 0);
      }
    }
    return parts;
  }();
  return *galaxy;
}

}  // namespace

QV_FUZZ_TARGET(ship_design_record) {
  GalaxyScope scope(PartsGalaxy());
  const qvfuzz::RecordInput in = qvfuzz::SplitRecord(data, size);
  classShipTypes design;
  DWORD consumed = 0;
  design.Load(in.body, in.size, consumed, in.version);
}

// The bundled predefined ships and templates, saved as our own Save writes
// them.
QV_FUZZ_SEEDS(ship_design_record, seeds) {
  GalaxyScope scope(PartsGalaxy());
  std::vector<CComponentDef*> ships;
  CollectComponentDefsOfClass(COMPONENT_SHIP, ships);
  CollectComponentDefsOfClass(COMPONENT_SHIPTEMPLATE, ships);
  for (std::size_t i = 0; i < ships.size(); i += 5) {
    classShipTypes design;
    design.LoadFromDefinition(*ships[i]);
    seeds.push_back(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { design.Save(b); }));
  }
}
