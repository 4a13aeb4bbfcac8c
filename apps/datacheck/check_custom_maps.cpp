// Custom maps: every map of the install's "Data/CustomMaps" folder (and,
// through the campaign check, every campaign mission's map) read with the
// map readers. An error names the file and the element: a planet or
// asteroid field whose star is no star of the map, a ship of a design that
// does not exist, a resource of no resource type, a "Race" block naming no
// race or an index outside it, "Info" counts that differ from the elements,
// and every error the galaxy-building readers log while the map is made
// into the check's galaxy (which is emptied again afterwards).
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "data/custom_map.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_ships.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

void CountMatches(const CustomMapDocument& doc, const CustomMapInfo& info, const std::string& shown,
                  std::vector<std::string>& errors) {
  const struct {
    const char* element;
    LONG counted;
  } counts[] = {{"Star", info.lStars},
                {"Planet", info.lPlanets},
                {"Resource", info.lResources},
                {"AsteroidField", info.lAsteroidFields},
                {"Ship", info.lShips}};
  for (const auto& count : counts) {
    const size_t found = doc.Children(count.element).size();
    if (static_cast<size_t>(count.counted) != found)
      errors.push_back(shown + plat::Format(": Info counts %ld %s elements, the map has %zu",
                                            static_cast<long>(count.counted), count.element, found));
  }
}

}  // namespace

namespace datacheck {

void CheckCustomMapFile(const std::string& path, const std::string& shown, std::vector<std::string>& errors) {
  const CustomMapDocument doc(path.c_str());
  if (!doc.Root()) {
    errors.push_back(shown + ": no QV2Map element (the file is missing or no XML)");
    return;
  }
  classGalaxy& galaxy = *g_pGalaxy;
  CustomMapInfo info;
  if (pugi::xml_node node = doc.FirstChild("Info")) {
    CQVMapInfoParser parser(info);
    node.traverse(parser);
  }
  CountMatches(doc, info, shown, errors);

  for (pugi::xml_node race : doc.Children("Race"))
    for (pugi::xml_node entry = race.first_child(); entry; entry = entry.next_sibling()) {
      if (entry.type() != pugi::node_element) continue;
      bool known = false;
      for (const char* name : g_MapRaceNames) known = known || plat::StrICmp(entry.name(), name) == 0;
      if (!known)
        errors.push_back(shown + ": Race element '" + entry.name() + "' is no race of the race table");
    }

  std::set<std::string> stars;
  for (pugi::xml_node node : doc.Children("Star")) {
    CQVStarParser parser;
    if (node.traverse(parser)) stars.insert(parser.m_Star.Name);
  }
  for (pugi::xml_node node : doc.Children("Planet")) {
    CQVPlanetParser parser;
    if (node.traverse(parser) && stars.count(parser.m_Planet.Star) == 0)
      errors.push_back(shown + ": Planet '" + parser.m_Planet.Name + "' names the star '" +
                       parser.m_Planet.Star + "', which is no star of the map");
  }
  for (pugi::xml_node node : doc.Children("AsteroidField")) {
    CQVAsteroidFieldParser parser;
    if (node.traverse(parser) && !parser.m_Field.Star.empty() && stars.count(parser.m_Field.Star) == 0)
      errors.push_back(shown +
                       plat::Format(": AsteroidField at (%ld, %ld)", static_cast<long>(parser.m_Field.lX),
                                    static_cast<long>(parser.m_Field.lY)) +
                       " names the star '" + parser.m_Field.Star + "', which is no star of the map");
  }
  for (pugi::xml_node node : doc.Children("Ship")) {
    CQVShipParser parser;
    if (node.traverse(parser) &&
        galaxy.Ships().FindShipTypeByName(parser.m_Ship.Type.c_str(), true) == nullptr)
      errors.push_back(shown + ": Ship '" + parser.m_Ship.Name + "' is of the design '" + parser.m_Ship.Type +
                       "', which no ship file defines");
  }
  for (pugi::xml_node node : doc.Children("Resource")) {
    CQVResourceParser parser;
    if (node.traverse(parser) && galaxy.Registries().FindResourceTypeById(parser.m_Resource.lType) == nullptr)
      errors.push_back(shown +
                       plat::Format(": Resource at (%ld, %ld) has the type %ld, which no resource type has",
                                    static_cast<long>(parser.m_Resource.lX),
                                    static_cast<long>(parser.m_Resource.lY),
                                    static_cast<long>(parser.m_Resource.lType)));
  }

  // The map made into the galaxy as a new game makes it; the empires and
  // their ships are the new game's, checked above by design.
  galaxy.Clearing().KillGalaxyObjects();  // before the capture: clearing logs its steps
  {
    LogCapture log;
    const char* file = path.c_str();
    if (LoadCustomMapStars(galaxy, file)) {
      LoadCustomMapPlanets(galaxy, file);
      LoadCustomMapResources(galaxy, file);
      LoadCustomMapAsteroidFields(galaxy, file);
    }
    // Sizing the galaxy reports its star and planet frequencies; only the
    // readers' refusals are errors.
    for (const std::string& line : log.TakeLines())
      if (line.find("Debug Message") == std::string::npos) errors.push_back(shown + ": " + line);
  }
  galaxy.Clearing().KillGalaxyObjects();
}

}  // namespace datacheck

namespace {

datacheck::CheckResult CheckCustomMaps(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::string relative = "Data/CustomMaps";
  int maps = 0;
  for (const std::string& name : plat::ListFolder(context.installFolder + "/" + relative, "*.qv2map")) {
    datacheck::CheckCustomMapFile(context.installFolder + "/" + relative + "/" + name, relative + "/" + name,
                                  result.errors);
    ++maps;
  }
  result.counts.push_back({"custom maps", maps});
  return result;
}

datacheck::DataCheckRegistrar s_registerCustomMaps("custom maps", &CheckCustomMaps);

}  // namespace
