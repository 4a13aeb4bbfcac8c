// CivEspionage: espionage: spending, levels and agents.
//
// Reached as classCivilization::Espionage(); its state lives in the classCivilization object.
#pragma once

#include <memory>
#include <vector>

#include "data/game_types.h"
#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class classColony;
class classSpyAgent;

class CivEspionage : public CivPart {
 public:
  // The agent pool: a negative amount is ignored while none is available;
  // a positive one with countMade also counts as made.
  void AddAgents(LONG amount, bool countMade);
  // Agents against a slot (slots outside are ignored): a positive amount is
  // added; a negative one is added while the counter covers it, else the
  // counter becomes 0; 0 sets the counter to 0.
  void AddAgentsOnCiv(ULONG slot, LONG amount);
  LONG GetAgentsOnCiv(LONG slot) const;
  // The empire owns the records it is given.
  void AddOwnAgent(classSpyAgent* agent);
  void AddForeignAgent(classSpyAgent* agent);
  // Remove and free the first record of that tile and planet; false when
  // there is none.
  bool RemoveOwnAgent(LONG row, LONG column, LONG planetIndex);
  bool RemoveForeignAgent(LONG row, LONG column, LONG planetIndex);
  const std::vector<std::unique_ptr<classSpyAgent>>& GetOwnAgents() const { return m_Agents; }
  const std::vector<std::unique_ptr<classSpyAgent>>& GetForeignAgents() const { return m_ForeignAgents; }

  LONG GetEspionageSpending() const { return m_EspionageSpending; }
  // Held to 25 (35 with the spy super ability).
  void SetEspionageSpending(DWORD percent);
  // Level 0..4 toward the majors and the menace; 0 toward other slots.
  LONG GetEspionageLevel(LONG slot) const;
  void SetEspionageLevel(LONG slot, LONG level);
  // One turn of intelligence on the slot by the agents placed there.
  void AccumulateEspionage(LONG slot);
  // Once a turn: AccumulateEspionage on every slot with agents below level 4.
  void UpdateIntelligence();
  void AnnounceEspionageLevel(LONG slot);
  // The AI places an available agent on a tile of a foreign colony.
  void PlaceAgentOnPlanet(classColony* colony, LONG row, LONG column);
  // Spends an available agent to remove a foreign agent from a tile of an
  // own planet (spent even when the tile holds none): true when one went.
  bool NullifyAgentAt(LONG row, LONG column, LONG planetIndex);

  LONG m_EspionageSpending = 0;  // percent

  LONG m_EspionagePoints[NUM_CIV_SLOTS] = {};

  DWORD m_IntelTotal[NUM_CIV_SLOTS] = {};

  LONG m_EspionageBudget = 0;

  // Agents.
  LONG m_AgentsAvailable = 0;
  LONG m_AgentsMade = 0;
  LONG m_AgentProgress = 0;
  LONG m_AgentsOnCiv[NUM_CIV_SLOTS] = {};
  LONG m_EspionageLevel[NUM_CIV_SLOTS] = {};

  // Turns until the espionage money makes the next agent: -1 without a
  // budget, 0 once it is paid for.
  LONG GetTurnsToNextAgent();
  LONG GetAgentProgressPercent() const;
  // Entry i of the two lists of placed agents; null out of range.
  classSpyAgent* GetAgentListEntry(LONG index) const;
  classSpyAgent* GetPlacedAgent(LONG index) const;

  // The espionage budget of the turn, stored in m_EspionageBudget; none
  // until espionage spends.
  LONG GetEspionageBudget();
  // The price of the next agent.
  DWORD GetAgentCost() const;

 private:
  friend class CivDefeat;
  friend class CivSaveRecord;
  friend class CivTreasury;
  friend class CivilizationState;
  explicit CivEspionage(classCivilization& civ);
  ~CivEspionage();

  std::vector<std::unique_ptr<classSpyAgent>> m_Agents;
  std::vector<std::unique_ptr<classSpyAgent>> m_ForeignAgents;

  // Puts the turn's budget toward the next agent and makes it once paid for
  // (the surplus returns to the treasury).
  void MakeAgentsFromBudget(LONGLONG budget);
};
