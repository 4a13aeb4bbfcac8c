// Data checks of the technology tree, races, ability options, political
// parties, random events, Rovere Zavozuz issues and star types, as the
// loader read them: what the rules look up must be there, and what one
// record names must exist.

#include <set>
#include <string>
#include <vector>

#include "ai/ai_civilization.h"
#include "apps/datacheck/datacheck.h"
#include "data/ability_options.h"
#include "data/game_definitions.h"
#include "data/political_party.h"
#include "data/race_config.h"
#include "data/tech.h"
#include "empire/civilization_topics.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_techs.h"
#include "platform/safeguards.h"

namespace {

// Judges the tree by what the loader put into the galaxy, not by the XML. The two counts are only
// reported; the one thing that can fail is a special technology that did not resolve. Its messages
// name the kind's main file.
datacheck::CheckResult CheckTechTree(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const classGalaxy& galaxy = *context.galaxy;
  const std::string file = datacheck::MainFileOf(context, "TechTree").shown;
  int researchable = 0;
  // The null test must come before m_Researchable is read. An index without a technology adds 0
  // here, yet still counts in the total reported as "technologies".
  for (LONG i = 0; i < galaxy.Techs().GetTechCount(); ++i)
    researchable +=
        galaxy.Techs().GetTech(i, true) != nullptr && galaxy.Techs().GetTech(i, true)->m_Researchable ? 1 : 0;
  result.counts.push_back({"technologies", static_cast<int>(galaxy.Techs().GetTechCount())});
  result.counts.push_back({"researchable", researchable});
  // A negative id marks a special technology that was not found. The same index picks the id and
  // its name, so both tables must keep the same order and length.
  for (int i = 0; i < classGalaxy::SPECIAL_TECH_COUNT; ++i)
    if (galaxy.Techs().GetSpecialTechId(i) < 0)
      result.errors.push_back(file + ": no technology named \"" + GalaxyTechs::s_SpecialTechNames[i] + "\"");
  return result;
}

// Reads the race lists the galaxy's definitions hold. The personality rule covers m_RaceConfigs
// alone, while the starting technologies are checked for minor races too.
datacheck::CheckResult CheckRaces(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const classGalaxy& galaxy = *context.galaxy;
  const CGameDefinitions& defs = galaxy.Definitions();
  const std::string file = datacheck::MainFileOf(context, "RaceConfig").shown;
  if (defs.m_GameRaceConfigs.empty()) result.errors.push_back(file + ": no playable race");
  result.counts.push_back({"playable races", static_cast<int>(defs.m_RaceConfigs.size())});
  result.counts.push_back({"minor races", static_cast<int>(defs.m_MinorRaceConfigs.size())});
  // An empire takes personality codes 0..11 only; each playable race's
  // code is counted, so a data set shows which AI classes can play at all.
  std::set<LONG> personalities;
  for (const RaceConfig& race : defs.m_RaceConfigs) {
    // A race that gives no AIPersonality is judged as AI_PERSONALITY_GENERAL, so leaving it out is
    // no error in itself.
    const LONG personality = race.GetInt("AIPersonality", AI_PERSONALITY_GENERAL);
    // The upper bound is exclusive: with 12 personalities, 11 passes and 12 is reported as outside
    // 0..11. Only codes in range reach the set.
    if (personality < 0 || personality >= classCivilization::NUM_AI_PERSONALITIES)
      result.errors.push_back(file + ": race " + race.GetString("Name", "?") + " names AI personality " +
                              std::to_string(personality) + ", outside 0.." +
                              std::to_string(classCivilization::NUM_AI_PERSONALITIES - 1));
    else
      personalities.insert(personality);
  }
  // The set counts distinct codes, so races with the codes 3, 3 and 7 give 2.
  result.counts.push_back({"AI personalities of playable races", static_cast<int>(personalities.size())});
  // Starting technologies must name technologies of the tree.
  for (const RaceConfigList* list : {&defs.m_RaceConfigs, &defs.m_MinorRaceConfigs}) {
    for (const RaceConfig& race : *list) {
      // A fresh list for each race keeps one race's technologies out of the next one's messages.
      // Unlike the cross-reference check, this one makes no exception for "None" or
      // "ImpossibleTech": every name has to be found.
      std::vector<std::string> names;
      race.GetValues("Tech", names);
      for (const std::string& name : names)
        if (!galaxy.Techs().FindTech(name.c_str(), true))
          result.errors.push_back(file + ": race " + race.GetString("Name", "?") +
                                  " starts with unknown tech " + name);
    }
  }
  return result;
}

// The options come from GetAbilityBonusOption, not from the context's galaxy; the context only
// supplies the file name for the messages.
datacheck::CheckResult CheckAbilityBonuses(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::vector<datacheck::DataFileRef> files = datacheck::FilesOfKind(context, "AbilityBonuses");
  // The fixed name gives the messages a file to point at when none was read, as front() must not
  // be called on an empty list.
  const std::string file =
      files.empty() ? std::string("Data/English/AbilityBonuses.xml") : files.front().shown;
  // A missing file does not end the check; the loop below still runs and the count is still
  // reported.
  if (files.empty()) result.errors.push_back(file + ": missing");
  int abilities = 0;
  for (int i = 0; i < NUM_ABILITIES; ++i) {
    const AbilityOption* o = GetAbilityBonusOption(i);
    // An ability without an option is skipped without an error, so the reported count can be lower
    // than NUM_ABILITIES.
    if (o == nullptr) continue;
    ++abilities;
    // Compares the declared level count with the levels actually held: 4 declared and 3 given is
    // an error, and so is the reverse.
    if (o->GetLevelCount() != o->m_LevelCount)
      result.errors.push_back(file + ": ability " + o->m_Name + " declares " +
                              std::to_string(o->m_LevelCount) + " levels and gives " +
                              std::to_string(o->GetLevelCount()));
  }
  result.counts.push_back({"abilities", abilities});
  return result;
}

// Mostly reports how many records of four kinds were registered; a count of zero is no error here.
// The only rule concerns the parties' opponents.
datacheck::CheckResult CheckBucketKinds(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const classGalaxy& galaxy = *context.galaxy;
  result.counts.push_back(
      {"political parties", static_cast<int>(galaxy.Registries().GetPoliticalPartyCount())});
  result.counts.push_back(
      {"random event types", static_cast<int>(galaxy.Registries().GetRandomEventTypeCount())});
  result.counts.push_back({"Rovere Zavozuz issues", static_cast<int>(galaxy.Registries().GetRZIssueCount())});
  result.counts.push_back({"star types", static_cast<int>(galaxy.Techs().GetStarTypeCount())});

  const std::string parties = datacheck::MainFileOf(context, "PoliticalParties").shown;
  // Walks the linked list of parties; GetNext needs the cast back to the party type. An empty
  // m_OpposingParty means no opponent is named and passes, while a name whose m_OpposingID is
  // still negative matched no party.
  for (classPoliticalPartyType* p = galaxy.Registries().GetFirstPoliticalParty(); p;
       p = static_cast<classPoliticalPartyType*>(p->GetNext()))
    if (p->m_OpposingParty[0] && p->m_OpposingID < 0)
      result.errors.push_back(parties + ": party " + p->m_InternalName + " opposes unknown party " +
                              p->m_OpposingParty);
  return result;
}

// These static objects register the checks while the program starts, so no other code here calls
// the functions.
datacheck::DataCheckRegistrar s_techs("tech tree", &CheckTechTree, datacheck::Scope::BaseAndMods);
datacheck::DataCheckRegistrar s_races("races", &CheckRaces, datacheck::Scope::BaseAndMods);
// Passes no scope and so takes the registrar's default, unlike the other three.
datacheck::DataCheckRegistrar s_abilities("ability options", &CheckAbilityBonuses);
datacheck::DataCheckRegistrar s_buckets("parties, events, issues, stars", &CheckBucketKinds,
                                        datacheck::Scope::BaseAndMods);

}  // namespace
