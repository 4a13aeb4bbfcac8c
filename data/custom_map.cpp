/*
 * Turns the XML of a custom map into plain records and answers questions about its size, title,
 * player count and ship tiles. CustomMapDocument parses the bytes and finds the root; the queries
 * take children of that root and hand each to a walker through pugixml's traverse, which calls
 * begin once and then for_each for every descendant. An element without a text value leaves the
 * record's field as it was, so defaults survive. Node handles point into the document, which must
 * therefore outlive every walk, while the records own their strings and may be kept.
 */
#include "data/custom_map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/property_bucket.h"
#include "core/scrambled_file.h"
#include "data/game_types.h"
#include "platform/text.h"
#include "platform/safeguards.h"

// The position is the map race index, so the order must match MapRaceSlot. The same strings serve
// as element names in a "Race" block and as the values stored for the players.
const char* const g_MapRaceNames[NUM_MAP_RACES] = {"Human",   "Vorkash", "Selvani", "Orvanti", "Quelari",
                                                   "Zyth",    "Brakk",   "Vulnith", "Meskari", "Aurelid",
                                                   "Tesskar", "Ovrel",   "Custom",  "Morvanes"};

// The values must stay distinct: CustomMapSizeOf also searches this table backwards, from sectors
// to index.
const LONG g_MapSizeSectors[NUM_MAP_SIZES] = {3, 4, 5, 8, 12, 18};

LONG MapRaceSlot(LONG mapRace) {
  if (mapRace < 0 || mapRace >= NUM_MAP_RACES) return -1;
  // Only the last entry leaves the one-to-one mapping: 12 gives slot 12, 13 gives RACE_ID_MENACE,
  // and 14 gives -1.
  return mapRace == NUM_MAP_RACES - 1 ? RACE_ID_MENACE : mapRace;
}

namespace {

// The text of a value element: its first child's, when that child is text.
const char* ValueText(const pugi::xml_node& node) {
  // Text nodes have no children, so the walkers, which are handed those too, get null here and
  // pass on.
  const pugi::xml_node first = node.first_child();
  if (!first || first.type() != pugi::node_pcdata) return nullptr;
  return first.value();
}

bool Is(const pugi::xml_node& node, const char* name) { return plat::StrICmp(node.name(), name) == 0; }
bool IsExact(const pugi::xml_node& node, const char* name) { return std::strcmp(node.name(), name) == 0; }

LONG Int(const char* text) { return static_cast<LONG>(CrtAtoi(text)); }
float Real(const char* text) {
  const double value = std::atof(text);
  // A value that no float holds reads as nothing at all.
  if (!std::isfinite(value) || std::fabs(value) > 3.0e38) return 0.0f;
  return static_cast<float>(value);
}
// Any non-zero number is true, so "-1" sets a flag, while a word such as "true" reads as 0 and
// clears it.
bool Flag(const char* text) { return Int(text) != 0; }

// The start step: the element's own name, exactly.
bool Starts(const pugi::xml_node& node, const char* name) {
  return node.type() == pugi::node_element && IsExact(node, name);
}

}  // namespace

// ---- The document

CustomMapDocument::CustomMapDocument(const char* path) {
  std::string bytes;
  if (path == nullptr || !ReadDataFileBytes(path, bytes)) return;
  // load_buffer parses a copy of its own, so the local bytes may go away when the constructor
  // returns.
  if (m_Doc.load_buffer(bytes.data(), bytes.size(), kCustomMapParseOptions, pugi::encoding_utf8)) FindRoot();
}

CustomMapDocument::CustomMapDocument(const void* bytes, size_t size) {
  if (m_Doc.load_buffer(bytes, size, kCustomMapParseOptions, pugi::encoding_utf8)) FindRoot();
}

void CustomMapDocument::FindRoot() {
  // Depth-first, document order; an explicit stack keeps a deep file from
  // exhausting the thread's stack.
  std::vector<pugi::xml_node> stack{m_Doc};
  while (!stack.empty()) {
    const pugi::xml_node node = stack.back();
    stack.pop_back();
    if (node.type() == pugi::node_element && IsExact(node, "QV2Map")) {
      m_Root = node;
      return;
    }
    // Children are pushed last to first so that the first is popped next: with children A and B,
    // the stack holds B, A, and all of A's subtree is searched before B.
    for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
      stack.push_back(child);
  }
}

std::vector<pugi::xml_node> CustomMapDocument::Children(const char* name) const {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node child = m_Root.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element && Is(child, name)) out.push_back(child);
  return out;
}

pugi::xml_node CustomMapDocument::FirstChild(const char* name) const {
  for (pugi::xml_node child = m_Root.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element && Is(child, name)) return child;
  return pugi::xml_node();
}

bool ReadNameAttribute(const pugi::xml_node& node, std::string& out) {
  bool found = false;
  // The loop does not stop at a match, which lets the last non-empty one win: Name="A" NAME="B"
  // gives "B".
  for (const pugi::xml_attribute& attribute : node.attributes())
    if (plat::StrICmp(attribute.name(), "Name") == 0 && attribute.value()[0] != '\0') {
      out = attribute.value();
      found = true;
    }
  return found;
}

// ---- Walkers

bool CQVMapInfoParser::begin(pugi::xml_node& node) { return Starts(node, "Info"); }

bool CQVMapInfoParser::for_each(pugi::xml_node& node) {
  const char* text = ValueText(node);
  if (text == nullptr) return true;
  // The extent grows by maximum from -1, so a Width of 8 and a Height of 5 give 8 in either order.
  // The other fields take the latest value.
  CustomMapInfo& info = m_Info;
  if (Is(node, "Width") || Is(node, "Height") || Is(node, "X") || Is(node, "Y"))
    info.lExtent = std::max(info.lExtent, Int(text));
  else if (Is(node, "Size"))
    info.lSizeIndex = Int(text);
  else if (Is(node, "Stars"))
    info.lStars = Int(text);
  else if (Is(node, "Planets"))
    info.lPlanets = Int(text);
  else if (Is(node, "Resources"))
    info.lResources = Int(text);
  else if (Is(node, "Anomalies"))
    info.lAnomalies = Int(text);
  else if (Is(node, "Ships"))
    info.lShips = Int(text);
  else if (IsExact(node, "AsteroidFields"))
    info.lAsteroidFields = Int(text);
  else if (Is(node, "HomelessPlayers"))
    info.bHomelessPlayers = Flag(text);
  // The base game reads neither the expansion-map mark nor the player
  // count (its setup counts the map's owners).
  else if (Is(node, "UmbrathMap") && !IsBaseEdition())
    info.bExpansionMap = Flag(text);
  else if (Is(node, "Title"))
    info.Title = text;
  else if (Is(node, "Description"))
    info.Description = text;
  else if (Is(node, "NumPlayers") && !IsBaseEdition())
    info.lPlayers = Int(text);
  return true;
}

bool CQVStarParser::begin(pugi::xml_node& node) {
  // The presence test is case-sensitive, but the read after it is not. An element with only
  // name="Sol" is refused; one with Name="" is accepted and leaves the record's name empty.
  if (!Starts(node, "Star") || !node.attribute("Name")) return false;
  ReadNameAttribute(node, m_Star.Name);
  return true;
}

bool CQVStarParser::for_each(pugi::xml_node& node) {
  const char* text = ValueText(node);
  if (text == nullptr) return true;
  CustomMapStar& star = m_Star;
  if (Is(node, "X"))
    star.lX = Int(text);
  else if (Is(node, "Y"))
    star.lY = Int(text);
  else if (Is(node, "Type"))
    star.lType = Int(text);
  else if (Is(node, "Size"))
    star.fSize = Real(text);
  else if (Is(node, "RotationSpeed"))
    star.fRotation = Real(text);
  else if (Is(node, "Pattern"))
    star.fPattern = Real(text);
  else if (Is(node, "Density"))
    star.fDensity = Real(text);
  else if (Is(node, "CustomName"))
    star.bCustomName = Flag(text);
  else if (Is(node, "DisplayName"))
    star.DisplayName = text;
  return true;
}

bool CQVPlanetParser::begin(pugi::xml_node& node) {
  if (!Starts(node, "Planet") || !node.attribute("Name")) return false;
  ReadNameAttribute(node, m_Planet.Name);
  return true;
}

bool CQVPlanetParser::for_each(pugi::xml_node& node) {
  CustomMapPlanet& planet = m_Planet;
  // Satellites are handled before ValueText, which answers null for an element whose first child
  // is another element and would skip them.
  const bool moon = Is(node, "Moon");
  if (moon || Is(node, "Ring")) {
    // A satellite is an element holding elements; an empty tag or a text
    // value is none.
    const pugi::xml_node first = node.first_child();
    // pugixml drops whitespace-only text under these parse options, so an indented satellite still
    // starts with its first element. If a planet has both kinds, the later one sets
    // lSatelliteKind.
    if (first && first.type() != pugi::node_pcdata) {
      planet.bSatellite = true;
      planet.lSatelliteKind = moon ? 0 : 1;
    }
    return true;
  }
  const char* text = ValueText(node);
  if (text == nullptr) return true;
  if (Is(node, "Star"))
    planet.Star = text;
  else if (Is(node, "X"))
    planet.lX = Int(text);
  else if (Is(node, "Y"))
    planet.lY = Int(text);
  else if (Is(node, "Owner"))
    planet.lOwner = Int(text);
  else if (Is(node, "Quality"))
    planet.lQuality = Int(text);
  else if (Is(node, "Size"))
    planet.fSize = Real(text);
  else if (Is(node, "Influence"))
    planet.lInfluence = Int(text);
  else if (Is(node, "Homeworld"))
    planet.bHomeworld = Int(text) > 0;
  else if (Is(node, "Orbit"))
    planet.fOrbit = Real(text);
  else if (Is(node, "CustomName"))
    planet.bCustomName = Flag(text);
  else if (Is(node, "Type"))
    planet.lType = Int(text);
  else if (Is(node, "DisplayName"))
    planet.DisplayName = text;
  // The base game takes no terrain file from a map.
  else if (Is(node, "HeightMap") && !IsBaseEdition())
    planet.HeightMap = text;
  return true;
}

bool CQVAsteroidFieldParser::begin(pugi::xml_node& node) { return Starts(node, "AsteroidField"); }

bool CQVAsteroidFieldParser::for_each(pugi::xml_node& node) {
  const char* text = ValueText(node);
  if (text == nullptr) return true;
  // Name and Star are child elements here, not attributes, and match exactly: a "name" element is
  // ignored, while "displayname" is taken.
  CustomMapAsteroidField& field = m_Field;
  if (Is(node, "X"))
    field.lX = Int(text);
  else if (Is(node, "Y"))
    field.lY = Int(text);
  else if (IsExact(node, "RandomSeed"))
    field.lSeed = Int(text);
  else if (Is(node, "NumAsteroids"))
    field.lSize = Int(text);
  else if (IsExact(node, "Name"))
    field.Name = text;
  else if (IsExact(node, "Star"))
    field.Star = text;
  else if (Is(node, "CustomName"))
    field.bCustomName = Flag(text);
  else if (Is(node, "DisplayName"))
    field.DisplayName = text;
  return true;
}

bool CQVShipParser::begin(pugi::xml_node& node) {
  if (!Starts(node, "Ship")) return false;
  // The result is ignored on purpose of the rule for ships: unlike a star or planet, a ship
  // without a name is accepted and its Name stays empty.
  ReadNameAttribute(node, m_Ship.Name);
  return true;
}

bool CQVShipParser::for_each(pugi::xml_node& node) {
  const char* text = ValueText(node);
  if (text == nullptr) return true;
  CustomMapShip& ship = m_Ship;
  if (Is(node, "Type"))
    ship.Type = text;
  else if (Is(node, "Owner"))
    ship.lOwner = Int(text);
  else if (Is(node, "X"))
    ship.lX = Int(text);
  else if (Is(node, "Y"))
    ship.lY = Int(text);
  else if (Is(node, "DisplayName"))
    ship.DisplayName = text;
  else if (Is(node, "Planet"))
    ship.Planet = text;
  return true;
}

bool CQVResourceParser::begin(pugi::xml_node& node) { return Starts(node, "Resource"); }

bool CQVResourceParser::for_each(pugi::xml_node& node) {
  const char* text = ValueText(node);
  if (text == nullptr) return true;
  if (Is(node, "X"))
    m_Resource.lX = Int(text);
  else if (Is(node, "Y"))
    m_Resource.lY = Int(text);
  else if (Is(node, "Type"))
    m_Resource.lType = Int(text);
  return true;
}

bool CQVMapRaceInfoParser::begin(pugi::xml_node& node) {
  if (!Starts(node, "Race")) return false;
  // Each block opens room for one more table of races; a file with more
  // blocks than any map needs gains no more room.
  if (m_RaceNames.size() < static_cast<size_t>(NUM_CIV_SLOTS))
    m_RaceNames.resize(m_RaceNames.size() + NUM_MAP_RACES);
  // Growth goes in steps of NUM_MAP_RACES, so a list that started empty can end up to 13 entries
  // longer than NUM_CIV_SLOTS.
  return true;
}

bool CQVMapRaceInfoParser::for_each(pugi::xml_node& node) {
  const char* text = ValueText(node);
  if (text == nullptr) return true;
  for (LONG race = 0; race < NUM_MAP_RACES; ++race) {
    if (!Is(node, g_MapRaceNames[race])) continue;
    // The element name is the race and its text is the player index: "Human" holding 3 puts
    // "Human" into entry 3. A later race with the same index replaces it.
    const LONG index = Int(text);
    if (index < 0 || static_cast<size_t>(index) >= m_RaceNames.size()) {
      DebugError("Custom map: race %s has the map player index %ld, outside 0..%ld; left out",
                 g_MapRaceNames[race], static_cast<long>(index), static_cast<long>(m_RaceNames.size()) - 1);
      ++m_lRefused;
    } else {
      m_RaceNames[static_cast<size_t>(index)] = g_MapRaceNames[race];
    }
    break;
  }
  return true;
}

// ---- Queries

namespace {

CustomMapInfo ReadFirstInfo(const CustomMapDocument& doc) {
  CustomMapInfo info;
  pugi::xml_node node = doc.FirstChild("Info");
  CQVMapInfoParser parser(info);
  // The walk's result is not needed, since a refused or absent element leaves the defaults.
  // FirstChild ignores case but begin does not, so a first match spelled "INFO" yields defaults.
  if (node) node.traverse(parser);
  return info;
}

}  // namespace

bool GetCustomMapSize(const char* path, LONG& sectors, LONG& sizeIndex) {
  return CustomMapSizeOf(ReadFirstInfo(CustomMapDocument(path)), sectors, sizeIndex);
}

bool CustomMapSizeOf(const CustomMapInfo& info, LONG& sectors, LONG& sizeIndex) {
  sectors = -1;
  sizeIndex = -1;
  // Size index 2 gives 5 sectors whatever the extent. Without an index, extent 8 gives index 3,
  // and extent 7 gives 7 sectors with index -1, still a success. Index 6 fails.
  if (info.lSizeIndex == -1) {
    sectors = info.lExtent;
    for (LONG i = 0; i < NUM_MAP_SIZES; ++i)
      if (g_MapSizeSectors[i] == sectors) sizeIndex = i;
  } else if (info.lSizeIndex >= 0 && info.lSizeIndex < NUM_MAP_SIZES) {
    sizeIndex = info.lSizeIndex;
    sectors = g_MapSizeSectors[sizeIndex];
  }
  // Only -1 means unknown. An extent of 0 also returns true, so the caller has to check the range.
  return sectors != -1;
}

std::string GetCustomMapTitle(const char* path) {
  const CustomMapInfo info = ReadFirstInfo(CustomMapDocument(path));
  if (!info.Title.empty()) return info.Title;
  std::string name = path != nullptr ? path : "";
  // The folder goes first, so that a dot in a folder name is not taken for the extension:
  // "maps.old/Duel" gives "Duel". Only the last dot cuts, so "Duel.v2.qv2map" gives "Duel.v2".
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

LONG CountCustomMapPlayers(const char* path) {
  const CustomMapDocument doc(path);
  const CustomMapInfo info = ReadFirstInfo(doc);
  if (info.lPlayers != 0) return info.lPlayers;
  std::set<LONG> owners;
  for (pugi::xml_node node : doc.Children("Planet")) {
    // A new parser for each planet keeps one planet's values from carrying over into the next.
    CQVPlanetParser parser;
    if (!node.traverse(parser)) continue;
    // Ownerless home worlds enter the set as -1 and together count as one player: owners 0, 0 and
    // 2 plus two such worlds give 3.
    if (parser.m_Planet.lOwner != -1 || parser.m_Planet.bHomeworld) owners.insert(parser.m_Planet.lOwner);
  }
  return static_cast<LONG>(owners.size());
}

LONG GetCustomMapShipPositions(std::vector<std::pair<LONG, LONG>>& out, const char* path) {
  out.clear();
  const CustomMapDocument doc(path);
  for (pugi::xml_node node : doc.Children("Ship")) {
    CQVShipParser parser;
    // Ships sharing a tile each get an entry, and a ship without X or Y reports 0 for it.
    if (node.traverse(parser)) out.emplace_back(parser.m_Ship.lX, parser.m_Ship.lY);
  }
  return static_cast<LONG>(out.size());
}
