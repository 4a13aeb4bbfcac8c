// The definitions of what lies on the map, as the loader read them: anomaly
// types (an outcome 0 to 12; not every type one that can be barred,
// outcomes 5, 8 and 12, or an explorer of the player, before anything is
// explored, in a game without monsters, would never get an outcome; a name
// group with names in the string tables; a rarity below 1 is the loader's
// own log line), space resource types (numbered 1 to n without gaps, since
// the galaxy scatters resources by number; a category 1 to 5), the
// mining-base modules (the four base modules of the four kinds of mining
// base exist, every "NextModule" and technology they name exists, and
// every upgrade chain ends), and the star names (at least enough distinct
// names for the largest galaxy).
#include <set>
#include <string>

#include "apps/datacheck/datacheck.h"
#include "core/string_table.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_techs.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "platform/safeguards.h"

namespace {

// The largest galaxy has this many stars, each named from the table.
constexpr int kStarNamesNeeded = 320;

// The first module of each kind of mining base, which building a base takes.
const char* const kBaseMiningModules[] = {"ResearchMiningBase00", "MoraleMiningBase00",
                                          "PopulationMiningBase00", "IndustrialMiningBase00"};

bool MayBeBarred(LONG outcome) {
  return outcome == ANOMALY_NEVER || outcome == ANOMALY_TELEPORT || outcome == ANOMALY_MONSTER;
}

void CheckAnomalyTypes(const datacheck::CheckContext& context, datacheck::CheckResult& result) {
  const classGalaxy& galaxy = *context.galaxy;
  const std::string file = datacheck::MainFileOf(context, "Anomalies").shown;
  // The names come from the string tables of the English folder.
  StringTable names;
  {
    datacheck::LogCapture quiet;
    names.LoadFiles((context.installFolder + "/Data/English/*.str").c_str());
  }
  const auto hasNames = [&](LONG group) {
    const std::string key = "Anomaly" + std::to_string(group) + "0";
    return names.GetString("Anomalies", key.c_str(), 1, 0) != nullptr;
  };
  bool anyAlwaysAllowed = false;
  for (LONG i = 0; i < galaxy.Registries().GetAnomalyTypeCount(); ++i) {
    const classAnomalyType* type = galaxy.Registries().GetAnomalyType(i);
    if (type == nullptr) continue;
    const std::string where = file + ": anomaly type '" + type->m_InternalName + "'";
    if (type->m_lType < 0 || type->m_lType > ANOMALY_LAST_OUTCOME)
      result.errors.push_back(where + " has the outcome " + std::to_string(type->m_lType) + ", not 0 to 12");
    anyAlwaysAllowed = anyAlwaysAllowed || !MayBeBarred(type->m_lType);
    if (!hasNames(type->GetNameGroup()) && !hasNames(0))
      result.errors.push_back(where + " names group " + std::to_string(type->GetNameGroup()) +
                              ", but 'Anomalies'/'Anomaly" + std::to_string(type->GetNameGroup()) +
                              "0' (nor group 0) is in no string table");
  }
  if (galaxy.Registries().GetAnomalyTypeCount() > 0 && !anyAlwaysAllowed)
    result.errors.push_back(file +
                            ": every anomaly type has the outcome 5, 8 or 12, which can all be barred");
  result.counts.push_back({"anomaly types", static_cast<int>(galaxy.Registries().GetAnomalyTypeCount())});
}

void CheckResourceTypes(const datacheck::CheckContext& context, datacheck::CheckResult& result) {
  const classGalaxy& galaxy = *context.galaxy;
  const std::string file = datacheck::MainFileOf(context, "ResourceTypes").shown;
  const LONG count = galaxy.Registries().GetResourceTypeCount();
  for (LONG id = 1; id <= count; ++id) {
    const classResourceType* type = galaxy.Registries().FindResourceTypeById(id);
    if (type == nullptr)
      result.errors.push_back(file + ": no resource type has ID " + std::to_string(id) + "; the " +
                              std::to_string(count) + " types must be numbered 1 to " +
                              std::to_string(count));
    else if (type->m_lType < 1 || type->m_lType > 5)
      result.errors.push_back(file + ": resource type '" + type->m_InternalName + "' has the category " +
                              std::to_string(type->m_lType) + ", not 1 to 5");
  }
  result.counts.push_back({"resource types", static_cast<int>(count)});
}

datacheck::CheckResult CheckAnomaliesAndResources(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  CheckAnomalyTypes(context, result);
  CheckResourceTypes(context, result);
  return result;
}

datacheck::CheckResult CheckMiningModules(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const classGalaxy& galaxy = *context.galaxy;
  const std::string file = datacheck::MainFileOf(context, "AsteroidFieldMiningBaseModules").shown;
  for (const char* name : kBaseMiningModules)
    if (galaxy.Registries().FindMiningBaseModule(name) == nullptr)
      result.errors.push_back(file + ": no mining-base module '" + name +
                              "', which a new mining base starts with");
  const LONG count = galaxy.Registries().GetMiningBaseModuleCount();
  std::set<std::string> reported;
  for (const char* start : kBaseMiningModules) {
    const CAsteroidFieldMiningBaseModule* module = galaxy.Registries().FindMiningBaseModule(start);
    // A chain visits each module at most once; more steps mean it loops.
    LONG steps = 0;
    while (module != nullptr && steps <= count) {
      const std::string where = file + ": mining-base module '" + module->m_InternalName + "'";
      if (!module->m_TechRequirement.empty() &&
          galaxy.Techs().FindTechId(module->m_TechRequirement.c_str(), true) < 0 &&
          reported.insert(module->m_InternalName + "/tech").second)
        result.errors.push_back(where + " requires unknown technology '" + module->m_TechRequirement + "'");
      if (module->m_NextModule.empty()) break;
      const CAsteroidFieldMiningBaseModule* next =
          galaxy.Registries().FindMiningBaseModule(module->m_NextModule.c_str());
      if (next == nullptr && reported.insert(module->m_InternalName + "/next").second)
        result.errors.push_back(where + " upgrades to unknown module '" + module->m_NextModule + "'");
      module = next;
      ++steps;
    }
    if (steps > count)
      result.errors.push_back(file + ": the upgrade chain from '" + start +
                              "' comes back on itself (stopped after " + std::to_string(count) + " steps)");
  }
  result.counts.push_back({"mining-base modules", static_cast<int>(count)});
  return result;
}

datacheck::CheckResult CheckStarNames(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  std::set<std::string> names;
  for (LONG i = 0; i < classGalaxy::MAX_STAR_NAMES; ++i)
    if (*context.galaxy->DataLoad().GetStarName(i) != '\0')
      names.insert(context.galaxy->DataLoad().GetStarName(i));
  const std::vector<datacheck::DataFileRef> files = datacheck::FilesOfKind(context, "StarNames");
  const std::string file = files.empty() ? std::string("Data/English/stars.txt") : files.front().shown;
  if (static_cast<int>(names.size()) < kStarNamesNeeded)
    result.errors.push_back(file + ": " + std::to_string(names.size()) +
                            " distinct star names; the largest galaxy needs " +
                            std::to_string(kStarNamesNeeded));
  result.counts.push_back({"star names", static_cast<int>(names.size())});
  return result;
}

datacheck::DataCheckRegistrar s_anomalies("anomalies and resources", &CheckAnomaliesAndResources,
                                          datacheck::Scope::BaseAndMods);
datacheck::DataCheckRegistrar s_mining("mining-base modules", &CheckMiningModules,
                                       datacheck::Scope::BaseAndMods);
datacheck::DataCheckRegistrar s_starNames("star names", &CheckStarNames);

}  // namespace
