// classStar: a star on the galaxy map with up to five planets in its orbit
// positions, its star type, its orbit scale and its names.
//
// Ownership: the galaxy's star table owns stars; planets are borrowed (the
// planet table owns them). Threads: the main thread; the AI reads stars
// under the game-state lock.
#pragma once

#include <string>
#include <vector>

#include "objects/qv_object.h"

class classPlanet;

class classStar : public QVObject {
 public:
  static constexpr LONG MAX_ORBITS = 5;

  classStar();
  ~classStar() override;

  void RegisterWithSectorMapper() override;
  float DistanceToPoint(const WorldPoint& point, LONG metric) const override;
  LONG TileDistanceToPoint(const WorldPoint& point, LONG metric) const override;
  LONG TileDistanceToObject(const QVObject* object, LONG metric) const override;

  classPlanet* GetPlanet(LONG orbit) const;
  void SetStarType(LONG type) { m_lStarType = type; }
  LONG GetStarType() const { return m_lStarType; }
  std::string GetTextureName() const;
  std::string GetHaloName() const;
  DWORD GetStarColor() const;
  DWORD GetLightColor() const;
  LONG CountColonizedPlanets() const;
  LONG CountPlanets() const;
  LONG CountHabitablePlanets() const;
  classPlanet* GetBestPlanet() const;
  LONG CountAsteroidFields() const;
  classPlanet* FindPlanetByName(const char* name) const;
  const std::string& GetInitialName() const { return m_InitialName; }
  // Also names the planets ("<star> I" ...) and the asteroid fields.
  void SetName(const char* name);
  void SetNames(const char* name, const char* initialName);
  DWORD Save(MemBuffer* buffer) const;
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  LONG m_OrbitPlanets[MAX_ORBITS] = {-1, -1, -1, -1, -1};  // planet indexes
  LONG m_OrbitColonized[MAX_ORBITS] = {};
  LONG m_lPlanetCount = 0;
  float m_fOrbitScale = 0.0f;
  float m_fSize = 0.0f;
  LONG m_lStarType = 0;
  LONG m_lSystemTemplate = -1;
  LONG m_lAsteroidFieldCounter = 0;
  std::string m_InitialName;
};

// 0..10 as "0" and "I" to "X"; other values in decimal.
std::string ToRomanNumeral(LONG n);
