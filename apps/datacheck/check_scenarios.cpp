// Scenarios and campaigns: loads every scenario file of the English data
// folder's Scenarios and Campaigns folders and every campaign through the
// game's readers, and checks what they name: starting and restricted
// technologies are in the technology tree, events name races of the race
// table, every mission's scenario lies beside its campaign file, and every
// mission's map (beside the campaign, else in Data/CustomMaps) reads with
// the map readers, and a scenario's conversation file is a topic file of
// the English folder. Every line a reader logs is an error.
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "data/campaign.h"
#include "data/data_folders.h"
#include "data/scenario.h"
#include "data/tech.h"
#include "data/xml_file.h"
#include "empire/phrase_database.h"
#include "galaxy/galaxy_techs.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

struct Found {
  std::string path;
  std::string shown;
};

std::vector<Found> FilesIn(const datacheck::CheckContext& context, const char* folder, const char* pattern) {
  std::vector<Found> out;
  const std::string relative = std::string("Data/English/") + folder;
  for (const std::string& name : plat::ListFolder(context.installFolder + "/" + relative, pattern))
    out.push_back({context.installFolder + "/" + relative + "/" + name, relative + "/" + name});
  return out;
}

void CheckTechList(const CScenario& scenario, const char* key, bool restricted, const std::string& shown,
                   std::vector<std::string>& errors) {
  const ULONG count = restricted ? scenario.GetRestrictedTechCount() : scenario.GetStartingTechCount();
  for (ULONG i = 0; i < count; ++i) {
    const char* tech = restricted ? scenario.GetRestrictedTech(i) : scenario.GetStartingTech(i);
    if (!g_pGalaxy->Techs().FindTech(tech, true))
      errors.push_back(shown + ": [TECHNOLOGY] " + key + " names unknown technology '" + tech + "'");
  }
}

// The game reads a scenario's conversation topics from the language
// folder's file of that name.
void CheckConversation(const datacheck::CheckContext& context, const CScenario& scenario, const Found& file,
                       datacheck::CheckResult& result) {
  const std::string name = scenario.GetConversationFile();
  if (name.empty()) return;
  if (!IsPlainEntryName(name)) {
    result.errors.push_back(file.shown + ": [INFO] Conversation '" + name +
                            "' is no file name of Data/English");
    return;
  }
  const std::string path = context.installFolder + "/Data/English/" + name;
  if (!plat::FileExists(path)) {
    result.errors.push_back(file.shown + ": [INFO] Conversation '" + name + "' has no file in Data/English");
    return;
  }
  pugi::xml_document doc;
  if (!datacheck::ParseXml(path, doc, result)) return;
  TopicList topics;
  if (LoadTopics(topics, doc) == 0)
    result.errors.push_back(file.shown + ": [INFO] Conversation '" + name + "' holds no Topic below Topics");
}

int CheckScenario(const datacheck::CheckContext& context, const Found& file, datacheck::CheckResult& result) {
  datacheck::LogCapture log;
  // A new scenario holds its creator's reference already.
  const CCoreRef<CScenario> scenario = CCoreRef<CScenario>::Adopt(new CScenario());
  scenario->LoadFromFile(file.path.c_str());
  log.MoveLinesTo(result.errors, file.shown);
  CheckTechList(*scenario, "Starting", false, file.shown, result.errors);
  CheckTechList(*scenario, "Restricted", true, file.shown, result.errors);
  CheckConversation(context, *scenario, file, result);
  for (ULONG i = 0; i < scenario->GetEventCount(); ++i) {
    const CQVEvent* event = scenario->GetEvent(i);
    if (event->GetKind() != EVENT_TEAM_ELIMINATION && ScenarioRaceName(event->GetRace()) == nullptr)
      result.errors.push_back(
          file.shown + plat::Format(": [EVENT%u] race %d is no race of the race table", i, event->GetRace()));
  }
  return static_cast<int>(scenario->GetEventCount());
}

// A mission's map lies beside its campaign, else among the install's
// custom maps; "" when neither holds it.
std::string FindMissionMap(const datacheck::CheckContext& context, const std::string& folder,
                           const std::string& map) {
  for (const std::string& candidate :
       {folder + map + ".qv2map", context.installFolder + "/Data/CustomMaps/" + map + ".qv2map"})
    if (plat::FileExists(candidate)) return candidate;
  return "";
}

int CheckCampaign(const datacheck::CheckContext& context, const Found& file, datacheck::CheckResult& result) {
  datacheck::LogCapture log;
  const CCoreRef<CCampaign> campaign = CCoreRef<CCampaign>::Adopt(new CCampaign());
  campaign->Load(file.path.c_str());
  log.MoveLinesTo(result.errors, file.shown);
  // Mission files lie beside the campaign file.
  const std::string folder = file.path.substr(0, file.path.rfind('/') + 1);
  const ULONG missions = campaign->GetMissionCount();
  for (ULONG i = 0; i < missions; ++i) {
    const std::string section = plat::Format("[Mission%u]", i);
    const std::string scenario = campaign->GetMissionScenario(i);
    if (!scenario.empty() && !plat::FileExists(folder + scenario + ".qv2scenario"))
      result.errors.push_back(file.shown + ": " + section + " Scenario '" + scenario + "' has no file " +
                              scenario + ".qv2scenario beside the campaign");
    const std::string map = campaign->GetMissionMap(i);
    if (map.empty()) continue;
    const std::string mapPath = FindMissionMap(context, folder, map);
    if (mapPath.empty())
      result.errors.push_back(file.shown + ": " + section + " Map '" + map + "' has no file " + map +
                              ".qv2map beside the campaign or in Data/CustomMaps");
    else
      datacheck::CheckCustomMapFile(mapPath, file.shown + " " + section + " Map '" + map + "'",
                                    result.errors);
  }
  return static_cast<int>(missions);
}

datacheck::CheckResult CheckScenarios(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  // Technology names are checked against the tree the loader read (the
  // pass's galaxy is g_pGalaxy while the checks run).
  int scenarios = 0, events = 0, campaigns = 0, missions = 0;
  for (const char* folder : {"Scenarios", "Campaigns"})
    for (const Found& file : FilesIn(context, folder, "*.qv2scenario")) {
      events += CheckScenario(context, file, result);
      ++scenarios;
    }
  for (const Found& file : FilesIn(context, "Campaigns", "*.qv2campaign")) {
    missions += CheckCampaign(context, file, result);
    ++campaigns;
  }
  result.counts.push_back({"scenarios", scenarios});
  result.counts.push_back({"events", events});
  result.counts.push_back({"campaigns", campaigns});
  result.counts.push_back({"missions", missions});
  return result;
}

datacheck::DataCheckRegistrar s_registerScenarios("scenarios and campaigns", &CheckScenarios);

}  // namespace
