// GalaxyTypes: the numbers, codes and limits the galaxy's topics share.
//
// Every topic class and classGalaxy itself derive from it, so the names read
// as before both inside the galaxy's code (SETUP_TECH_RATE) and outside it
// (classGalaxy::GAME_OVER_CONQUEST). It holds no state: enums, constants
// and the name order of the galaxy's name-keyed maps only.
#pragma once

#include <string>

#include "platform/win_types.h"

struct GalaxyTypes {
  enum SpecialTech {
    SPECIAL_TECH_XENO_ETHICS,
    SPECIAL_TECH_VICTORY,
    SPECIAL_TECH_STAR_REP,
    SPECIAL_TECH_STAR_DEM,
    SPECIAL_TECH_STAR_FED,
    SPECIAL_TECH_UNIVERSAL_TRANSLATOR,
    SPECIAL_TECH_HEAVY_GRAVITY,
    SPECIAL_TECH_AQUATIC,
    SPECIAL_TECH_TOXIC,
    SPECIAL_TECH_BARREN,
    SPECIAL_TECH_RADIOACTIVE,
    SPECIAL_TECH_PLAGUE_CURE,
    SPECIAL_TECH_DISEASE_CURE,
    SPECIAL_TECH_ALLIANCES,
    SPECIAL_TECH_COUNT
  };

  // Game-over codes (saved with the game); 11 + 2k and 12 + 2k are the
  // scenario conditions of kind k decided against and for the player.
  enum GameOverCode : LONG {
    GAME_OVER_NONE = 0,
    GAME_OVER_CONQUEST = 1,
    GAME_OVER_TECHNOLOGY = 2,
    GAME_OVER_ELIMINATED = 3,
    GAME_OVER_ALLIANCE = 4,
    GAME_OVER_CULTURE_LOST = 5,
    GAME_OVER_CULTURE = 6,
    GAME_OVER_AI_TECHNOLOGY = 7,
    GAME_OVER_RETIRED = 9,
    GAME_OVER_SCENARIO_RETIRED = 13,
  };

  // The empire slot registered for each special race id (the major races'
  // ids 0..12, 23 the menace empire, 26 the pirates... up to 36), -1 for
  // none.
  static constexpr ULONG NUM_SPECIAL_RACE_SLOTS = 37;

  // Sectors (i column, j row below the sectors across): the influence of
  // each major empire and the best one, the owner (-1: nobody above the
  // threshold), and what the local player knows of each.
  enum SectorKnowledge : LONG { SECTOR_UNSEEN = 0, SECTOR_SEEN = 1, SECTOR_NEAR_SEEN = 3 };

  static constexpr const char* MONSTER_DESIGN = "SpaceShark";
  // Explored space: one cell per 6 x 6 tiles, marked where the local
  // player's ships' sensors reach and, after a load, where the saved
  // fog of war shows the player has seen.
  static constexpr LONG EXPLORATION_CELL_TILES = 6;

  // Planet bonuses go to planets of at least this class.
  static constexpr LONG BONUS_MINIMUM_CLASS = 5;

  // The calendar: a turn is a week, four make a month, 48 a year, and the
  // first year is FIRST_YEAR.
  static constexpr LONG FIRST_YEAR = 2226;
  static constexpr LONG WEEKS_PER_MONTH = 4;
  static constexpr LONG TURNS_PER_YEAR = 48;

  // The tile's distance from the slot's supply range: 0 when the scenario
  // disables range, for the pirates and peacekeepers (CIV_TYPE_SPECIAL) and
  // for the menace race; RANGE_UNREACHED for a slot the range grid does not
  // keep.
  static constexpr float RANGE_UNREACHED = 999999.0f;

  // a before b without regard to case (upper-cased byte by byte, a prefix
  // first): the order of the galaxy's name-keyed maps. Names that differ
  // only in case are one key.
  static bool LessNoCase(const std::string& a, const std::string& b);
  struct NameLessNoCase {
    bool operator()(const std::string& a, const std::string& b) const { return LessNoCase(a, b); }
  };

  static constexpr LONG NUM_EVENT_STATES = 1000;
  static constexpr LONG NUM_RZ_LAWS = 110;
  static constexpr LONG RZ_LAW_WORDS = 16;
  static constexpr LONG NUM_FIRST_TIME_EVENTS = 50;
  static constexpr LONG NUM_VICTORY_RULES = 5;
  static constexpr LONG NUM_GAME_OPTIONS = 6;
  static constexpr LONG NUM_SETUP_VALUES = 8;
  // The setup values copied from the new-game setup, by index.
  enum SetupValue : LONG {
    SETUP_STAR_DENSITY = 0,
    SETUP_PLANET_CLASSES = 1,
    SETUP_ANOMALY_FREQUENCY = 2,
    SETUP_STAR_FREQUENCY = 3,
    SETUP_PLANET_FREQUENCY = 4,
    SETUP_ASTEROID_FREQUENCY = 5,
    SETUP_FURTHER_VALUE = 6,
    SETUP_TECH_RATE = 7,
  };
  enum GameOption : LONG {
    OPTION_DISABLE_TECH_TRADING = 0,
    OPTION_BLIND_EXPLORATION = 1,
    OPTION_MEGA_EVENTS = 2,
    OPTION_SUPER_ABILITIES = 3,
    OPTION_ALLOW_SURRENDERS = 4,
    OPTION_CONQUERED_SHIPS_SURVIVE = 5,
  };

  // Entries of the event state that the empires and the colonies read.
  enum EventStateEntry : LONG {
    EVENT_RECESSION = 0,          // 0/1: taxes x 0.75
    EVENT_BOOM = 1,               // 0/1: taxes doubled
    EVENT_XENOPHOBIA = 2,         // 0/1: planet influence halved
    EVENT_XENOPHILIA = 3,         // 0/1: planet influence doubled
    EVENT_ULTRADRIVE = 6,         // 1: ships move half again as far
    EVENT_OMNICRON = 7,           // 1: research counted twice
    EVENT_HYPERSENSORS = 8,       // 1: sensor ranges x 3
    EVENT_RETURNING_EMPIRE = 10,  // slot, -1 none: its abilities grow
    EVENT_NATIVE_CULTURE = 11,    // slot, -1 none: other planets' influence doubled
    EVENT_POPULATION_BOOM = 12,   // 1: population growth doubled
    EVENT_ALLIED_WAR = 13,        // the mega events: 1 once each happened
    EVENT_PLAGUE = 14,            // 0/1: populations shrink without the cure
    EVENT_CULTURE_SHOCK = 15,
    EVENT_ULTIMATE_DOOM = 16,  // the doomed empire's slot, 0 none
    EVENT_PIRATE_WAR = 17,
    EVENT_MORVANES = 18,
    EVENT_MENACE = 19,
    EVENT_DISEASE = 20,  // 1 once it broke out: abilities fail without the cure
    EVENT_UNLIMITED_RANGE = 22,
    EVENT_CORRUPTION = 23,     // 0/1: taxes shrink
    EVENT_TOURISM = 24,        // 1: tourism x 5
    EVENT_SUPER_TOURISM = 25,  // 0/1: the tax term of approval grows; tourism x 10
    EVENT_ORGANIZED_CRIME = 26,
    EVENT_PEACEKEEPERS = 27,
    EVENT_SOMBER = 28,         // 0/1: the Morale ability counts two thirds
    EVENT_SUBSPACE_TEAR = 29,  // 1: no ship moves more than 5 tiles a turn
  };

  // Issue numbers of the laws the map objects read.
  enum RZLaw : LONG {
    RZ_LAW_TROOP_BONUS = 5,        // value: added to troop ships' attack
    RZ_LAW_TRIPLE_TAXES = 13,      // value: the planet whose taxes triple
    RZ_LAW_ALLIED_STARBASES = 17,  // allies' starbases assist
    RZ_LAW_PRISON = 20,            // value: the prison planet
    RZ_LAW_HEADQUARTERS = 21,      // value: the headquarters planet
    RZ_LAW_APPROVAL = 26,          // value: added to every colony's approval
  };

  // A law's other words: 1..13 flag the major empires of slots 0..12 (what
  // the flag means is the law's), word 14 is its expiry year.
  static constexpr LONG RZ_LAW_FLAG_WORD = 1;
  static constexpr LONG RZ_LAW_EXPIRY_WORD = 14;

  // The first-time events shown once per game.
  enum FirstTimeEvent : LONG {
    FIRST_TIME_COLONY = 0,
    FIRST_TIME_BATTLESHIP = 1,
    FIRST_TIME_INVASION = 2,
    FIRST_TIME_ANOMALY = 3,
    FIRST_TIME_STARBASE = 4,
    FIRST_TIME_DEBT = 5,        // the treasury's first debt
    FIRST_TIME_ANGRY_DEBT = 6,  // 25 turns of debt
    FIRST_TIME_TRADE_ROUTE = 7,
    FIRST_TIME_CLOSE_TO_CULTURE_WIN = 8,
  };
  // The victory rules of the setup, 1 while on.
  enum VictoryRule : LONG {
    VICTORY_CULTURAL = 0,
    VICTORY_TECH = 1,
    VICTORY_ALLIED = 2,
    VICTORY_AI_TECH = 3,  // an AI empire may win the technology race
    VICTORY_CONQUEST = 4,
  };

  static constexpr LONG MAX_ANOMALY_TYPES = 300;
  static constexpr LONG MAX_RANDOM_EVENT_TYPES = 1000;
  static constexpr LONG MAX_RZ_ISSUES = 500;
  static constexpr LONG MAX_INVASION_TACTICS = 100;

  enum DataLoadState : LONG {
    DATA_LOADED_NORMAL = 0,
    DATA_LOADED_ONLINE = 1,
    DATA_FROM_SAVED_GAME = 2,
    DATA_NOT_LOADED = 3,
  };

  // The star-name table (1000 names) the star systems are named from.
  static constexpr LONG MAX_STAR_NAMES = 1000;
};
