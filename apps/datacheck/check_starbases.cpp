// Starbase modules as the loader read them, with the names each item of its
// files requires. Reported: an ability keyword the game does not know, a
// required module or technology that does not exist, a requirement on the
// first module (number 0 means "none", so it would never be asked for), a
// chain of required modules that comes back on itself, a type that fits no
// starbase, and a starbase type without modules of its own.
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "core/scrambled_file.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_techs.h"
#include "objects/starbase.h"
#include "platform/safeguards.h"

namespace {

const char* const kTypeNames[4] = {"military", "economic", "culture", "resource"};

// Where an item came from, for the messages, and the names it requires.
struct Origin {
  std::string module;
  std::string file;
  std::string required;
  std::vector<std::string> techs;
};

// The module items of the files the loader read, in its order.
std::vector<Origin> ReadOrigins(const datacheck::CheckContext& context, datacheck::CheckResult& result) {
  std::vector<Origin> origins;
  for (const datacheck::DataFileRef& file : datacheck::FilesOfKind(context, "StarbaseModules")) {
    pugi::xml_document doc;
    if (!datacheck::ParseXml(file.path, doc, result)) continue;
    for (pugi::xml_node item = doc.child("StarbaseModules").first_child(); item; item = item.next_sibling()) {
      if (item.type() != pugi::node_element || item.attribute("NoParse")) continue;
      XmlBucketReader reader;
      item.traverse(reader);
      const CPropertyBucket& bucket = reader.GetBucket();
      Origin origin{
          bucket.GetString("InternalName", ""), file.shown, bucket.GetString("Module_Requirement", ""), {}};
      bucket.GetValues("Tech_Requirement", origin.techs);
      origins.push_back(origin);
    }
  }
  return origins;
}

std::string FileOf(const std::vector<Origin>& origins, const std::string& module) {
  std::string file;
  for (const Origin& o : origins)
    if (o.module == module) file = o.file;  // the last item read wins
  return file;
}

datacheck::CheckResult CheckStarbaseModules(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const classGalaxy& galaxy = *context.galaxy;
  const std::vector<Origin> origins = ReadOrigins(context, result);

  for (const Origin& o : origins) {
    const std::string where = o.file + ": starbase module '" + o.module + "'";
    for (const std::string& tech : o.techs)
      if (galaxy.Techs().FindTechId(tech.c_str(), true) < 0)
        result.errors.push_back(where + " requires unknown technology '" + tech + "'");
    if (o.required.empty()) continue;
    const classStarbaseModule* required = galaxy.Registries().FindStarbaseModuleByName(o.required.c_str());
    if (required == nullptr)
      result.errors.push_back(where + " requires unknown module '" + o.required + "'");
    else if (required->m_lModuleNumber == 0)
      result.errors.push_back(where + " requires '" + o.required +
                              "', the first module, which counts as no requirement; move it down the list");
  }

  int ownModules[4] = {};
  const LONG count = galaxy.Registries().GetStarbaseModuleCount();
  for (const auto& module : galaxy.Registries().GetStarbaseModules()) {
    const std::string where =
        FileOf(origins, module->m_InternalName) + ": starbase module '" + module->m_InternalName + "'";
    if (!module->m_AbilityText.empty() && module->m_lAbility == SB_NO_ABILITY)
      result.errors.push_back(where + " has unknown ability '" + module->m_AbilityText + "'");
    const LONG type = module->m_lStarbaseType;
    if (type >= STARBASE_TYPE_MILITARY && type <= STARBASE_TYPE_RESOURCE) ++ownModules[type];
    if (type != STARBASE_TYPE_ANY && (type < STARBASE_TYPE_MILITARY || type > STARBASE_TYPE_RESOURCE))
      result.errors.push_back(where + " has a Type that fits no starbase");
    // The chain of required modules must end: at most one step per module.
    const classStarbaseModule* step = module.get();
    LONG steps = 0;
    while (step != nullptr && step->GetRequiredModule() > 0 && steps <= count) {
      step = galaxy.Registries().FindStarbaseModuleById(step->GetRequiredModule());
      ++steps;
    }
    if (steps > count)
      result.errors.push_back(where + ": its chain of required modules comes back on itself (stopped after " +
                              std::to_string(count) + " steps)");
  }
  const std::string main = datacheck::MainFileOf(context, "StarbaseModules").shown;
  for (int type = 0; type < 4; ++type)
    if (ownModules[type] == 0)
      result.errors.push_back(main + ": no starbase module of the " + kTypeNames[type] + " type");

  result.counts.push_back({"starbase modules", static_cast<int>(count)});
  return result;
}

datacheck::DataCheckRegistrar s_registerStarbases("starbase modules", &CheckStarbaseModules,
                                         datacheck::Scope::BaseAndMods);

}  // namespace
