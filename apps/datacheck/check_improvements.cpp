// Data checks of the planet improvements, the hand-made star systems and the
// invasion tactics: each file goes through the game's own reader, every
// technology an improvement or a tactic names must exist in the technology
// tree. (The improvements the rules look up by name are the rule-names
// check's.)

#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "core/debug_log.h"
#include "core/scrambled_file.h"
#include "data/custom_planets.h"
#include "data/high_score.h"
#include "data/planet_imp_database.h"
#include "galaxy/galaxy.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

datacheck::CheckResult CheckImprovements(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::string path = datacheck::MainDataFile(context, "PlanetImprovements.xml").path;
  datacheck::TechTreeGalaxy galaxy(context);
  datacheck::LogCapture log;
  CCoreRef<CPlanetImpDatabase> db(new CPlanetImpDatabase());
  galaxy.Get().SetPlanetImpDatabase(db.Get());
  pugi::xml_document doc;
  if (datacheck::ParseXml(path, doc, result)) {
    const int elements = db->LoadFromXml(doc, false);
    if (elements != db->GetRecordCount())
      result.errors.push_back(path + ": " + std::to_string(elements - db->GetRecordCount()) +
                              " trade goods share a SpecialID and were dropped");
    std::set<std::string> names;
    for (LONG i = 0; i < db->GetRecordCount(); ++i) {
      IPlanetImpDBRecord* record = db->GetRecordAt(i);
      const std::string name = record->GetInternalName();
      if (name.empty())
        result.errors.push_back(path + ": improvement " + std::to_string(i) + " has no S_InternalName");
      if (!names.insert(name).second) result.errors.push_back(path + ": " + name + " is defined twice");
      const std::string tech = record->GetString("S_TechRequirement");
      if (!tech.empty() && static_cast<LONG>(record->GetInt("TechRequirementID")) < 0)
        result.errors.push_back(path + ": " + name + " needs the unknown technology \"" + tech + "\"");
      const std::string target = record->GetString("S_UpgradeTarget");
      if (!target.empty() && db->FindRecord(target.c_str()) == nullptr)
        result.errors.push_back(path + ": " + name + " upgrades the unknown improvement \"" + target + "\"");
    }
    result.counts.push_back({"improvements", static_cast<int>(db->GetRecordCount())});
    result.counts.push_back({"trade goods", static_cast<int>(db->GetTradeGoodIds().size())});
  }
  log.MoveLinesTo(result.errors, path);
  return result;
}

datacheck::CheckResult CheckCustomSystems(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::string path = datacheck::MainDataFile(context, "CustomPlanets.xml").path;
  GalaxyScope scope;
  datacheck::LogCapture log;
  pugi::xml_document doc;
  if (datacheck::ParseXml(path, doc, result)) {
    LoadCustomStarSystems(doc);
    int planets = 0, fields = 0;
    for (int i = 0; i < GetCustomStarSystemCount(); ++i) {
      planets += GetCustomStarSystem(i)->GetPlanetCount();
      fields += GetCustomStarSystem(i)->GetAsteroidFieldCount();
    }
    result.counts.push_back({"custom star systems", GetCustomStarSystemCount()});
    result.counts.push_back({"custom planets", planets});
    result.counts.push_back({"custom asteroid fields", fields});
  }
  log.MoveLinesTo(result.errors, path);
  return result;
}

datacheck::CheckResult CheckInvasionTactics(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::string path = datacheck::MainDataFile(context, "InvTactics.xml").path;
  datacheck::TechTreeGalaxy galaxy(context);
  datacheck::LogCapture log;
  pugi::xml_document doc;
  if (datacheck::ParseXml(path, doc, result)) {
    int count = 0;
    for (pugi::xml_node item = doc.child("InvTactics").first_child(); item; item = item.next_sibling()) {
      if (item.type() != pugi::node_element || item.attribute("NoParse")) continue;
      XmlBucketReader reader;
      item.traverse(reader);
      classInvasionTacticType tactic;
      tactic.m_InternalName = reader.GetBucket().GetString("InternalName", "");
      tactic.FromBucket(reader.GetBucket());
      ++count;
      if (tactic.m_InternalName.empty()) result.errors.push_back(path + ": a tactic has no InternalName");
      if (!tactic.m_TechRequirement.empty() && galaxy.Get().FindTechId(tactic.m_TechRequirement.c_str()) < 0)
        result.errors.push_back(path + ": " + tactic.m_InternalName + " needs the unknown technology \"" +
                                tactic.m_TechRequirement + "\"");
    }
    if (count == 0) result.errors.push_back(path + ": no invasion tactic (the first is the default)");
    result.counts.push_back({"invasion tactics", count});
  }
  log.MoveLinesTo(result.errors, path);
  return result;
}

datacheck::DataCheckRegistrar s_improvements("planet improvements", &CheckImprovements);
datacheck::DataCheckRegistrar s_customSystems("custom star systems", &CheckCustomSystems);
datacheck::DataCheckRegistrar s_invasionTactics("invasion tactics", &CheckInvasionTactics);

}  // namespace
