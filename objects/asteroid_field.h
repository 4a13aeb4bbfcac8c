// CAsteroidField, CAsteroidFieldMiningBase and the mining-base module
// definitions: asteroid fields near stars, the mining bases built on them,
// and the modules that upgrade a base.
//
// A field with a mining base leaves the sector mapper's asteroid-field index
// and the base takes its place. Ownership: the galaxy's tables own fields
// and bases; the galaxy's module list owns the module definitions.
// Threads: as the other map objects.
#pragma once

#include <string>

#include "objects/qv_object.h"

class classPlanet;
class classStar;
class classStarShip;

// A mining-base module: one step of a mining base's upgrade chain. The
// galaxy's registry makes and fills them.
class CAsteroidFieldMiningBaseModule {
 public:
  // Stores all ten values (a module read again is filled again).
  void SetFields(const char* internalName, const char* displayName, const char* nextModule, LONG turns,
                 LONG bonusValue, LONG cost, const char* techRequirement, const char* description,
                 const char* model, const char* thumbnail);
  DWORD Save(MemBuffer* buffer) const;
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  std::string m_InternalName;
  std::string m_DisplayName;
  std::string m_NextModule;  // the module this one upgrades to; empty at the end
  std::string m_TechRequirement;
  std::string m_Description;
  std::string m_Model;
  std::string m_Thumbnail;
  LONG m_lTurnsToComplete = 0;
  LONG m_lBonusValue = 0;
  LONG m_lCost = 0;
};

class CAsteroidField : public QVObject {
 public:
  CAsteroidField();
  ~CAsteroidField() override;

  void RegisterWithSectorMapper() override;
  void SetOwner(LONG slot) override;

  classStar* GetStar() const;
  LONG GetStarIndex() const { return m_lStarIndex; }
  void SetStar(LONG starIndex) { m_lStarIndex = starIndex; }
  // -1 when the field has no mining base.
  LONG GetMiningBaseID() const { return m_lMiningBaseId; }
  void SetMiningBaseID(LONG id) { m_lMiningBaseId = id; }
  void SetSize(LONG size) { m_lSize = size; }
  LONG GetSize() const { return m_lSize; }
  LONG GetRandomSeed() const { return m_lRandomSeed; }
  classPlanet* FindNearestOwnedPlanet(LONG slot);
  bool BuildMiningBase(LONG slot, LONG type);
  void OnShipArrived(classStarShip* ship);
  // Every foreign ship on the field's tile stops its mining work and moves
  // to the nearest free tile.
  void EvictForeignShips();
  DWORD Save(MemBuffer* buffer) const;
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  LONG m_lStarIndex = -1;
  LONG m_lMiningBaseId = -1;
  LONG m_lMiningBaseType = 0;
  LONG m_lSize = 0;
  LONG m_lRandomSeed = 0;
  LONG m_lBuildProgress = 0;
  LONG m_Targeted[NUM_CIV_SLOTS] = {};
  LONG m_lPendingChange = 0;
  LONG m_lRebuild = 0;
};

class CAsteroidFieldMiningBase : public QVObject {
 public:
  CAsteroidFieldMiningBase();
  ~CAsteroidFieldMiningBase() override;

  void RegisterWithSectorMapper() override;
  // A base that had an owner is marked captured.
  void SetOwner(LONG slot) override;

  CAsteroidField* GetAsteroidField() const;
  void SetAsteroidField(LONG fieldIndex) { m_lFieldIndex = fieldIndex; }
  bool CanUpgrade();
  // Turns of work the next module still needs; 0 without one.
  LONG GetUpgradeTurnsLeft() const;
  void CompleteUpgrade();
  // The base's bonus of a kind (1 research, 2 morale, 3 population growth,
  // 4 industry) for a planet, with the distance falloff when asked.
  LONG GetPlanetBonus(classPlanet* planet, LONG kind, bool falloff);
  classPlanet* GetBonusPlanet() const;
  void UpdateBonusPlanet(LONG slot);
  // The owner's share of the influence on the base's tile against the
  // strongest rival there.
  float GetInfluenceRatio();
  bool WasWarnedOfDefection() const { return m_lWarnedOfDefection != 0; }
  void SetWarnedOfDefection(bool warned) { m_lWarnedOfDefection = warned ? 1 : 0; }
  void Demolish();
  void OnShipArrived(classStarShip* ship);
  DWORD Save(MemBuffer* buffer) const;
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  LONG m_lType = 0;
  LONG m_lFieldIndex = -1;
  LONG m_lBonusPlanet = -1;
  // The bonus values of the modules built so far, summed.
  LONG m_lBonusTotal = 0;
  LONG m_lCaptured = 0;
  LONG m_lUnderAttack = 0;
  LONG m_lUpgradeProgress = 0;
  LONG m_lWarnedOfDefection = 0;
  LONG m_lPendingChange = 0;
  std::string m_ModuleName;
  // Per empire: one of its space trucks is assigned to upgrade the base.
  LONG m_Assigned[NUM_CIV_SLOTS] = {};
};
