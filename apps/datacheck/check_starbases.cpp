// Starbase modules: every item goes through the galaxy's module handler and
// the module's own reader, as the data loader does, then the names it made
// are resolved. Reported: an ability keyword the game does not know, a
// required module or technology that does not exist, a requirement on the
// first module (number 0 means "none", so it would never be asked for), a
// type that fits no starbase, and a starbase type without modules of its own.
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "core/scrambled_file.h"
#include "galaxy/galaxy.h"
#include "objects/starbase.h"
#include "platform/safeguards.h"

namespace {

const char* const kTypeNames[4] = {"military", "economic", "culture", "resource"};

// Where an item came from, for the messages, and the module it requires.
struct Origin {
  std::string module;
  std::string file;
  std::string required;
};

void ReadModuleFile(classGalaxy& galaxy, const datacheck::DataFileRef& ref, std::vector<Origin>& origins,
                    datacheck::CheckResult& result) {
  pugi::xml_document doc;
  if (!datacheck::ParseXml(ref.path, doc, result)) return;
  const pugi::xml_node root = doc.child("StarbaseModules");
  if (!root) {
    result.errors.push_back(ref.shown + ": no element StarbaseModules");
    return;
  }
  for (pugi::xml_node item = root.first_child(); item; item = item.next_sibling()) {
    if (item.type() != pugi::node_element || item.attribute("NoParse")) continue;
    XmlBucketReader reader;
    item.traverse(reader);
    const classStarbaseModule* module = galaxy.OnStarbaseModuleItem(reader.GetBucket());
    if (module == nullptr) {
      result.errors.push_back(ref.shown + ": a starbase module without InternalName");
      continue;
    }
    const char* required = reader.GetBucket().GetValueText("Module_Requirement");
    origins.push_back({module->m_InternalName, ref.shown, required != nullptr ? required : ""});
  }
}

std::string FileOf(const std::vector<Origin>& origins, const std::string& module) {
  std::string file;
  for (const Origin& o : origins)
    if (o.module == module) file = o.file;  // the last item read wins
  return file;
}

datacheck::CheckResult CheckStarbaseModules(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  datacheck::TechTreeGalaxy scratch(context);
  datacheck::LogCapture log;
  classGalaxy& galaxy = scratch.Get();

  std::vector<Origin> origins;
  const datacheck::DataFileRef main = datacheck::MainDataFile(context, "StarbaseModules.xml");
  ReadModuleFile(galaxy, main, origins, result);
  for (const datacheck::DataFileRef& ref : datacheck::ModKindFiles(context, "StarbaseModules"))
    ReadModuleFile(galaxy, ref, origins, result);

  // Names that never resolve, reported before the lists are emptied.
  for (const auto& ref : galaxy.UnresolvedModuleTechs()) {
    const classStarbaseModule* module = galaxy.FindStarbaseModuleById(ref->m_OwnerId);
    if (module != nullptr && galaxy.FindTechId(ref->m_Name, true) < 0)
      result.errors.push_back(FileOf(origins, module->m_InternalName) + ": starbase module '" +
                              module->m_InternalName + "' requires unknown technology '" + ref->m_Name + "'");
  }
  for (const auto& ref : galaxy.UnresolvedModuleRequirements()) {
    const classStarbaseModule* module = galaxy.FindStarbaseModuleById(ref->m_OwnerId);
    if (module != nullptr && galaxy.FindStarbaseModuleByName(ref->m_Name) == nullptr)
      result.errors.push_back(FileOf(origins, module->m_InternalName) + ": starbase module '" +
                              module->m_InternalName + "' requires unknown module '" + ref->m_Name + "'");
  }
  log.MoveLinesTo(result.errors, main.shown);
  galaxy.ResolveStarbaseModuleReferences();
  // The resolver's own lines about unknown names are the errors above.
  std::vector<std::string> resolverLines;
  log.MoveLinesTo(resolverLines, main.shown);

  int ownModules[4] = {};
  for (const auto& module : galaxy.GetStarbaseModules()) {
    const std::string where =
        FileOf(origins, module->m_InternalName) + ": starbase module '" + module->m_InternalName + "'";
    if (!module->m_AbilityText.empty() && module->m_lAbility == SB_NO_ABILITY)
      result.errors.push_back(where + " has unknown ability '" + module->m_AbilityText + "'");
    const LONG type = module->m_lStarbaseType;
    if (type >= STARBASE_TYPE_MILITARY && type <= STARBASE_TYPE_RESOURCE) ++ownModules[type];
    if (type != STARBASE_TYPE_ANY && (type < STARBASE_TYPE_MILITARY || type > STARBASE_TYPE_RESOURCE))
      result.errors.push_back(where + " has a Type that fits no starbase");
  }
  for (const Origin& o : origins) {
    const classStarbaseModule* required = galaxy.FindStarbaseModuleByName(o.required.c_str());
    if (required != nullptr && required->m_lModuleNumber == 0)
      result.errors.push_back(o.file + ": starbase module '" + o.module + "' requires '" + o.required +
                              "', the first module, which counts as no requirement; move it down the list");
  }
  for (int type = 0; type < 4; ++type)
    if (ownModules[type] == 0)
      result.errors.push_back(main.shown + ": no starbase module of the " + kTypeNames[type] + " type");

  result.counts.push_back({"starbase modules", static_cast<int>(galaxy.GetStarbaseModuleCount())});
  galaxy.ClearStarbaseModules();
  return result;
}

datacheck::DataCheckRegistrar s_register("starbase modules", &CheckStarbaseModules,
                                         datacheck::Scope::BaseAndMods);

}  // namespace
