// GalaxyClearing: emptying the galaxy between games.
//
// Reached as classGalaxy::Clearing(); its state lives in the classGalaxy object.
#pragma once

#include <atomic>

#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class GalaxyClearing : public GalaxyPart {
 public:
  // Stops the worker threads and deletes every map object and empire the
  // galaxy owns, then runs ClearGalaxy; the definition registries and the
  // turn event log stay. Afterwards nobody is the local player. Main thread;
  // a planet-surface thread still working on these objects is stopped first.
  void KillGalaxyObjects();
  // Resets the settings, counters and galaxy-wide tables (objects stay)
  // and reads the game options from the preferences.
  void ClearGalaxy();
  // Set by the planet-surface thread's owner while the thread runs.
  void SetSurfaceThreadRunning(bool running) { m_bSurfaceThreadRunning = running; }

  // Reserved words of the "Galaxy" section, in their places there: the one
  // saved with the settings, the one before the thread handles, the one
  // after the done flags and the flag after the custom map name.
  LONG m_lReservedSettings = 0;
  LONG m_lReservedBeforeThreads = 0;
  LONG m_lReservedAfterDoneFlags = 1;
  LONG m_lReservedAfterMapName = 0;

 private:
  friend class GalaxyState;
  explicit GalaxyClearing(classGalaxy& galaxy);
  ~GalaxyClearing();

  std::atomic<bool> m_bSurfaceThreadRunning{false};
};
