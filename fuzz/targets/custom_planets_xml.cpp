// Custom star systems ("CustomPlanets.xml" and mods of it): the input is one
// file, read as systems and then as another folder's texts pass.
#include <pugixml.hpp>

#include "data/custom_planets.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_scope.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(custom_planets_xml) {
  pugi::xml_document doc;
  if (!doc.load_buffer(data, size)) return;
  GalaxyScope scope;  // holds the table
  LoadCustomStarSystems(doc);
  LoadCustomStarSystemTexts(doc);
  for (int i = 0; i < GetCustomStarSystemCount(); ++i) GetCustomStarSystem(i);
  FindCustomStarSystemOfPlanet("Teris");
}

QV_FUZZ_SEED_FILES(custom_planets_xml, "gamedata/Data/CustomPlanets.xml");
