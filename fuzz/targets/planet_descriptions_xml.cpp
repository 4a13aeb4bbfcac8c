// Planet description files ("Data/PlanetDescriptions.xml" and a mod's): the input is
// one file, read into emptied tables, then looked up as generation does.
#include <pugixml.hpp>

#include "fuzz/fuzz_target.h"
#include "objects/planet_description.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(planet_descriptions_xml) {
  pugi::xml_document doc;
  if (!doc.load_buffer(data, size)) return;
  ClearPlanetDescriptions();
  LoadPlanetDescriptions(doc);
  for (LONG planetClass = 0; planetClass <= MAX_DESCRIBED_PLANET_CLASS; ++planetClass)
    for (const PlanetDescription& description : GetPlanetDescriptionsForClass(planetClass))
      FindPlanetDescription(description.name, nullptr);
  ClearPlanetDescriptions();
}

QV_FUZZ_SEED_FILES(planet_descriptions_xml, "gamedata/Data/PlanetDescriptions.xml");
