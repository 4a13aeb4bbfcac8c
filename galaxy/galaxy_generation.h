// GalaxyGeneration: the random map of a new game.
//
// Reached as classGalaxy::Generation(); its state lives in the classGalaxy object.
//
//
// The map half of a new game: stars, planets and planet bonuses,
// anomalies, space resources and asteroid fields. Every rule draws from the
// calling thread's crt_rand in the order the rules fix, so one seed gives
// one galaxy: the creation thread seeds its stream from the game seed
// before it starts (tests and benchmarks seed their own thread the same
// way). It runs before the planet-surface thread starts and while nothing
// else touches the galaxy, so it takes no lock. Every pass that draws
// until something fits is bounded and logs when it gives up; an object
// that finds no room is left out, so each table stays dense below its
// count.
#pragma once

#include <deque>
#include <utility>
#include <vector>

#include "data/game_types.h"
#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class CAsteroidField;
class CCustomStarSystem;
class classAnomaly;
class classPlanet;
class classResource;
class classStar;
class classStarShip;

class GalaxyGeneration : public GalaxyPart {
 public:
  // The random branch of galaxy creation up to the wait for the empires:
  // the size, the stars, the planets, the anomalies, the resources and the
  // planet bonuses, with the creation log's lines. 1 (logged as fatal) when
  // the size index is refused. The asteroid fields follow once the number
  // of empires is known (GenerateAsteroidFields).
  LONG CreateRandomMap(DWORD sizeIndex);

  // Stars: the star count's stars of random types, placed in clusters of
  // sectors chosen by the star density, at least seven tiles apart and never
  // on a sector's outer three tile rows and columns; each placed star joins
  // the available-star queue, the others stay off the map.
  void GenerateStars();
  // A new star of that index, given the sector mapper; null when it cannot
  // be made. The caller stores it.
  classStar* NewStar(LONG index);
  // Stars take a drawn position in the star-type list as their type id, so
  // the list's ids must run 0 .. count - 1. False, with a line per missing
  // id, when they do not.
  bool CheckStarTypeIds() const;

  // Star systems: one planet's class 0..26 by the planet-class setting, its
  // class, habitability, size or look, its moon or rings (kind -1 random, 1
  // moon, 2 rings); a star's planets rolled at random or from a hand-made
  // system (none: at random), the star named; a planet attached to a star
  // (orbit slot, a free tile near it, base influence, name), true when it
  // is on the map afterwards; a ship put on the first free tile around a
  // planet, directions from firstDirection on.
  LONG RollPlanetClass();
  void RollPlanetAttributes(classPlanet* planet);
  void RollPlanetSatellites(classPlanet* planet, LONG kind);
  void RollStarSystem(classStar* star);
  void ApplyStarSystemTemplate(classStar* star, const CCustomStarSystem* system);
  bool AttachPlanetToStar(classStar* star, classPlanet* planet);
  void PlaceShipNearPlanet(classStarShip* ship, classPlanet* planet, LONG firstDirection);

  // Planets: thirteen well spread stars become the major empires' reserved
  // home systems with five planets each; the other planets go to random
  // stars with room, the free-planet queue (fallback home planets) is spread
  // out, and stars with habitable planets take the habitable colours.
  void DistributePlanets();
  // Five class-0 planets for a star without planets, from firstIndex on; the
  // number made (0 when the star already has planets).
  LONG CreateHomeSystemPlanets(classStar* star, LONG firstIndex);
  // Reorder the available-star and free-planet queues so that their front
  // entries lie apart.
  void SpreadHomeStars();
  void SpreadFreePlanets();
  // Deals planet bonus units (the planets' bonus counters) over the planets
  // of at least minClass and the reserved home systems.
  void DistributePlanetBonuses(LONG minClass);
  // The bonuses of the reserved home systems are gathered before the
  // empires are made and dealt again among their good planets once the
  // home planets are chosen.
  void GatherReservedSystemBonuses();
  void DealReservedSystemBonuses();
  // The reserved home star of a major slot; null when none was available.
  classStar* GetReservedHomeStar(LONG slot) const {
    return slot >= 0 && slot < NUM_MAJOR_CIV_SLOTS ? m_ReservedHomeStars[slot] : nullptr;
  }
  std::deque<classStar*>& AvailableStars() { return m_AvailableStars; }
  std::deque<classPlanet*>& FreePlanets() { return m_FreePlanets; }
  const std::vector<classPlanet*>& DistributedPlanets() const { return m_DistributedPlanets; }
  std::vector<LONG>& ReservedSystemBonuses() { return m_ReservedSystemBonuses; }
  LONG GetHomeSpacing() const { return m_lHomeSpacing; }

  // Anomalies, resources and asteroid fields: the counts for the size and
  // the frequencies; the factories (named "<word> <n>" from the "Common"
  // texts, null when they cannot be made); the passes; a group of count
  // fields beside a star from table index firstIndex on (named "<name>
  // <offset + 1>".., the first 4 or 5 tiles from the star, or on the given
  // tile), the number made.
  LONG CalcAnomalyCount() const;
  LONG CalcAsteroidFieldCount() const;
  classAnomaly* NewAnomaly(const char* name, bool show);
  classResource* NewResource();
  CAsteroidField* NewAsteroidField();
  void GenerateAnomalies();
  void GenerateResources();
  // players: the empires that take part; their home systems get their
  // fields with them.
  void GenerateAsteroidFields(LONG players);
  LONG CreateAsteroidFieldGroup(classStar* star, LONG firstIndex, const char* name, LONG count, LONG offset);
  LONG CreateAsteroidFieldGroupAt(classStar* star, LONG firstIndex, const char* name, LONG count, LONG col,
                                  LONG row, LONG offset);
  // A new cheap plain ship of a random design the slot's empire may use;
  // null (logged) when no design qualifies or the slot has no empire.
  classStarShip* GrantRandomShip(LONG slot);

 private:
  friend struct CustomMapLoader;
  friend class GalaxyClearing;
  friend class GalaxyCreation;
  friend class GalaxyState;
  explicit GalaxyGeneration(classGalaxy& galaxy);
  ~GalaxyGeneration();

  classPlanet* NewGeneratedPlanet(LONG index);
  LONG FillAsteroidFieldGroup(classStar* star, LONG firstIndex, const char* name, LONG count,
                              std::pair<LONG, LONG> tile, LONG offset, bool newSize);

  // Placed stars in placement order; the home systems are taken from the
  // front.
  std::deque<classStar*> m_AvailableStars;
  classStar* m_ReservedHomeStars[NUM_MAJOR_CIV_SLOTS] = {};
  std::deque<classPlanet*> m_FreePlanets;
  std::vector<classPlanet*> m_DistributedPlanets;
  std::vector<LONG> m_ReservedSystemBonuses;
  LONG m_lHomeSpacing = 0;
};
