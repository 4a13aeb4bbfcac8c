// A mod folder's own records: loaded over the bundled data through the game's
// readers with the mod flag, in the data loader's order. Reports the mod's
// name and description, how many records of each kind it brings and which of
// them replace bundled records; every line a reader logs is an error.
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "data/component_def.h"
#include "data/game_definitions.h"
#include "data/mod_description.h"
#include "data/ship_style.h"
#include "data/tech.h"
#include "data/xml_file.h"
#include "galaxy/galaxy.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

// The Name (or ID) attribute of each record element of the *.xml files of a
// folder, with the file each came from.
struct ModRecord {
  std::string name;
  std::string file;
};
std::vector<ModRecord> RecordsIn(const std::string& folder, const std::string& shown, const char* element,
                                 std::vector<std::string>& errors) {
  std::vector<ModRecord> out;
  for (const std::string& file : plat::ListFolder(folder, "*.xml")) {
    pugi::xml_document doc;
    if (!ParseDataFile((folder + "/" + file).c_str(), doc)) {
      errors.push_back(shown + "/" + file + ": cannot be read as XML");
      continue;
    }
    for (pugi::xml_node n = doc.document_element().first_child(); n; n = n.next_sibling()) {
      if (n.type() != pugi::node_element || n.attribute("NoParse")) continue;
      if (element && std::string(n.name()) != element) continue;
      const char* name = n.attribute("ID") ? n.attribute("ID").value() : n.attribute("Name").value();
      if (*name) out.push_back({name, shown + "/" + file});
    }
  }
  return out;
}

// Counts the records, notes the overrides, and fails a record the readers
// did not keep.
template <typename Exists>
void Report(const std::vector<ModRecord>& records, const std::set<std::string>& bundled, const char* what,
            Exists exists, datacheck::CheckResult& result) {
  result.counts.push_back({what, static_cast<int>(records.size())});
  for (const ModRecord& r : records) {
    if (bundled.count(r.name))
      result.notes.push_back(std::string("overrides ") + what + " '" + r.name + "' (" + r.file + ")");
    else
      result.notes.push_back(std::string("adds ") + what + " '" + r.name + "' (" + r.file + ")");
    if (!exists(r.name)) result.errors.push_back(r.file + ": " + what + " '" + r.name + "' was not loaded");
  }
}

datacheck::CheckResult CheckModContents(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::string& mod = context.modFolder;
  datacheck::CheckContext bundled = context;  // the install folder alone
  bundled.modFolder.clear();

  std::string name;
  std::string description;
  ReadModDescription(description, mod.c_str(), &name);
  result.notes.push_back("mod '" + name + "': " + (description.empty() ? "(no description)" : description));

  GalaxyScope scope;
  classGalaxy& galaxy = scope.Galaxy();
  auto log = std::make_unique<datacheck::LogCapture>();

  // Technologies: the bundled tree, then the mod's technology files.
  galaxy.GetOrCreateTech("Root");
  pugi::xml_document tree;
  if (ParseDataFile(datacheck::MainDataFile(bundled, "TechTree.xml").path.c_str(), tree))
    LoadTechnologies(tree.document_element());
  std::set<std::string> bundledTechs;
  for (LONG i = 0; i < galaxy.GetTechCount(); ++i)
    if (const classTech* t = galaxy.GetTech(i, true)) bundledTechs.insert(t->m_ID);
  const std::vector<ModRecord> techs =
      RecordsIn(mod + "/Data/Techs", "mod Data/Techs", nullptr, result.errors);
  for (const std::string& file : plat::ListFolder(mod + "/Data/Techs", "*.xml")) {
    pugi::xml_document doc;
    if (ParseDataFile((mod + "/Data/Techs/" + file).c_str(), doc)) LoadTechnologies(doc.document_element());
  }
  galaxy.ResolveTechRequirements();
  log->MoveLinesTo(result.errors, mod + "/Data/Techs");
  Report(
      techs, bundledTechs, "technologies",
      [&](const std::string& id) { return galaxy.FindTech(id.c_str(), true); }, result);

  // Ship parts, designs and styles: the bundled set alone first, to know
  // what the mod replaces, then again with the mod.
  std::vector<std::string> problems;
  galaxy.LoadShipDefinitions(nullptr, &problems);
  std::set<std::string> bundledDefs;
  for (const auto& entry : galaxy.Definitions().m_ComponentDefs) bundledDefs.insert(entry.first);
  std::set<std::string> bundledStyles;
  for (DWORD i = 0; i < galaxy.GetShipStyleCount(); ++i)
    bundledStyles.insert(galaxy.GetShipStyle(i)->GetName());
  log.reset();  // clearing logs what it frees; that is no error
  galaxy.ClearShipDefinitions();
  problems.clear();
  log = std::make_unique<datacheck::LogCapture>();
  galaxy.LoadShipDefinitions(mod.c_str(), &problems);
  log->MoveLinesTo(result.errors, mod);
  log.reset();
  for (const std::string& p : problems) result.errors.push_back(p);
  auto defExists = [](const std::string& n) { return FindComponentDef(n.c_str()) != nullptr; };
  Report(RecordsIn(mod + "/Data/ShipComponents", "mod Data/ShipComponents", nullptr, result.errors),
         bundledDefs, "ship parts", defExists, result);
  Report(RecordsIn(mod + "/Data/ShipDefs", "mod Data/ShipDefs", "Ship", result.errors), bundledDefs,
         "ship designs", defExists, result);
  Report(RecordsIn(mod + "/Data/ShipTemplates", "mod Data/ShipTemplates", "ShipTemplate", result.errors),
         bundledDefs, "ship templates", defExists, result);
  Report(
      RecordsIn(mod + "/Data/ShipStyles", "mod Data/ShipStyles", "ShipStyle", result.errors), bundledStyles,
      "ship styles", [&](const std::string& n) { return galaxy.FindShipStyle(n.c_str()) != nullptr; },
      result);
  galaxy.ClearShipDefinitions();
  galaxy.ClearTechs();
  return result;
}

datacheck::DataCheckRegistrar s_register("mod contents", &CheckModContents, datacheck::Scope::ModsOnly);

}  // namespace
