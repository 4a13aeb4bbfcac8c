// Custom maps (".qv2map"): the reading side. A custom map is an XML file
// that fixes a galaxy instead of generating it: its size, every star,
// planet, space resource, asteroid field and ship, the owners and home
// worlds, and which map player index belongs to which race. The galaxy
// writes such files (classGalaxy::SaveCustomMap); these readers take them
// back.
//
// Reading conventions shared by every reader:
// - The file may be scrambled; its plain bytes are read into memory and
//   parsed with the map parse options (kCustomMapParseOptions: escapes,
//   attribute whitespace, declaration and doctype; no end-of-line
//   normalisation and no CDATA), not the data readers' defaults.
// - The root is the first element named "QV2Map" in document order, at any
//   depth. Loops look at its direct children, comparing names without regard
//   to case; each walker's start step then compares the element name again,
//   exactly, and a walk that fails skips the element. The planet reader
//   collects every "Planet" below the root at any depth.
// - A value element is taken when its first child is text; names compare
//   without regard to case unless a walker says "exact". Integers read like
//   atoi (clamped to the 32-bit range), reals like atof (NaN and infinity
//   read as 0).
// - A file that cannot be read or parsed reads as an empty document: no
//   root, no children, nothing created.
//
// A map file is outside input: the galaxy-building readers bound every
// number, count, position and name before they index or allocate, refuse
// what does not fit with one log line each, and leave the counts at the
// objects they created.
//
// Threads: any thread for the queries; the galaxy-building readers run on
// the galaxy-creation thread while nothing else touches the galaxy.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/win_types.h"

class classGalaxy;

// The parse option set of map files.
constexpr unsigned int kCustomMapParseOptions = pugi::parse_escapes | pugi::parse_wconv_attribute |
                                                pugi::parse_wnorm_attribute | pugi::parse_declaration |
                                                pugi::parse_doctype;

// The race names a map's "Race" block knows, in map-race order: entries 0
// to 12 stand for player slots 0 to 12, entry 13 for the menace slot 23.
constexpr LONG NUM_MAP_RACES = 14;
extern const char* const g_MapRaceNames[NUM_MAP_RACES];
// The player slot a map race index stands for (-1 outside the table).
LONG MapRaceSlot(LONG mapRace);

// The galaxy size table: size index 0..5 gives these sectors across.
constexpr LONG NUM_MAP_SIZES = 6;
extern const LONG g_MapSizeSectors[NUM_MAP_SIZES];

// One parsed map file and its root. Empty (no root) when the file cannot be
// read or parsed.
class CustomMapDocument {
 public:
  explicit CustomMapDocument(const char* path);
  // Parses bytes already in memory (fuzzing, tests).
  CustomMapDocument(const void* bytes, size_t size);
  pugi::xml_node Root() const { return m_Root; }
  // The direct children of the root named like name (ignoring case).
  std::vector<pugi::xml_node> Children(const char* name) const;
  // The first such child; empty when none.
  pugi::xml_node FirstChild(const char* name) const;

 private:
  void FindRoot();
  pugi::xml_document m_Doc;
  pugi::xml_node m_Root;
};

// The "Name" attribute: the last attribute whose name equals "Name" without
// regard to case and that has a value. False (out untouched) when none.
bool ReadNameAttribute(const pugi::xml_node& node, std::string& out);

// ---- Walkers: one per element kind. A walk returns false when the element
// ---- is not of the walker's kind (exact name) and fills the record else.

struct CustomMapInfo {
  LONG lExtent = -1;  // the largest of Width, Height, X, Y
  LONG lSizeIndex = -1;
  LONG lStars = 0;
  LONG lPlanets = 0;
  LONG lResources = 0;
  LONG lAnomalies = 0;
  LONG lShips = 0;
  LONG lAsteroidFields = 0;
  bool bHomelessPlayers = false;
  bool bExpansionMap = false;
  std::string Title;
  std::string Description;
  LONG lPlayers = 0;
};

class CQVMapInfoParser : public pugi::xml_tree_walker {
 public:
  // Several "Info" elements may be walked into one record: a later value
  // replaces an earlier one, the extent keeps the largest.
  explicit CQVMapInfoParser(CustomMapInfo& info) : m_Info(info) {}
  bool begin(pugi::xml_node& node) override;
  bool for_each(pugi::xml_node& node) override;

 private:
  CustomMapInfo& m_Info;
};

struct CustomMapStar {
  std::string Name;
  LONG lX = 0;
  LONG lY = 0;
  LONG lType = 0;
  float fSize = 0.0f;
  float fRotation = 0.0f;
  float fPattern = 0.0f;
  float fDensity = 0.0f;
  bool bCustomName = false;
  std::string DisplayName;
};

class CQVStarParser : public pugi::xml_tree_walker {
 public:
  bool begin(pugi::xml_node& node) override;
  bool for_each(pugi::xml_node& node) override;
  CustomMapStar m_Star;
};

struct CustomMapPlanet {
  std::string Name;
  std::string Star;
  LONG lX = 0;
  LONG lY = 0;
  LONG lOwner = -1;
  LONG lQuality = 0;
  float fSize = 0.0f;
  LONG lInfluence = 0;
  bool bHomeworld = false;
  bool bSatellite = false;
  LONG lSatelliteKind = 0;  // 0 moon, 1 ring
  float fOrbit = 0.0f;
  bool bCustomName = false;
  LONG lType = 1;  // habitability kind
  std::string DisplayName;
  std::string HeightMap;
};

class CQVPlanetParser : public pugi::xml_tree_walker {
 public:
  bool begin(pugi::xml_node& node) override;
  bool for_each(pugi::xml_node& node) override;
  CustomMapPlanet m_Planet;
};

struct CustomMapAsteroidField {
  LONG lX = 0;
  LONG lY = 0;
  LONG lSeed = 0;
  LONG lSize = 0;
  std::string Name;
  std::string Star;
  bool bCustomName = false;
  std::string DisplayName;
};

class CQVAsteroidFieldParser : public pugi::xml_tree_walker {
 public:
  bool begin(pugi::xml_node& node) override;
  bool for_each(pugi::xml_node& node) override;
  CustomMapAsteroidField m_Field;
};

struct CustomMapShip {
  std::string Name;
  std::string Type;
  LONG lOwner = -1;  // a player slot, not a race
  LONG lX = 0;
  LONG lY = 0;
  std::string DisplayName;
  std::string Planet;
};

class CQVShipParser : public pugi::xml_tree_walker {
 public:
  bool begin(pugi::xml_node& node) override;
  bool for_each(pugi::xml_node& node) override;
  CustomMapShip m_Ship;
};

struct CustomMapResource {
  LONG lX = 0;
  LONG lY = 0;
  LONG lType = 0;
};

class CQVResourceParser : public pugi::xml_tree_walker {
 public:
  bool begin(pugi::xml_node& node) override;
  bool for_each(pugi::xml_node& node) override;
  CustomMapResource m_Resource;
};

// A "Race" block: each value element named like a map race sets the race
// name of that map player index. Each walk first appends NUM_MAP_RACES empty
// entries to the list; an index outside the list is refused (logged).
class CQVMapRaceInfoParser : public pugi::xml_tree_walker {
 public:
  explicit CQVMapRaceInfoParser(std::vector<std::string>& raceNames) : m_RaceNames(raceNames) {}
  bool begin(pugi::xml_node& node) override;
  bool for_each(pugi::xml_node& node) override;
  LONG GetRefused() const { return m_lRefused; }

 private:
  std::vector<std::string>& m_RaceNames;
  LONG m_lRefused = 0;
};

// ---- Queries of the setup screens and the galaxy

// The size an "Info" gives: a size index 0..5 names its sectors; without
// one (-1) the extent is the sectors and the index is found in the size
// table (-1 when not there). Any other index gives none. True when the
// sectors are known.
bool CustomMapSizeOf(const CustomMapInfo& info, LONG& sectors, LONG& sizeIndex);

// The map's size from its first "Info": sectors across and the size index
// (either -1 when unknown). True when the sectors are known.
bool GetCustomMapSize(const char* path, LONG& sectors, LONG& sizeIndex);
// The Info title, else the file's base name without folder and extension.
std::string GetCustomMapTitle(const char* path);
// The Info player count when not 0; else the distinct owners of the
// planets that have one or are home worlds.
LONG CountCustomMapPlayers(const char* path);
// The tiles of every ship of the map, in file order; the count.
LONG GetCustomMapShipPositions(std::vector<std::pair<LONG, LONG>>& out, const char* path);

// ---- The galaxy-building readers (bodies in galaxy/galaxy_custom_map.cpp).
// ---- Each answers false, logged, when the map cannot give what the galaxy
// ---- needs (no size, a size the galaxy refuses); the refusals of single
// ---- elements are logged and the load goes on.

bool LoadCustomMapStars(classGalaxy& galaxy, const char* path);
bool LoadCustomMapPlanets(classGalaxy& galaxy, const char* path);
bool LoadCustomMapResources(classGalaxy& galaxy, const char* path);
bool LoadCustomMapAsteroidFields(classGalaxy& galaxy, const char* path);
// The ships the map gives slot's empire: those whose owner equals the map
// player of ownerTestSlot.
bool LoadCustomMapShips(classGalaxy& galaxy, LONG slot, LONG ownerTestSlot, const char* path);
// The display names of a translated copy of the map, given to the objects
// the map made.
void ApplyCustomMapDisplayNames(classGalaxy& galaxy, const char* path);
