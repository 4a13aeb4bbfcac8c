// classCivilization: one empire's whole state and its per-turn rules.
//
// The galaxy owns one per occupied player slot and hands them out
// through classGalaxy::GetCivilization. Main thread, and the empire's own AI
// worker during the AI phases.
//
// The class grows topic by topic; each topic keeps its members in its own
// block below and its code in its own civilization_<topic>.cpp.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/core_unknown.h"
#include "core/owned_list.h"
#include "data/empire_records.h"
#include "data/game_types.h"
#include "platform/win_types.h"

class CFleet;
class CTradeRoute;
class IPlanetImprovement;
class MemBuffer;
class classPlanet;
class classSpyAgent;
class classStarShip;
class classStarbaseModule;
class classTradeGoodSlot;
class CShipStyle;
class QVObject;
class classShipTypes;

class classCivilization {
 public:
  classCivilization();
  // Virtual: the galaxy deletes the AI empire classes through this base.
  virtual ~classCivilization();
  classCivilization(const classCivilization&) = delete;
  classCivilization& operator=(const classCivilization&) = delete;

  // ---- Research and technologies (civilization_techs.cpp)

  // True when the empire knows the technology: id 0 always; points that
  // reached the research cost count as known (the entry becomes -1).
  bool HasTech(LONG id);
  // HasTech of the technology of that name; false for an unknown name.
  bool HasTechNamed(const char* name);
  // Whether the empire's ethics allow it to use the technology.
  bool IsTechAllowed(LONG id);
  bool IsTechAllowedNamed(const char* name);
  // True when every prerequisite is known.
  bool CanResearchTech(LONG id);
  // Sizes the research table to at least n entries, all 0 (entry 0 known).
  void ResetResearch(LONG n);
  // Marks a technology known without any other effect.
  void SetTechKnown(LONG id);
  LONG GetNumTechs() const { return m_NumTechs; }
  LONG GetTechPoints(LONG id) const;
  // One of the ETHICS_ codes.
  LONG GetEthicalType() const { return m_EthicalType; }
  void SetEthicalType(LONG type) { m_EthicalType = type; }
  // The count of technologies completed as research target (statistic 10).
  SHORT GetTechsResearchedStat() const { return m_TechsResearchedStat; }
  void SetTechsResearchedStat(SHORT count) { m_TechsResearchedStat = count; }

  LONG m_NumTechs = 0;
  // Research points per technology id; -1 (all bits set) means known.
  std::vector<LONG> m_TechPoints;
  LONG m_ResearchTarget = -1;
  SHORT m_TechsResearchedStat = 0;
  LONG m_EthicalType = ETHICS_UNDECIDED;

  // ---- end of research block

  // ---- Saved empire-side records: news, leases, trade-good slots
  // ---- (civilization_records.cpp)

  static constexpr int NUM_MESSAGE_SLOTS = 200;
  static constexpr int NUM_TRADE_GOOD_SLOTS = 50;
  // Writes the trade-good slots, the local player's messages in use and the
  // two lease lists, in that order.
  void SaveEmpireRecords(MemBuffer& buffer) const;
  // Reads what SaveEmpireRecords wrote. 0 on success; nonzero (logged) when a
  // count or a record does not fit.
  int LoadEmpireRecords(MemBuffer& in, DWORD version);
  ONNMessage* GetMessageSlot(int index) const;
  classTradeGoodSlot* GetTradeGoodSlot(int index) const;
  // The two lease lists (bought leases, running payments).
  KXOwnedList<classLease> m_Leases;
  KXOwnedList<classLease> m_Agreements;

 private:
  std::unique_ptr<ONNMessage[]> m_Messages;            // NUM_MESSAGE_SLOTS records
  std::unique_ptr<classTradeGoodSlot[]> m_TradeGoods;  // NUM_TRADE_GOOD_SLOTS records

 public:
  // ---- end of saved-records block

  // ---- Ships and designs (civilization_ships.cpp)

  // The race name hash by which designs record their owner: the
  // case-insensitive name hash of the display name, taken on the first call
  // and kept until ClearNameHash (a new game), so renaming the empire keeps
  // its designs. An empty name gives 0.
  LONG GetNameHash() const;
  void ClearNameHash() { m_bNameHashValid = false; }

  // The empire's ship style (owned by the galaxy). The getters log a warning
  // and answer null (-1) when it has none.
  CShipStyle* GetShipStyle() const { return m_pShipStyle; }
  void SetShipStyle(CShipStyle* style) { m_pShipStyle = style; }
  const char* GetShipStylePrefix() const;
  const char* GetShipStyleInternalName() const;
  LONG GetShipStyleID() const;

  // The AI's intelligence rating; top AI empires (above 95) build larger
  // hulls.
  DWORD GetAIIntelligenceRating() const { return m_ulAIIntelligenceRating; }
  void SetAIIntelligenceRating(DWORD rating) { m_ulAIIntelligenceRating = rating; }

 private:
  mutable LONG m_lNameHash = 0;
  mutable bool m_bNameHashValid = false;
  CShipStyle* m_pShipStyle = nullptr;
  DWORD m_ulAIIntelligenceRating = 0;

 public:
  // ---- end of ships block

  // ---- Planet improvements (civilization_improvements.cpp)

  // State code of the empire, one of the CIV_STATE_ codes (CIV_STATE_MAJOR
  // for a major empire in play); 0 before it is set up.
  LONG m_State = 0;
  // Special ids of the unique improvements this empire has placed: super
  // projects, galaxy achievements and trade goods. The planet surfaces insert
  // an id when they place such an improvement and erase it when it no longer
  // counts.
  std::set<DWORD> m_SuperProjectIds;
  std::set<DWORD> m_GalaxyAchievementIds;
  std::set<DWORD> m_TradeGoodIds;

  // The completed improvements on this empire's planets that the rules look
  // up by name. The colony code registers an improvement when it completes
  // on an owned planet and unregisters it when it is destroyed or the planet
  // changes hands; the list holds a reference (CCoreRef) on each.
  void AddOwnedImprovement(IPlanetImprovement* improvement);
  void RemoveOwnedImprovement(IPlanetImprovement* improvement);
  void ClearOwnedImprovements();
  // The first completed improvement of that internal name, null when none.
  IPlanetImprovement* FindOwnedImprovement(const char* internalName) const;
  // The galaxy-unique improvement (wonder) of that name that this empire
  // owns, null when none.
  IPlanetImprovement* GetOwnedWonder(const char* internalName) const;

  // True when the empire has a technology that makes the improvement
  // obsolete; also true without a database, for an unknown name or a record
  // past the end of the flags.
  bool IsImprovementObsolete(const char* internalName) const;
  // Sizes the flags for a database of count record indexes, all clear (done
  // when the empire is set up; records past the flags count as obsolete).
  void ResetImprovementObsolescence(LONG count);
  // Marks the record of that database index obsolete for this empire.
  void SetImprovementObsolete(LONG recordIndex, bool obsolete);
  // After the empire gains a technology: every improvement that the
  // technology makes available and that upgrades another one makes that
  // other one obsolete. The number of records marked.
  int MarkImprovementsObsoletedBy(LONG techId);

 private:
  std::vector<CCoreRef<IPlanetImprovement>> m_OwnedImprovements;
  std::vector<BYTE> m_ObsoleteImprovements;

 public:
  // ---- end of improvements block

  // ---- Race (civilization_race.cpp)

  // Identity and race settings, as the race files name them.
  LONG m_RaceID = 0;
  LONG m_PlayerID = 0;
  std::string m_Name;
  std::string m_DisplayName;
  std::string m_ShortEmpireName;
  std::string m_RaceLeader;
  std::string m_Homeworld;
  std::string m_Homestar;
  std::string m_Portrait;
  std::string m_Logo;
  std::string m_RobotImage;
  std::string m_RobotMovie;
  std::string m_DefaultTradePortrait;
  std::string m_DefaultTradeMovie;
  std::string m_FriendlyTradeMovie;
  std::string m_UnfriendlyTradeMovie;
  std::string m_RovereZavozuzMovie;
  std::string m_RaceMusic;
  std::string m_DialogueTag;
  std::string m_Description;
  std::string m_AbilitiesDescription;
  std::string m_ResearchAdvantage;
  // Internal name of the empire's ship style.
  std::string m_ShipStyleName;
  LONG m_CivType = CIV_TYPE_MINOR;
  LONG m_Alignment = ALIGNMENT_START;
  LONG m_GeneratedDescription = 0;
  LONG m_AIPersonality = 11;
  LONG m_PoliticalParty = 0;
  LONG m_ModuleStyle = 0;
  LONG m_CPUUsage = 0;
  LONG m_AIAbilities = 50;
  LONG m_Aggression = 50;
  LONG m_FinancialResources = 100;
  LONG m_SuperAbility = -1;
  DWORD m_RaceColor = 0;
  DWORD m_ShadowColor = 0;
  DWORD m_UndefendedStarColor = 0;
  DWORD m_DefendedStarColor = 0;
  DWORD m_SectorColor = 0;
  DWORD m_BaseColor = 0;
  DWORD m_TrimColor = 0;
  DWORD m_EngineColor = 0;
  DWORD m_InterfaceColor = 0;
  LONG m_RaceAbility[NUM_ABILITIES] = {};
  LONG m_AbilityAdjust[NUM_ABILITIES] = {};

  LONG GetRaceAbility(int index) const;
  LONG GetAbilityAdjustment(int index) const;
  // The current value of a race ability: the race's own value plus the
  // adjustment; 0 outside the ability indexes.
  LONG GetAbility(int index) const;
  LONG GetCPUUsage() const { return m_CPUUsage; }
  const char* GetResearchAdvantage() const { return m_ResearchAdvantage.c_str(); }

  // ---- end of race block

  // ---- Relations (civilization_relations.cpp)

  // Relation levels, each side keeping its own view: 0 no contact, 1 war,
  // 2..8 peace from worst to best, 9 allied, 10 same team.
  static constexpr DWORD RELATION_NONE = 0;
  static constexpr DWORD RELATION_WAR = 1;
  static constexpr DWORD RELATION_SELF = 5;
  static constexpr DWORD RELATION_ALLIED = 9;
  static constexpr DWORD RELATION_TEAM = 10;
  // 5 towards its own slot, 0 for a slot outside the slots, else the stored
  // level.
  DWORD GetRelation(ULONG slot) const;
  // Stores the level; a slot outside the slots or a level above 10 stores
  // nothing.
  void SetRelation(ULONG slot, DWORD level);
  // Both empires at war (relation 1 both ways); the declaring side records
  // +turn and the other -turn as the war's start.
  void DeclareWar(ULONG slot);
  bool IsAtWarWith(ULONG slot) const { return GetRelation(slot) == RELATION_WAR; }
  LONG m_WarDeclaredTurn[NUM_CIV_SLOTS] = {};
  LONG m_PeaceTurn[NUM_CIV_SLOTS] = {};

  DWORD m_Relation[NUM_CIV_SLOTS] = {};
  // 1 once the empire is out of the game; it keeps its slot and history.
  LONG m_Eliminated = 0;

  // ---- end of relations block
  // ---- The empire's standing: treasury, agents, records
  // ---- (civilization_state.cpp)
  //
  // These hold the empire's values as fields; the rules that change them
  // over a turn come with the empire rules.

  LONG GetTreasury() const { return m_Treasury; }
  void AddTreasury(LONG amount) { m_Treasury += amount; }

  // The agent pool: a negative amount is ignored while none is available;
  // a positive one with countMade also counts as made.
  void AddAgents(LONG amount, bool countMade);
  // Agents against a slot: a decrease below 0 stops at 0; other slots are
  // ignored.
  void AdjustAgentsAgainst(LONG slot, LONG amount);
  LONG GetAgentCount(LONG slot) const;
  // The empire owns the records it is given.
  void AddOwnAgent(classSpyAgent* agent);
  void AddForeignAgent(classSpyAgent* agent);
  // Remove and free the first record of that tile and planet; false when
  // there is none.
  bool RemoveOwnAgent(LONG row, LONG column, LONG planetIndex);
  bool RemoveForeignAgent(LONG row, LONG column, LONG planetIndex);
  const std::vector<std::unique_ptr<classSpyAgent>>& GetOwnAgents() const { return m_Agents; }
  const std::vector<std::unique_ptr<classSpyAgent>>& GetForeignAgents() const { return m_ForeignAgents; }

  // The strongest ship the empire ever had (value and name), kept for the
  // end-of-game summary.
  void RecordStrongestShip(LONG value, const char* name);
  LONG GetStrongestShipValue() const { return m_StrongestShipValue; }
  const std::string& GetStrongestShipName() const { return m_StrongestShipName; }

  // Whether the empire knows every technology a starbase module requires.
  bool MeetsTechRequirements(const classStarbaseModule* module);
  // Whether the empire may colonise the planet's habitability kind: kind 1
  // always, kinds 2..6 with the matching colonisation ability adjustment,
  // others never. With tell, a refusal is shown to the player.
  bool CanColonize(classPlanet* planet, bool tell);
  // The colonisation bonus factor of a habitability kind.
  float GetHabitabilityBonus(LONG kind) const;

  // News messages waiting for the empire (copies).
  void AddMessage(const ONNMessage& message);
  const std::vector<ONNMessage>& GetMessageQueue() const { return m_MessageQueue; }

  // Trade routes. Until the trade rules exist no route is ever made, so no
  // ship serves one.
  bool CreateTradeRoute(classStarShip* ship, classPlanet* planet);
  CTradeRoute* FindTradeRouteByShip(classStarShip* ship) const;
  void CancelTradeRoutesFrom(classPlanet* planet);
  void CancelTradeRoutesTo(classPlanet* planet);
  // After a conquest, the chance to take a technology from the slot; the
  // espionage rules come later, so it takes nothing.
  void TryStealTechnology(LONG slot);

  // ---- AI hooks: the plain empire declines each; the AI classes replace
  // them. Run by the AI worker for empires other than the local player's.
  virtual void PlanDiplomacyTurn() {}
  virtual void PlanResearchTurn() {}
  virtual void PlanMilitaryTurn() {}
  virtual void PlanProductionTurn() {}
  virtual void RetireFlaggedDesigns() {}
  // Forgets every reference to objects whose removed flag is set.
  virtual void DropRemovedReferences() {}
  virtual void PlaceRallyPoints() {}
  // Answers of the ship goal choice: none chosen.
  virtual classPlanet* ChooseInvasionTarget(classStarShip* ship) { return nullptr; }
  virtual QVObject* ChooseShipTarget(classStarShip* ship) { return nullptr; }
  virtual classPlanet* ChooseColonyTarget(classStarShip* ship) { return nullptr; }
  // A ship of this empire met an enemy planet it could not attack.
  virtual void OnShipBlockedByPlanet(classStarShip* ship, classPlanet* planet) {}
  // Warships of design roles made at a point; how many were made.
  virtual LONG SpawnShipGroup(LONG count, float x, float y, bool refreshDesigns) { return 0; }
  virtual void RefreshShipDesigns() {}
  virtual classShipTypes* GetDesignForRole(LONG role) { return nullptr; }

  LONG m_CivMet[NUM_CIV_SLOTS] = {};
  LONG m_Treasury = 0;
  LONG m_DebtTurns = 0;
  LONG m_Retired = 0;
  LONG m_Population = 0;
  LONG m_ColonyCount = 0;
  LONG m_RZMember = 0;
  // The empire's combat level: each level adds 10 % to the attack and the
  // defence of its ships.
  LONG m_CombatLevel = 0;
  LONG m_TradeEmbargo[NUM_CIV_SLOTS] = {};
  LONG m_NumTradeRoutes = 0;
  LONG m_AgentsAvailable = 0;
  LONG m_AgentsMade = 0;
  LONG m_AgentProgress = 0;
  LONG m_AgentsOnCiv[NUM_CIV_SLOTS] = {};
  LONG m_EspionageLevel[NUM_CIV_SLOTS] = {};
  LONG m_PlanetsLostTo[NUM_CIV_SLOTS] = {};
  LONG m_Statistics[9] = {};
  LONG m_Rank[9] = {};
  classPlanet* m_CapitalPlanet = nullptr;  // borrowed

 private:
  std::vector<std::unique_ptr<classSpyAgent>> m_Agents;
  std::vector<std::unique_ptr<classSpyAgent>> m_ForeignAgents;
  std::vector<ONNMessage> m_MessageQueue;
  LONG m_StrongestShipValue = 0;
  std::string m_StrongestShipName;

 public:
  // ---- end of standing block
};

// Writes one race file from an empire's settings (civilization_race.cpp).
// true when it was written.
bool WriteRaceXml(const char* path, classCivilization* civ);
