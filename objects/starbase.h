// classStarbase and classStarbaseModule: the record a starbase ship carries
// (type, modules built, ability values, attack and defence with the assists
// it gives) and the module definitions the galaxy's registry holds.
//
// Ownership: a starbase ship owns its classStarbase; the galaxy's module
// list owns the module definitions. Threads: as classStarShip.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

class CPropertyBucket;
class MemBuffer;
class classCivilization;

// Starbase types; a module of STARBASE_TYPE_ANY fits every type.
enum StarbaseType : LONG {
  STARBASE_TYPE_MILITARY = 0,
  STARBASE_TYPE_ECONOMIC = 1,
  STARBASE_TYPE_CULTURE = 2,
  STARBASE_TYPE_RESOURCE = 3,
  STARBASE_TYPE_ANY = 4,
};

// Ability indexes of a starbase ("RepairAssist" ... "RepairSB").
enum StarbaseAbility : LONG {
  SB_REPAIR_ASSIST = 0,
  SB_ATTACK_ASSIST = 1,
  SB_DEFENSE_ASSIST = 2,
  SB_SPEED_ASSIST = 3,
  SB_SLOW_ENEMIES = 4,
  SB_PRODUCTION_ASSIST = 5,
  SB_TRADE = 6,
  SB_CULTURE = 7,
  SB_MINING = 8,
  SB_RANGE = 9,
  SB_RUIN_STAR = 10,
  SB_SHIP_DOCKING = 11,
  SB_ATTACK = 12,
  SB_DEFENSE = 13,
  SB_SENSORS = 14,
  SB_REPAIR_SB = 15,
  SB_ABILITY_COUNT = 16,
};

class classStarbaseModule {
 public:
  classStarbaseModule();
  bool LoadFromXml(const CPropertyBucket& bucket);
  void AddRequiredTech(LONG techId);
  LONG GetRequiredTech(LONG index) const;
  void SetRequiredModule(LONG index, LONG moduleNumber);
  LONG GetRequiredModule(LONG index) const;
  bool CanEmpireBuild(classCivilization* civ) const;
  LONG GetModuleCost(classCivilization* civ) const;
  DWORD Save(MemBuffer* buffer) const;
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  std::string m_InternalName;
  LONG m_lStarbaseType = STARBASE_TYPE_ANY;
  LONG m_lModuleNumber = -1;
  LONG m_lAbility = -1;
  float m_fAbilityValue = 0.0f;
  float m_Attack[3] = {};
  float m_Defense[3] = {};
  LONG m_lCost = 0;
  std::vector<LONG> m_RequiredTechs;
  std::vector<LONG> m_RequiredModules;
};

class classStarbase {
 public:
  classStarbase();
  bool HasModule(LONG moduleNumber) const;
  LONG RecountBuiltModules();
  bool HasRequiredModule(const classStarbaseModule* module) const;
  LONG CountAvailableModules(classCivilization* civ) const;
  LONG GetBuiltPercentage() const;
  bool AddModule(const classStarbaseModule* module);
  void UpdateModelName();
  void SetOwner(LONG slot) { m_lOwner = slot; }
  float GetAbilityValue(LONG ability) const;
  float GetAttackValue(LONG type) const;
  float GetDefenseValue(LONG type) const;
  LONG GetRange() const;
  DWORD Save(MemBuffer* buffer) const;
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  LONG m_lType = STARBASE_TYPE_MILITARY;
  LONG m_lModuleCount = 0;
  LONG m_lOwner = -1;
  LONG m_lShipId = -1;
  LONG m_lResourceId = -1;
  float m_Abilities[SB_ABILITY_COUNT] = {};
  float m_Attack[3] = {};
  float m_Defense[3] = {};
  float m_AttackAssist[3] = {};
  float m_DefenseAssist[3] = {};
  std::string m_ModelName;
  std::vector<BYTE> m_BuiltModules;
};
