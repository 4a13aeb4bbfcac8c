// CSectorMapper: the spatial index of the galaxy map.
//
// It knows the tile grid's geometry, keeps every map object filed under the
// sector it stands in (one map per kind from sector key to objects, under one key
// in insertion order), one ship list per tile, the blocked tiles that
// placement and path finding avoid, the queue of tiles whose ship stack must
// be redrawn, the deferred-update flags of the zone-of-control map and the
// range grid, the starbase list, and the local player's fog of war
// (classVisibilityGrid). Queries over the index and path finding are in
// sector_mapper_<topic>.cpp; the range grid (CRangeGrid, range_grid.h) and
// the zone-of-control map (CZOCMap, zoc_map.h) are members.
//
// Units: a tile is 100 world units square, a sector 15 x 15 tiles. A world
// point's tile is (truncate(x) / 100, truncate(y) / 100) with an unsigned
// division, so negative coordinates land far outside the grid. Every
// per-tile grid is indexed [col][row]. A sector key is (row << 16) |
// (col & 0xFFFF), NO_SECTOR_KEY for none.
//
// Ownership: one instance for the whole run, g_pSectorMapper, created by
// the galaxy's size set-up. The maps never own their objects; every object
// keeps a borrowed pointer to the mapper.
//
// Threads: the main thread registers and removes objects and runs the
// deferred updates; the AI worker reads the index through the queries and
// searches paths. Both hold the game-state lock (core/game_state_lock.h)
// while they do. A* searches keep their state in the searching thread's own
// workspace (galaxy/astar.h), never in the mapper. The random picks draw
// from the calling thread's crt_rand stream.
//
// Undefined: registering an object whose mapper is another instance.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "galaxy/astar.h"
#include "galaxy/sector_object_map.h"
#include "objects/object_types.h"
#include "platform/win_types.h"

class CAsteroidField;
class CAsteroidFieldMiningBase;
class CFleet;
class QVObject;
class classAnomaly;
class classGalaxy;
class classPlanet;
class classRallyPoint;
class classResource;
class classStar;
class classStarShip;
class classVisibilityGrid;
class CRangeGrid;
class CZOCMap;
class MemBuffer;

class CSectorMapper {
 public:
  // The ten spatial maps, in their order.
  enum SpatialMap {
    MAP_SHIPS,
    MAP_STARS,
    MAP_PLANETS,
    MAP_ANOMALIES,
    MAP_STARBASES,
    MAP_RESOURCES,
    MAP_RALLY_POINTS,
    MAP_ASTEROID_FIELDS,
    MAP_MINING_BASES,
    MAP_OTHER,
    MAP_COUNT
  };
  // Per kind: objects by sector key, in filing order under each key.
  using ObjectMap = SectorObjectMap;
  using TileKey = std::pair<LONG, LONG>;  // (col, row)

  CSectorMapper();
  ~CSectorMapper();
  CSectorMapper(const CSectorMapper&) = delete;
  CSectorMapper& operator=(const CSectorMapper&) = delete;

  // ---- Geometry (no side effects)
  DWORD WorldXToTile(DWORD x) const { return x / m_dwTileWidth; }
  DWORD WorldYToTile(DWORD y) const { return y / m_dwTileHeight; }
  DWORD TileXToWorld(DWORD col) const { return col * m_dwTileWidth; }
  DWORD TileYToWorld(DWORD row) const { return row * m_dwTileHeight; }
  // The tile's corner.
  WorldPoint TileToWorld(LONG col, LONG row) const;
  DWORD WorldXToSector(DWORD x) const { return x / m_dwTileWidth / m_dwTilesPerSectorX; }
  DWORD WorldYToSector(DWORD y) const { return y / m_dwTileHeight / m_dwTilesPerSectorY; }
  DWORD TileXToSector(DWORD col) const { return col / m_dwTilesPerSectorX; }
  DWORD TileYToSector(DWORD row) const { return row / m_dwTilesPerSectorY; }
  DWORD WorldXToTileInSector(DWORD x) const { return (x / m_dwTileWidth) % m_dwTilesPerSectorX; }
  DWORD WorldYToTileInSector(DWORD y) const { return (y / m_dwTileHeight) % m_dwTilesPerSectorY; }
  DWORD SectorXToWorld(DWORD sx) const { return m_dwTilesPerSectorX * m_dwTileWidth * sx; }
  DWORD SectorYToWorld(DWORD sy) const { return m_dwTilesPerSectorY * m_dwTileHeight * sy; }
  bool IsValidTile(LONG col, LONG row) const;
  bool IsPointOnMap(const WorldPoint& point) const;
  // Moves a coordinate that lies off the map half a tile inside its edge.
  void ClampToMap(WorldPoint& point) const;
  // NO_SECTOR_KEY for a negative sector or one past the count (a sector equal
  // to the count is still keyed, as the design does).
  LONG GetSectorKey(LONG sx, LONG sy) const;
  LONG GetSectorKeyAtPoint(const WorldPoint& point) const;
  static void SplitSectorKey(LONG key, LONG& sx, LONG& sy);
  // The tile of a world point (unsigned division of the truncated values).
  LONG PointToTileX(const WorldPoint& point) const;
  LONG PointToTileY(const WorldPoint& point) const;

  DWORD GetTileWidth() const { return m_dwTileWidth; }
  DWORD GetTileHeight() const { return m_dwTileHeight; }
  DWORD GetTilesPerSectorX() const { return m_dwTilesPerSectorX; }
  DWORD GetTilesPerSectorY() const { return m_dwTilesPerSectorY; }
  DWORD GetSectorsAcross() const { return m_dwSectorsX; }
  DWORD GetSectorsDown() const { return m_dwSectorsY; }
  DWORD GetWorldWidth() const { return m_dwWorldWidth; }
  DWORD GetWorldHeight() const { return m_dwWorldHeight; }
  LONG GetColumns() const { return static_cast<LONG>(m_dwTilesPerSectorX * m_dwSectorsX); }
  LONG GetRows() const { return static_cast<LONG>(m_dwTilesPerSectorY * m_dwSectorsY); }

  // ---- Set-up and deferred updates
  // Stores the geometry, derives sector and world sizes and resizes every
  // per-tile store and the fog of war (coarse blocks of one sector).
  void SetDimensions(DWORD tileW, DWORD tileH, DWORD perSectorX, DWORD perSectorY, DWORD sectorsX,
                     DWORD sectorsY);
  void SetHeuristicWeights(LONG w0, LONG w1, LONG w2, LONG w3, LONG w4);
  void SetAStarParams(LONG p0, LONG p1, LONG p2, LONG p3, LONG p4, LONG p5);
  // Between games: empties the index, the tile lists, the blocked tiles and
  // the starbase list and resets the last click point; geometry, grids and
  // flags stay until the next set-up.
  void Clear();
  // The view rectangle in world units.
  void SetViewRect(LONG minX, LONG maxY, LONG maxX, LONG minY);
  void GetViewRect(LONG& maxY, LONG& minY, LONG& minX, LONG& maxX) const;
  void SetZOCDirty(bool dirty) { m_bZOCDirty = dirty; }
  bool NeedsZOCUpdate() const { return m_bZOCDirty && !m_bUpdatesHeld; }
  bool IsZOCDirty() const { return m_bZOCDirty; }
  // Sets one slot's range flag, or all 36 for a slot above 35.
  void SetCivUpdateFlag(bool value, LONG slot);
  bool GetCivUpdateFlag(LONG slot) const;
  bool NeedsRangeUpdate() const { return m_bAnyRangeFlag && !m_bUpdatesHeld; }
  void SetUpdatesHeld(bool held) { m_bUpdatesHeld = held; }
  bool AreUpdatesHeld() const { return m_bUpdatesHeld; }
  // Every starbase ship on the map and not removed, in registration order.
  const std::vector<classStarShip*>& GetStarbaseList() const { return m_Starbases; }
  void GetStarbaseList(std::vector<classStarShip*>::const_iterator& begin,
                       std::vector<classStarShip*>::const_iterator& end) const;

  classVisibilityGrid& GetVisibilityGrid() { return *m_pVisibility; }
  const classVisibilityGrid& GetVisibilityGrid() const { return *m_pVisibility; }
  CRangeGrid& GetRangeGrid() { return *m_pRangeGrid; }
  const CRangeGrid& GetRangeGrid() const { return *m_pRangeGrid; }
  CZOCMap& GetZOCMap() { return *m_pZOCMap; }
  const CZOCMap& GetZOCMap() const { return *m_pZOCMap; }
  // Recomputes the range channels: with -1 every flagged one (slots 0..13)
  // and the any-range flag is cleared; with a flagged slot only that one.
  void UpdateRangeGrid(LONG slot);

  // ---- Zones of control and the saved grids (sector_mapper_zoc.cpp)
  // Rebuilds the zone-of-control map: every planet, then every starbase, of
  // a major empire still in the game is a source of its owner; then border
  // bits and outlines. Clears the dirty flag and tells the galaxy map
  // (MAP_MSG_ZOC_UPDATED). Logs "Updating ZOC.".
  void UpdateZOC(classGalaxy* galaxy);
  // The planets' sources: influence s > 0 gives radius max(minRadius,
  // s^0.75).
  void AddPlanetInfluence(classGalaxy* galaxy, float minRadius);
  // The "ZOC Map" and "FOW Map" section bodies, each one length-prefixed
  // record; the Save calls return the body length (SaveFOWMap 0 when it
  // writes nothing).
  DWORD SaveZOCMap(MemBuffer* buffer) const;
  DWORD SaveFOWMap(MemBuffer* buffer) const;
  // Read a body written by the Save calls (size bytes at data, without the
  // length word); bytesRead (may be null) receives the bytes taken. 0 when
  // loaded, 1 when the grid does not exist; SECTION_REFUSED (logged, the
  // grid unchanged) for a body that does not fit this map: other sizes,
  // counts past the end, tiles outside the grid, a tile listed twice, a
  // radius that is not finite, negative or above what the rules make.
  static constexpr LONG SECTION_REFUSED = 2;
  // The galaxy-map message that the zones were rebuilt (the map as
  // parameter).
  static constexpr DWORD MAP_MSG_ZOC_UPDATED = 1054;
  // The largest radius the rules give a zone source and a sensor circle.
  static constexpr float MAX_ZOC_RADIUS = 128.0f;
  static constexpr float MAX_SENSOR_RADIUS = 45.0f;
  LONG LoadZOCMap(const void* data, DWORD size, DWORD* bytesRead, DWORD version);
  // The same checks and results, but the sources are only kept, not
  // painted: a file that holds the zones' own record replaces every tile
  // right after. PaintDeferredZOCMap paints what was kept (when nothing
  // replaced it); DropDeferredZOCMap forgets it (the record replaced it).
  LONG LoadZOCMapDeferred(const void* data, DWORD size, DWORD* bytesRead, DWORD version);
  void PaintDeferredZOCMap();
  void DropDeferredZOCMap();
  LONG LoadFOWMap(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

  // ---- A* path finding (sector_mapper_path.cpp, galaxy/astar.h)
  // The search from start to target with the caller's step cost, on the
  // calling thread's workspace; the field is clean again when it returns
  // (a caller that walks the field back uses a CAStarSearch scope instead).
  // 0 when it succeeded, 1 when it failed; best (may be null) receives the
  // expanded node from which the tile nearest the target was reached.
  LONG CalcAStarPath(void* context, LONG startCol, LONG startRow, AStarStepCostFn stepCost, LONG targetCol,
                     LONG targetRow, LONG flags, AStarNode* best, DWORD limit, LONG maxNodes);
  // The octile estimate with the five weights; 0 with ASTAR_FLAG_UNIFORM_COST.
  // Inline: the search asks it for every tile it opens.
  DWORD EstimateCost(LONG dCol, LONG dRow, LONG dZ, LONG flags) const {
    if (flags & ASTAR_FLAG_UNIFORM_COST) return 0;
    const LONG a = dCol < 0 ? -dCol : dCol;
    const LONG b = dRow < 0 ? -dRow : dRow;
    const LONG z = dZ < 0 ? -dZ * m_HeuristicWeights[0] : dZ * m_HeuristicWeights[1];
    const LONG estimate = a > b ? (a - b) * m_HeuristicWeights[3] + b * m_HeuristicWeights[4] + z
                                : (b - a) * m_HeuristicWeights[2] + a * m_HeuristicWeights[4] + z;
    return static_cast<DWORD>(estimate);
  }
  // The default step cost: 0 into the search's target, 31 off the grid or
  // into a blocked tile, else 2 straight or 3 diagonal plus 1 for each axis
  // that moves against the start-to-target direction.
  DWORD GetStepCost(LONG fromCol, LONG fromRow, LONG toCol, LONG toRow, LONG angle) const;
  // The blocked tiles, one byte a tile ([col][row] as col * rows + row,
  // 1 blocked), for a search that prices the default step cost itself.
  const std::vector<BYTE>& GetBlockedGrid() const { return m_BlockedGrid; }
  static DWORD DefaultStepCostCallback(void* context, CSectorMapper* mapper, LONG fromCol, LONG fromRow,
                                       LONG toCol, LONG toRow, LONG angle, LONG flags);
  // The whole path from target back to start (both included, at most 601
  // tiles) over the stars, planets and anomalies as obstacles; E_FAIL for
  // start = target, no path, or a walk back of more than 600 steps.
  HRESULT BuildPath(LONG startCol, LONG startRow, LONG targetCol, LONG targetRow, std::vector<TileKey>& path);
  // The calling thread's cost field at a tile; unvisited outside the grid.
  DWORD GetPathCost(LONG col, LONG row) const;
  // Restores every cell the calling thread's last search touched.
  void ResetCostField(LONG col, LONG row);
  // Every cell of the calling thread's field unvisited.
  void ClearCostField();
  bool AreAStarValuesSet() const { return m_AStarParams[3] != -1; }
  // The value of a cell no search has reached.
  DWORD GetUnvisitedCost() const;
  // Start and target of the calling thread's search under way (or last).
  void GetSearchStart(LONG& col, LONG& row) const;
  void GetSearchTarget(LONG& col, LONG& row) const;

  // ---- Registration, one pair per kind
  void RegisterShip(classStarShip* ship);
  void RemoveShip(classStarShip* ship);
  void RegisterStar(classStar* star);
  void RemoveStar(classStar* star);
  void RegisterPlanet(classPlanet* planet);
  void RemovePlanet(classPlanet* planet);
  void RegisterAnomaly(classAnomaly* anomaly);
  // Also takes the anomaly off the map.
  void RemoveAnomaly(classAnomaly* anomaly);
  void RegisterResource(classResource* resource);
  void RemoveResource(classResource* resource);
  void RegisterRallyPoint(classRallyPoint* point);
  void RemoveRallyPoint(classRallyPoint* point);
  // Filed only while the field has no mining base (the base takes its place);
  // the key is recorded either way.
  void RegisterAsteroidField(CAsteroidField* field);
  void RemoveAsteroidField(CAsteroidField* field);
  void RegisterMiningBase(CAsteroidFieldMiningBase* base);
  void RemoveMiningBase(CAsteroidFieldMiningBase* base);
  // Any other map object: filed by its tile, nowhere when off the map.
  void RegisterObject(QVObject* object);

  // The spatial map of a kind, for the queries.
  const ObjectMap& GetSpatialMap(SpatialMap which) const { return m_Maps[which]; }

  // ---- Change counts, for tables made from what stands in a sector
  // Each sector of the grid counts the changes to what stands in it: an
  // object filed under its key or taken out of it in any spatial map, and a
  // move of an object filed under it. A table worked out from a sector's
  // objects (the path searches' tiles with something near) stays valid
  // while the sector's count is the one it was made at. The index id is new
  // whenever the index is emptied or the grid resized, and no two mappers
  // share one, so a table of another index is never taken for current.
  std::uint64_t GetIndexId() const { return m_IndexId; }
  // One count per sector of the grid, row by row; valid until the grid is
  // resized.
  const std::uint64_t* GetSectorChangeCounts() const { return m_SectorChanges.data(); }
  // An object filed under the key has moved (QVObject::SetPosition); keys
  // off the grid count nothing.
  void NoteSectorChanged(LONG key);

  // ---- Blocked tiles
  bool IsBlocked(LONG col, LONG row) const;
  // Radius > 0: every valid tile of the square; radius <= 0: the tile alone,
  // even off the grid.
  void BlockTiles(LONG col, LONG row, LONG radius);
  void BlockTilesAround(const QVObject* object, LONG radius);
  void ClearBlocked();
  // Blocks round every object on the map that is not removed (ships, stars,
  // planets, anomalies, resources, asteroid fields, mining bases) over the
  // whole map (NO_SECTOR_KEY) or one sector.
  void RebuildBlocked(LONG sectorKey, LONG radius);
  // Blocks the tiles of the stars and planets on the map and not removed and
  // of the anomalies on the map (before each path search).
  void RebuildPathBlockers();
  size_t GetBlockedCount() const { return m_Blocked.size(); }

  // ---- Per-tile ship lists and the stack display
  // Appends a ship that is not removed to the list of the tile it records.
  void AddShipToTile(classStarShip* ship);
  void RemoveShipFromTile(classStarShip* ship);
  const std::vector<classStarShip*>* GetTileShips(LONG col, LONG row) const;
  // Queues a tile once for the stack refresh.
  void QueueTileRefresh(LONG col, LONG row);
  void RefreshDirtyTiles();
  // Shows the top ship of the tile's stack and hides the others.
  void RefreshTileShips(LONG col, LONG row);
  const std::deque<TileKey>& GetDirtyTiles() const { return m_DirtyTiles; }

  // ---- Queries (sector_mapper_query.cpp)
  // Every query narrows its search to one sector's range of a spatial map
  // (nine sectors for the "near" searches) or to one tile's ship list, then
  // tests each candidate. "At the tile" is the candidate's max-metric tile
  // distance 0 to the point (or tile); "on the map" is its state flag;
  // "alive" (ships) is UpdateHitPoints above 0.
  using ObjectRange = std::pair<ObjectMap::const_iterator, ObjectMap::const_iterator>;
  using ShipFilter = std::function<bool(classStarShip*)>;
  struct TileRect {
    LONG col0, row0, col1, row1;
  };

  // Per-kind lookups at a point: the nth (1 = first) object of the kind on
  // the map and at the point's tile, in filing order; with tag every
  // counted object gets its tag flag. Fewer than nth: null, and nth
  // receives the number counted.
  classStarShip* GetShipAtPoint(const WorldPoint& point, LONG& nth, bool tag) const;
  classStarShip* GetStarbaseAtPoint(const WorldPoint& point, LONG& nth, bool tag) const;
  classStar* GetStarAtPoint(const WorldPoint& point, LONG& nth, bool tag) const;
  classPlanet* GetPlanetAtPoint(const WorldPoint& point, LONG& nth, bool tag) const;
  classAnomaly* GetAnomalyAtPoint(const WorldPoint& point, LONG& nth, bool tag) const;
  classResource* GetResourceAtPoint(const WorldPoint& point, LONG& nth, bool tag) const;
  classRallyPoint* GetRallyPointAtPoint(const WorldPoint& point, LONG& nth, bool tag) const;
  CAsteroidField* GetAsteroidFieldAtPoint(const WorldPoint& point, LONG& nth, bool tag) const;
  CAsteroidFieldMiningBase* GetMiningBaseAtPoint(const WorldPoint& point, LONG& nth, bool tag) const;
  // The nth ship at the tile, else the first star, planet, anomaly,
  // resource, rally point, asteroid field, mining base there; n receives
  // the sum of what the ship, star, planet and anomaly lookups counted.
  QVObject* GetObjectAtPoint(const WorldPoint& point, LONG& n, bool tag) const;
  QVObject* GetObjectOnTile(LONG col, LONG row, LONG& n, bool tag) const;
  // What the cursor shows on a tile: star, planet, anomaly, resource, mining
  // base, asteroid field, ship, else the local player's rally point.
  QVObject* GetTopObjectAtPoint(const WorldPoint& point) const;
  CAsteroidField* GetAsteroidFieldOnTile(LONG col, LONG row) const;
  CAsteroidFieldMiningBase* GetMiningBaseOnTile(LONG col, LONG row) const;
  CAsteroidField* GetAsteroidFieldAt(const WorldPoint& point) const;
  CAsteroidFieldMiningBase* GetMiningBaseAt(const WorldPoint& point) const;
  // owner -1: the local player.
  classRallyPoint* GetRallyPointOnTile(LONG col, LONG row, LONG owner) const;
  classRallyPoint* GetRallyPointAt(const WorldPoint& point, LONG owner) const;
  ObjectRange GetShipsInSector(LONG sectorKey) const;
  ObjectRange GetStarbasesInSector(LONG sectorKey) const;
  ObjectRange GetStarsInSector(LONG sectorKey) const;
  ObjectRange GetPlanetsInSector(LONG sectorKey) const;

  // Collections. owner -1 takes every owner. Each appends and returns the
  // number appended, except GetShipsOnTile/AtPoint, which fill the list.
  LONG GetObjectsAtPoint(const WorldPoint& point, std::vector<QVObject*>& objects, LONG owner,
                         bool onMapOnly) const;
  LONG GetShipsOnTile(LONG col, LONG row, std::vector<classStarShip*>& ships, LONG owner,
                      bool onMapOnly) const;
  LONG GetShipsAtPoint(const WorldPoint& point, std::vector<classStarShip*>& ships, LONG owner,
                       bool onMapOnly) const;
  LONG GetFleetsAtPoint(const WorldPoint& point, std::vector<CFleet*>& fleets, LONG owner) const;
  LONG GetFleetsOnTile(LONG col, LONG row, std::vector<CFleet*>& fleets, LONG owner) const;
  // The other live ships on the map within maxDistance tiles of the object,
  // in its sector and the eight around it; filter may be empty.
  LONG GetShipsNear(const QVObject* object, LONG maxDistance, const ShipFilter& filter,
                    std::vector<classStarShip*>& ships) const;
  // The first other live ship on the map of a slot below 36 within the
  // ship's sensor range, its own sector searched first; null when none.
  classStarShip* FindShipInSensorRange(classStarShip* ship, const ShipFilter& filter) const;

  // The encounter tests of a moving ship at the point of its step: each
  // calls the ship's handler, in the ship's encounter mode, for the first
  // object of its kind on the map at the point's tile (ships: the target
  // CheckShipEncounter picks). Nothing for a ship that is not alive.
  void CheckShipEncounter(classStarShip* ship, const WorldPoint& point);
  void CheckStarEncounter(classStarShip* ship, const WorldPoint& point);
  void CheckPlanetEncounter(classStarShip* ship, const WorldPoint& point);
  void CheckAnomalyEncounter(classStarShip* ship, const WorldPoint& point);
  void CheckResourceEncounter(classStarShip* ship, const WorldPoint& point);
  // Only the ship's own target rally point of its own owner.
  void CheckRallyPointEncounter(classStarShip* ship, const WorldPoint& point);
  void CheckAsteroidFieldEncounter(classStarShip* ship, const WorldPoint& point);
  void CheckMiningBaseEncounter(classStarShip* ship, const WorldPoint& point);
  // The kinds of the encounter tests, for CheckEncounters.
  enum MeetKind {
    MEET_PLANET,
    MEET_SHIP,
    MEET_STAR,
    MEET_ANOMALY,
    MEET_RESOURCE,
    MEET_RALLY_POINT,
    MEET_ASTEROID_FIELD,
    MEET_MINING_BASE
  };
  // Several encounter tests at one point, in the order given, each after the
  // first only while the ship's stop flag is clear. The ship's life is asked
  // once and the point's sector found once: the step cost of a path search
  // runs five tests on every tile it prices.
  void CheckEncounters(classStarShip* ship, const WorldPoint& point, std::initializer_list<MeetKind> kinds);
  // The same for a ship the caller knows to be alive, with the point's
  // sector key already known (the step cost's form). True when any test
  // met something, whose handler may have changed game state; false when
  // nothing was met and nothing changed.
  bool CheckEncountersOfLiveShip(classStarShip* ship, const WorldPoint& point, LONG sectorKey,
                                 std::initializer_list<MeetKind> kinds);
  // The order of foreign ships a moving ship considers: combat value (its
  // integer part), then hit points, both ascending.
  static bool CompareEncounterTargets(classStarShip* a, classStarShip* b);
  // A ship of another owner than the object's on its tile; with tag each
  // such ship gets its tag flag.
  bool HasOtherOwnerShipOnTile(const QVObject* object, bool tag) const;
  // The first neighbouring direction (0..7) free of foreign ships and
  // stars, anomalies and resources; DIRECTION_NONE when all are taken.
  LONG FindFreeDirection(const classStarShip* ship) const;
  // Fills the ship's target fields from what stands at the point's tile; a
  // field with nothing found keeps its value.
  void FindShipTargetsAtPoint(const WorldPoint& point, classStarShip* ship) const;

  // The interface's clicks and views.
  // Repeated clicks on one tile hand out its objects in turn.
  QVObject* SelectNextObjectAtPoint(const WorldPoint& point);
  void ResetClickCycle(LONG sectorKey);
  // Shows and hides what the local player now sees in the sectors.
  void RefreshVisibilityInSectors(LONG sx0, LONG sy0, LONG sx1, LONG sy1);
  // Clears the tag flag (the next-unit visited flag) of the ships in the
  // object's sector, of every ship for null.
  void ClearShipTags(const QVObject* object);
  void ClearShipVisitedFlags(const QVObject* object);

  // Free tiles: not in the blocked-tile map. Draws come from the calling
  // thread's crt_rand, in the order the rules fix.
  // A random free tile of the sector (the whole grid for NO_SECTOR_KEY), at
  // most 1001 draws; false with the area's first tile when none.
  bool GetRandomFreeTile(LONG& col, LONG& row, LONG sectorKey) const;
  // The first valid free tile on the square ring of the radius, (-1, -1)
  // when none (always for radius 0).
  TileKey FindFreeTileInRing(LONG col, LONG row, LONG radius) const;
  // The same, on tiles whose zone owner is nobody (player -1) or another
  // player than the given one; NO_ZOC_TEST skips the zone test.
  static constexpr LONG NO_ZOC_TEST = -2;
  TileKey FindFreeTileInRingByZOC(LONG col, LONG row, LONG radius, LONG player) const;
  // A uniformly drawn free tile of the rectangle (the grid's part of it);
  // false when none.
  bool PickRandomFreeTileInRect(LONG& col, LONG& row, LONG col0, LONG row0, LONG col1, LONG row1) const;
  // The same over the rectangle's tiles whose Manhattan distance to the
  // centre lies between minDistance and maxDistance.
  bool PickRandomFreeTileInBand(TileKey& tile, TileKey centre, LONG maxDistance, const TileRect& rect,
                                LONG minDistance) const;

  // ---- Zones of control and the range grid
  // The slot owning the tile's zone of control (GetZOCMap); -1 for nobody's
  // and outside the map.
  LONG GetZOCOwner(LONG col, LONG row) const;
  // The range grid keeps one channel per slot below RANGE_CHANNELS.
  static constexpr LONG RANGE_CHANNELS = 14;
  // The tile's distance in tiles to the channel's nearest supply source
  // (GetRangeGrid); 999999.0 (out of reach) outside the grid, for a channel
  // above 13, and until the channel is first updated.
  float GetRange(LONG col, LONG row, LONG channel) const;

 private:
  // Registration of one kind other than ships into its spatial map.
  void RegisterInMap(SpatialMap which, QVObject* object, bool insert);
  void RemoveFromMap(SpatialMap which, QVObject* object);
  // Every change to a spatial map goes through these two, so that the
  // sector's change count follows it.
  void EraseEntry(SpatialMap which, LONG key, QVObject* object);
  void FileEntry(SpatialMap which, LONG key, QVObject* object);
  // A new index id for the mapper (the index emptied or the grid resized).
  void RenewIndexId();
  // The key of the sector of a tile, with GetSectorKey's bounds.
  LONG TileSectorKey(LONG col, LONG row) const;
  std::vector<classStarShip*>* TileList(LONG col, LONG row);
  void BlockObjectsOf(SpatialMap which, LONG sectorKey, LONG radius);
  void MarkBlocked(LONG col, LONG row);
  // One encounter test at a point filed under key; the ship is alive. True
  // when something was met (its handler may have run).
  bool MeetAt(MeetKind kind, classStarShip* ship, const WorldPoint& point, LONG key);
  bool MeetShipAt(classStarShip* ship, const WorldPoint& point, LONG key);

  DWORD m_dwTileWidth = 1;
  DWORD m_dwTileHeight = 1;
  DWORD m_dwTilesPerSectorX = 1;
  DWORD m_dwTilesPerSectorY = 1;
  DWORD m_dwSectorsX = 0;
  DWORD m_dwSectorsY = 0;
  DWORD m_dwSectorWidth = 1;
  DWORD m_dwSectorHeight = 1;
  DWORD m_dwWorldWidth = 0;
  DWORD m_dwWorldHeight = 0;
  // Largest y, smallest y, smallest x, largest x of the visible area.
  LONG m_ViewRect[4] = {};
  // The first three are stored only; the fourth is -1 until set; the cost
  // field's unvisited value is the fifth shifted right by the sixth.
  LONG m_AStarParams[6] = {0, 0, 0, -1, 0, 0};
  // The pool's defaults until the galaxy's set-up (1, 1, 2, 2, 3).
  LONG m_HeuristicWeights[5] = {1, 3, 2, 2, 3};
  std::map<TileKey, LONG> m_Blocked;  // ordered by col, then row; value 1
  // The blocked tiles of the grid again, [col][row] as col * rows + row, so
  // that the default step cost asks in constant time; rebuilt from
  // m_Blocked when the grid is resized.
  std::vector<BYTE> m_BlockedGrid;
  WorldPoint m_LastClickPoint{-1.0f, -1.0f, 0.0f};
  std::unique_ptr<classVisibilityGrid> m_pVisibility;
  std::unique_ptr<CZOCMap> m_pZOCMap;
  // The sources of a "ZOC Map" section whose paint was put off.
  struct ZOCSource {
    SHORT col, row;
    LONG channel;
    float influence, radius;
  };
  std::vector<ZOCSource> m_DeferredZOC;
  bool m_bZOCDeferred = false;
  LONG ReadZOCMap(const void* data, DWORD size, DWORD* bytesRead, std::vector<ZOCSource>& sources);
  void PaintZOCSources(const std::vector<ZOCSource>& sources);
  std::unique_ptr<CRangeGrid> m_pRangeGrid;
  bool m_bZOCDirty = false;
  bool m_bAnyRangeFlag = false;
  bool m_RangeFlags[NUM_CIV_SLOTS] = {};
  bool m_bUpdatesHeld = false;
  std::vector<classStarShip*> m_Starbases;
  ObjectMap m_Maps[MAP_COUNT];
  // Per sector of the grid, row by row: changes to what stands in it.
  std::vector<std::uint64_t> m_SectorChanges;
  std::uint64_t m_IndexId = 0;
  // [col][row] as one vector: index col * rows + row.
  std::vector<std::vector<classStarShip*>> m_TileShips;
  std::deque<TileKey> m_DirtyTiles;
  // Per tile of the grid: queued in m_DirtyTiles.
  std::vector<BYTE> m_TileQueued;
};

// The one sector mapper of the run (null until the first galaxy size is
// set).
extern CSectorMapper* g_pSectorMapper;
