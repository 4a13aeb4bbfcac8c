// Race files ("RaceConfig.xml", a custom race): the input is one file, read
// as races, then as their texts pass, then copied for a game.
#include <pugixml.hpp>

#include "data/race_config.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_scope.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(races_xml) {
  pugi::xml_document doc;
  if (!doc.load_buffer(data, size)) return;
  GalaxyScope scope;  // holds the race lists
  ReadRaceConfigs(doc);
  ReadRaceTextsXml(doc);
  CopyRaceConfigsForGame();
}

QV_FUZZ_SEED_FILES(races_xml, "gamedata/Data/RaceConfig.xml", "tests/fixtures/data/races_*.xml");
