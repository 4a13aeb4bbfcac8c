// Custom star systems: hand-made systems with their own planets and asteroid
// fields, read from "CustomPlanets.xml" and mod files into the table of the
// game definitions (game_definitions.h) that the galaxy generator and the
// custom-map reader look up by name; without a galaxy nothing is stored or
// found.
//
// Each record is a property bucket (the raw values read from XML) whose
// Apply copies the values into typed fields. The table owns its systems, a
// system owns its planets and asteroid fields; callers get borrowed
// pointers, valid until the next load or ClearCustomStarSystems.
// A system holds at most CUSTOM_SYSTEM_MAX_PLANETS planets, as the star
// records do; further ones are refused with a log line.
//
// Threads: the table is filled and cleared on the main thread while data
// definitions load; afterwards it is only read.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/property_bucket.h"
#include "data/game_types.h"
#include "platform/win_types.h"

namespace pugi {
class xml_node;
}

constexpr int CUSTOM_SYSTEM_MAX_PLANETS = MAX_PLANETS_PER_STAR;

// Planet type codes.
enum : LONG {
  CUSTOM_PLANET_NONE = 0,
  CUSTOM_PLANET_HABITABLE_BY_ALL = 1,
  CUSTOM_PLANET_HEAVY_GRAVITY = 2,
  CUSTOM_PLANET_AQUATIC = 3,
  CUSTOM_PLANET_TOXIC = 4,
  CUSTOM_PLANET_BARREN = 5,
  CUSTOM_PLANET_RADIOACTIVE = 6,
};

class CCustomPlanet : public CPropertyBucket {
 public:
  ~CCustomPlanet() override = default;
  virtual void Apply();
  // Empties the bucket; every field returns to its default.
  virtual void Reset();
  // Takes other's non-empty DisplayName.
  virtual void TakeDisplayName(const CCustomPlanet& other);
  // DisplayName, null when empty.
  const char* GetDisplayName() const { return m_DisplayName.empty() ? nullptr : m_DisplayName.c_str(); }

  std::string m_Name, m_DisplayName, m_Texture, m_RAWTerrain, m_TerrainPalette, m_Moon, m_Rings;
  LONG m_Class = 0;
  float m_PercentOfStarSize = 0, m_InnerRadius = 0, m_OuterRadius = 0, m_Orbit = 0;
  LONG m_PlanetType = CUSTOM_PLANET_NONE;
};

class CCustomAsteroidField : public CPropertyBucket {
 public:
  ~CCustomAsteroidField() override = default;
  virtual void Apply();
  virtual void Reset();
  virtual void TakeDisplayName(const CCustomAsteroidField& other);
  const char* GetDisplayName() const { return m_DisplayName.empty() ? nullptr : m_DisplayName.c_str(); }

  std::string m_Name, m_DisplayName;
  LONG m_Size = 0;
};

class CCustomStarSystem : public CPropertyBucket {
 public:
  CCustomStarSystem() = default;
  CCustomStarSystem(const CCustomStarSystem&) = delete;
  CCustomStarSystem& operator=(const CCustomStarSystem&) = delete;
  ~CCustomStarSystem() override;
  virtual void Apply();
  // Empties the bucket and deletes the planets and asteroid fields.
  virtual void Reset();
  // Own DisplayName, then each planet and asteroid field from the one at the
  // same position of other, where other has one.
  virtual void TakeDisplayNames(const CCustomStarSystem& other);
  const char* GetDisplayName() const { return m_DisplayName.empty() ? nullptr : m_DisplayName.c_str(); }

  int GetPlanetCount() const { return static_cast<int>(m_Planets.size()); }
  CCustomPlanet* GetPlanet(int index) const;
  int GetAsteroidFieldCount() const { return static_cast<int>(m_AsteroidFields.size()); }
  CCustomAsteroidField* GetAsteroidField(int index) const;
  // Appends a copy; false (logged) when the system already has its five
  // planets.
  bool AddPlanetCopy(const CCustomPlanet& planet);
  void AddAsteroidFieldCopy(const CCustomAsteroidField& field);
  // Replaces this system's content by a deep copy of other's.
  void CopyFrom(const CCustomStarSystem& other);

  std::string m_Name, m_DisplayName;

 private:
  void DeleteChildren();

  std::vector<std::unique_ptr<CCustomPlanet>> m_Planets;
  std::vector<std::unique_ptr<CCustomAsteroidField>> m_AsteroidFields;
};

// Reads the "CUSTOMPLANETS" child of node into the table. Returns 0.
int LoadCustomStarSystems(const pugi::xml_node& node);
// The display-name pass of another folder's file: changes display names of
// systems already in the table, adds nothing. Returns 0.
int LoadCustomStarSystemTexts(const pugi::xml_node& node);
// Name compared without regard to case; null when none.
CCustomStarSystem* FindCustomStarSystem(const char* name);
// The registration list's entry (a system read twice stands twice), null
// outside.
CCustomStarSystem* GetCustomStarSystem(int index);
int GetCustomStarSystemCount();
// The first system, in name order, with a planet of that Name (case
// ignored); null for a null or empty name.
CCustomStarSystem* FindCustomStarSystemOfPlanet(const char* name);
void ClearCustomStarSystems();
