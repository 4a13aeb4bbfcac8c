// CFleet: a group of ships that moves and fights as one map object: a
// classStarShip carrying SHIP_ABILITY_FLEET whose members are ordinary ships
// kept in the galaxy's ship list but taken off the map while they belong to
// the fleet.
//
// Units: fleet.cpp (membership, aggregates, encounters, record) and
// fleet_battle.cpp (the fleet battle). Ownership: members are borrowed (the
// galaxy's ship list owns them). Threads: as classStarShip.
#pragma once

#include <vector>

#include "objects/starship.h"

class CFleet : public classStarShip {
 public:
  CFleet();
  explicit CFleet(LONG fleetId);
  ~CFleet() override;

  // ---- Slots the fleet overrides
  void SetPosition(const WorldPoint& position) override;
  void SetPositionXYZ(float x, float y, float z) override;
  LONG GetSensorRange() override;
  LONG GetCost() override;
  LONG GetMaxCapacity() override;
  float GetBaseAttack(LONG type) override;
  float GetBaseDefense(LONG type) override;
  LONG GetAttack(LONG type) override;
  LONG GetFullAttack() override;
  LONG GetFullDefense() override;
  LONG GetDefense(LONG type) override;
  LONG GetLogisticsCost() override;
  std::string GetModelName() override;
  void SetFleetID(LONG id) override;
  classStarShip* BuildOrUpgradeStarbase(classResource* resource) override;
  LONG GetRange() override;
  void StartTurn() override;
  float CalcBattleOdds(classStarShip* enemy) override;
  // The fleet battle: a FleetBattleResult (not a ShipBattleResult).
  LONG Fight(classStarShip* attacker, classStarShip* defender) override;
  void Destroy(LONG cause) override;
  void OnShipEncountered(classStarShip* other, LONG mode) override;
  void OnPlanetEncountered(classPlanet* planet, LONG mode) override;
  void OnAnomalyEncountered(classAnomaly* anomaly, LONG mode) override;
  void OnResourceEncountered(classResource* resource, LONG mode) override;
  void OnRallyPointEncountered(classRallyPoint* point, LONG mode) override;
  void OnAsteroidFieldEncountered(CAsteroidField* field, LONG mode) override;

  // ---- Membership (fleet.cpp)
  // Adds one ship under the logistics limit unless forced; recompute
  // refreshes the aggregates.
  bool AddShip(classStarShip* ship, bool recompute, bool force);
  LONG AddShips(const std::vector<classStarShip*>& ships, bool checkFleets, bool requireSelected);
  // The owner's ships standing on the fleet's tile.
  LONG AddShipsOnTile(bool checkFleets, bool requireSelected);
  bool MergeFleet(CFleet* other);
  bool ReleaseMember(classStarShip* ship);
  bool RemoveShip(classStarShip* ship, bool placeOnMap, bool recompute);
  classStarShip* RemoveFirstWithAbility(DWORD ability);
  LONG RemoveDestroyedMembers();
  void Disband();
  bool HasMember(const classStarShip* ship) const;
  bool HasMemberInRefit() const;
  const std::vector<classStarShip*>& GetMembers() const { return m_Members; }
  LONG GetMemberCount() const { return static_cast<LONG>(m_Members.size()); }
  void RecalcStats();
  LONG UseTroops(LONG needed);
  // The fleet's record: the ship part, the member count, the members.
  DWORD Save(MemBuffer* buffer) const;
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  // ---- Battle log of a fleet battle (fleet_battle.cpp)
  void LogShot(classStarShip* shooter, classStarShip* target, LONG damage, bool destroyed,
               const LONG shots[3]);

  std::vector<classStarShip*> m_Members;  // borrowed
  LONG m_lDisplayMember = 0;
  float m_Attack[3] = {};
  float m_Defense[3] = {};
  float m_BaseAttack[3] = {};
  float m_BaseDefense[3] = {};
  LONG m_lTotalCost = 0;
  LONG m_lTotalCapacity = 0;
};
