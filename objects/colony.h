// classColony: the economic record of an owned planet, in the galaxy's
// colony table at the planet's index: population, approval, production,
// research, taxes, the military build project and the fifteen bonus sums
// of its improvements.
//
// Units, by what they do:
//   colony.cpp              record, accessors, owner, population, turn update
//   colony_save.cpp         the saved record
//   colony_economy.cpp      the per-turn formulas (food, growth, approval,
//                           production and its shares, taxes, expenses)
//   colony_production.cpp   the military project, launching ships, social
//                           production into the surface's build queue
//   colony_improvements.cpp improvement effects on the bonus sums, the
//                           initial colony
//   colony_texts.cpp        the word on the street
//
// Numbers: every real turned into an integer truncates toward zero, and a
// NaN or infinite real counts as 0 (TruncToLong). The values the formulas
// say are kept in single precision are stored in a float before they are
// used again; that storage is part of the rules (a product of 49.9999989
// kept as a float is 50).
//
// What is saved, rebuilt and display-only: the saved record holds the
// fields listed in colony_save.cpp; the bonus sums (except the enhance
// count, bonus 12) and the starport and fleet-manager flags are rebuilt
// from the surface after a load; the planet link comes from the planet
// index; the colony value and the word on the street are recomputed.
//
// Ownership: the galaxy's colony table owns colonies. The planet, the
// waiting ship and the rally point are borrowed: the galaxy owns them and
// clears the links when they go. Threads: the main thread and the AI worker
// under the game-state lock.
#pragma once

#include <atomic>
#include <string>

#include "platform/win_types.h"

class IniFile;
class IPlanetImpDBRecord;
class IPlanetImprovement;
class IPlanetSurface;
class MemBuffer;
class QVObject;
class classCivilization;
class classPlanet;
class classShipTypes;
class classStar;
class classStarShip;

// Bonus categories of a colony (GetBonus), each the sum of one property of
// its finished improvements.
enum ColonyBonus : LONG {
  COLONY_BONUS_MANUFACTURE = 0,       // percent, "ManufactureBonus"
  COLONY_BONUS_MORALE = 1,            // "MoraleBonus"
  COLONY_BONUS_ECONOMIC = 2,          // percent, "EconomicBonus"
  COLONY_BONUS_PRESTIGE = 3,          // "PrestigeBonus"
  COLONY_BONUS_DEFENSE = 4,           // "PlanetaryDefenseBonus"
  COLONY_BONUS_STARSHIP = 5,          // percent, "StarshipQualityBonus"
  COLONY_BONUS_RESEARCH = 6,          // percent, "ResearchBonus"
  COLONY_BONUS_RESIST = 7,            // "ResistBonus"
  COLONY_BONUS_INDUSTRY = 8,          // points, "Industry"
  COLONY_BONUS_RESEARCH_POINTS = 9,   // points, "Research"
  COLONY_BONUS_MAINTENANCE = 10,      // "Maintenance"
  COLONY_BONUS_FOOD = 11,             // points, "Food"
  COLONY_BONUS_ENHANCE_COUNT = 12,    // finished improvements with an "EnhanceLevel"
  COLONY_BONUS_GROWTH = 13,           // percent, "PopulationGrowthBonus"
  COLONY_BONUS_FOOD_PRODUCTION = 14,  // percent, "FoodProductionBonus"
  NUM_COLONY_BONUSES = 15,
};

// Focus codes: which share of production the colony favours.
enum ColonyFocus : LONG {
  COLONY_FOCUS_NONE = 0,
  COLONY_FOCUS_MILITARY = 1,
  COLONY_FOCUS_SOCIAL = 2,
  COLONY_FOCUS_RESEARCH = 3,
};

// How the planet came to its current owner (the colony's acquisition kind).
enum ColonyAcquisition : LONG {
  ACQUIRED_COLONISED = 1,
  ACQUIRED_CONQUERED = 2,
  ACQUIRED_TRADED = 3,
  ACQUIRED_SURRENDERED = 4,
  ACQUIRED_REVOLTED = 7,
};

// The eight terms of an approval computation, as the planet windows show
// them. Each is kept in single precision.
struct ApprovalBreakdown {
  float moraleAbility = 0.0f;  // the owner's Morale ability
  float improvements = 0.0f;   // the colony's morale bonus (and a secret police)
  float planet = 0.0f;         // the planet's morale bonus
  float debt = 0.0f;           // the owner's turns in debt
  float planetClass = 0.0f;    // a pleasant planet above class 10
  float taxes = 0.0f;          // the owner's tax rate
  float crowding = 0.0f;       // population
  float senate = 0.0f;         // the senate's approval law
};

// A colony of the local player queues the same design again after a launch
// while this preference ("AutoBuild" of "GameOptions") is not 0. Atomic:
// the options screen may change it while the AI worker runs colonies.
extern std::atomic<LONG> g_lAutoBuild;
// Reads the preference into g_lAutoBuild (start-up and the options screen).
void ReadColonyOptions(IniFile& preferences);

class classColony {
 public:
  static constexpr LONG NUM_BONUSES = NUM_COLONY_BONUSES;
  static constexpr DWORD PROJECT_NAME_SIZE = 40;
  // A turn update never leaves fewer people than this.
  static constexpr LONG MIN_POPULATION = 5;

  classColony();
  ~classColony();
  classColony(const classColony&) = delete;
  classColony& operator=(const classColony&) = delete;

  // ---- Record and accessors (colony.cpp)

  // The planet link; null without one (every planet value then reads 0).
  classPlanet* GetPlanet() const { return m_pPlanet; }
  IPlanetSurface* GetPlanetSurface() const;
  LONG GetPlanetClass() const;
  classStar* GetStar() const;
  bool IsDefended() const;
  // The owner's empire; null when the slot holds none.
  classCivilization* GetOwnerCiv() const;
  LONG GetOwner() const { return m_lOwner; }
  // Bonus i of 0..14; 0 for any other index.
  LONG GetBonus(LONG category) const;
  // The planet's own bonus added to the colony's, by kind.
  LONG GetPlanetQualityBonus() const;
  LONG GetPopulationGrowthBonusTotal() const;
  LONG GetResearchBonusTotal() const;
  LONG GetMoraleBonusTotal() const;
  LONG GetEconomicBonusTotal() const;
  // The quality of every ship built here.
  LONG GetStarshipBonusTotal() const;
  LONG GetProductionBonusTotal();

  LONG GetPopulation() const { return m_lPopulation; }
  // Both set the population and post the population notification.
  void SetPopulation(LONG population);
  void AddPopulation(LONG amount);
  // The planet of the table entry; none for an index outside the table.
  void SetPlanetIndex(LONG index);
  // Hands the colony to another empire: the surface re-applies its owner
  // rules and both empires re-evaluate the planet.
  void SetOwner(LONG slot);
  // The acquisition record: turn (kept in 16 bits), kind, former owner.
  void RecordOwnerChange(LONG turn, LONG kind, LONG oldOwner);
  LONG GetAcquisitionYear() const;
  // Focus f, or none when f is already the focus.
  void ToggleFocus(LONG focus);
  // The senate's headquarters planet (law 21 names this planet): the one
  // colony whose planet's influence the galaxy raises.
  bool HasInfluenceBoost() const;
  // The senate's prison planet (law 20).
  bool IsRZPrison() const;
  // The rally point where finished ships go (null: none).
  void SetRallyDestination(QVObject* rallyPoint);
  // The rally point of that identifier; an unknown one leaves none.
  void SetRallyPointById(LONG id);
  QVObject* GetRallyDestination() const { return m_pRallyDestination; }
  // The design the military project names; null when none or unknown.
  classShipTypes* GetProjectDesign() const;
  LONG GetProjectTypeId() const;
  const char* GetMilitaryProject() const { return m_szMilitaryProject; }
  // The last ship type ordered here; null for none.
  const char* GetLastOrderedType() const;
  // Tells the surface of every other colony (only this owner's with
  // sameOwnerOnly) that the improvement was built.
  void NotifyColonies(IPlanetImprovement* improvement, bool sameOwnerOnly);
  // A technology made the record available: the surface queues its
  // upgrades (A) or its terrain enhancements (B) while the colony takes
  // such notices.
  void ForwardUnlockA(IPlanetImpDBRecord* record);
  void ForwardUnlockB(IPlanetImpDBRecord* record);
  // The planet's enhancement level rose to level: the enhance count grows
  // by the tiles that opened.
  void AdjustEnhanceCount(LONG level);
  // The ranking value: population / 100 + (approval XOR 2) + production.
  LONG CalcColonyValue();
  // Once per turn for a colony of a living empire.
  void UpdateTurn();

  // ---- Saved record (colony_save.cpp)
  // One length-prefixed record; returns the body length.
  DWORD Save(MemBuffer* buffer) const;
  // Reads a record body of size bytes into this fresh colony. 0 on success;
  // 1 (logged with the planet index) when the record is damaged, and the
  // caller drops the colony.
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);
  // Once the whole "Colonies" section and the designs are read: a project
  // naming a design that no longer exists is cleared, and the rally point is
  // found again by its identifier.
  void ResolveSavedReferences();

  // ---- Economy (colony_economy.cpp)
  LONG CalcFoodProduction() const;
  // The population limit: 20 for the menace race, else the food times
  // 1000, at most 100000.
  LONG CalcMaxPopulation() const;
  LONG CalcPopulationGrowth();
  // Approval 1..100, stored in the record; out (when given) receives the
  // breakdown. Without a planet: 0, the record untouched.
  LONG CalcApprovalDetailed(ApprovalBreakdown* out);
  LONG CalcApproval() { return CalcApprovalDetailed(nullptr); }
  LONG CalcProduction();
  DWORD GetSocialPart() const;
  DWORD GetMilitaryPart() const;
  DWORD GetResearchPart() const;
  // The shares of the turn; full: at a 100 % rate (the planet windows).
  LONG CalcSocialProduction(bool full);
  LONG CalcMilitaryProduction(bool full);
  LONG CalcResearchPoints(bool full);
  LONG CalcSocialProductionBonus(bool full);
  LONG CalcMilitaryProductionBonus(bool full);
  LONG CalcResearchBonus(bool full);
  // The social and military bonuses on the shares as the colony last stored
  // them, without computing the shares again (and so without storing
  // anything): what a display of an AI-test game shows. The Calc forms
  // compute the share, then answer these.
  LONG PeekSocialProductionBonus() const;
  LONG PeekMilitaryProductionBonus() const;
  // amount x (the production assist of the owner's economic starbases in
  // range) / 100.
  LONG GetStarbaseProductionAssist(LONG amount) const;
  LONG GetMiningBaseResearch() const;
  LONG GetMiningBaseMorale() const;
  LONG GetMiningBasePopulationGrowth() const;
  LONG GetMiningBaseIndustry() const;
  LONG GetMiningBaseIndustryUndiminished() const;
  LONG CalcTaxRevenue();
  LONG CalcPropagandaCost() const;
  LONG GetPropagandaSpending() const;
  LONG ApplyApprovalBoost(LONG amount);
  LONG CalcImprovementMaintenance() const;
  LONG CalcExpenses();
  // Share plus bonus at a full rate; the normal values are computed again
  // afterwards, so the record is left as it was.
  LONG CalcSocialAtFullRate();
  LONG CalcMilitaryAtFullRate();
  LONG CalcResearchAtFullRate();

  // ---- Production (colony_production.cpp)
  // Makes the design the military project (1), keeping the production put
  // in so far; refused (0, logged) without a starport, a free orbit slot or
  // the technologies.
  LONG BuildShip(classShipTypes* design, LONG aiRole);
  LONG BuildShipByName(const char* name, LONG aiRole);
  bool IsBuildingShipType(const classShipTypes* design) const;
  void CancelShipProjectIfType(const classShipTypes* design);
  // Marks the military project bought: 1 when it was. The caller charges
  // the price only after a non-zero answer.
  LONG PurchaseShip(LONG price);
  LONG CalcTurnsToBuildShip(const classShipTypes* design, LONG spent);
  LONG CalcTurnsToFinishProject();
  LONG CalcTurnsToBuildImprovement(IPlanetImprovement* improvement, LONG spent);
  // The same from the social production and share as last stored,
  // computing and storing nothing: what an observer's screen may show.
  LONG PeekTurnsToBuildImprovement(IPlanetImprovement* improvement, LONG spent) const;
  // The same for an improvement of the record not yet made.
  LONG CalcTurnsToBuildRecord(IPlanetImpDBRecord* record, LONG spent);
  // At a turn start, once the project is paid for: makes the ship and
  // launches it into orbit or into space. The ship while it waits for an
  // orbit slot, else null.
  classStarShip* LaunchCompletedShip();
  // Puts the waiting ship into the planet's first free orbit slot: 1 when
  // there is none, else 0 (also with nothing to place, or while a project
  // is being paid for).
  LONG DockAttachedShip();
  // The display name of the surface queue's current improvement; empty
  // when none.
  std::string GetSocialProjectName() const;
  // Adds social production to the current improvement: 1 when that
  // completed it.
  LONG ApplySocialProduction(LONG amount);
  // Finishes the current improvement at once (a purchase): 1 when it was
  // finished, else 0. The caller charges the price only after a non-zero
  // answer.
  LONG CompleteSocialProject();
  // A bought improvement: CompleteSocialProject, and the purchase told to
  // the story log with the amount the caller paid (-1 when nothing was).
  LONG FinishCurrentProject(LONG amountPaid);

  // ---- Improvement effects and the initial colony (colony_improvements.cpp)
  // A completed improvement's bonuses and yields, once for the whole
  // improvement and again for the share its tile multiplies. Apply and
  // Remove are exact opposites (the enhance count is only ever raised), as
  // are AddImprovementBonuses and RemoveImprovementBonuses, so any sequence
  // of additions and removals of one improvement leaves the sums as before.
  void ApplyImprovementEffects(IPlanetImprovement* improvement);
  void RemoveImprovementEffects(IPlanetImprovement* improvement);
  // The surface's incremental forms, while it builds on or frees a tile;
  // both answer CalcProduction.
  LONG AddImprovementBonuses(IPlanetImprovement* improvement, float multiplier, LONG kind);
  LONG RemoveImprovementBonuses(IPlanetImprovement* improvement, float multiplier, LONG kind);
  // Rebuilds the sums (all but the enhance count) from the surface.
  void RecalcFromImprovements();
  // Completed improvements of a kind: 1 industry, 2 economic, 3 research,
  // any other the rest.
  LONG CountImprovementsByKind(LONG kind);
  // The colony's first improvements on a new colony's surface.
  void SetupInitialColony();

  // ---- Texts (colony_texts.cpp)
  void BuildWordOnStreet();
  // Rebuilt first when a turn has passed since the last build.
  const std::string& GetWordOnStreet();

  // ---- The record (public to the rules, as the design has it)
  LONG m_lPopulation = 0;  // first field, as the planet reads it
  LONG m_lMorale = 0;      // approval percentage 1..100 (0 at creation)
  LONG m_lReserved0 = 0;
  LONG m_lIncome = 0;
  LONG m_lExpenses = 0;
  LONG m_lPlanetIndex = -1;
  LONG m_lOwner = -1;
  LONG m_lPlanetId = -1;  // the planet's index again; the senate's tax law names it
  LONG m_lProduction = 0;
  LONG m_Bonuses[NUM_BONUSES] = {};
  LONG m_lStarport = 0;  // a built improvement with "Starport" in its name stands here
  LONG m_lResearchTotal = 0;
  // A ship built here that waits for an orbit slot.
  classStarShip* m_pAttachedShip = nullptr;
  LONG m_lReserved1 = 0;
  char m_szMilitaryProject[PROJECT_NAME_SIZE] = {};
  char m_szPurchasedProject[PROJECT_NAME_SIZE] = {};
  LONG m_lMilitaryProgress = 0;
  LONG m_lProjectCost = 0;
  LONG m_lLastApproval = 50;
  LONG m_lMilitaryProduction = 0;
  LONG m_lMilitarySpending = 0;
  LONG m_lSocialProduction = 0;
  LONG m_lResearchPoints = 0;
  LONG m_lBankedMilitary = 0;  // made while nothing was built, kept for the next project
  LONG m_lSocialOverflow = 0;  // social production without a project, handed to military
  LONG m_lReserved2 = 0;
  // The computer owner's plan for the colony's improvements: the focus (0
  // not chosen yet, 1 industry, 2 economy, 3 research, 4 capital, 5 small
  // world) and four weights (general, industry, economy, research), which
  // the quota choosers read as quotas in percent. They stay with the colony
  // when it changes hands.
  LONG m_AIFocus = 0;
  LONG m_AIWeight[4] = {};
  // The last ship type ordered here: none, this colony's own military
  // project, or a copy of a design name read from a save. A copy, not a
  // reference to the design: a design can be deleted while the colony
  // still names it.
  enum LastOrderedKind : LONG { LAST_ORDERED_NONE = 0, LAST_ORDERED_PROJECT = 1, LAST_ORDERED_NAME = 2 };
  LONG m_lLastOrderedKind = LAST_ORDERED_NONE;
  std::string m_LastOrderedType;
  LONG m_lProjectAiRole = 0;
  LONG m_lReserved4 = 1;
  WORD m_wAcquisitionTurn = 0;
  LONG m_lAcquisitionKind = -1;
  LONG m_lAcquiredFrom = -1;
  LONG m_lInvasionTurn = -1;
  LONG m_lInvader = -1;
  DWORD m_ulPropagandaPercent = 0;
  DWORD m_ulApprovalBoostCap = 0;
  LONG m_lPurchased = 0;  // the purchased project is paid and waits for the turn start
  LONG m_lSpare5 = 0;
  LONG m_lRankValue = 0;  // CalcColonyValue's last result
  // Finished ships go into space instead of an orbit slot.
  LONG m_lLaunchFlag = 0;
  LONG m_lUnlockNoticeA = 1;
  LONG m_lSurfaceNotice = 1;
  LONG m_lFocus = COLONY_FOCUS_NONE;
  QVObject* m_pRallyDestination = nullptr;  // a rally point
  LONG m_lRallyPointId = -1;
  std::string m_WordOnStreet;
  LONG m_lTextsDirty = 1;
  LONG m_lWordOnStreetDirty = 1;
  LONG m_lApprovalBoost = 0;
  LONG m_lLoaded = 0;  // read from a save: no initial improvements
  BYTE m_bOrbitalFleetManager = 0;

 private:
  // The launch into space of a finished ship (LaunchCompletedShip).
  void LaunchIntoSpace(classStarShip& ship, const classShipTypes& design);
  // Turns to build what costs fullCost (industry: its "Industry") with spent
  // already put in; -1 without social production.
  LONG CalcTurnsToBuild(LONG fullCost, LONG industry, LONG spent);
  // The same at perTurn production a turn.
  LONG TurnsToBuildAt(long long perTurn, LONG fullCost, LONG industry, LONG spent) const;
  // What a completed improvement does to the colony, the empire and the
  // galaxy; replaced is the improvement that stood on its tile before.
  void OnImprovementBuilt(IPlanetImprovement* built, IPlanetImprovement* replaced);

  classPlanet* m_pPlanet = nullptr;
};
