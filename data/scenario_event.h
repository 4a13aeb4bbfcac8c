// Scenario events: the victory and defeat conditions of a scenario.
//
// CQVEvent is one condition: a kind (0..5), a race (a scenario race index,
// RACE_ID_MENACE for the menace race, or a team number for kind 5), the
// kind's own values, an outcome (0 defeat, 1 victory) and an optional text
// of its own. The scenario owns its events in file order and asks them every
// turn whether they hold (CScenario::FindTriggeredEvent).
//
// Values a file or a saved record gives outside the name tables (race,
// outcome, relation level, comparison) are kept as they are: they describe
// as "?" and never hold. Kinds 0, 3 and 4 ask about planets, agents on
// planets and ships, which the map objects answer (their Evaluate bodies are
// in galaxy/scenario_rules.cpp).
//
// Main thread only, like the victory check that evaluates them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/game_types.h"
#include "platform/win_types.h"

class CScenario;
class MemBuffer;
class ProfileReader;
class classGalaxy;

// The scenario race table: indexes 0..12 stand for player slots 0..12, 13
// for the menace empire ("Morvanes"). Its names are also the INI keys and
// section names of the scenario files.
constexpr LONG NUM_SCENARIO_RACES = 14;
extern const char* const g_szScenarioRaceNames[NUM_SCENARIO_RACES];
// The name of a race value (0..13, or RACE_ID_MENACE named like 13); null for
// any other value.
const char* ScenarioRaceName(LONG race);

// A diplomatic-relation event compares with one of ten relation levels
// (0 unknown ... 9 ally), lower (0) or higher (1).
constexpr LONG SCENARIO_RELATION_LEVELS = 10;
constexpr LONG SCENARIO_COMPARISONS = 2;

enum ScenarioEventKind : LONG {
  EVENT_PLANET_OWNER = 0,
  EVENT_PLAYER_ELIMINATION = 1,
  EVENT_DIPLOMATIC_RELATION = 2,
  EVENT_AGENT = 3,
  EVENT_SHIP = 4,
  EVENT_TEAM_ELIMINATION = 5,
  NUM_EVENT_KINDS = 6
};

class CQVEvent {
 public:
  virtual ~CQVEvent() = default;
  CQVEvent(const CQVEvent&) = delete;
  CQVEvent& operator=(const CQVEvent&) = delete;

  // A new event of the kind with its constructed values; null for a kind
  // outside 0..5.
  static std::unique_ptr<CQVEvent> Create(LONG kind);

  // The generated condition text.
  virtual void Describe(std::string& out) const = 0;
  // True when the condition holds now. The conditions read the galaxy and
  // the empires, so their bodies live with them (galaxy/scenario_rules.cpp).
  virtual bool Evaluate(const classGalaxy& galaxy) = 0;
  LONG GetOutcome() const { return m_Outcome; }

  LONG GetKind() const { return m_Kind; }
  LONG GetRace() const { return m_Race; }
  void SetRace(LONG race) { m_Race = race; }
  // The event's own text when it has one, else Describe.
  std::string GetText() const;
  const std::string& GetOwnText() const { return m_Text; }
  void SetText(const std::string& text) { m_Text = text; }

  // Reads the kind's keys from the "EVENT%d" section (the section's "type"
  // and "description" are the scenario's to read).
  void ReadKeys(const ProfileReader& file, const char* section);
  // The saved form: u32 kind, the kind's fields, the text (GetText).
  void Save(MemBuffer& out) const;
  // Reads one saved event. Null when the kind is unknown (nothing after it
  // can be read) or the record ends early; logged with record.
  static std::unique_ptr<CQVEvent> Load(MemBuffer& in, const char* record);

 protected:
  explicit CQVEvent(LONG kind) : m_Kind(kind) {}

  // One value of the kind, in saved order, with its scenario key.
  struct Field {
    const char* key;
    LONG* number;       // set for a number
    std::string* text;  // set for a text (at most 259 characters in a file)
  };
  // The kind's fields in saved order. Save reads through the pointers only.
  virtual std::vector<Field> Fields() = 0;

  // Names for values of the name tables; "?" outside them.
  const char* RaceName() const;
  const char* OutcomeName() const;
  bool HasValidRace() const { return ScenarioRaceName(m_Race) != nullptr; }
  bool HasValidOutcome() const { return m_Outcome == 0 || m_Outcome == 1; }
  // The empire slot registered for the event's race, -1 when none.
  LONG RaceSlot(const classGalaxy& galaxy) const;

  LONG m_Kind;
  std::string m_Text;
  LONG m_Race = -1;
  LONG m_Outcome = 0;
};

// Kind 0: the race (or an ally of it) owns the named planet.
class CPlanetOwnerEvent : public CQVEvent {
 public:
  CPlanetOwnerEvent() : CQVEvent(EVENT_PLANET_OWNER) {}
  void Describe(std::string& out) const override;
  bool Evaluate(const classGalaxy& galaxy) override;
  const std::string& GetPlanetName() const { return m_PlanetName; }

 protected:
  std::vector<Field> Fields() override;

 private:
  std::string m_PlanetName;
};

// Kind 1: the race's empire is eliminated.
class CPlayerEliminationEvent : public CQVEvent {
 public:
  CPlayerEliminationEvent() : CQVEvent(EVENT_PLAYER_ELIMINATION) {}
  void Describe(std::string& out) const override;
  bool Evaluate(const classGalaxy& galaxy) override;

 protected:
  std::vector<Field> Fields() override;
};

// Kind 2: the local player's relation towards the race is lower (comparison
// 0) or higher (1) than a level.
class CDiplomaticRelationEvent : public CQVEvent {
 public:
  CDiplomaticRelationEvent() : CQVEvent(EVENT_DIPLOMATIC_RELATION) {}
  void Describe(std::string& out) const override;
  bool Evaluate(const classGalaxy& galaxy) override;
  LONG GetRelationLevel() const { return m_RelationLevel; }
  LONG GetComparison() const { return m_Comparison; }

 protected:
  std::vector<Field> Fields() override;

 private:
  LONG m_RelationLevel = 0;
  LONG m_Comparison = 0;
};

// Kind 3: the race has at least a number of agents on the named planet.
class CAgentEvent : public CQVEvent {
 public:
  CAgentEvent() : CQVEvent(EVENT_AGENT) {}
  void Describe(std::string& out) const override;
  bool Evaluate(const classGalaxy& galaxy) override;
  const std::string& GetPlanetName() const { return m_PlanetName; }
  LONG GetAgentCount() const { return m_AgentCount; }

 protected:
  std::vector<Field> Fields() override;

 private:
  LONG m_AgentCount = 0;
  std::string m_PlanetName;
};

// Kind 4: a ship or fleet of the race stands in a sector.
class CShipEvent : public CQVEvent {
 public:
  CShipEvent() : CQVEvent(EVENT_SHIP) {}
  void Describe(std::string& out) const override;
  bool Evaluate(const classGalaxy& galaxy) override;

 protected:
  std::vector<Field> Fields() override;

 private:
  LONG m_SectorX = 0;
  LONG m_SectorY = 0;
};

// Kind 5: every empire of a team is eliminated. The race field holds the
// team number. The slot list comes from the scenario that owns the event:
// built once, at the game's rule setup or on the first evaluation.
class CTeamEliminationEvent : public CQVEvent {
 public:
  CTeamEliminationEvent() : CQVEvent(EVENT_TEAM_ELIMINATION) {}
  void Describe(std::string& out) const override;
  bool Evaluate(const classGalaxy& galaxy) override;

  // The scenario whose teams the event asks about; it owns the event and so
  // outlives it. Null: the list stays empty.
  void SetScenario(const CScenario* scenario) { m_pScenario = scenario; }
  // For every ordered pair of different active races of the event's team
  // that start on one team (relation 10): the slot of the first, then of the
  // second. Slots can repeat.
  void BuildTeamList(const classGalaxy& galaxy);
  DWORD GetSlotCount() const { return static_cast<DWORD>(m_Slots.size()); }
  // Entries whose slot holds an eliminated empire.
  DWORD CountEliminated(const classGalaxy& galaxy) const;
  bool IsListBuilt() const { return m_bListBuilt; }

 protected:
  std::vector<Field> Fields() override;

 private:
  const CScenario* m_pScenario = nullptr;
  std::vector<LONG> m_Slots;
  bool m_bListBuilt = false;
};
