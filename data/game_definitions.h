// CGameDefinitions: the registries the data readers fill and the rules look
// up by name: component definitions, the three race lists, the ability tags,
// the race ability options, the custom star systems and the terrain colour
// schemes.
//
// Ownership: the galaxy owns one (classGalaxy::Definitions), so clearing or
// replacing the galaxy starts every game, test and replay from the same
// known tables; nothing in them lives in a global or a file static. The
// readers and lookups of each kind (component_def.h, race_config.h, tech.h,
// custom_planets.h) work on the definitions of g_pGalaxy through
// GetGameDefinitions; without a galaxy they find nothing and store nothing.
// A new object holds the game's default ability tags and nothing else.
//
// Threads: filled on the main thread while data or a saved game loads, and
// by the screens that register designs and custom races; read by the AI
// worker during the AI phases, when nothing writes them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/ability_options.h"
#include "data/component_def.h"
#include "data/custom_planets.h"
#include "data/game_types.h"
#include "data/race_config.h"
#include "data/terrain_color_schemes.h"
#include "platform/text.h"

// Ability tag name to ability index (tech.h).
using AbilityTagMap = std::map<std::string, int, plat::KeyLessNoCase>;

// The custom star systems (custom_planets.h): one per name, case ignored,
// and the registration list, in which a system read twice stands twice.
struct CustomStarSystemTable {
  std::map<std::string, std::unique_ptr<CCustomStarSystem>, plat::KeyLessNoCase> byName;
  std::vector<CCustomStarSystem*> list;  // borrowed from byName
};

class CGameDefinitions {
 public:
  CGameDefinitions();
  ~CGameDefinitions();
  CGameDefinitions(const CGameDefinitions&) = delete;
  CGameDefinitions& operator=(const CGameDefinitions&) = delete;

  ComponentDefMap m_ComponentDefs;
  RaceConfigList m_RaceConfigs;       // playable races (every CivType but the minor one)
  RaceConfigList m_MinorRaceConfigs;  // minor races
  RaceConfigList m_GameRaceConfigs;   // the current game's copy of the playable races
  AbilityTagMap m_AbilityTags;
  // The options of each race ability (ability_options.h), one slot per
  // ability index; an ability without options has none.
  std::unique_ptr<AbilityOption> m_AbilityBonuses[NUM_ABILITIES];
  CustomStarSystemTable m_CustomStarSystems;
  // The terrain colour schemes by name (terrain_color_schemes.h).
  TerrainColorSchemeTable m_TerrainColorSchemes;
};

// The definitions of the galaxy installed as g_pGalaxy; null without one.
// What the definition readers ask of the galaxy, implemented above this
// folder (galaxy/galaxy.cpp).
CGameDefinitions* GetGameDefinitions();
