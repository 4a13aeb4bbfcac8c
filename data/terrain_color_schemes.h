// Terrain colour schemes: how a planet surface is coloured by height. A
// scheme maps height thresholds to colours, says which query picture,
// terrain name and shadow settings each of the eleven terrain kinds uses,
// how far the polar caps reach, the colour of the surface light and which
// ground and horizon textures planet invasions use.
//
// Read from "Data/TerrainColorSchemes.xml" and, with a mod, from the mod's
// "Data/TerrainColorSchemes/*.xml" (DataSetLoad::ReadColorSchemes), each
// file through LoadTerrainColorSchemes. The table is keyed by scheme name;
// a scheme read later under the same name replaces the earlier one.
//
// Ownership: the table belongs to the galaxy's definitions
// (CGameDefinitions::m_TerrainColorSchemes); the functions below work on
// the definitions of g_pGalaxy and find or store nothing without one.
//
// Threads: filled on the main thread while data loads; read afterwards by
// the planet views (display values only: nothing the turn hashes reads).
#pragma once

#include <map>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/win_types.h"

constexpr int NUM_TERRAIN_SLOTS = 11;
// The current-slot value meaning "none".
constexpr int NO_TERRAIN_SLOT = NUM_TERRAIN_SLOTS;

// One height threshold and the colour from it upward.
struct TerrainColorEntry {
  LONG red = 0;  // as given in the file
  LONG green = 0;
  LONG blue = 0;
  float threshold = 0.0f;
  LONG shadow = 1;  // 0 or 1
};

// What one terrain kind (index 0..10, the tile's terrain code) draws with.
struct TerrainSlot {
  std::vector<TerrainColorEntry> thresholds;
  float blendFactor = 1.0f;      // 0..1
  float shadowHardness = 10.0f;  // >= 0
  LONG shadowThrow = 1;          // 1..3
  std::string queryPicture;
  std::string terrainName;
  // First and last threshold of the sorted list (0 while it is empty).
  float lowest = 0.0f;
  float highest = 0.0f;
};

struct CTerrainColorScheme {
  std::string name;
  std::vector<TerrainColorEntry> colors;  // the main list
  float polarCapExtent = 0.0f;            // 0..3
  BYTE lightRed = 255;
  BYTE lightGreen = 255;
  BYTE lightBlue = 255;
  // (ground texture, horizon texture) pairs for planet invasions.
  std::vector<std::pair<std::string, std::string>> invasionTextures;
  TerrainSlot slots[NUM_TERRAIN_SLOTS];

  // A scheme as the file starts it: every slot with its default query
  // picture and terrain name (slot 8 throws longer, harder shadows).
  CTerrainColorScheme();
};

using TerrainColorSchemeTable = std::map<std::string, CTerrainColorScheme>;

// Walks one "TerrainColorScheme" element: begin and end for the element,
// for_each for every node below it. end stores the scheme in the table.
class CColorSchemeXMLParser : public pugi::xml_tree_walker {
 public:
  explicit CColorSchemeXMLParser(TerrainColorSchemeTable& table) : m_Table(table) {}
  bool begin(pugi::xml_node& node) override;
  bool for_each(pugi::xml_node& node) override;
  bool end(pugi::xml_node& node) override;

 private:
  void ReadText(const char* element, const char* value);
  // Counts one ColorDef child down; the one reaching 0 commits the entry.
  void CountDown();

  TerrainColorSchemeTable& m_Table;
  CTerrainColorScheme m_Scheme;
  TerrainColorEntry m_Entry;
  int m_nEntryChildren = 0;
  bool m_bOverride = false;
  int m_nSlot = NO_TERRAIN_SLOT;
  std::string m_GroundTexture;
  std::string m_HorizonTexture;
};

// Reads the "TerrainColorScheme" elements of the document's
// "TerrainColorSchemes" root into the table of g_pGalaxy's definitions,
// then sorts every stored list by threshold. Returns 0, as the loader
// expects.
int LoadTerrainColorSchemes(const pugi::xml_node& document);
// The same into a given table.
void LoadTerrainColorSchemesInto(const pugi::xml_node& document, TerrainColorSchemeTable& table);
// The scheme of that name (exact, case-sensitive), or null.
const CTerrainColorScheme* FindTerrainColorScheme(const std::string& name);
void ClearTerrainColorSchemes();
