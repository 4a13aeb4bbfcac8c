// The scenario rules of a new (or loaded) game and the race customisation
// check.
#include "galaxy/galaxy_scenario.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/property_bucket.h"
#include "data/ability_options.h"
#include "data/campaign.h"
#include "data/data_folders.h"
#include "data/profile_reader.h"
#include "data/race_config.h"
#include "data/scenario.h"
#include "data/scenario_event.h"
#include "data/tech.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_treasury.h"
#include "empire/phrase_database.h"
#include "galaxy/data_files.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_new_game.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_victory.h"
#include "galaxy/game_setup.h"
#include "platform/safeguards.h"

namespace {

constexpr ULONG kScenarioMenaceRace = 13;
constexpr LONG kHostileStart = -1;
constexpr float kHostileAttitude = 100.0f;

// Both empires start towards each other as the scenario says; a hostile
// start is a war with the attitude at its worst.
void StartRelation(classCivilization& a, classCivilization& b, LONG relation) {
  if (relation == kHostileStart) {
    a.AI().SetAttitudeValue(static_cast<ULONG>(b.m_PlayerID), kHostileAttitude);
    b.AI().SetAttitudeValue(static_cast<ULONG>(a.m_PlayerID), kHostileAttitude);
    relation = static_cast<LONG>(classCivilization::RELATION_WAR);
  }
  a.Relations().SetRelation(static_cast<ULONG>(b.m_PlayerID), static_cast<DWORD>(relation));
  b.Relations().SetRelation(static_cast<ULONG>(a.m_PlayerID), static_cast<DWORD>(relation));
}

// The flavour-topic reader of a scenario's conversation file: its topics
// are the scenario's own, searched before the standard ones (kept by the
// galaxy in use; none without one).
int ReadScenarioTopics(const pugi::xml_node& document) {
  return g_pGalaxy != nullptr ? LoadTopics(ScenarioTopics(), document) : 0;
}

// The scenario's own conversation topics, from the language folder's file
// of the name it gives. The name comes from the scenario file, so it must
// name a file of that folder and nothing outside it.
void LoadScenarioConversation(const CScenario& rules) {
  const std::string name = rules.GetConversationFile();
  if (name.empty()) return;
  if (!IsPlainEntryName(name)) {
    DebugMessage("The scenario's conversation file \"%s\" is not a file name of the language folder",
                 name.c_str());
    return;
  }
  ReadTranslationFile(GetDataSetFolders(false).language + name, &ReadScenarioTopics);
}

// The texts in the configured language, from the language folder's copy of
// the scenario's file; nothing to read in English or outside a data folder.
// The base game does not localize scenario texts.
void ReadLanguageTexts(CScenario& rules, const std::string& file) {
  if (IsBaseEdition()) return;
  const std::string translated = GetLanguageCopyOf(file);
  if (!translated.empty()) rules.ReloadTexts(translated.c_str());
}

// The empty scenario topics and then the conversation file's: an earlier
// game's topics never answer for this scenario.
void ReplaceScenarioTopics(const CScenario& rules) {
  ClearScenarioTopics();
  LoadScenarioConversation(rules);
}

// Whether a path a saved game names lies inside an English data folder of
// this install, with no ".." that could lead out of it. The saved game is
// outside input: its path is only ever read as one of the game's own files.
bool IsInstalledEnglishFile(const std::string& path) {
  for (const bool online : {false, true}) {
    const std::string english = GetDataSetFolders(online).english;
    if (path.size() <= english.size() || path.compare(0, english.size(), english) != 0) continue;
    const std::string rest = "/" + path.substr(english.size()) + "/";
    return rest.find("/../") == std::string::npos && rest.find("\\") == std::string::npos;
  }
  return false;
}

}  // namespace

void GalaxyScenario::ReadScenarioTextsAfterLoad() {
  // A campaign's title, prologue and epilogue as a new game reads them: its
  // file's and then its language copy's, not the language it was saved in.
  if (CCampaign* campaign = GetCampaign()) {
    const std::string& path = campaign->GetFilePath();
    if (IsInstalledEnglishFile(path)) {
      campaign->ReloadTexts(path.c_str());
      const std::string translated = GetLanguageCopyOf(path);
      if (!translated.empty()) campaign->ReloadTexts(translated.c_str());
    } else if (!path.empty()) {
      DebugMessage(
          "Saved game: the campaign file \"%s\" is no file of the data folders; its saved texts stay",
          path.c_str());
    }
  }
  CScenario* rules = GetScenario();
  if (rules == nullptr) {
    ClearScenarioTopics();
    return;
  }
  // The saved texts are those of the language the game was saved in: the
  // file's own texts and then its language copy's, as a new game reads them.
  const std::string& file = rules->GetFilePath();
  if (IsInstalledEnglishFile(file)) {
    rules->ReloadTexts(file.c_str());
    ReadLanguageTexts(*rules, file);
  } else if (!file.empty()) {
    DebugMessage("Saved game: the scenario file \"%s\" is no file of the data folders; its saved texts stay",
                 file.c_str());
  }
  ReplaceScenarioTopics(*rules);
}

LONG GalaxyScenario::ApplyScenario(const char* path, CScenario* scenario) {
  if (scenario != nullptr) {
    SetScenario(scenario);
  } else {
    CCoreRef<CScenario> loaded = CCoreRef<CScenario>::Adopt(new CScenario());
    if (path != nullptr && !loaded->LoadFromFile(path))
      DebugMessage("The scenario %s held values that were refused", path);
    SetScenario(loaded.Get());
  }
  CScenario& rules = *GetScenario();
  // The texts in the configured language, from the language folder's copy
  // of the file (a scenario handed over without a path: its own file).
  ReadLanguageTexts(rules, path != nullptr && *path != '\0' ? path : rules.GetFilePath());
  for (ULONG i = 0; i < rules.GetEventCount(); ++i)
    if (auto* team = dynamic_cast<CTeamEliminationEvent*>(rules.GetEvent(i))) {
      team->SetScenario(&rules);
      team->BuildTeamList(Galaxy());
    }

  ReplaceScenarioTopics(rules);

  Galaxy().Settings().m_bRangeDisabled = rules.IsRangeDisabled();
  Galaxy().Settings().m_bMinorRacesEnabled = !rules.IsMinorDisabled();
  Galaxy().Settings().m_bEspionageDisabled = rules.IsEspionageDisabled();

  for (ULONG i = 0; i < static_cast<ULONG>(NUM_MAJOR_CIV_SLOTS); ++i)
    for (ULONG j = 0; j < static_cast<ULONG>(NUM_MAJOR_CIV_SLOTS); ++j) {
      if (i == j) continue;
      classCivilization* a = Galaxy().Empires().GetCivOfRace(i);
      classCivilization* b = Galaxy().Empires().GetCivOfRace(j);
      if (a != nullptr && b != nullptr) StartRelation(*a, *b, rules.GetStartingRelation(i, j));
    }
  if (classCivilization* menace = Galaxy().Empires().GetCivOfRace(RACE_ID_MENACE)) {
    for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_MAJOR_CIV_SLOTS); ++slot) {
      classCivilization* civ = Galaxy().GetCivilization(slot);
      if (civ == nullptr || civ->Banner().m_RaceID < 0 || civ->Banner().m_RaceID >= NUM_MAJOR_CIV_SLOTS)
        continue;
      StartRelation(
          *menace, *civ,
          rules.GetStartingRelation(kScenarioMenaceRace, static_cast<ULONG>(civ->Banner().m_RaceID)));
    }
  }

  const auto universe = [&](ULONG k) { return rules.GetUniverseSetting(k); };
  Galaxy().Settings().SetGalaxyModifier(CScenario::UNIVERSE_VELOCITY, universe(CScenario::UNIVERSE_VELOCITY) - 50);
  Galaxy().Settings().SetGalaxyModifier(CScenario::UNIVERSE_POPULATION_GROWTH,
                    universe(CScenario::UNIVERSE_POPULATION_GROWTH) - 50);
  Galaxy().Settings().SetGalaxyModifier(CScenario::UNIVERSE_MORALE, universe(CScenario::UNIVERSE_MORALE) - 50);
  Galaxy().Settings().SetGalaxyModifier(CScenario::UNIVERSE_SHIP_COST, 50 - universe(CScenario::UNIVERSE_SHIP_COST));
  Galaxy().Settings().SetGalaxyModifier(CScenario::UNIVERSE_STARBASE_LIMIT, universe(CScenario::UNIVERSE_STARBASE_LIMIT) - 50);
  Galaxy().Settings().SetGalaxyModifier(CScenario::UNIVERSE_INFLUENCE, universe(CScenario::UNIVERSE_INFLUENCE) - 50);
  Galaxy().Settings().SetTechRate(universe(CScenario::UNIVERSE_TECH_RATE) / 20);
  for (ULONG rule = 0; rule < CScenario::NUM_VICTORY_RULES; ++rule)
    Galaxy().Victory().m_VictoryRules[rule] = rules.GetVictoryRule(rule);

  classCivilization* menace = Galaxy().Empires().GetCivOfRace(RACE_ID_MENACE);
  const LONG funds =
      path != nullptr && *path != '\0' ? ProfileReader(path).GetInt("RULES", "StartingFunds", -1) : -1;
  if (funds != -1) {
    for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_MAJOR_CIV_SLOTS); ++slot)
      if (classCivilization* civ = Galaxy().GetCivilization(slot)) civ->Treasury().m_Treasury = funds;
    if (menace != nullptr) menace->Treasury().m_Treasury = std::max(menace->Treasury().m_Treasury, funds);
  }
  for (ULONG i = 0; i < rules.GetStartingTechCount(); ++i) {
    const char* name = rules.GetStartingTech(i);
    for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_MAJOR_CIV_SLOTS); ++slot)
      if (classCivilization* civ = Galaxy().GetCivilization(slot))
        civ->Research().GiveTechNamed(name, false, false, false);
    if (menace != nullptr) menace->Research().GiveTechNamed(name, false, false, false);
  }
  for (ULONG i = 0; i < rules.GetRestrictedTechCount(); ++i)
    if (classTech* tech = Galaxy().Techs().FindTech(rules.GetRestrictedTech(i))) tech->m_Disabled = 1;
  // The base game's scenarios give the menace its colours but no ship style.
  if (menace != nullptr) Galaxy().Creation().DressMenaceCiv(menace, !IsBaseEdition());
  return 1;
}

// ---- The race customisation check

namespace {

std::vector<LONG> NumberedLevels(const CPropertyBucket& race) {
  std::vector<LONG> levels;
  ReadNumberedAbilities(race, levels);
  return levels;
}

}  // namespace

LONG CheckRaceCustomizationPoints(const CPropertyBucket& race, const GameSetupRecord& setup) {
  const int raceId = race.GetInt("RaceID", RACE_ID_CUSTOM);
  const CPropertyBucket* base = GetGameRaceConfig(raceId);
  if (base == nullptr) base = GetRaceConfig(raceId);
  if (base == &race) return 0;
  if (setup.AbilityPointsLeft < 0 || base == nullptr) return 1;

  const std::vector<LONG> levels = NumberedLevels(race);
  const std::vector<LONG> baseLevels = NumberedLevels(*base);
  LONG total = 0;
  for (int j = 0; j < NUM_ABILITIES; ++j) {
    const LONG level = levels[static_cast<size_t>(j)];
    if (level < 0) return 1;
    // Level 0 is always allowed and free.
    if (level == baseLevels[static_cast<size_t>(j)]) {
      if (IsValidAbilityBonus(j, level)) total += GetAbilityBonusCost(j, level);
      continue;
    }
    const LONG asked = j == ABILITY_SPEED ? level / 10 : level;
    if (!IsValidAbilityBonus(j, asked)) return 1;
    total += GetAbilityBonusCost(j, asked);
  }
  if (total > base->GetInt("CustomizationPoints", DEFAULT_CUSTOMIZATION_POINTS)) return 1;

  if (g_pGalaxy != nullptr) {
    int values[NUM_ABILITIES] = {};
    int baseValues[NUM_ABILITIES] = {};
    g_pGalaxy->Techs().ReadRaceAbilityValues(race, values);
    g_pGalaxy->Techs().ReadRaceAbilityValues(*base, baseValues);
    for (int j = 0; j < NUM_ABILITIES; ++j)
      if (values[j] < 0 || values[j] != baseValues[j]) return 1;
  }

  std::vector<std::string> techs;
  race.GetValues("Tech", techs);
  if (techs.empty()) return 0;
  if (raceId != RACE_ID_CUSTOM) {
    std::vector<std::string> baseTechs;
    base->GetValues("Tech", baseTechs);
    std::sort(techs.begin(), techs.end());
    std::sort(baseTechs.begin(), baseTechs.end());
    return techs == baseTechs ? 0 : 1;
  }
  LONG cost = 0;
  for (const std::string& name : techs)
    if (const classTech* tech = g_pGalaxy != nullptr ? g_pGalaxy->Techs().FindTech(name.c_str()) : nullptr)
      cost += static_cast<LONG>(tech->m_Cost);
  return cost > CUSTOM_TECH_POINTS ? 1 : 0;
}

LONG CheckRaceCustomizationPointsByName(const char* name, const GameSetupRecord& setup) {
  const RaceConfig* race = FindRaceConfig(name);
  return race != nullptr ? CheckRaceCustomizationPoints(*race, setup) : 1;
}
