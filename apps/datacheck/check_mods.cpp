// A mod folder's own records, as the loader read them over the bundled
// data: the mod's name and description, how many records of each kind its
// files bring, which of them replace bundled records, and that each of them
// was kept.
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "data/component_def.h"
#include "data/game_definitions.h"
#include "data/ship_style.h"
#include "data/tech.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "platform/safeguards.h"

namespace {

// The Name (or ID) attribute of each record element of the mod's files of
// a kind, with the file each came from.
struct ModRecord {
  std::string name;
  std::string file;
};
std::vector<ModRecord> RecordsOf(const datacheck::CheckContext& context, const char* kind,
                                 const char* element, datacheck::CheckResult& result) {
  std::vector<ModRecord> out;
  for (const datacheck::DataFileRef& file : datacheck::FilesOfKind(context, kind)) {
    if (!file.fromMod) continue;
    pugi::xml_document doc;
    if (!datacheck::ParseXml(file.path, doc, result)) continue;
    for (pugi::xml_node n = doc.document_element().first_child(); n; n = n.next_sibling()) {
      if (n.type() != pugi::node_element || n.attribute("NoParse")) continue;
      if (element && std::string(n.name()) != element) continue;
      const char* name = n.attribute("ID") ? n.attribute("ID").value() : n.attribute("Name").value();
      if (*name) out.push_back({name, file.shown});
    }
  }
  return out;
}

// Counts the records, notes the overrides, and fails a record the loader
// did not keep.
template <typename Bundled, typename Exists>
void Report(const std::vector<ModRecord>& records, Bundled bundled, const char* what, Exists exists,
            datacheck::CheckResult& result) {
  result.counts.push_back({what, static_cast<int>(records.size())});
  for (const ModRecord& r : records) {
    result.notes.push_back(std::string(bundled(r.name) ? "overrides " : "adds ") + what + " '" + r.name +
                           "' (" + r.file + ")");
    if (!exists(r.name)) result.errors.push_back(r.file + ": " + what + " '" + r.name + "' was not loaded");
  }
}

datacheck::CheckResult CheckModContents(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const classGalaxy& galaxy = *context.galaxy;
  const classGalaxy& bundled = *context.bundled;
  const std::string& description = galaxy.DataLoad().GetModDescription();
  result.notes.push_back("mod '" + galaxy.DataLoad().GetModName() +
                         "': " + (description.empty() ? "(no description)" : description));

  const ComponentDefMap& bundledDefs = bundled.Definitions().m_ComponentDefs;
  auto bundledDef = [&](const std::string& n) { return bundledDefs.count(n) != 0; };
  auto defExists = [](const std::string& n) { return FindComponentDef(n.c_str()) != nullptr; };
  Report(
      RecordsOf(context, "TechTree", nullptr, result),
      [&](const std::string& id) { return bundled.Techs().FindTech(id.c_str(), true) != nullptr; },
      "technologies",
      [&](const std::string& id) { return galaxy.Techs().FindTech(id.c_str(), true) != nullptr; }, result);
  Report(RecordsOf(context, "QV2Types", nullptr, result), bundledDef, "ship parts", defExists, result);
  Report(RecordsOf(context, "QV2Ships", "Ship", result), bundledDef, "ship designs", defExists, result);
  Report(RecordsOf(context, "ShipTemplates", "ShipTemplate", result), bundledDef, "ship templates", defExists,
         result);
  Report(
      RecordsOf(context, "ShipStyles", "ShipStyle", result),
      [&](const std::string& n) { return bundled.Ships().FindShipStyle(n.c_str()) != nullptr; },
      "ship styles", [&](const std::string& n) { return galaxy.Ships().FindShipStyle(n.c_str()) != nullptr; },
      result);
  return result;
}

datacheck::DataCheckRegistrar s_registerMods("mod contents", &CheckModContents, datacheck::Scope::ModsOnly);

}  // namespace
