// IPlanet: the small interface through which planet surfaces, colonies,
// the improvement rules and the screens reach a planet.
//
// The planet object (classPlanet, a map object) implements it; callers get
// borrowed pointers. Main thread, and the AI worker during the AI phases.
#pragma once

#include "platform/win_types.h"

class IPlanetSurface;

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
