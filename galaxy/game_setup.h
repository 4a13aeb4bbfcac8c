// GameSetupRecord: the new-game setup that the setup screens fill in and the
// galaxy-creation thread hands to classGalaxy::NewGame.
//
// One instance, g_GameSetup, lives for the whole run; every new game
// overwrites its fields. Tests and the headless runner fill a record of
// their own in code. The record holds one reference on the scenario and one
// on the campaign it names (null for none).
//
// Threads: the main thread fills it while no creation runs; the creation
// thread reads it (and writes Seed and GameWasLoaded) while the setup
// screens wait for the creation to finish.
#pragma once

#include <string>

#include "core/core_unknown.h"
#include "data/game_types.h"
#include "platform/win_types.h"

class CCampaign;
class CScenario;

struct GameSetupRecord {
  static constexpr int NUM_RACES = NUM_MAJOR_CIV_SLOTS;
  static constexpr int NUM_VICTORY_RULES = 5;
  static constexpr int NUM_OPTIONS = 6;
  static constexpr int PATH_CHARS = 259;
  // GalaxySize at or above this value names a custom map.
  static constexpr LONG FIRST_CUSTOM_MAP_SIZE = 6;
  // NumMinorRaces above this value: the galaxy's size chooses the count.
  static constexpr LONG MAX_CHOSEN_MINOR_RACES = 8;

  GameSetupRecord();
  // Deletes the custom-map and scenario files when their flags ask for it.
  ~GameSetupRecord();
  GameSetupRecord(const GameSetupRecord&) = delete;
  GameSetupRecord& operator=(const GameSetupRecord&) = delete;

  // Per major slot 0..12: takes part, AI intelligence level (0..11),
  // starting relation towards the local player, race-configuration name.
  LONG RaceEnabled[NUM_RACES];
  LONG RaceIntelligence[NUM_RACES];
  LONG RaceRelations[NUM_RACES];
  std::string RaceName[NUM_RACES];
  LONG PlayerRace = 0;
  LONG PoliticalParty = 0;
  LONG Difficulty = 4;
  LONG DifficultyIndex = 4;
  // 0..5 a random map of that size index; FIRST_CUSTOM_MAP_SIZE and more a
  // custom map.
  LONG GalaxySize = 2;
  LONG TechPointsLeft = 0;
  LONG TechPointsSpent = 0;
  // Negative when the chosen bonus abilities cost more than allowed.
  LONG AbilityPointsLeft = 0;
  LONG AbilityPointsSpent = 0;
  LONG StarDensity = 0;
  LONG NumAnomalies = 0;
  LONG HabitablePlanets = 4;
  LONG NumStars = 3;
  LONG NumPlanets = 3;
  LONG NumAsteroids = 3;
  LONG NumResources = 3;
  LONG TechnologyRate = 2;
  LONG NumMinorRaces = 0;
  // Culture, technology, alliance, AI technology, conquest.
  LONG VictoryRules[NUM_VICTORY_RULES] = {1, 1, 1, 1, 1};
  LONG FirstTimeHintsSeen = 0;
  // Paths of the custom map, the scenario file and the campaign file.
  std::string CustomMap;
  // The chosen custom map's player count, 0 when no map limits the players
  // (the opponent screen offers no more slots than the map has).
  LONG MaxPlayers = 0;
  std::string Scenario;
  LONG DeleteCustomMapFile = 0;
  LONG DeleteScenarioFile = 0;
  std::string CampaignFile;
  LONG Seed = 1;
  // Without it the creation thread takes the clock as the seed (a new game
  // of the setup screens); tests and the headless runner set it to play the
  // seed they give.
  bool KeepSeed = false;
  // Nobody plays at this machine: every empire is the AI's and, once the
  // empires exist, g_ulLocalPlayerID is CIV_SLOT_NONE (an AI-only game).
  bool Observer = false;
  // The opponent screen's random variation: each AI rating moves by up to
  // 10 either way.
  LONG IntelligenceVariation = 0;
  LONG GameWasLoaded = 0;
  LONG DataChanged = 0;
  CCoreRef<CScenario> pScenario;
  CCoreRef<CCampaign> pCampaign;
  // Tech trading off, blind exploration, mega events, super abilities,
  // surrenders, conquered ships survive.
  LONG Options[NUM_OPTIONS] = {0, 0, 1, 0, 0, 0};
};

extern GameSetupRecord g_GameSetup;

class classCivilization;
class CPropertyBucket;

// The AI intelligence ratings of the levels 0..11.
constexpr LONG NUM_INTELLIGENCE_LEVELS = 12;
extern const LONG g_IntelligenceRatings[NUM_INTELLIGENCE_LEVELS];

// The empire's intelligence rating from the level of its setup row (a level
// outside 0..11 counts as the nearest one), seven personality values, and
// for an AI empire a treasury and race ability bonuses that grow with the
// rating. Nothing without a setup or an empire, or for a row outside 0..12.
void SetupAIIntelligence(const GameSetupRecord* setup, LONG row, classCivilization* civ);

// What a custom race may spend: ability points when its race configuration
// names no "CustomizationPoints", and technology points for its starting
// technologies.
constexpr LONG DEFAULT_CUSTOMIZATION_POINTS = 10;
constexpr LONG CUSTOM_TECH_POINTS = 200;

// The race customisation check: 0 when the race configuration stays within
// what a custom race may spend (abilities against its base race's points,
// the ability values and starting technologies of its base race), 1 when
// not. The setup's AbilityPointsLeft below 0 fails every custom race. The
// levels allowed and their costs are the loaded ability option table's
// (LoadAbilityBonuses).
LONG CheckRaceCustomizationPoints(const CPropertyBucket& race, const GameSetupRecord& setup = g_GameSetup);
// The check of the race configuration of that name; 1 when none has it.
LONG CheckRaceCustomizationPointsByName(const char* name, const GameSetupRecord& setup = g_GameSetup);
