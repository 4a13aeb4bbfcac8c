// classStar: a star system's centre on the galaxy map, with five orbit
// positions for planets, a star type from the data definitions, and the
// naming of its planets ("<star> III") and asteroid fields.
//
// Saved record (star_save in star.cpp): the nested map-object record; u32
// 20, then the slot flags and the planet indexes (20 bytes each); star type
// and planet count; the initial name; size, second size value and the four
// appearance values. Load keeps the size within 0.02..0.08 (its absolute
// value) and the second size value at most 60; stored arrays longer than
// their fields are cut, never written past. Nothing is recomputed after a
// load except the star's filing in the sector mapper.
//
// Ownership: the galaxy's star table owns stars; planets and asteroid fields
// are the galaxy's and are reached by index. Threads: the main thread; the
// AI reads stars under the game-state lock.
#pragma once

#include <string>

#include "data/game_types.h"
#include "objects/qv_object.h"

class CCustomStarSystem;
class classPlanet;

class classStar : public QVObject {
 public:
  static constexpr LONG MAX_ORBITS = MAX_PLANETS_PER_STAR;

  // Kind 1, sensor range 5, and the four appearance values drawn from the
  // rule generator.
  classStar();
  ~classStar() override;

  void RegisterWithSectorMapper() override;
  float DistanceToPoint(const WorldPoint& point, LONG metric) const override;
  LONG TileDistanceToPoint(const WorldPoint& point, LONG metric) const override;
  LONG TileDistanceToObject(const QVObject* object, LONG metric) const override;

  // The planet of an orbit position 0..4; null for another position, an
  // index outside the planet table or an empty entry.
  classPlanet* GetPlanet(LONG position) const;
  void SetStarType(LONG type) { m_lStarType = type; }
  LONG GetStarType() const { return m_lStarType; }
  // The star type's texture and halo names; null when the galaxy has no such
  // type. The galaxy owns the texts.
  const char* GetTextureName() const;
  const char* GetHaloName() const;
  // RGBA of the star type's star and light colours; (1, 1, 1, 1) for an
  // unknown type.
  void GetStarColor(float out[4]) const;
  void GetLightColor(float out[4]) const;
  // Orbit positions whose slot flag is set (not -1).
  LONG CountColonizedPlanets() const;
  // Planets that exist and are on the map.
  LONG CountPlanets() const;
  // Planets on the map whose effective class is not 0.
  LONG CountHabitablePlanets() const;
  // The planet of the largest effective class, the first of equals; never
  // one of class 0 (null when none).
  classPlanet* GetBestPlanet() const;
  // The galaxy's asteroid fields that belong to this star.
  LONG CountAsteroidFields() const;
  // The first planet by position whose display name is exactly the text;
  // null for no text.
  classPlanet* FindPlanetByName(const char* name) const;
  const std::string& GetInitialName() const { return m_InitialName; }
  // Appends the owners' empire names, separated by ", ": of the planets in
  // flagged positions, and of the mining bases on this star's fields.
  void ListColonyOwners(std::string& out) const;
  void ListMiningBaseOwners(std::string& out) const;
  // Names the star (and, while it is empty, its initial name), each planet
  // "<star> <position in roman numerals>" and each asteroid field of the
  // star "<name> <AsteroidField> <n>", n counting this star's fields.
  void SetName(const char* name);
  // The same, replacing the initial names of the star and its planets too.
  void SetNames(const char* name);
  DWORD Save(MemBuffer* buffer) const;
  // 0 on success, 1 (logged) when the record is cut short.
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);
  // The orbit scale: multiplies the sizes of the star's planets (35..50
  // from generation). Saved as the record's second size value.
  float GetOrbitScale() const { return m_fSecondSize; }
  void SetOrbitScale(float scale) { m_fSecondSize = scale; }

  std::string m_InitialName;
  // Per orbit position: -1 unset, any other value marks a colonised one.
  LONG m_SlotFlags[MAX_ORBITS] = {-1, -1, -1, -1, -1};
  // Planet-table index of the planet at each orbit position, -1 for none.
  LONG m_PlanetIndices[MAX_ORBITS] = {-1, -1, -1, -1, -1};
  // Per slot: that empire's ships at the star, counted by its AI's
  // colonisation census (working state, not saved).
  LONG m_AIShipsAtStar[NUM_CIV_SLOTS] = {};
  LONG m_lStarType = 0;
  // Positions filled; a new planet takes this position, then it rises.
  LONG m_lPlanetCount = 0;
  float m_fSize = 0.0f;        // 0.02..0.08 after a load
  float m_fSecondSize = 0.0f;  // at most 60 after a load
  float m_Appearance[4] = {};
  // The hand-made system the star's planets were made from; null for a
  // random one. Borrowed from the game definitions, which outlive every
  // game; not saved.
  const CCustomStarSystem* m_pSystemTemplate = nullptr;

 private:
  // Names the planets and asteroid fields after the star.
  void NameMembers(const char* name, bool replaceInitialNames);
};

// 0 as "0", 1 to 10 as "I" to "X", every other value in decimal.
std::string ToRomanNumeral(LONG n);

// ---- Three-float vectors, shared by the map objects.
void AddVec3(const WorldPoint& a, WorldPoint& out, const WorldPoint& b);
void Vec3AddInPlace(WorldPoint& v, const WorldPoint& w);
void Vec3SubtractInPlace(WorldPoint& v, const WorldPoint& w);
void Vec3Scale(const WorldPoint& v, WorldPoint& out, float s);
// 1 when every component differs by at most 0.0001, else 0.
int Vec3NearlyEqual(const WorldPoint& v, const WorldPoint& w);
float Vec3Length(const WorldPoint& v);
// Callers pass a vector of non-zero length (a zero one gives NaNs).
void Vec3Normalize(WorldPoint& v);

// An object, a vector and a value, handed around together.
struct ObjectVectorValue {
  QVObject* object = nullptr;    // borrowed
  WorldPoint* vector = nullptr;  // borrowed
  LONG value = 0;
};
void InitObjectVectorValue(ObjectVectorValue& record, QVObject* object, WorldPoint* vector, LONG value);
