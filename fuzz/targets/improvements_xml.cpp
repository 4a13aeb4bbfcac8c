// Planet improvement files ("PlanetImprovements.xml", mods and their texts):
// the input is one file, read into a database, appended to itself as a mod
// is, and read as a texts pass.
#include <pugixml.hpp>

#include "data/planet_imp_database.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(improvements_xml) {
  pugi::xml_document doc;
  if (!doc.load_buffer(data, size)) return;
  const CCoreRef<CPlanetImpDatabase> db(new CPlanetImpDatabase());
  db->LoadFromXml(doc, false);
  db->LoadFromXml(doc, true);
  db->LoadTextOverrides(doc);
}

QV_FUZZ_SEED_FILES(improvements_xml, "gamedata/Data/PlanetImprovements.xml");
