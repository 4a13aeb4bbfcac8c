// classStarShip: one ship on the galaxy map (warship, scout, colony or troop
// transport, freighter, constructor, mining truck or starbase), a QVObject
// of kind OBJECT_KIND_SHIP built from a ship design. CFleet derives from it.
//
// The record and its rules are split by topic, one unit per topic:
//   starship.cpp             record, lifecycle, change of owner, refit, turn
//   starship_path.cpp        A* step cost and move steps
//   starship_rules.cpp       derived values, roles, orders, orbit steps
//   starship_move.cpp        destinations, moves per turn, walking steps
//   starship_encounter.cpp   what a moving ship meets
//   starship_orders.cpp      standing orders and automatic modes
//   starship_trade.cpp       freighters on trade routes
//   starship_orbit.cpp       orbit, colonising and mining-base work
//   starship_battle_start.cpp battle start, report, battle log, experience
//   starship_ai_search.cpp   searches the AI asks for (read only)
//   starship_combat.cpp      attack and defence values, starbase assists,
//                            the damage rolls of both battle kinds
//   starship_battle.cpp      attack legality and the single-ship battle
//   starship_destroy.cpp     defeat and destruction
//   starship_starbase.cpp    starbase construction and upgrade
//
// Ownership: the galaxy's ship list owns ships; a ship owns its destination
// cursor, its damage indicator, its starbase record and its move steps. All
// other object references are borrowed and resolved by index or id on load.
// Threads: the main thread, and the AI worker during the AI phases under the
// game-state lock. Virtual operations continue QVObject's slot order; the
// number after each is its slot.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/qv_object.h"

class CAsteroidField;
class CComponentDef;
class CAsteroidFieldMiningBase;
class CFleet;
class CShipStyle;
class IShipDamageIndicator;
class classAnomaly;
class classCivilization;
class classColony;
class classPlanet;
class classRallyPoint;
class classResource;
class classShipTypes;
class classStar;
class classStarbase;
class classStarbaseModule;

// One queued step of a ship's path.
struct ShipMoveStep {
  DWORD flags = 0;  // bit 0 under way, bit 1 hold
  LONG kind = 0;    // 0 move, 1 turn on the spot
  float heading = 0.0f;
  LONG direction = DIRECTION_NONE;
  WorldPoint step;  // 100 world units along the direction
  LONG cost = 1;    // in moves
};

// One record of a ship's battle log.
struct BattleLogEntry {
  LONG kind = 0;  // 3 an exchange of fire, 6 decided by strength
  LONG values[3] = {};
  BYTE flag = 0;
  LONG more[3] = {};
};

class classStarShip : public QVObject {
 public:
  classStarShip();
  explicit classStarShip(classShipTypes* design);
  ~classStarShip() override;

  // ---- QVObject slots the ship overrides
  void SetOwner(LONG slot) override;
  void SetPosition(const WorldPoint& position) override;
  void SetPositionXYZ(float x, float y, float z) override;
  void RegisterWithSectorMapper() override;
  LONG GetSensorRange() override;
  void SetIndex(LONG index) override;
  void SetSectorMapper(CSectorMapper* mapper) override;
  bool IsHiddenAt(const WorldPoint& point, LONG player) override;
  bool UpdateHidden(LONG player) override;

  // ---- Slots 18 on, in the design's order
  virtual bool IsRuinStar();                   // 18
  virtual LONG GetCost();                      // 19
  virtual std::string GetDesignName();         // 20
  virtual std::string GetDesignDisplayName();  // 21
  virtual std::string GetDesignDescription();  // 22
  virtual LONG GetUpkeep();                    // 23
  virtual LONG RecalcUpkeep();                 // 24
  virtual LONG GetMaxCapacity();               // 25
  // The design's values, as reals; type -1 sums the three weapon types.
  virtual float GetBaseAttack(LONG type);   // 26
  virtual float GetBaseDefense(LONG type);  // 27
  virtual LONG GetAttack(LONG type);        // 28
  // All three weapon types with the assists of the starbases nearby; the
  // total is kept for the AI's searches.
  virtual LONG GetFullAttack();              // 29
  virtual LONG GetFullDefense();             // 30
  virtual LONG GetDefense(LONG type);        // 31
  virtual float GetAttackRatio();            // 32
  virtual float GetCombatValue();            // 33
  virtual LONG GetLogisticsCost();           // 34
  virtual LONG CalcMaxHitPoints();           // 35
  virtual LONG UpdateHitPoints();            // 36
  virtual LONG GetDamage();                  // 37
  virtual std::string GetModelName();        // 38
  virtual std::string GetDesignModelName();  // 39
  virtual void SetFleetID(LONG id);          // 40
  // At the constructor's destination tile (or on the resource given):
  // upgrades its empire's starbase there or builds one; the starbase, or
  // null when nothing was built.
  virtual classStarShip* BuildOrUpgradeStarbase(classResource* resource);  // 41
  virtual LONG GetRange();                                                 // 42
  // The per-turn refresh at the start of the owner's turn.
  virtual void StartTurn();  // 43
  // This ship attacking enemy: positive favours this ship.
  virtual float CalcBattleOdds(classStarShip* enemy);  // 44
  // A ShipBattleResult.
  virtual LONG Fight(classStarShip* attacker, classStarShip* defender);  // 45
  virtual void Destroy(LONG cause);                                      // 46
  // Encounter handlers; mode is an EncounterMode. In the probe modes they
  // only set the stop flag when the tile is taken for the ship.
  virtual void OnShipEncountered(classStarShip* other, LONG mode);                  // 47
  virtual void OnStarEncountered(classStar* star, LONG mode);                       // 48
  virtual void OnPlanetEncountered(classPlanet* planet, LONG mode);                 // 49
  virtual void OnAnomalyEncountered(classAnomaly* anomaly, LONG mode);              // 50
  virtual void OnResourceEncountered(classResource* resource, LONG mode);           // 51
  virtual void OnRallyPointEncountered(classRallyPoint* point, LONG mode);          // 52
  virtual void OnAsteroidFieldEncountered(CAsteroidField* field, LONG mode);        // 53
  virtual void OnMiningBaseEncountered(CAsteroidFieldMiningBase* base, LONG mode);  // 54

  // ---- Record, lifecycle, owner, refit, turn (starship.cpp)
  void Reset();
  classShipTypes* GetDesign() const { return m_pDesign; }
  // The galaxy's ship type of that type id, obsolete ones included; null
  // for none.
  static classShipTypes* FindDesignByTypeId(LONG id);
  // The owner's empire; null without one.
  classCivilization* GetOwnerCiv() const;
  // The owner's empire's hit-point ability (percent more hit points), 0
  // without an empire, and the "F_AbilityFactor" of the completed
  // "OmegaDefenseSystem" of the planet the ship orbits when the planet is
  // the owner's, 0 otherwise: what CalcMaxHitPoints asks outside the ship.
  LONG GetOwnerHitPointBonus() const;
  double GetOrbitHitPointFactor() const;
  // CalcMaxHitPoints and UpdateHitPoints of this class with those two
  // asked before (both 0 for a ship under refit), for a walk over many
  // ships that asks each empire and each planet once: the enemy searches
  // walk every ship of a sector for every ship that looks for a target, so
  // these are inline. Not virtual: only for a ship that keeps this class's
  // hit-point rule (UsesOwnHitPointRule).
  LONG CalcMaxHitPointsWith(LONG ownerBonus, double orbitFactor) {
    if (m_lRefitTurns > 0) {
      if (m_lHitPoints > 1) m_lHitPoints = 1;
      return 1;
    }
    // Unsigned, as the formula has always run: a negative bonus wraps.
    const DWORD base = static_cast<DWORD>(m_lHitPointBonus + m_lBaseHitPoints);
    LONG max = static_cast<LONG>(base * static_cast<DWORD>(m_lLevel + 20) * 5u / 100u);
    max += max * ownerBonus / 100;  // nothing without an empire (bonus 0)
    if (orbitFactor != 0.0) max = TruncToLong(static_cast<double>(max) * (orbitFactor + 1.0));
    if (max < 1) max = 1;
    if (m_lHitPoints > max) m_lHitPoints = max;
    if (m_lHitPoints < 1) m_lDamage = max;
    return max;
  }
  LONG UpdateHitPointsWith(LONG ownerBonus, double orbitFactor) {
    m_lHitPoints = CalcMaxHitPointsWith(ownerBonus, orbitFactor) - m_lDamage;
    return m_lHitPoints;
  }
  // False for a kind whose hit points follow a rule of its own (a fleet's
  // are its members'): such a kind clears m_bOwnHitPointRule when built.
  bool UsesOwnHitPointRule() const { return m_bOwnHitPointRule; }
  // Hands the ship to another empire; a freighter serving a trade route is
  // refused. With displace the ship also moves off a tile it shares.
  void SetToNewOwner(LONG slot, bool displace = true);
  // Moves the ship to a free neighbouring tile when it shares its tile; a
  // starbase stays and moves the other ships instead.
  void DisplaceFromTile();
  // The ship's fleet (itself for a fleet); a fleet id naming no live fleet
  // is logged and dropped.
  CFleet* GetFleet();
  LONG GetFleetID() const { return m_lFleetId; }
  bool IsFleet() const;
  bool IsInFleet() const;
  // True only with the Starbase ability and a starbase record.
  bool IsStarbase() const;
  bool HasAbilityFlags(DWORD flags) const { return (m_dwAbilities & flags) == flags; }
  // The player's refit order: the design of that type id in turns turns.
  void BeginRefit(LONG designId, LONG turns);
  // The AI's refit order: as long as the distance home makes it.
  void BeginRefitToDesign(classShipTypes* design);
  // One turn of a refit under way; completes it on the last.
  void AdvanceRefit();
  void CompleteRefit();
  void CancelRefit();
  void RebuildOnDesign(classShipTypes* design);
  void SetStyleFromOwner();
  void SetTradeRouteDuty(bool on);
  bool IsOnTradeRoute() const { return m_lOnTradeRoute != 0; }
  // The turn's hit-point repair (part of StartTurn).
  void RepairHitPoints();
  static void StartTurnForCivShips(LONG slot);
  static void StartTurnForAIShips();
  // The ship's record (one chunk). Load reads a record body of size bytes:
  // 0 on success, 1 (logged, naming the ship) when a count in it runs past
  // its end; a record that ends after the damage fields is an older one and
  // keeps the defaults of the fields it lacks.
  DWORD Save(MemBuffer* buffer) const;
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);
  // Links a target ship that was saved before it was loaded; the galaxy's
  // ship section calls it once every ship is in the list.
  void ResolveSavedReferences();

  // ---- Path cost and move steps (starship_path.cpp)
  // The step cost of the ship's A* searches: 2 straight, 3 diagonal, 31 for
  // a tile the encounter tests refuse, + 2 x moves - 1 on a passable mining
  // base or (single ships) asteroid field, + 1 per axis that runs against
  // the search's direction; the goal tiles at base cost. It only probes:
  // no game state changes while a tile is priced.
  LONG CalcAStarMoveCost(LONG fromCol, LONG fromRow, LONG toCol, LONG toRow, LONG angle, LONG flags);
  // What CalcAStarMoveCost leaves on the ship (stop flag, encounter mode,
  // hit points brought up to date) for a tile where nothing stands near
  // enough to be met, without walking the sector's objects: the search
  // prices such tiles itself and calls this for the last of them.
  void PriceTileWithNothingNear(LONG toCol, LONG toRow, LONG angle, LONG flags);
  // The step-cost shape the search calls; ship is the classStarShip.
  static DWORD AStarCostCallback(void* ship, CSectorMapper* mapper, LONG fromCol, LONG fromRow, LONG toCol,
                                 LONG toRow, LONG angle, LONG flags);
  // Inside the scope of the ship's search (CAStarSearch): walks the cost
  // field back from the goal and puts the steps, in travel order, at the
  // front of the queue (behind a step under way); with flag 0x2 the step
  // into the goal is left out. More than 300 steps, or a walk that cannot
  // reach the start, is a failed path: the queue is emptied, -1. Else the
  // number of steps walked.
  LONG AStarPathToMoveGoals(LONG goalCol, LONG goalRow, LONG flags);
  // The same walk without building: steps from start to goal, or -1.
  LONG AStarPathToTile(LONG goalCol, LONG goalRow);
  // Appends a move step (kind 0); false for a direction above 7 or when no
  // memory is left.
  bool MakeMoveStep(LONG direction, LONG cost);
  // Puts a turn step (kind 1) at the front, behind a step under way.
  bool MakeTurnStep(LONG direction);
  void PopMoveStep();
  // all false keeps a first step that is under way.
  void ClearMoveSteps(bool all = true);
  bool IsStillMoving() const;
  // The encounter tests of one step at the point, in the ship's encounter
  // mode: true when the move must stop there (false also when the ship
  // died there).
  bool CheckStepEncounters(const WorldPoint& point);
  // A free tile on the rings 1 to radius + 1 around the ship (radius below
  // 1: the moves left); its offset in tiles. False when none.
  bool FindEmptyTile(LONG& colOffset, LONG& rowOffset, LONG radius);
  // The first free neighbouring direction from start on (start + 1 mod 8,
  // ...), never off the map; DIRECTION_NONE when all eight are taken.
  LONG FindFreeDirection(LONG start);
  // Moves the ship onto the nearest free tile (rings 1 and 2); false when
  // there is none.
  bool PlaceOnEmptyTile();

  // ---- Derived values, roles, orders (starship_rules.cpp)
  LONG CalcSensorRange();
  LONG CalcRange();
  LONG CalcRefitTurns(classShipTypes* design);
  void AssignRole();
  LONG GetStrengthValue(LONG level);
  void AddExperience(LONG points);
  bool CanTrade() const;
  bool CanColonizeShip() const;
  bool CanConstructStarbase() const;
  bool CanInvade() const;
  bool IsSpaceTruck() const;
  bool IsSporeShip() const;
  bool IsAwaitingOrders();
  bool HasOrders() const;
  void ClearOrders(bool snap);
  void ClearAutoModes();
  bool HasAutoMode() const;
  QVObject* GetFirstTarget() const;
  bool IsTargetInReach(LONG player);
  bool IsMoveShown();
  void ReturnCargoToColony();
  void UpdateSensorReveal(LONG mode);
  // Names the ship and its destination cursor ("%s Destination"); a null or
  // empty name changes nothing.
  void SetName(const char* text);
  void SetHomeColony(classColony* colony);
  classColony* GetHomeColony() const { return m_pHomeColony; }
  classPlanet* GetHomePlanet() const;
  classStarbase* GetStarbase() const { return m_pStarbase.get(); }
  void StopMiningBaseWork();
  LONG GetMiningTargetID() const;
  void SetOrderCode(LONG code) { m_lAiOrder = code; }
  // The design's hull class (0 Tiny .. 6 Cargo); 7 without a design.
  LONG GetHullSize() const;
  LONG GetBattleLogCount() const { return static_cast<LONG>(m_BattleLog.size()); }
  bool IsAboutToAttack() const { return m_lAboutToAttack != 0; }
  void SetAboutToAttack(bool on) { m_lAboutToAttack = on ? 1 : 0; }
  LONG GetMiningBaseBuildTurns() const { return m_lMiningTurns; }
  // The style's prefix (its model-file name part); null without a style.
  const char* GetShipStyleName() const;
  // The design's part with the largest positive "Damage" / "Absorption",
  // the first on ties; null when none is positive or without a design.
  CComponentDef* GetStrongestWeapon() const;
  CComponentDef* GetStrongestArmor() const;
  // World distance (largest axis) to the object's position, truncated; -1
  // without an object.
  LONG DistanceToObject(const QVObject* object) const;
  // The larger of the truncated axis differences of the world positions.
  LONG ChebyshevDistanceTo(const classStarShip* other) const;
  // The route flag alone; SetTradeRouteDuty does the whole hand-over.
  void SetOnTradeRoute(LONG flag) { m_lOnTradeRoute = flag; }
  // Two slots the map view keeps on the ship; -1 when unset.
  LONG GetMapSlotA() const { return m_lMapSlotA; }
  void SetMapSlotA(LONG value) { m_lMapSlotA = value; }
  LONG GetMapSlotB() const { return m_lMapSlotB; }
  void SetMapSlotB(LONG value) { m_lMapSlotB = value; }
  // Ship and other exist, their owners differ and the first is at war with
  // the second.
  static bool AreAtWar(const classStarShip* ship, const classStarShip* other);
  // The colonise step: founds a colony through the galaxy.
  bool ColonizePlanet(classPlanet* planet);
  // The enter-orbit step.
  bool EnterOrbit(classPlanet* planet);
  void UnloadCargo(classPlanet* planet);
  void UseGermWarfare(classPlanet* planet);
  void AttackMiningBase(CAsteroidFieldMiningBase* base);
  void DestroyFreighter();
  LONG ChooseStarbaseModule(classStarbase* starbase);

  // ---- Movement (starship_move.cpp)
  // Within the owner's supply range: the owner's range distance at the tile
  // at most the ship's range + 10. With tell the local player hears why not
  // ("OutOfRange", or "WeAreOutOfRange" when the ship itself is out).
  bool IsTileInRange(LONG col, LONG row, bool tell);
  bool IsPointInRange(float x, float y, bool tell);
  bool IsInOwnRange(bool tell);
  bool IsDestinationInRange();
  // Puts the destination cursor on the point's tile; false for the ship's
  // own tile or (with checkRange) a tile out of range. Steps stay.
  bool SetDestination(const WorldPoint& point, bool checkRange);
  bool SetCursorToPoint(float x, float y);
  // Frees the steps and sets the cursor on the target ship, else the target
  // planet, else the tile: 0 when set, 1 (orders cleared) when refused.
  LONG SetDestinationTile(LONG col, LONG row);
  void GoToTile(LONG col, LONG row);
  void GoToShip(classStarShip* ship);
  void FleeFrom(LONG col, LONG row);
  void ReturnToNearestColony();
  // Builds the steps toward the cursor: 0 when steps were built, 1 when the
  // ship has no orders or no path.
  LONG MoveToDestination(bool retry);
  // Searches a path from the ship's tile and builds its steps: 0 with
  // steps, 1 (orders cleared) without a path.
  LONG PathTo(LONG col, LONG row);
  // Turns the path takes at the ship's moves (0 for starbases and ships
  // that cannot move, -1 without a path). Reads only; the AI worker asks.
  float TurnsToReach(LONG col, LONG row);
  float TurnsToReachPoint(const WorldPoint& point);
  std::string GetDestinationText(bool withWord);
  void KeyMove(DWORD keyBit, bool pressed);
  // Moves per turn, stored in m_lMovesPerTurn.
  LONG CalcTotalMoves();
  // Before the turn's walk: 1 when the ship has nothing to walk, 0 when it
  // has steps.
  LONG PrepareTurnMove();
  // The turn's walk of a unit the driver does not show: instant steps, or
  // the hidden walk for another player's ship the local player cannot see.
  // True when the driver must show the ship (animate the rest).
  bool MoveShipThisTurn();
  // One frame of the shown walk with the elapsed seconds: true while the
  // ship keeps moving.
  bool AnimateMove(float seconds);
  // The encounter tests of the next step's point in the given mode: true
  // when the ship may not step there (the steps are then freed and the ship
  // searches again or its orders clear).
  bool TakeStep(LONG context);
  // One step at once: false when the step was refused.
  bool StepInstant();
  // The walk of a ship the local player cannot see; the tests run at the
  // point where it ends. True when it ended on a tile the local player sees.
  bool MoveHidden();

  // ---- Standing orders and automatic modes (starship_orders.cpp)
  void SetSentry(bool on);
  void SetGuard(bool on);
  void SetAutoSurvey(bool on);
  void SetAutoImprove(bool on);
  void SetSectorSweep(bool on);
  void SetAutoAttack(bool on);
  void SetAutoRetreat(bool on);
  // Continues the running automatic mode.
  void ContinueAutoMode();
  // At the start of the turn: Sentry and Guard wake up when an enemy is
  // near, and the searches of AutoSurvey and AutoImprove that found nothing
  // try again.
  void WakeStandingOrders();
  // Sentry wakes for any foreign ship in sight that is not a starbase,
  // Guard only for one whose owner is at war with the ship's. True when the
  // ship woke.
  bool WakeSentry();
  bool WakeGuard();
  // The goal dispatcher of the automatic modes and the AI's ship missions,
  // by goal kind (1 invasion, 2 colony, 3 AI target, 5 anomaly, 6 foreign
  // colony, 7 starbase site, 8 AutoSurvey, 9 AutoRetreat, 10 SectorSweep,
  // 14 AI planet, 15 AutoImprove). 0 when kind 2 found nothing or lost its
  // planet, or kind 6 ordered a move; else 1.
  LONG PickNextGoal(LONG kind);

  // ---- Freighters (starship_trade.cpp)
  // A freighter at a foreign planet: opens a route when both empires may
  // trade and are not at war (the local player hears why not); otherwise
  // the orders are cleared. True when a route was opened.
  bool TryTradeAtPlanet(classPlanet* planet);
  // The owner opens a route for this freighter to the planet. True when it
  // did; at the route limit the local player is told.
  bool EstablishTradeRoute(classPlanet* planet);
  // The turn's preparation of a freighter serving a route: 0 with steps to
  // walk, 1 without (a freighter whose route is gone is destroyed).
  LONG PrepareRouteMove();
  // The route's path between its two planets, walked from where the
  // freighter stands toward its target planet: 0 with steps, 1 without.
  LONG PathForTradeRoute();
  // Inside the route's search: the tiles from the second planet back to the
  // first (at most 300 steps), turned toward the freighter's target, become
  // its steps from its own tile on. 0 with steps, 1 without (a walk that
  // cannot reach the first planet is a failed path).
  LONG AStarPathToTradeRoute(LONG fromCol, LONG fromRow, LONG toCol, LONG toRow);

  // ---- Orbit, colonising and mining work (starship_orbit.cpp)
  // Whether the ship may found a colony on the planet: a colony ship whose
  // empire may settle the planet's kind. With tell the local player hears
  // why not.
  bool CanColonize(classPlanet* planet, bool tell);
  // Into the planet's orbit, or (null) out of the orbit the ship is in
  // toward direction; then the planet's defence is recomputed. True when
  // the ship ended where it was sent.
  bool ChangeOrbit(classPlanet* planet, LONG direction = DIRECTION_NONE);
  // The orbit step of leaving, toward direction (DIRECTION_NONE or another
  // value outside 0..7: the planet's default launch direction), taking
  // troops or colonists aboard. False when the ship had to stay in orbit.
  // The planet's orbit slot is the planet's (RemoveOrbitingShip).
  bool LeaveOrbit(LONG direction);
  // A space truck is given the work of building (type) or improving the
  // mining base on the field; a fleet hands it to one of its trucks. False
  // when refused.
  bool BuildMiningBase(CAsteroidField* field, LONG type);
  bool UpgradeMiningBaseAt(CAsteroidFieldMiningBase* base);
  // Starts the work on the field (null stops it); work of 0 turns
  // completes at once.
  void AssignMiningWork(CAsteroidField* field);
  // One turn of the work (from StartTurn); the last completes it.
  void AdvanceMiningWork();
  // The owner pays and the base is built or gains its next module; without
  // the money the work stops (the local player hears why).
  void CompleteMiningWork();

  // ---- Battle start, report, log (starship_battle_start.cpp)
  // One battle of this ship against the target (a fleet's battle when
  // either is a fleet), over the planet or none; the outcome goes to
  // ReportBattle. An unarmed ship only spends its move. Returns 0.
  LONG AttackWithShip(classStarShip* target, classPlanet* planet);
  // Hands a battle's outcome to the battle port. result is the Fight's:
  // a FleetBattleResult when either side is a fleet (translated here: no
  // decision destroys nobody), else a ShipBattleResult, whose "no battle"
  // is ignored.
  void ReportBattle(classStarShip* target, classPlanet* planet, bool show, LONG result, LONG damageToTarget,
                    LONG damageToAttacker);
  // Attacks the planet's orbital defender; true when the attacker has no
  // hit points left.
  bool AttackPlanetDefender(classPlanet* planet);
  // Every ship of an empire at war within the blast radius fights this
  // ship; the ones left without hit points and this ship are destroyed.
  void Detonate();
  // -10, 0 or +10 from the morale ships of this ship's sector.
  LONG TileMoraleModifier();
  // The two record builders of the battle log: kind 3 (a fleet battle's
  // shot summary) and kind 6 (decided by strength).
  void LogFleetEntry(LONG a, LONG b, LONG c, BYTE d, LONG e, LONG f, LONG g);
  void LogShipEntry(LONG a, LONG b, LONG c, LONG d, LONG e, LONG f);
  const std::vector<BattleLogEntry>& GetBattleLog() const { return m_BattleLog; }

  // ---- AI searches (starship_ai_search.cpp): the AI worker asks them
  // under the game-state lock; they only read, except that
  // RevealSectorObjects sets known flags. Null (none) when nothing fits.
  // The nearest unarmed troop or spore ship of the owner, not in orbit, in
  // this ship's sector (a fleet member at twice its distance); only when
  // enable is set. The second form searches every ship within supply range.
  classStarShip* FindNearestIdleTransport(bool enable);
  classStarShip* FindNearestIdleTransportInRange(bool enable);
  // The nearest enemy starbase (at war) in its own supply range whose combat
  // value is below 1.5 times this ship's.
  classStarShip* FindWeakerEnemyStarbase();
  // The nearest live ship of that empire in its own supply range, closer
  // than maxDistance tiles.
  classStarShip* FindNearestShipOfCiv(LONG civ, LONG maxDistance);
  // The nearest undefended planet of an empire at war, attacked fewer than
  // three times by the owner, in range, that the AI accepts (or a roll on
  // the owner's aggression lets through).
  classPlanet* FindPlanetToAttack();
  // Every ship and planet of this ship's sector becomes known to its owner.
  void RevealSectorObjects();
  // Enemy ship targets, lowest score first. Flags: 0x1 strength test, 0x8
  // random jitter, 0x10 prefer transports and constructors, 0x1000
  // starbases only; the galaxy-wide search also 0x100 (the AI's sector
  // tests), 0x10000 (within 48 tiles), 0x100000 (sectors of interest).
  classStarShip* FindEnemyShipInSector(DWORD flags);
  // Any empire with a relation below 6; the whole ship list when the
  // sector has none and the owner's aggression is at least 80.
  classStarShip* FindEnemyShipTarget(DWORD flags);
  classStarShip* FindEnemyShipTargetGalaxyWide(DWORD flags);
  // Where the searches above last brought this ship's hit points up to date
  // inside an open CShipSearchScope: the scope's number and the hit points
  // and damage the update left. Not saved, not hashed: a search cache.
  uint64_t m_ullSearchScope = 0;
  LONG m_lSearchScopeHitPoints = 0;
  LONG m_lSearchScopeDamage = 0;

  // ---- Combat values, assists, damage rolls (starship_combat.cpp)
  void GetStarbaseAttackAssist(float out[3]);
  void GetStarbaseDefenseAssist(float out[3]);
  LONG GetStarbaseRepairAssist();
  LONG GetStarbaseSpeedAssist();
  LONG GetStarbaseSlowdown();
  LONG GetStarbaseTradeAssist(LONG income);
  void RecordStrongestShip();
  // The damage rolls of both battle kinds, drawn from crt_rand in a fixed
  // order. luck is the shooter's accuracy ability: the share of the shot's
  // strength it always deals is luck / 100, held to 0..1. The target's
  // defences (weapon classes 0..2) are worn down by what the shot rolls.
  // One weapon of class 0..2; any other class deals 0 and changes nothing.
  static LONG FireWeapon(LONG weaponClass, LONG strength, LONG bonus, LONG defences[3], LONG luck);
  // A volley of three attack values at once (starbases, and the assist
  // shot of a fleet).
  static LONG FireCombined(const float attacks[3], LONG defences[3], LONG luck);
  // The firing order against a defence triple: true when weapon a is at
  // least as good as weapon b.
  static bool WeaponBetter(LONG classA, LONG strengthA, LONG classB, LONG strengthB, const LONG defences[3]);
  // The design's weapons (components of class 1) in firing order against
  // the defences: best first, equals in the design's order. Empty without
  // a design.
  void GetWeaponOrder(const LONG defences[3], std::vector<const CComponentDef*>& out) const;

  // ---- Attack legality and battle (starship_battle.cpp)
  // Whether this ship may attack the target: the senate's laws for its
  // members (no freighters, no starbases), a freighter protected by its
  // owner's privateer wonder, and allies refuse. With showMessages the
  // local player hears why.
  bool CanAttackShip(classStarShip* target, bool showMessages);
  // The reactions of a ship that meets an enemy ship, a defended enemy
  // planet or a foreign mining base on its way.
  void EngageShip(classStarShip* target);
  void EngagePlanet(classPlanet* planet);
  void EngageMiningBase(CAsteroidFieldMiningBase* base);
  // A troop ship at an undefended foreign planet: the player is asked, an
  // AI invading the local player opens the invasion window, and an AI
  // invading another AI hands the invasion to the battle port.
  void InvadePlanet(classPlanet* planet);
  // The war of declaration this turn under the senate's anti-aggression
  // law: no attack on that empire until the next turn.
  bool IsAntiAggressionInForce(LONG otherOwner) const;

  // ---- Destruction (starship_destroy.cpp)
  // One message to each owner about the battle's outcome.
  void PostBattleMessages(classStarShip* other, LONG result);

  // ---- Starbases (starship_starbase.cpp)
  // The owner's live starbases.
  LONG CountOwnerStarbases();
  // The fee of one more starbase: free below half the sectors across and
  // on a resource, else 150 for each beyond, less the Logistics percentage.
  LONG CalcStarbaseFee(const classResource* resource);
  bool CanAffordStarbase(const classResource* resource);
  // Turns this constructor into a starbase of the type (3 resource, on the
  // resource given or the one it stands on; 4 or more builds a culture
  // starbase). False, with the orders cleared, when refused.
  bool ConstructStarbase(LONG type, classResource* resource);
  // Whether a module can still be added to that starbase (the local
  // player hears when none can).
  bool CanUpgradeStarbase(classStarShip* starbase);
  // Consumes this constructor for a module of that starbase: the local
  // player chooses (popup kind 9, answered as the AI chooses when nobody
  // plays), others take the AI's choice. 1 when a module was added or
  // chosen.
  LONG UpgradeStarbase(classStarShip* starbase);
  // On the starbase: adds the module, charges the owner, consumes the
  // constructor. False when the record refused the module.
  bool AddStarbaseModule(const classStarbaseModule* module, classStarShip* constructor);

  // ---- The record (public to the rules, as the design has it)
  classShipTypes* m_pDesign = nullptr;
  LONG m_lSentry = 0;
  LONG m_lGuard = 0;
  LONG m_lAutoAttack = 0;
  LONG m_lAutoSurvey = 0;
  LONG m_lSurveyExhausted = 0;
  LONG m_lAsteroidsExhausted = 0;
  LONG m_lAutoRetreat = 0;
  LONG m_lAutoImprove = 0;
  LONG m_lSectorSweep = 0;
  LONG m_lSweepSector = NO_SECTOR_KEY;
  LONG m_lReserved1 = 0;
  LONG m_lReserved2 = 0;
  LONG m_lFleetId = -1;
  LONG m_lDesignTypeId = -1;
  LONG m_lHitPoints = 0;
  LONG m_lBaseHitPoints = 0;
  LONG m_lDamage = 0;
  LONG m_lBattleStartDamage = 0;
  LONG m_lBattleStartMaxHitPoints = 0;
  LONG m_lMovesLeft = 0;
  LONG m_lMovesPerTurn = 0;
  LONG m_lUpkeep = 0;
  LONG m_lCargoCount = 0;
  classStarShip* m_pTargetShip = nullptr;
  classPlanet* m_pTargetPlanet = nullptr;
  QVObject* m_pTargetExtra = nullptr;
  classAnomaly* m_pTargetAnomaly = nullptr;
  CAsteroidField* m_pTargetAsteroidField = nullptr;
  CAsteroidFieldMiningBase* m_pTargetMiningBase = nullptr;
  classPlanet* m_pOrbitedPlanet = nullptr;
  classColony* m_pHomeColony = nullptr;
  LONG m_lOrbitSlot = -1;
  LONG m_lPaysUpkeep = 0;
  LONG m_lReserved0 = 0;  // saved and restored, read by nothing
  LONG m_lYearBuilt = 2226;
  LONG m_lAiMission = -1;
  LONG m_lAiRole = 0;
  LONG m_lAiOrder = -1;
  LONG m_lDestTileX = -1;
  LONG m_lDestTileY = -1;
  LONG m_lStarbaseKind = 0;
  LONG m_TargetedBy[NUM_CIV_SLOTS] = {};
  LONG m_lAiMissionTurns = 0;
  LONG m_lAiCounter = 0;
  LONG m_lLastFullAttack = 0;
  LONG m_lLastFullDefense = 0;
  LONG m_lExperience = 0;
  LONG m_lLevel = 0;
  std::vector<ShipMoveStep> m_MoveSteps;
  float m_fTurnRate = 0.0f;
  float m_fMoveSpeed = 0.0f;
  LONG m_lAttackBonus = 0;
  LONG m_lDefenseBonus = 0;
  LONG m_lHitPointBonus = 0;
  LONG m_lSpeedBonus = 0;
  LONG m_lQuality = 0;
  LONG m_GoalTile[2] = {-1, -1};
  LONG m_lReRoute = 0;
  LONG m_lBattleFlag = 0;
  LONG m_lEncounterMode = ENCOUNTER_NONE;
  // Set while a path search prices a tile: the encounter handlers then only
  // decide whether the tile stops the ship and change nothing. Not saved.
  bool m_bPricing = false;
  // See UsesOwnHitPointRule. Not saved: the kind decides it.
  bool m_bOwnHitPointRule = true;
  LONG m_lMovedFlag = 0;
  LONG m_lStepFlags = 0;
  LONG m_lLastAttacker = -1;
  LONG m_lDestroyCause = 0;
  DWORD m_dwAbilities = 0;
  LONG m_lTeleported = 0;
  WorldPoint m_EncounterPoint;
  LONG m_lSupplyRange = 1;
  std::unique_ptr<classStarbase> m_pStarbase;
  LONG m_lPathAttempts = 0;
  classRallyPoint* m_pTargetRallyPoint = nullptr;
  LONG m_lOnTradeRoute = 0;
  LONG m_lTradeRouteIndex = -1;
  LONG m_lFreighterLosses = 0;
  std::unique_ptr<IShipDamageIndicator> m_pDamageIndicator;
  LONG m_lFoughtThisTurn = 0;
  LONG m_lAboutToAttack = 0;
  std::string m_Text;
  CShipStyle* m_pStyle = nullptr;
  LONG m_lStyleSet = 0;
  std::vector<BattleLogEntry> m_BattleLog;
  LONG m_WindowSlots[5] = {-1, -1, -1, -1, -1};
  LONG m_lMapSlotA = -1;  // map view only; not saved
  LONG m_lMapSlotB = -1;
  LONG m_lRefitTurns = 0;
  LONG m_lRefitDesignId = -1;
  LONG m_lSavedDamage = 0;
  LONG m_lMiningTurns = 0;
  CAsteroidField* m_pMiningTarget = nullptr;
  // Set on a beast an anomaly woke. Not saved.
  LONG m_lPlacedByAnomaly = 0;
  // A target ship named by a saved record before that ship was loaded
  // (ResolveSavedReferences links it); -1 none.
  LONG m_lSavedTargetShipId = -1;
  // The home colony and the target rally point of a record loaded before
  // the colonies and rally points are (a route's freighter, which the
  // empires' section carries): linked by ResolveSavedReferences; -1 none.
  LONG m_lSavedHomeColony = -1;
  LONG m_lSavedRallyPointId = -1;
  // The design name and version of the saved record, written back while the
  // design itself is missing.
  std::string m_SavedDesignName;
  LONG m_lSavedDesignVersion = 0;
  // The tile under which the sector mapper files the ship in its per-tile
  // lists (-1, -1: none).
  LONG m_lFiledTileX = -1;
  LONG m_lFiledTileY = -1;
  // Kept by the ship's rules: battle attack and defence per weapon class.
  float m_BattleAttack[3] = {};
  float m_BattleDefense[3] = {};
  // The fleet battle's two counters (not saved): the first gives a
  // detonating ship its battle attack, the second is lowered for defenders
  // under bad morale. Fleets sum their members'.
  LONG m_lCounterA = 0;
  LONG m_lCounterB = 0;
  // The turn the ship was destroyed (low 16 bits), for the clean-up of
  // removed ships.
  LONG m_lTurnDestroyed = 0;
  // The destination cursor, owned (a QVObject of kind 5).
  std::unique_ptr<QVObject> m_pDestinationCursor;
  // The text the galaxy view last showed as the ship's label (display
  // only: not saved, not hashed); null clears it.
  void SetMapLabelText(const char* text) { m_MapLabelText = text != nullptr ? text : ""; }
  const std::string& GetMapLabelText() const { return m_MapLabelText; }
  std::string m_MapLabelText;

 private:
  void ConstructCommon();
  // Every target pointer to null, without releasing any claim.
  void DropTargets();
  // What both refit orders do once the design and the turns are known.
  void StartRefit(LONG designId, LONG turns);
  // Pieces of the goal dispatcher (starship_orders.cpp).
  void ContinueAutoAttack();
  // Frees the steps and heads for the object's tile unless already there.
  void GoToObject(const QVObject* object);
  LONG PickColonyGoal();
  LONG PickStarbaseSite();
  LONG PickMiningGoal();
  // The assist scan shared by every starbase assist sum
  // (starship_combat.cpp).
  template <typename Visit>
  void ForEachStarbaseInRange(LONG type, bool ownersOnly, Visit visit);
  // The part of pricing a step every priced tile gets (starship_path.cpp):
  // the stop flag cleared and the encounter mode set, then the tile and the
  // search's start and goal looked up. False when the step is priced
  // without the encounter tests (refused, or a goal tile), cost then final.
  struct StepPricing {
    LONG cost = 0;
    WorldPoint probe;
    LONG startCol = 0;
    LONG startRow = 0;
    LONG goalCol = 0;
    LONG goalRow = 0;
  };
  bool BeginStepPricing(LONG toCol, LONG toRow, LONG angle, LONG flags, StepPricing& out);
};

// One ship's target choice, whose AI searches above walk the same sector two
// or three times back to back. While a scope is open on a thread, those
// searches ask each empire's hit-point ability and each orbited planet's
// wonder once for the whole choice instead of once per walk, and a ship
// whose hit points a walk of the scope already brought up to date (to a
// state the update keeps) is not updated again while its hit points and
// damage stand as that update left them.
// The searcher's own strength (its fleet's for a fleet or a member) is
// asked once while its hit points and damage stand.
// Open one only around code that neither moves a ship, changes an owner,
// a level, a refit, a fleet's members, an empire's abilities nor a planet's
// improvements between its searches: the shared figures assume all of
// those stand. A scope opened inside another on the same thread joins the
// outer one.
class CShipSearchScope {
 public:
  CShipSearchScope();
  ~CShipSearchScope();
  CShipSearchScope(const CShipSearchScope&) = delete;
  CShipSearchScope& operator=(const CShipSearchScope&) = delete;

 private:
  bool m_bOpened = false;
};

// The sector searches of one ship's target choice from one walk of its
// sector: FindEnemyShipInSector and FindEnemyShipTarget (its sector part)
// as the ship's own, with the same picks, the same jitter draws in the same
// order and the same hit-point updates. The first search walks the sector
// as its own would and keeps, in the sector's order, every ship either kind
// could judge (alive, of another side, of an empire below friendly, in
// reach) with its distance; each later search judges only those, with its
// own flags and the searcher's strength as it stands then, and updates
// again only the ships the walk left dying (their next update still
// changes them).
// Use it only for searches between which nothing moves a ship, files or
// removes one, changes an owner, a relation, a fleet or a ship's hit
// points, damage, level or refit, an empire's abilities or a planet's
// improvements (as a CShipSearchScope, whose hit-point work its searches
// share when one is open). A local player's ship walks for each search:
// its reach tests tell the player why a ship is out of reach. Same thread
// and lock as the searches.
class CSectorEnemyWalk {
 public:
  explicit CSectorEnemyWalk(classStarShip& ship);
  classStarShip* FindEnemyShipInSector(DWORD flags);
  classStarShip* FindEnemyShipTarget(DWORD flags);

 private:
  classStarShip* SearchSector(DWORD flags, bool unfriendly);

  struct Candidate {
    classStarShip* ship;
    LONG distance;
    bool atWar;
  };
  classStarShip& m_Ship;  // outlives the walk
  bool m_bEachWalks;
  bool m_bWalked = false;
  std::vector<Candidate> m_Candidates;
  std::vector<classStarShip*> m_Dying;
};
