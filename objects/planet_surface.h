// IPlanetSurface: the tile surface of one planet (SURFACE_ROWS by
// SURFACE_COLUMNS tiles), the grid on which colonies build their
// improvements, as the planet screen, the colonies, the AI, the improvements
// and the graphics reach it.
//
// The surface object is CPlanetSurface, below. A tile is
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
//
// CPlanetSurface: the object behind IPlanetSurface.
//
// A surface holds its random seed, the 12 x 6 tile grid, the height field
// the tiles were classified from, the name of the planet description it was
// generated from, the build queue and the per-name placement counts.
// Generation repeats exactly from the seed for terrain and lock levels (the
// description pick of a random planet and the dealing of tile bonuses draw
// from elsewhere), so a loaded game regenerates each surface from its seed
// and then reads the saved tiles over it.
//
// Units, by what they do:
//   planet_surface.cpp          object, tile getters and setters, counters
//   planet_surface_generate.cpp generation from a height field
//   planet_surface_save.cpp     the surface record
//   planet_surface_images.cpp   tile pictures and description values
//   planet_surface_place.cpp    placement rules and tile searches
//   planet_surface_queue.cpp    the build queue
//   planet_surface_agents.cpp   espionage agents on tiles
// The height-map index is in height_map_index.h, the planet descriptions in
// planet_description.h.
//
// Ownership: reference counted (count 0 after construction; the planet
// holds one reference). The surface owns its height field and holds one
// reference on each improvement on a tile, one per queue entry and one on
// the current entry. The planet is borrowed and outlives its surface.
// Threads: made and generated under the planet's lock, on whichever thread
// asks first; generation takes the height-field lock (height_field.h) around
// the shared seed counter and the height-map cache. Afterwards one thread at
// a time (the main thread, or the AI worker during the AI phases).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/core_unknown.h"
#include "data/game_types.h"
#include "platform/win_types.h"

class CHeightField;
class IPlanetImpDBRecord;
class IPlanetImprovement;
class MemBuffer;
class classCivilization;
class classPlanet;

// What a surface's generation reads of its planet, taken at one moment, so
// that a surface can be generated away from the planet (the planet-surface
// thread, without the game-state lock) and checked against the planet later.
struct SurfaceGenerationInputs {
  LONG planetClass = 0;
  LONG habitability = 0;
  std::string heightMap;       // the planet's terrain height file, "" for none
  std::string terrainPalette;  // "" for none
  std::vector<LONG> bonusCounters;
  bool operator==(const SurfaceGenerationInputs&) const = default;
  // The planet's as they stand; all 0 and empty without a planet.
  static SurfaceGenerationInputs Of(classPlanet* planet);
};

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

// Every planet's surface has SURFACE_ROWS by SURFACE_COLUMNS tiles (the
// types header), with this many height-field samples per tile side.
constexpr LONG SURFACE_GENERATE_PARAM = 32;

// Terrain codes of a tile.
enum : LONG {
  TERRAIN_PRAIRIE = 0,  // every usable tile
  TERRAIN_TUNDRA = 1,   // lock level 1
  TERRAIN_SWAMP = 2,
  TERRAIN_FOOTHILLS = 3,  // lock level 2
  TERRAIN_JUNGLE = 4,
  TERRAIN_FOOTHILLS_HIGH = 5,  // lock level 3
  TERRAIN_JUNGLE_DEEP = 6,
  TERRAIN_WATER = 7,  // never usable from here on
  TERRAIN_MOUNTAIN = 8,
  TERRAIN_WASTELAND = 9,
  TERRAIN_DESERT = 10,
  TERRAIN_NONE = 11,  // a cleared tile, and the answer outside the grid
};

// Tile bonus kinds 0 (none) to 10, by the property they multiply and
// their strength (g_TileBonusStrengths).
enum : LONG {
  TILE_BONUS_NONE = 0,
  TILE_BONUS_RESEARCH_LOW = 1,
  TILE_BONUS_FOOD_LOW = 2,
  TILE_BONUS_INDUSTRY_LOW = 3,
  TILE_BONUS_MORALE = 4,
  TILE_BONUS_PRESTIGE = 5,
  TILE_BONUS_RESEARCH_MID = 6,
  TILE_BONUS_FOOD_HIGH = 7,
  TILE_BONUS_INDUSTRY_MID = 8,
  TILE_BONUS_RESEARCH_HIGH = 9,
  TILE_BONUS_INDUSTRY_HIGH = 10,
};
constexpr LONG NUM_TILE_BONUS_KINDS = 11;
// Strength of each bonus kind, as generation deals it.
extern const float g_TileBonusStrengths[NUM_TILE_BONUS_KINDS];
// The improvement property each bonus kind multiplies ("" for kind 0).
extern const char* const g_TileBonusProperties[NUM_TILE_BONUS_KINDS];

struct SurfaceTile {
  IPlanetImprovement* improvement = nullptr;  // one reference held
  LONG bonusKind = 0;
  float bonusStrength = 0.0f;
  LONG lockLevel = 0;
  LONG terrain = 0;
  BYTE agent = 0;
  LONG agentOwner = 0;
};

class CPlanetSurface : public CCoreRefCount, public IPlanetSurface {
 public:
  // Draws a fresh seed (count 0, no tiles).
  CPlanetSurface();
  ~CPlanetSurface() override;

  // ---- ICoreUnknown: answers only IID_ICoreUnknown.
  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS

  // ---- Object operations of the design outside the interface
  // Releases every tile's improvement; full also clears bonus, lock (-1),
  // terrain (11) and agent. Walks the stored tiles.
  void ClearAllTiles(bool full);
  void ReleaseImprovement(LONG row, LONG column);
  void ReleaseImprovementAt(const PlanetTile& tile) override;
  // The planet's class and habitability kind; 0 without a planet.
  LONG GetPlanetClass();
  LONG GetHabitability();
  // The seed every repeatable choice of this surface starts from; the
  // planet saves it and puts it back before regenerating a loaded surface.
  DWORD GetSeed() const { return m_dwSeed; }
  void SetSeed(DWORD seed) { m_dwSeed = seed; }
  const std::string& GetDescriptionName() const { return m_DescriptionName; }
  // Placement counts by improvement name, ascending.
  const std::map<std::string, LONG>& GetPlacementCounts() const { return m_PlacementCounts; }
  // Averages each covered height-field cell of the tile with its four
  // neighbours (wrapping at the field's edges), the centre counting weight
  // times; nothing on a read-only field.
  void SmoothTileArea(LONG row, LONG column, float scaleX, float scaleY, float weight);
  // After Load into a surface never generated: the surface counts as
  // generated, and its height field (no record holds one) is made on first
  // ask, as a generation of the full grid from the seed and the planet
  // makes it. A load no longer generates every surface first.
  void MarkGeneratedFromRecord();
  // The tile of the improvement on the first tile holding both an agent and
  // an improvement, {-1, -1} for none.
  PlanetTile FindAgentImprovementTile();
  // Placement counts: an improvement with a placement limit counts for its
  // own name and for every limited record its upgrade chain passes through;
  // uncounting gives back exactly that (never below 0) and takes its
  // special id from the owner's set.
  void CountPlacement(IPlanetImprovement* improvement);
  void UncountPlacement(IPlanetImprovement* improvement);
  bool HasQueueEntryAt(const PlanetTile& tile);
  // The improvements standing on the grid whose internal name is name,
  // completed or not, each with its tile, in row order. Ships ask their
  // orbited planet this many times a turn, so the answer is kept until a
  // tile's improvement changes or another name is asked.
  struct NamedImprovement {
    PlanetTile tile;
    IPlanetImprovement* improvement;
  };
  const std::vector<NamedImprovement>& FindStandingNamed(const char* name);

  // ---- IPlanetSurface (slot order)
  DWORD Save(MemBuffer& stream) override;
  bool Load(const void* data, DWORD size, DWORD& consumed, DWORD version, classPlanet* planet) override;
  SurfaceSize GetSize() override { return SurfaceSize{m_lRows, m_lColumns}; }
  classPlanet* GetPlanet() override { return m_pPlanet; }
  // A surface loaded from a record makes its field here, on first ask.
  CHeightField* GetHeightField() override;
  bool IsGenerated() override { return m_bGenerated; }
  LONG GetGenerateParam() override { return m_lGenerateParam; }
  LONG GetTileLock(LONG row, LONG column) override;
  LONG GetTileLockAt(const PlanetTile& tile) override { return GetTileLock(tile.row, tile.column); }
  void SetTileLockAt(const PlanetTile& tile, LONG level) override;
  LONG CountPrairieTiles() override;
  LONG CountFreeTiles() override;
  LONG CountFreeLockedTiles() override;
  LONG CountFreeUsableTiles() override;
  LONG CountImprovements() override;
  bool CanBuildAt(IPlanetImpDBRecord* record, const PlanetTile& tile) override;
  bool CanReplaceAt(IPlanetImpDBRecord* record, const PlanetTile& tile) override;
  void UpdateCapitalImprovement(bool isCapital) override;
  PlanetTile FindBestTile(IPlanetImpDBRecord* record) override;
  IPlanetImprovement* GetImprovement(LONG row, LONG column) override;
  IPlanetImprovement* GetImprovementAt(const PlanetTile& tile) override {
    return GetImprovement(tile.row, tile.column);
  }
  PlanetTile FindWeakestImprovementTile(const char* property) override;
  PlanetTile FindAgentTargetOfKind(const char* property, LONG kind) override;
  PlanetTile FindAgentTarget(const char* property, LONG kind) override;
  PlanetTile FindAgentHeldTile(const char* property, LONG kind) override;
  void DestroyImprovement(LONG row, LONG column) override { DestroyImprovementAt(PlanetTile{row, column}); }
  void DestroyImprovementAt(const PlanetTile& tile) override;
  LONG GetTerrain(LONG row, LONG column) override;
  LONG GetTerrainAt(const PlanetTile& tile) override { return GetTerrain(tile.row, tile.column); }
  void SetTerrain(LONG row, LONG column, LONG code) override;
  LONG GetBonusKind(LONG row, LONG column) override;
  LONG GetBonusKindAt(const PlanetTile& tile) override { return GetBonusKind(tile.row, tile.column); }
  float GetBonusStrength(LONG row, LONG column) override;
  float GetBonusStrengthAt(const PlanetTile& tile) override {
    return GetBonusStrength(tile.row, tile.column);
  }
  std::string GetBonusImage(LONG row, LONG column) override;
  std::string GetBonusImageAt(const PlanetTile& tile) override {
    return GetBonusImage(tile.row, tile.column);
  }
  LONG SumBonusStrength(LONG kind) override;
  void ClearBonus(LONG row, LONG column) override;
  void ClearBonusAt(const PlanetTile& tile) override { ClearBonus(tile.row, tile.column); }
  void CollectLimitedNames(std::set<std::string>& out) override;
  bool IsPlacementLimitReached(IPlanetImpDBRecord* record) override;
  void CollectCompletedImprovements(std::vector<IPlanetImprovement*>& out,
                                    bool includeIndestructible) override;
  std::string GetBuildOverlay(LONG row, LONG column) override;
  std::string GetBuildOverlayAt(const PlanetTile& tile) override {
    return GetBuildOverlay(tile.row, tile.column);
  }
  std::string GetAgentOverlay(LONG row, LONG column) override;
  std::string GetAgentOverlayAt(const PlanetTile& tile) override {
    return GetAgentOverlay(tile.row, tile.column);
  }
  IPlanetImprovement* GetCurrentQueueEntry() override;
  LONG GetQueueSize() override { return static_cast<LONG>(m_Queue.size()); }
  IPlanetImprovement* FindImprovementByName(const char* name, bool completed) override;
  IPlanetImprovement* FindImprovement(const std::string& name, bool completed) override;
  bool PlaceImprovement(LONG row, LONG column, IPlanetImprovement* improvement, bool completed) override {
    return PlaceImprovementAt(PlanetTile{row, column}, improvement, completed);
  }
  bool PlaceImprovementAt(const PlanetTile& tile, IPlanetImprovement* improvement, bool completed) override;
  IPlanetImprovement* FindQueueEntry(LONG row, LONG column) override {
    return FindQueueEntryAt(PlanetTile{row, column});
  }
  IPlanetImprovement* FindQueueEntryAt(const PlanetTile& tile) override;
  void QueueImprovement(LONG row, LONG column, IPlanetImprovement* improvement) override {
    QueueImprovementAt(PlanetTile{row, column}, improvement);
  }
  void QueueImprovementAt(const PlanetTile& tile, IPlanetImprovement* improvement) override;
  void QueueImprovementFirst(LONG row, LONG column, IPlanetImprovement* improvement) override {
    QueueImprovementFirstAt(PlanetTile{row, column}, improvement);
  }
  void QueueImprovementFirstAt(const PlanetTile& tile, IPlanetImprovement* improvement) override;
  void RemoveQueueEntry(IPlanetImprovement* entry) override;
  void MoveQueueEntry(IPlanetImprovement* entry, LONG steps) override;
  void MoveQueueEntryToFront(IPlanetImprovement* entry) override { MoveQueueEntry(entry, GetQueueSize()); }
  void CopyQueue(std::vector<IPlanetImprovement*>& out) override;
  void CancelQueuedOfRecord(IPlanetImprovement* improvement) override;
  void ClearQueue() override;
  void QueueUpgrades(IPlanetImpDBRecord* record) override;
  void QueueEnhancement(IPlanetImpDBRecord* record) override;
  LONG ApplyEnhancementLevel(LONG level) override;
  LONG SumCompletedFood() override { return SumCompleted("Food"); }
  LONG SumCompletedMaintenance() override { return SumCompleted("Maintenance"); }
  bool AddProductionToCurrent(LONG amount) override;
  void Clear() override;
  void ApplyOwnerEffects() override;
  std::string GetColorSchemeName() override;
  std::string GetHeightMapName() override { return m_HeightMapName; }
  bool GetColorSchemeColor(BYTE* red, BYTE* green, BYTE* blue) override;
  bool PickSchemeText(std::string& name, std::string& text) override;
  void GetUsableElevationRange(float* low, float* high) override;
  void Generate(classPlanet* planet, const SurfaceSize& size, LONG parameter) override;
  // Generate from inputs taken of the planet earlier, reading nothing of the
  // planet and writing nothing to it: the usable tiles it made are returned
  // instead of stored in the planet. Generate is this with the planet's
  // inputs of the moment, the count then stored.
  LONG GenerateFrom(classPlanet* planet, const SurfaceGenerationInputs& inputs, const SurfaceSize& size,
                    LONG parameter);
  bool PlaceAgent(LONG row, LONG column, LONG player) override;
  bool RecallAgent(LONG row, LONG column, LONG player, LONG target) override;
  bool HasAgent(LONG row, LONG column) override;
  LONG GetAgentOwner(LONG row, LONG column) override;
  bool ExpelAgent(LONG row, LONG column) override;
  void SetAgentHighlight(bool on) override { m_bAgentHighlight = on; }

 protected:
  // A fresh seed from the shared counter, taken under the height-field
  // lock (the counter is shared with every thread making surfaces).
  static DWORD MakeGuardedSeed();

  bool IsInside(LONG row, LONG column) const {
    return row >= 0 && row < m_lRows && column >= 0 && column < m_lColumns;
  }
  // The tile; only for a row and column inside the grid.
  SurfaceTile& TileAt(LONG row, LONG column) {
    return m_Tiles[static_cast<size_t>(row * m_lColumns + column)];
  }
  // Releases the old tiles' improvements and makes rows x columns zeroed
  // tiles (negative sizes count as 0).
  void RebuildGrid(LONG rows, LONG columns);
  void ClearTile(SurfaceTile& tile, bool full);
  // Every change of a tile's improvement pointer calls this.
  void TileImprovementsChanged() { ++m_TileImprovementChanges; }
  LONG SumCompleted(const char* property);
  // Releases every queue entry and the current entry.
  void ReleaseQueue();
  // Makes the height field from the planet's RAW height map, else from the
  // index, else by midpoint displacement, and names it.
  void GenerateHeightField();
  // Generation up to the bonuses: the description, the height field and,
  // into tiles (scratch tiles when null), the terrain and lock levels, with
  // the usable tiles listed; draws nothing from the rule generator. Returns
  // the description generator's state, from which the bonus draws go on.
  DWORD GenerateTerrain(LONG rows, LONG columns, LONG parameter, std::vector<SurfaceTile>* tiles,
                        std::vector<PlanetTile>* usableTiles, LONG* madeUsable);
  // SmoothTileArea with the generation parameter given.
  void SmoothCells(LONG row, LONG column, LONG parameter, float scaleX, float scaleY, float weight);

  // ---- Placement (planet_surface_place.cpp)
  // The planet owner's empire, null without one.
  classCivilization* GetOwnerEmpire() const;
  bool CanBuildAtStep(IPlanetImpDBRecord* record, const PlanetTile& tile, LONG step);
  // Whether a name of the upgrade chain from start has reached limit; the
  // walk stops (logged, answering no) where the chain loops.
  bool IsChainAtLimit(const std::string& start, LONG limit, const char* owner);
  void ChangePlacementCount(IPlanetImprovement* improvement, LONG change);
  void UpdateOwnerSpecialIds(IPlanetImprovement* improvement, bool placed);
  // The owner's cheap-industry ability, applied to an improvement's cost.
  void ApplyCheapIndustry(IPlanetImprovement* improvement);
  // The score of a standing improvement's property for the tile searches;
  // none when another improvement is queued there or the value is 0.
  std::optional<long long> ImprovementScore(const PlanetTile& tile, IPlanetImprovement* standing,
                                            const char* property);
  PlanetTile FindAgentTile(const char* property, LONG kind, bool held);

  // ---- The queue (planet_surface_queue.cpp)
  void ReleaseCurrentEntry();
  // The front becomes the current entry when it is not already.
  void RefreshCurrentEntry();
  // A cancelled entry leaves its tile (an upgrade's finished improvement
  // stays) and gives back its count.
  void DropCancelledEntry(IPlanetImprovement* entry);
  // The standing improvement's name lies on the entry's upgrade chain.
  bool IsUpgradeOfStanding(IPlanetImprovement* entry, IPlanetImprovement* standing);

  // ---- Agents (planet_surface_agents.cpp)
  // The colony takes the tile improvement's share back (restore) or loses it.
  void ChangeColonyShare(LONG row, LONG column, bool restore);
  void CountAgentOf(LONG player, LONG change);

  DWORD m_dwSeed = 0;
  bool m_bGenerated = false;
  bool m_bAgentHighlight = false;
  LONG m_lRows = 0;
  LONG m_lColumns = 0;
  std::vector<SurfaceTile> m_Tiles;  // row after row
  std::map<std::string, LONG> m_PlacementCounts;
  IPlanetImprovement* m_pCurrentEntry = nullptr;  // one reference held
  std::deque<IPlanetImprovement*> m_Queue;        // one reference per entry
  classPlanet* m_pPlanet = nullptr;               // borrowed
  // While GenerateFrom runs: what it generates from, in place of the planet.
  const SurfaceGenerationInputs* m_pInputs = nullptr;
  std::string m_DescriptionName;
  std::unique_ptr<CHeightField> m_pHeightField;
  bool m_bHeightFieldDue = false;  // loaded without one: made on first ask
  LONG m_lGenerateParam = 0;
  std::string m_HeightMapName;
  // Counts changes of the tiles' improvement pointers; the named lookup
  // below is valid while its stamp equals it.
  std::uint64_t m_TileImprovementChanges = 0;
  std::uint64_t m_NamedStamp = ~std::uint64_t{0};
  std::string m_NamedName;
  std::vector<NamedImprovement> m_Named;
};

// The terrain picture of a tile for the planet screen: the colour scheme's
// picture when the graphics know one and the file exists, else the terrain
// code's own picture (its registered path, else the built path).
std::string GetTerrainQueryImage(IPlanetSurface* surface, LONG row, LONG column);
