// Ids and limits of the game model: empire slots and the slot rule, ship
// ability bits, ability indexes, empire state codes, alignments and ethics,
// race ids, planet and surface sizes.
//
// One number, one name: code that needs one of these includes this header
// instead of writing the number. It is cheap on purpose (constants, one
// small struct and the slot globals, nothing else), so every file of the game
// model and every screen can include it; a number that needs a class does
// not belong here.
//
// Threads: the slot globals are set on the main thread while no turn runs
// (new game, load, AI test start) and read anywhere afterwards.
#pragma once

#include "platform/win_types.h"

// ---- Empire slots

// Player slots 0..35; slots 0..12 are the major empires, minor races and the
// neutral powers take the others.
// Every per-player table (of an empire, a map object, the sector mapper) has
// NUM_CIV_SLOTS entries.
constexpr LONG NUM_CIV_SLOTS = 36;
constexpr LONG NUM_MAJOR_CIV_SLOTS = 13;
// The menace empire always plays in this slot.
constexpr LONG CIV_SLOT_MENACE = 23;

// Slot 36 passed to a galaxy or empire operation stands for the viewed slot
// in an AI-only test game that has no local player; everywhere else it names
// no empire. ResolveCivSlot applies the rule.
constexpr ULONG CIV_SLOT_VIEWED = NUM_CIV_SLOTS;
// The value of g_ulLocalPlayerID when nobody plays at this machine (an
// AI-only test game).
constexpr ULONG CIV_SLOT_NONE = NUM_CIV_SLOTS;

// The local player's slot, CIV_SLOT_NONE for none.
extern ULONG g_ulLocalPlayerID;
// The slot an AI-only test game shows; meaningful only below NUM_CIV_SLOTS.
extern ULONG g_ulViewedPlayerID;
// An AI-only test game runs: every empire is played by the AI.
extern bool g_bAITestMode;

inline bool IsCivSlot(ULONG slot) { return slot < static_cast<ULONG>(NUM_CIV_SLOTS); }

// The slot a caller's slot argument names: slots 0..35 themselves;
// CIV_SLOT_VIEWED the viewed slot when an AI-only test game runs without a
// local player and that slot is valid; anything else CIV_SLOT_NONE.
inline ULONG ResolveCivSlot(ULONG slot) {
  if (IsCivSlot(slot)) return slot;
  if (slot == CIV_SLOT_VIEWED && g_bAITestMode && g_ulLocalPlayerID == CIV_SLOT_NONE &&
      IsCivSlot(g_ulViewedPlayerID))
    return g_ulViewedPlayerID;
  return CIV_SLOT_NONE;
}

// ---- Empire kinds (classCivilization::m_CivType, the race's "CivType")

enum : LONG {
  CIV_TYPE_REBELS = 1,  // rebels and moralists
  CIV_TYPE_LEAGUE = 2,
  // A minor race, an empire made by an event, the menace empire; a race
  // that names no kind is one.
  CIV_TYPE_MINOR = 3,
  CIV_TYPE_MAJOR = 4,    // a major empire in play
  CIV_TYPE_SPECIAL = 5,  // pirates and peacekeepers: never destroyed, outside the shares
};

// ---- Race records

// Race ids below this one are the stock races; this one is the player's
// custom race.
constexpr LONG RACE_ID_CUSTOM = 12;
// The menace race: its empire owns the beasts, its colonies stay small and
// its invasions land few troops.
constexpr LONG RACE_ID_MENACE = 23;
// The pirates. Id 30 is a third special power that no race record of ours
// takes; the war rules treat it like the menace race and the pirates (no
// war news, no allies drawn in, no super-ability reaction), so a race that
// ever takes it behaves as a power outside diplomacy.
constexpr LONG RACE_ID_PIRATES = 26;
constexpr LONG RACE_ID_OUTSIDE_DIPLOMACY = 30;
// The special races of the empires that random events found: rebels, the
// league of independent worlds, moralists, the religious empire, and the
// five ids of new minor empires (the peacekeepers take id 30).
constexpr LONG RACE_ID_REBELS = 21;
constexpr LONG RACE_ID_LEAGUE = 22;
constexpr LONG RACE_ID_MORALISTS = 27;
constexpr LONG RACE_ID_RELIGIOUS = 28;
constexpr LONG RACE_ID_NEW_EMPIRE_FIRST = 31;
constexpr LONG RACE_ID_NEW_EMPIRE_LAST = 35;

// ---- Ship abilities

// Ability bits of a design, copied into every ship built from it; the ship
// adds the fleet and monster bits of its own.
constexpr DWORD SHIP_ABILITY_COLONIZE = 0x1;
constexpr DWORD SHIP_ABILITY_TRADE = 0x2;
constexpr DWORD SHIP_ABILITY_TROOPS = 0x4;
constexpr DWORD SHIP_ABILITY_STEALTH = 0x8;
constexpr DWORD SHIP_ABILITY_DETECT_STEALTH = 0x10;
constexpr DWORD SHIP_ABILITY_SURVEY = 0x20;
constexpr DWORD SHIP_ABILITY_CONSTRUCT_STARBASE = 0x40;
constexpr DWORD SHIP_ABILITY_DOCK_SHIPS = 0x80;
constexpr DWORD SHIP_ABILITY_ARMED = 0x100;
constexpr DWORD SHIP_ABILITY_DETONATE = 0x200;
constexpr DWORD SHIP_ABILITY_BOMBARD = 0x400;
constexpr DWORD SHIP_ABILITY_MISSILE = 0x800;
constexpr DWORD SHIP_ABILITY_VAMPIRE = 0x1000;
constexpr DWORD SHIP_ABILITY_REPAIR = 0x2000;
constexpr DWORD SHIP_ABILITY_ENEMY_MORALE = 0x4000;
constexpr DWORD SHIP_ABILITY_OWN_MORALE = 0x8000;
constexpr DWORD SHIP_ABILITY_STARBASE = 0x10000;
constexpr DWORD SHIP_ABILITY_FLEET = 0x20000;
constexpr DWORD SHIP_ABILITY_MONSTER = 0x40000;
// Colonisation of the special planet classes (with SHIP_ABILITY_COLONIZE).
constexpr DWORD SHIP_ABILITY_COLONIZE_TOXIC = 0x80000;
constexpr DWORD SHIP_ABILITY_COLONIZE_HEAVY_GRAVITY = 0x100000;
constexpr DWORD SHIP_ABILITY_COLONIZE_WATER_WORLD = 0x200000;
constexpr DWORD SHIP_ABILITY_COLONIZE_BARREN = 0x400000;
constexpr DWORD SHIP_ABILITY_SPACE_TRUCK = 0x1000000;
constexpr DWORD SHIP_ABILITY_SPORE = 0x2000000;

// ---- Abilities

// Every ability table (race values, technology bonuses, party bonuses and
// penalties, empire adjustments) has one entry per ability.
constexpr int NUM_ABILITIES = 36;

enum : int {
  ABILITY_ECONOMICS = 0,
  ABILITY_WEAPONS = 1,
  ABILITY_DEFENSE = 2,
  ABILITY_SPEED = 3,
  ABILITY_MORALE = 4,
  ABILITY_POPULATION_GROWTH = 5,
  ABILITY_SOCIAL_PRODUCTION = 6,
  ABILITY_MILITARY_PRODUCTION = 7,
  ABILITY_RESEARCH = 8,
  ABILITY_CULTURE = 9,
  ABILITY_TRADE = 10,
  ABILITY_DIPLOMACY = 11,
  ABILITY_HITPOINTS = 12,
  ABILITY_REPAIR = 13,
  ABILITY_SENSORS = 14,
  ABILITY_ESPIONAGE = 15,
  ABILITY_SOLDIERING = 16,
  ABILITY_INTEREST_RATES = 17,
  ABILITY_PLANET_QUALITY = 18,
  ABILITY_TRADE_ROUTES = 19,
  ABILITY_CRIME = 20,
  ABILITY_CABINET = 21,
  ABILITY_RANGE = 22,
  ABILITY_LUCK = 23,
  ABILITY_COURAGE = 24,
  ABILITY_CREATIVITY = 25,
  ABILITY_GOVERNMENT = 26,
  ABILITY_LOYALTY = 27,
  ABILITY_LOGISTICS = 28,
  ABILITY_MINIATURIZATION = 29,
  ABILITY_HOME_PLANET_QUALITY = 30,
  ABILITY_COLONIZE_HEAVY_GRAVITY = 31,
  ABILITY_COLONIZE_WATER_WORLD = 32,
  ABILITY_COLONIZE_TOXIC = 33,
  ABILITY_COLONIZE_BARREN = 34,
  ABILITY_COLONIZE_RADIOACTIVE = 35,
};

// ---- Alignments

// Alignment codes of a technology (its "Alignment"); designs and
// improvements inherit the restriction of their technologies.
enum : LONG { TECH_ALIGN_NEUTRAL = 0, TECH_ALIGN_EVIL = 1, TECH_ALIGN_GOOD = 2, TECH_ALIGN_NONE = 3 };

// An empire's ethical type.
enum : LONG { ETHICS_GOOD = 0, ETHICS_NEUTRAL = 1, ETHICS_EVIL = 2, ETHICS_UNDECIDED = 3 };

// An empire's alignment value runs from 0 to 100; a new empire starts in the
// middle.
constexpr LONG ALIGNMENT_MAX = 100;
constexpr LONG ALIGNMENT_START = 50;

// ---- Stars, planets and surfaces

// A star holds at most five planets (custom star systems too).
constexpr int MAX_PLANETS_PER_STAR = 5;

// A planet surface is a grid of 12 rows by 6 columns of tiles.
constexpr LONG SURFACE_ROWS = 12;
constexpr LONG SURFACE_COLUMNS = 6;

// A tile of a planet surface, by row and column.
struct PlanetTile {
  LONG row = 0;
  LONG column = 0;
};
