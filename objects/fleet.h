// CFleet: a group of ships that moves and fights as one map object: a
// classStarShip carrying SHIP_ABILITY_FLEET whose members are ordinary ships
// kept in the galaxy's ship list but taken off the map while they belong to
// the fleet. The fleet keeps the members' aggregates (attack and defence per
// weapon type, hit points, cost, upkeep, capacity, logistics, the slowest
// moves, the widest sensors, the shortest supply range), hands orders and
// encounters to the right members, and disbands itself when fewer than two
// members are left.
//
// Units: fleet.cpp (membership and aggregates), fleet_encounter.cpp (what
// a moving fleet meets), fleet_save.cpp (the record), fleet_battle.cpp (the
// fleet battle). Ownership: members are borrowed (the galaxy's ship list
// owns them and outlives the fleet's hold on them); a member leaves the list
// only through the fleet's own removal operations. Threads: as classStarShip
// (the main thread, or the AI worker under the game-state lock).
//
// Saved: the ship part, the member count and the members' records. Rebuilt
// after a load: every aggregate (RecalcStats), the previews, the totals.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "objects/starship.h"

class CFleet : public classStarShip {
 public:
  // quiet: no rebuild notifications for the fleet or its released members
  // (a planet's temporary defence fleet); the galaxy's fleets are not quiet.
  explicit CFleet(bool quiet = false);
  ~CFleet() override;

  // ---- Slots the fleet overrides (fleet.cpp)
  void SetPosition(const WorldPoint& position) override;
  void SetPositionXYZ(float x, float y, float z) override;
  // The stored widest member range; nothing is recomputed.
  LONG GetSensorRange() override;
  LONG GetCost() override;
  // The localized default fleet name ("Common"/"Fleet").
  std::string GetDesignName() override;
  std::string GetDesignDisplayName() override;
  // The fleet's text.
  std::string GetDesignDescription() override;
  LONG GetMaxCapacity() override;
  float GetBaseAttack(LONG type) override;
  float GetBaseDefense(LONG type) override;
  // The aggregate of a type 0..2 truncated; -1 sums the three; any other
  // type answers 0.
  LONG GetAttack(LONG type) override;
  LONG GetFullAttack() override;
  LONG GetFullDefense() override;
  LONG GetDefense(LONG type) override;
  LONG GetLogisticsCost() override;
  // The summed maximum hit points, hit points and damage of the members, as
  // the last RecalcStats (or a battle) left them.
  LONG CalcMaxHitPoints() override;
  LONG UpdateHitPoints() override;
  LONG GetDamage() override;
  std::string GetModelName() override;
  void SetFleetID(LONG id) override;
  // The ConstructStarbase members build or upgrade the starbase at the
  // first one's target (or on the resource given); the starbase or null.
  classStarShip* BuildOrUpgradeStarbase(classResource* resource) override;
  LONG GetRange() override;
  void StartTurn() override;
  float CalcBattleOdds(classStarShip* enemy) override;
  // The fleet battle (fleet_battle.cpp): a FleetBattleResult, never a
  // ShipBattleResult.
  LONG Fight(classStarShip* attacker, classStarShip* defender) override;
  // Releases and destroys every member with the same cause, then the fleet.
  void Destroy(LONG cause) override;
  // Encounters (fleet_encounter.cpp); a fleet on a trade route ignores them.
  void OnShipEncountered(classStarShip* other, LONG mode) override;
  void OnPlanetEncountered(classPlanet* planet, LONG mode) override;
  void OnAnomalyEncountered(classAnomaly* anomaly, LONG mode) override;
  void OnResourceEncountered(classResource* resource, LONG mode) override;
  void OnRallyPointEncountered(classRallyPoint* point, LONG mode) override;
  void OnAsteroidFieldEncountered(CAsteroidField* field, LONG mode) override;

  // ---- Membership (fleet.cpp)
  // Adds one ship: 1 when added. Unless forced, a ship that is the fleet,
  // already a member or in another fleet is refused, and so is one that
  // would take the total logistics over the owner's logistics ability, is
  // about to attack or builds a mining base. A fleet given is merged. With
  // recompute the other members take the fleet's moves and the aggregates
  // are refreshed.
  bool AddShip(classStarShip* ship, bool recompute, bool force);
  // The listed ships (not the fleet, not route freighters, not starbases
  // other than ruin stars; with checkFleets no fleet over the logistics
  // limit; with requireSelected only selected ones) through AddShip; the
  // number added.
  LONG AddShips(const std::vector<classStarShip*>& ships, bool checkFleets, bool requireSelected);
  // AddShips of the owner's ships on the fleet's tile.
  LONG AddShipsOnTile(bool checkFleets, bool requireSelected);
  // Takes over the other fleet's members (the other fleet is disbanded and
  // destroyed); the number taken over.
  LONG MergeFleet(CFleet* other, bool recompute);
  // Takes a member out of the fleet: its totals leave the fleet, it keeps
  // the fleet's moves plus the difference of its own faster pace and, when
  // not in orbit, returns to the map at the fleet's position. The member
  // list no longer holds it. False when it was no member.
  bool ReleaseMember(classStarShip* ship);
  // Releases one member; with disbandWhenEmpty the fleet goes when none is
  // left.
  bool RemoveShip(classStarShip* ship, bool recompute, bool disbandWhenEmpty);
  // The first member with every bit of the mask, released; the fleet is
  // disbanded when no member is left. Null when none has it.
  classStarShip* RemoveFirstWithAbility(DWORD mask);
  // Every member with the mask, released into out; fewer than two members
  // left disband the fleet.
  LONG ExtractWithAbility(DWORD mask, std::vector<classStarShip*>& out);
  // Every member with the mask appended to out, without releasing; fewer
  // than two members disband the fleet.
  LONG CollectWithAbility(DWORD mask, std::vector<classStarShip*>& out);
  // After a battle: every member removed or with no hit points left since
  // the battle's start is released and destroyed. One member left disbands
  // the fleet (auto-disbanded), none destroys it. The number destroyed.
  LONG RemoveDestroyedMembers();
  // Every member back on the map at the fleet's position; the fleet is
  // destroyed.
  void Disband();
  void DisbandAndCollect(std::vector<classStarShip*>& out);
  // The fleet itself or one of its members.
  bool HasMember(const classStarShip* ship) const;
  bool HasMemberInRefit() const;  // slot 55
  const std::vector<classStarShip*>& GetMembers() const { return m_Members; }
  LONG GetMembers(std::vector<classStarShip*>& out) const;
  LONG GetMemberCount() const { return static_cast<LONG>(m_Members.size()); }
  classStarShip* GetFirstMember() const { return m_Members.empty() ? nullptr : m_Members.front(); }
  bool IsMembershipChanged() const { return m_lNeedsSorting != 0; }
  // Preview member 0..2 for the map graphic; null for another index.
  classStarShip* GetPreview(LONG i) const;
  // Summed cargo of the members with Troops (Colonize).
  LONG CountTroops() const;
  LONG CountColonists() const;
  // Live members with attack at least 1 (below 1); the counts.
  LONG GetArmedMembers(std::vector<classStarShip*>& out) const;
  LONG GetUnarmedMembers(std::vector<classStarShip*>& out) const;
  LONG GetMembersInRefit(std::vector<classStarShip*>& out) const;
  // Calls visit on every member in fleet order.
  void ForEachMember(const std::function<void(classStarShip*)>& visit) const;
  // Recomputes every aggregate; sorts the members by attack ratio when the
  // membership changed.
  void RecalcStats();
  void ChoosePreviews();
  // Lands n troops (0: every troop): the members whose capacity fits what
  // stays aboard are refilled, the others are spent. The troops collected
  // minus n.
  LONG UseTroops(LONG n);
  void BuildResourceStarbase(classResource* resource);
  void UpgradeStarbaseWithMembers(classStarShip* starbase);
  bool WasAutoDisbanded() const { return m_lAutoDisbanded != 0; }
  bool IsQuiet() const { return m_lQuiet != 0; }

  // ---- The fleet's record (fleet_save.cpp): the ship part, the member
  // count, each member's ship record. Load reads a record body of size
  // bytes: 0 on success; 1 (logged with the fleet's name) when the count
  // does not fit what is left or a member record fails, and then no member
  // read by it stays in the galaxy's ship list.
  DWORD Save(MemBuffer* buffer) const;
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  // ---- Battle log of a fleet battle (fleet_battle.cpp): a kind-3 record in
  // the fleet's log.
  void LogShot(classStarShip* shooter, classStarShip* target, LONG damage, bool destroyed,
               const LONG shots[3]);

  // ---- The record
  std::vector<classStarShip*> m_Members;  // borrowed, in fleet order
  LONG m_lDisplayMember = 0;
  float m_Attack[3] = {};
  float m_Defense[3] = {};
  float m_BaseAttack[3] = {};
  float m_BaseDefense[3] = {};
  LONG m_lTotalCost = 0;
  std::string m_FleetText;
  LONG m_lTotalCapacity = 0;
  LONG m_lTotalLogistics = 0;
  LONG m_lMaxHitPoints = 0;
  classStarShip* m_Previews[3] = {};  // borrowed members
  LONG m_lNeedsSorting = 0;
  LONG m_lQuiet = 0;
  LONG m_lAutoDisbanded = 0;

 private:
  // The member's part of the totals of cost, upkeep, capacity and logistics.
  void AddTotalsOf(classStarShip* ship, LONG sign);
  // Recompute with two or more members left, else disband.
  void RecalcOrDisband();
};

// Frees the planet's orbit slot that each ship it is given held; handed to
// CFleet::ForEachMember when a fleet leaves orbit.
class CDeorbitShipFunctor {
 public:
  explicit CDeorbitShipFunctor(classPlanet* planet) : m_pPlanet(planet) {}
  void operator()(classStarShip* ship) const;

 private:
  classPlanet* m_pPlanet;  // borrowed; outlives the call
};
