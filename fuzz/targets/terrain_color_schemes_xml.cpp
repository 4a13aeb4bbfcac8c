// Terrain colour scheme files ("Data/TerrainColorSchemes.xml" and a mod's):
// the input is one file, read twice into a fresh galaxy's table (the second
// read replaces by name), then every scheme is looked up as a surface does.
#include <pugixml.hpp>

#include "data/game_definitions.h"
#include "data/terrain_color_schemes.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_scope.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(terrain_color_schemes_xml) {
  pugi::xml_document doc;
  if (!doc.load_buffer(data, size)) return;
  GalaxyScope scope;
  LoadTerrainColorSchemes(doc);
  LoadTerrainColorSchemes(doc);
  for (const auto& entry : g_pGalaxy->Definitions().m_TerrainColorSchemes) FindTerrainColorScheme(entry.first);
}

QV_FUZZ_SEED_FILES(terrain_color_schemes_xml, "gamedata/Data/TerrainColorSchemes.xml");
