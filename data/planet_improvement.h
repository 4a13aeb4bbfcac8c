// Planet improvements: one building standing, or being built, on a tile of a
// planet surface (a factory, a wonder, a trade good, a terrain enhancement,
// a demolition order...).
//
// An improvement is a property holder whose parent is its definition record
// (planet_imp_database.h), so it answers every definition value and stores
// only what it changes itself. It knows its surface and tile, its cost and
// the production spent on it, and whether it is complete.
//
// Ownership: reference counted; made only by a factory's CreateImprovement,
// which hands out the first reference. The surface holds one reference per
// tile and queue entry. The record and the surface are not counted: the
// database and the surface outlive the improvement.
// Threads: main thread, and the AI worker during the AI phases. The cached
// values (kind, ability type, bonuses, icon names, internal name) are filled
// on first use and never refreshed; the internal name is read again after
// Init points the improvement at a record.
#pragma once

#include <string>

#include "core/core_unknown.h"
#include "core/property_holder.h"
#include "data/game_types.h"
#include "platform/win_types.h"

class MemBuffer;
class IPlanetImpDBRecord;
class IPlanetSurface;

// Bonus numbers of GetBonus, in the order of their property names.
constexpr int PLANETIMP_NUM_BONUSES = 10;
extern const char* const g_PlanetImpBonusNames[PLANETIMP_NUM_BONUSES];

class IPlanetImprovement : public ICoreUnknown {
 public:
  // One chunk: progress, cost, completed, row, column, the record's index.
  virtual DWORD Save(MemBuffer& buffer) = 0;
  // Older layouts by version; false (logged) for a record cut short.
  virtual bool Load(const void* data, DWORD size, DWORD& consumed, DWORD version) = 0;
  // S_Name into out when it exists; out unchanged otherwise.
  virtual void GetName(std::string& out) = 0;
  virtual std::string GetNameText() = 0;
  virtual bool GetInternalName(std::string& out) = 0;
  virtual bool CanHaveAgents() = 0;
  // S_IconName, or one blank when the definition has none; read once.
  virtual const std::string& GetIconName() = 0;
  virtual const std::string& GetQueryGraphicName() = 0;
  // The property's 32-bit value whatever its type; 0 when absent.
  virtual LONG GetInt(const char* name) = 0;
  virtual LONG GetInt(const std::string& name) = 0;
  virtual void GetString(std::string& out, const char* name) = 0;
  virtual void GetString(std::string& out, const std::string& name) = 0;
  // The property's 32-bit value read as a float; 0 when absent.
  virtual float GetFloat(const char* name) = 0;
  virtual float GetFloat(const std::string& name) = 0;
  // Borrowed.
  virtual IPlanetImpDBRecord* GetRecord() = 0;
  virtual LONG GetAI() = 0;
  virtual LONG GetMaintenance() = 0;
  // Bonus 0..9 (g_PlanetImpBonusNames), read once; 0 outside.
  virtual LONG GetBonus(int number) = 0;
  virtual LONG GetType() = 0;
  virtual LONG GetAbilityType() = 0;
  virtual LONG GetAbilityAmount() = 0;
  virtual LONG GetSpecialID() = 0;
  virtual bool IsIndestructible() = 0;
  virtual bool HasUpgradeTarget() = 0;
  virtual bool IsCompleted() = 0;
  virtual void SetCompleted(bool completed) = 0;
  virtual LONG GetCost() = 0;
  // A cost below 1 becomes the definition's Cost; returns the cost stored.
  virtual LONG SetCost(LONG cost) = 0;
  virtual LONG GetRemainingCost() = 0;
  virtual LONG GetProgress() = 0;
  virtual void Place(IPlanetSurface* surface, const PlanetTile& tile, bool completed) = 0;
  virtual PlanetTile GetTile() = 0;
  virtual IPlanetSurface* GetSurface() = 0;
  virtual void SetSurface(IPlanetSurface* surface) = 0;
  // The player slot owning the planet the improvement stands on; -1 with no
  // surface or a surface without a planet.
  virtual LONG GetPlanetOwner() = 0;
  // Adds production; true when the improvement was finished (or, for a
  // terrain enhancement or an order, carried out and cleared from its tile).
  // CPlanetImprovement's works on the surface: galaxy/planet_improvement_tile.cpp.
  virtual bool AddProduction(IPlanetSurface* surface, LONG amount, bool finish) = 0;
  virtual void Init(IPlanetImpDBRecord* record) = 0;

 protected:
  ~IPlanetImprovement() = default;
};

class CPlanetImprovement : public IPlanetImprovement, public CCoreRefCount, public CCorePropertyHolder {
 public:
  CPlanetImprovement() = default;

  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS

  DWORD Save(MemBuffer& buffer) override;
  bool Load(const void* data, DWORD size, DWORD& consumed, DWORD version) override;
  void GetName(std::string& out) override;
  std::string GetNameText() override;
  bool GetInternalName(std::string& out) override;
  bool CanHaveAgents() override { return GetInt("CanHaveAgents") != 0; }
  const std::string& GetIconName() override;
  const std::string& GetQueryGraphicName() override;
  LONG GetInt(const char* name) override;
  LONG GetInt(const std::string& name) override { return GetInt(name.c_str()); }
  void GetString(std::string& out, const char* name) override;
  void GetString(std::string& out, const std::string& name) override { GetString(out, name.c_str()); }
  float GetFloat(const char* name) override;
  float GetFloat(const std::string& name) override { return GetFloat(name.c_str()); }
  IPlanetImpDBRecord* GetRecord() override { return m_pRecord; }
  LONG GetAI() override { return GetInt("AI"); }
  LONG GetMaintenance() override { return GetInt("Maintenance"); }
  LONG GetBonus(int number) override;
  LONG GetType() override;
  LONG GetAbilityType() override;
  LONG GetAbilityAmount() override { return GetInt("AbilityAmount"); }
  LONG GetSpecialID() override { return GetInt("SpecialID"); }
  bool IsIndestructible() override;
  bool HasUpgradeTarget() override { return HasProperty("S_UpgradeTarget"); }
  bool IsCompleted() override { return m_Completed == 1; }
  void SetCompleted(bool completed) override { m_Completed = completed ? 1 : 0; }
  LONG GetCost() override { return m_Cost; }
  LONG SetCost(LONG cost) override;
  LONG GetRemainingCost() override { return m_Cost - m_Progress; }
  LONG GetProgress() override { return m_Progress; }
  void Place(IPlanetSurface* surface, const PlanetTile& tile, bool completed) override;
  PlanetTile GetTile() override { return m_Tile; }
  IPlanetSurface* GetSurface() override { return m_pSurface; }
  void SetSurface(IPlanetSurface* surface) override { m_pSurface = surface; }
  LONG GetPlanetOwner() override;  // galaxy/planet_improvement_tile.cpp
  bool AddProduction(IPlanetSurface* surface, LONG amount, bool finish) override;
  void Init(IPlanetImpDBRecord* record) override;

 private:
  static constexpr LONG kKindNotRead = 5;

  // Releases the improvement's tile on the surface, keeping this object
  // alive meanwhile (the tile may hold the last reference).
  void ClearFromTile(IPlanetSurface* surface);

  LONG m_Cost = 0;
  LONG m_Progress = 0;
  DWORD m_Completed = 0;
  PlanetTile m_Tile;
  IPlanetSurface* m_pSurface = nullptr;     // not counted
  IPlanetImpDBRecord* m_pRecord = nullptr;  // not counted
  LONG m_CachedKind = kKindNotRead;
  LONG m_CachedAbilityType = -1;
  LONG m_CachedBonuses[PLANETIMP_NUM_BONUSES] = {};
  BYTE m_BonusesCached = 0;
  std::string m_IconName;
  std::string m_QueryGraphicName;
  // S_InternalName, asked of every building of a planet for each ship in its
  // orbit whenever the ship's hit points are worked out, many times a turn.
  enum class NameCache : BYTE { NotRead, Absent, Present };
  NameCache m_InternalNameCache = NameCache::NotRead;
  std::string m_InternalName;
};
