// CScenario: the rules of one game read from a scenario file (".qv2scenario",
// an INI file): the races that take part and their teams, how they start
// towards each other, their morality and intelligence, which victories
// count, universe settings, starting and forbidden technologies, the texts
// and scenes of the start and the end, and the victory and defeat conditions
// (scenario events). Saved whole inside a saved game ("Scenario Data").
//
// Reference counted: a new scenario holds one reference, its creator's; the
// galaxy and the setup screens each hold their own, and the last Release
// deletes it with its events. Races are indexed by the scenario race table
// (scenario_event.h); files written before the "Ovrel" race existed have no
// [ACTIVE] "Ovrel" key and use index 11 for the menace race instead of 13.
//
// Scenario files and saved records are outside input: values outside their
// tables are logged and replaced by a safe one, counts are checked against
// the sections a file holds and the bytes a record holds, and a record that
// does not fit loads nothing. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/core_unknown.h"
#include "data/scenario_event.h"
#include "platform/win_types.h"

class MemBuffer;
class ProfileReader;
class classGalaxy;

class CScenario : public CCoreRefCount {
 public:
  static constexpr ULONG NUM_UNIVERSE_SETTINGS = 36;
  static constexpr ULONG NUM_VICTORY_RULES = 5;
  enum UniverseSetting : ULONG {
    UNIVERSE_VELOCITY = 3,
    UNIVERSE_MORALE = 4,
    UNIVERSE_POPULATION_GROWTH = 5,
    UNIVERSE_SHIP_COST = 7,
    UNIVERSE_TECH_RATE = 8,
    UNIVERSE_INFLUENCE = 9,
    UNIVERSE_STARBASE_LIMIT = 28
  };
  enum VictoryRule : ULONG {
    VICTORY_CULTURAL = 0,
    VICTORY_RESEARCH = 1,
    VICTORY_ALLIANCE = 2,
    VICTORY_AI_TECH = 3,
    VICTORY_CONQUEST = 4
  };

  // The defaults of an empty file; one reference, the caller's.
  CScenario();

  // Reads the whole file; a missing file reads as an empty one. False when
  // the file held something that had to be refused (each logged with the
  // file and the key); the scenario is usable either way.
  bool LoadFromFile(const char* path);
  // Takes the title, description, victory and defeat texts, the event
  // descriptions and the team names from another copy of the file (the
  // language's), each only where that copy has it.
  bool ReloadTexts(const char* path);

  // relations[a][b]; 0 for a race above 13.
  LONG GetStartingRelation(ULONG a, ULONG b) const;
  LONG GetUniverseSetting(ULONG index) const;
  LONG GetVictoryRule(ULONG index) const;
  LONG IsRaceActive(ULONG race) const;
  LONG GetRaceMorality(ULONG race) const;
  LONG GetRaceIntelligence(ULONG race) const;
  // The team number of a race; 0 (no team) for a race without an entry.
  LONG GetTeamNumber(ULONG race) const;
  const char* GetTeamName(ULONG race) const;
  bool IsRangeDisabled() const { return m_Saved.disableRange != 0; }
  bool IsMinorDisabled() const { return m_Saved.disableMinor != 0; }
  bool IsEspionageDisabled() const { return m_Saved.disableEspionage != 0; }
  bool IsMinorInvadeAllowed() const { return m_Saved.minorInvade != 0; }
  bool IsMinorColonizeAllowed() const { return m_Saved.minorColonize != 0; }
  LONG GetPlayerRace() const { return m_Saved.playerRace; }
  LONG GetMorvanesRaceIndex() const { return m_MorvanesRaceIndex; }
  // The index-th name; null past the end.
  const char* GetStartingTech(ULONG index) const;
  const char* GetRestrictedTech(ULONG index) const;
  ULONG GetStartingTechCount() const { return static_cast<ULONG>(m_Saved.startingTechs.size()); }
  ULONG GetRestrictedTechCount() const { return static_cast<ULONG>(m_Saved.restrictedTechs.size()); }

  const std::string& GetBaseName() const { return m_Saved.baseName; }
  const std::string& GetFilePath() const { return m_Saved.filePath; }
  const std::string& GetTitle() const { return m_Saved.title; }
  const std::string& GetImage() const { return m_Saved.image; }
  const std::string& GetIntroScenePath() const { return m_Saved.introScenePath; }
  const std::string& GetVictoryScenePath() const { return m_Saved.victoryScenePath; }
  const std::string& GetConversation() const { return m_Saved.conversation; }
  // A copy of the [INFO] "Conversation" file name (empty for none), for the
  // scenario rules that load its topics.
  std::string GetConversationFile() const { return m_Saved.conversation; }
  const std::string& GetSecondConversation() const { return m_SecondConversation; }
  const std::string& GetDescription() const { return m_Saved.description; }
  const std::string& GetVictoryText() const { return m_Saved.victoryText; }
  const std::string& GetDefeatText() const { return m_Saved.defeatText; }

  // The events in file order; the scenario owns them.
  ULONG GetEventCount() const { return static_cast<ULONG>(m_Events.size()); }
  CQVEvent* GetEvent(ULONG index) const;
  // The first event whose condition holds now; before it is returned the
  // scenario's own diplomacy topics are emptied. Null when none holds.
  // Asks the game state: galaxy/scenario_rules.cpp.
  CQVEvent* FindTriggeredEvent(const classGalaxy& galaxy);

  // Appends the whole state as one length-prefixed record; returns the
  // body's length.
  DWORD SaveState(MemBuffer& buffer) const;
  // Restores a record's body written with saveVersion. Lists are appended to.
  // 1 on success; 0 when the record does not fit (logged), and then nothing
  // of it is taken. consumed receives the bytes read.
  int LoadState(const void* data, DWORD size, DWORD& consumed, DWORD saveVersion);

 protected:
  ~CScenario() override;

 private:
  // Everything the saved record holds apart from the events. A load fills a
  // copy and takes it only when the whole record fits.
  struct SavedState {
    std::string baseName;  // at most 259 characters
    std::string filePath;
    LONG playerRace = 0;
    std::string title, image, introScenePath, victoryScenePath, conversation;
    std::string description, victoryText, defeatText;
    BYTE minorInvade = 0;
    BYTE minorColonize = 0;
    std::vector<LONG> teamNumbers;  // one per race
    std::vector<std::string> teamNames;
    std::vector<std::string> startingTechs;
    std::vector<std::string> restrictedTechs;
    LONG universe[NUM_UNIVERSE_SETTINGS] = {};
    LONG relations[NUM_SCENARIO_RACES][NUM_SCENARIO_RACES] = {};
    LONG victoryRules[NUM_VICTORY_RULES] = {1, 1, 1, 1, 1};
    LONG active[NUM_SCENARIO_RACES] = {};
    LONG morality[NUM_SCENARIO_RACES] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    LONG intelligence[NUM_SCENARIO_RACES] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    BYTE disableRange = 0;
    BYTE disableMinor = 1;
    BYTE disableEspionage = 0;
  };

  void AddEvent(std::unique_ptr<CQVEvent> event);
  bool ReadInfo(const ProfileReader& file);
  bool ReadEvents(const ProfileReader& file);
  void ReadRaces(const ProfileReader& file);
  bool ReadTechnologies(const ProfileReader& file);
  static bool ReadRecord(MemBuffer& in, DWORD saveVersion, SavedState& state,
                         std::vector<std::unique_ptr<CQVEvent>>& events);

  SavedState m_Saved;
  std::vector<std::unique_ptr<CQVEvent>> m_Events;
  std::string m_SecondConversation;  // a second copy of the conversation, not saved
  LONG m_MorvanesRaceIndex = NUM_SCENARIO_RACES - 1;
};

// [INFO] Title of a scenario file (line breaks for "|"), else the readable
// form of its base name.
std::string GetScenarioTitle(const char* path);
// "bigRedWar" reads "Big Red War": the first character upper-cased, and,
// when the name starts with a letter, a blank before every capital after it.
// "2Fronts" stays "2Fronts".
void MakeReadableName(std::string& out, const char* name);
