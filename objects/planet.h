// classPlanet: a planet on the galaxy map, the owner of its colony link, its
// tile surface and its orbit slots for ships.
//
// Units: planet.cpp (record, values, influence, surface lifecycle, save) and
// planet_orbit.cpp (orbit slots, defence and changes of owner).
// Ownership: the galaxy's planet table owns planets; the planet holds one
// reference on its surface; the colony record is the galaxy's (same index).
// Threads: the main thread and the AI worker under the game-state lock; the
// surface is created, generated and destroyed under the planet's own lock,
// taken after the game-state lock.
#pragma once

#include <string>

#include "objects/qv_object.h"
#include "platform/sync.h"

class CFleet;
class classColony;
class classStar;
class classStarShip;
class IPlanetSurface;

// IPlanet: the small interface through which surfaces, colonies,
// improvements and screens reach a planet; classPlanet implements it.
class IPlanet {
 public:
  // The planet's display name.
  virtual const char* GetName() = 0;
  // The class after bonuses, never below 0.
  virtual LONG GetEffectivePlanetClass() = 0;
  virtual LONG GetHabitabilityType() = 0;
  // The surface, created and generated on demand for a planet on the map;
  // null when there is none. No reference is added.
  virtual IPlanetSurface* GetSurface() = 0;

 protected:
  ~IPlanet() = default;
};

class classPlanet : public QVObject, public IPlanet {
 public:
  static constexpr LONG MAX_ORBIT_SLOTS = 10;

  classPlanet();
  ~classPlanet() override;

  void RegisterWithSectorMapper() override;

  // ---- IPlanet
  const char* GetName() override;
  LONG GetEffectivePlanetClass() override;
  LONG GetHabitabilityType() override;
  IPlanetSurface* GetSurface() override;

  // ---- Values and colony (planet.cpp)
  classColony* GetColony() const;
  classStar* GetStar() const;
  LONG GetPopulation() const;
  LONG GetMaxPopulation() const;
  LONG GetPlanetClass() const { return m_lPlanetClass; }
  void SetPlanetClass(LONG planetClass);
  void SetHabitabilityType(LONG type);
  bool IsCapital() const { return m_lCapital != 0; }
  void SetCapital(bool capital, LONG owner);
  float CalcInfluence();
  // This planet's share of the influence on its tile, and the strongest
  // rival there.
  float GetInfluenceRatio();
  LONG GetStrongestRivalAt();
  LONG GetLogisticLimit() const;
  LONG CountUsableTiles();
  LONG CountFreeTiles();
  void SetDefectionWarned(bool warned) { m_lDefectionWarned = warned ? 1 : 0; }
  void UpdateSensorReveal(LONG mode);
  LONG DistanceToTile(LONG col, LONG row) const;
  void SetupInitialColony();
  bool CreateSurface();
  bool IsSurfaceGenerated() const;
  void DestroySurface();
  DWORD Save(MemBuffer* buffer) const;
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  // ---- Orbit, defence and changes of owner (planet_orbit.cpp)
  bool AddOrbitingShip(classStarShip* ship, LONG slot);
  bool RemoveOrbitingShip(classStarShip* ship);
  void ClearOrbitSlot(LONG slot);
  LONG CountFreeOrbitSlots() const;
  bool AreOrbitSlotsFull() const;
  LONG CalcOrbitalDefense();
  LONG CalcGuardDefense();
  bool IsDefended() const { return m_lDefended != 0; }
  classStarShip* GetOrbitalDefender();
  void DestroyByRuinStar();
  void Conquer(LONG slot);
  void ChangeOwner(LONG slot, LONG reason, bool keepOrbitingShips);
  void AdjustUsableTiles(LONG change);
  void DestroyImprovements(LONG count);
  LONG SubtractPopulation(LONG amount);
  LONG AddPopulation(LONG amount);

  // ---- The record (public to the rules, as the design has it)
  LONG m_lStarIndex = -1;
  LONG m_lPlanetClass = 0;
  LONG m_lEffectivePlanetClass = 0;
  LONG m_lHabitability = 0;
  LONG m_lGraphicVariant = 0;
  float m_fSize = 0.0f;
  LONG m_lMoon = 0;
  LONG m_lRings = 0;
  std::string m_Texture;
  std::string m_HeightMap;
  std::string m_TerrainPalette;
  LONG m_lBaseInfluence = 0;
  LONG m_lQuality = 0;
  LONG m_lOccupied = 0;
  LONG m_lCapital = 0;
  LONG m_lCapitalOwner = -1;
  LONG m_CapitalFlags[4] = {};  // economic, manufacturing, technology, political
  LONG m_lCounterEspionage = 0;
  std::string m_InitialName;
  LONG m_BonusCounters[11] = {};
  LONG m_lUsableTiles = 0;  // tiles that may still receive an improvement
  LONG m_lPendingChange = 0;
  LONG m_lUnrest[2] = {};
  LONG m_lChanged = 0;
  LONG m_lDefected = 0;
  LONG m_lDefectionWarned = 0;
  LONG m_lDefended = 0;
  classStarShip* m_OrbitSlots[MAX_ORBIT_SLOTS] = {};  // borrowed
  LONG m_ColonizeGoal[NUM_CIV_SLOTS] = {};
  LONG m_AttackCount[NUM_CIV_SLOTS] = {};
  LONG m_lHasColony = 0;
  LONG m_lSurfaceSeed = 0;

 private:
  IPlanetSurface* m_pSurface = nullptr;  // one reference held
  plat::CriticalSection m_SurfaceLock;
};
