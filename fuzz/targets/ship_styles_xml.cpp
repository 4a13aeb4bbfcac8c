// Ship style files: the input is one file, read into a fresh galaxy.
#include <pugixml.hpp>

#include "data/ship_style.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_scope.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(ship_styles_xml) {
  pugi::xml_document doc;
  if (!doc.load_buffer(data, size)) return;
  GalaxyScope scope;
  ReadShipStylesXml(doc);
}

QV_FUZZ_SEED_FILES(ship_styles_xml, "gamedata/Data/English/ShipStyles/*.xml");
