// Data checks of the technology tree, races, ability options, political
// parties, random events, Rovere Zavozuz issues and star types: each file is
// parsed and handed to the game's own reader, as the galaxy's loader does,
// and every line the readers log counts as an error.

#include <cstdio>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "core/debug_log.h"
#include "core/scrambled_file.h"
#include "data/ability_options.h"
#include "data/game_definitions.h"
#include "data/political_party.h"
#include "data/race_config.h"
#include "data/tech.h"
#include "data/xml_file.h"
#include "galaxy/galaxy.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

std::string DataFile(const datacheck::CheckContext& context, const char* name) {
  return datacheck::MainDataFile(context, name).path;
}

datacheck::CheckResult CheckTechTree(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  GalaxyScope galaxy;
  datacheck::LogCapture log;
  galaxy.Galaxy().GetOrCreateTech("Root");
  const std::string path = DataFile(context, "TechTree.xml");
  pugi::xml_document doc;
  if (datacheck::ParseXml(path, doc, result)) {
    LoadTechnologies(doc.child("Technologies"));
    const int cycles = galaxy.Galaxy().ResolveTechRequirements();
    galaxy.Galaxy().CacheSpecialTechIds();
    int researchable = 0;
    for (LONG i = 0; i < galaxy.Galaxy().GetTechCount(); ++i)
      researchable += galaxy.Galaxy().GetTech(i)->m_Researchable ? 1 : 0;
    result.counts.push_back({"technologies", static_cast<int>(galaxy.Galaxy().GetTechCount())});
    result.counts.push_back({"researchable", researchable});
    if (cycles) result.counts.push_back({"requirement cycles", cycles});
    for (int i = 0; i < classGalaxy::SPECIAL_TECH_COUNT; ++i) {
      if (galaxy.Galaxy().GetSpecialTechId(i) < 0) {
        result.errors.push_back(path + ": no technology named \"" + classGalaxy::s_SpecialTechNames[i] +
                                "\"");
      }
    }
  }
  log.MoveLinesTo(result.errors, path);
  return result;
}

datacheck::CheckResult CheckRaces(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  GalaxyScope galaxy;
  datacheck::LogCapture log;
  const CGameDefinitions& defs = galaxy.Galaxy().Definitions();
  const std::string path = DataFile(context, "RaceConfig.xml");
  pugi::xml_document doc;
  if (datacheck::ParseXml(path, doc, result)) {
    ReadRaceConfigs(doc);
    if (CopyRaceConfigsForGame() != 0) result.errors.push_back(path + ": no playable race");
    result.counts.push_back({"playable races", static_cast<int>(defs.m_RaceConfigs.size())});
    result.counts.push_back({"minor races", GetMinorRaceConfigCount()});
    // Starting technologies must name technologies of the tree (the tree's
    // own problems are the tech tree check's).
    pugi::xml_document techs;
    if (ParseDataFile(DataFile(context, "TechTree.xml").c_str(), techs)) {
      galaxy.Galaxy().GetOrCreateTech("Root");
      LoadTechnologies(techs.child("Technologies"));
      for (const RaceConfigList* list : {&defs.m_RaceConfigs, &defs.m_MinorRaceConfigs}) {
        for (const RaceConfig& race : *list) {
          std::vector<std::string> names;
          race.GetValues("Tech", names);
          for (const std::string& name : names) {
            if (!galaxy.Galaxy().FindTech(name.c_str(), true)) {
              result.errors.push_back(path + ": race " + race.GetString("Name", "?") +
                                      " starts with unknown tech " + name);
            }
          }
        }
      }
    }
  }
  log.MoveLinesTo(result.errors, path);
  return result;
}

datacheck::CheckResult CheckAbilityBonuses(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  datacheck::LogCapture log;
  const std::string path = context.installFolder + "/Data/English/AbilityBonuses.xml";
  AbilityOptionList options;
  std::string checksum;
  if (!plat::FileExists(path)) {
    result.errors.push_back(path + ": missing");
  } else {
    ReadAbilityBonuses(options, path.c_str(), checksum, false);
  }
  for (const std::unique_ptr<AbilityOption>& o : options) {
    if (o->m_AbilityIndex < 0 || o->m_AbilityIndex >= NUM_ABILITIES) {
      result.errors.push_back(path + ": ability " + o->m_Name + " has no ability index");
    }
    if (o->GetLevelCount() != o->m_LevelCount) {
      result.errors.push_back(path + ": ability " + o->m_Name + " declares " +
                              std::to_string(o->m_LevelCount) + " levels and gives " +
                              std::to_string(o->GetLevelCount()));
    }
  }
  result.counts.push_back({"abilities", static_cast<int>(options.size())});
  log.MoveLinesTo(result.errors, path);
  return result;
}

// A bucket-kind file: each child of the root element not marked NoParse is
// flattened into a bucket and handed to the handler.
template <typename Handler>
int ReadBuckets(const pugi::xml_node& root, Handler handle) {
  int items = 0;
  for (pugi::xml_node item = root.first_child(); item; item = item.next_sibling()) {
    if (item.type() != pugi::node_element || item.attribute("NoParse")) continue;
    XmlBucketReader reader;
    item.traverse(reader);
    handle(reader.GetBucket());
    ++items;
  }
  return items;
}

datacheck::CheckResult CheckBucketKinds(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  GalaxyScope scope;
  classGalaxy& galaxy = scope.Galaxy();
  struct Kind {
    const char* file;
    const char* root;
    const char* what;
  };
  const Kind kinds[] = {{"PoliticalParties.xml", "PoliticalParties", "political parties"},
                        {"Events.xml", "Events", "random event types"},
                        {"RZIssues.xml", "RZIssues", "Rovere Zavozuz issues"},
                        {"StarTypes.xml", "StarTypes", "star types"}};
  for (const Kind& kind : kinds) {
    datacheck::LogCapture log;
    const std::string path = DataFile(context, kind.file);
    pugi::xml_document doc;
    if (datacheck::ParseXml(path, doc, result)) {
      const pugi::xml_node root = doc.child(kind.root);
      if (!root) result.errors.push_back(path + ": no element " + kind.root);
      const std::string file = kind.file;
      int made = 0;
      const int items = ReadBuckets(root, [&](const CPropertyBucket& bucket) {
        bool ok = false;
        if (file == "PoliticalParties.xml") ok = galaxy.OnPoliticalPartyItem(bucket) != nullptr;
        if (file == "Events.xml") ok = galaxy.RandomEventTypeFromBucket(bucket) != nullptr;
        if (file == "RZIssues.xml") ok = galaxy.OnRZIssueItem(bucket) != nullptr;
        if (file == "StarTypes.xml") ok = galaxy.StarTypeFromBucket(bucket) != nullptr;
        if (!ok) result.errors.push_back(path + ": an item without InternalName");
        made += ok ? 1 : 0;
      });
      (void)items;
      result.counts.push_back({kind.what, made});
    }
    log.MoveLinesTo(result.errors, path);
  }
  galaxy.LinkOpposingParties();
  for (classPoliticalPartyType* p = galaxy.GetFirstPoliticalParty(); p;
       p = static_cast<classPoliticalPartyType*>(p->GetNext())) {
    if (p->m_OpposingParty[0] && p->m_OpposingID < 0) {
      result.errors.push_back(std::string("PoliticalParties.xml: party ") + p->m_InternalName +
                              " opposes unknown party " + p->m_OpposingParty);
    }
  }
  return result;
}

datacheck::DataCheckRegistrar s_techs("tech tree", &CheckTechTree);
datacheck::DataCheckRegistrar s_races("races", &CheckRaces);
datacheck::DataCheckRegistrar s_abilities("ability options", &CheckAbilityBonuses);
datacheck::DataCheckRegistrar s_buckets("parties, events, issues, stars", &CheckBucketKinds);

}  // namespace
