// CAsteroidField, CAsteroidFieldMiningBase and the mining-base module
// definitions: asteroid fields near stars, the mining bases space trucks
// build on them, and the chain of modules that upgrades a base.
//
// A field belongs to a star system. A base takes its field's place on the
// map (the field leaves the sector mapper's asteroid-field index and keeps
// its own entry), sits at its field's index in the galaxy's mining-base
// table, climbs one chain of modules (one chain per base type, from the
// galaxy's first module of the type through each module's "NextModule") and
// gives its bonus to the owner's planet nearest to its field.
//
// Module walks (the refund, the data check) follow names the data gives, so
// each stops after as many steps as the galaxy has module definitions: a
// chain that names itself again ends there instead of looping.
//
// Saved records (asteroid_field_save.cpp): the field's and the base's, each
// opening with the nested QVObject record; the base names its modules by
// internal name and its bonus planet by index. Records of save version 42
// and older hold a list of empire slots instead of the 36 assignment flags.
// After a load both register with the sector mapper.
//
// Ownership: the galaxy's tables own fields and bases; the galaxy's module
// registry owns the module definitions (a base keeps only their names, so
// clearing the registry leaves nothing dangling). Threads: as the other map
// objects (the main thread, and the AI worker under the game-state lock).
#pragma once

#include <string>

#include "objects/qv_object.h"

class CAsteroidFieldMiningBase;
class classPlanet;
class classStar;
class classStarShip;

// Mining-base types; 0 is "none chosen".
enum MiningBaseType : LONG {
  MINING_BASE_NONE = 0,
  MINING_BASE_RESEARCH = 1,
  MINING_BASE_MORALE = 2,
  MINING_BASE_POPULATION = 3,
  MINING_BASE_INDUSTRIAL = 4,
};

// A mining-base module: one step of a base's upgrade chain. The galaxy's
// registry makes and fills them from the data.
class CAsteroidFieldMiningBaseModule {
 public:
  // Stores all ten values (a module read again is filled again).
  void SetFields(const char* internalName, const char* displayName, const char* nextModule, LONG turns,
                 LONG bonusValue, LONG cost, const char* techRequirement, const char* description,
                 const char* model, const char* thumbnail);
  const std::string& GetInternalName() const { return m_InternalName; }
  const std::string& GetNextModuleName() const { return m_NextModule; }
  LONG GetTurnsToComplete() const { return m_lTurnsToComplete; }
  LONG GetBonusValue() const { return m_lBonusValue; }
  LONG GetCost() const { return m_lCost; }
  // The module this one upgrades to, null at the end of the chain or when
  // the name finds no module.
  CAsteroidFieldMiningBaseModule* GetNextModule() const;
  // The record (asteroid_field_save.cpp): seven texts, then the turns, the
  // bonus and the cost. Load: 0 on success, 1 (logged) when damaged.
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
  // The graphics seed is a rule draw (crt_rand), so two fields made from
  // the same game seed look alike and save alike.
  CAsteroidField();
  ~CAsteroidField() override;

  // Files the field in the sector mapper's asteroid-field index (only
  // while it carries no base).
  void RegisterWithSectorMapper() override;

  classStar* GetStar() const;
  LONG GetStarIndex() const { return m_lStarIndex; }
  // Stores the star's index, -1 for none.
  void SetStar(const classStar* star);
  void SetStarIndex(LONG starIndex) { m_lStarIndex = starIndex; }
  // The base type the next mining base will have (0 none).
  void SetMiningBaseType(LONG type) { m_lMiningBaseType = type; }
  LONG GetMiningBaseType() const { return m_lMiningBaseType; }
  // -1 when the field has no mining base.
  LONG GetMiningBaseID() const { return m_lMiningBaseId; }
  void SetSize(LONG size) { m_lSize = size; }
  LONG GetSize() const { return m_lSize; }
  void SetRandomSeed(LONG seed) { m_lRandomSeed = seed; }
  LONG GetRandomSeed() const { return m_lRandomSeed; }
  void AddBuildProgress() { ++m_lBuildProgress; }
  LONG GetBuildProgress() const { return m_lBuildProgress; }
  // Of the first module of the chosen type: its turns less the progress
  // (not below 0), its cost, its technology's id (-1 none); 0 (none) when
  // the type has no first module.
  LONG GetBuildTurnsLeft() const;
  LONG GetBuildCost() const;
  LONG GetBuildTech() const;
  bool BuildNeedsTech() const;
  // Per empire slot: set while one of its ships is assigned to work here.
  // Slots outside 0..35 read 0 and are ignored.
  LONG GetAssignment(LONG slot) const;
  void SetAssignment(LONG slot, LONG value);

  // The slot's planet nearest to the field (tile distance, larger axis; the
  // first found on a tie); null for slot -1 or an empire without planets.
  classPlanet* FindNearestOwnedPlanet(LONG slot) const;
  // Builds a base of the chosen type for the owner (nothing without a
  // chosen type; the progress restarts either way). The new base, or null.
  CAsteroidFieldMiningBase* BuildMiningBase(LONG owner);
  // The base is gone: the field is back on the map without owner.
  void ClearMiningBase();
  // A space truck whose work target this is starts its work; every ship
  // arriving ends its moves here.
  void OnShipArrived(classStarShip* ship);
  // Every ship on the field's tile whose owner is not the field's stops its
  // mining work and moves to the nearest free tile.
  void EvictForeignShips();
  DWORD Save(MemBuffer* buffer) const;
  // 0 on success, 1 (logged, naming the field) when the record is damaged.
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  LONG m_lStarIndex = -1;
  LONG m_lMiningBaseType = MINING_BASE_NONE;
  LONG m_lMiningBaseId = -1;
  LONG m_lSize = 0;
  LONG m_lRandomSeed = 0;
  LONG m_lBuildProgress = 0;
  LONG m_Assigned[NUM_CIV_SLOTS] = {};
  // Set by planet defection while a change waits for the next turn's start.
  LONG m_lPendingChange = 0;
};

class CAsteroidFieldMiningBase : public QVObject {
 public:
  CAsteroidFieldMiningBase();
  ~CAsteroidFieldMiningBase() override;

  // Files the base in the sector mapper's mining-base index.
  void RegisterWithSectorMapper() override;
  // A base that had an owner is marked captured; then the owner is set.
  void SetOwner(LONG slot) override;

  // Type, bonus total 0, no current module, the type's first module next.
  void SetType(LONG type);
  LONG GetType() const { return m_lType; }
  CAsteroidField* GetAsteroidField() const;
  // The field's index, -1 for none.
  void SetAsteroidField(const CAsteroidField* field);
  // Applies the next module: its bonus adds up, its thumbnail shows, it
  // becomes the current module and its successor the next. Nothing without
  // a next module.
  void CompleteUpgrade();
  CAsteroidFieldMiningBaseModule* GetCurrentModule() const;
  CAsteroidFieldMiningBaseModule* GetNextModule() const;
  LONG GetUpgradeTurnsLeft() const;
  LONG GetUpgradeCost() const;
  void AddUpgradeProgress() { ++m_lUpgradeProgress; }
  LONG GetUpgradeProgress() const { return m_lUpgradeProgress; }
  void SetUnderAttack(bool on) { m_lUnderAttack = on ? 1 : 0; }
  // No ship already at work on the field, a next module, and its
  // technology known and allowed to the owner. With tell, the local player
  // hears which technology is missing.
  bool CanUpgrade(bool tell = false);
  // The bonus planet becomes the field's nearest planet of the slot.
  void UpdateBonusPlanet(LONG slot);
  classPlanet* GetBonusPlanet() const;
  void SetBonusPlanet(const classPlanet* planet);
  // What the base gives a planet of a kind (its type): the bonus total for
  // the bonus planet, with the distance falloff when asked (x 0.8 at three
  // tiles, down to x 0.33, at least 1); 0 otherwise.
  LONG GetPlanetBonus(classPlanet* planet, LONG kind, bool falloff);
  // Half the cost of each module from the type's first up to (not
  // including) the next module: what demolishing gives back.
  LONG GetRefundValue() const;
  // The current module's model, empty without one.
  std::string GetModelName() const;
  // The map colour of a base type (RGBA).
  static void GetColor(LONG type, float out[4]);
  // The owner's share of the influence on the base's tile against the
  // strongest rival there.
  float GetInfluenceRatio();
  bool WasWarnedOfDefection() const { return m_bWarnedOfDefection != 0; }
  void SetWarnedOfDefection(bool warned) { m_bWarnedOfDefection = warned ? 1 : 0; }
  bool IsCaptured() const { return m_lCaptured != 0; }
  LONG GetAssignment(LONG slot) const;
  void SetAssignment(LONG slot, LONG value);
  // Every ship ends its moves here; a space truck sent to this base starts
  // the upgrade when the base can take one.
  void OnShipArrived(classStarShip* ship);
  // The base goes: its field comes back, the base leaves the map and is
  // flagged removed.
  void Demolish();
  DWORD Save(MemBuffer* buffer) const;
  // 0 on success, 1 (logged, naming the base) when the record is damaged.
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  LONG m_lType = MINING_BASE_NONE;
  // The bonus values of the modules built so far, summed.
  LONG m_lBonusTotal = 0;
  // Internal names of the module last completed and of the next one (empty
  // for none).
  std::string m_CurrentModule;
  std::string m_NextModule;
  LONG m_lFieldIndex = -1;
  LONG m_lUnderAttack = 0;
  LONG m_lBonusPlanet = -1;  // planet index, -1 none
  LONG m_lUpgradeProgress = 0;
  // Per empire: one of its space trucks is assigned to upgrade the base.
  LONG m_Assigned[NUM_CIV_SLOTS] = {};
  BYTE m_bWarnedOfDefection = 0;
  LONG m_lCaptured = 0;
  // Read and set by the map view; only the second is saved.
  LONG m_DisplayValues[2] = {-1, -1};
  // Set by planet defection while a change waits for the next turn's start:
  // MINING_BASE_PENDING_ bits.
  LONG m_lPendingChange = 0;
};

// The notifications a mining base's pending change asks for.
constexpr LONG MINING_BASE_PENDING_REBUILD = 1;
constexpr LONG MINING_BASE_PENDING_GRAPHICS = 2;

// Tells the local player (only when slot is the local player's) that work
// at where waits for the module's technology.
void TellMiningTechMissing(LONG slot, const std::string& where, const CAsteroidFieldMiningBaseModule* module);
