// IPlanetSurface: the tile surface of one planet (SURFACE_ROWS by
// SURFACE_COLUMNS tiles), the grid on which colonies build their
// improvements, as the planet screen, the colonies, the AI, the improvements
// and the graphics reach it.
//
// The surface object is CPlanetSurface (objects/planet_surface.h). A tile is
// named by row and column, or by a PlanetTile record in the "At" forms; every
// access checks the grid and answers a fixed value outside it: improvement
// null, lock level -1, terrain 11, bonus kind 0, bonus strength 1.0, no
// agent, empty image paths; setters outside the grid do nothing.
//
// The operations keep the slot order of the design (the number in front of
// each is its slot; slots 0 to 2 are ICoreUnknown's).
//
// Ownership: reference counted (core_unknown.h). The planet holds one
// reference on its surface; a surface holds one on each improvement on its
// tiles, one per build-queue entry and one on its current entry;
// improvements point back to their surface without one. Returned
// improvements are borrowed (no reference added).
// Threads: created and generated under its planet's lock; afterwards the
// main thread and, during the AI phases, the AI worker use it. Nothing here
// locks.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/core_unknown.h"
#include "data/game_types.h"
#include "platform/win_types.h"

class CHeightField;
class MemBuffer;
class classPlanet;
class IPlanetImpDBRecord;
class IPlanetImprovement;

struct SurfaceSize {
  LONG rows = 0;
  LONG columns = 0;
};

class IPlanetSurface : public ICoreUnknown {
 public:
  // ---- Record and generation state
  // 3, 4: the surface record (tiles, queue, counts and names); Load replaces
  // them all, or, for a malformed record, nothing (false, logged).
  virtual DWORD Save(MemBuffer& stream) = 0;
  virtual bool Load(const void* data, DWORD size, DWORD& consumed, DWORD version, classPlanet* planet) = 0;
  // 5: {rows, columns}; {0, 0} before generation.
  virtual SurfaceSize GetSize() = 0;
  // 6: the owning planet, null until generation or load.
  virtual classPlanet* GetPlanet() = 0;
  // 7: null before generation.
  virtual CHeightField* GetHeightField() = 0;
  virtual bool IsGenerated() = 0;
  // 9: height-field samples per tile side.
  virtual LONG GetGenerateParam() = 0;

  // ---- Lock levels: -1 never usable, 0 usable, 1 to 3 usable from that
  // enhancement level on.
  virtual LONG GetTileLock(LONG row, LONG column) = 0;
  virtual LONG GetTileLockAt(const PlanetTile& tile) = 0;
  // Stores the level unchanged, negative values included.
  virtual void SetTileLockAt(const PlanetTile& tile, LONG level) = 0;

  // ---- Counters (0 for an empty grid)
  // 13: tiles of terrain 0, with or without an improvement.
  virtual LONG CountPrairieTiles() = 0;
  // Tiles without an improvement whose lock level is 0 or more / above 0 /
  // exactly 0.
  virtual LONG CountFreeTiles() = 0;
  virtual LONG CountFreeLockedTiles() = 0;
  virtual LONG CountFreeUsableTiles() = 0;
  // 17: tiles that hold an improvement.
  virtual LONG CountImprovements() = 0;

  // ---- Placement
  // 18/19: may the record's improvement be built or upgraded on the tile.
  virtual bool CanBuildAt(IPlanetImpDBRecord* record, const PlanetTile& tile) = 0;
  // 20/21: may it replace what stands there.
  virtual bool CanReplaceAt(IPlanetImpDBRecord* record, const PlanetTile& tile) = 0;
  // 22: swaps "InitialColony" and "CapitalCity".
  virtual void UpdateCapitalImprovement(bool isCapital) = 0;
  // 23: the best tile for a new improvement, {-1, -1} for none.
  virtual PlanetTile FindBestTile(IPlanetImpDBRecord* record) = 0;
  virtual IPlanetImprovement* GetImprovement(LONG row, LONG column) = 0;
  virtual IPlanetImprovement* GetImprovementAt(const PlanetTile& tile) = 0;
  // 26..29: tile searches by an improvement property; {-1, -1} for none.
  virtual PlanetTile FindWeakestImprovementTile(const char* property) = 0;
  virtual PlanetTile FindAgentTargetOfKind(const char* property, LONG kind) = 0;
  virtual PlanetTile FindAgentTarget(const char* property, LONG kind) = 0;
  virtual PlanetTile FindAgentHeldTile(const char* property, LONG kind) = 0;
  // 30/31: removes the tile's improvement and its queue entry.
  virtual void DestroyImprovement(LONG row, LONG column) = 0;
  virtual void DestroyImprovementAt(const PlanetTile& tile) = 0;

  // ---- Terrain: 0 usable prairie; 1..6 locked ground; 7 water, 8
  // mountain, 9 wasteland, 10 desert; 11 none.
  virtual LONG GetTerrain(LONG row, LONG column) = 0;
  virtual LONG GetTerrainAt(const PlanetTile& tile) = 0;
  // Code 0 only stores it (an unlocked tile becoming usable); any other
  // code destroys the tile's improvement and clears the tile first, so the
  // tile ends never usable.
  virtual void SetTerrain(LONG row, LONG column, LONG code) = 0;

  // ---- Tile bonuses: kind 0 none, 1..10 a bonus of fixed strength.
  virtual LONG GetBonusKind(LONG row, LONG column) = 0;
  virtual LONG GetBonusKindAt(const PlanetTile& tile) = 0;
  virtual float GetBonusStrength(LONG row, LONG column) = 0;
  virtual float GetBonusStrengthAt(const PlanetTile& tile) = 0;
  // 39/40: "Gfx\PlanetBonuses\" and the kind's picture; empty for kind 0.
  virtual std::string GetBonusImage(LONG row, LONG column) = 0;
  virtual std::string GetBonusImageAt(const PlanetTile& tile) = 0;
  // 41: over the tiles of that kind, the running sum of 10 x strength,
  // truncated after each addition.
  virtual LONG SumBonusStrength(LONG kind) = 0;
  virtual void ClearBonus(LONG row, LONG column) = 0;
  virtual void ClearBonusAt(const PlanetTile& tile) = 0;

  // ---- Placement limits
  // 44: names whose count has reached their limit.
  virtual void CollectLimitedNames(std::set<std::string>& out) = 0;
  virtual bool IsPlacementLimitReached(IPlanetImpDBRecord* record) = 0;
  // 46: appends the completed improvements, rows outer and columns inner;
  // indestructible ones only with the flag.
  virtual void CollectCompletedImprovements(std::vector<IPlanetImprovement*>& out,
                                            bool includeIndestructible) = 0;

  // ---- Overlay pictures (47..50): empty when none.
  virtual std::string GetBuildOverlay(LONG row, LONG column) = 0;
  virtual std::string GetBuildOverlayAt(const PlanetTile& tile) = 0;
  virtual std::string GetAgentOverlay(LONG row, LONG column) = 0;
  virtual std::string GetAgentOverlayAt(const PlanetTile& tile) = 0;

  // ---- Build queue
  // 51: the entry being built, refreshed from the queue front.
  virtual IPlanetImprovement* GetCurrentQueueEntry() = 0;
  virtual LONG GetQueueSize() = 0;
  // 53/54: the improvement of that name on the surface, finished or under
  // construction as completed says.
  virtual IPlanetImprovement* FindImprovementByName(const char* name, bool completed) = 0;
  virtual IPlanetImprovement* FindImprovement(const std::string& name, bool completed) = 0;
  // 55/56: puts an improvement on a tile; false when refused.
  virtual bool PlaceImprovement(LONG row, LONG column, IPlanetImprovement* improvement, bool completed) = 0;
  virtual bool PlaceImprovementAt(const PlanetTile& tile, IPlanetImprovement* improvement,
                                  bool completed) = 0;
  // 57/58: the first queued improvement for the tile, from the front.
  virtual IPlanetImprovement* FindQueueEntry(LONG row, LONG column) = 0;
  virtual IPlanetImprovement* FindQueueEntryAt(const PlanetTile& tile) = 0;
  virtual void QueueImprovement(LONG row, LONG column, IPlanetImprovement* improvement) = 0;
  virtual void QueueImprovementAt(const PlanetTile& tile, IPlanetImprovement* improvement) = 0;
  virtual void QueueImprovementFirst(LONG row, LONG column, IPlanetImprovement* improvement) = 0;
  virtual void QueueImprovementFirstAt(const PlanetTile& tile, IPlanetImprovement* improvement) = 0;
  virtual void RemoveQueueEntry(IPlanetImprovement* entry) = 0;
  virtual void MoveQueueEntry(IPlanetImprovement* entry, LONG steps) = 0;
  virtual void MoveQueueEntryToFront(IPlanetImprovement* entry) = 0;
  // 66: appends every entry, front first.
  virtual void CopyQueue(std::vector<IPlanetImprovement*>& out) = 0;
  virtual void CancelQueuedOfRecord(IPlanetImprovement* improvement) = 0;
  virtual void ClearQueue() = 0;
  virtual void QueueUpgrades(IPlanetImpDBRecord* record) = 0;
  virtual void QueueEnhancement(IPlanetImpDBRecord* record) = 0;
  // 71: unlocks tiles up to the level; the number of usable tiles.
  virtual LONG ApplyEnhancementLevel(LONG level) = 0;
  // 72/73: "Food" and "Maintenance" summed over completed improvements.
  virtual LONG SumCompletedFood() = 0;
  virtual LONG SumCompletedMaintenance() = 0;
  // 74: true when the current entry was finished.
  virtual bool AddProductionToCurrent(LONG amount) = 0;
  // 75: releases every improvement, the queue and the placement counts;
  // terrain, bonuses and locks stay.
  virtual void Clear() = 0;
  virtual void ApplyOwnerEffects() = 0;

  // ---- The planet description and its colour scheme
  virtual std::string GetColorSchemeName() = 0;
  // 78: the RAW height map used, or "RandomHtMap_<seed>".
  virtual std::string GetHeightMapName() = 0;
  // 79: false (outputs untouched) without a known scheme.
  virtual bool GetColorSchemeColor(BYTE* red, BYTE* green, BYTE* blue) = 0;
  // 80: one of the scheme's (name, text) pairs, the same one every time.
  virtual bool PickSchemeText(std::string& name, std::string& text) = 0;
  // 81: 0 and 1.0 without a description.
  virtual void GetUsableElevationRange(float* low, float* high) = 0;
  // 82: builds the tiles for the planet ({12, 6} and 32 from the planet).
  virtual void Generate(classPlanet* planet, const SurfaceSize& size, LONG parameter) = 0;

  // ---- Espionage agents on tiles
  virtual bool PlaceAgent(LONG row, LONG column, LONG player) = 0;
  // target: the empire the agent worked against, -1 the planet's owner.
  virtual bool RecallAgent(LONG row, LONG column, LONG player, LONG target) = 0;
  virtual bool HasAgent(LONG row, LONG column) = 0;
  // -1 without an agent.
  virtual LONG GetAgentOwner(LONG row, LONG column) = 0;
  virtual bool ExpelAgent(LONG row, LONG column) = 0;
  virtual void SetAgentHighlight(bool on) = 0;

  // Releases the tile's improvement and nulls the tile's pointer, touching
  // nothing else (queue and placement counts stay). An improvement that
  // clears itself from its tile calls it.
  virtual void ReleaseImprovementAt(const PlanetTile& tile) = 0;

 protected:
  ~IPlanetSurface() = default;
};
