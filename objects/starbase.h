// classStarbase and classStarbaseModule: the record a starbase ship carries
// (type, modules built, ability values, attack and defence with the assists
// it gives) and the module definitions the galaxy's registry holds.
//
// A module definition comes from one item of the starbase-module data file
// (LoadFromXml) and carries one keyword ability with its value, attack and
// defence vectors (weapon classes 0, 1, 2), a cost, up to ten required
// technologies and one required module. A starbase record counts, per module
// number, how often that module was built, and sums what the built modules
// give: the sixteen ability values, its own attack and defence, and the
// attack and defence assists it lends to the ships nearby.
//
// Ownership: a starbase ship owns its classStarbase; the galaxy's module list
// owns the module definitions, numbered by their position in it. A record
// borrows the resource it sits on (a galaxy table entry).
//
// Saved records: both are one length-prefixed record each (Save, Load). Every
// count read back is bounded: a block never fills more than its field and a
// count past the record's end fails the load with a log line. Text fields
// keep at most their width less one characters, as the data files give them.
//
// Threads: as classStarShip (the main thread, and the AI worker during the AI
// phases); the keyword table is built once, before any thread starts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "data/game_types.h"
#include "platform/win_types.h"

class CPropertyBucket;
class MemBuffer;
class classCivilization;
class classResource;

// Starbase types; a module of STARBASE_TYPE_ANY fits every type.
enum StarbaseType : LONG {
  STARBASE_TYPE_MILITARY = 0,
  STARBASE_TYPE_ECONOMIC = 1,
  STARBASE_TYPE_CULTURE = 2,
  STARBASE_TYPE_RESOURCE = 3,
  STARBASE_TYPE_ANY = 4,
  // A module whose "Type" starts with R fits no starbase type; one whose
  // "Type" key has no text neither.
  STARBASE_TYPE_RESERVED = 5,
  STARBASE_TYPE_UNTYPED = 7,
};

// Ability codes of a starbase ("RepairAssist" ... "RepairSB"); a module
// without an ability has SB_NO_ABILITY.
enum StarbaseAbility : LONG {
  SB_NO_ABILITY = -1,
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

// The starbase's attack-assist range lies this many tiles beyond its stored
// "StarbaseRange" value.
constexpr LONG STARBASE_BASE_RANGE = 8;

// The ability code of a keyword, compared ignoring ASCII case;
// SB_NO_ABILITY for an unknown or null keyword.
LONG StarbaseAbilityFromKeyword(const char* keyword);
// The keyword of a code 0..15, null for any other.
const char* StarbaseAbilityKeyword(LONG code);
// The module type a "Type" text gives (first letter, case ignored).
LONG StarbaseModuleTypeFromText(const char* text);

class classStarbaseModule {
 public:
  static constexpr int kMaxRequiredTechs = 10;
  // Field widths of the texts (characters kept: width - 1).
  static constexpr DWORD kNameWidth = 1000;
  static constexpr DWORD kDefinitionNameChars = 100;  // "Name" taken from a data item
  static constexpr DWORD kModelWidth = 100;
  static constexpr DWORD kAbilityTextWidth = 100;

  classStarbaseModule() = default;
  explicit classStarbaseModule(const char* keyName);

  // Reads the keys of one data item over the current values. Technology
  // names are looked up in the galaxy's table; a module name in the
  // galaxy's module list. A name not (yet) known leaves a placeholder in the
  // galaxy's list of unresolved references. Always true.
  bool LoadFromXml(const CPropertyBucket& bucket);
  // The first empty required-technology slot takes the id; returns the slot
  // used, kMaxRequiredTechs when every slot is taken (the id is dropped).
  LONG AddRequiredTech(LONG techId);
  // 0 (none) outside 0..9.
  LONG GetRequiredTech(LONG index) const;
  // A module number; 0 none, -1 a module whose name was not known.
  void SetRequiredModule(LONG moduleNumber) { m_lRequiredModule = moduleNumber; }
  LONG GetRequiredModule() const { return m_lRequiredModule; }
  // The empire has researched every required technology and may use it.
  bool CanEmpireBuild(classCivilization* civ) const;
  // 0 for an evil empire (and for none), else the module cost.
  LONG GetModuleCost(classCivilization* civ) const;

  DWORD Save(MemBuffer* buffer) const;
  // Reads a record body of size bytes at data. 0 on success; 1 (logged,
  // naming the module) when a block count runs past the record.
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  std::string m_Name;          // "Name", the text shown
  std::string m_InternalName;  // the key the registry finds it by
  std::string m_Description;   // "Description"
  std::string m_Model;         // "Model"
  std::string m_Model2;        // not read from data; saved
  std::string m_AbilityText;   // "StarbaseAbility" as written
  LONG m_lAbility = SB_NO_ABILITY;
  LONG m_lModuleSize = 0;
  LONG m_lStarbaseType = STARBASE_TYPE_MILITARY;  // the module type ("Type")
  LONG m_lModuleNumber = -1;
  LONG m_lCost = 0;
  float m_Attack[3] = {};   // "AttMassDriver", "AttBeam", "AttMissile"
  float m_Defense[3] = {};  // "DefArmor", "DefShields", "DefPointDefense"
  LONG m_RequiredTechs[kMaxRequiredTechs] = {};
  LONG m_lRequiredModule = 0;
  LONG m_PerEmpire[NUM_CIV_SLOTS] = {};
  // "StarbaseAbilityValue" plus every attack, defence and "SensorRange"
  // value of the item.
  LONG m_lAbilityValue = 0;
};

class classStarbase {
 public:
  // A record with room for the built flags of moduleSlots module numbers.
  explicit classStarbase(DWORD moduleSlots = 0);

  // i is below the module slots and the module was built here.
  bool HasModule(LONG moduleNumber) const;
  LONG RecountBuiltModules();
  // The module's required module is none, unknown (-1) or built here.
  bool HasRequiredModule(const classStarbaseModule* module) const;
  // Module numbers not built yet that this starbase's owner could add now.
  LONG CountAvailableModules(bool needRequired) const;
  // Built share, in percent, of the modules that fit this starbase's type.
  float GetBuiltPercentage();
  // Builds one module: true when added, false when refused.
  bool AddModule(const classStarbaseModule* module);
  void UpdateModelName();
  void SetOwner(LONG slot) { m_lOwner = slot; }
  const std::string& GetModelName() const { return m_ModelName; }

  // The ability value of a code, times its factor when that is above 0,
  // truncated; 0 for a code outside 0..15.
  LONG GetAbilityValue(LONG code) const;
  // 1.0, except for Culture while the owner holds a working propaganda wonder.
  float GetAbilityFactor(LONG code) const;
  // Component 0..2 of each vector, or the sum of the three for -1,
  // truncated; 0 for any other class.
  LONG GetStarbaseAttack(LONG weaponClass) const;
  LONG GetStarbaseDefense(LONG weaponClass) const;
  LONG GetAttackAssist(LONG weaponClass) const;
  LONG GetDefenseAssist(LONG weaponClass) const;
  LONG GetRepairAssist() const { return GetAbilityValue(SB_REPAIR_ASSIST); }
  LONG GetProductionAssist() const { return GetAbilityValue(SB_PRODUCTION_ASSIST); }
  LONG GetTrade() const { return GetAbilityValue(SB_TRADE); }
  LONG GetAttackValue() const { return GetAbilityValue(SB_ATTACK); }
  LONG GetDefenseValue() const { return GetAbilityValue(SB_DEFENSE); }
  // The stored "StarbaseRange" value plus STARBASE_BASE_RANGE.
  float GetRange() const;
  float GetCultureStrength() const;
  // What the starbase adds to an ability of its owner's empire (0 outside
  // the empire abilities), counted while it has modules built. No module
  // definition gives one yet, so the table holds 0 until one does.
  LONG GetAbilityBonus(LONG ability) const {
    return ability >= 0 && ability < NUM_ABILITIES ? m_AbilityBonus[ability] : 0;
  }
  bool HasAbilityBonus() const { return m_dwBuiltCount != 0; }
  LONG GetMiningYield() const;
  LONG GetResourceBonus(LONG category) const;
  // The order of the build priorities the player set on the starbase
  // details screen: positions in the screen's list of this type's
  // priorities, kept in the saved pair list as (place, position). Empty
  // when none was set, or when the list holds anything but an order of
  // count distinct positions (a damaged or foreign file). No rule of the
  // game builds by it.
  std::vector<LONG> GetBuildPriorityOrder(size_t count) const;
  void SetBuildPriorityOrder(const std::vector<LONG>& order);

  DWORD Save(MemBuffer* buffer) const;
  // Reads a record body written by Save, or an older layout by version: the
  // owner from version 5, the extra value and the pairs from version 50. A
  // record whose vector size is 0 rebuilds the vectors and the ability values
  // from the galaxy's modules. 0 on success; 1 (logged) when a count runs
  // past the record.
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  DWORD m_dwModuleSlots = 0;
  DWORD m_dwBuiltCount = 0;
  LONG m_lApplicableCount = 0;
  LONG m_lShipId = -1;
  LONG m_lStored1 = 0;
  LONG m_lStored2 = 50;
  classResource* m_pResource = nullptr;  // borrowed from the galaxy's table
  LONG m_lType = STARBASE_TYPE_MILITARY;
  std::string m_ModelName;
  float m_Attack[3] = {};
  float m_Defense[3] = {};
  float m_AttackAssist[3] = {};
  float m_DefenseAssist[3] = {};
  LONG m_Abilities[SB_ABILITY_COUNT] = {};
  std::vector<LONG> m_BuiltModules;  // one count per module number
  LONG m_lOwner = -1;
  LONG m_lExtra = 0;
  std::vector<std::pair<LONG, LONG>> m_Pairs;
  LONG m_AbilityBonus[NUM_ABILITIES] = {};

 private:
  // Adds what one built module gives: its vectors where its ability puts
  // them and its value to the value of its ability (a repair module gives
  // nothing lasting).
  void AddModuleValues(const classStarbaseModule& module);
};
