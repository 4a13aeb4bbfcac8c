// Ship part and predefined ship files (the "QV2Types" and "QV2Ships" kinds,
// and mods of them): the input is one file, read over the bundled parts as a
// mod is; then a design is built from every ship and template it holds,
// which sums the statistics of their parts.
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "data/component_def.h"
#include "data/game_definitions.h"
#include "data/ship_types.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_scope.h"
#include "platform/safeguards.h"

namespace {

const ComponentDefMap& BundledParts() {
  static const ComponentDefMap parts = [] {
    GalaxyScope scope;
    pugi::xml_document doc;
    if (doc.load_file((std::string(qvfuzz::SourceRoot()) + "/gamedata/Data/QV2Types.xml").c_str()))
      ReadComponentDefinitions(doc, 0);
    return scope.Galaxy().Definitions().m_ComponentDefs;
  }();
  return parts;
}

}  // namespace

QV_FUZZ_TARGET(ship_parts_xml) {
  const ComponentDefMap& bundled = BundledParts();
  pugi::xml_document doc;
  if (!doc.load_buffer(data, size)) return;
  GalaxyScope scope;
  scope.Galaxy().Definitions().m_ComponentDefs = bundled;
  ReadComponentDefinitions(doc, 1);
  ReadComponentTexts(doc);
  std::vector<CComponentDef*> ships;
  CollectComponentDefsOfClass(COMPONENT_SHIP, ships);
  CollectComponentDefsOfClass(COMPONENT_SHIPTEMPLATE, ships);
  classShipTypes previous;
  for (CComponentDef* ship : ships) {
    classShipTypes design;
    design.LoadFromDefinition(*ship);
    design.GetMaintenance();
    design.GetRange();
    previous.GetUpgradeCost(design);
  }
}

QV_FUZZ_SEED_FILES(ship_parts_xml, "gamedata/Data/QV2Types.xml", "gamedata/Data/QV2Ships.xml",
                   "gamedata/Mods/*/Data/ShipComponents/*.xml", "gamedata/Mods/*/Data/ShipDefs/*.xml");
