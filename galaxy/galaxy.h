// classGalaxy: the single root of the game state.
//
// One instance lives for the whole run, reached through g_pGalaxy; between
// games it is emptied and refilled, never recreated. Every other part of the
// game reaches stars, planets, ships, empires, definitions and the turn state
// through it and never frees what it owns. Main thread only, except where a
// member says the AI worker may read it during the AI phases.
//
// The class grows topic by topic; each topic keeps its members in its own
// block below and its code in its own galaxy_<topic>.cpp.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/core_unknown.h"
#include "core/file_registry.h"
#include "core/owned_list.h"
#include "data/custom_map_players.h"
#include "data/game_types.h"
#include "data/tech.h"
#include "galaxy/ai_worker.h"
#include "objects/object_types.h"
#include "objects/starbase.h"
#include "platform/win_types.h"

class CAsteroidField;
class MemBuffer;
class CAsteroidFieldMiningBase;
class CAsteroidFieldMiningBaseModule;
class CCampaign;
class CCustomStarSystem;
class CStateHash;
class CScenario;
class classAnomalyType;
class classInvasionTacticType;
class classResourceType;
class QVObject;
class classAnomaly;
class classColony;
class classPlanet;
class classRallyPoint;
class classResource;
class classStar;
class classStarShip;
class CFleet;
class IPlanetImprovement;
class CGameDefinitions;
struct CPhraseDatabase;
class CPlanetImpDatabase;
class CPropertyBucket;
class IPlanetImpDBRecord;
class StarType;
class classCivilization;
class classPlanetTypeEntry;
class classPoliticalPartyType;
class classRZIssueType;
class classRandomEventType;
class classTech;
class CShipStyle;
class classShipTypes;
class CivTurnSteps;
class CAIWorker;
class CHighScoreType;
class CStoryGenerator;
class CTurnEventLog;
struct GameSetupRecord;

class classGalaxy {
  // The custom-map readers build a galaxy from a file with the generation's
  // own steps (galaxy_custom_map.cpp).
  friend struct CustomMapLoader;

 public:
  classGalaxy();
  ~classGalaxy();
  classGalaxy(const classGalaxy&) = delete;
  classGalaxy& operator=(const classGalaxy&) = delete;

  // ---- Data definitions read by name (game_definitions.h)

  // Component definitions, race lists, ability tags and custom star systems,
  // owned here so that a new galaxy starts from the same known tables.
  CGameDefinitions& Definitions() const { return *m_pDefinitions; }
  // The diplomacy phrases: topic lists and their race table
  // (empire/phrase_database.h).
  CPhraseDatabase& Phrases() const { return *m_pPhrases; }

 private:
  std::unique_ptr<CGameDefinitions> m_pDefinitions;
  std::unique_ptr<CPhraseDatabase> m_pPhrases;

 public:
  // ---- end of definitions block

  // ---- Technologies, star types and planet-type entries (galaxy_techs.cpp)

  // Technology table: index = technology id. The galaxy owns the records.
  // Returns the technology of that ID reset to its defaults, or a new one
  // appended with the next id. Null for a null or empty ID.
  classTech* GetOrCreateTech(const char* id);
  // First technology whose ID equals name exactly; null for a null or empty
  // name, none, or a disabled first match without includeDisabled.
  classTech* FindTech(const char* name, bool includeDisabled = false) const;
  LONG FindTechId(const char* name, bool includeDisabled = false) const;
  classTech* GetTech(LONG index, bool includeDisabled = false) const;
  LONG GetTechCount() const { return static_cast<LONG>(m_Techs.size()); }
  void ClearTechs();
  // Resolves every technology's prerequisite names in table order, then
  // looks once for prerequisite cycles: each one found is logged, its closing
  // prerequisite dropped and its technologies made unresearchable (a cycle
  // could never be researched anyway), so recursive walks always end.
  // Returns the number of cycles found.
  int ResolveTechRequirements();
  // Fills the special-technology cache from the names below.
  void CacheSpecialTechIds();
  enum SpecialTech {
    SPECIAL_TECH_XENO_ETHICS,
    SPECIAL_TECH_VICTORY,
    SPECIAL_TECH_STAR_REP,
    SPECIAL_TECH_STAR_DEM,
    SPECIAL_TECH_STAR_FED,
    SPECIAL_TECH_UNIVERSAL_TRANSLATOR,
    SPECIAL_TECH_HEAVY_GRAVITY,
    SPECIAL_TECH_AQUATIC,
    SPECIAL_TECH_TOXIC,
    SPECIAL_TECH_BARREN,
    SPECIAL_TECH_RADIOACTIVE,
    SPECIAL_TECH_PLAGUE_CURE,
    SPECIAL_TECH_DISEASE_CURE,
    SPECIAL_TECH_ALLIANCES,
    SPECIAL_TECH_COUNT
  };
  static const char* const s_SpecialTechNames[SPECIAL_TECH_COUNT];
  LONG GetSpecialTechId(int which) const;

  // Index from a technology id to the data definitions that name it as their
  // requirement; rebuilt by whoever loads those definitions.
  void AddDefinitionRequiringTech(LONG techId, const CPropertyBucket* definition);
  void ClearDefinitionsRequiringTech() { m_DefinitionsByTech.clear(); }
  bool HasDefinitionsRequiringTech(const classTech* tech) const;
  // The component definitions the technology unlocks, in the index's order;
  // an empty range for none (or a null technology).
  using TechComponentIndex = std::multimap<LONG, const CPropertyBucket*>;
  std::pair<TechComponentIndex::const_iterator, TechComponentIndex::const_iterator> GetComponentsForTech(
      const classTech* tech) const;

  // The technology-rate setting of the galaxy setup (scenario TechRate).
  LONG GetTechRate() const { return m_SetupValues[SETUP_TECH_RATE]; }
  void SetTechRate(LONG rate) { m_SetupValues[SETUP_TECH_RATE] = rate; }
  // Sectors across, squared.
  LONG GetSectorCount() const { return m_SectorsAcross * m_SectorsAcross; }

  // The empire of a slot, CIV_SLOT_VIEWED resolved by ResolveCivSlot; null
  // for an empty slot or one out of range. The galaxy owns the empires.
  // Inline: the rules ask it for a ship's or a planet's owner everywhere.
  classCivilization* GetCivilization(ULONG slot) const {
    slot = ResolveCivSlot(slot);
    return IsCivSlot(slot) ? m_Civilizations[slot].get() : nullptr;
  }
  // Stores (and takes ownership of) an empire in a slot, deleting the one
  // there. Out-of-range slots delete civ and change nothing.
  void SetCivilization(ULONG slot, classCivilization* civ);

  // Star types, in creation order. A star's type value is a type's id
  // ("Type"): GetStarTypeById gives the first type with that id, null when
  // none has it.
  StarType* AddStarType(const char* internalName);
  StarType* StarTypeFromBucket(const CPropertyBucket& bucket);
  StarType* GetStarTypeById(LONG id) const;
  LONG GetStarTypeCount() const { return static_cast<LONG>(m_StarTypes.size()); }

  // Fills values[i] with the race record's value of ability key i (0 when
  // missing); used to check a custom race's points.
  void ReadRaceAbilityValues(const CPropertyBucket& race, int values[NUM_ABILITIES]) const;

  // Planet-type entries exist only in saved games; the galaxy owns them.
  std::vector<std::unique_ptr<classPlanetTypeEntry>>& PlanetTypeEntries() { return m_PlanetTypeEntries; }

  // Deletes the star types and planet-type entries (technologies:
  // ClearTechs; the registries: ClearRegistries).
  void ClearTechDefinitions();

 private:
  std::vector<std::unique_ptr<classTech>> m_Techs;
  LONG m_SpecialTechIds[SPECIAL_TECH_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  TechComponentIndex m_DefinitionsByTech;
  LONG m_SectorsAcross = 0;
  std::unique_ptr<classCivilization> m_Civilizations[NUM_CIV_SLOTS];
  std::vector<std::unique_ptr<StarType>> m_StarTypes;
  std::vector<std::unique_ptr<classPlanetTypeEntry>> m_PlanetTypeEntries;

 public:
  // ---- end of technologies block

  // ---- Ship components, designs, templates and styles (galaxy_ships.cpp)

  // Ship designs: the ship types ships are built from and the ship templates
  // the AI and the styles work from, two lists in insertion order owned by the
  // galaxy, with one identifier counter for both.
  classShipTypes* GetFirstShipType() const;
  classShipTypes* GetFirstShipTemplate() const;
  // Registers a design (null: nothing). A design that carries the identifier
  // of a registered one replaces it: the old one is renamed "<name>*<version>"
  // ("<name>_t<version>" for templates) and the new one gets its version + 1.
  void AddShipType(classShipTypes* design);
  void AddShipTemplate(classShipTypes* design);
  classShipTypes* GetOrCreateShipType(const char* name, bool registerIt, bool reset);
  classShipTypes* GetOrCreateShipTemplate(const char* name, bool registerIt, bool reset);
  // (FindShipTypeByName and the other design lookups: the lookups block.)
  // Deletes both design lists and restarts the identifiers.
  void ClearShipDesigns();
  // Removes a design (a template) from its list and deletes it, with what
  // was cached for it: its owner's ship configuration (the first of the
  // player's, the ranked data's, the data's and the mod's that is cached),
  // its thumbnail texture and, for a design, its component definition.
  // While a game runs, the ships refitting to the design abandon the refit.
  // A null design does nothing.
  void DeleteShipDesign(classShipTypes* design);
  void DeleteShipTemplate(classShipTypes* design);

  // Ship styles, owned by the galaxy, numbered by position. AddShipStyle
  // takes ownership and replaces (deletes) a style of the same name.
  void AddShipStyle(CShipStyle* style);
  CShipStyle* FindShipStyle(const char* name) const;
  CShipStyle* GetShipStyle(DWORD index) const;
  DWORD GetShipStyleCount() const { return static_cast<DWORD>(m_ShipStyles.size()); }
  // Links every style's AI template slots to the templates by name.
  void ResolveShipStyleTemplates();
  void ClearShipStyles();

  // First civilization of the slots whose race name hash is the value.
  classCivilization* FindCivByRaceHash(LONG hash) const;

  // The range each range-giving component adds, from the galaxy's size.
  // Set by ComputeRangeUnit from the galaxy's size.
  LONG GetRangeUnit() const { return m_lRangeUnit; }

  // Components, designs, templates and styles go.
  void ClearShipDefinitions();
  // Refills the index from technology to the component definitions whose
  // "Tech_Requirement" names it (names matched ignoring case; one entry per
  // naming). Run after the definitions change (load, saved game).
  void BuildTechComponentIndex();

 private:
  KXOwnedList<classShipTypes> m_ShipTypes;
  KXOwnedList<classShipTypes> m_ShipTemplates;
  LONG m_lNextDesignId = 0;
  std::vector<std::unique_ptr<CShipStyle>> m_ShipStyles;
  LONG m_lRangeUnit = 0;

 public:
  // ---- end of ships block

  // ---- Planet improvements, custom star systems (galaxy_improvements.cpp)

  // The planet-improvement database, borrowed; null before the data
  // definitions are loaded. The galaxy keeps one reference.
  CPlanetImpDatabase* GetPlanetImpDatabase() const { return m_pPlanetImpDatabase.Get(); }
  // Takes a reference on database (may be null) and drops the old one.
  void SetPlanetImpDatabase(CPlanetImpDatabase* database);
  // When the record names S_TechRequirement, sets its TechRequirementID to
  // that technology's id, -1 when there is none of that name.
  void ResolveImprovementTechRequirement(IPlanetImpDBRecord* record);

 private:
  CCoreRef<CPlanetImpDatabase> m_pPlanetImpDatabase;

 public:
  // ---- end of improvements block

  // ---- Turn state and settings read by the rules

  // The turn number (also the creation turn of a new design).
  LONG GetTurnNumber() const { return m_lTurnNumber; }
  void SetTurnNumber(LONG turn) { m_lTurnNumber = turn; }

 private:
  LONG m_lTurnNumber = 0;

 public:
  // ---- end of turn-state block

  // ---- The turn engine: phases, the frame driver and the AI round
  // ---- (galaxy_turn.cpp, galaxy_phases.cpp, galaxy_ai_worker.cpp)
  //
  // A turn is four phases: 0 the player's turn, 1 its end, 2 the AI
  // empires' moves, 3 the end of the AI turn. SetTurnPhase attaches the
  // phase's process (galaxy/turn_processes.h) to g_pProcessManager; the
  // process waits for a game in progress and for the AI round, then runs
  // the phase's work below. UpdateTurn, once per frame, moves the phases on.
  // Main thread, under the game-state lock, except where a member says the
  // worker calls it.

  LONG GetTurnPhase() const { return m_lTurnPhase; }
  // Stores the phase (phase 0 also disarms the auto-turn) and attaches its
  // process; any other value is only stored. Returns 0 when a process was
  // attached, 1 otherwise.
  LONG SetTurnPhase(LONG phase);
  // Ends the player's turn; nonzero when refused (a popup shows) or
  // pending (autopilot units still move).
  LONG RequestNextTurn();
  // One step of the per-frame driver; 1 when a unit moved or stayed busy.
  LONG UpdateTurn(LONG elapsedMs);
  // Closes the AI movement phase and sets phase 3.
  void EndAITurn();
  // The frame's deferred sector-mapper updates (zone of control, ranges);
  // none while the mapper holds its updates during the AI moves.
  void RunDeferredMapUpdates();

  // The work of each phase, run once by the phase's process.
  void RunBeginPlayerTurn();
  void RunEndPlayerTurn();
  void RunBeginAIPlayerTurn();
  void RunEndAIPlayerTurn();
  // The random events of the turn (phase 3), below.
  void RunRandomEvents();
  // Pending map notifications of asteroid fields and mining bases, and of
  // planets.
  void FlushMapUpdates();
  void FlushPlanetUpdates();

  // ---- Random events, mega events and the yearly status report
  // ---- (galaxy_random_events.cpp, galaxy_event_actions.cpp,
  // ---- galaxy_event_empires.cpp, galaxy_mega_events.cpp,
  // ---- galaxy_yearly_report.cpp)
  //
  // Main thread: the events run in the end of the AI turn after both
  // workers are done, the report at the start of the player's turn; nothing
  // here locks. "The player" is the local player's empire, or in an AI-only
  // test game the viewed one (slot 36 resolved); a game with neither has no
  // events. Draws come from the main thread's crt_rand stream in the order
  // the rules give. Each action answers 1 when it did something and 0,
  // having changed nothing and shown nothing, when an empire, planet, star
  // or design it needs is missing.

  // Turns on which the dispatcher got past its gates (a diagnostic for the
  // AI-only runner; not saved, not part of the state hash).
  LONG m_lRandomEventTurns = 0;
  // A new anomaly spawn in 1 of oneIn + 1 calls (every call for 0): up to
  // (sectors across + 2) / 2 - 1 anomalies at free tiles of the map, in
  // the empty entries of the table, each of a type drawn among those that
  // exist (none without types).
  void SpawnRandomAnomalies(LONG oneIn);
  // The developer key's anomaly on a tile, in the first empty entry below
  // the anomaly count (none when the table is full).
  void CreateAnomalyAt(LONG col, LONG row);
  // A new anomaly in the empty table entry index, of a type drawn among
  // types (not empty), on the tile and known to the sector mapper; null
  // when it cannot be made.
  classAnomaly* PutNewAnomaly(LONG index, const std::vector<classAnomalyType*>& types, LONG col, LONG row,
                              bool show);
  // A minor race (special races 13..20) on speaking terms with the slot's
  // empire, drawn among them; null when none is.
  classCivilization* FindFriendlyMinorRace(LONG slot);
  LONG RunPhilosophyShift();
  LONG RunCometStrike();
  LONG RunPrisonBreakout();
  LONG RunComeback();
  LONG RunPhoenixWorld();
  LONG RunMiracleWorlds();
  LONG RunReligiousWar();
  LONG RunShipFinds();
  LONG RunRebellion();
  LONG RunAlienAssassination();
  LONG RunVengeance();
  LONG RunAlienInsult();
  LONG RunPlayerInsult();
  LONG RunMoralUprising();
  LONG RunPirateRaid();
  // The league of independent worlds forms, takes one unhappy colony a
  // turn, or turns from rebels into a league.
  LONG RunNonAlignedWorlds();
  // A new minor empire in the first free race id of 31..35; null once they
  // are all used, when the texts run out or the empire gets no home.
  classCivilization* CreateNewMinorEmpire();
  // Two random major empires other than the player's may gain abilities.
  LONG DriftRaceAbilities();
  // The first mega event that may happen; force != 0 (the developer keys)
  // skips every year and chance gate. 1 when one took place.
  LONG RunMegaEvents(LONG force);
  // Turn above 0 and a multiple of 12, with a player: the screens then
  // show the report when the player's preference asks for it.
  bool IsYearlyStatusReportDue() const;
  // Composes the player's yearly status report and queues its dialog.
  void ShowYearlyStatusReport();

 private:
  void RunEspionageEvent(LONG player);
  void RunNativeCultureEvent();
  bool RunEconomySwitches();
  void RunPopulationBoomSwitch(classCivilization* player);
  bool MakeCureResearchable(const char* cure);
  LONG RunMenaceEvent(LONG player);
  bool RunPirateWar();
  bool RunOrganizedCrime();
  // The number of peacekeeper ships made; -1 when the empire could not be
  // made or was taken out again.
  LONG RunPeacekeepers();
  void ShowYearlyOverview(classCivilization& e, std::string& title, std::string& message);

 public:
  // ---- end of events block

  // The AI round (galaxy/ai_worker.h). The mode is chosen before the
  // workers start; StartAIThreads starts them unless they run.
  CAIWorker& AIWorker() { return *m_pAIWorker; }
  void SetAIWorkerMode(AIWorkerMode mode);
  void StartAIThreads();
  // True when every requested AI round has finished (any thread).
  bool AreAIWorkersDone() const;
  // Starts the next round, seeded from (game seed, turn, worker role).
  void RearmAIWorkers();
  // Called on the thread that ran a round, just before the round counts as
  // finished: in an AI-only game in phase 0 the round asks for the next
  // turn itself.
  void OnAIRoundFinished();
  // Seeds the main thread's crt_rand stream from (game seed, turn, main
  // role): at the start of a game and of every turn, so a loaded game goes
  // on with the same draws.
  void SeedTurnRandom() const;

  // The slot whose turn is shown (-1 none) and the slot whose units move
  // in phase 2.
  LONG m_lCurrentCiv = -1;
  LONG m_lMovingSlot = 0;

 private:
  std::unique_ptr<CAIWorker> m_pAIWorker;

 public:
  // ---- end of turn-engine block

  // ---- Victory, the end of a game, the purge and the calendar step
  // ---- (galaxy_victory.cpp, galaxy_purge.cpp, galaxy_calendar.cpp)

  // Game-over codes (saved with the game); 11 + 2k and 12 + 2k are the
  // scenario conditions of kind k decided against and for the player.
  enum GameOverCode : LONG {
    GAME_OVER_NONE = 0,
    GAME_OVER_CONQUEST = 1,
    GAME_OVER_TECHNOLOGY = 2,
    GAME_OVER_ELIMINATED = 3,
    GAME_OVER_ALLIANCE = 4,
    GAME_OVER_CULTURE_LOST = 5,
    GAME_OVER_CULTURE = 6,
    GAME_OVER_AI_TECHNOLOGY = 7,
    GAME_OVER_RETIRED = 9,
    GAME_OVER_SCENARIO_RETIRED = 13,
  };
  static bool IsVictoryCode(LONG code);
  bool IsGameOver() const { return m_lGameOver != 0; }
  bool IsCampaignMissionWon() const;
  // Tests the victory and defeat rules in order; 1 with the code set when
  // the game is over, else 0 with the code 0.
  LONG CheckVictory();
  // True, with code 7, when another major empire holds the victory
  // technology.
  bool CheckAITechVictory();
  // Ends the game with the code (0: when CheckVictory finds it over).
  // Does nothing in an AI-only test game, which runs until it is stopped.
  void EndGame(LONG code);
  // The movie of a game-over code outside scenarios; null for none.
  static const char* GetGameOverMovie(LONG code);
  void ShowCulturalDefeatWarning(LONG slot);
  // The victory displays' figures: the text ("%lu%%", "0%" or the
  // localized "OFF") and the percentage.
  LONG GetConquestProgress(std::string& out) const;
  LONG GetCultureProgress(std::string& out);
  LONG CheckStatusOfAllianceVictory(std::string& out) const;
  LONG GetTechProgress(std::string& out) const;
  // At the start of the AI phase: battle leftovers of the other empires
  // are destroyed, ships orbiting their own target let go of it.
  void CleanUpDeadShips();

  // At every start of the player's turn: deletes the removed rally points,
  // miscellaneous objects, anomalies and mining bases, takes removed ships
  // out of the ship list and deletes them at the fifth turn start that
  // finds them, and deletes the designs nothing uses any more.
  void PurgeRemovedObjects();
  // The removed ships waiting to be deleted, owned.
  const std::vector<std::unique_ptr<classStarShip>>& GetRemovedShips() const { return m_RemovedShips; }
  // The autosave of the player's turn (the saved-games package starts it).
  void StartAutosave();

  // The calendar step of the player's turn: colony ship launches, the
  // empires' abilities and pending wars, one week on (none on the first
  // turn of a game), the senate's notices and the music.
  void AdvanceTurnCalendar();
  // The end of the player's turn: every empire's history and espionage.
  void RecordTurnHistory();
  // The local empire is a senate member that has met another empire.
  bool LocalMayHearTheSenate() const;
  // Cleared by the calendar step; the zone-of-control map sets it.
  LONG m_lZOCRefresh = 0;

  // The turn event log (galaxy/turn_event_log.h); null while a game runs.
  CTurnEventLog* GetTurnEventLog() const { return m_pTurnEventLog.get(); }
  void SetTurnEventLog(std::unique_ptr<CTurnEventLog> log);

 private:
  // Drops a ship from the focus, the selection and the unit queues.
  void ForgetUnit(classStarShip* ship);
  // Deletes the deleted or AI-made designs nothing uses (uses: by design
  // identifier) after releasing their graphics.
  void PurgeUnusedDesigns(const std::vector<LONG>& uses);
  std::vector<std::unique_ptr<classStarShip>> m_RemovedShips;
  std::unique_ptr<CTurnEventLog> m_pTurnEventLog;

 public:
  // ---- end of victory block

  // ---- Map objects: tables, lists and their accessors (galaxy_objects.cpp)

  // Lookups by table index: null outside the table's capacity or for an
  // empty entry.
  classStar* GetStar(LONG index) const;
  classPlanet* GetPlanet(LONG index) const;
  // Inline: the empire rules walk the whole colony table (MAX_PLANETS
  // entries) for each empire several times a turn.
  classColony* GetColony(LONG index) const {
    return index >= 0 && index < MAX_PLANETS ? m_Colonies[index].get() : nullptr;
  }
  // One past the highest index of the colony table filled since the table
  // was last emptied (at most MAX_PLANETS): every entry from it on is empty,
  // so walks of the table may stop there.
  LONG GetColonyEnd() const { return m_lColonyEnd; }
  classAnomaly* GetAnomaly(LONG index) const;
  // Below the resource count only.
  classResource* GetResource(LONG index) const;
  CAsteroidField* GetAsteroidField(LONG index) const;
  CAsteroidFieldMiningBase* GetMiningBase(LONG index) const;
  // The object of a map-object kind by identifier (kind 5: the destination
  // cursor of the ship with that identifier); null for other kinds.
  QVObject* GetObjectByKind(LONG kind, LONG id) const;
  // Stores an object in its table (the galaxy takes ownership; the old
  // entry is deleted); false for an index outside the table.
  bool SetStar(LONG index, classStar* star);
  bool SetPlanet(LONG index, classPlanet* planet);
  bool SetColony(LONG index, classColony* colony);
  bool SetAnomaly(LONG index, classAnomaly* anomaly);
  bool SetResource(LONG index, classResource* resource);
  bool SetAsteroidField(LONG index, CAsteroidField* field);
  bool SetMiningBase(LONG index, CAsteroidFieldMiningBase* base);
  LONG GetStarCount() const { return m_lStarCount; }
  LONG GetPlanetCount() const { return m_lPlanetCount; }
  LONG GetResourceCount() const { return m_lResourceCount; }
  LONG GetAnomalyCount() const { return m_lAnomalyCount; }
  LONG GetAsteroidFieldCount() const { return m_lAsteroidFieldCount; }
  void SetObjectCounts(LONG stars, LONG planets, LONG anomalies, LONG resources, LONG fields, LONG bases);

  // The ship list (ships and fleets) and the rally-point list, owned.
  classStarShip* GetFirstShip() const;
  classRallyPoint* GetFirstRallyPoint() const;
  // Appends a ship to the ship list; the galaxy owns it from then on.
  void AddShipToList(classStarShip* ship);
  // Takes a ship that a failed load left behind out of the list and the
  // sector mapper and deletes it. Only for a ship nothing else refers to
  // yet; a ship of a running game is destroyed (marked removed) instead.
  void DiscardShip(classStarShip* ship);
  // Moves the named ships, in that order, behind the ships the order does
  // not name: a load gives the list back the order the saved game had. A
  // null entry or a second naming of a ship is passed over; every entry must
  // be a ship of the list.
  void ReorderShipList(const std::vector<classStarShip*>& order);
  classStarShip* FindShipById(LONG id) const;
  classRallyPoint* FindRallyPointById(LONG id) const;
  // A new rally point of the slot, numbered, named, filed and on the map.
  classRallyPoint* NewRallyPoint(LONG slot);
  // Takes a rally point out of the game at once: off the map and the sector
  // mapper's index, out of the list (so no save holds it), deleted. Ships
  // keep their orders but lose the link to it (a caller that wants them to
  // stop calls ClearOrdersToRallyPoint first); colonies rallying there rally
  // nowhere. A point that is not in the list is left alone. Main thread,
  // under the game-state lock: the AI reads the list while it plans.
  void RemoveRallyPoint(classRallyPoint* point);
  LONG GetRallyPointCount() const { return m_lRallyPointCount; }

  // The unit that has the focus (null when none); SetCurrentUnit is the
  // unit queue's.
  classStarShip* GetCurrentUnit() const { return m_pCurrentUnit; }

 private:
  std::unique_ptr<classStar> m_Stars[MAX_STARS];
  std::unique_ptr<classPlanet> m_Planets[MAX_PLANETS];
  std::unique_ptr<classColony> m_Colonies[MAX_PLANETS];
  LONG m_lColonyEnd = 0;  // see GetColonyEnd; never lowered but by emptying the table
  std::unique_ptr<classAnomaly> m_Anomalies[MAX_ANOMALIES];
  std::unique_ptr<classResource> m_Resources[MAX_RESOURCES];
  std::unique_ptr<CAsteroidField> m_AsteroidFields[MAX_ASTEROID_FIELDS];
  std::unique_ptr<CAsteroidFieldMiningBase> m_MiningBases[MAX_MINING_BASES];
  LONG m_lStarCount = 0;
  LONG m_lPlanetCount = 0;
  LONG m_lAnomalyCount = 0;
  LONG m_lResourceCount = 0;
  LONG m_lAsteroidFieldCount = 0;
  LONG m_lMiningBaseCount = 0;
  KXOwnedList<classStarShip> m_Ships;
  KXOwnedList<classRallyPoint> m_RallyPoints;
  LONG m_lRallyPointCount = 0;
  LONG m_lNextRallyPointId = 0;
  classStarShip* m_pCurrentUnit = nullptr;

 public:
  // ---- end of map-objects block

  // ---- Special races (galaxy_empires.cpp)

  // The empire slot registered for each special race id (the major races'
  // ids 0..12, 23 the menace empire, 26 the pirates... up to 36), -1 for
  // none.
  static constexpr ULONG NUM_SPECIAL_RACE_SLOTS = 37;
  LONG GetSpecialRaceSlot(ULONG raceId) const;
  // Ids at or above NUM_SPECIAL_RACE_SLOTS and slots outside -1 and the
  // empire slots change nothing.
  void SetSpecialRaceSlot(ULONG raceId, LONG slot);
  // The empire registered for the race id, null when none.
  classCivilization* GetCivOfRace(ULONG raceId) const;

 private:
  LONG m_SpecialRaceSlots[NUM_SPECIAL_RACE_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                     -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                     -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

 public:
  // ---- end of special-races block
  // ---- Operations the map objects call, each group written in the unit
  // ---- named beside it.

  // Planet ownership and order clean-up (galaxy_ownership.cpp)
  // Gives the planet to the slot with a colony record (a record left from
  // an earlier owner is reused) that gains the population; the record.
  classColony* ColonizePlanet(classPlanet* planet, LONG slot, LONG population);
  // Founds a colony on the planet for the ship's owner with the ship's
  // colonists; the ship is used up. The colony record.
  classColony* ColonizePlanetWithShip(classPlanet* planet, classStarShip* ship);
  // The planet of that index loses its owner and its colony record.
  void AbandonPlanet(LONG planetIndex);
  // Gives the empire every planet not yet occupied whose owner value is
  // mapOwner (what a custom map or the set-up wrote), with 1000 people; a
  // kind it cannot settle becomes habitable. True when it gave any.
  bool ColonizeMapPlanets(classCivilization* civ, LONG mapOwner);
  // The colony record at the planet's index (made when there is none, a
  // record left from an earlier owner reused) for the slot, grown by the
  // population and marked as founded now; null when it cannot be made.
  classColony* FoundColony(LONG planetIndex, LONG slot, LONG population);
  // After the planet left oldOwner: a ship of oldOwner working at a field
  // whose nearest planet of oldOwner was this planet stops its work.
  void StopMiningWorkAround(classPlanet* planet, LONG oldOwner);

  // The order clean-up passes over the ship list (galaxy_order_cleanup.cpp)

  // Keeps the ship's home colony when it belongs to the ship's owner, else
  // takes the owner's colony of the highest planet index, or none.
  void ReassignHomeColony(classStarShip* ship);
  // Clears the orders (snapping to the tile centre) of every ship whose
  // attack target, anomaly or rally point it is.
  void ClearDestinationsTo(QVObject* target);
  void ClearOrdersToAnomaly(classAnomaly* anomaly);
  void ClearOrdersToRallyPoint(classRallyPoint* point);
  // The ships headed for a planet that changed hands: orders cleared unless
  // the ship's empire is at war with the new owner or the ship serves a
  // trade route; a planet gone from the map clears every one.
  void ClearOrdersToPlanet(classPlanet* planet);
  // The ships sent to a space resource that just became a starbase site:
  // those of the resource's owner now go to the starbase, the others stop.
  void RetargetShipsAtResource(classResource* resource);
  void ReassignMiningBaseBonus(classPlanet* planet, LONG oldOwner);

  // Ship creation and the ship-type registry (galaxy_ship_registry.cpp)
  // A new ship of the design for the slot's empire (CIV_SLOT_VIEWED
  // resolved; the resolved slot becomes the owner), in the ship list: named
  // "<design> <index>", full hit points and moves, the empire's ship style
  // (a foreign AI or player design keeps its designer's), its home the
  // colony of the planet (when given and colonised) or the owner's last
  // colony, a move bonus from the planet's finished "HyperionShipyard". A
  // null design makes a ship without one.
  classStarShip* NewShipOfType(classShipTypes* design, LONG slot, classPlanet* planet);
  // The same with the first design of that name that is not obsolete; else
  // for the local player (logged) any design of the name, for another
  // empire its own design slot of that name; else a ship without design.
  classStarShip* NewShip(const char* designName, LONG slot, classPlanet* planet);
  // A ship read from its saved record, listed in the ship list; null, with
  // nothing listed, when the record fails to load.
  classStarShip* CreateShipForLoad(const void* data, DWORD size, DWORD* bytesRead, DWORD version);
  // The completed improvement that stands where the wonder (trade good) of
  // that exact name was recorded; null otherwise.
  IPlanetImprovement* FindWonder(const char* name) const;
  IPlanetImprovement* FindWonderByName(const std::string& name) const;
  IPlanetImprovement* FindTradeGood(const std::string& name) const;
  // The race identifier of an empire name: the fixed table's for a listed
  // name; 12 (the custom race) for an unlisted one of type 4; else the next
  // free identifier from 31 on, -1 (logged) once past the last slot: the
  // caller then makes no empire.
  LONG GetRaceIdForName(const char* name, LONG type);
  // Enters the planet into the set of planets with a parked fleet (once).
  void AddPlanetWithFleet(const classPlanet* planet);

  // The active-unit queue, the focus and the map selection
  // (galaxy_units.cpp). The queues hold borrowed ships of the ship list for
  // one phase; main thread only.
  //
  // A unit that awaits orders: its entry when it is queued already; else a
  // unit on autopilot goes to the back and any other to the front. Null
  // (nothing queued) for a unit that does not await orders.
  classStarShip* QueueShipToMove(classStarShip* ship);
  // Removes the unit's first entry from the active-unit queue.
  void RemoveQueuedUnit(classStarShip* ship);
  // Removes every queued unit that belongs to a fleet.
  void DequeueFleetMembers();
  // Refills the active-unit queue for the phase (0: the local player's
  // units, autopilot ones last; 2: every other empire's); both in the order
  // owner, sector column, sector row.
  void RebuildUnitQueue();
  // Keeps only the autopilot units; 1 when some remain.
  LONG KeepAutopilotUnits();
  bool AllUnitsFinished() const;
  // The unit that should get the focus next, or none.
  classStarShip* ChooseNextUnit();
  // The queued unit nearest to unit, in its sector first; with cycle the
  // units already offered this round are passed over.
  classStarShip* NearestOtherUnit(classStarShip* unit, bool cycle);
  // The next-unit buttons: the nearest queued unit that awaits orders (not
  // on autopilot, or on autopilot), the selected ship's sector first, each
  // offered once a round; reference is the search point without a
  // selected ship and receives the selected ship's position with one.
  classStarShip* FindNextIdleUnit(WorldPoint& reference);
  classStarShip* FindNextAutopilotUnit(WorldPoint& reference);
  // Gives the focus to a unit (null: none); a unit that can neither act nor
  // stands by is refused and the focus stays empty.
  void SetCurrentUnit(classStarShip* unit);
  void SetSelectedShip(classStarShip* ship);
  void SetSelectedPlanet(classPlanet* planet);
  void SetSelectedStar(classStar* star);
  void SetSelectedAsteroidField(CAsteroidField* field);
  void SetSelectedMiningBase(CAsteroidFieldMiningBase* base);
  classStarShip* GetSelectedShip() const { return m_pSelectedShip; }
  // Clears the selected flag of every ship but the selected one.
  void DeselectOtherFleets();
  // Has orders, serves a trade route or runs an automatic mode.
  static bool IsOnAutopilot(const classStarShip* unit);
  const std::deque<classStarShip*>& GetActiveUnits() const { return m_ActiveUnits; }

 private:
  // Sentry, guard or one of the two standby latches.
  static bool IsInStandingMode(const classStarShip* unit);
  // The ship's orders step; true when it has no order left.
  static bool RunOrdersStep(classStarShip* unit);
  void ClearAllCycleFlags();
  classStarShip* FindNextUnit(WorldPoint& reference, bool autopilot);
  // The driver's halves (galaxy_turn.cpp).
  bool ViewAttackOf(classStarShip* unit);
  LONG MoveAIUnits(LONG elapsedMs);
  LONG MovePlayerUnit(classStarShip* unit, LONG elapsedMs);

 public:
  // The turn phases (galaxy_turn.cpp)
  // True when the turn phase is the slot's: 0 for the local player, 2 for
  // the others.
  bool IsCivsTurn(LONG slot) const;

  // Planet defections (galaxy_defections.cpp)
  // Once a turn after the AI round, on the AI worker: the holdings of major
  // empires under foreign cultural pressure are warned, and warned ones may
  // change sides. Takes the game-state lock; callable inline.
  void ProcessDefections();

  // Fleet assembly on the map (galaxy_fleets.cpp). Each answers null when
  // it cannot act: no empire in the slot, an empire without logistics, no
  // ship to take in. A fleet that took in no ship is destroyed at once.
  //
  // The slot's fleet of that number at the point, or a new one (number -1:
  // the next fleet identifier) named "Fleet<n>" and "<short empire name>
  // <Fleet> <n>", appended to the ship list; either way owned by the slot,
  // placed at the point and filed with the sector mapper. CIV_SLOT_VIEWED
  // resolves to the viewed slot first (none: no fleet).
  CFleet* CreateFleetAt(const WorldPoint& point, LONG slot, LONG fleetNumber);
  // The owner's on-map ships of a tile gathered, under the logistics limit,
  // into the owner's fleet of that number there or a new fleet at the tile's
  // centre. A fleet that can move in its owner's turn is queued to move.
  CFleet* FormFleetOnTile(LONG col, LONG row, LONG owner, LONG fleetNumber);
  // The listed ships gathered into the first live fleet of the list, else a
  // new fleet of the owner at the tile's centre; fleets of the list merge.
  CFleet* FormFleetFromShips(LONG col, LONG row, const std::vector<classStarShip*>& ships, LONG owner);
  // The on-map ship of the tile with the greatest combat value that is no
  // starbase and not the excluded owner's; of equal values the earlier in
  // the tile's list. Null when there is none.
  classStarShip* FindStrongestForeignShip(LONG col, LONG row, LONG excludedOwner) const;

  // Music (galaxy_music.cpp)
  // Chooses the track for the situation and plays it through the audio
  // port: the main theme outside a game, the campaign mission's track, or
  // one by the local empire's war situation, alignment and the year. A new
  // choice is made only when forced (force, nothing playing, or the war
  // music starting or ending) or at a new year; nothing while the sound
  // system is suspended. Draws from the rule generator.
  void PlayMusic(bool force, bool newYear);

  // The start of a turn for every empire (galaxy_civ_turn.cpp)
  // Runs the empires' turn rules at the start of the player's turn, every
  // living empire in slot order: on the first turn of a game a short
  // initialisation pass, on every other turn both passes. The overload takes
  // the object that carries the steps out (a test's records them).
  void EndTurnForCivs();
  void EndTurnForCivs(CivTurnSteps& steps);
  // m_lTotalPopulation = the population of every colony of the table.
  LONG CalcTotalPopulation();
  // Sectors (i column, j row below the sectors across): the influence of
  // each major empire and the best one, the owner (-1: nobody above the
  // threshold), and what the local player knows of each.
  enum SectorKnowledge : LONG { SECTOR_UNSEEN = 0, SECTOR_SEEN = 1, SECTOR_NEAR_SEEN = 3 };
  void ComputeSectorInfluence(LONG i, LONG j);
  LONG GetSectorOwner(LONG i, LONG j) const;
  // Marks the sector seen when the local player's visibility grid has seen
  // one of its tiles; true when it is seen.
  bool NoteSectorSeen(LONG i, LONG j);
  // Unseen sectors next to a seen one become "near seen".
  void NoteSectorsNearSeen();
  // The colonies' galaxy-wide ranks (1 the best), the major empires'
  // statistics and ranks, the colony values.
  void RankColonies();
  void UpdateCivStatistics();
  void RecalcColonyValues();
  // An AI-only game autosaves only when its run allows it.
  bool m_bAITestAllowsSaving = false;

 private:
  // The galaxy's own work before the empires' turn: the cheater check, the
  // returning empire, the autosave countdown, the laws' expiry, the sector
  // owners and knowledge.
  void BeginTurnForGalaxy();

 public:
  // Ranks the slot's colonies among themselves by colony value into the
  // empire's colony ranks (1 the best; equal values share a rank); nothing
  // for an eliminated empire.
  void RankCivColonies(LONG slot);

  // Anomalies, resources, asteroid fields and mining bases
  // (galaxy_small_objects.cpp).
  // A new mining base: on the map, named "<Mining Outpost> <n>", not yet
  // in the table (null, logged, when it cannot be made).
  CAsteroidFieldMiningBase* NewMiningBase();
  // Stores a base at its field's index and counts it. A removed base that
  // still waits there for the turn start's purge goes (its ships stop
  // heading for it).
  bool AddMiningBase(LONG index, CAsteroidFieldMiningBase* base);
  // How many names the string tables hold for an anomaly name group
  // ("Anomalies" entries "Anomaly<group><variant>", variants 0.. up to the
  // first missing one).
  LONG CountAnomalyNameVariants(LONG group) const;
  // The empire whose beasts anomalies wake: the menace empire's slot (-1
  // none). A game without it has no monsters.
  LONG GetMonsterSlot() const;
  bool AreMonstersEnabled() const { return GetMonsterSlot() != -1; }
  static constexpr const char* MONSTER_DESIGN = "SpaceShark";
  // Explored space: one cell per 6 x 6 tiles, marked where the local
  // player's ships' sensors reach and, after a load, where the saved
  // fog of war shows the player has seen.
  static constexpr LONG EXPLORATION_CELL_TILES = 6;
  void MarkExplored(LONG col, LONG row);
  bool HasExploredCell() const { return !m_ExploredCells.empty(); }
  bool IsTileExplored(LONG col, LONG row) const;
  void ClearExploration();

 private:
  std::set<std::pair<LONG, LONG>> m_ExploredCells;

 public:
  // ---- end of later-topics block

  // ---- Random map generation (galaxy_generate_stars.cpp,
  // ---- galaxy_generate_planets.cpp, galaxy_generate_space.cpp)
  //
  // The map half of a new game: stars, planets and planet bonuses,
  // anomalies, space resources and asteroid fields. Every rule draws from the
  // calling thread's crt_rand in the order the rules fix, so one seed gives
  // one galaxy: the creation thread seeds its stream from the game seed
  // before it starts (tests and benchmarks seed their own thread the same
  // way). It runs before the planet-surface thread starts and while nothing
  // else touches the galaxy, so it takes no lock. Every pass that draws
  // until something fits is bounded and logs when it gives up; an object
  // that finds no room is left out, so each table stays dense below its
  // count.

  // Planet bonuses go to planets of at least this class.
  static constexpr LONG BONUS_MINIMUM_CLASS = 5;

  // The random branch of galaxy creation up to the wait for the empires:
  // the size, the stars, the planets, the anomalies, the resources and the
  // planet bonuses, with the creation log's lines. 1 (logged as fatal) when
  // the size index is refused. The asteroid fields follow once the number
  // of empires is known (GenerateAsteroidFields).
  LONG CreateRandomMap(DWORD sizeIndex);

  // Stars: the star count's stars of random types, placed in clusters of
  // sectors chosen by the star density, at least seven tiles apart and never
  // on a sector's outer three tile rows and columns; each placed star joins
  // the available-star queue, the others stay off the map.
  void GenerateStars();
  // A new star of that index, given the sector mapper; null when it cannot
  // be made. The caller stores it.
  classStar* NewStar(LONG index);
  // Stars take a drawn position in the star-type list as their type id, so
  // the list's ids must run 0 .. count - 1. False, with a line per missing
  // id, when they do not.
  bool CheckStarTypeIds() const;

  // Star systems: one planet's class 0..26 by the planet-class setting, its
  // class, habitability, size or look, its moon or rings (kind -1 random, 1
  // moon, 2 rings); a star's planets rolled at random or from a hand-made
  // system (none: at random), the star named; a planet attached to a star
  // (orbit slot, a free tile near it, base influence, name), true when it
  // is on the map afterwards; a ship put on the first free tile around a
  // planet, directions from firstDirection on.
  LONG RollPlanetClass();
  void RollPlanetAttributes(classPlanet* planet);
  void RollPlanetSatellites(classPlanet* planet, LONG kind);
  void RollStarSystem(classStar* star);
  void ApplyStarSystemTemplate(classStar* star, const CCustomStarSystem* system);
  bool AttachPlanetToStar(classStar* star, classPlanet* planet);
  void PlaceShipNearPlanet(classStarShip* ship, classPlanet* planet, LONG firstDirection);

  // Planets: thirteen well spread stars become the major empires' reserved
  // home systems with five planets each; the other planets go to random
  // stars with room, the free-planet queue (fallback home planets) is spread
  // out, and stars with habitable planets take the habitable colours.
  void DistributePlanets();
  // Five class-0 planets for a star without planets, from firstIndex on; the
  // number made (0 when the star already has planets).
  LONG CreateHomeSystemPlanets(classStar* star, LONG firstIndex);
  // Reorder the available-star and free-planet queues so that their front
  // entries lie apart.
  void SpreadHomeStars();
  void SpreadFreePlanets();
  // Deals planet bonus units (the planets' bonus counters) over the planets
  // of at least minClass and the reserved home systems.
  void DistributePlanetBonuses(LONG minClass);
  // The bonuses of the reserved home systems are gathered before the
  // empires are made and dealt again among their good planets once the
  // home planets are chosen.
  void GatherReservedSystemBonuses();
  void DealReservedSystemBonuses();
  // The reserved home star of a major slot; null when none was available.
  classStar* GetReservedHomeStar(LONG slot) const {
    return slot >= 0 && slot < NUM_MAJOR_CIV_SLOTS ? m_ReservedHomeStars[slot] : nullptr;
  }
  std::deque<classStar*>& AvailableStars() { return m_AvailableStars; }
  std::deque<classPlanet*>& FreePlanets() { return m_FreePlanets; }
  const std::vector<classPlanet*>& DistributedPlanets() const { return m_DistributedPlanets; }
  std::vector<LONG>& ReservedSystemBonuses() { return m_ReservedSystemBonuses; }
  LONG GetHomeSpacing() const { return m_lHomeSpacing; }

  // Anomalies, resources and asteroid fields: the counts for the size and
  // the frequencies; the factories (named "<word> <n>" from the "Common"
  // texts, null when they cannot be made); the passes; a group of count
  // fields beside a star from table index firstIndex on (named "<name>
  // <offset + 1>".., the first 4 or 5 tiles from the star, or on the given
  // tile), the number made.
  LONG CalcAnomalyCount() const;
  LONG CalcAsteroidFieldCount() const;
  classAnomaly* NewAnomaly(const char* name, bool show);
  classResource* NewResource();
  CAsteroidField* NewAsteroidField();
  void GenerateAnomalies();
  void GenerateResources();
  // players: the empires that take part; their home systems get their
  // fields with them.
  void GenerateAsteroidFields(LONG players);
  LONG CreateAsteroidFieldGroup(classStar* star, LONG firstIndex, const char* name, LONG count, LONG offset);
  LONG CreateAsteroidFieldGroupAt(classStar* star, LONG firstIndex, const char* name, LONG count, LONG col,
                                  LONG row, LONG offset);
  // A new cheap plain ship of a random design the slot's empire may use;
  // null (logged) when no design qualifies or the slot has no empire.
  classStarShip* GrantRandomShip(LONG slot);

  // The state hash of the galaxy (see galaxy_hash.h): the counts and every
  // map object; the calendar, the phase, the event state, the laws; every
  // empire's treasury, research and relations; every planet's population;
  // every ship's id, owner, design, tile and hit points. Equal games give
  // equal hashes on every machine and in both worker modes; a package that
  // adds game state adds its fields here.
  ULONGLONG ComputeStateHash() const;

 private:
  classPlanet* NewGeneratedPlanet(LONG index);
  LONG FillAsteroidFieldGroup(classStar* star, LONG firstIndex, const char* name, LONG count,
                              std::pair<LONG, LONG> tile, LONG offset, bool newSize);

  // Placed stars in placement order; the home systems are taken from the
  // front.
  std::deque<classStar*> m_AvailableStars;
  classStar* m_ReservedHomeStars[NUM_MAJOR_CIV_SLOTS] = {};
  std::deque<classPlanet*> m_FreePlanets;
  std::vector<classPlanet*> m_DistributedPlanets;
  std::vector<LONG> m_ReservedSystemBonuses;
  LONG m_lHomeSpacing = 0;

 public:
  // ---- end of generation block

  // ---- Lookups, calendar and small services (galaxy_lookups.cpp,
  // ---- galaxy_calendar.cpp)
  //
  // Read-only searches over the tables and lists; the AI worker calls them
  // while it plans (no lock: the turn phases keep it apart from the main
  // thread's changes). A slot argument goes through ResolveCivSlot first, so
  // CIV_SLOT_VIEWED means the viewed empire of an AI-only test game and any
  // other slot outside 0..35 names no empire.

  // The first of the star (planet) count whose name equals name exactly;
  // null for a null name or none.
  classStar* FindStarByName(const char* name) const;
  classPlanet* FindPlanetByName(const char* name) const;
  // The planet's index below the planet count; MAX_PLANETS when absent.
  LONG GetPlanetIndex(const classPlanet* planet) const;
  // The next (previous) planet after (before) start, going round the planet
  // count, that the slot owns, that is on the map and, with needStarport,
  // has a starport. Null when the slot has no living empire or no planet
  // qualifies.
  classPlanet* FindNextPlanetOfCiv(LONG start, ULONG slot, bool needStarport) const;
  classPlanet* FindPrevPlanetOfCiv(LONG start, ULONG slot, bool needStarport) const;
  // Ships and fleets not removed that are built to the design (with
  // includeRefits also those being refitted to it), of owner unless owner is
  // -1; an owner that names no slot counts nothing.
  LONG CountShipsOfType(const classShipTypes* design, LONG owner, bool includeRefits) const;
  // The first ship whose mining target is the field; null at or above the
  // asteroid-field count.
  classStarShip* GetShipAtAsteroidField(LONG fieldIndex) const;
  bool HasShipAtAsteroidField(LONG fieldIndex) const { return GetShipAtAsteroidField(fieldIndex) != nullptr; }
  // Names compared without regard to case.
  CAsteroidField* FindAsteroidFieldByName(const char* name) const;
  classStarShip* FindShipByName(const char* name) const;
  // The last ship of owner (-1: any) before ship in the ship list, else the
  // ship directly before it; null when ship is the first or not listed.
  classStarShip* GetPreviousShip(const classStarShip* ship, LONG owner) const;
  // The searches of the find-by-name prompt: among the objects on the map,
  // not removed and not hidden from the local player, the first whose name
  // equals name without regard to case; with partial, else the one sharing
  // the longest beginning with it (the first of equal length). With centre
  // the map is centred on the answer (and a star or planet selected).
  classStar* FindStarForSearch(const char* name, bool partial, bool centre) const;
  classPlanet* FindPlanetForSearch(const char* name, bool partial, bool centre) const;
  classStarShip* FindShipForSearch(const char* name, bool partial, bool centre) const;
  // The mining base of that identifier among the entries below the
  // asteroid-field count (a base sits at its field's index).
  CAsteroidFieldMiningBase* FindMiningBaseById(LONG id) const;

  // Designs by identifier or class name, in list order; names compare
  // exactly. Without minVersion (0) the first of the name that is not
  // obsolete (any with includeObsolete) and, for templates, not hidden (any
  // with includeHidden). With minVersion every entry of the name counts: the
  // first whose version reaches it, else the last of the name. Null for a
  // null or empty name.
  classShipTypes* FindShipTypeById(LONG id, bool includeObsolete) const;
  classShipTypes* FindShipTemplateById(LONG id) const;
  classShipTypes* FindShipTypeByName(const char* name, bool includeObsolete, LONG minVersion = 0) const;
  classShipTypes* FindShipTemplateByName(const char* name, int includeHidden, LONG minVersion) const;
  // The folder of the design's configuration files: a mod's data set, the
  // player's design folders for user designs, else the install's.
  std::string GetShipConfigDir(const classShipTypes* design) const;
  // Whether a "<prefix>_<model>.shipcfg" for the design exists where its
  // kind keeps them.
  bool ShipConfigExists(const classShipTypes* design, const char* stylePrefix) const;

  // The calendar: a turn is a week, four make a month, 48 a year, and the
  // first year is FIRST_YEAR.
  static constexpr LONG FIRST_YEAR = 2226;
  static constexpr LONG WEEKS_PER_MONTH = 4;
  static constexpr LONG TURNS_PER_YEAR = 48;
  // The month's name ("Months"/"Month0".."Month11") for 1..12, the current
  // month's for 0; null for any other value. Lives as long as the string
  // table entry.
  const char* GetMonthName(LONG month) const;
  // " 1 <month> 2226": day, month name and year of the turn.
  std::string FormatDate(DWORD turn) const;
  LONG GetDayOfMonth() const { return m_lWeekOfMonth * 7 - 6; }
  LONG GetNextElectionTurn() const { return static_cast<LONG>(GetTurnNumber()) + 25; }

  // A message box centred on (x, y) (-1: none), the second text being its
  // sound cue. The last value is not used.
  void QueueMessagePopup(const char* picture, const char* text, const char* second, LONG x, LONG y,
                         LONG unused);
  // A picture message, only when text is given.
  void QueueMessageIfText(const char* picture, const char* text, const char* second, LONG x, LONG y,
                          LONG value);
  // "Evil_Click<n>", "Neutral_Click<n>" or "Good_Click<n>" by the local
  // empire's alignment (39 and below, 40..60, 61 and up); neutral without a
  // local empire.
  void PlayClickSound(DWORD n) const;
  // A blocked tile counts only while an object stands on it.
  bool IsTileBlocked(LONG col, LONG row) const;
  // The slot owning the tile's zone of control, -1 for none.
  LONG GetZOCOwner(LONG col, LONG row) const;
  // The first free tile on the rings of radius 1, 2, ... up to the map's
  // width around the tile (with zocTest, outside every zone of control);
  // false when none.
  bool FindFreeTileNear(LONG col, LONG row, bool zocTest, LONG& outCol, LONG& outRow) const;
  // The smallest tile distance by metric from (x, y) to a planet the slot
  // owns; the largest DWORD when there is none.
  DWORD GetDistanceToNearestPlanetOfCiv(ULONG slot, LONG x, LONG y, LONG metric) const;
  // The tile's distance from the slot's supply range: 0 when the scenario
  // disables range, for the pirates and peacekeepers (CIV_TYPE_SPECIAL) and
  // for the menace race; RANGE_UNREACHED for a slot the range grid does not
  // keep.
  static constexpr float RANGE_UNREACHED = 999999.0f;
  float GetRangeDistance(ULONG slot, LONG col, LONG row) const;
  // How many resource entries the automatic ship modes search.
  LONG GetResourceSearchCount() const;
  // Sends the map a change notification for every planet of the slot (of
  // every slot for -1).
  void NotifyPlanetsOfCiv(LONG slot) const;
  // Every design recomputes its cost (its components' total) for its owner;
  // the rest of its statistics stand as they are.
  void RecalcShipTypeTotals();

  // Direction codes: 0 north (y grows), clockwise to 7 north-west, 8 none;
  // the direction from (x2, y2) to (x1, y1).
  static LONG DirectionCode(LONG x1, LONG y1, LONG x2, LONG y2);
  // The index 0..7 of the direction unit vector nearest to the direction
  // from origin to point (0 when they coincide).
  static LONG NearestDirection(const WorldPoint& point, const WorldPoint& origin);
  // The tile step and height of a direction 0..7; zeros for any other.
  static WorldPoint GetDirectionOffset(LONG direction);

  static DWORD GetSaveVersion();
  static DWORD GetShipDesignVersion();
  static DWORD GetCustomRaceVersion();
  // a before b without regard to case (upper-cased byte by byte, a prefix
  // first): the order of the galaxy's name-keyed maps. Names that differ
  // only in case are one key.
  static bool LessNoCase(const std::string& a, const std::string& b);
  struct NameLessNoCase {
    bool operator()(const std::string& a, const std::string& b) const { return LessNoCase(a, b); }
  };

  // ---- end of lookups block

  // ---- Empire ratings, ranks and score (galaxy_ratings.cpp)
  //
  // They read the empires' own totals and write only the rating fields of
  // the empires and the score ranks. "Living" is an empire that exists and
  // is not eliminated; the major empires are slots 0..12. The AI worker
  // reads GetLeadingCivExcept and GetAverageAIIntelligence while it plans.

  // The living major empire with the largest military plus economic share;
  // the lower slot on ties; slot 0 when every sum is 0.
  LONG GetLeadingCiv() const;
  // The same among the other living major empires; -1 when there is none
  // (or the slot names no empire).
  LONG GetLeadingCivExcept(ULONG slot) const;
  // Ratings 0..5 of the empires of the first slots (count) as the local
  // empire (the viewed one in an AI-only test game) sees them: 0 unknown,
  // 5 the highest, 1 the lowest, then 2, 3 or 4 by the average. With no
  // local empire every empire is unknown.
  void RateEmpiresEconomy(LONG count);
  void RateEmpiresMilitary(LONG count);
  // Every empire's military standing: its own military rating among the
  // empires it knows. Once per turn; what the AI plans by.
  void RateMilitaryStandings();
  // 1-based place of the slot's economic output among the living empires
  // (equal values share the better place); living receives how many live.
  // NUM_CIV_SLOTS when the slot names no empire.
  LONG GetEconomicRank(ULONG slot, LONG* living) const;
  // Fills the score rank of the major slots: 1 plus the number of other
  // living major empires with a higher score; equal scores share a rank.
  void ComputeScoreRanks();
  // The stored rank; NUM_CIV_SLOTS for a slot that names no empire.
  LONG GetScoreRank(ULONG slot) const;
  // The empire's score: its four score words per turn played, times 100, at
  // most 1,000,000; the local player's scaled by the factor of the
  // game-over code. 0 without an empire.
  LONG GetScore(ULONG slot, LONG gameOverCode) const;
  // The average AI intelligence of the major empires other than the local
  // one; with none, the menace empire's; else 0.
  LONG GetAverageAIIntelligence() const;
  // The living major empire other than the slot, that has met it, with the
  // highest value of the statistic (the later slot on ties); -1 when none.
  LONG FindTopEmpireForStat(ULONG slot, LONG statistic) const;
  // The local empire's espionage level 0..4 on the slot; 0 for its own slot
  // or without a local empire.
  LONG GetLocalIntelLevel(ULONG slot) const;
  // The local empire has a relation with some other living major empire;
  // false without a local player.
  bool HasLocalMetAnyone() const;
  LONG GetTotalTradeIncome() const;
  // Adds to an empire's counter: 10 technologies researched and 11 stolen
  // (16-bit), 20 enemy ships destroyed, 21 own ships lost, 23 soldiers
  // killed; other kinds and missing empires change nothing.
  void AddCivStat(ULONG slot, LONG kind, LONG amount);
  // The first empire in slot order of that race, null when none.
  classCivilization* FindCivOfRace(LONG raceId) const;
  // Over the owner's ships built to design, the longest and shortest refit
  // time to target; both -1 when there is none.
  void GetRefitTimeRange(ULONG owner, const classShipTypes* design, classShipTypes* target, LONG* longest,
                         LONG* shortest) const;

  // ---- end of ratings block

  // ---- Wonders and trade goods (galaxy_wonders.cpp)
  //
  // The galaxy-unique improvements built so far: the special identifiers of
  // the wonders (improvement type 2) and trade goods (type 3), and where
  // each stands by internal name. Entries are only added while a game runs
  // and go when the galaxy is cleared; the "Galaxy" section saves them.

  // Where a built improvement stands: its planet's index (MAX_PLANETS when
  // the planet is not in the table) and its surface cell.
  struct ImprovementLocation {
    LONG planetIndex = MAX_PLANETS;
    LONG column = 0;
    LONG row = 0;
  };
  // Keyed by internal name; names that differ only in case are one key.
  using LocationMap = std::map<std::string, ImprovementLocation, NameLessNoCase>;

  bool IsWonderBuilt(LONG specialId) const { return m_WonderIds.count(specialId) != 0; }
  bool IsTradeGoodBuilt(LONG specialId) const { return m_TradeGoodIds.count(specialId) != 0; }
  // A completed improvement of its own kind enters its identifier and its
  // location; anything else (null, another type) changes nothing.
  void RegisterWonder(IPlanetImprovement* improvement);
  void RegisterTradeGood(IPlanetImprovement* improvement);
  // Records where the improvement stands unless the map already holds its
  // name: the first location of a name stays.
  void RecordImprovementLocation(IPlanetImprovement* improvement, LocationMap& map);
  // The completed improvement standing at the location recorded for the
  // name, when its internal name equals the name exactly; null otherwise
  // (also for a name found only by its case-blind key).
  IPlanetImprovement* FindPlacedImprovement(const char* name, const LocationMap& map) const;
  const std::set<LONG>& GetWonderIds() const { return m_WonderIds; }
  const std::set<LONG>& GetTradeGoodIds() const { return m_TradeGoodIds; }
  LocationMap& WonderLocations() { return m_WonderLocations; }
  LocationMap& TradeGoodLocations() { return m_TradeGoodLocations; }
  // Empties the four containers.
  void ClearWondersAndTradeGoods();

 private:
  std::set<LONG> m_WonderIds;
  std::set<LONG> m_TradeGoodIds;
  LocationMap m_WonderLocations;
  LocationMap m_TradeGoodLocations;

 public:
  // ---- end of wonders block

  // ---- Small galaxy lists (galaxy_lists.cpp)

  // The planets waiting for the background thread to prepare their
  // surfaces. The loader queues them (main thread); the surface thread pops
  // them, so the queue has its own lock. Pop answers the last one queued,
  // null when none; Free empties the queue and its storage.
  // Appends a planet (null: nothing); the map readers and the loader call it.
  void QueuePlanetSurface(classPlanet* planet);
  classPlanet* PopQueuedPlanetSurface();
  void FreePlanetSurfaceQueue();
  size_t GetQueuedPlanetSurfaceCount() const;
  // The planets where a fleet is parked, by planet index. Disbanding
  // releases each planet's parked fleet and empties the set.
  std::set<LONG>& PlanetsWithParkedFleets() { return m_PlanetsWithParkedFleets; }
  void DisbandParkedFleets();
  // Destroys the first style of exactly that name, the later ones moving up
  // a place (and renumbered); an empire using it is left without a style.
  // Nothing happens when no style has the name.
  void RemoveShipStyle(const char* name);

 private:
  std::vector<classPlanet*> m_PlanetSurfaceQueue;  // borrowed from the planet table
  mutable std::mutex m_PlanetSurfaceQueueLock;
  std::set<LONG> m_PlanetsWithParkedFleets;

 public:
  // ---- end of lists block

  // ---- Galaxy queries (galaxy_queries.cpp)

  // A random planet (one crt_rand draw) among the existing, unowned planets
  // whose effective class lies in lo..hi; null when there is none.
  classPlanet* GetRandomUnownedPlanet(DWORD lo, DWORD hi);
  // Fills out (emptied first) with the technologies whose "Group" equals
  // the name exactly, in table order; hidden ones only with includeHidden.
  void GetTechsInGroup(const char* group, std::vector<classTech*>& out, bool includeHidden) const;
  // The owner's ships filed under the sector key that can carry troops.
  LONG CountTroopShipsInSector(ULONG owner, LONG sectorKey) const;

  // ---- end of queries block

  // ---- The galaxy record: settings, turn state, event state and the
  // ---- galaxy-wide tables of the rules (galaxy_root.cpp)
  //
  // Plain values, public to the rules as the design keeps them; the rules
  // that change them come with their own topics. Saved with the "Galaxy"
  // section unless a comment says otherwise.

  static constexpr LONG NUM_EVENT_STATES = 1000;
  static constexpr LONG NUM_RZ_LAWS = 110;
  static constexpr LONG RZ_LAW_WORDS = 16;
  static constexpr LONG NUM_FIRST_TIME_EVENTS = 50;
  static constexpr LONG NUM_VICTORY_RULES = 5;
  static constexpr LONG NUM_GAME_OPTIONS = 6;
  static constexpr LONG NUM_SETUP_VALUES = 8;
  // The setup values copied from the new-game setup, by index.
  enum SetupValue : LONG {
    SETUP_STAR_DENSITY = 0,
    SETUP_PLANET_CLASSES = 1,
    SETUP_ANOMALY_FREQUENCY = 2,
    SETUP_STAR_FREQUENCY = 3,
    SETUP_PLANET_FREQUENCY = 4,
    SETUP_ASTEROID_FREQUENCY = 5,
    SETUP_FURTHER_VALUE = 6,
    SETUP_TECH_RATE = 7,
  };
  enum GameOption : LONG {
    OPTION_DISABLE_TECH_TRADING = 0,
    OPTION_BLIND_EXPLORATION = 1,
    OPTION_MEGA_EVENTS = 2,
    OPTION_SUPER_ABILITIES = 3,
    OPTION_ALLOW_SURRENDERS = 4,
    OPTION_CONQUERED_SHIPS_SURVIVE = 5,
  };

  // Options 0..5; 0 (and no change) for any other index.
  LONG GetGameOption(LONG index) const;
  void SetGameOption(LONG index, LONG value);
  // One modifier per slot; another index reports an assertion and answers 0.
  LONG GetGalaxyModifier(LONG index) const;
  void SetGalaxyModifier(LONG index, LONG value);
  bool IsRangeDisabled() const { return m_bRangeDisabled; }
  bool IsEspionageDisabled() const { return m_bEspionageDisabled; }
  bool AreMinorRacesEnabled() const { return m_bMinorRacesEnabled; }
  // Stores the interval and lowers a running countdown above it.
  void SetAutosaveInterval(LONG turns);
  LONG GetAutosaveInterval() const { return m_lAutosaveInterval; }
  LONG GetTurnsUntilAutosave() const { return m_lTurnsUntilAutosave; }
  // The first empty slot from start (a start above CIV_SLOT_VIEWED counts as
  // the first minor slot) up to the last, skipping 23 unless the start is
  // 23; CIV_SLOT_NONE when none.
  ULONG FindFreeCivSlot(ULONG start) const;
  // Living major empires (CIV_TYPE_MAJOR) in every slot.
  LONG GetCivCount() const;
  // The remapped slot of a slot (the slot itself when not remapped); -1
  // outside the slots.
  LONG RemapSlot(LONG slot) const;
  // Sizes the galaxy: value is a size index 0..5 (3, 4, 5, 8, 12 or 18
  // sectors across), or in count mode the number of sectors across, one of
  // those six. Anything else is refused (1, logged; nothing changes). Sets
  // the range unit, the star and planet counts, and creates (once) and
  // sizes the sector mapper. 0 when done.
  LONG SetGalaxySize(DWORD value, bool countMode);
  // The range each range-giving component adds: sectors across / 3 plus one
  // for each of n > 3, 4, 5, 6, 8, 10, 12.
  void ComputeRangeUnit();
  // The star count from the star frequency and the size (13..320), and the
  // planet count from it and the planet frequency.
  void CalcMaxStars();
  void CalcMaxPlanets();
  LONG GetSectorsAcross() const { return m_SectorsAcross; }
  LONG GetTilesAcross() const { return m_lTilesAcross; }
  LONG GetWorldUnitsAcross() const { return m_lWorldUnitsAcross; }

  // Remembered list filters (0..2; other values are ignored).
  void SetBuildListFilter(LONG filter);
  void SetDesignListFilter(LONG filter);
  LONG GetBuildListFilter() const { return m_lBuildListFilter; }
  LONG GetDesignListFilter() const { return m_lDesignListFilter; }

  // Settings of the game being played.
  LONG m_lGameSeed = 1;
  LONG m_lPlanetVariantCount = 10;
  LONG m_lAutosaveInterval = 12;
  LONG m_lTurnsUntilAutosave = 12;
  LONG m_lFirstAISlot = -1;
  LONG m_lEndTurnRequested = 0;
  LONG m_lRotateHeldUnits = 0;
  LONG m_SetupValues[NUM_SETUP_VALUES] = {};
  LONG m_lTotalPopulation = 0;
  LONG m_lMaxStarValue = 0;
  LONG m_lTilesAcross = 0;
  LONG m_lWorldUnitsAcross = 0;

  // Galaxy-wide event state: entries 0..12 the lasting effects of random
  // events, 13..29 the mega events that happened (the names below); the
  // entries above 29 are saved with the galaxy and no rule reads them.
  LONG m_EventState[NUM_EVENT_STATES] = {};
  // Entries of the event state that the empires and the colonies read.
  enum EventStateEntry : LONG {
    EVENT_RECESSION = 0,          // 0/1: taxes x 0.75
    EVENT_BOOM = 1,               // 0/1: taxes doubled
    EVENT_XENOPHOBIA = 2,         // 0/1: planet influence halved
    EVENT_XENOPHILIA = 3,         // 0/1: planet influence doubled
    EVENT_ULTRADRIVE = 6,         // 1: ships move half again as far
    EVENT_OMNICRON = 7,           // 1: research counted twice
    EVENT_HYPERSENSORS = 8,       // 1: sensor ranges x 3
    EVENT_RETURNING_EMPIRE = 10,  // slot, -1 none: its abilities grow
    EVENT_NATIVE_CULTURE = 11,    // slot, -1 none: other planets' influence doubled
    EVENT_POPULATION_BOOM = 12,   // 1: population growth doubled
    EVENT_ALLIED_WAR = 13,        // the mega events: 1 once each happened
    EVENT_PLAGUE = 14,            // 0/1: populations shrink without the cure
    EVENT_CULTURE_SHOCK = 15,
    EVENT_ULTIMATE_DOOM = 16,  // the doomed empire's slot, 0 none
    EVENT_PIRATE_WAR = 17,
    EVENT_MORVANES = 18,
    EVENT_MENACE = 19,
    EVENT_DISEASE = 20,  // 1 once it broke out: abilities fail without the cure
    EVENT_UNLIMITED_RANGE = 22,
    EVENT_CORRUPTION = 23,     // 0/1: taxes shrink
    EVENT_TOURISM = 24,        // 1: tourism x 5
    EVENT_SUPER_TOURISM = 25,  // 0/1: the tax term of approval grows; tourism x 10
    EVENT_ORGANIZED_CRIME = 26,
    EVENT_PEACEKEEPERS = 27,
    EVENT_SOMBER = 28,         // 0/1: the Morale ability counts two thirds
    EVENT_SUBSPACE_TEAR = 29,  // 1: no ship moves more than 5 tiles a turn
  };
  bool IsEventInForce(LONG entry) const {
    return entry >= 0 && entry < NUM_EVENT_STATES && m_EventState[entry] != 0;
  }
  LONG m_lWinnerSlot = -1;
  LONG m_lCultureVictoryTurns = 0;
  LONG m_lStuckGateFrames = 0;
  LONG m_lCheater = 0;
  LONG m_lInvalidRaceData = 0;

  // Sectors and the calendar.
  LONG m_SectorInfluence[MAX_SECTORS_ACROSS][MAX_SECTORS_ACROSS][NUM_MAJOR_CIV_SLOTS] = {};
  LONG m_BestEmpireInSector[MAX_SECTORS_ACROSS][MAX_SECTORS_ACROSS] = {};
  LONG m_SectorOwner[MAX_SECTORS_ACROSS][MAX_SECTORS_ACROSS] = {};
  LONG m_SectorKnowledge[MAX_SECTORS_ACROSS][MAX_SECTORS_ACROSS] = {};
  // The calendar (FIRST_YEAR and the turn lengths above).
  LONG m_lYear = FIRST_YEAR;
  LONG m_lMonth = 1;
  LONG m_lWeekOfMonth = 1;
  LONG m_lMapRefresh = 0;
  LONG m_lDifficulty = 1;
  LONG m_lDifficultyLevel = 0;
  LONG m_lBaseTradeRoutes = 1;
  LONG m_lGameNumber = 0;
  // The creation-time stamp (NewGame); one size wherever it is kept.
  char m_szGameStartStamp[260] = {};
  char m_szProgramVersion[260] = {};

  // The senate's laws by issue number: active flag, values, expiry year.
  LONG m_RZLaws[NUM_RZ_LAWS][RZ_LAW_WORDS] = {};
  // Issue numbers of the laws the map objects read.
  enum RZLaw : LONG {
    RZ_LAW_TROOP_BONUS = 5,        // value: added to troop ships' attack
    RZ_LAW_TRIPLE_TAXES = 13,      // value: the planet whose taxes triple
    RZ_LAW_ALLIED_STARBASES = 17,  // allies' starbases assist
    RZ_LAW_PRISON = 20,            // value: the prison planet
    RZ_LAW_HEADQUARTERS = 21,      // value: the headquarters planet
    RZ_LAW_APPROVAL = 26,          // value: added to every colony's approval
  };
  // A law (by issue number) is in force while its first word is not 0; its
  // last word is its value. Numbers outside the table name no law.
  bool IsRZLawActive(LONG law) const { return law >= 0 && law < NUM_RZ_LAWS && m_RZLaws[law][0] != 0; }
  LONG GetRZLawValue(LONG law) const {
    return law >= 0 && law < NUM_RZ_LAWS ? m_RZLaws[law][RZ_LAW_WORDS - 1] : 0;
  }
  // A law's other words: 1..13 flag the major empires of slots 0..12 (what
  // the flag means is the law's), word 14 is its expiry year.
  static constexpr LONG RZ_LAW_FLAG_WORD = 1;
  static constexpr LONG RZ_LAW_EXPIRY_WORD = 14;
  // The law's flag of a major slot; 0 for another slot or law.
  LONG GetRZLawFlag(LONG law, LONG slot) const {
    return law >= 0 && law < NUM_RZ_LAWS && slot >= 0 && slot < NUM_MAJOR_CIV_SLOTS
               ? m_RZLaws[law][RZ_LAW_FLAG_WORD + slot]
               : 0;
  }
  LONG GetRZLawExpiryYear(LONG law) const {
    return law >= 0 && law < NUM_RZ_LAWS ? m_RZLaws[law][RZ_LAW_EXPIRY_WORD] : 0;
  }
  LONG m_FirstTimeEvents[NUM_FIRST_TIME_EVENTS] = {};
  // The first-time events shown once per game.
  enum FirstTimeEvent : LONG {
    FIRST_TIME_COLONY = 0,
    FIRST_TIME_BATTLESHIP = 1,
    FIRST_TIME_INVASION = 2,
    FIRST_TIME_ANOMALY = 3,
    FIRST_TIME_STARBASE = 4,
    FIRST_TIME_DEBT = 5,        // the treasury's first debt
    FIRST_TIME_ANGRY_DEBT = 6,  // 25 turns of debt
    FIRST_TIME_TRADE_ROUTE = 7,
    FIRST_TIME_CLOSE_TO_CULTURE_WIN = 8,
  };
  // The victory rules of the setup, 1 while on.
  enum VictoryRule : LONG {
    VICTORY_CULTURAL = 0,
    VICTORY_TECH = 1,
    VICTORY_ALLIED = 2,
    VICTORY_AI_TECH = 3,  // an AI empire may win the technology race
    VICTORY_CONQUEST = 4,
  };
  LONG m_VictoryRules[NUM_VICTORY_RULES] = {};
  LONG m_lFirstTimeHints = 0;

  // Turn engine (not saved unless said).
  LONG m_lGameOver = 0;
  LONG m_lCulturalDefeatWarned = 0;
  LONG m_lStartOfTurnGuard = 0;
  // Raised when the galaxy is cleared for a game, cleared by the first
  // request to end a turn.
  LONG m_lFirstTurn = 1;
  LONG m_lTurnPhase = 0;
  LONG m_lAutosaveDue = 0;
  LONG m_lWaitingTime = 0;
  // The turn driver's camera-on-attack flag; the shown flag of the
  // first-freighter-lost event screen.
  LONG m_lCameraOnAttack = 0;
  LONG m_lFirstFreighterLostShown = 0;
  classStarShip* m_pSelectedShip = nullptr;
  classPlanet* m_pSelectedPlanet = nullptr;
  classStar* m_pSelectedStar = nullptr;
  CAsteroidField* m_pSelectedAsteroidField = nullptr;
  CAsteroidFieldMiningBase* m_pSelectedMiningBase = nullptr;
  std::deque<classStarShip*> m_ActiveUnits;
  std::deque<classStarShip*> m_SelectedUnits;
  LONG m_PlanetAdjacency[MAX_PLANETS] = {};
  LONG m_ScoreRank[NUM_CIV_SLOTS] = {};
  LONG m_lAITechWinAnnounced = 0;
  LONG m_lAutoTurn = 0;
  LONG m_lAutoTurnArmed = 0;
  LONG m_lAutoFocus = 1;
  LONG m_lAutoSelectShip = 1;
  LONG m_lAIMaxCPU = 0;
  LONG m_lDataSetFormat = 3;

  // Mods, scenario and rules.
  char m_szLoadedDataFolder[260] = {};
  LONG m_lModsActive = 0;
  std::string m_ModName;
  std::string m_ModDescription;
  char m_szScenarioFile[260] = {};
  char m_szCustomMapName[260] = {};
  bool m_bRangeDisabled = false;
  bool m_bMinorRacesEnabled = true;
  bool m_bEspionageDisabled = false;
  // The blockade rule: ships at war may not path through an enemy's route
  // freighters (while the empire's own blockade setting is on too).
  LONG m_lBlockadeRule = 0;
  // Movement rules of the game being played: starbases never move (not
  // even ruin stars); constructors get at least a minimum speed. (No ship
  // has more than five moves while the Subspace Tear's event entry is set.)
  LONG m_lImmobileStarbases = 0;
  LONG m_lConstructorMinSpeedRule = 0;
  LONG m_lConstructorMinSpeed = 0;
  LONG m_lCustomMapMenace = 0;
  LONG m_lCustomMapHomePlacement = 0;
  CustomMapPlayers m_CustomMapPlayers;

 private:
  LONG m_GameOptions[NUM_GAME_OPTIONS] = {};
  LONG m_GalaxyModifiers[NUM_CIV_SLOTS] = {};
  LONG m_SlotRemap[NUM_CIV_SLOTS];
  LONG m_lBuildListFilter = 0;
  LONG m_lDesignListFilter = 0;
  struct RecordInit {
    explicit RecordInit(classGalaxy* galaxy);
  } m_RecordInit{this};

 public:
  // ---- end of galaxy-record block

  // ---- Construction's and clearing's share of the record, and clearing
  // ---- (galaxy.cpp, galaxy_clear.cpp)

  // Stops the worker threads and deletes every map object and empire the
  // galaxy owns, then runs ClearGalaxy; the definition registries and the
  // turn event log stay. Afterwards nobody is the local player. Main thread;
  // a planet-surface thread still working on these objects is stopped first.
  void KillGalaxyObjects();
  // Resets the settings, counters and galaxy-wide tables (objects stay)
  // and reads the game options from the preferences.
  void ClearGalaxy();
  // Set by the planet-surface thread's owner while the thread runs.
  void SetSurfaceThreadRunning(bool running) { m_bSurfaceThreadRunning = running; }
  // Asks the AI and defection workers to stop and waits for them; the turn
  // engine's workers are not started by anything yet (galaxy_turn.cpp).
  void StopAIThreads();

  // The running scenario and campaign, null outside them.
  CScenario* GetScenario() const { return m_pScenario.Get(); }
  CCampaign* GetCampaign() const { return m_pCampaign.Get(); }
  // Each takes a reference of its own (null releases the one held).
  void SetScenario(CScenario* scenario);
  void SetCampaign(CCampaign* campaign);

  // Counters and flags of the saved "Galaxy" record.
  LONG m_lAIDone = 1;
  LONG m_lDefectionDone = 1;
  LONG m_lEmpiresCreated = 0;
  // The index the next new ship or fleet takes (saved in the "Galaxy"
  // record); a load keeps it above every loaded ship's index.
  LONG m_lNextShipId = 0;
  LONG m_lNextStarNumber = 0;
  LONG m_lNextFleetId = 0;
  // The number the next fleet's default name carries ("Fleet<n>").
  LONG m_lNextFleetNumber = 0;
  // Set when a starbase is built, upgraded or destroyed.
  LONG m_lStarbasesChanged = 0;
  // The race identifier GetRaceIdForName gives the next unlisted empire
  // name; 31 after clearing.
  LONG m_lNextRaceId = 31;
  // Reserved words of the "Galaxy" section, in their places there: the one
  // saved with the settings, the one before the thread handles, the one
  // after the done flags and the flag after the custom map name.
  LONG m_lReservedSettings = 0;
  LONG m_lReservedBeforeThreads = 0;
  LONG m_lReservedAfterDoneFlags = 1;
  LONG m_lReservedAfterMapName = 0;

 private:
  CCoreRef<CScenario> m_pScenario;
  CCoreRef<CCampaign> m_pCampaign;
  std::atomic<bool> m_bSurfaceThreadRunning{false};

 public:
  // ---- end of clearing block

  // ---- Definition registries (galaxy_registries.cpp)
  //
  // The data definitions the data loader reads item by item. Fixed tables
  // (anomaly types, event definitions, Rovere Zavozuz issues, invasion
  // tactics) keep their entries below a counter that is also the next
  // entry's index; a registration past a table's capacity is refused and
  // logged with the item's name. Lists (parties, starbase modules,
  // mining-base modules, resource types) keep creation order. Names compare
  // exactly; a name is kept to its field's length, and an item read again
  // under its name refills the definition it made instead of adding one.
  // Registration runs on the main thread while data loads; the lookups are
  // also used by the AI worker, when nothing registers.

  static constexpr LONG MAX_ANOMALY_TYPES = 300;
  static constexpr LONG MAX_RANDOM_EVENT_TYPES = 1000;
  static constexpr LONG MAX_RZ_ISSUES = 500;
  static constexpr LONG MAX_INVASION_TACTICS = 100;

  // Political parties, found by internal or display name; a new party takes
  // the counter's value as its identifier and the counter grows (also when
  // the item then gives its own "ID").
  classPoliticalPartyType* GetOrCreatePoliticalParty(const char* name);
  classPoliticalPartyType* OnPoliticalPartyItem(const CPropertyBucket& item);
  classPoliticalPartyType* FindPoliticalPartyByName(const char* name) const;
  classPoliticalPartyType* FindPoliticalPartyById(LONG id) const;
  classPoliticalPartyType* GetFirstPoliticalParty() const;
  LONG GetPoliticalPartyCount() const { return m_NextPartyId; }
  // Every party whose opposing party's name finds a party takes that
  // party's identifier as its opposing identifier; the others keep theirs.
  void LinkOpposingParties();
  // Appends a party read from a saved game (ownership passes).
  void AppendPoliticalParty(classPoliticalPartyType* party);

  // Starbase modules: a module's identifier, which is also its number in
  // every starbase record's built flags, is the module counter's value when
  // it was created; the counter only grows until the modules are cleared.
  using StarbaseModuleList = std::vector<std::unique_ptr<classStarbaseModule>>;
  classStarbaseModule* GetOrCreateStarbaseModule(const char* name);
  classStarbaseModule* OnStarbaseModuleItem(const CPropertyBucket& item);
  classStarbaseModule* FindStarbaseModuleByName(const char* name) const;
  classStarbaseModule* FindStarbaseModuleById(LONG id) const;
  LONG GetStarbaseModuleCount() const { return m_lNextStarbaseModuleId; }
  const StarbaseModuleList& GetStarbaseModules() const { return m_StarbaseModules; }
  // Name references that module items made before the technology or module
  // they name was known (m_OwnerId: the module's identifier).
  std::vector<std::unique_ptr<classUnknownTech>>& UnresolvedModuleTechs() { return m_UnresolvedTechs; }
  std::vector<std::unique_ptr<classUnknownTech>>& UnresolvedModuleRequirements() {
    return m_UnresolvedModules;
  }
  // Fills in what the lists above name, now that every item is read, and
  // empties them: a technology name takes its module's first free slot, a
  // module name becomes its module's required module. A name still unknown
  // is logged and left empty. Returns how many were unknown.
  int ResolveStarbaseModuleReferences();
  // Deletes the modules and the unresolved references; the counter restarts.
  void ClearStarbaseModules();

  // Mining-base modules: the module of the internal name (else a new one,
  // appended and counted) takes all ten values.
  CAsteroidFieldMiningBaseModule* RegisterMiningBaseModule(const char* internalName, const char* displayName,
                                                           const char* nextModule, LONG turns,
                                                           LONG bonusValue, LONG cost,
                                                           const char* techRequirement,
                                                           const char* description, const char* model,
                                                           const char* thumbnail);
  CAsteroidFieldMiningBaseModule* OnMiningBaseModuleItem(const CPropertyBucket& item);
  CAsteroidFieldMiningBaseModule* FindMiningBaseModule(const char* internalName) const;
  // The first module of a base type (1 research, 2 morale, 3 population,
  // 4 industrial); null for another type or when the data set lacks it.
  CAsteroidFieldMiningBaseModule* GetBaseMiningBaseModule(LONG type) const;
  LONG GetMiningBaseModuleCount() const { return static_cast<LONG>(m_MiningBaseModules.size()); }
  // Changes whenever the module table is cleared or a module is read into
  // it (a data set, a mod or a saved game's definitions loaded), and never
  // repeats a number any galaxy of the process had: a screen that lists the
  // modules keeps the number it listed and lists them again when it
  // differs. Not saved.
  ULONG GetMiningBaseModulesSerial() const { return m_MiningBaseModulesSerial; }

  // Resource types, numbered by their item's "ID".
  classResourceType* GetOrCreateResourceType(const char* name);
  classResourceType* OnResourceTypeItem(const CPropertyBucket& item);
  classResourceType* FindResourceTypeByName(const char* name) const;
  classResourceType* FindResourceTypeById(LONG id) const;
  LONG GetResourceTypeCount() const { return static_cast<LONG>(m_ResourceTypes.size()); }

  // Anomaly types, numbered by their table index.
  classAnomalyType* GetOrCreateAnomalyType(const char* name);
  classAnomalyType* OnAnomalyTypeItem(const CPropertyBucket& item);
  classAnomalyType* FindAnomalyTypeByName(const char* name) const;
  classAnomalyType* FindAnomalyTypeById(LONG id) const;
  classAnomalyType* GetAnomalyType(LONG index) const;
  LONG GetAnomalyTypeCount() const { return m_lAnomalyTypeCount; }
  // The types a new anomaly can take: the set entries below the count, in
  // table order (empty when the data set has none).
  std::vector<classAnomalyType*> GetExistingAnomalyTypes() const;

  // Random event definitions, each of an event kind.
  classRandomEventType* GetOrCreateRandomEventType(const char* name);
  // Items without "InternalName" make nothing.
  classRandomEventType* RandomEventTypeFromBucket(const CPropertyBucket& item);
  classRandomEventType* FindEventDefByName(const char* name) const;
  classRandomEventType* GetRandomEventType(LONG index) const;
  LONG GetRandomEventTypeCount() const { return m_NumRandomEventTypes; }
  // A uniformly drawn definition among those of the kind; null when there
  // is none (one crt_rand draw when there are some).
  classRandomEventType* GetRandomEventDef(LONG kind) const;

  // Rovere Zavozuz issues; an issue's index is its identifier and the
  // senate law of that number belongs to it.
  classRZIssueType* GetOrCreateRZIssue(const char* name);
  classRZIssueType* OnRZIssueItem(const CPropertyBucket& item);
  classRZIssueType* FindRZIssueByName(const char* name) const;
  // The entry at the index (may be empty); null outside the table.
  classRZIssueType* GetRZIssue(LONG index) const;
  LONG GetRZIssueCount() const { return m_NumRZIssues; }
  // A random issue, the "NeutralZones" issue in about one call in twenty
  // while law 33 is not in force; null with no issues. Draws a random entry
  // (when there are issues), then always a chance of 20.
  classRZIssueType* PickRandomRZIssue() const;

  // Invasion tactics.
  classInvasionTacticType* GetOrCreateInvasionTactic(const char* name);
  classInvasionTacticType* OnInvasionTacticItem(const CPropertyBucket& item);
  classInvasionTacticType* FindInvasionTacticByName(const char* name) const;
  classInvasionTacticType* GetInvasionTactic(LONG index) const;
  LONG GetInvasionTacticCount() const { return m_lInvasionTacticCount; }

  // Deletes every definition of the registries and zeroes their counters.
  void ClearRegistries();

 private:
  KXOwnedList<classPoliticalPartyType> m_PoliticalParties;
  LONG m_NextPartyId = 0;
  StarbaseModuleList m_StarbaseModules;
  LONG m_lNextStarbaseModuleId = 0;
  std::vector<std::unique_ptr<classUnknownTech>> m_UnresolvedTechs;
  std::vector<std::unique_ptr<classUnknownTech>> m_UnresolvedModules;
  std::vector<std::unique_ptr<CAsteroidFieldMiningBaseModule>> m_MiningBaseModules;
  static ULONG NewMiningBaseModulesSerial();
  ULONG m_MiningBaseModulesSerial = NewMiningBaseModulesSerial();
  std::vector<std::unique_ptr<classResourceType>> m_ResourceTypes;
  std::unique_ptr<classAnomalyType> m_AnomalyTypes[MAX_ANOMALY_TYPES];
  LONG m_lAnomalyTypeCount = 0;
  std::unique_ptr<classRandomEventType> m_RandomEventTypes[MAX_RANDOM_EVENT_TYPES];
  LONG m_NumRandomEventTypes = 0;
  std::unique_ptr<classRZIssueType> m_RZIssues[MAX_RZ_ISSUES];
  LONG m_NumRZIssues = 0;
  std::unique_ptr<classInvasionTacticType> m_InvasionTactics[MAX_INVASION_TACTICS];
  LONG m_lInvasionTacticCount = 0;

 public:
  // ---- end of registries block

  // ---- Description texts (galaxy_descriptions.cpp)
  //
  // The multi-line texts the screens show; the galaxy composes them from the
  // string tables' labels and the objects' values. out belongs to the
  // caller. Main thread.

  // Replaced by the technology's name and description, then the sections
  // "Ability" (its ability values), "NewShips" (the designs the local
  // empire may use that require it), "NewImprovements" and "NewTechs" (the
  // technologies that are not restricted and require it directly); a
  // section without items is left out. Nothing for a null technology.
  void GetTechDescription(std::string& out, const classTech* tech) const;
  // An ability line for each non-zero ability modifier, appended.
  void GetPartyAbilitiesText(std::string& out, const classPoliticalPartyType* party) const;
  // Emptied, then one line per ability bit of the design (of the ship).
  void GetShipAbilitiesText(std::string& out, const classShipTypes* design) const;
  void GetStarShipAbilitiesText(std::string& out, const classStarShip* ship) const;
  // The design's name, values and abilities; emptied for none.
  void GetShipDesignStatsText(std::string& out, const classShipTypes* design) const;
  // The fleet's values and abilities, appended; emptied for none.
  void GetFleetStatsText(std::string& out, CFleet* fleet) const;
  // A fleet's or a starbase's values, else its design's; nothing for a
  // null ship or a ship without design.
  void GetShipStatsText(std::string& out, classStarShip* ship) const;
  // Replaced by the improvement's description, maintenance, cost and
  // yields; untouched for none.
  void GetImprovementDescription(std::string& out, IPlanetImprovement* improvement) const;
  // A line per ability of the ship's starbase, by name, appended.
  void GetStarbaseAbilitiesText(std::string& out, const classStarShip* ship) const;

  // ---- Data-definition loading and mods (galaxy_load_mods.cpp,
  // ---- galaxy_load_kinds.cpp, galaxy_story_events.cpp)
  //
  // LoadMods fills every definition registry from the XML files of a data
  // set, in a fixed order of kinds: the normal set ("Data" with its English
  // and language folders, and the active mod when mods are enabled) or the
  // online-ranked set ("OmnirankData", never a mod, proven untouched by a
  // combined checksum). It asks the preferences whether mods are enabled
  // and where the mod is. A kind's main file is the last found of the data
  // folder, the English folder, the mod folder and the mod's "Data" folder;
  // the mod's kind folders then add files. A missing main file is logged
  // ("Missing data file") and the load goes on; a file that cannot be parsed
  // is logged with the parser's message. Main thread, between games.

  enum DataLoadState : LONG {
    DATA_LOADED_NORMAL = 0,
    DATA_LOADED_ONLINE = 1,
    DATA_FROM_SAVED_GAME = 2,
    DATA_NOT_LOADED = 3,
  };
  // Loads the normal (online false) or online-ranked data set. Nothing
  // happens when that set is loaded already and no reload is forced. 0.
  LONG LoadMods(bool online);
  // Deletes every definition the load fills (the first-load-only kinds
  // stay), logging "Clear data definitions." first.
  void ClearDataDefinitions();
  LONG GetDataLoadState() const { return m_lDataSetFormat; }
  // The saved-game reader marks definitions that came from a saved game.
  void SetDataLoadState(LONG state) { m_lDataSetFormat = state; }
  bool IsModActive() const { return m_lModsActive != 0; }
  const char* GetModFolder() const { return m_szLoadedDataFolder; }
  const std::string& GetModName() const { return m_ModName; }
  const std::string& GetModDescription() const { return m_ModDescription; }
  // The checksum texts of the files read with checksum, in load order.
  const std::string& GetDataChecksumText() const { return m_DataChecksumText; }
  // The online data set failed its checksum (the cheater flag follows).
  bool HasInvalidData() const { return m_lInvalidRaceData != 0; }
  bool IsCheater() const { return m_lCheater != 0; }
  // Distinct custom planet pictures ("C0*.png") found.
  LONG GetCustomPlanetImageCount() const { return m_lCustomPlanetImageCount; }

  // Every data file the last load read, in reading order: its kind (the
  // main file's name, or the folder kind: "ShipDesigns", "ShipTemplates",
  // "ShipStyles", "StarNames"), its path and whether the mod gave it.
  struct DataFileRead {
    std::string kind;
    std::string path;
    bool fromMod = false;
    bool translation = false;  // a language file: texts of definitions read before
  };
  const std::vector<DataFileRead>& GetDataFilesRead() const { return m_DataFilesRead; }
  // Called as the load moves on: before each file it reads (path given) and
  // before the work of a kind that reads no file of its own, such as looking
  // up a main file or linking what the files named (path the kind's main
  // file, or empty). Lines logged after a call belong to what it named, so a
  // checking tool can tell which file a logged problem comes from. Empty:
  // nobody listens.
  using DataLoadListener = std::function<void(const DataFileRead& step)>;
  void SetDataLoadListener(DataLoadListener listener) { m_DataLoadListener = std::move(listener); }
  // The main file the last load's registry holds for a kind ("TechTree"...);
  // empty when none. fromMod (when given) tells whether the mod gave it.
  std::string FindMainDataFile(const char* kind, bool* fromMod = nullptr);

  // What the load gathers for owners that read it later: the fleet
  // formation files (mod ones under type 1), the terrain colour scheme
  // files and the folders of the terrain side textures (both read on the
  // first load only), and the index of the ships' configuration files.
  FileRegistry& FleetFormationFiles() { return m_FleetFormationFiles; }
  const std::vector<std::string>& TerrainColorSchemeFiles() const { return m_TerrainColorSchemeFiles; }
  const std::vector<std::string>& TerrainTextureFolders() const { return m_TerrainTextureFolders; }
  const ResourceFileIndex& ShipConfigIndex() const { return m_ShipConfigIndex; }

  // Reads a story-event file into the story generator, replacing its
  // events. False (nothing read) without a generator, which a game never
  // has; the slot exists for a story log.
  bool ReadStoryEvents(const char* path);
  CStoryGenerator* GetStoryGenerator() const { return m_pStoryGenerator.get(); }
  void SetStoryGenerator(std::unique_ptr<CStoryGenerator> generator);

  // High-score records read by ReadHighScoreFiles wait here until the
  // high-score screen takes them.
  void OnHighScoreItem(const CPropertyBucket& item);
  std::vector<std::unique_ptr<CHighScoreType>> TakeHighScoreRecords();

  // The star-name table (1000 names) the star systems are named from.
  static constexpr LONG MAX_STAR_NAMES = 1000;
  // Reads a star-name file: one name per line, a "//" comment cut off,
  // blanks and tabs trimmed, the name cut to 254 characters, empty lines
  // skipped, at most MAX_STAR_NAMES names from entry 0; entries after the
  // last name keep theirs. 0 when read, 1 (logged) when the file is missing
  // or unreadable (the table stays as it was).
  LONG ReadStarNames(const char* path);
  // "" outside the table or for an entry never filled.
  const char* GetStarName(LONG index) const;

 private:
  std::string m_DataChecksumText;
  LONG m_lCustomPlanetImageCount = 0;
  FileRegistry m_MainDataFiles;
  FileRegistry m_FleetFormationFiles;
  std::vector<std::string> m_TerrainColorSchemeFiles;
  std::vector<std::string> m_TerrainTextureFolders;
  ResourceFileIndex m_ShipConfigIndex;
  std::vector<DataFileRead> m_DataFilesRead;
  DataLoadListener m_DataLoadListener;
  // Ship configuration files of no player design already listed in the log.
  std::set<std::string> m_ReportedStrayShipConfigs;
  std::unique_ptr<CStoryGenerator> m_pStoryGenerator;
  std::vector<std::unique_ptr<CHighScoreType>> m_HighScoreRecords;
  std::vector<std::string> m_StarNames;

  friend class DataSetLoad;

 public:
  // ---- end of data-loading block

  // ---- Saved games (galaxy_save_file.cpp: the file and loading;
  // ---- galaxy_save_sections.cpp: the "Galaxy" section and the object
  // ---- sections; galaxy_data_defs_section.cpp: the "Data Defs" section)
  //
  // A saved game is one file: u32 version, u32 game-over code, sections of a
  // 20-byte zero-padded tag and their content, the end tag and the u32
  // checksum of every byte before it. Saving builds the whole file in memory
  // and writes it through plat::ReplaceFile, so a failed write keeps the old
  // save. Loading first scans the whole file (every tag, length and count
  // bounded, the end tag required) and only then empties the galaxy and
  // fills it; a failure at any point logs the section and record and leaves
  // an emptied galaxy, never half a game. Main thread, while no worker plans.

  // 1 when the file was written, 0 (logged, the old file untouched) else.
  int SaveGame(const char* path);
  // 1 when the game was read and restored; 0 when the file could not be
  // read (the galaxy untouched) or was refused (the galaxy emptied).
  int LoadGame(const char* path);
  // The whole file into out (emptied first). False when the buffer could not
  // grow.
  bool BuildSaveFile(MemBuffer& out);
  // LoadGame on bytes in memory.
  int LoadGameFromMemory(const void* data, DWORD size);
  // The checksum the last BuildSaveFile wrote at the end of the file.
  DWORD GetLastSaveChecksum() const { return m_dwLastSaveChecksum; }

  // The "Galaxy" section: one record. Load returns 0, or 1 (logged) when the
  // record is cut short where no older layout ends or holds a value out of
  // range; the galaxy is then to be emptied by the caller.
  DWORD SaveGalaxySection(MemBuffer& out);
  LONG LoadGalaxySection(const void* data, DWORD size, DWORD& consumed, DWORD version);

  // The "Data Defs" block: one record holding every definition registry.
  // checksum receives the save stream's checksum of the block's body. Load
  // replaces the registries; 0, or 1 (logged) for a damaged block.
  DWORD SaveDataDefinitions(MemBuffer& out, DWORD& checksum);
  LONG LoadDataDefinitions(const void* data, DWORD size, DWORD& consumed, DWORD version);

  LONG GetCheaterFlag() const { return m_lCheater; }
  LONG GetGameOverCode() const { return m_lGameOver; }
  DWORD GetDataDefsChecksum() const { return m_dwDataDefsChecksum; }

  // A loaded file held a value the game keeps only cut or padded: logged
  // where it was read, and the cheater flag is raised once the load ends.
  void MarkLoadIrregular() { m_bLoadIrregular = true; }

  // Waits until the AI round that may be planning is finished, so a save
  // never catches an empire half-planned.
  void WaitForAIRoundFinished();

  // The data path the game was started with (saved with the "Galaxy"
  // section).
  std::string m_DataPath;

 private:
  // The objects sections, each reading one section's content from the
  // scanned extent (0 on success, 1 logged).
  void SaveObjectSections(MemBuffer& out);
  LONG LoadSaveSection(int section, MemBuffer& in, DWORD version, std::vector<LONG>& capitals);
  LONG LoadObjectSection(int section, MemBuffer& in, DWORD version, std::vector<LONG>& capitals);
  void RestoreAfterLoad(DWORD version, const std::vector<LONG>& capitals);
  // Deletes every data definition the "Data Defs" block replaces.
  void ClearDefinitionsForLoad();
  bool LoadDefsSection(int section, MemBuffer& in, DWORD version);
  bool LoadDefsTable(int section, MemBuffer& in, DWORD version);
  bool LoadDefsList(int section, MemBuffer& in, DWORD version);

  DWORD m_dwDataDefsChecksum = 0;
  bool m_bLoadIrregular = false;
  DWORD m_dwLastSaveChecksum = 0;
  // The largest save of this run: the next save's buffer starts that large.
  DWORD m_dwSaveBufferSize = 2097152;

 public:
  // ---- end of saved-games block

  // ---- The end-game record and custom maps (galaxy_end_game_record.cpp,
  // ---- galaxy_custom_map_file.cpp)

  // Appends the record of the game as it ends to text and writes it to the
  // user data folder ("Omnirank" for a ranked game, else "SandboxGames"),
  // named by the game start stamp. A stamp that is not the game's own digits
  // is replaced by a fresh one first. A file that cannot be written is
  // logged; text still receives the record.
  void WriteEndGameRecord(std::string& text);
  // The twelve built-in high-score records, into the install folder's
  // "Umbrath/Data/DefaultHighScores" (overwritten when there).
  void WriteDefaultHighScores();
  // The empire the end-game record speaks of: the local player's; in an
  // AI-only test game the viewed one; null for none.
  classCivilization* GetEndGameEmpire() const;
  // Saves the galaxy in play as "<user data>/CustomMaps/<title>.QV2Map", the
  // title's forbidden characters made "_". 0 when written; 0x80004005 for an
  // empty title or a file that cannot be written.
  HRESULT SaveCustomMap(const char* title, const char* description);

  // ---- end of end-game block
  // ---- A new game (galaxy_new_game.cpp: the driver; galaxy_create_civ.cpp:
  // ---- one empire; galaxy_create_empires.cpp: the empires of a new galaxy;
  // ---- galaxy_starting_ships.cpp; galaxy_scenario.cpp: the scenario rules)
  //
  // A new game runs on the galaxy-creation thread (galaxy/galaxy_creation.h)
  // while the main thread shows the setup screens and touches nothing of
  // the galaxy; the two meet only at the begin event and the end of the
  // thread. Headless callers (tests, the AI-only runner) may run it on their
  // own thread with the begin event already set.

  // The setup played into a new game: the game id and stamps, CreateGalaxy,
  // then the AI workers and turn phase 0. False when creation failed or was
  // cancelled; the galaxy is then cleared (no empire, no map) and no worker
  // runs.
  bool NewGame(GameSetupRecord& setup);
  // The galaxy of the setup in its fixed order of steps: the map half, the
  // wait for the begin event, then the empires, the scenario rules, the
  // surfaces of the colonies and the starting ships. False (logged, the
  // galaxy cleared) for a missing setup, a size that cannot be made, a
  // custom map that gives no galaxy, a cancelled wait, or no local player
  // outside an AI-only game.
  bool CreateGalaxy(GameSetupRecord* setup);
  // The creation-time stamp: local time as "YYYYMMDDhhmmss" and the
  // milliseconds with at least two digits.
  const char* GetGameStartStamp() const { return m_szGameStartStamp; }

  // A new empire in a free slot: for a requested index below 13 the first
  // free major slot (never 23), from 13 on FindFreeCivSlot's rule, then
  // the first free slot from 13; null (logged) when every slot is taken.
  // The object fits the AI personality (MakeCivilizationFor), is set up
  // for a new game and dressed from the race configuration of that name
  // (the minor-race list for personality 5), or from the defaults of the
  // requested index when there is none.
  classCivilization* CreateCivilization(const char* raceName, ULONG requestedIndex, LONG personality,
                                        const char* description);
  // Reads a race configuration into the empire (keys as the race files
  // name them); false, changing nothing, for none.
  bool ApplyRaceConfiguration(classCivilization* civ, const CPropertyBucket* race, bool newGame);
  // The colony ship, survey ship and space miner of an empire at its home
  // planet; an AI empire whose ship style has other models for them builds
  // from private copies of the designs that carry its style's models.
  void CreateStartingShips(classCivilization* civ, classPlanet* home);
  // The menace empire in slot 23 with its home planet; true when it got one.
  bool CreateMenaceCiv();
  // Binds the scenario (loaded from path when none is given), takes its
  // texts from the configured language's copy of the file, replaces the
  // scenario topics by those of its conversation file (the language
  // folder's file of that name; a name that is not a plain file name is
  // refused, logged) and applies its rules to the empires that exist. 1.
  LONG ApplyScenario(const char* path, CScenario* scenario);
  // What a loaded game reads again of its scenario, whose rules are in the
  // saved game already: the texts of its file and of the language's copy
  // (only for a file inside an English data folder of this install) and
  // the conversation topics in place of any earlier game's. A game without
  // a scenario is left with no scenario topics.
  void ReadScenarioTextsAfterLoad();

 private:
  // The empire half of CreateGalaxy.
  void CreateMajorEmpires(const GameSetupRecord& setup);
  void GiveHomeSystems();
  // A home planet from the free-planet queue (or the empire's own search
  // when the queue is empty) for an empire without a home system: the
  // planet, null when none.
  classPlanet* TakeFallbackHomePlanet(classCivilization* civ, bool menace);
  void CreatePirates();
  void CreateMinorRaces(const GameSetupRecord& setup);
  // Every star with planets but no colony, habitable ones first, into the
  // available-star queue; the count of minor races it can hold.
  LONG QueueStarsForMinorRaces(LONG wanted);
  // Fewer than 3 asteroid fields at the star: a group tops them up.
  void TopUpHomeAsteroidFields(classStar* star);
  // Steps 21 to 31 of CreateGalaxy.
  bool FinishCreation(GameSetupRecord& setup);
  // The menace empire's ship style (unless shipStyle is false) and colours
  // (its creation and its scenario).
  void DressMenaceCiv(classCivilization* civ, bool shipStyle = true);
  // A new empire's super ability at the start of a game.
  void GrantSuperAbility(classCivilization* civ);
  // The technology-transfer entries of the games made (one each).
  KXOwnedList<classTechIDList> m_TechTransfers;
  std::deque<classStar*> m_OtherAvailableStars;

 public:
  // ---- end of new-game block
};

extern classGalaxy* g_pGalaxy;

// The definitions were replaced by a saved game: the next LoadMods loads
// even the set already loaded. Cleared by the galaxy-creation thread and at
// the end of every load.
extern bool g_bForceDataReload;
// A load switched from the normal data set to the online-ranked one while
// mods were enabled: the game start reloads the flavour texts and
// conversations with force, then clears it.
extern bool g_bOnlineOverMods;

// Back to no war music, as at program start (tests).
void ResetWarMusicState();
// The program-wide memory of the random events and the yearly report back
// to program start: the next new minor empire takes the first names again,
// and the report's introductions show again (tests).
void ResetNewMinorEmpireCounterForTests();
void ResetYearlyStatusReportForTests();

// Reads every high-score file the mask matches (files whose root is
// "Omnirank", one record per item) into g_pGalaxy's waiting records.
void ReadHighScoreFiles(const char* mask);

// The combined checksum the online-ranked data set must give; tests set
// their own (null restores the build's).
void SetExpectedOnlineDataChecksumForTests(const char* checksum);

// A game start stamp of the local time: "%04d%02d%02d%02d%02d%02d%02d" of
// year, month, day, hour, minute, second and millisecond.
std::string MakeGameStartStamp();
// The file name a custom map's title gives (without folder or extension):
// control characters and < > : " / \ % ? | . , become "_".
std::string CustomMapFileName(const std::string& title);

// What saving and loading ask of the background planet-surface thread. Its
// owner (the shell) installs one; without one there is no such thread.
// Main thread.
class ISurfaceThreadControl {
 public:
  virtual ~ISurfaceThreadControl() = default;
  // Returns once the thread stands at a point between two surfaces.
  virtual void PauseAtSafePoint() = 0;
  virtual void Resume() = 0;
  virtual void Stop() = 0;
  virtual void Start() = 0;
};
// Installs the control (null: none); the caller keeps it alive while it is
// installed.
void SetSurfaceThreadControl(ISurfaceThreadControl* control);
ISurfaceThreadControl* GetSurfaceThreadControl();

// Set while a battle is shown; the turn driver moves no unit while it is set.
extern bool g_bPreventMoveShip;

// Installs a galaxy as g_pGalaxy for one scope and puts the previous galaxy
// and the slot globals (game_types.h) back on every way out of it, early
// returns and exceptions included. Made without an argument it owns a fresh
// galaxy of its own; given one it borrows it, and that galaxy must outlive
// the scope. Scopes nest. Main thread, while no worker runs.
class GalaxyScope {
 public:
  GalaxyScope();
  explicit GalaxyScope(classGalaxy& galaxy);
  ~GalaxyScope();
  GalaxyScope(const GalaxyScope&) = delete;
  GalaxyScope& operator=(const GalaxyScope&) = delete;

  classGalaxy& Galaxy() const { return *m_pGalaxy; }

 private:
  std::unique_ptr<classGalaxy> m_pOwned;
  classGalaxy* m_pGalaxy;
  classGalaxy* m_pPrevious;
  ULONG m_ulPreviousLocal;
  ULONG m_ulPreviousViewed;
  bool m_bPreviousAITestMode;
};
