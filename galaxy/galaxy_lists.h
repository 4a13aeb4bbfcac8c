// GalaxyLists: the planets waiting for their surfaces and the planets with a parked fleet.
//
// Reached as classGalaxy::Lists(); its state lives in the classGalaxy object.
#pragma once

#include <mutex>
#include <set>
#include <vector>

#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class classPlanet;

class GalaxyLists : public GalaxyPart {
 public:
  // Enters the planet into the set of planets with a parked fleet (once).
  void AddPlanetWithFleet(const classPlanet* planet);

  // The planets waiting for the background thread to prepare their
  // surfaces. The loader queues them (main thread); the surface thread pops
  // them, so the queue has its own lock. Pop answers the last one queued,
  // null when none; Free empties the queue and its storage.
  // Appends a planet (null: nothing); the map readers and the loader call it.
  // The base game keeps no list: nothing is appended there.
  void QueuePlanetSurface(classPlanet* planet);
  classPlanet* PopQueuedPlanetSurface();
  void FreePlanetSurfaceQueue();
  size_t GetQueuedPlanetSurfaceCount() const;
  // The planets where a fleet is parked, by planet index. Disbanding
  // releases each planet's parked fleet and empties the set.
  std::set<LONG>& PlanetsWithParkedFleets() { return m_PlanetsWithParkedFleets; }
  void DisbandParkedFleets();

 private:
  friend class GalaxyState;
  explicit GalaxyLists(classGalaxy& galaxy);
  ~GalaxyLists();

  std::vector<classPlanet*> m_PlanetSurfaceQueue;  // borrowed from the planet table
  mutable std::mutex m_PlanetSurfaceQueueLock;
  std::set<LONG> m_PlanetsWithParkedFleets;
};
