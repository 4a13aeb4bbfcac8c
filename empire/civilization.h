// classCivilization: one empire's whole state and its per-turn rules.
//
// The galaxy owns one per occupied player slot and hands them out
// through classGalaxy::GetCivilization; the race and custom-race screens
// build temporary ones of their own and delete them themselves. Main
// thread, and the empire's own AI worker during the AI phases.
//
// Ownership: the empire owns its message records and queue, its 50
// trade-good slot records, its 12 trade route records, its election record,
// its lease and payment lists, its espionage agents, its research table and
// its obsolete-improvement flags. It holds one reference on each treaty of
// its list (both parties hold one). Planets, colonies, ships, designs and
// the ship style are borrowed from the galaxy; role designs still waiting
// for publication are the empire's until the galaxy's design list takes
// them.
//
// Each topic keeps its members in its own block below and its code in its
// own civilization_<topic>.cpp; civilization_ai_slots.cpp holds the virtual
// operations that do nothing in every class (DoNothing, EmptyMethod and
// three queries that answer 0), and the AI's rules, the base behaviour of
// the other virtual operations among them, live in ai/.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/core_unknown.h"
#include "core/owned_list.h"
#include "data/empire_records.h"
#include "data/game_types.h"
#include "empire/zero_page_allocator.h"
#include "objects/object_types.h"
#include "platform/win_types.h"

class CComponentDef;
class CFleet;
class CShipStyle;
class CTradeRoute;
class IPlanetImprovement;
class ITreaty;
class MemBuffer;
class QVObject;
class classColony;
class classElection;
class classInvasionTacticType;
class IPlanetImpDBRecord;
class classRallyPoint;
class classPlanet;
class classShipTypes;
class classSpyAgent;
class classStarShip;
class classStarbaseModule;
class classTech;
class classTradeGoodSlot;

class classCivilization {
  // The saved record (civilization_save.cpp) reads and writes the private
  // tables too.
  friend class CivSaveRecord;

 public:
  // ---- Lifecycle and identity (civilization_lifecycle.cpp)

  // An empty empire. raceKind is the race slot number the galaxy creates
  // it for: below 13 it starts as the custom race with its pictures, from
  // 13 on as one of the five minor picture sets, drawn from the rule
  // generator. The race definition applied afterwards overwrites both. The
  // research table takes the installed galaxy's technology count (0 without
  // a galaxy).
  explicit classCivilization(DWORD raceKind = 0);
  // Frees everything owned; pending role designs are deleted, treaties are
  // told to end and given back. The AI classes share this destructor.
  virtual ~classCivilization();  // slot 0
  classCivilization(const classCivilization&) = delete;
  // Copies another empire's state onto this one, the way the custom race
  // screen keeps its edited race. The internal race name, dialogue tag,
  // the two descriptive texts, capital, contacts, agents and their
  // counters, super ability, unlock sets, treaties, leases, payments,
  // message queue, obsolete-improvement flags and name hash stay as they
  // were. The alignment is clamped to 100. Assigning to itself does nothing.
  classCivilization& operator=(const classCivilization& other);

  // Resets every per-game table for a new game: run by the galaxy right
  // after construction, by the events that make an empire during a game
  // and by the race screens on their temporary empires.
  void InitNewGame();

  // The texts below take null as the empty text.
  void SetDescription(const char* text);
  void SetAbilitiesDescription(const char* text);
  void SetDialogueTag(const std::string& tag);
  void SetResearchAdvantage(const char* text);
  // Personality codes 0..11; anything larger is ignored.
  void SetAIPersonality(DWORD code);
  // The robot picture (movie) path; with aligned the variant of the
  // empire's alignment band (39 and below evil, 40..60 neutral, 61 and up
  // good). The variant is worked out once and kept for the life of the
  // empire, so a later change of alignment does not change it; a picture
  // variant the graphics do not know falls back to the plain ".png".
  const char* GetRobotImage(bool aligned);
  const char* GetRobotMovie(bool aligned);
  // "Units"/"His", whatever the leader's gender.
  const char* GetLeaderPronoun() const;
  // The style's AI ship template text of type + index into out; without a
  // style out is left as it was and the miss is logged.
  void GetAIShipTemplateModel(std::string& out, DWORD type, DWORD index) const;
  // Values above 100 become 100.
  void SetAlignment(DWORD alignment);
  // 25 or more turns in debt.
  bool IsDeepInDebt() const { return m_DebtTurns >= DEEP_DEBT_TURNS; }
  // Whether the technology's ID is exactly the race's research advantage;
  // false for a technology the galaxy does not have.
  bool IsResearchAdvantageTech(LONG techIndex) const;

  static constexpr LONG DEEP_DEBT_TURNS = 25;
  static constexpr int NUM_AI_PERSONALITIES = 12;
  static constexpr int NUM_NAME_CHARS = 31;   // names of 32 bytes
  static constexpr int NUM_PATH_CHARS = 259;  // paths of 260 bytes

  // Identity: race, names, pictures, movies, colours.
  LONG m_RaceID = RACE_ID_CUSTOM;
  LONG m_PlayerID = 0;
  std::string m_Name;  // the internal race name, the race definitions' key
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
  std::string m_RobotImageAligned;  // cache of GetRobotImage(true)
  std::string m_RobotMovieAligned;  // cache of GetRobotMovie(true)
  std::string m_RaceMusic;
  LONG m_AIPersonality = 11;
  LONG m_LeaderGender = 1;
  std::string m_DialogueTag;
  LONG m_DialogueTagID = 12;
  std::string m_Description;
  LONG m_GeneratedDescription = 0;
  std::string m_AbilitiesDescription;
  std::string m_ResearchAdvantage;
  // One of the CIV_TYPE_ codes; the race definition's "CivType".
  LONG m_CivType = CIV_TYPE_MINOR;
  // Internal name of the empire's ship style.
  std::string m_ShipStyleName;
  DWORD m_RaceColor = 0xffc7b299;
  DWORD m_ShadowColor = 0xff808080;
  DWORD m_UndefendedStarColor = 0xff808080;
  DWORD m_DefendedStarColor = 0xffffffff;
  DWORD m_SectorColor = 0xffc7b299;
  LONG m_ModuleStyle = 0;
  DWORD m_BaseColor = 0xffffffff;
  DWORD m_TrimColor = 0xff000000;
  DWORD m_EngineColor = 0xff00ffff;
  DWORD m_InterfaceColor = 0xff00ccff;
  // Saved and loaded; nothing else reads it.
  LONG m_Reserved = 0;
  // 1 once the player has retired from the game.
  LONG m_Retired = 0;
  // 1 while the unlocks of granted technologies wait for the next turn.
  LONG m_NewTechAcquired = 0;
  // 1 once the empire is out of the game; it keeps its slot and history.
  LONG m_Eliminated = 0;
  // Written by the culture victory check: some living major empire is at
  // war with this one.
  LONG m_AtWarFlag = 0;
  // The empire it surrendered to, null before (borrowed).
  classCivilization* m_SurrenderedTo = nullptr;
  // Tables kept for the saved game's layout: the first is saved, the
  // second is not; both start all -1 and no rule reads them.
  static constexpr int NUM_RESERVED_SAVED_WORDS = 5000;
  static constexpr int NUM_RESERVED_WORDS = 6000;
  LONG m_ReservedSaved[NUM_RESERVED_SAVED_WORDS];
  LONG m_ReservedWords[NUM_RESERVED_WORDS];

 private:
  // Deletes the role designs still waiting for publication (the galaxy's
  // design list does not hold them yet) and clears the role slots.
  void DeletePendingRoleDesigns();
  // Tells every treaty still in force to end, then drops them all.
  void EndAllTreaties();
  // The end-of-game summary's record holders back to none.
  void ResetRecordHolders();

 public:
  // ---- end of lifecycle block

  // ---- Treaties (civilization_treaties.cpp)

  // Adds a reference and appends the treaty; 0 for null, else 1.
  LONG AddTreaty(ITreaty* treaty);
  // A copy of the list, each entry holding its own reference.
  void GetTreaties(std::vector<CCoreRef<ITreaty>>& out) const;
  // The per-turn upkeep: a treaty in force whose first party is this empire
  // recomputes its share; one no longer in force leaves the list and is
  // given back, and the walk goes on with the one that took its place.
  void UpdateTreaties();
  size_t GetTreatyCount() const { return m_Treaties.size(); }
  bool IsTreatyAvailableWith(LONG kind, classCivilization* other);
  // The first treaty in force of that kind whose second party or (unless
  // secondPartyOnly) first party is the slot's empire; null for none.
  ITreaty* FindActiveTreaty(LONG kind, LONG slot, bool secondPartyOnly) const;
  // Treaties of the kind (in force only, when asked) with this empire as
  // the first (second) party and, when given, other as the other party.
  LONG CountTreatiesAsFirstParty(LONG kind, const classCivilization* other, bool activeOnly) const;
  LONG CountTreatiesAsSecondParty(LONG kind, const classCivilization* other, bool activeOnly) const;
  LONG CountTreatiesAsFirstPartyBySlot(LONG kind, LONG slot, bool activeOnly) const;
  LONG CountTreatiesAsSecondPartyBySlot(LONG kind, LONG slot, bool activeOnly) const;
  // The amount this empire receives each turn from the sharing treaties in
  // force of a kind (TREATY_SHARE_ECONOMY, _RESEARCH) in which it is the
  // second party.
  LONG GetTreatyShareBonus(LONG kind);

 private:
  std::vector<CCoreRef<ITreaty>> m_Treaties;

 public:
  // ---- end of treaties block

  // ---- The empire's own steps of the start of a turn (civilization_turn.cpp)

  // Over the bought leases (running payments): sums every record's payment
  // and counts each running term down by one, then drops the records whose
  // term ran out. The sum, taken before anything is dropped, becomes
  // m_LeasePayments (m_AgreementTotal). A payment whose other party is
  // eliminated goes too, whatever its term; it still counts this turn.
  void UpdateLeases();
  void UpdatePayments();
  // The local player's ships that serve no trade route renew their
  // automatic orders.
  void RenewAutomaticOrders();
  // The debt counter: +1 while the treasury is below 0; else 1..10 count
  // down by one and anything larger drops to 10.
  void UpdateDebtTurns();

  // ---- end of turn block

  // ---- Research and technologies (civilization_techs.cpp: the table and
  // ---- the tests; civilization_research.cpp: points, grants and the other
  // ---- ways a technology changes hands)
  //
  // Threads: the main thread runs the grants in its turn; the AI worker
  // calls the tests while it plans, under the game-state lock. HasTech may
  // write (it promotes reached points to known), and takes that lock for the
  // write, so both sides may ask.

  // True when the empire knows the technology: id 0 always; false past the
  // table or for a missing or disabled record; points that reached the
  // research cost count as known (the entry becomes -1 for good).
  bool HasTech(LONG id);
  // HasTech's answer without the promotion: what screens ask, since showing
  // a window changes nothing.
  bool KnowsTech(LONG id) const;
  // HasTech of the technology of that name; false for an unknown name.
  bool HasTechNamed(const char* name);
  // HasTech; when it is false the technology becomes the research target.
  bool RequireTech(LONG id);
  // Whether the empire's ethics allow it to use the technology: a general
  // one when it is possible (an impossible one once known), an aligned one
  // only for the matching ethical type (none while undecided).
  bool IsTechAllowed(LONG id);
  bool CanUseTech(LONG id) { return IsTechAllowed(id); }
  bool IsTechAllowedNamed(const char* name);
  // HasTechNamed and IsTechAllowedNamed together, without promoting the
  // technology's entry: what a screen asks before it lists something that
  // needs the technology.
  bool KnowsAllowedTechNamed(const char* name) const;
  bool KnowsAllowedTech(LONG id) const;
  // The ethics part of IsTechAllowed, with whether the technology is known.
  bool EthicsAllowTech(const classTech& tech, bool known) const;
  // True for 0; true when every prerequisite is known; false past the table
  // or for a missing record.
  bool CanResearchTech(LONG id);
  // Every technology slot of the starbase module is known and allowed; true
  // for none.
  bool MeetsTechRequirements(const classStarbaseModule* module);
  // 0..100: 0 for -1, past the table or a missing record, 100 when known,
  // else points x 100 / cost (a cost below 2 counts as 1).
  LONG GetResearchPercent(LONG id);
  // Sizes the table to at least n entries and sets n of them to 0 (entry 0
  // known); m_NumTechs = n.
  void ResetResearch(LONG n);
  // A table smaller than the galaxy's technology count is reset to it;
  // otherwise its entries go back to 0 (entry 0 too).
  void ResetResearchForGalaxy();
  // A table smaller than the galaxy's technology count (a game saved before
  // the data gained technologies) grows to it; the points held so far stay
  // and the new entries start at 0. The grants call it before they write.
  void GrowResearchTable();
  // Marks a technology known without any other effect.
  void SetTechKnown(LONG id);
  // The custom race editor's starting technologies: ClearResearch zeroes
  // every entry (entry 0 too), growing the table to the galaxy's technology
  // count first when it is smaller; MarkTechResearched stores the known mark
  // (-1) in an entry of the table and ignores an index outside it.
  void ClearResearch();
  void MarkTechResearched(LONG id) { SetTechKnown(id); }
  LONG GetNumTechs() const { return m_NumTechs; }
  LONG GetTechPoints(LONG id) const;
  // The price of a technology for this empire (the local player's count of
  // finished targets prices it while a local player exists).
  LONG GetResearchCost(const classTech& tech) const;

  // Adds points (and the carry of the last completed target) to the
  // research target. 0 while there is none, or when the target turned out
  // known or past the table (the target is then dropped). Reaching the cost
  // grants the technology, keeps what is left over as the next carry and
  // answers 1. Points for a target whose record is missing go to the carry.
  LONG AddResearchPoints(LONG points);
  // Grants a technology (nothing for a missing record): with prerequisites
  // first those not yet known, last to first; its abilities, the research
  // statistics when it was the target, the unlocks (at once, or in the
  // next turn with deferUnlocks), the local player's windows (notify: the
  // researched window), an AI empire's ethics, and the news of kind 7.
  void GiveTech(LONG id, bool notify, bool withPrerequisites, bool deferUnlocks);
  // GiveTech of the named technology; nothing for an unknown name.
  void GiveTechNamed(const char* name, bool notify, bool withPrerequisites, bool deferUnlocks);
  // Adds the technology's 36 ability values to the adjustments; a positive
  // colonisation ability redraws the planets of its class.
  void ApplyTechAbilities(const classTech& tech);
  // The local player's next target after finishing one: the first
  // technology in table order, not known, researchable, enabled and allowed,
  // that directly requires the finished one; none leaves no target.
  void ChooseNextResearch(LONG finished);
  // Turns to finish a technology at this turn's research rate, a part turn
  // counting whole; -1 for a missing record or no research.
  LONG GetTurnsToResearch(LONG id);
  // This empire's research spending (with the treaties' share) in percent
  // of every empire's; 0 when nobody researches.
  LONG GetResearchShare();
  // The first technology in table order that this empire knows and other
  // does not; null for none.
  classTech* FindTechToOffer(classCivilization* other);
  // The summed costs of the known technologies (from id 1) / 100.
  LONG GetTechScore();
  // The tech score relative to the living empires of the shares.
  LONG GetRelativeTechScore();
  // Every technology the part names is known and allowed (an empty list
  // passes; a name of no technology fails).
  bool CanUseComponent(const CComponentDef* component);
  // Every technology of the design is known and allowed, and it fits the
  // hull; an oversized one only when the AI designer made it and no player.
  bool CanBuildShipDesign(const classShipTypes* design);
  // CanBuildShipDesign's answer without promoting a technology's entry:
  // what a screen asks before it offers a design.
  bool KnowsBuildableShipDesign(const classShipTypes* design) const;
  // Once a turn: a draw of another living major empire on which this one
  // has agents may steal one of its technologies.
  void TryStealTech();
  // One theft attempt on the slot's empire: 1 when an attempt was made
  // (whether or not the drawn technology could be taken), else 0.
  LONG StealTech(LONG slot);
  // Gives every other living major empire each tradeable technology this
  // one knows and it does not (at most count each, 0 for no limit). The
  // number given.
  LONG ShareTechsWithMajors(LONG count);
  // Takes every technology other knows that this empire may use, its
  // unlocks deferred to the next turn (an empire made by an event).
  void GiveAllTechsOf(classCivilization* other);
  // Once a turn: the Creativity ability may grant free research points
  // (a share of the target's cost, at most CREATIVE_POINTS_CAP).
  void ApplyCreativeAbility();
  static constexpr LONG CREATIVE_POINTS_CAP = 300;

  // One of the ETHICS_ codes.
  LONG GetEthicalType() const { return m_EthicalType; }
  // With resolve, an undecided empire answers the type its alignment leans
  // to (61 and up good, 40..60 neutral, below 40 evil).
  LONG GetEthicalType(bool resolve) const;
  void SetEthicalType(LONG type) { m_EthicalType = type; }
  // The count of technologies completed as research target (statistic 10).
  SHORT GetTechsResearchedStat() const { return m_TechsResearchedStat; }
  void SetTechsResearchedStat(SHORT count) { m_TechsResearchedStat = count; }

  // The sound cue this empire's diplomacy messages play: its race music
  // (saved with the empire); null empties it.
  void SetSoundCue(const char* cue) { m_RaceMusic = cue != nullptr ? cue : ""; }
  const std::string& GetSoundCue() const { return m_RaceMusic; }

  LONG m_NumTechs = 0;
  // The research bonuses of the colonies, summed over the game.
  LONG m_ResearchBonusTotal = 0;
  // Research points per technology id; -1 (all bits set) means known.
  std::vector<LONG> m_TechPoints;
  LONG m_ResearchTarget = -1;
  // Contributions made to the current target.
  LONG m_ResearchTurns = 0;
  // Points left over from the last completed target.
  LONG m_ResearchCarry = 0;
  // The colonies' research of the turn.
  LONG m_ColonyResearch = 0;
  SHORT m_TechsResearchedStat = 0;
  LONG m_EthicalType = ETHICS_UNDECIDED;
  // The branch the AI's last research choice took.
  std::string m_LastResearchBranch;

 private:
  // Writes "known" into an entry the table holds; an id outside it is logged
  // and ignored. what names the rule for the log.
  void MarkTechKnown(LONG id, const char* what);
  // GiveTech with the depth of the prerequisite walk.
  void GiveTechAt(LONG id, bool notify, bool withPrerequisites, bool deferUnlocks, int depth);
  // The hull test of the two design questions above.
  bool FitsBuildableHull(const classShipTypes& design) const;

 public:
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
  // The empire's record of the "Civs" section (civilization_save.cpp): the
  // slot and the AI personality first (the loader makes the empire from
  // them), then the empire's saved fields and SaveEmpireRecords. Returns the
  // body length. Load reads a body into this new empire: 0, or 1 (logged)
  // when the record is damaged.
  DWORD SaveCivRecord(MemBuffer& buffer) const;
  int LoadCivRecord(const void* data, DWORD size, DWORD& consumed, DWORD version);
  // After a saved game's ships are loaded: every loaded route links its
  // freighter by id (a freighter that is gone clears the route), a freighter
  // of another owner is logged and given to this empire, and the routes are
  // counted again.
  void ResolveTradeRoutesAfterLoad();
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

  // ---- News messages (civilization_messages.cpp)

  // News the empire receives: NUM_MESSAGE_SLOTS slots that a message holds
  // for a few turns, and a queue of copies in the order posted that the
  // event list shows (the local player's). The queue is never emptied
  // during a game: the event list remembers by index how far it has shown
  // it, and the saved game keeps every empire's.

  // Stores a copy in the first free slot and posts it with the turn; a
  // message arriving while every slot is taken is dropped, not queued.
  void AddMessage(const ONNMessage& message);
  // Appends a copy to the queue, stamped with the current turn when asked;
  // kinds 1, 2 and 21 are never queued.
  void PostMessage(const ONNMessage& message, bool stampTurn);
  // Fills a slot with the completion news of a ship (kind 2) or an
  // improvement (kind 1) on the planet; text goes with the improvement's.
  // Neither is queued. Nothing when every slot is taken.
  void AddProductionMessage(classPlanet* planet, classStarShip* ship, IPlanetImprovement* improvement,
                            const char* text);
  // Once a turn: a message about a colony of another empire is freed at
  // once (an agent's nullification excepted), any other on its fourth call.
  void AgeMessages();
  DWORD GetQueuedMessageCount() const { return static_cast<DWORD>(m_MessageQueue.size()); }
  // Null when the index is not below the count. Stays valid for the
  // empire's life.
  const ONNMessage* GetQueuedMessage(DWORD index) const;
  LONG m_NumMessages = 0;

 private:
  // A deque: the event list holds on to records while new ones arrive.
  std::deque<ONNMessage> m_MessageQueue;

 public:
  // ---- end of messages block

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

  // Whether the empire may use the design: it belongs to the empire's race
  // and ship style, and a good-only (evil-only) design needs good (evil)
  // ethics. False without a design.
  bool CanUseShipDesign(const classShipTypes* design) const;
  // The courage bonus of one side of a battle, from the enemy's attack,
  // defence and hit points and its own: 0 without the courage ability or an
  // enemy attack, at most a quarter of the enemy's attack.
  LONG CalcCourageBonus(LONG enemyAttack, LONG enemyDefense, LONG enemyHitPoints, LONG ownAttack,
                        LONG ownDefense, LONG ownHitPoints);

  // The AI's intelligence rating; top AI empires (above 95) build larger
  // hulls.
  DWORD GetAIIntelligenceRating() const { return static_cast<DWORD>(m_IntelligenceRating); }
  void SetAIIntelligenceRating(DWORD rating) { m_IntelligenceRating = static_cast<LONG>(rating); }
  LONG m_IntelligenceRating = 0;

 private:
  mutable LONG m_lNameHash = 0;
  mutable bool m_bNameHashValid = false;
  CShipStyle* m_pShipStyle = nullptr;

 public:
  // ---- end of ships block

  // ---- Planet improvements (civilization_improvements.cpp)

  // Special ids of the unique improvements this empire has placed: super
  // projects, galaxy achievements and trade goods. The planet surfaces insert
  // an id when they place such an improvement and erase it when it no longer
  // counts.
  std::set<DWORD> m_SuperProjectIds;
  std::set<DWORD> m_GalaxyAchievementIds;
  std::set<DWORD> m_TradeGoodIds;

  // The empire-unique improvements by internal name: planet number and
  // tile.
  struct NamedRecord {
    LONG planet = -1;
    LONG column = 0;
    LONG row = 0;
  };
  std::multimap<std::string, NamedRecord> m_NamedRecords;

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
  // A unique improvement of the empire was built (or came with a planet):
  // the local player's screens rebuild what its "S_DataUpdateRequired"
  // names, then RegisterEmpireImprovement, ApplyWonder or ApplyTradeGood by
  // its kind, and it joins the owned list. Other kinds change nothing.
  void OnUniqueImprovementActivated(IPlanetImprovement* improvement);

  // Gives every colony of the empire the terraforming level of its best
  // terraforming technology (3 "Terraforming", 2 "Habitat Improvement", 1
  // "Soil Enhancement", else 0) and adds the tiles gained to the planet's
  // usable tiles.
  void ApplyTerraformingLevelToAll();
  // The level of the empire's best terraforming technology (3, 2, 1 or 0).
  LONG GetTerraformingLevel();
  // The same for one colony of the empire (a colony whose planet changed
  // hands). The flag says whether it came by conquest; both forms apply
  // the level alike.
  void ApplyTerraformingLevel(classColony* colony, bool byConquest);

  // True when the empire has a technology that makes the improvement
  // obsolete; also true without a database, for an unknown name or a record
  // past the end of the flags.
  bool IsImprovementObsolete(const char* internalName) const;
  // Sizes the flags for a database of count record indexes, all clear (done
  // when the empire is set up; records past the flags count as obsolete).
  void ResetImprovementObsolescence(LONG count);
  // Marks the record of that database index obsolete for this empire.
  void SetImprovementObsolete(LONG recordIndex, bool obsolete);
  // Marks the named record obsolete (or not) when its position lies within
  // the flags; nothing otherwise.
  void SetImprovementObsolete(const char* internalName, bool obsolete);
  // What a granted technology unlocks at once (GiveTech without deferral):
  // improvements that it enhances are enhanced on every colony (a neutral
  // empire gets its terraforming level instead), and those it upgrades
  // become obsolete and are replaced on every colony.
  void ApplyTechUnlocksForTech(const classTech* tech);
  // Every colony's surface replaces the record's upgrade target by it, or
  // enhances its improvements by it (and the planet is redrawn).
  void UpgradeImprovementsOnColonies(IPlanetImpDBRecord* record);
  void EnhanceImprovementsOnColonies(IPlanetImpDBRecord* record);
  // The turn step after technologies were granted with deferral: every
  // known enhancement on every colony.
  void ApplyEnhancements();
  // The upgrades the empire's technologies unlock, on one colony of the
  // empire (one that changed hands) or on all (null); an AI empire still
  // undecided that knows "Xeno Ethics" commits by its alignment, paying.
  // Clears m_NewTechAcquired.
  void ApplyTechUnlocks(classColony* colony);
  // The three unique kinds once active for this empire: an empire-unique
  // improvement adds its ability amount and joins m_NamedRecords; a wonder
  // adds its amount (the "OrbitalTerraformer" terraforms every colony); a
  // trade good fills the trade-good slot of its special id.
  void RegisterEmpireImprovement(IPlanetImprovement* improvement);
  void ApplyWonder(IPlanetImprovement* improvement);
  void ApplyTradeGood(IPlanetImprovement* improvement);
  // A planet changed hands; run for the old and for the new owner. The
  // loser's unique improvements there stop counting at once (a trade good's
  // slot passes to the new owner and stops counting); the winner's active
  // ones activate for it. pendingValue: see the note in the .cpp.
  void TransferUniqueImprovements(classPlanet* planet, LONG pendingValue);
  // The empire-unique improvement of that name this empire owns, found
  // through m_NamedRecords; null when none.
  IPlanetImprovement* FindEmpireImprovement(const char* name) const;
  // The galaxy's wonder (trade good) of that name when this empire owns
  // it; null otherwise.
  IPlanetImprovement* FindOwnedWonderByName(const char* name) const;
  IPlanetImprovement* FindOwnedTradeGood(const char* name) const;
  IPlanetImprovement* GetOwnedTradeGood(const char* name) const;
  // After the empire gains a technology: every improvement that the
  // technology makes available and that upgrades another one makes that
  // other one obsolete. The number of records marked.
  int MarkImprovementsObsoletedBy(LONG techId);
  LONG GetNumObsoleteImprovements() const { return static_cast<LONG>(m_ObsoleteImprovements.size()); }

 private:
  std::vector<CCoreRef<IPlanetImprovement>> m_OwnedImprovements;
  std::vector<BYTE> m_ObsoleteImprovements;

 public:
  // ---- end of improvements block

  // ---- Race settings (civilization_race.cpp)

  LONG m_Alignment = ALIGNMENT_START;
  LONG m_PoliticalParty = 0;
  LONG m_CPUUsage = 0;
  LONG m_AIAbilities = 50;
  LONG m_Aggression = 50;
  LONG m_FinancialResources = 100;

  LONG GetCPUUsage() const { return m_CPUUsage; }
  const char* GetResearchAdvantage() const { return m_ResearchAdvantage.c_str(); }
  // Takes over what a race definition gives an empire from another empire:
  // names, pictures, movies, personality values, abilities, colours, ship
  // and module style, political party and descriptions. The race id, the
  // empire type, research, treasury and every per-game table stay: the
  // race screens give a preview empire of one slot the edited race's
  // settings without making it another slot's race. Itself does nothing.
  void CopyRaceSettings(const classCivilization& other);

  // ---- end of race block

  // ---- Abilities (civilization_abilities.cpp)

  // Every ability's total is the race's bonus + the lasting adjustment +
  // the empire's active trade goods + the senate's bonus + its starbases'
  // module bonuses, cached by RecalcAbility. The setters do not recompute:
  // whoever changes a table calls RecalcAbility or RecalcAllAbilities
  // afterwards. Indexes outside the abilities change nothing and read 0.
  LONG GetRaceAbility(int index) const;
  void SetRaceAbility(int index, LONG value);
  LONG GetAbilityAdjustment(int index) const;
  void SetAbilityAdjustment(int index, LONG value);
  // Returns the index.
  int AddAbilityAdjustment(int index, LONG amount);
  void ClearAbilities();
  // The cached total plus the galaxy's modifier of the ability; while the
  // Disease rages an empire without its cure reads 0 for every ability but
  // TradeRoutes. Never recomputes.
  LONG GetAbility(int index);
  // Sums the total anew, caches and returns it.
  LONG RecalcAbility(int index);
  // The total RecalcAbility would cache, summed without caching it.
  LONG SumAbility(int index) const;
  // RecalcAbility of every ability, with one walk of the ship list.
  void RecalcAllAbilities();
  // -1 in a game whose setup switched the super abilities off.
  LONG GetSuperAbility() const;
  void SetSuperAbility(LONG index) { m_SuperAbility = index; }
  // How well the empire settles a habitability kind: 2 for kind 1; for
  // kinds 2..6 by the fresh total of the matching colonisation ability (0
  // gives 0, 1 gives 1, anything else 2); 0 for other kinds.
  LONG GetColonizationLevel(LONG kind);
  // The same level from a fresh sum that is not cached: for displays, which
  // must not change a saved total by being shown.
  LONG PeekColonizationLevel(LONG kind) const;
  // 0.0, 0.5 or 1.0 by the colonisation level.
  float GetHabitabilityBonus(LONG kind);

  LONG m_RaceAbility[NUM_ABILITIES] = {};
  LONG m_AbilityAdjust[NUM_ABILITIES] = {};
  LONG m_Ability[NUM_ABILITIES] = {};
  LONG m_SuperAbility = -1;

 private:
  // The total without the starbases.
  LONG SumTradeGoodsAndSenate(int index) const;

 public:
  // ---- end of abilities block

  // ---- Relations (civilization_relations.cpp)

  // Relation levels, each side keeping its own view: 0 no contact, 1 war,
  // 2..8 peace from worst to best, 9 allied, 10 same team.
  //
  // Threads: the player's screens call these on the main thread, the AI's
  // diplomacy on the AI worker. Every operation that changes a table holds
  // the game-state lock for its whole run (the worker already holds it for
  // the empire it plans), so a declaration and its drawn-in allies are one
  // step for the other thread; what they show or play goes through the
  // ports, whose real implementations queue to the main thread.
  static constexpr DWORD RELATION_NONE = 0;
  static constexpr DWORD RELATION_WAR = 1;
  static constexpr DWORD RELATION_WORST_PEACE = 2;
  static constexpr DWORD RELATION_PEACE_MADE = 4;
  static constexpr DWORD RELATION_SELF = 5;
  static constexpr DWORD RELATION_ALLIANCE_BROKEN = 7;
  static constexpr DWORD RELATION_BEST_PEACE = 8;
  static constexpr DWORD RELATION_ALLIED = 9;
  static constexpr DWORD RELATION_TEAM = 10;
  // 5 towards its own slot, 0 for a slot outside the slots, else the stored
  // level.
  DWORD GetRelation(ULONG slot) const;
  // Stores the level; a slot outside the slots or a level above 10 stores
  // nothing. When the local player is one side of a game in progress the
  // galaxy chooses its music anew (stored or not).
  void SetRelation(ULONG slot, DWORD level);
  DWORD GetRelationWithCiv(const classCivilization* other) const;
  // One step up (capped at 8) or down (inside 2..8 only). Toward the local
  // player the player's own view follows first; between two computer
  // empires only this side's view moves.
  void ImproveRelation(ULONG slot);
  void WorsenRelation(ULONG slot);
  // An allied pair (this side at 9) falls to 7 on both sides.
  void BreakAlliance(ULONG slot);
  // Ends a war (either side at 1) at level 4 on both sides, stamps the
  // peace turn and lets the ships of both sides drop their orders against
  // the other.
  void MakePeace(ULONG slot);
  // War on both sides with everything it drags along: grievances, the war
  // news, the neutral ground, cancelled routes, allies drawn in (each ally
  // declares war itself, so a war spreads through alliance chains), the two
  // war-triggered super abilities, the offence of a broken share treaty and
  // the aggressor's treaties with the victim ended. A pair already at war on
  // both sides changes nothing, which ends the recursion: its depth is at
  // most the number of slot pairs.
  void DeclareWar(ULONG slot);
  // The Organizer's call to arms: empires of this one's ethics that like it
  // declare war on the attacker (the local player is asked instead).
  void SummonOrganizerAllies(ULONG attacker);
  // The Dominator's free war fleet, at most once a turn: 2..100 ships of
  // the "SolarWing" design by this empire's strength at its capital. The
  // number of ships made.
  LONG LaunchDominatorFleet();
  // Moves this empire's units (armed ones only when asked) off the tiles of
  // the zone owner's zone of control to the nearest tile outside it; the
  // number moved.
  LONG EnforceNeutralGround(ULONG zoneOwner, bool armedOnly);
  // Own ships and fleets (trade freighters excepted) whose first or second
  // target belongs to the slot drop their orders; -1: every one does.
  void CancelShipOrdersAgainst(LONG slot);
  // Ends this empire's active treaties in which other is the second party
  // or, unless secondPartyOnly, the first.
  void CancelTreatiesWith(classCivilization* other, bool secondPartyOnly);
  // The strongest major empire at war with this one (slot), -1 for none.
  LONG GetStrongestEnemy() const;
  // The strongest other living major empire; null for none.
  classCivilization* GetStrongestRival() const;
  // (own Diplomacy + 100) / (other's Diplomacy + 100), both +25 when this
  // empire is good.
  float GetStrengthRatio(classCivilization* other);
  void StampDiplomacyTurn(ULONG slot);
  // Slots outside the slots store nothing.
  void SetGrievance(ULONG slot, float value);
  // The player leaves the game; the galaxy decides whether it ends.
  void Retire();
  bool IsAtWarWith(ULONG slot) const { return GetRelation(slot) == RELATION_WAR; }

  DWORD m_Relation[NUM_CIV_SLOTS] = {};
  // The turn the Dominator war fleet was last launched, -1 never.
  LONG m_DominatorFleetTurn = -1;
  LONG m_WarDeclaredTurn[NUM_CIV_SLOTS] = {};
  // A per-slot table only the saved game keeps.
  LONG m_SavedSlotTurns[NUM_CIV_SLOTS] = {};
  LONG m_PeaceTurn[NUM_CIV_SLOTS] = {};
  LONG m_LastDiplomacyTurn[NUM_CIV_SLOTS] = {};
  // 0, or the kind of a scheduled declaration of war on the slot.
  DWORD m_PendingWar[NUM_CIV_SLOTS] = {};
  // 1 when this empire has met that slot (itself included).
  LONG m_CivMet[NUM_CIV_SLOTS] = {};
  LONG m_CivsDestroyed = 0;

  // ---- end of relations block

  // ---- The empire's standing: treasury, agents, records
  // ---- (civilization_state.cpp)
  //
  // These hold the empire's values as fields; the rules that change them
  // over a turn come with the empire rules.

  LONG GetTreasury() const { return m_Treasury; }

  // Set once an AI colony's surface has tiles (its colonies then take
  // unlock notices).
  LONG m_ColonySurfacesReady = 0;
  // The empire's own party rules its senate (always, without a senate).
  bool IsLeadersPartyInPower() const;

  // A planet of this empire changed hands (this empire may be the old or the
  // new owner): a capital it lost is forgotten.
  void OnPlanetOwnerChanged(classPlanet* planet, LONG oldOwner);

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

  // The strongest ship the empire ever had (value and name), kept for the
  // end-of-game summary.
  void RecordStrongestShip(LONG value, const char* name);
  LONG GetStrongestShipValue() const { return m_StrongestShipValue; }
  const std::string& GetStrongestShipName() const { return m_StrongestShipName; }

  // Whether the empire may colonise the planet's habitability kind: kind 1
  // always, kinds 2..6 with the matching colonisation ability adjustment,
  // others never. With tell, a refusal is shown to the player.
  bool CanColonize(classPlanet* planet, bool tell);

  // ---- Trade routes (trade_route.cpp)
  //
  // Routes need membership of the Rovere Zavozuz on both sides, peace and
  // no embargo. Every cancel refreshes the route's map line and recounts
  // m_NumTradeRoutes. The changing operations hold the game-state lock.

  // The first free slot below the maximum opened for the freighter and the
  // planet; null when trade is not allowed or no slot is free.
  CTradeRoute* EstablishTradeRoute(classStarShip* freighter, classPlanet* planet);
  // The freighter of a route reached a planet: at either end it turns
  // round toward the other and goes on at once (the ship's answer), at any
  // other planet it keeps its orders. 0 without a route.
  LONG OnFreighterArrived(classStarShip* freighter, classPlanet* planet);
  // The route among the first GetMaxTradeRoutes slots that the freighter
  // serves; null when none.
  CTradeRoute* FindTradeRouteByShip(const classStarShip* ship) const;
  // The first slot below the maximum without a source; -1 when none.
  LONG FindFreeTradeRouteSlot() const;
  // The slot's empire exists and lives, both are members, no war, no
  // embargo either way.
  bool CanTradeWith(LONG slot) const;
  // An active route of either empire to the other's planets.
  bool HasTradeRouteWith(LONG slot) const;
  // The routes the empire may run: none outside the Rovere Zavozuz, else
  // the galaxy's base number plus a positive TradeRoutes extra, at most
  // NUM_TRADE_ROUTE_SLOTS; law 14 caps an empire of alignment 40 or less.
  LONG GetMaxTradeRoutes() const;
  // The active routes among the allowed slots (stored in m_NumTradeRoutes);
  // 0 outside the Rovere Zavozuz.
  LONG CountTradeRoutes();
  LONG GetNumTradeRoutes() const { return m_NumTradeRoutes; }
  // Cancel the routes whose source (destination) is the planet, or whose
  // destination belongs to the slot.
  void CancelTradeRoutesFrom(classPlanet* planet);
  void CancelTradeRoutesTo(classPlanet* planet);
  void CancelTradeRoutesToCiv(LONG slot);
  bool GetTradeEmbargo(LONG slot) const;
  // Sets or lifts the embargo toward a slot; setting it cancels the routes
  // both ways. Nothing toward itself or a missing empire.
  void SetTradeEmbargo(LONG slot, bool embargo);
  // The empire leaves the Rovere Zavozuz: its routes and the routes to its
  // planets end; the local player's leaving clears every senate law.
  void LeaveRovereZavozuz();
  // An active route to a planet of an empire not at war with this one runs
  // through the sector (15 x 15 tiles).
  bool IsTradeRouteInSector(LONG sectorCol, LONG sectorRow) const;
  // One route's income this turn for its owner (stored as its last income).
  LONG RouteIncome(CTradeRoute* route);
  // Own active routes only, with the law 7 cut, without the laws' and the
  // Corruption's multipliers; stored in m_OwnTradeIncome.
  LONG CalcOwnTradeIncome();
  // Own routes with an income to the slot's planets; stored.
  LONG CalcTradeIncomeTo(LONG slot);
  // CalcTradeIncomeTo plus the slot's routes with an income to this
  // empire's planets (valued for their owner); stored.
  LONG CalcTradeIncomeWith(LONG slot);
  // Every other living empire's routes with an income to this empire's
  // planets; stored.
  LONG CalcTradeIncomeFromOthers();
  // CalcTradeIncome in percent of every empire's.
  LONG GetTradeIncomeShare();
  LONG m_OwnTradeIncome = 0;
  LONG m_TradeIncomeTo = 0;
  LONG m_TradeIncomeWith = 0;
  LONG m_TradeIncomeFromOthers = 0;

  // ---- end of trade routes block

  // Whether the senate lets the empire trade (a no-trade ruling clears it).
  bool HasTradePermission() const { return m_TradeAllowed != 0; }
  LONG m_TradeAllowed = 1;

  // ---- Planets and capital (civilization_planets.cpp)
  // The planet of a colony of the empire drawn uniformly (one crt_rand draw
  // over its colonies in table order); null without colonies.
  classPlanet* GetRandomPlanet() const;
  // The capital: the cached one while the empire still owns it, else its
  // colony named like its home world, else its first colony (which then
  // takes the capital flag, moved as moveCapitalCity says, and gives its
  // name to the home world); null without colonies.
  classPlanet* GetCapitalPlanet(bool moveCapitalCity);
  // Moves the capital flag to the planet (null: none).
  void SetCapitalPlanet(classPlanet* planet, bool moveCapitalCity);
  // The empire's live starbases filed in the sector.
  LONG CountStarbasesInSector(LONG sectorKey) const;
  // m_ColonyCount becomes the number of colonies the empire holds.
  void RecountColonies();
  // Set when planets came by surrender or defection: the empire weighs its
  // colonies anew at its next turn.
  LONG m_ReevaluateColonies = 0;
  // Whether the empire is out of the game: true once eliminated; while its
  // population (as last counted) is above 0 false; else it is destroyed
  // now and true.
  bool CheckEliminated();
  // The planet of the colony of that rank; when no colony has it the
  // colonies are ranked anew and the most populous planet answers (the
  // first on a tie); null without colonies.
  classPlanet* GetPlanetByRank(LONG rank);
  // The planet window's overlay of a habitability kind: path and name, with
  // the local player's colour and bonus for it; kinds above 6 leave both.
  void GetHabitabilityOverlay(LONG kind, std::string& path, std::string& name);
  bool OwnsPlanetInSector(LONG sectorX, LONG sectorY) const;
  // A star of that sector belongs to another empire.
  bool HasForeignStarInSector(LONG sectorX, LONG sectorY) const;
  // Picks a free planet away from the other major empires, makes it a home
  // world of at least the class and colonises it; null when the galaxy has
  // no free planet.
  classPlanet* FindStartingPlanet(LONG planetClass);

  // ---- Ship orders, rally points and invasion tactics
  // ---- (civilization_orders.cpp)

  // Colonies with a starport building the old design build the new one.
  void ReplaceDesignAtStarports(classShipTypes* oldDesign, classShipTypes* newDesign, LONG role);
  void ReplaceDesignAtStarportsByName(const char* oldName, const char* newName, LONG role);
  void RedirectRallyDestinations(QVObject* oldDestination, QVObject* newDestination);
  // Colonies building the type rally to the destination, and the ships of
  // the type are sent there (those in reach); false for an unknown type.
  bool SendShipsOfTypeTo(const char* typeName, QVObject* destination);
  // Colonies rallying to the object build the type; false for an unknown
  // type.
  bool BuildAtRallyColonies(QVObject* rally, const char* typeName);
  // The ships following the old point follow the new one (none: they stop);
  // those out of its reach are counted in one message.
  void MoveRallyPointShips(classRallyPoint* oldPoint, classRallyPoint* newPoint);
  LONG CountShipsOfType(LONG typeId, bool includeRemoved) const;
  // A ship of the empire drawn from a walk of the ship list; null without
  // one.
  classStarShip* GetRandomShip() const;
  LONG CountRallyPoints() const;
  // The tactic of an invasion nobody chose one for: the default (entry 0)
  // for a weak defence, a poor treasury or a table of the default alone,
  // else one drawn among those scoring at least the average.
  classInvasionTacticType* ChooseInvasionTactic(LONG attackers, LONG defenders, LONG attackerValue,
                                                LONG defenderValue, classPlanet* planet);
  // One tactic's score (-9999 when the treasury cannot keep 50 after it).
  LONG ScoreInvasionTactic(const classInvasionTacticType& tactic, LONG defenders, LONG attackerValue,
                           LONG defenderValue, classPlanet* planet);

  // ---- Alignment and ethics (civilization_ethics.cpp)

  // The alignment band's text into out.
  const char* GetAlignmentName(std::string& out) const;
  // The alignment moved and held to 0..100.
  void AdjustAlignment(LONG amount);
  // The price of committing to a type by the alignment; 0 for other types.
  LONG GetEthicsCost(LONG type) const;
  // Commits to a type with its bonuses (each call grants them again). With
  // pay the price is charged; what the treasury cannot pay becomes a lease
  // of 10 a turn. Returns 1.
  LONG SetEthics(LONG type, bool pay);
  void GetEthicsPicture(std::string& out, bool large) const;
  void GetEthicsText(std::string& out) const;

  // ---- Government, parties and elections (civilization_elections.cpp)

  // Leaving government 0 schedules an election for the next turn; entering
  // it stops them.
  void SetGovernment(LONG type);
  LONG CountUnhappyColonies() const;
  // The party whose bonuses suit the AI best (weighted draws); 0 when none
  // scores.
  LONG ChooseAIParty() const;
  // Fills the senate with the empire's own party (chosen first when it
  // names no party: the local player's preference, an AI's choice).
  void SetupElection();
  LONG GetRulingParty() const;
  // The own party's opposing party; 0 when missing.
  LONG GetOpposingParty() const;
  // "Political Party String Not Found" when the party is missing (the
  // senate is then set up again).
  const char* GetPartyName();
  const char* GetRulingPartyName();
  // The ruling party's seats in percent, which is its support; 0 without
  // a senate or a ruling party.
  LONG GetRulingPartySupport() const;
  // The party that leads the senate's seats (the first of equals);
  // "Political Party String Not Found" without one. Changes nothing.
  const char* GetLeadingPartyName() const;
  LONG GetOwnPartySeats() const;
  LONG GetSenateBonus(int ability) const;
  void SetSenateSeats(const LONG* seats, LONG count);
  // The senate's support for a proposal (classElection); 100 without one.
  LONG PollPartySupport(std::vector<LONG>& result, LONG kind, LONG slot) const;
  // The AI's election: seats drawn by approval, a new ruling party, the
  // next election 25 turns on.
  void HoldElection();
  // The local player's election, which the senate screen's vote button
  // holds (an unattended game holds it at once): the own party's and its
  // rival's shares by approval, the other parties' from what is left, the
  // rest given out at random; the senate takes the shares, the party with
  // most seats rules, the senate bonus follows and the next election is 25
  // turns on. shares gets one percentage per party id of the galaxy.
  struct PlayerElection {
    bool ruledBefore = false;
    // The own party rules now: the vote passed.
    bool rulesNow = false;
  };
  PlayerElection HoldPlayerElection(std::vector<LONG>& shares);

  // ---- Contact and surrender (civilization_contact.cpp)

  // The local player asks for the diplomacy screen with the slot's empire:
  // it opens, or a message says why not (eliminated, no translator, too
  // soon after the last exchange).
  void RequestDiplomacy(LONG slot);
  // Both empires meet (relation 5 where there was none); the local player
  // is greeted and told.
  void MakeFirstContact(LONG slot, LONG x, LONG y);
  // Once a turn: meets the owners of the ships and planets it finds. With a
  // local player, those the local player sees; without one, those within
  // the sensor range of this empire's ships and planets.
  void CheckFirstContacts();
  // Hands every planet to the winner and leaves the game.
  void SurrenderTo(LONG slot);
  // The empire has met a minor race (not a special power) or is one.
  bool HasMetMinorRace() const;

  // ---- Defeat (civilization_defeat.cpp)

  // Leaves the game (never an empire of the special powers): routes,
  // agents, ships, mining bases and treaties wound up.
  void DestroyCivilization();
  // Hands the ships to the slot's empire; orders aimed at them are cleared.
  void GiveShipsTo(const std::vector<classStarShip*>& ships, LONG slot);
  // Disbands the empire's fleets and sorts its ships into warships and the
  // others.
  void SortShipsForSurvival(std::vector<classStarShip*>& warships, std::vector<classStarShip*>& others);
  // The living empires toward which this one's relation is at least the
  // minimum, in slot order.
  void FindFriendlyEmpires(std::vector<classCivilization*>& out, LONG minimumRelation) const;
  // Expels every agent of the owner from this empire's planets.
  void RemoveForeignAgentsOf(LONG owner);
  // Drops every placed agent of this empire, counting each off its target.
  void WithdrawAllAgents();

 private:
  // The surviving-ships rule of DestroyCivilization.
  void HandOutSurvivingShips();

 public:
  // ---- Espionage (civilization_espionage.cpp)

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

  // Main thread, the galaxy's end of turn: declares the wars scheduled in
  // m_PendingWar, each after its speech when the local player with the
  // translator is the target (ai/speech.cpp).
  void ExecuteScheduledWars();
  // The empire's weight in a sector for the sector owners: 0 everywhere, so
  // every sector owner stays -1 (no rule of the game gives an empire a
  // weight of its own there).
  LONG GetSectorValue(LONG column, LONG row) const;
  // Refreshes the statistics of the end-of-game summary.
  void UpdateEndGameStatistics();
  // The summed might of the living empires (not the special powers) at war
  // with this one, stored in m_EnemyMight (ai/ai_threat.cpp).
  LONG CalcEnemyMight();
  // The approval rating 0..100: the colonies' approval weighted by their
  // population.
  LONG GetApprovalRating() const;

  // Treasury and the turn's money.
  LONG m_Treasury = 0;
  LONG m_DebtTurns = 0;
  LONG m_SpendingShare[3] = {33, 33, 34};
  LONG m_TaxRate = 33;
  LONG m_SpendingRate = 67;
  // The 40-byte economy block: ten words saved together. The rules read
  // two of them: each combat level adds 10 % to the attack and the defence
  // of the empire's ships, each economy level 10 % to its colonies' taxes.
  LONG m_CombatLevel = 0;
  LONG m_EconomyLevel = 0;
  LONG m_EconomyBlockRest[8] = {};
  LONG m_LeasePayments = 0;
  LONG m_AgreementTotal = 0;
  LONG m_ColonyIncome = 0;
  LONG m_Expenses = 0;
  LONG m_GrossIncome = 0;
  LONG m_OtherIncome = 0;
  LONG m_ChargesNegated = 0;
  LONG m_Government = 0;
  LONG m_EspionageSpending = 0;  // percent
  LONG m_DestabilizationPercent[NUM_CIV_SLOTS] = {};
  LONG m_TradeEmbargo[NUM_CIV_SLOTS] = {};
  // The empire's blockade setting (read with the galaxy's blockade rule).
  LONG m_Blockade = 0;
  // Percent added to the speed of the empire's ships.
  LONG m_SpeedPercent = 0;
  LONG m_EspionagePoints[NUM_CIV_SLOTS] = {};
  LONG m_DestabilizationPoints[NUM_CIV_SLOTS] = {};
  DWORD m_IntelTotal[NUM_CIV_SLOTS] = {};
  LONG m_InfluenceTotal = 0;
  LONG m_InfluencePerTurn = 0;
  LONG m_DestabilizationTotal = 0;
  LONG m_EspionageBudget = 0;

  // Population, colonies, ships.
  LONG m_Population = 0;
  LONG m_ColonyCount = 0;
  LONG m_TotalProduction = 0;
  LONG m_TerritoryShare = 0;
  LONG m_NumShips = 0;
  LONG m_NumAttackers = 0;
  LONG m_NumDefenders = 0;
  LONG m_NumSpecialized = 0;
  LONG m_NumStarbases = 0;
  LONG m_NumStarbasesOfType[4] = {};
  LONG m_NumModulesBuilt = 0;
  LONG m_NumModulesPossible = 0;
  LONG m_NumUndefendedColonies = 0;
  LONG m_NumTransports = 0;
  LONG m_NumTradeShips = 0;
  LONG m_NumInvasionShips = 0;
  LONG m_NumMission13Ships = 0;
  // The summed might of the empires at war with it.
  LONG m_EnemyMight = 0;

  // Statistics words and the colonies' spending totals of the turn.
  LONG m_MilitaryMight = 0;
  LONG m_EconomicOutput = 0;
  LONG m_DesignYear = 0;
  LONG m_BonusUpkeep = 0;
  LONG m_MilitaryExpenses = 0;
  LONG m_SocialExpenses = 0;
  LONG m_ResearchExpenses = 0;
  LONG m_FurtherTotals[3] = {};

  // The score words: society, a spare word, economy, military, a spare
  // word, technology. The score sums the four that are used.
  enum ScoreWord { SCORE_SOCIETY = 0, SCORE_ECONOMY = 2, SCORE_MILITARY = 3, SCORE_TECHNOLOGY = 5 };
  LONG m_Scores[6] = {};
  // Ratings 0..5 the galaxy writes: the economy and military ratings as the
  // local player sees this empire, and the military standing as the empire
  // sees itself among those it knows (what its AI plans by).
  LONG m_EconomicRating = 0;
  LONG m_MilitaryRating = 0;
  LONG m_MilitaryStanding = 0;
  // The nine ranking statistics and the empire's rank in each.
  static constexpr int NUM_STATISTICS = 9;
  LONG m_Statistics[NUM_STATISTICS] = {};
  LONG m_Rank[NUM_STATISTICS] = {};
  LONG m_ColonyRank[MAX_PLANETS] = {};

  // The end-of-game summary's record holders (planet numbers -1 for none).
  LONG m_MostPopulousPlanet = -1;
  LONG m_HappiestPlanet = -1;
  LONG m_TopInfluencePlanet = -1;
  LONG m_MostProductivePlanet = -1;
  WORD m_AvgApproval = 0;
  SHORT m_TechsStolenStat = 0;
  WORD m_LongestResearchTurns = 0;
  std::string m_LongestResearchName;
  LONG m_EnemyShipsDestroyed = 0;
  LONG m_OwnShipsLost = 0;
  LONG m_SoldiersKilled = 0;
  SHORT m_AvgNetIncome = 0;
  LONG m_BestNetIncome = 0;
  SHORT m_BestNetIncomeYear = 0;
  std::string m_BestNetIncomeMonth;
  LONG m_LeaseCommitted = 0;
  SHORT m_AvgTaxRate = 0;

  // Per-turn history: NUM_HISTORY_SERIES series of NUM_HISTORY_TURNS
  // entries, entry t for turn t. Series 11 is reset and copied, never
  // written.
  static constexpr int NUM_HISTORY_SERIES = 12;
  static constexpr int NUM_HISTORY_TURNS = 10000;
  // The start of a series; null for another index.
  LONG* GetHistory(int series);
  const LONG* GetHistory(int series) const;

  // Trade, senate, politics.
  static constexpr int NUM_TRADE_ROUTE_SLOTS = 12;
  CTradeRoute* GetTradeRoute(int slot) const;
  classElection* GetElection() const { return m_Election.get(); }
  LONG m_TradeIncome = 0;
  LONG m_NumTradeRoutes = 0;
  // 1 while a member of the Rovere Zavozuz.
  LONG m_RZMember = 1;
  LONG m_MilitaryRankClass = 0;
  LONG m_NextElectionTurn = -1;
  classPlanet* m_CapitalPlanet = nullptr;  // borrowed

  // Agents.
  LONG m_AgentsAvailable = 0;
  LONG m_AgentsMade = 0;
  LONG m_AgentProgress = 0;
  LONG m_AgentsOnCiv[NUM_CIV_SLOTS] = {};
  LONG m_EspionageLevel[NUM_CIV_SLOTS] = {};

 private:
  // NUM_HISTORY_SERIES x NUM_HISTORY_TURNS, on pages touched only once written.
  std::vector<LONG, ZeroPageAllocator<LONG>> m_History;
  std::unique_ptr<CTradeRoute[]> m_TradeRoutes;  // NUM_TRADE_ROUTE_SLOTS records
  std::unique_ptr<classElection> m_Election;
  std::vector<std::unique_ptr<classSpyAgent>> m_Agents;
  std::vector<std::unique_ptr<classSpyAgent>> m_ForeignAgents;
  LONG m_StrongestShipValue = 0;
  std::string m_StrongestShipName;

 public:
  // ---- end of standing block

  // ---- Leases (civilization_leases.cpp)
  //
  // A purchase paid in one of four plans: all at once (plan 0) or a smaller
  // price now and a payment every turn for a number of turns (plans 1..3,
  // cheaper now, dearer over time). The empire owns its leases; the turn
  // counts them down (UpdateLeases) and their payments are an expense.

  static constexpr LONG NUM_LEASE_PLANS = 4;
  // Fills price, payment and turns of a plan 0..3 for an amount of BC; a
  // plan outside leaves the lease as it was. The InterestRates ability
  // (held to -99..100) shortens or lengthens the terms.
  void CalcLeasePlan(DWORD amount, LONG plan, classLease& lease);
  // Makes a lease of plan 1..4 (the plan index + 1) for the amount, named
  // after the bought item when given, and registers it. The price.
  LONG AddLease(LONG plan, DWORD amount, const char* name);
  // Charges the lease's price (whatever the treasury holds: a lease may
  // bring debt), counts its payments for the statistics and takes it over.
  // The price; -1 for none.
  LONG RegisterLease(classLease* lease);
  // Pays the rest of a lease of this empire at once (payment x turns left)
  // and hands the lease back to the caller, who frees it. When the treasury
  // cannot pay, the player is told and nothing changes (null), as for a
  // lease that is not this empire's.
  std::unique_ptr<classLease> PayOffLease(classLease* lease);
  const KXOwnedList<classLease>& GetLeases() const { return m_Leases; }
  // m_LeasePayments = the payments of every lease.
  void RecalcLeasePayments();

  // ---- end of leases block

  // ---- Treasury, income and expenses (civilization_treasury.cpp)
  //
  // Every figure is whole BC. Each Calc* computes its term and refreshes its
  // cached field, so screens and the AI call the operation for a fresh
  // value. Sums are made in 64 bits and held to the 32-bit range where they
  // are stored, so no long game wraps a treasury from rich to bankrupt.

  // The one door for money: purchases, sales, events, deals. The new
  // treasury, held to the 32-bit range.
  LONG AddTreasury(LONGLONG amount);
  // The colonies' taxes ("TaxIncome"), stored in m_ColonyIncome.
  LONG CalcColonyIncome();
  // The upkeep of every live ship that pays it ("ShipMaintenance").
  LONG CalcShipMaintenance();
  // 5 BC for every live starbase ("StarbaseMaint").
  LONG CalcStarbaseMaintenance();
  // The colonies' improvement and population upkeep ("ColonyMaintenance");
  // a good empire's five most populous colonies keep their initial colony
  // for free.
  LONG CalcColonyMaintenance();
  // The empire's five most populous colonies, largest first (equal
  // populations in table order): the colonies whose initial colony a good
  // empire keeps for free. Changes nothing.
  std::vector<const classColony*> MostPopulousColonies() const;
  // Whether the colony is one of MostPopulousColonies. The planet screen's
  // maintenance asks the same rule as the treasury, so the two agree.
  bool IsAmongMostPopulousColonies(const classColony* colony) const;
  // "Tourism": the galaxy's population times the territory and the
  // temples' terms.
  LONG CalcTempleIncome();
  // One temple's share of tourism at the territory percent.
  LONG CalcTempleTerm(const char* name, LONG territory);
  // An evil empire's protection money: 1 BC per foreign freighter on a
  // trade route in its zone of control.
  LONG CalcProtectionMoneyIncome();
  // "TributeIncome": positive running payments, the senate's income and
  // protection money; stored in m_OtherIncome.
  LONG CalcOtherIncome();
  // The senate's income of a member.
  LONG CalcLawIncome();
  // The trade routes' income (trade_route.cpp): the own routes' and the
  // other empires' routes to this empire's planets, cut by law 7, doubled
  // by law 35 and tripled by the Corruption; stored in m_TradeIncome.
  LONG CalcTradeIncome();
  static constexpr LONG INCOME_WITHOUT_SHARE = 1;
  // Gross income: taxes, trade, tribute and tourism; with
  // INCOME_WITHOUT_SHARE that sum, unstored; else with the economy-sharing
  // treaties' share, stored in m_GrossIncome.
  LONG CalcIncome(LONG flags);
  // Economy share + colony income + trade income, stored in m_EconomicOutput.
  LONG CalcEconomicOutput();
  // Every colony refreshed and the expense total, stored in m_Expenses.
  LONG CalcExpenses();
  // The charges term: negative running payments and the senate's charges;
  // -C is stored in m_ChargesNegated.
  LONG CalcCharges();
  LONG GetNetIncome() const { return ClampToLong(static_cast<LONGLONG>(m_GrossIncome) - m_Expenses); }
  // The senate's charges and receipts. CalcPlanetTax(toward) is this
  // empire's tax for its planets in another's zone of control (-1: every
  // one's; a slot: that member's only).
  LONG CalcWarTax();
  LONG CalcPlanetTax(LONG toward);
  LONG CalcStarbaseTaxPaid();
  LONG CalcStarbaseTaxReceived();
  LONG CalcPlanetTaxReceived();
  // Destabilization spending against a slot, or against every slot for -1
  // (stored in m_DestabilizationTotal); none while the income is negative.
  LONG CalcDestabilization(LONG slot);
  LONG GetDestabilizationPercent(LONG slot) const;
  // Held to 0..25; slots outside 0..35 are ignored.
  void SetDestabilizationPercent(LONG slot, LONG percent);
  // Turns until the espionage money makes the next agent: -1 without a
  // budget, 0 once it is paid for.
  LONG GetTurnsToNextAgent();
  LONG GetAgentProgressPercent() const;
  // Entry i of the two lists of placed agents; null out of range.
  classSpyAgent* GetAgentListEntry(LONG index) const;
  classSpyAgent* GetPlacedAgent(LONG index) const;
  // The turn's money: income, expenses, espionage money, the treasury, the
  // debt floor of easy games, the first-debt events, the income statistics.
  void ProcessTurnMoney();
  // The espionage budget of the turn, stored in m_EspionageBudget; none
  // until espionage spends.
  LONG GetEspionageBudget();
  // The price of the next agent.
  DWORD GetAgentCost() const;
  static constexpr LONG MAX_DESTABILIZATION_PERCENT = 25;
  // The debt floor of a game against easy opponents.
  static constexpr LONG EASY_DEBT_FLOOR = -2000;
  // The first-debt event shows at this treasury.
  static constexpr LONG FIRST_DEBT_TREASURY = -500;

 private:
  // The turn of espionage money: points toward every slot, destabilization
  // points, and an agent once the money reaches its cost.
  void RunEspionageMoney();
  // Puts the turn's budget toward the next agent and makes it once paid for
  // (the surplus returns to the treasury).
  void MakeAgentsFromBudget(LONGLONG budget);

 public:
  // ---- end of treasury block

  // ---- Influence (civilization_influence.cpp)

  // The turn's influence of the empire's planets on the map, raised by its
  // Culture ability, ten times (eleven with an openness of 100); stored in
  // m_InfluencePerTurn.
  LONG CalcInfluencePerTurn();
  // 0..125: how open the other living major empires are toward this one.
  LONG CalcOpenness() const;

  // ---- end of influence block

  // ---- Statistics, rankings and history (civilization_statistics.cpp)

  // Military might from the empire's present ships, stored.
  LONG CalcMilitaryMight();
  LONG CalcTotalPopulation();
  LONG CalcTotalProduction();
  // Percent of the map's tiles in the empire's zone of control, stored.
  void CalcTerritoryShare();
  // Recounts the ship counts.
  void CountShips();
  LONG GetNumTotalShips() const { return m_NumShips; }
  LONG GetNumAttackers() const { return m_NumAttackers; }
  LONG GetNumDefenders() const { return m_NumDefenders; }
  LONG GetNumSpecialized() const { return m_NumSpecialized; }
  LONG GetNumTransports() const { return m_NumTransports; }
  LONG GetNumTradeShips() const { return m_NumTradeShips; }
  LONG GetNumUndefendedColonies() const { return m_NumUndefendedColonies; }
  // Starbases of one type 0..3, or of every type for -1.
  LONG GetNumStarbases(LONG type) const;
  // Shares of the galaxy's totals in percent, over the living empires
  // outside the special powers, scaled by the number of living major ones.
  DWORD GetMilitaryShare() const;
  DWORD GetInfluenceShare() const;
  DWORD GetEconomicShare() const;
  DWORD GetApprovalShare() const;
  DWORD GetTreasuryShare() const;
  DWORD GetAbilityShare();
  DWORD GetRelationShare() const;
  // The relations of the other living major empires toward this one.
  DWORD GetRelationSum() const;
  DWORD GetRelativeApprovalShare() const;
  DWORD GetRelativeProductionShare() const;
  DWORD GetRelativeTreasuryShare() const;
  // Recomputes the nine ranking statistics; answers statistic 0.
  LONG UpdateStatistics();
  // Recomputes the nine ranks among the living major empires (1 the best;
  // equal values share the worse rank).
  void CalcRankings();
  // Rank 0..8; 36 for any other index.
  LONG GetRank(LONG statistic) const;
  // Statistic 0..8; 0 for any other index.
  LONG GetStatistic(LONG statistic) const;
  // The galaxy's score rank x 100 / (1 + the other living major empires).
  LONG GetScoreRankPercent() const;
  // Stores turn t's entries of series 0..10. A turn past the history's
  // NUM_HISTORY_TURNS entries is not recorded (logged once per empire).
  void RecordHistory(LONG turn);
  // Entry t of a series 0..11, t held to the recorded turns; 0 for another
  // series.
  LONG GetHistoryAt(int series, LONG turn) const;
  // The turn's statistics step: average approval, most influential planet
  // and the four scores.
  void UpdateTurnScores();
  // Tests one colony (by planet index; every colony of the empire for -1)
  // against the record planets of the end-of-game summary.
  void FindRecordPlanets(LONG planetIndex);

 private:
  // One share of the galaxy's totals: value x 100 / (sum + 1) x (majors + 1).
  template <typename Value>
  DWORD ShareOf(LONGLONG own, Value value) const;
  bool m_HistoryFullLogged = false;

 public:
  // ---- end of statistics block

  // ---- New-game set-up (civilization_setup.cpp)

  // Prestige: a counter that never goes below 0; with countTotal a gain
  // also counts into the running total.
  void AddPrestige(LONG amount, bool countTotal);
  LONG m_Prestige = 0;
  LONG m_PrestigeTotal = 0;
  // The attitude towards each slot (the scenario's hostile starts set 100).
  void SetAttitudeValue(ULONG slot, float value);
  float m_Attitude[NUM_CIV_SLOTS] = {};

  // ---- end of new-game block

  // ---- AI operations (civilization_ai_slots.cpp)
  //
  // The empire's virtual operations in the order of their slots (the slot
  // after each). The plain empire carries the base behaviour; the AI
  // classes replace some of them and add four of their own. The AI worker
  // runs the planning slots 12..15 for every living empire but the local
  // player's; the turn runs slot 45 for the others. The phases (12..15), the
  // weapon planning (38), the economy rates (11), the research choice (20),
  // the attitude and its factors (21, 23..44 but 26, 27 and 38), the role
  // designs and their upkeep (1..6, 16; see ai/role_designs.h), the
  // missions, targets, tributes, projects, spies and refits, and slot 66
  // live in ai/. DoNothing (9), EmptyMethod (52) and the queries 62, 63 and
  // 65 change nothing and answer 0 in every class.

  virtual classShipTypes* DesignShipForRole(DWORD role, LONG currentDesignId);               // 1
  virtual void RefreshShipDesigns();                                                         // 2
  virtual LONG FormatDesignName(std::string& out, const char* roleText, DWORD role);         // 3
  virtual LONG FormatDesignVersionName(std::string& out, const char* roleText, DWORD role);  // 4
  // Warships of design roles made at a point; how many were made.
  virtual LONG SpawnWarships(DWORD count, float x, float y, float z, LONG designFirst);            // 5
  virtual void PublishNewDesigns();                                                                // 6
  virtual void ProcessColonyProduction();                                                          // 7
  virtual void HandleTributeDemands(classCivilization* other);                                     // 8
  virtual void DoNothing();                                                                        // 9
  virtual void ChooseColonyProject(classColony* colony);                                           // 10
  virtual void SetEconomyRates();                                                                  // 11
  virtual void PlanMilitaryTurn();                                                                 // 12
  virtual void PlanProductionTurn();                                                               // 13
  virtual void PlanResearchTurn();                                                                 // 14
  virtual void PlanDiplomacyTurn();                                                                // 15
  virtual const char* FindBestDesignForRole(DWORD role);                                           // 16
  virtual void AssignShipMissions();                                                               // 17
  virtual void RunShipMissions();                                                                  // 18
  virtual void ScanHumanThreats();                                                                 // 19
  virtual void ChooseResearch();                                                                   // 20
  virtual LONG GetAttitude(classCivilization* other);                                              // 21
  virtual void EvaluateDiplomacy();                                                                // 22
  virtual LONG GetAttitudeFactor23(classCivilization* other);                                      // 23
  virtual LONG GetAttitudeFactor24(classCivilization* other);                                      // 24
  virtual LONG GetAttitudeFactor25(classCivilization* other);                                      // 25
  virtual void ConsiderPeace(classCivilization* other);                                            // 26
  virtual void HelpAllies(classCivilization* aggressor);                                           // 27
  // The local player's threat near this empire (a signed attitude term);
  // stores the threat level in m_HumanThreat.
  virtual LONG AssessHumanThreat();                                                                // 28
  virtual LONG GetAttitudeFactor29(classCivilization* other);                                      // 29
  virtual LONG GetAttitudeFactor30(classCivilization* other);                                      // 30
  virtual LONG GetAttitudeFactor31(classCivilization* other);                                      // 31
  virtual LONG GetAttitudeFactor32(classCivilization* other);                                      // 32
  virtual LONG GetAttitudeFactor33(classCivilization* other);                                      // 33
  virtual LONG GetAttitudeFactor34(classCivilization* other);                                      // 34
  virtual LONG GetAttitudeFactor35(classCivilization* other);                                      // 35
  virtual LONG GetAttitudeFactor36(classCivilization* other);                                      // 36
  virtual LONG GetAttitudeFactor37(classCivilization* other);                                      // 37
  virtual void PlanWeaponPreferences();                                                            // 38
  virtual LONG GetAttitudeFactor39(classCivilization* other);                                      // 39
  virtual LONG GetAttitudeFactor40(classCivilization* other);                                      // 40
  virtual LONG GetAttitudeFactor41(classCivilization* other);                                      // 41
  virtual LONG GetAttitudeFactor42(classCivilization* other);                                      // 42
  virtual LONG GetAttitudeFactor43(classCivilization* other);                                      // 43
  virtual LONG GetAttitudeFactor44(classCivilization* other);                                      // 44
  virtual void PlaceRallyPoints();                                                                 // 45
  virtual classCivilization* ChooseWarTarget();                                                    // 46
  virtual void ChooseInvasionTargets();                                                            // 47
  virtual LONG IsSafeTarget(classPlanet* planet);                                                  // 48
  virtual LONG IsPlanetKnown(classPlanet* planet);                                                 // 49
  virtual LONG AreEnemyWarshipsNear(LONG sectorKey);                                               // 50
  virtual void PlaceSpyAgents();                                                                   // 51
  virtual void EmptyMethod(LONG value);                                                            // 52
  virtual LONG ChooseColonyTarget(classStarShip* ship);                                            // 53
  virtual LONG ChooseStarbaseSite(classStarShip* ship);                                            // 54
  virtual LONG RunSpaceMinerMission(classStarShip* ship);                                          // 55
  virtual LONG RunAttackMission(classStarShip* ship);                                              // 56
  virtual LONG RunEscortMission(classStarShip* ship);                                              // 57
  virtual LONG ChooseShipTargetInSector(classStarShip* ship);                                      // 58
  virtual LONG ChooseScoutTarget(classStarShip* ship);                                             // 59
  virtual LONG ChooseInvasionTarget(classStarShip* ship);                                          // 60
  virtual void RefitOldShips();                                                                    // 61
  virtual LONG QueryStub62(LONG value);                                                            // 62
  virtual LONG QueryStub63(LONG value);                                                            // 63
  virtual LONG RunAttackMissionDeep(classStarShip* ship);                                          // 64
  virtual LONG QueryStub65(LONG value);                                                            // 65
  virtual classPlanet* FindNearestPlanetOfCiv(classCivilization* other, DWORD flags, LONG limit);  // 66

  // Hooks of the map objects' rules that the AI answers; the plain empire
  // declines each.
  // Forgets every reference to objects whose removed flag is set.
  virtual void DropRemovedReferences() {}
  virtual QVObject* ChooseShipTarget(classStarShip* ship) { return nullptr; }
  // A ship of this empire met an enemy planet it could not attack.
  virtual void OnShipBlockedByPlanet(classStarShip* ship, classPlanet* planet) {}
  // A planet for a ship of goal kind 14 (none: the ship heads home).
  virtual classPlanet* ChoosePlanetGoal(classStarShip* ship) { return nullptr; }
  // Whether a foreign colony is worth a visit by the ship, and whether the
  // planet is worth attacking.
  virtual bool AcceptsVisitGoal(classStarShip* ship, classPlanet* planet) { return false; }
  virtual bool AcceptsPlanetToAttack(classStarShip* ship, classPlanet* planet) { return false; }
  // The galaxy-wide target search: whether the AI wants the candidate, lists
  // its sector as of interest, and lets a search run between two sectors.
  virtual bool AcceptsShipTarget(classStarShip* ship, classStarShip* candidate) { return false; }
  virtual bool IsSectorOfInterest(LONG sectorKey) { return false; }
  virtual bool PassesSectorTests(LONG fromSectorKey, LONG toSectorKey) { return false; }

  // The current design of a role slot 0..19, null above.
  classShipTypes* GetRoleDesign(LONG role) const;
  // The best tile of the colony's surface for an improvement of a bonus
  // kind 0..14 (the spies' and the events' placement); kinds 0 and 6 always
  // look with flag 1. (-1, -1) without a planet, surface or tile
  // (ai/spies_refits.cpp).
  PlanetTile FindImprovementTile(classColony* colony, LONG kind, LONG flag);

  // ---- The AI's own steps (ai/): the turn phases' helpers on the worker,
  // ---- the main-thread steps of the AI moves, weapons and attitude
  //
  // Worker steps run inside the planning phases under the game-state lock
  // the round holds; main-thread steps run while no round is armed (they
  // check it in debug builds). None takes a lock of its own.

  // Rebuilds m_ShipMap from the ship list: own armed or troop-carrying
  // ships and fleets not in orbit, not starbases, not inside a fleet.
  void BuildShipMap();
  // Main thread: drops the map entries whose ship is gone or destroyed.
  void ClearDeadShipsFromShipMap();
  // Main thread, start of the AI moves: own ships that share a tile of the
  // ship map join into one fleet (mission 1 when it can invade, else 3).
  void FormNewFleets();
  // Main thread, start of the AI moves: surplus ships are destroyed (from
  // the year 2228 on).
  void DisbandSurplusShips();
  // Main thread, end of the AI moves: a beaten empire may surrender, from
  // turn 200 and only with the AllowSurrenders option (ai/surrender.cpp).
  void ConsiderSurrender();
  // The reference colony by military production (stored as its planet
  // number); null without colonies.
  classColony* ChooseShipyardColony();
  // The stored reference colony while this empire still owns its planet;
  // null otherwise.
  classColony* GetShipyardColony() const;
  // One government stage on when the approval and the technologies allow.
  void AdvanceGovernment();
  // Ship upkeep anew, and the troop-ship and escort counts.
  void CountSpecialShips();
  // 100 with the galaxy's "AIMaxCPU" option, else m_CPUUsage.
  LONG GetEffectiveCPUUsage() const;
  void SetCPUUsage(LONG value) { m_CPUUsage = value; }
  // The first role design of that name; null for none.
  classShipTypes* FindRoleDesignByName(const char* name) const;
  // Schedules a war on the empire unless one is pending: kind 1 when the
  // force comparison is below the alignment affinity, else 2.
  void ScheduleWar(classCivilization* other);
  // Sectors of the galaxy whose owner is this empire.
  LONG CountOwnedSectors() const;
  // The research choice's and the economy rates' questions
  // (ai/research_choice.cpp, ai/economy_rates.cpp).
  // Other major slots 0..12 toward which the stored relation is above 3.
  LONG CountFriendlyMajors() const;
  // The lowest non-zero relation toward another living empire of slots
  // 0..12; 9 when there is none.
  LONG GetLowestMajorRelation() const;
  // The empire of m_WarTarget; null for -1 or an empty slot.
  classCivilization* GetWarTargetCiv() const;
  // The agents sitting on the planets this empire owns.
  LONG CountAgentsOnOwnPlanets() const;

  // ---- AI diplomacy (ai/diplomacy.cpp, ai/tribute.cpp, ai/speech.cpp,
  // ---- ai/help_allies.cpp, ai/surrender.cpp)
  //
  // The worker runs them inside the diplomacy phase under the game-state
  // lock the round holds for this empire; their payments, gifts of ships
  // and relation changes touch other empires too, which is why every player
  // command that changes a treasury, a relation or a ship's owner takes the
  // same lock on the main thread. What the player sees goes through the UI
  // port. Without a local player no proposal is made and nothing is said.

  // Technologies for technologies (or for money) with the other empire.
  void TradeTechs(classCivilization* other);
  // A mutual 10 percent economy or research sharing between two AIs.
  void ProposeShareTreaties(classCivilization* other);
  // Calls for help, alliances and the proposals to the local player.
  void ConsiderAlliance(classCivilization* other);
  // A sharing treaty in which this empire gives other the percent, made,
  // carried out and held by both; false for a null empire.
  bool ShareEconomyWith(classCivilization* other, LONG percent);
  bool ShareResearchWith(classCivilization* other, LONG percent);
  // One of this empire's warships drawn from the ship list; null for none.
  classStarShip* PickWarshipToGive();
  // The speech of that kind to the local player: a phrase of the kind's
  // topic with its tags replaced, in a diplomatic message box (also when no
  // phrase is found). Nothing without a local player.
  void SpeakToPlayer(DWORD kind);

  // The attitude toward each slot at the last evaluation.
  LONG m_LastAttitude[NUM_CIV_SLOTS] = {};
  // The year this empire last asked the slot for help.
  LONG m_HelpAskedYear[NUM_CIV_SLOTS] = {};
  // The empire it last acted against on an ally's behalf, and that ally;
  // borrowed (empires keep their slots for the whole game), not saved.
  classCivilization* m_HelpTarget = nullptr;
  classCivilization* m_HelpedAlly = nullptr;
  // Galaxy years of the last threat warning and starbase complaint; not
  // saved.
  LONG m_ThreatWarnYear = 0;
  LONG m_StarbaseWarnYear = 0;
  // Ship indexes of the local player's military and influence starbases
  // the last threat scan found near this empire, -1 none.
  LONG m_NearMilitaryBase = -1;
  LONG m_NearInfluenceBase = -1;

  // The colonisation census of the production phase (working state, not
  // saved); its colonisable count is m_CensusColonisable, which the ships'
  // colony search also clears.
  struct AICensus {
    LONG notYet = 0;       // planets in range that cannot be settled yet
    LONG weight[7] = {};   // per habitability kind 2..6
    LONG colonyShips = 0;  // own ships able to colonise
    LONG freighters = 0;   // own trade ships
    LONG idleConstructors = 0;
    LONG spaceTrucks = 0;
    LONG scouts = 0;         // own ships of AI role 17
    LONG freeResources = 0;  // unowned space resources in range
  };
  AICensus m_AICensus;
  // Tile (column, row) -> own ship or fleet, by ship index: ship indexes are
  // never reused within a game, so an entry can always be checked against
  // the galaxy instead of trusting a pointer kept across a phase.
  std::multimap<std::pair<LONG, LONG>, LONG> m_ShipMap;

  // The AI's tables.
  static constexpr int NUM_ROLE_SLOTS = 20;
  static constexpr int NUM_AI_TRAITS = 7;
  static constexpr int NUM_TARGET_SECTORS = 18;
  // 1 while a new role design waits for publication.
  LONG m_RoleDesignsMade = 0;
  LONG m_RoleDesignVersion[NUM_ROLE_SLOTS] = {};
  classShipTypes* m_RoleDesign[NUM_ROLE_SLOTS] = {};  // pending ones are owned
  LONG m_RoleDesignPending[NUM_ROLE_SLOTS] = {};
  LONG m_AITraits[NUM_AI_TRAITS] = {};
  DWORD m_HumanThreat = 0;
  LONG m_CensusColonisable = 1;
  // What the AI tells its constructors: the weights of the military,
  // economic and culture starbase kinds, and whether to upgrade its
  // starbases before building new ones.
  LONG m_AIStarbaseWeights[3] = {};
  LONG m_AIStarbaseUpgrade = 0;
  // The planet number of the AI's reference colony, -1 none; checked for
  // owner on each use (GetShipyardColony).
  LONG m_ShipyardColony = -1;
  LONG m_TradeGoodwill[NUM_CIV_SLOTS] = {};
  // The per-slot counter the trade screen raises.
  LONG m_TradeDeals[NUM_CIV_SLOTS] = {};
  LONG m_LastApproachYear[NUM_CIV_SLOTS] = {};
  DWORD m_ThreatAnnoyance[NUM_CIV_SLOTS] = {};
  float m_HelpGratitude[NUM_CIV_SLOTS] = {};
  float m_Grievance[NUM_CIV_SLOTS] = {};
  DWORD m_PlanetsLostTo[NUM_CIV_SLOTS] = {};
  LONG m_TargetSectors[NUM_TARGET_SECTORS] = {};
  LONG m_WarTarget = -1;
  LONG m_InvasionOpportunity = 0;
  // Beam, missile, mass driver; -1 until drawn. Three counters no rule
  // reads follow them in the saved game.
  DWORD m_WeaponBasePreference[3] = {};
  DWORD m_WeaponBaseCounters[3] = {};
  DWORD m_WeaponClassPriority[3] = {};
  DWORD m_DefenseClassPriority[3] = {};
  LONG m_OutGunned = 0;
  // Percent of the colonies building no improvement, as the last economy
  // rates saw it (working state, not saved; rebuilt after a load).
  LONG m_IdleColonyShare = 0;
};

// Writes one race file from an empire's settings (civilization_race.cpp).
// true when it was written.
bool WriteRaceXml(const char* path, classCivilization* civ);
