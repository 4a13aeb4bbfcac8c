// Planet descriptions: the XML reader and the two tables.
#include "objects/planet_description.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>

#include "core/debug_log.h"
#include "core/edition.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

// Holds one description per name. The table is built on the first call, so it is ready whenever a
// caller reaches it.
std::map<std::string, PlanetDescription>& ByName() {
  static std::map<std::string, PlanetDescription> table;
  return table;
}

// Holds a separate copy of a description for each class it serves; entries of equal class stay in
// the order they were added.
std::multimap<LONG, PlanetDescription>& ByClass() {
  static std::multimap<LONG, PlanetDescription> table;
  return table;
}

// Only the first 30 characters of a value count.
constexpr size_t kValueChars = 30;

// Decimal integer as the C library reads it (0 when malformed), held inside
// the 32-bit range.
LONG ReadDecimalLong(const std::string& text) {
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  // strtoll stops at the 64-bit limits on overflow, so these two tests also catch longer numbers:
  // "3000000000" gives 2147483647.
  if (value > std::numeric_limits<LONG>::max()) return std::numeric_limits<LONG>::max();
  if (value < std::numeric_limits<LONG>::min()) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(value);
}

float ReadFloat(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

// "a,b" cut to its first 30 characters; a missing second part reads as "".
void SplitPair(const char* value, std::string& first, std::string& second) {
  // The cut comes before the search, so a comma beyond the 30th character does not count and the
  // second part is empty.
  const std::string text = std::string(value).substr(0, kValueChars);
  const size_t comma = text.find(',');
  first = text.substr(0, comma);
  second = comma == std::string::npos ? std::string() : text.substr(comma + 1);
}

LONG ClampClass(LONG value) {
  if (value > MAX_DESCRIBED_PLANET_CLASS) return MAX_DESCRIBED_PLANET_CLASS;
  return value < 0 ? 0 : value;
}

}  // namespace

// Returning false ends the traversal before for_each and end run, so nothing is stored. The
// attribute's presence alone decides, whatever its value.
bool CPlanetDescriptionXMLParser::begin(pugi::xml_node& node) {
  if (node.attribute("NoParse")) return false;
  m_lClassLow = 0;
  m_lClassHigh = 0;
  // Every description starts from the generator's defaults, so one that
  // leaves out its range or potential does not inherit the previous one's.
  m_Record = PlanetDescription{};
  // The number counts class entries, not descriptions: after a first one serving classes 3 to 5,
  // the next default is "Description 3". A Name element replaces it.
  m_Record.name = plat::Format("Description %d", static_cast<int>(ByClass().size()));
  return true;
}

bool CPlanetDescriptionXMLParser::for_each(pugi::xml_node& node) {
  // Text nodes are visited too and skipped here. Returning false would stop the traversal without
  // calling end, losing the description.
  if (node.type() != pugi::node_element) return true;
  const char* value = node.child_value();
  if (value == nullptr || *value == '\0') return true;
  const char* element = node.name();
  std::string first;
  std::string second;
  if (std::strcmp(element, "UsableElevationRange") == 0) {
    SplitPair(value, first, second);
    m_Record.usableLow = ReadFloat(first);
    m_Record.usableHigh = ReadFloat(second);
  } else if (std::strcmp(element, "ClassRange") == 0) {
    SplitPair(value, first, second);
    m_lClassLow = ReadDecimalLong(first);
    m_lClassHigh = ReadDecimalLong(second);
  } else if (std::strcmp(element, "EnhancementPotential") == 0) {
    // A whole percentage becomes a fraction: "25" gives 0.25, and "12.5" is read as 12 and gives
    // 0.12.
    m_Record.enhancementPotential = static_cast<float>(ReadDecimalLong(value) * 0.01);
  } else if (std::strcmp(element, "Name") == 0) {
    m_Record.name = value;
  } else if (std::strcmp(element, "ColorScheme") == 0) {
    m_Record.colorScheme = value;
  } else if (std::strcmp(element, "Reserved") == 0 && !IsBaseEdition()) {
    // The base game's descriptions have no reservation: any may be drawn.
    m_Record.reserved = ReadDecimalLong(value);
  }
  return true;
}

bool CPlanetDescriptionXMLParser::end(pugi::xml_node&) {
  // Stored before the range is checked, so a description serving no class can still be found by
  // name. A repeated name replaces the earlier entry here, while the class table keeps both.
  ByName()[m_Record.name] = m_Record;
  const LONG low = ClampClass(m_lClassLow);
  const LONG high = ClampClass(m_lClassHigh);
  // A range with one number, such as "5", reads as 5,0 and lands here; a missing range reads as
  // 0,0 and serves class 0.
  if (high < low) {
    DebugError("Planet description \"%s\" serves no planet class (ClassRange %d,%d)", m_Record.name.c_str(),
               m_lClassLow, m_lClassHigh);
    return true;
  }
  // Both ends are included: "3,5" adds three copies, and "-2,1" is held to classes 0 and 1.
  for (LONG planetClass = low; planetClass <= high; ++planetClass) ByClass().emplace(planetClass, m_Record);
  return true;
}

// Adds to what the tables already hold; without a list the loop does not run.
int LoadPlanetDescriptions(const pugi::xml_node& root) {
  const pugi::xml_node list = root.child("PlanetDescriptions");
  for (pugi::xml_node item = list.child("PlanetDescription"); item;
       item = item.next_sibling("PlanetDescription")) {
    // An empty element would otherwise be filed under class 0 with default values.
    if (item.type() != pugi::node_element || !item.first_child()) continue;
    CPlanetDescriptionXMLParser parser;
    item.traverse(parser);
  }
  return 0;
}

void ClearPlanetDescriptions() {
  ByName().clear();
  ByClass().clear();
}

// out may be null to test only for existence; it is left unchanged when the name is unknown.
bool FindPlanetDescription(const std::string& name, PlanetDescription* out) {
  auto it = ByName().find(name);
  if (it == ByName().end()) return false;
  if (out != nullptr) *out = it->second;
  return true;
}

// Returns copies, which stay valid after the tables are cleared; a class without entries gives an
// empty list.
std::vector<PlanetDescription> GetPlanetDescriptionsForClass(LONG planetClass) {
  std::vector<PlanetDescription> out;
  auto range = ByClass().equal_range(planetClass);
  for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
  return out;
}

size_t GetPlanetDescriptionCount() { return ByName().size(); }

// A description counts once for each class it serves, so this can exceed the number of names.
size_t GetPlanetDescriptionClassEntries() { return ByClass().size(); }
