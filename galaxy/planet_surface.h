// IPlanetSurface: the tile surface of one planet (SURFACE_ROWS by
// SURFACE_COLUMNS tiles) as the improvements and the improvement database
// see it.
//
// Only the operations the improvement code calls are declared so far; the
// surface object itself (CPlanetSurface) comes with the planet. A tile is
// named by row and column, or by a PlanetTile record in the "At" forms;
// every access checks the grid and answers a fixed value outside it.
//
// Ownership: reference counted (core_unknown.h). The planet holds one
// reference on its surface; a surface holds one on each improvement on its
// tiles; improvements point back to their surface without one.
// Threads: created and generated under its planet's lock; afterwards the
// main thread and, during the AI phases, the AI worker use it.
#pragma once

#include "core/core_unknown.h"
#include "data/game_types.h"
#include "platform/win_types.h"

class classPlanet;
class IPlanetImpDBRecord;
class IPlanetImprovement;

class IPlanetSurface : public ICoreUnknown {
 public:
  // The owning planet, null until generation or load.
  virtual classPlanet* GetPlanet() = 0;
  // Lock level: -1 never usable, 0 usable, 1 to 3 usable from that
  // enhancement level on; -1 outside the grid.
  virtual LONG GetTileLockAt(const PlanetTile& tile) = 0;
  // Stores the level unchanged; nothing outside the grid.
  virtual void SetTileLockAt(const PlanetTile& tile, LONG level) = 0;
  // Code 0 only stores it; any other code destroys the tile's improvement
  // and clears the tile first.
  virtual void SetTerrain(LONG row, LONG column, LONG code) = 0;
  // The record's count on this surface has reached its placement limit.
  virtual bool IsPlacementLimitReached(IPlanetImpDBRecord* record) = 0;
  // An espionage agent sits on the tile.
  virtual bool HasAgent(LONG row, LONG column) = 0;
  // The improvement on the tile, null for none or outside the grid; no
  // reference is added.
  virtual IPlanetImprovement* GetImprovementAt(const PlanetTile& tile) = 0;
  // Releases the tile's improvement and nulls the tile's pointer, touching
  // nothing else (queue and placement counts stay).
  virtual void ReleaseImprovementAt(const PlanetTile& tile) = 0;

 protected:
  ~IPlanetSurface() = default;
};
