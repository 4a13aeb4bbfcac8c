/*
 * Turns a scenario INI file into the state of one CScenario and answers bounded queries about it.
 * LoadFromFile sets the base name first, then runs the section readers in a fixed order: ReadInfo
 * works out the file's menace race index, which ReadEvents needs to translate event races. Values
 * that fail a check are logged, replaced or left out and turn the result false, but reading goes
 * on. ReloadTexts can later lay another copy's texts over the loaded ones, matching events and
 * teams by position.
 */
#include "data/scenario.h"

#include <algorithm>

#include "core/debug_log.h"
#include "data/profile_reader.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

// Texts of a scenario file fill at most these buffers.
constexpr std::size_t kTextCapacity = 5000;
constexpr std::size_t kNameCapacity = 260;

// "PlayerRace" counts two races in the other order than the race table.
constexpr LONG kPlayerRaceOrder[NUM_SCENARIO_RACES] = {0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

// Index of the menace race in files written before the "Ovrel" race.
constexpr LONG kOldMorvanesRaceIndex = 11;

// The parameter is unsigned, so one comparison also refuses negatives: -1 arrives as 4294967295.
bool IsRace(ULONG race) { return race < static_cast<ULONG>(NUM_SCENARIO_RACES); }

std::string InfoText(const ProfileReader& file, const char* key, const char* defaultValue = "") {
  std::string text = file.GetText("INFO", key, defaultValue, kTextCapacity);
  ConvertBarsToNewlines(text);
  return text;
}

// The pointer belongs to the string in the list and lasts only until that entry or the list
// changes, as ReloadTexts can do to team names.
const char* NameAt(const std::vector<std::string>& names, ULONG index) {
  return index < names.size() ? names[index].c_str() : nullptr;
}

}  // namespace

CScenario::CScenario() { AddRef(); }

CScenario::~CScenario() = default;

bool CScenario::LoadFromFile(const char* path) {
  const ProfileReader file(path != nullptr ? path : "");
  m_Saved.filePath = file.Path();
  m_Saved.baseName = FileBaseName(path, kNameCapacity);
  bool ok = ReadInfo(file);
  // The call stands before && so that it runs even when an earlier step failed; with ok first, a
  // bad PlayerRace would leave the events unread. ReadInfo has to come earlier because it sets
  // m_MorvanesRaceIndex.
  ok = ReadEvents(file) && ok;
  ReadRaces(file);
  static const struct {
    const char* key;
    ULONG index;
  } kUniverseKeys[] = {{"TechRate", UNIVERSE_TECH_RATE},
                       {"Velocity", UNIVERSE_VELOCITY},
                       {"PopulationGrowth", UNIVERSE_POPULATION_GROWTH},
                       {"Morale", UNIVERSE_MORALE},
                       {"ShipCost", UNIVERSE_SHIP_COST},
                       {"StarbaseLimit", UNIVERSE_STARBASE_LIMIT},
                       {"Influence", UNIVERSE_INFLUENCE}};
  // Seven of the 36 settings have a key. The others stay as they were, while a listed key missing
  // from the file reads as 0.
  for (const auto& setting : kUniverseKeys)
    m_Saved.universe[setting.index] = file.GetInt("UNIVERSE", setting.key, 0);
  ok = ReadTechnologies(file) && ok;
  return ok;
}

bool CScenario::ReadInfo(const ProfileReader& file) {
  bool ok = true;
  LONG race = file.GetInt("INFO", "PlayerRace", 0);
  if (race < 0 || race >= NUM_SCENARIO_RACES) {
    DebugError("Scenario %s: [INFO] PlayerRace %d is not a race of 0..13; race 0 plays", file.Path().c_str(),
               race);
    race = 0;
    ok = false;
  }
  // The file's 2 becomes race 3 and its 3 becomes race 2; the other numbers stay as they are. The
  // range check above keeps this lookup inside the table.
  m_Saved.playerRace = kPlayerRaceOrder[race];

  std::string readable;
  MakeReadableName(readable, m_Saved.baseName.c_str());
  m_Saved.title = InfoText(file, "Title", readable.c_str());
  m_Saved.image = InfoText(file, "Image");
  m_Saved.introScenePath = InfoText(file, "IntroScenePath");
  m_Saved.victoryScenePath = InfoText(file, "VictoryScenePath");
  m_Saved.conversation = InfoText(file, "Conversation");
  m_SecondConversation = m_Saved.conversation;
  m_Saved.description = InfoText(file, "Description");
  m_Saved.victoryText = InfoText(file, "Victory");
  m_Saved.defeatText = InfoText(file, "Defeat");

  // Only the exact value 1 turns one of these flags on; 2 or -1 reads as off.
  m_Saved.minorColonize = file.GetInt("RULES", "MinorColonize", 0) == 1;
  m_Saved.minorInvade = file.GetInt("RULES", "MinorInvade", 0) == 1;
  m_Saved.disableRange = file.GetInt("RULES", "DisableRange", 0) == 1;
  m_Saved.disableMinor = file.GetInt("RULES", "DisableMinor", 0) == 1;
  m_Saved.disableEspionage = file.GetInt("RULES", "DisableEspionage", 0) == 1;
  // The victory rules keep the number itself. A file without these keys leaves conquest at 1 and
  // the other four at 0, in place of the five ones a new scenario starts with.
  m_Saved.victoryRules[VICTORY_CULTURAL] = file.GetInt("RULES", "CulturalVictory", 0);
  m_Saved.victoryRules[VICTORY_RESEARCH] = file.GetInt("RULES", "ResearchVictory", 0);
  m_Saved.victoryRules[VICTORY_ALLIANCE] = file.GetInt("RULES", "AllianceVictory", 0);
  m_Saved.victoryRules[VICTORY_AI_TECH] = file.GetInt("RULES", "AITech", 0);
  m_Saved.victoryRules[VICTORY_CONQUEST] = file.GetInt("RULES", "Conquest", 1);

  // Files from before the "Ovrel" race have no such key and put the menace
  // race at its index.
  m_MorvanesRaceIndex =
      file.GetInt("ACTIVE", "Ovrel", -1) == -1 ? kOldMorvanesRaceIndex : NUM_SCENARIO_RACES - 1;
  return ok;
}

bool CScenario::ReadEvents(const ProfileReader& file) {
  bool ok = true;
  const LONG stated = file.GetInt("EVENT", "count", 0);
  // The count is outside input: it may ask for no more events than the file
  // has sections for.
  const ULONG present = file.NumberedSectionBound("EVENT");
  ULONG count = stated > 0 ? static_cast<ULONG>(stated) : 0;
  // With a count of 8 and sections for 3 events, 3 are read; with a count of -2, none. Both cases
  // are logged and make the result false.
  if (stated < 0 || count > present) {
    DebugError("Scenario %s: [EVENT] count %d, but the file has EVENT sections for %u events",
               file.Path().c_str(), stated, present);
    count = stated < 0 ? 0 : present;
    ok = false;
  }
  for (ULONG i = 0; i < count; ++i) {
    const std::string section = plat::Format("EVENT%u", i);
    const LONG type = file.GetInt(section.c_str(), "type", -1);
    std::unique_ptr<CQVEvent> event = CQVEvent::Create(type);
    if (!event) {
      DebugError("Scenario %s: [%s] type %d is no event kind of 0..5; the event is left out",
                 file.Path().c_str(), section.c_str(), type);
      ok = false;
      continue;
    }
    event->ReadKeys(file, section.c_str());
    // The file's index for the menace race, 11 or 13 by the file's age, is swapped for a single
    // id. Team elimination events are passed over because their race field holds a team number,
    // and team 11 must stay team 11.
    if (event->GetKind() != EVENT_TEAM_ELIMINATION && event->GetRace() == m_MorvanesRaceIndex)
      event->SetRace(RACE_ID_MENACE);
    if (file.HasKey(section.c_str(), "description"))
      event->SetText(file.GetText(section.c_str(), "description", "", kTextCapacity));
    AddEvent(std::move(event));
  }
  return ok;
}

void CScenario::ReadRaces(const ProfileReader& file) {
  m_Saved.teamNumbers.clear();
  m_Saved.teamNames.clear();
  // Every team number is gathered before the relations are read, since a pair is compared through
  // both entries and the second race may come later in the table.
  for (LONG i = 0; i < NUM_SCENARIO_RACES; ++i) {
    m_Saved.teamNumbers.push_back(file.GetInt("TEAM", g_szScenarioRaceNames[i], 0));
    const std::string key = plat::Format("Name%d", i + 1);
    m_Saved.teamNames.push_back(file.GetText("TEAM", key.c_str(), "", kNameCapacity));
  }
  for (LONG i = 0; i < NUM_SCENARIO_RACES; ++i) {
    const char* race = g_szScenarioRaceNames[i];
    m_Saved.active[i] = file.GetInt("ACTIVE", race, 0);
    m_Saved.morality[i] = file.GetInt("MORALITY", race, 0);
    m_Saved.intelligence[i] = file.GetInt("INTELLIGENCE", race, 0);
    for (LONG j = 0; j < NUM_SCENARIO_RACES; ++j) {
      if (j == i) continue;
      // If Human's section gives Vorkash 5 and Vorkash's gives Human 3, the pair ends at 3 both
      // ways. A missing key counts as 0 and overwrites too.
      LONG value = file.GetInt(race, g_szScenarioRaceNames[j], 0);
      const LONG team = m_Saved.teamNumbers[i];
      // Team 0 means no team, so two races with 0 are not joined by it. Two races of team 2 get
      // relation 10 whatever their sections say.
      if (team != 0 && team == m_Saved.teamNumbers[j]) value = 10;
      // Both directions: the section of the race later in the table has the
      // last word on a pair.
      m_Saved.relations[i][j] = value;
      m_Saved.relations[j][i] = value;
    }
  }
}

bool CScenario::ReadTechnologies(const ProfileReader& file) {
  bool ok = true;
  auto readList = [&](const char* countKey, std::vector<std::string>& names) {
    names.clear();
    const LONG count = file.GetInt("TECHNOLOGY", countKey, 0);
    if (count < 0) {
      DebugError("Scenario %s: [TECHNOLOGY] %s %d is no count", file.Path().c_str(), countKey, count);
      ok = false;
      return;
    }
    // Only the numbered keys the section holds can give a name; missing and
    // empty ones are skipped.
    for (ULONG n : file.NumberedKeys("TECHNOLOGY", countKey)) {
      // Numbers run from 0 to count - 1. Leaving at the first larger one relies on NumberedKeys
      // giving them in rising order: with a count of 3 and keys 0, 2 and 7, names 0 and 2 are
      // read.
      if (n >= static_cast<ULONG>(count)) break;
      const std::string key = plat::Format("%s%u", countKey, n);
      std::string name = file.GetText("TECHNOLOGY", key.c_str(), "", kNameCapacity);
      if (!name.empty()) names.push_back(std::move(name));
    }
  };
  readList("Starting", m_Saved.startingTechs);
  readList("Restricted", m_Saved.restrictedTechs);
  return ok;
}

bool CScenario::ReloadTexts(const char* path) {
  const ProfileReader file(path != nullptr ? path : "");
  static const struct {
    const char* key;
    std::string SavedState::*text;
  } kTexts[] = {{"Title", &SavedState::title},
                {"Description", &SavedState::description},
                {"Victory", &SavedState::victoryText},
                {"Defeat", &SavedState::defeatText}};
  // HasKey guards each text, so one that the other copy lacks keeps its loaded wording instead of
  // turning empty.
  for (const auto& entry : kTexts)
    if (file.HasKey("INFO", entry.key)) m_Saved.*entry.text = InfoText(file, entry.key);

  // The language's copy may list more or fewer events than were loaded.
  const LONG stated = file.GetInt("EVENT", "count", 0);
  ULONG count = stated > 0 ? static_cast<ULONG>(stated) : 0;
  // The smallest bound wins: a stated 6, sections for 5 and 4 loaded events give 4, so m_Events[i]
  // below exists for every i.
  count = std::min({count, file.NumberedSectionBound("EVENT"), GetEventCount()});
  for (ULONG i = 0; i < count; ++i) {
    const std::string section = plat::Format("EVENT%u", i);
    if (file.HasKey(section.c_str(), "description"))
      m_Events[i]->SetText(file.GetText(section.c_str(), "description", "", kTextCapacity));
  }
  for (ULONG i = 0; i < m_Saved.teamNames.size() && IsRace(i); ++i) {
    const std::string key = plat::Format("Name%u", i + 1);
    if (file.HasKey("TEAM", key.c_str()))
      m_Saved.teamNames[i] = file.GetText("TEAM", key.c_str(), "", kNameCapacity);
  }
  return true;
}

LONG CScenario::GetStartingRelation(ULONG a, ULONG b) const {
  return IsRace(a) && IsRace(b) ? m_Saved.relations[a][b] : 0;
}

LONG CScenario::GetUniverseSetting(ULONG index) const {
  return index < NUM_UNIVERSE_SETTINGS ? m_Saved.universe[index] : 0;
}

LONG CScenario::GetVictoryRule(ULONG index) const {
  return index < NUM_VICTORY_RULES ? m_Saved.victoryRules[index] : 0;
}

LONG CScenario::IsRaceActive(ULONG race) const { return IsRace(race) ? m_Saved.active[race] : 0; }

LONG CScenario::GetRaceMorality(ULONG race) const { return IsRace(race) ? m_Saved.morality[race] : 0; }

LONG CScenario::GetRaceIntelligence(ULONG race) const {
  return IsRace(race) ? m_Saved.intelligence[race] : 0;
}

// Measured against the list and not the race table, because a new scenario has no team numbers
// until they are loaded.
LONG CScenario::GetTeamNumber(ULONG race) const {
  return race < m_Saved.teamNumbers.size() ? m_Saved.teamNumbers[race] : 0;
}

const char* CScenario::GetTeamName(ULONG race) const { return NameAt(m_Saved.teamNames, race); }

const char* CScenario::GetStartingTech(ULONG index) const { return NameAt(m_Saved.startingTechs, index); }

const char* CScenario::GetRestrictedTech(ULONG index) const { return NameAt(m_Saved.restrictedTechs, index); }

CQVEvent* CScenario::GetEvent(ULONG index) const {
  return index < m_Events.size() ? m_Events[index].get() : nullptr;
}

// Add events through here and not straight to the list, or a team elimination event would go
// without its scenario. The cast is valid only because the kind is tested first.
void CScenario::AddEvent(std::unique_ptr<CQVEvent> event) {
  if (event->GetKind() == EVENT_TEAM_ELIMINATION)
    static_cast<CTeamEliminationEvent&>(*event).SetScenario(this);
  m_Events.push_back(std::move(event));
}

std::string GetScenarioTitle(const char* path) {
  const ProfileReader file(path != nullptr ? path : "");
  std::string readable;
  MakeReadableName(readable, FileBaseName(path, kNameCapacity).c_str());
  return InfoText(file, "Title", readable.c_str());
}

// Only A to Z and a to z count as letters. Each later capital gets its own blank, so "USSFleet"
// becomes "U S S Fleet". The output is cleared first, so name must not point into it.
void MakeReadableName(std::string& out, const char* name) {
  out.clear();
  if (name == nullptr || *name == 0) return;
  auto isUpper = [](char c) { return c >= 'A' && c <= 'Z'; };
  auto isLower = [](char c) { return c >= 'a' && c <= 'z'; };
  const bool startsWithLetter = isUpper(name[0]) || isLower(name[0]);
  out += isLower(name[0]) ? static_cast<char>(name[0] - 'a' + 'A') : name[0];
  for (const char* p = name + 1; *p != 0; ++p) {
    if (startsWithLetter && isUpper(*p)) out += ' ';
    out += *p;
  }
}
