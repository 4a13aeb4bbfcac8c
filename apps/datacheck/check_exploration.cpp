// Anomaly types, resource types and mining-base modules: every item goes
// through the galaxy's handler and the record's own reader, as the data
// loader does. Reported:
//   anomalies  an outcome outside 0 to 12; a data set in which every type
//              can be barred (outcomes 5, 8 and 12: an explorer of the
//              player, before anything is explored, in a game without
//              monsters, would never get an outcome); a name group without
//              names in the string tables
//   resources  a category outside 1 to 5, two types of one "ID", IDs that
//              do not run 1 to n
//   modules    a base type without its first module, a next module or a
//              technology that does not exist, a chain that comes back to
//              a module it passed
#include <map>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "core/scrambled_file.h"
#include "core/string_table.h"
#include "galaxy/galaxy.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "platform/safeguards.h"

namespace {

// Reads every item below the file's element `root` with handle(bucket) and
// returns the number read.
template <typename Handle>
int ReadItems(const datacheck::DataFileRef& ref, const char* root, datacheck::CheckResult& result,
              Handle handle) {
  // The parsed document lives only for this call, so a handler has to copy whatever it wants to
  // keep from an item.
  pugi::xml_document doc;
  if (!datacheck::ParseXml(ref.path, doc, result)) return 0;
  const pugi::xml_node top = doc.child(root);
  // Without this test a file with another top element would look like a valid file with no items.
  if (!top) {
    result.errors.push_back(ref.shown + ": no element " + root);
    return 0;
  }
  int count = 0;
  for (pugi::xml_node item = top.first_child(); item; item = item.next_sibling()) {
    // Comments and other non-element nodes are passed over. The presence of NoParse is what
    // counts, so NoParse="0" skips an item as well.
    if (item.type() != pugi::node_element || item.attribute("NoParse")) continue;
    // A fresh reader for each item keeps the values of one item out of the next. Its bucket is
    // meant for the handler call below and not for use after it.
    XmlBucketReader reader;
    item.traverse(reader);
    handle(reader.GetBucket());
    // Counts the items handed over, including those the handler turns down.
    ++count;
  }
  return count;
}

// The main file of a kind and the mod's files of its folder, in reading
// order.
std::vector<datacheck::DataFileRef> KindFiles(const datacheck::CheckContext& context, const char* mainFile,
                                              const char* modFolder) {
  // The main file goes in first, so the list is never empty and the callers can use files.front()
  // as the name for errors that belong to no single file.
  std::vector<datacheck::DataFileRef> files{datacheck::MainDataFile(context, mainFile)};
  if (modFolder != nullptr)
    for (const datacheck::DataFileRef& ref : datacheck::ModKindFiles(context, modFolder))
      files.push_back(ref);
  return files;
}

// Tests for three exact values, so any other number counts as allowed, even one outside the range.
bool MayBeBarred(LONG outcome) {
  return outcome == ANOMALY_NEVER || outcome == ANOMALY_TELEPORT || outcome == ANOMALY_MONSTER;
}

// Loads the main and mod files into one scratch galaxy first and judges the resulting types
// afterwards, because the test for an outcome that cannot be barred concerns the whole set.
datacheck::CheckResult CheckAnomalies(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  GalaxyScope scope;
  datacheck::LogCapture log;
  classGalaxy& galaxy = scope.Galaxy();
  // Remembers where each type came from. When two files give the same internal name, the later one
  // replaces the earlier, and errors then name the later file.
  std::map<std::string, std::string> fileOf;
  const auto files = KindFiles(context, "Anomalies.xml", "Anomalies");
  for (const datacheck::DataFileRef& ref : files)
    ReadItems(ref, "Anomalies", result, [&](const CPropertyBucket& item) {
      if (const classAnomalyType* type = galaxy.OnAnomalyTypeItem(item))
        fileOf[type->m_InternalName] = ref.shown;
      else
        result.errors.push_back(ref.shown + ": an anomaly without InternalName");
    });
  // One capture spans the reading of all the files, so its lines cannot be told apart by file and
  // are put under the main file's name.
  log.MoveLinesTo(result.errors, files.front().shown);

  // The names come from the string tables of the English folder.
  StringTable names;
  {
    // A capture of its own, whose lines are never moved to the result: messages from loading
    // string tables are not errors of the anomaly data. The block ends it right after the load.
    datacheck::LogCapture quiet;
    names.LoadFiles((context.installFolder + "/Data/English/*.str").c_str());
  }
  // Looks up just the first name of a group, the one numbered 0: group 3 gives the key
  // "Anomaly30", group 12 gives "Anomaly120".
  const auto hasNames = [&](LONG group) {
    const std::string key = "Anomaly" + std::to_string(group) + "0";
    return names.GetString("Anomalies", key.c_str(), 1, 0) != nullptr;
  };

  bool anyAlwaysAllowed = false;
  for (LONG i = 0; i < galaxy.GetAnomalyTypeCount(); ++i) {
    const classAnomalyType* type = galaxy.GetAnomalyType(i);
    if (type == nullptr) continue;
    const std::string where = fileOf[type->m_InternalName] + ": anomaly '" + type->m_InternalName + "'";
    if (type->m_lType < 0 || type->m_lType > ANOMALY_LAST_OUTCOME)
      result.errors.push_back(where + " has the outcome " + std::to_string(type->m_lType) + ", not 0 to 12");
    anyAlwaysAllowed = anyAlwaysAllowed || !MayBeBarred(type->m_lType);
    // Group 0 serves as the fall-back, so a type is reported only if both its own group and group
    // 0 lack a first name.
    if (!hasNames(type->GetNameGroup()) && !hasNames(0))
      result.errors.push_back(where + " names group " + std::to_string(type->GetNameGroup()) +
                              ", but 'Anomalies'/'Anomaly" + std::to_string(type->GetNameGroup()) +
                              "0' (nor group 0) is in no string table");
  }
  // With no types at all the flag is also still false, hence the test of the count: an empty set
  // is not reported here.
  if (galaxy.GetAnomalyTypeCount() > 0 && !anyAlwaysAllowed)
    result.errors.push_back(files.front().shown +
                            ": every anomaly type has the outcome 5, 8 or 12, which can all be barred");
  result.counts.push_back({"anomaly types", static_cast<int>(galaxy.GetAnomalyTypeCount())});
  return result;
}

// Reads the main file alone. Each item is checked as it is read, and the run of IDs once all are
// in.
datacheck::CheckResult CheckResourceTypes(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  GalaxyScope scope;
  datacheck::LogCapture log;
  classGalaxy& galaxy = scope.Galaxy();
  const datacheck::DataFileRef main = datacheck::MainDataFile(context, "ResourceTypes.xml");
  // The map sorts by ID, which the test for 1 to n after the reading depends on.
  std::map<LONG, std::string> byId;
  ReadItems(main, "ResourceTypes", result, [&](const CPropertyBucket& item) {
    const char* name = item.GetValueText("InternalName");
    const classResourceType* type = galaxy.OnResourceTypeItem(item);
    if (type == nullptr) {
      result.errors.push_back(main.shown + ": a resource type without InternalName");
      return;
    }
    const std::string where = main.shown + ": resource type '" + (name != nullptr ? name : "") + "'";
    // The fallback of -1 sorts before every valid ID, so it makes the test for 1 to n fail.
    const LONG id = item.GetInt("ID", -1);
    // emplace keeps the first owner of an ID. If 'A' and then 'B' use ID 3, 'B' is reported
    // against 'A'; a second item of the same name and ID passes.
    const auto [at, added] = byId.emplace(id, type->m_InternalName);
    if (!added && at->second != type->m_InternalName)
      result.errors.push_back(where + " has the ID " + std::to_string(id) + " of '" + at->second + "'");
    if (type->m_lType < 1 || type->m_lType > 5)
      result.errors.push_back(where + " has the category " + std::to_string(type->m_lType) + ", not 1 to 5");
  });
  log.MoveLinesTo(result.errors, main.shown);
  LONG expected = 1;
  // The expected number goes up with each entry compared. IDs 1, 2 and 4 fail at the third, where
  // 4 meets 3, and the message says 1 to 3 because the map holds three entries.
  for (const auto& entry : byId)
    if (entry.first != expected++) {
      result.errors.push_back(main.shown + ": the resource IDs do not run 1 to " +
                              std::to_string(byId.size()) +
                              " (the galaxy scatters resources by those numbers)");
      // One report describes the whole sequence, so the walk stops at the first mismatch.
      break;
    }
  result.counts.push_back({"resource types", static_cast<int>(galaxy.GetResourceTypeCount())});
  return result;
}

datacheck::CheckResult CheckMiningModules(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  // Technology requirements are looked up by name below, so this check needs a galaxy with a tech
  // tree. It is built before the capture starts.
  datacheck::TechTreeGalaxy scratch(context);
  datacheck::LogCapture log;
  classGalaxy& galaxy = scratch.Get();
  std::map<std::string, std::string> fileOf;
  const auto files =
      KindFiles(context, "AsteroidFieldMiningBaseModules.xml", "AsteroidFieldMiningBaseModules");
  // All files are read before any link is checked, since a module may name a next module that
  // comes in a later file.
  for (const datacheck::DataFileRef& ref : files)
    ReadItems(ref, "AsteroidFieldMiningBaseModules", result, [&](const CPropertyBucket& item) {
      if (const CAsteroidFieldMiningBaseModule* module = galaxy.OnMiningBaseModuleItem(item))
        fileOf[module->m_InternalName] = ref.shown;
      else
        result.errors.push_back(ref.shown + ": a mining-base module without InternalName");
    });

  // The map doubles as the list of module names, so a name given by several files is checked once.
  for (const auto& [name, file] : fileOf) {
    const CAsteroidFieldMiningBaseModule* module = galaxy.FindMiningBaseModule(name.c_str());
    if (module == nullptr) continue;
    const std::string where = file + ": mining-base module '" + name + "'";
    // An empty next module is the regular end of a chain; only a name that leads nowhere is an
    // error.
    if (!module->m_NextModule.empty() && module->GetNextModule() == nullptr)
      result.errors.push_back(where + " names unknown next module '" + module->m_NextModule + "'");
    if (!module->m_TechRequirement.empty() && galaxy.FindTechId(module->m_TechRequirement.c_str(), true) < 0)
      result.errors.push_back(where + " requires unknown technology '" + module->m_TechRequirement + "'");
  }
  const std::string shown = files.front().shown;
  // Counts through the base types, so the constants between these two must stay consecutive.
  for (LONG type = MINING_BASE_RESEARCH; type <= MINING_BASE_INDUSTRIAL; ++type) {
    const CAsteroidFieldMiningBaseModule* first = galaxy.GetBaseMiningBaseModule(type);
    if (first == nullptr) continue;  // logged by the lookup, reported below
    // A new set for each type: two chains may share a module, and only a return within one chain
    // is reported.
    std::set<std::string> passed;
    for (const CAsteroidFieldMiningBaseModule* module = first; module != nullptr;
         module = module->GetNextModule())
      if (!passed.insert(module->m_InternalName).second) {
        // For a chain A, B, C, B the second B is already in the set and is reported. The break is
        // needed because the walk would otherwise never reach a null module.
        result.errors.push_back(fileOf[module->m_InternalName] + ": the chain of mining-base type " +
                                std::to_string(type) + " comes back to '" + module->m_InternalName + "'");
        break;
      }
  }
  // Moved only now, so that the lines logged by the first-module lookups above are included with
  // those from reading.
  log.MoveLinesTo(result.errors, shown);
  result.counts.push_back({"mining-base modules", static_cast<int>(galaxy.GetMiningBaseModuleCount())});
  return result;
}

// These objects register the checks through their constructors during static initialisation; no
// code here calls the check functions directly.
datacheck::DataCheckRegistrar s_anomalies("anomaly types", &CheckAnomalies, datacheck::Scope::BaseAndMods);
datacheck::DataCheckRegistrar s_resources("resource types", &CheckResourceTypes,
                                          datacheck::Scope::BaseAndMods);
datacheck::DataCheckRegistrar s_modules("mining-base modules", &CheckMiningModules,
                                        datacheck::Scope::BaseAndMods);

}  // namespace
