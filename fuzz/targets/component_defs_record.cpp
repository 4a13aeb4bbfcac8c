// The saved "Component Defs" section: the record's body after a version byte
// that this section does not use (see fuzz/fuzz_target.h).
#include <pugixml.hpp>
#include <string>

#include "data/component_def.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_scope.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(component_defs_record) {
  const qvfuzz::RecordInput in = qvfuzz::SplitRecord(data, size);
  GalaxyScope scope;  // holds the registry
  DWORD consumed = 0;
  LoadComponentDefs(in.body, in.size, consumed);
}

// The bundled parts and ships, saved as our own Save writes them.
QV_FUZZ_SEEDS(component_defs_record, seeds) {
  for (const char* file : {"QV2Types.xml", "QV2Ships.xml"}) {
    GalaxyScope scope;
    pugi::xml_document doc;
    if (doc.load_file((std::string(qvfuzz::SourceRoot()) + "/gamedata/Data/" + file).c_str()))
      ReadComponentDefinitions(doc, 0);
    seeds.push_back(
        qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [](MemBuffer& b) { SaveComponentDefs(b); }));
  }
}
