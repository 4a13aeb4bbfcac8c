// CSectorMapper: geometry, set-up, registration, blocked tiles, per-tile
// ship lists and the stack display.
#include "galaxy/sector_mapper.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "galaxy/galaxy_units.h"
#include "galaxy/range_grid.h"
#include "galaxy/zoc_map.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/qv_object.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

CSectorMapper* g_pSectorMapper = nullptr;

namespace {
// Index ids of every mapper of the run: tests make many mappers, and a
// thread's search tables outlive them.
std::atomic<std::uint64_t> g_NextIndexId{1};
}  // namespace

// The three grids exist from here on but are sized in SetDimensions, together with the per-tile
// and per-sector arrays.
CSectorMapper::CSectorMapper()
    : m_pVisibility(std::make_unique<classVisibilityGrid>()),
      m_pZOCMap(std::make_unique<CZOCMap>()),
      m_pRangeGrid(std::make_unique<CRangeGrid>()) {
  RenewIndexId();
}

// The atomic increment gives each call its own number, whichever thread makes it. Relaxed order is
// enough because no other data is published through the counter.
void CSectorMapper::RenewIndexId() { m_IndexId = g_NextIndexId.fetch_add(1, std::memory_order_relaxed); }

void CSectorMapper::NoteSectorChanged(LONG key) {
  LONG sx = 0;
  LONG sy = 0;
  SplitSectorKey(key, sx, sy);
  // A far-edge sector, equal to the count, has a valid key but no counter, so it is left out here.
  // The counters lie row by row: with 10 sectors across, sector (3, 2) is element 23.
  if (key == NO_SECTOR_KEY || sx < 0 || sy < 0 || sx >= static_cast<LONG>(m_dwSectorsX) ||
      sy >= static_cast<LONG>(m_dwSectorsY))
    return;
  ++m_SectorChanges[static_cast<size_t>(sy) * m_dwSectorsX + static_cast<size_t>(sx)];
}

CSectorMapper::~CSectorMapper() { Clear(); }

// ---- Geometry ----

WorldPoint CSectorMapper::TileToWorld(LONG col, LONG row) const {
  // The result is the tile's low corner, not its centre: with tiles 50 wide, column 3 starts at x
  // = 150.
  return WorldPoint{static_cast<float>(static_cast<DWORD>(col) * m_dwTileWidth),
                    static_cast<float>(static_cast<DWORD>(row) * m_dwTileHeight), 0.0f};
}

bool CSectorMapper::IsValidTile(LONG col, LONG row) const {
  return col >= 0 && row >= 0 && col <= GetColumns() - 1 && row <= GetRows() - 1;
}

bool CSectorMapper::IsPointOnMap(const WorldPoint& point) const {
  // The coordinate truncated toward zero lies in [0, size): the coordinate
  // itself lies in (-1, size). Compared in double, where every float and
  // every size is exact; a saved position is outside input, and a NaN or
  // infinite one fails both comparisons, so it is on no map. (Every path
  // search prices its tiles through this test.)
  const auto inside = [](float value, DWORD size) {
    const double v = value;
    return v > -1.0 && v < static_cast<double>(size);
  };
  return inside(point.x, m_dwWorldWidth) && inside(point.y, m_dwWorldHeight);
}

// Moves a point that is off the map to half a tile inside the edge it passed. With a world 1000
// wide and tiles 50 wide, -3 becomes 25 and 1200 becomes 975. A coordinate already in range is
// left as it is.
void CSectorMapper::ClampToMap(WorldPoint& point) const {
  const float halfW = static_cast<float>(m_dwTileWidth / 2);
  const float halfH = static_cast<float>(m_dwTileHeight / 2);
  if (!(point.x >= 0.0f)) point.x = halfW;  // NaN too
  if (point.x >= static_cast<float>(m_dwWorldWidth)) point.x = static_cast<float>(m_dwWorldWidth) - halfW;
  if (!(point.y >= 0.0f)) point.y = halfH;
  if (point.y >= static_cast<float>(m_dwWorldHeight)) point.y = static_cast<float>(m_dwWorldHeight) - halfH;
}

LONG CSectorMapper::GetSectorKey(LONG sx, LONG sy) const {
  // A sector equal to the count is still keyed: a point on the far edge of
  // the world lands there.
  if (sx < 0 || sy < 0 || sx > static_cast<LONG>(m_dwSectorsX) || sy > static_cast<LONG>(m_dwSectorsY)) {
    return NO_SECTOR_KEY;
  }
  // Row in the high 16 bits, column in the low 16: sector (3, 2) gives 2 * 65536 + 3 = 131075,
  // which SplitSectorKey takes apart again.
  return static_cast<LONG>((static_cast<DWORD>(sy) << 16) | (static_cast<DWORD>(sx) & 0xFFFF));
}

LONG CSectorMapper::GetSectorKeyAtPoint(const WorldPoint& point) const {
  const LONG x = TruncToLong(point.x);
  const LONG y = TruncToLong(point.y);
  // Tested before the unsigned conversion below, which would turn a negative coordinate into a
  // huge one.
  if (x < 0 || y < 0) return NO_SECTOR_KEY;
  return GetSectorKey(static_cast<LONG>(WorldXToSector(static_cast<DWORD>(x))),
                      static_cast<LONG>(WorldYToSector(static_cast<DWORD>(y))));
}

void CSectorMapper::SplitSectorKey(LONG key, LONG& sx, LONG& sy) {
  sx = key & 0xFFFF;
  sy = key >> 16;
}

LONG CSectorMapper::PointToTileX(const WorldPoint& point) const {
  // The unsigned division sends a negative coordinate far off the grid.
  return static_cast<LONG>(static_cast<DWORD>(TruncToLong(point.x)) / m_dwTileWidth);
}

LONG CSectorMapper::PointToTileY(const WorldPoint& point) const {
  return static_cast<LONG>(static_cast<DWORD>(TruncToLong(point.y)) / m_dwTileHeight);
}

LONG CSectorMapper::TileSectorKey(LONG col, LONG row) const {
  if (col < 0 || row < 0) return NO_SECTOR_KEY;
  return GetSectorKey(static_cast<LONG>(TileXToSector(static_cast<DWORD>(col))),
                      static_cast<LONG>(TileYToSector(static_cast<DWORD>(row))));
}

// ---- Set-up and flags ----

void CSectorMapper::SetDimensions(DWORD tileW, DWORD tileH, DWORD perSectorX, DWORD perSectorY,
                                  DWORD sectorsX, DWORD sectorsY) {
  // Zero sizes would divide by zero in every conversion; the galaxy never
  // asks for them.
  m_dwTileWidth = tileW ? tileW : 1;
  m_dwTileHeight = tileH ? tileH : 1;
  // Objects keep their tile beside their position: one computed under the
  // old size must not be returned any more.
  QVObject::g_TileGeometryGeneration.fetch_add(1, std::memory_order_relaxed);
  m_dwTilesPerSectorX = perSectorX ? perSectorX : 1;
  m_dwTilesPerSectorY = perSectorY ? perSectorY : 1;
  // A count of zero is allowed and gives a world of size zero. The sizes below build on each
  // other, so their order matters: tiles 50 wide, 10 to a sector and 8 sectors across give sectors
  // of 500 and a world of 4000.
  m_dwSectorsX = std::min<DWORD>(sectorsX, MAX_SECTORS_ACROSS);
  m_dwSectorsY = std::min<DWORD>(sectorsY, MAX_SECTORS_ACROSS);
  m_dwSectorWidth = m_dwTileWidth * m_dwTilesPerSectorX;
  m_dwSectorHeight = m_dwTileHeight * m_dwTilesPerSectorY;
  m_dwWorldWidth = m_dwSectorWidth * m_dwSectorsX;
  m_dwWorldHeight = m_dwSectorHeight * m_dwSectorsY;
  m_TileShips.assign(static_cast<size_t>(GetColumns()) * static_cast<size_t>(GetRows()), {});
  // m_BlockedGrid is the fast copy of m_Blocked, stored column by column: with 200 rows, tile (3,
  // 7) is element 607. A new row count moves every index past the first column, so the copy is
  // rebuilt from the map. Entries off the new grid stay in the map alone.
  m_BlockedGrid.assign(static_cast<size_t>(GetColumns()) * static_cast<size_t>(GetRows()), 0);
  for (const auto& entry : m_Blocked)
    if (IsValidTile(entry.first.first, entry.first.second))
      m_BlockedGrid[static_cast<size_t>(entry.first.first) * static_cast<size_t>(GetRows()) +
                    static_cast<size_t>(entry.first.second)] = 1;
  m_DirtyTiles.clear();
  // The flags are reset together with the queue: a flag left set without its queue entry would
  // keep that tile from being queued again.
  m_TileQueued.assign(static_cast<size_t>(GetColumns()) * static_cast<size_t>(GetRows()), 0);
  m_pVisibility->Resize(GetColumns(), GetRows(), static_cast<LONG>(m_dwTilesPerSectorX));
  m_pZOCMap->Resize(GetColumns(), GetRows());
  m_pRangeGrid->Resize(GetColumns(), GetRows());
  m_SectorChanges.assign(static_cast<size_t>(m_dwSectorsX) * m_dwSectorsY, 0);
  // The change counters have just restarted at 0, so a count from before the resize can come round
  // again. The new id tells the two apart.
  RenewIndexId();
}

void CSectorMapper::SetHeuristicWeights(LONG w0, LONG w1, LONG w2, LONG w3, LONG w4) {
  const LONG w[5] = {w0, w1, w2, w3, w4};
  std::copy(w, w + 5, m_HeuristicWeights);
}

void CSectorMapper::SetAStarParams(LONG p0, LONG p1, LONG p2, LONG p3, LONG p4, LONG p5) {
  const LONG p[6] = {p0, p1, p2, p3, p4, p5};
  std::copy(p, p + 6, m_AStarParams);
}

// Empties the containers but keeps the dimensions, the view rectangle and the range flags. The
// objects are not touched: each keeps the sector key and filed tile it had.
void CSectorMapper::Clear() {
  m_LastClickPoint = WorldPoint{-1.0f, -1.0f, 0.0f};
  m_Starbases.clear();
  for (ObjectMap& map : m_Maps) map.clear();
  // The maps were emptied without counting a change in each sector; the new id stands for all of
  // those changes at once.
  RenewIndexId();
  ClearBlocked();
  for (auto& list : m_TileShips) list.clear();
  m_DirtyTiles.clear();
  std::fill(m_TileQueued.begin(), m_TileQueued.end(), BYTE{0});
}

// The parameters come in another order than GetViewRect returns them, and all are LONG, so the
// compiler does not notice two that are swapped. The array holds maxY, minY, minX, maxX.
void CSectorMapper::SetViewRect(LONG minX, LONG maxY, LONG maxX, LONG minY) {
  m_ViewRect[0] = maxY;
  m_ViewRect[1] = minY;
  m_ViewRect[2] = minX;
  m_ViewRect[3] = maxX;
}

void CSectorMapper::GetViewRect(LONG& maxY, LONG& minY, LONG& minX, LONG& maxX) const {
  maxY = m_ViewRect[0];
  minY = m_ViewRect[1];
  minX = m_ViewRect[2];
  maxX = m_ViewRect[3];
}

// A slot out of range, such as -1, sets or clears the flag of every slot.
void CSectorMapper::SetCivUpdateFlag(bool value, LONG slot) {
  if (slot < 0 || slot >= NUM_CIV_SLOTS) {
    std::fill(m_RangeFlags, m_RangeFlags + NUM_CIV_SLOTS, value);
  } else {
    m_RangeFlags[slot] = value;
  }
  // Worked out afresh because clearing one slot may leave others set.
  m_bAnyRangeFlag = std::any_of(m_RangeFlags, m_RangeFlags + NUM_CIV_SLOTS, [](bool f) { return f; });
}

// Slot -1 hands the whole flag array to the range grid in one call. A single slot is updated only
// while its flag is set, and the flag is then cleared, so a second call does nothing until
// SetCivUpdateFlag sets it again.
void CSectorMapper::UpdateRangeGrid(LONG slot) {
  if (slot == -1) {
    m_pRangeGrid->UpdateFlagged(*m_pZOCMap, m_RangeFlags);
    m_bAnyRangeFlag = false;
    return;
  }
  if (slot < 0 || slot >= NUM_CIV_SLOTS || !m_RangeFlags[slot]) return;
  m_pRangeGrid->UpdateChannel(*m_pZOCMap, slot);
  m_RangeFlags[slot] = false;
  m_bAnyRangeFlag =
      std::any_of(m_RangeFlags, m_RangeFlags + CRangeGrid::NUM_CHANNELS, [](bool f) { return f; });
}

bool CSectorMapper::GetCivUpdateFlag(LONG slot) const {
  return slot >= 0 && slot < NUM_CIV_SLOTS && m_RangeFlags[slot];
}

// The iterators point into m_Starbases itself. RegisterShip, RemoveShip and Clear can change that
// list, so none of them may run while a caller still walks the range.
void CSectorMapper::GetStarbaseList(std::vector<classStarShip*>::const_iterator& begin,
                                    std::vector<classStarShip*>::const_iterator& end) const {
  begin = m_Starbases.begin();
  end = m_Starbases.end();
}

// ---- Registration ----

void CSectorMapper::EraseEntry(SpatialMap which, LONG key, QVObject* object) {
  // The change is counted only when EraseOne reports a hit, so erasing an object that was not
  // filed under this key leaves the sector's counter alone.
  if (m_Maps[which].EraseOne(key, object)) NoteSectorChanged(key);
}

void CSectorMapper::FileEntry(SpatialMap which, LONG key, QVObject* object) {
  m_Maps[which].emplace(key, object);
  NoteSectorChanged(key);
}

// The key stored on the object is the only record of where it is filed, so it has to agree with
// the map or the old entry would not be found. While the sector stays the same nothing is touched.
// With insert false the object leaves its old entry and records the new key, but gets no new
// entry.
void CSectorMapper::RegisterInMap(SpatialMap which, QVObject* object, bool insert) {
  if (!object) return;
  const LONG key = GetSectorKeyAtPoint(object->GetPosition());
  if (key == object->GetSectorKey()) return;
  EraseEntry(which, object->GetSectorKey(), object);
  object->SetSectorKey(NO_SECTOR_KEY);
  // Filed even under NO_SECTOR_KEY: no per-sector search ever asks for it.
  if (insert) FileEntry(which, key, object);
  object->SetSectorKey(key);
}

void CSectorMapper::RemoveFromMap(SpatialMap which, QVObject* object) {
  if (!object) return;
  EraseEntry(which, object->GetSectorKey(), object);
  // With the key reset, a later registration sees a different sector and files the object again.
  object->SetSectorKey(NO_SECTOR_KEY);
}

void CSectorMapper::RegisterStar(classStar* star) { RegisterInMap(MAP_STARS, star, true); }
void CSectorMapper::RemoveStar(classStar* star) { RemoveFromMap(MAP_STARS, star); }
void CSectorMapper::RegisterPlanet(classPlanet* planet) { RegisterInMap(MAP_PLANETS, planet, true); }
void CSectorMapper::RemovePlanet(classPlanet* planet) { RemoveFromMap(MAP_PLANETS, planet); }
void CSectorMapper::RegisterAnomaly(classAnomaly* anomaly) { RegisterInMap(MAP_ANOMALIES, anomaly, true); }

void CSectorMapper::RemoveAnomaly(classAnomaly* anomaly) {
  if (!anomaly) return;
  // Blocking skips inactive anomalies, so this one stops blocking its tile at the next rebuild.
  anomaly->SetActive(false);
  RemoveFromMap(MAP_ANOMALIES, anomaly);
}

void CSectorMapper::RegisterResource(classResource* resource) {
  RegisterInMap(MAP_RESOURCES, resource, true);
}
void CSectorMapper::RemoveResource(classResource* resource) { RemoveFromMap(MAP_RESOURCES, resource); }
void CSectorMapper::RegisterRallyPoint(classRallyPoint* point) {
  RegisterInMap(MAP_RALLY_POINTS, point, true);
}
void CSectorMapper::RemoveRallyPoint(classRallyPoint* point) { RemoveFromMap(MAP_RALLY_POINTS, point); }

void CSectorMapper::RegisterAsteroidField(CAsteroidField* field) {
  if (!field) return;
  // A field with a mining base is not filed among the free fields; the base has a map of its own.
  RegisterInMap(MAP_ASTEROID_FIELDS, field, field->GetMiningBaseID() == -1);
}

void CSectorMapper::RemoveAsteroidField(CAsteroidField* field) { RemoveFromMap(MAP_ASTEROID_FIELDS, field); }
void CSectorMapper::RegisterMiningBase(CAsteroidFieldMiningBase* base) {
  RegisterInMap(MAP_MINING_BASES, base, true);
}
void CSectorMapper::RemoveMiningBase(CAsteroidFieldMiningBase* base) {
  RemoveFromMap(MAP_MINING_BASES, base);
}

// Works from the object's tile instead of its position and, unlike RegisterInMap, leaves an object
// without a sector out of the map altogether.
void CSectorMapper::RegisterObject(QVObject* object) {
  if (!object) return;
  const LONG key = object->InBounds() ? TileSectorKey(object->GetTileX(), object->GetTileY()) : NO_SECTOR_KEY;
  if (key == object->GetSectorKey()) return;
  EraseEntry(MAP_OTHER, object->GetSectorKey(), object);
  object->SetSectorKey(NO_SECTOR_KEY);
  if (key == NO_SECTOR_KEY) return;
  FileEntry(MAP_OTHER, key, object);
  object->SetSectorKey(key);
}

// Files a ship at two levels: the list of its tile and the map of its sector, with a further map
// and list for starbases. A step from tile (4, 4) to (5, 4) inside one sector changes the tile
// lists and queues both tiles, but leaves MAP_SHIPS alone.
void CSectorMapper::RegisterShip(classStarShip* ship) {
  if (!ship) return;
  const LONG col = PointToTileX(ship->GetPosition());
  const LONG row = PointToTileY(ship->GetPosition());
  if (col != ship->m_lFiledTileX || row != ship->m_lFiledTileY) {
    const LONG oldCol = ship->m_lFiledTileX;
    const LONG oldRow = ship->m_lFiledTileY;
    // Removing and adding both read the filed tile from the ship, so the old list must be left
    // before the two fields change and the new one entered after.
    RemoveShipFromTile(ship);
    ship->m_lFiledTileX = col;
    ship->m_lFiledTileY = row;
    AddShipToTile(ship);
    QueueTileRefresh(oldCol, oldRow);
    QueueTileRefresh(col, row);
  }
  const LONG key = TileSectorKey(col, row);
  // Kept in a local because the ship's own key is reset below, while the starbase map still has to
  // be searched under the old one.
  const LONG recorded = ship->GetSectorKey();
  if (key != recorded) {
    EraseEntry(MAP_SHIPS, recorded, ship);
    ship->SetSectorKey(NO_SECTOR_KEY);
    if (!ship->IsRemoved()) FileEntry(MAP_SHIPS, key, ship);
  }
  if (ship->IsStarbase()) {
    // Done even when the key did not change, so a removed starbase always
    // leaves the starbase map and list.
    EraseEntry(MAP_STARBASES, recorded, ship);
    // The entry was erased just above, so filing again under an unchanged key does not leave two.
    if (!ship->IsRemoved()) FileEntry(MAP_STARBASES, key, ship);
    auto it = std::find(m_Starbases.begin(), m_Starbases.end(), ship);
    if (it != m_Starbases.end()) {
      if (ship->IsRemoved()) m_Starbases.erase(it);
    } else if (ship->IsActive() && !ship->IsRemoved()) {
      // A starbase enters the list only when active, but one that later turns inactive stays until
      // it is removed.
      m_Starbases.push_back(ship);
    }
  }
  ship->SetSectorKey(key);
}

void CSectorMapper::RemoveShip(classStarShip* ship) {
  if (!ship) return;
  RemoveShipFromTile(ship);
  // Read before the key is reset below, since both maps are searched under it.
  const LONG recorded = ship->GetSectorKey();
  EraseEntry(MAP_SHIPS, recorded, ship);
  if (ship->IsStarbase()) {
    EraseEntry(MAP_STARBASES, recorded, ship);
    m_Starbases.erase(std::remove(m_Starbases.begin(), m_Starbases.end(), ship), m_Starbases.end());
  }
  ship->SetSectorKey(NO_SECTOR_KEY);
  ship->SetActive(false);
}

// ---- Blocked tiles ----

bool CSectorMapper::IsBlocked(LONG col, LONG row) const {
  // The range test must come first, as it guards the index into the grid.
  return IsValidTile(col, row) && m_BlockedGrid[static_cast<size_t>(col) * static_cast<size_t>(GetRows()) +
                                                static_cast<size_t>(row)] != 0;
}

// The map takes any tile, even one off the grid, while the fast copy holds valid tiles only. Both
// must be written, because IsBlocked reads the copy and SetDimensions rebuilds it from the map.
void CSectorMapper::MarkBlocked(LONG col, LONG row) {
  m_Blocked[TileKey(col, row)] = 1;
  if (IsValidTile(col, row))
    m_BlockedGrid[static_cast<size_t>(col) * static_cast<size_t>(GetRows()) + static_cast<size_t>(row)] = 1;
}

void CSectorMapper::ClearBlocked() {
  m_Blocked.clear();
  std::fill(m_BlockedGrid.begin(), m_BlockedGrid.end(), BYTE{0});
}

void CSectorMapper::BlockTiles(LONG col, LONG row, LONG radius) {
  if (radius <= 0) {
    // The tile alone, unchecked, as the placement code expects.
    MarkBlocked(col, row);
    return;
  }
  // Blocks a square of side 2 * radius + 1, clipped to the grid: radius 2 gives 25 tiles in the
  // open, but 9 around tile (0, 0).
  for (LONG c = col - radius; c <= col + radius; ++c) {
    for (LONG r = row - radius; r <= row + radius; ++r) {
      if (IsValidTile(c, r)) MarkBlocked(c, r);
    }
  }
}

void CSectorMapper::BlockTilesAround(const QVObject* object, LONG radius) {
  if (object) BlockTiles(object->GetTileX(), object->GetTileY(), radius);
}

void CSectorMapper::BlockObjectsOf(SpatialMap which, LONG sectorKey, LONG radius) {
  const ObjectMap& map = m_Maps[which];
  auto block = [&](QVObject* object) {
    if (object && object->IsActive() && !object->IsRemoved()) BlockTilesAround(object, radius);
  };
  // NO_SECTOR_KEY stands for the whole map here, including objects filed under that key because
  // they lie outside the sectors.
  if (sectorKey == NO_SECTOR_KEY) {
    for (const auto& entry : map) block(entry.second);
  } else {
    auto range = map.equal_range(sectorKey);
    for (auto it = range.first; it != range.second; ++it) block(it->second);
  }
}

// Starbases need no pass of their own because RegisterShip files them in MAP_SHIPS as well. With a
// sector key, only objects filed in that sector block; one just across the border does not, even
// if its radius reaches in.
void CSectorMapper::RebuildBlocked(LONG sectorKey, LONG radius) {
  ClearBlocked();
  for (SpatialMap which : {MAP_SHIPS, MAP_STARS, MAP_PLANETS, MAP_ANOMALIES, MAP_RESOURCES,
                           MAP_ASTEROID_FIELDS, MAP_MINING_BASES}) {
    BlockObjectsOf(which, sectorKey, radius);
  }
}

// Fills the same blocked set as RebuildBlocked, so whichever ran last decides what IsBlocked
// answers. Ships, resources, asteroid fields and mining bases do not block here.
void CSectorMapper::RebuildPathBlockers() {
  ClearBlocked();
  for (SpatialMap which : {MAP_STARS, MAP_PLANETS}) BlockObjectsOf(which, NO_SECTOR_KEY, 0);
  for (const auto& entry : m_Maps[MAP_ANOMALIES]) {
    if (entry.second && entry.second->IsActive()) BlockTilesAround(entry.second, 0);
  }
}

// ---- Per-tile ship lists and the stack display ----

std::vector<classStarShip*>* CSectorMapper::TileList(LONG col, LONG row) {
  if (!IsValidTile(col, row)) return nullptr;
  // The pointer holds until SetDimensions assigns the lists anew.
  return &m_TileShips[static_cast<size_t>(col) * static_cast<size_t>(GetRows()) + static_cast<size_t>(row)];
}

const std::vector<classStarShip*>* CSectorMapper::GetTileShips(LONG col, LONG row) const {
  // TileList changes nothing itself; the cast lets both forms share one lookup. Null for a tile
  // off the grid.
  return const_cast<CSectorMapper*>(this)->TileList(col, row);
}

void CSectorMapper::AddShipToTile(classStarShip* ship) {
  if (!ship || ship->IsRemoved()) return;
  if (auto* list = TileList(ship->m_lFiledTileX, ship->m_lFiledTileY)) list->push_back(ship);
}

void CSectorMapper::RemoveShipFromTile(classStarShip* ship) {
  if (!ship) return;
  auto* list = TileList(ship->m_lFiledTileX, ship->m_lFiledTileY);
  if (!list) return;
  auto it = std::find(list->begin(), list->end(), ship);
  // Erasing in place keeps the others in filing order, which RefreshTileShips relies on for ties.
  if (it != list->end()) list->erase(it);
}

// A tile off the grid has no flag, so the queue itself is searched for it. It may be queued, but
// RefreshTileShips finds no list and returns.
void CSectorMapper::QueueTileRefresh(LONG col, LONG row) {
  const TileKey tile(col, row);
  if (IsValidTile(col, row)) {
    // Every step of every ship queues two tiles: a flag per tile keeps the
    // test of "already queued" constant however long the queue grows.
    BYTE& queued =
        m_TileQueued[static_cast<size_t>(col) * static_cast<size_t>(GetRows()) + static_cast<size_t>(row)];
    if (queued != 0) return;
    queued = 1;
  } else if (std::find(m_DirtyTiles.begin(), m_DirtyTiles.end(), tile) != m_DirtyTiles.end()) {
    return;
  }
  m_DirtyTiles.push_back(tile);
}

void CSectorMapper::RefreshDirtyTiles() {
  // Nothing called from this loop may queue a tile, since growing the vector would invalidate the
  // iteration.
  for (const TileKey& tile : m_DirtyTiles) RefreshTileShips(tile.first, tile.second);
  m_DirtyTiles.clear();
  std::fill(m_TileQueued.begin(), m_TileQueued.end(), BYTE{0});
}

// Ranks the active ships of a tile and lets at most the first one show on the map.
void CSectorMapper::RefreshTileShips(LONG col, LONG row) {
  const auto* list = TileList(col, row);
  if (!list) return;
  struct Ranked {
    classStarShip* ship;
    LONG key;
  };
  std::vector<Ranked> ships;
  const classStarShip* activeUnit = g_pGalaxy ? g_pGalaxy->Units().GetCurrentUnit() : nullptr;
  for (classStarShip* ship : *list) {
    if (!ship || ship->IsRemoved() || !ship->IsActive()) continue;
    // Selection and being the current unit add 10000 each: a selected ship of value 50 ranks at
    // 10050, at 20050 if it is also the current unit, both ahead of an unselected ship of value
    // 900.
    LONG key = static_cast<LONG>(ship->GetCombatValue());
    if (ship->IsSelected()) key += 10000;
    if (ship == activeUnit) key += 10000;
    ships.push_back(Ranked{ship, key});
  }
  // Being stable, the sort leaves ships of equal rank in filing order, so the one on top does not
  // change from one refresh to the next.
  std::stable_sort(ships.begin(), ships.end(),
                   [](const Ranked& a, const Ranked& b) { return a.key > b.key; });
  bool first = true;
  for (const Ranked& r : ships) {
    // Only the top rank can show. If that ship is hidden or in a fleet, no other takes its place:
    // the rest are told to hide, and ships in a fleet get no message at all.
    const bool shows = first && !r.ship->IsHidden() && !r.ship->IsInFleet();
    first = false;
    if (shows) {
      r.ship->PostMapMessage(MAP_MSG_SHOW);
      r.ship->PostMapMessage(MAP_MSG_CHANGED);
    } else if (!r.ship->IsInFleet()) {
      r.ship->PostMapMessage(MAP_MSG_HIDE);
    }
  }
}
