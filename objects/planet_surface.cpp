// The surface object: construction and destruction, the tile getters and
// setters, the counters and the clearing operations.
#include "objects/planet_surface.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "core/random.h"
#include "data/planet_improvement.h"
#include "objects/height_field.h"
#include "objects/object_types.h"
#include "objects/planet.h"
#include "platform/safeguards.h"

// This table and the next are indexed by bonus kind and must stay in step: kinds 1, 6 and 9 all
// raise Research, with strengths 2, 4 and 8. Kind 0 stands for no bonus and matches what
// ClearBonus writes.
const float g_TileBonusStrengths[NUM_TILE_BONUS_KINDS] = {1.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f,
                                                          4.0f, 4.0f, 4.0f, 8.0f, 8.0f};
const char* const g_TileBonusProperties[NUM_TILE_BONUS_KINDS] = {
    "",         "Research", "Food",     "Industry", "MoraleBonus", "PrestigeBonus",
    "Research", "Food",     "Industry", "Research", "Industry"};

DWORD CPlanetSurface::MakeGuardedSeed() {
  CCoreRandomSimple random;
  // The generator is local, so the lock is there for what MakeSeed uses beyond it; the constructor
  // can run on several threads. It is held until the seed has been made.
  std::lock_guard<std::mutex> lock(HeightFieldSharedLock());
  return random.MakeSeed();
}

CPlanetSurface::CPlanetSurface() {
  CCoreRandomSimple random;
  random.m_dwSeed = MakeGuardedSeed();
  m_dwSeed = random.NextUInt32();
}

CPlanetSurface::~CPlanetSurface() {
  m_pHeightField.reset();
  // The grid holds counted references through plain pointers, so they must be released before the
  // tiles go. The other tile fields need no reset here.
  ClearAllTiles(false);
  ReleaseQueue();
}

bool CPlanetSurface::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  *out = nullptr;
  // Only the base interface is answered. A refused request leaves the output null, and a granted
  // one carries a reference the caller has to release.
  if (!IsEqualInterfaceId(iid, IID_ICoreUnknown)) return false;
  *out = static_cast<IPlanetSurface*>(this);
  AddRef();
  return true;
}

void CPlanetSurface::ClearTile(SurfaceTile& tile, bool full) {
  IPlanetImprovement* improvement = tile.improvement;
  // Detached before Release, so code that runs while the improvement goes away no longer finds it
  // on the tile.
  tile.improvement = nullptr;
  if (improvement != nullptr) {
    TileImprovementsChanged();
    improvement->Release();
  }
  if (!full) return;
  tile.bonusKind = 0;
  tile.bonusStrength = 1.0f;
  tile.lockLevel = -1;
  tile.terrain = TERRAIN_NONE;
  tile.agent = 0;
  tile.agentOwner = -1;
}

void CPlanetSurface::ClearAllTiles(bool full) {
  for (SurfaceTile& tile : m_Tiles) ClearTile(tile, full);
}

void CPlanetSurface::RebuildGrid(LONG rows, LONG columns) {
  // Must precede the assign below, which would overwrite the improvement pointers without
  // releasing them.
  ClearAllTiles(false);
  // One bad dimension empties both, so 5 by 0 becomes a grid of 0 by 0 and IsInside has no
  // half-valid size to deal with.
  m_lRows = rows > 0 && columns > 0 ? rows : 0;
  m_lColumns = rows > 0 && columns > 0 ? columns : 0;
  m_Tiles.assign(static_cast<size_t>(m_lRows) * static_cast<size_t>(m_lColumns), SurfaceTile{});
  TileImprovementsChanged();
}

void CPlanetSurface::ReleaseImprovement(LONG row, LONG column) {
  if (!IsInside(row, column)) return;
  // Only the pointer changes: queue and placement counts are the caller's.
  ClearTile(TileAt(row, column), false);
}

void CPlanetSurface::ReleaseImprovementAt(const PlanetTile& tile) {
  ReleaseImprovement(tile.row, tile.column);
}

LONG CPlanetSurface::GetPlanetClass() {
  // Inputs supplied for generation take precedence over the live planet; with neither, the class
  // is 0. GetHabitability follows the same rule.
  if (m_pInputs != nullptr) return m_pInputs->planetClass;
  return m_pPlanet != nullptr ? m_pPlanet->GetPlanetClass() : 0;
}

LONG CPlanetSurface::GetHabitability() {
  if (m_pInputs != nullptr) return m_pInputs->habitability;
  return m_pPlanet != nullptr ? m_pPlanet->GetHabitabilityType() : 0;
}

void CPlanetSurface::ReleaseQueue() {
  for (IPlanetImprovement* entry : m_Queue) entry->Release();
  m_Queue.clear();
  // The current entry holds a reference of its own, apart from those of the queue, and is released
  // separately.
  if (m_pCurrentEntry != nullptr) {
    IPlanetImprovement* current = m_pCurrentEntry;
    m_pCurrentEntry = nullptr;
    current->Release();
  }
}

void CPlanetSurface::Clear() {
  // Terrain, locks and bonuses survive; only the improvements, the queue and the placement counts
  // go.
  ClearAllTiles(false);
  ReleaseQueue();
  m_PlacementCounts.clear();
}

// ---- Tile getters and setters

LONG CPlanetSurface::GetTileLock(LONG row, LONG column) {
  // Outside the grid the answer is -1, the same as for a closed tile, so callers can probe
  // neighbours without a range check.
  return IsInside(row, column) ? TileAt(row, column).lockLevel : -1;
}

void CPlanetSurface::SetTileLockAt(const PlanetTile& tile, LONG level) {
  if (IsInside(tile.row, tile.column)) TileAt(tile.row, tile.column).lockLevel = level;
}

IPlanetImprovement* CPlanetSurface::GetImprovement(LONG row, LONG column) {
  return IsInside(row, column) ? TileAt(row, column).improvement : nullptr;
}

LONG CPlanetSurface::GetTerrain(LONG row, LONG column) {
  return IsInside(row, column) ? TileAt(row, column).terrain : TERRAIN_NONE;
}

void CPlanetSurface::SetTerrain(LONG row, LONG column, LONG code) {
  if (!IsInside(row, column)) return;
  if (code != TERRAIN_PRAIRIE) {
    // Any terrain but prairie ends the tile's use: what stands or is queued
    // there goes first.
    if (TileAt(row, column).improvement != nullptr || FindQueueEntry(row, column) != nullptr)
      DestroyImprovement(row, column);
    ClearTile(TileAt(row, column), true);
  }
  // Written last, since the full clear has just set the terrain to TERRAIN_NONE.
  TileAt(row, column).terrain = code;
}

LONG CPlanetSurface::GetBonusKind(LONG row, LONG column) {
  return IsInside(row, column) ? TileAt(row, column).bonusKind : 0;
}

float CPlanetSurface::GetBonusStrength(LONG row, LONG column) {
  return IsInside(row, column) ? TileAt(row, column).bonusStrength : 1.0f;
}

void CPlanetSurface::ClearBonus(LONG row, LONG column) {
  if (!IsInside(row, column)) return;
  TileAt(row, column).bonusKind = 0;
  TileAt(row, column).bonusStrength = 1.0f;
}

// Counts in tenths: tiles of strength 2.0 and 4.0 would add 20 and 40. Only the exact kind
// matches, so a property served by several kinds needs one call for each.
LONG CPlanetSurface::SumBonusStrength(LONG kind) {
  LONG sum = 0;
  for (const SurfaceTile& tile : m_Tiles) {
    if (tile.bonusKind != kind) continue;
    // Truncated after each addition, as the colony's figures expect.
    sum = TruncToLong(static_cast<double>(sum) + static_cast<double>(tile.bonusStrength) * 10.0);
  }
  return sum;
}

// ---- Counters

LONG CPlanetSurface::CountPrairieTiles() {
  LONG count = 0;
  for (const SurfaceTile& tile : m_Tiles) count += tile.terrain == TERRAIN_PRAIRIE ? 1 : 0;
  return count;
}

// Equals the free locked and free usable tiles together; a closed tile, at lock level -1, is in
// none of the three counts.
LONG CPlanetSurface::CountFreeTiles() {
  LONG count = 0;
  for (const SurfaceTile& tile : m_Tiles) count += tile.improvement == nullptr && tile.lockLevel >= 0 ? 1 : 0;
  return count;
}

LONG CPlanetSurface::CountFreeLockedTiles() {
  LONG count = 0;
  for (const SurfaceTile& tile : m_Tiles) count += tile.improvement == nullptr && tile.lockLevel > 0 ? 1 : 0;
  return count;
}

LONG CPlanetSurface::CountFreeUsableTiles() {
  LONG count = 0;
  for (const SurfaceTile& tile : m_Tiles) count += tile.improvement == nullptr && tile.lockLevel == 0 ? 1 : 0;
  return count;
}

LONG CPlanetSurface::CountImprovements() {
  LONG count = 0;
  for (const SurfaceTile& tile : m_Tiles) count += tile.improvement != nullptr ? 1 : 0;
  return count;
}

LONG CPlanetSurface::SumCompleted(const char* property) {
  // Summed in 64 bits and clamped at the end, so large values stop at the limit of LONG instead of
  // wrapping.
  long long sum = 0;
  for (const SurfaceTile& tile : m_Tiles)
    if (tile.improvement != nullptr && tile.improvement->IsCompleted())
      sum += tile.improvement->GetInt(property);
  return ClampToLong(sum);
}

void CPlanetSurface::CollectCompletedImprovements(std::vector<IPlanetImprovement*>& out,
                                                  bool includeIndestructible) {
  for (const SurfaceTile& tile : m_Tiles) {
    IPlanetImprovement* improvement = tile.improvement;
    if (improvement == nullptr || !improvement->IsCompleted()) continue;
    if (!includeIndestructible && improvement->IsIndestructible()) continue;
    // Appends without clearing the list and without taking a reference, so a pointer is good only
    // until its tile lets the improvement go.
    out.push_back(improvement);
  }
}
