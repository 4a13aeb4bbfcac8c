// Planet descriptions: data definitions that tell surface generation which
// elevations of a height field are usable, how many locked tiles a planet
// gets (the enhancement potential) and which terrain colour scheme its
// surface shows. Each applies to a range of planet classes and may carry a
// name by which a habitability kind ("HeavyGravity", "Aquatic", "Toxic",
// "Barren", "Radioactive") or a custom planet's terrain palette selects it.
//
// Read from every "Data/PlanetDescriptions/*.xml" by the data loader, which
// hands each parsed document to LoadPlanetDescriptions. Two process-wide
// tables: by name (a later description of a name replaces the earlier one)
// and by class 0..36 (a description is entered once for every class of its
// range, after those already there). ClearPlanetDescriptions empties both;
// the loader calls it before the definitions are read again (a mod change),
// so a second load never doubles an entry.
//
// Threads: filled on the main thread while data loads, read afterwards by
// whichever thread generates a surface; nothing locks, so no surface may be
// generated while the tables load. Lookups return copies.
#pragma once

#include <cstddef>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "platform/win_types.h"

// The highest planet class a description can serve.
constexpr LONG MAX_DESCRIBED_PLANET_CLASS = 36;

struct PlanetDescription {
  // What generation uses without a description, and what a description
  // that leaves an element out keeps.
  static constexpr float kDefaultUsableLow = 0.3f;
  static constexpr float kDefaultUsableHigh = 0.8f;

  std::string name;                       // "Name"; "Description <n>" when absent
  std::string colorScheme;                // "ColorScheme"
  float usableLow = kDefaultUsableLow;    // "UsableElevationRange" first value
  float usableHigh = kDefaultUsableHigh;  // and second value
  float enhancementPotential = 0.0f;      // "EnhancementPotential" percent x 0.01
  LONG reserved = 0;                      // "Reserved": 1 keeps it out of random picks
};

// Walks one "PlanetDescription" element: begin and end for the element
// itself, for_each for every element below it.
class CPlanetDescriptionXMLParser : public pugi::xml_tree_walker {
 public:
  // Refuses an element with a "NoParse" attribute (the walk stops and
  // nothing is stored); else starts a description with the defaults.
  bool begin(pugi::xml_node& node) override;
  bool for_each(pugi::xml_node& node) override;
  // Stores the description by name and, for a non-empty class range after
  // clamping to 0..36, by class.
  bool end(pugi::xml_node& node) override;

 private:
  PlanetDescription m_Record;
  LONG m_lClassLow = 0;
  LONG m_lClassHigh = 0;
};

// Reads the "PlanetDescription" elements of the root's "PlanetDescriptions"
// child into the tables. Returns 0, as the loader expects.
int LoadPlanetDescriptions(const pugi::xml_node& root);
void ClearPlanetDescriptions();

// The description of that name (exact, case-sensitive); false when none.
bool FindPlanetDescription(const std::string& name, PlanetDescription* out);
// The descriptions registered for a class, in table order.
std::vector<PlanetDescription> GetPlanetDescriptionsForClass(LONG planetClass);
// Names in the by-name table, and entries in the by-class table.
size_t GetPlanetDescriptionCount();
size_t GetPlanetDescriptionClassEntries();
