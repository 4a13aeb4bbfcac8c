/*
 * Keeps the state shared by map objects consistent as it changes and reports the changes to the
 * map view. A move stores the position, refreshes the kept tile, tells the sector mapper that the
 * sector's contents changed and then posts a message, so a receiver already sees the new tile.
 * Visibility is tested in stages (map bounds, the local player's sight, the view rectangle), and
 * the stages leave their answers in cache fields. Save and Load walk the same field order, which
 * is the record format. Attach a sector mapper before asking for sectors or hidden state.
 */
#include "objects/qv_object.h"

#include <cmath>
#include <cstdlib>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "core/text_helpers.h"
#include "galaxy/sector_mapper.h"
#include "objects/visibility_grid.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {
constexpr float kPi = 3.14159265358979323846f;
// 1 / sqrt(2) for the diagonal unit vectors.
constexpr float kDiag = 0.70710678f;
}  // namespace

// The index is the direction code: 0 is up (row decreasing), and the codes run counter-clockwise
// on screen through left (2), down (4) and right (6). Opposite directions therefore differ by 4.
// The two tables below and DirectionBetweenTiles use the same order, so a change to one must be
// made in all.
const WorldPoint g_DirectionSteps[DIRECTION_COUNT] = {{0, -1, 0}, {-1, -1, 0}, {-1, 0, 0}, {-1, 1, 0},
                                                      {0, 1, 0},  {1, 1, 0},   {1, 0, 0},  {1, -1, 0}};
const WorldPoint g_DirectionUnitVectors[DIRECTION_COUNT] = {
    {0, -1, 0}, {-kDiag, -kDiag, 0}, {-1, 0, 0}, {-kDiag, kDiag, 0},
    {0, 1, 0},  {kDiag, kDiag, 0},   {1, 0, 0},  {kDiag, -kDiag, 0}};
// Yaw is zero facing down (code 4) and grows by a quarter of pi per code, wrapping after 7. Code 6
// gives pi / 2 and code 0, four steps on, gives pi.
const WorldPoint g_DirectionYaw[DIRECTION_COUNT] = {
    {0, kPi, 0}, {0, 5 * kPi / 4, 0}, {0, 3 * kPi / 2, 0}, {0, 7 * kPi / 4, 0},
    {0, 0, 0},   {0, kPi / 4, 0},     {0, kPi / 2, 0},     {0, 3 * kPi / 4, 0}};

// Only the signs of the differences count, so any offset that is not exactly along a row or column
// is a diagonal. From (2, 2) to (9, 1), dx is 7 and dy is -1, which gives 7 (up-right) although
// the target lies almost straight right.
LONG DirectionBetweenTiles(LONG col1, LONG row1, LONG col2, LONG row2) {
  const LONG dx = col2 - col1;
  const LONG dy = row2 - row1;
  if (dx == 0) return dy < 0 ? 0 : (dy > 0 ? 4 : DIRECTION_NONE);
  if (dx < 0) return dy < 0 ? 1 : (dy == 0 ? 2 : 3);
  return dy < 0 ? 7 : (dy == 0 ? 6 : 5);
}

int IntPairDiffers(const LONG a[2], const LONG b[2]) { return (a[0] != b[0] || a[1] != b[1]) ? 1 : 0; }

std::atomic<DWORD> QVObject::g_TileGeometryGeneration{0};

QVObject::QVObject() {
  // Stamps the tile with the present generation. With the default stamp of 0, an object created
  // after a tile-size change would compute its tile afresh on every query until it moved.
  RefreshTile();
  // A new object cannot be visible yet (it has no mapper), so this posts
  // hide, then deselected.
  SetActive(true);
  m_dwFlags &= ~OBJECT_FLAG_SELECTED;
  PostMapMessage(MAP_MSG_DESELECTED);
  m_dwFlags &= ~OBJECT_FLAG_CYCLED;
}

QVObject::~QVObject() {
  // The derived part is already destroyed here, so whoever handles this message can use only the
  // base members, and virtual calls reach QVObject's own versions.
  PostMapMessage(MAP_MSG_DESTROYED);
  m_pSectorMapper = nullptr;
}

void QVObject::SetOwner(LONG slot) { m_lOwner = slot; }

void QVObject::SetPosition(const WorldPoint& position) {
  m_Position = position;
  RefreshTile();
  // What stands in the sector the object is filed under has changed, even
  // if it has left the sector and is not filed again yet.
  if (m_pSectorMapper != nullptr && m_lSectorKey != NO_SECTOR_KEY)
    m_pSectorMapper->NoteSectorChanged(m_lSectorKey);
  if (IsActive() && !IsDestinationCursorOfOtherPlayer()) PostMapMessage(MAP_MSG_POSITION);
}

// Goes through the virtual SetPosition, so a derived class that overrides it sees these moves too.
void QVObject::SetPositionXYZ(float x, float y, float z) { SetPosition(WorldPoint{x, y, z}); }

void QVObject::UpdateRotationFromFacing() {
  if (m_lFacing >= 0 && m_lFacing < DIRECTION_COUNT) m_Rotation = g_DirectionYaw[m_lFacing];
}

void QVObject::RegisterWithSectorMapper() {
  if (m_pSectorMapper) m_pSectorMapper->RegisterObject(this);
}

// Ignores z and needs no sector mapper. For differences of 300 and 400 the Manhattan metric gives
// 700, the Euclidean 500, and any other metric value the larger one, 400.
float QVObject::DistanceToPoint(const WorldPoint& point, LONG metric) const {
  const float d1 = std::fabs(m_Position.x - point.x);
  const float d2 = std::fabs(m_Position.y - point.y);
  if (metric == TILE_METRIC_MANHATTAN) return d1 + d2;
  if (metric == TILE_METRIC_EUCLID) return std::sqrt(d1 * d1 + d2 * d2);
  return d1 > d2 ? d1 : d2;
}

LONG QVObject::TileDistanceToPoint(const WorldPoint& point, LONG metric) const {
  return TileDistance(GetTileX(), GetTileY(), m_pSectorMapper->PointToTileX(point),
                      m_pSectorMapper->PointToTileY(point), metric);
}

// The -1 for a null object is smaller than any real distance, so a caller testing for "within
// range" must rule it out first. The Euclidean metric drops the fraction: 2 columns and 2 rows
// apart give 2, not 2.83.
LONG QVObject::TileDistanceToObject(const QVObject* object, LONG metric) const {
  if (!object) return -1;
  if (object == this) return 0;
  return TileDistance(GetTileX(), GetTileY(), object->GetTileX(), object->GetTileY(), metric);
}

LONG QVObject::GetSensorRange() { return m_lSensorRange; }

void QVObject::SetIndex(LONG index) { m_lIndex = index; }

void QVObject::SetSectorMapper(CSectorMapper* mapper) {
  m_pSectorMapper = mapper;
  // The tile depends on the mapper's tile size, and exchanging mappers does not change the
  // generation count, so the kept tile must be recomputed here, after the pointer is stored.
  RefreshTile();
}

bool QVObject::ComputeHiddenAtTile(LONG col, LONG row) const {
  // The sign is tested before the cast because an unowned object's -1 would turn into the largest
  // ULONG value. Unowned objects always go on to the grid test.
  if (m_lOwner >= 0 && static_cast<ULONG>(m_lOwner) == g_ulLocalPlayerID) return false;
  return !m_pSectorMapper->GetVisibilityGrid().IsSeen(col, row);
}

bool QVObject::IsHiddenAt(const WorldPoint& point, LONG /*player*/) {
  const LONG col = TruncToLong(point.x * 0.01f);
  const LONG row = TruncToLong(point.y * 0.01f);
  // Overwrites the object's own cache, so IsHidden then answers for this point until the next
  // hidden test.
  m_lHiddenCache = ComputeHiddenAtTile(col, row) ? 1 : 0;
  return m_lHiddenCache != 0;
}

bool QVObject::UpdateHidden(LONG /*player*/) {
  m_lHiddenCache = ComputeHiddenAtTile(GetTileX(), GetTileY()) ? 1 : 0;
  return m_lHiddenCache != 0;
}

void QVObject::SetName(const char* name) { AssignCString(m_Name, name); }
void QVObject::SetInternalName(const char* name) { AssignCString(m_InternalName, name); }
void QVObject::SetThumbnailPath(const char* path) { AssignCString(m_ThumbnailPath, path); }
void QVObject::SetImagePath(const char* path) { AssignCString(m_ImagePath, path); }

namespace {
// Truncation toward zero, then -1 for anything negative.
LONG TruncatedCoordinate(float value) { return TruncToLong(value); }
}  // namespace

// The stamp and both tiles belong together: the getters trust the kept tiles only while the stamp
// equals the global count.
void QVObject::RefreshTile() {
  m_dwTileGeneration = g_TileGeometryGeneration.load(std::memory_order_relaxed);
  m_lTileX = ComputeTileX();
  m_lTileY = ComputeTileY();
}

LONG QVObject::ComputeTileX() const {
  const LONG x = TruncatedCoordinate(m_Position.x);
  // Must come before the cast, which would turn -1 into 4294967295. The test sees the truncated
  // value, so -0.5 still counts as tile 0 while -1.0 gives -1.
  if (x < 0) return -1;
  if (!m_pSectorMapper) return x / TILE_WORLD_SIZE;
  return static_cast<LONG>(m_pSectorMapper->WorldXToTile(static_cast<DWORD>(x)));
}

LONG QVObject::ComputeTileY() const {
  const LONG y = TruncatedCoordinate(m_Position.y);
  if (y < 0) return -1;
  if (!m_pSectorMapper) return y / TILE_WORLD_SIZE;
  return static_cast<LONG>(m_pSectorMapper->WorldYToTile(static_cast<DWORD>(y)));
}

// Unlike the tile getters, this and the three getters below have no -1 answer and keep nothing:
// they ask the mapper on each call and expect a coordinate that is not negative.
LONG QVObject::GetSectorX() const {
  return static_cast<LONG>(
      m_pSectorMapper->WorldXToSector(static_cast<DWORD>(TruncatedCoordinate(m_Position.x))));
}

LONG QVObject::GetSectorY() const {
  return static_cast<LONG>(
      m_pSectorMapper->WorldYToSector(static_cast<DWORD>(TruncatedCoordinate(m_Position.y))));
}

LONG QVObject::GetTileInSectorX() const {
  return static_cast<LONG>(
      m_pSectorMapper->WorldXToTileInSector(static_cast<DWORD>(TruncatedCoordinate(m_Position.x))));
}

LONG QVObject::GetTileInSectorY() const {
  return static_cast<LONG>(
      m_pSectorMapper->WorldYToTileInSector(static_cast<DWORD>(TruncatedCoordinate(m_Position.y))));
}

void QVObject::SetTilePosition(LONG col, LONG row) {
  const WorldPoint centre = TileCentre(col, row);
  SetPositionXYZ(centre.x, centre.y, centre.z);
}

void QVObject::SnapToTileCenter() {
  const LONG cx = GetTileX() * TILE_WORLD_SIZE + TILE_WORLD_SIZE / 2;
  const LONG cy = GetTileY() * TILE_WORLD_SIZE + TILE_WORLD_SIZE / 2;
  // Compares whole units, so an object less than one unit past the centre stays put and posts no
  // message. Only an actual move resets z to 0.
  if (TruncatedCoordinate(m_Position.x) == cx && TruncatedCoordinate(m_Position.y) == cy) return;
  SetPositionXYZ(static_cast<float>(cx), static_cast<float>(cy), 0.0f);
}

bool QVObject::InBounds() const {
  if (!m_pSectorMapper) {
    DebugMessage("Warning: No sector mapper in QVObject::InBounds");
    return false;
  }
  return m_pSectorMapper->IsPointOnMap(m_Position);
}

bool QVObject::IsWithinTiles(LONG range, LONG col, LONG row) const {
  return std::abs(GetTileX() - col) <= range && std::abs(GetTileY() - row) <= range;
}

LONG QVObject::GetDirectionToTile(LONG col, LONG row) const {
  return DirectionBetweenTiles(GetTileX(), GetTileY(), col, row);
}

LONG QVObject::GetDirectionTo(const WorldPoint& point) const {
  LONG col;
  LONG row;
  if (m_pSectorMapper) {
    col = m_pSectorMapper->PointToTileX(point);
    row = m_pSectorMapper->PointToTileY(point);
  } else {
    DebugMessage("WARNING: QVObject:GetDirectionTo - Sector Mapper is NULL");
    col = TruncToLong(point.x * 0.01f);
    row = TruncToLong(point.y * 0.01f);
  }
  return GetDirectionToTile(col, row);
}

// An out-of-range direction is still stored as the facing, while the rotation stays that of the
// last valid one.
void QVObject::SetFacing(LONG direction) {
  m_lFacing = direction;
  UpdateRotationFromFacing();
}

LONG QVObject::SetSectorKey(LONG key) {
  const LONG old = m_lSectorKey;
  // Setting the same key twice makes the previous key equal to the current one, and the earlier
  // key is lost.
  m_lPrevSectorKey = m_lSectorKey;
  m_lSectorKey = key;
  return old;
}

// An unowned cursor also counts as another player's.
bool QVObject::IsDestinationCursorOfOtherPlayer() const {
  return m_lKind == OBJECT_KIND_DESTINATION_CURSOR &&
         !(m_lOwner >= 0 && static_cast<ULONG>(m_lOwner) == g_ulLocalPlayerID);
}

void QVObject::SetActive(bool on) {
  if (on) {
    // Must be set before the visibility test: IsVisibleTo calls IsInView(true), which answers
    // false for an inactive object.
    m_dwFlags |= OBJECT_FLAG_ACTIVE;
    bool show;
    if (m_lKind == OBJECT_KIND_DESTINATION_CURSOR) {
      show = !IsDestinationCursorOfOtherPlayer();
    } else {
      show = IsVisibleTo(static_cast<LONG>(g_ulLocalPlayerID));
    }
    PostMapMessage(show ? MAP_MSG_SHOW : MAP_MSG_HIDE);
    return;
  }
  m_dwFlags &= ~OBJECT_FLAG_ACTIVE;
  if (IsSelected()) UIDeselectObject(this);
  if (!IsDestinationCursorOfOtherPlayer()) PostMapMessage(MAP_MSG_HIDE);
}

// Posts the message even when the flag already had this value.
void QVObject::SetSelected(bool on) {
  if (on) {
    m_dwFlags |= OBJECT_FLAG_SELECTED;
  } else {
    m_dwFlags &= ~OBJECT_FLAG_SELECTED;
  }
  PostMapMessage(on ? MAP_MSG_SELECTED : MAP_MSG_DESELECTED);
}

void QVObject::SetCycled(bool on) {
  if (on) {
    m_dwFlags |= OBJECT_FLAG_CYCLED;
  } else {
    m_dwFlags &= ~OBJECT_FLAG_CYCLED;
  }
}

// Leaves the active flag alone, so IsActive by itself does not tell that an object was removed.
void QVObject::SetRemoved(bool removed) {
  m_lRemoved = removed ? 1 : 0;
  if (IsSelected()) {
    m_dwFlags &= ~OBJECT_FLAG_SELECTED;
    PostMapMessage(MAP_MSG_DESELECTED);
  }
  PostMapMessage(MAP_MSG_HIDE);
}

bool QVObject::IsInView(bool onlyIfOnMap) {
  if (onlyIfOnMap && !IsActive()) return false;
  LONG maxY = 0;
  LONG minY = 0;
  LONG minX = 0;
  LONG maxX = 0;
  // Without a mapper the rectangle stays at zero, so only positions within 50 units of the origin
  // count as in view.
  if (m_pSectorMapper) m_pSectorMapper->GetViewRect(maxY, minY, minX, maxX);
  const LONG x = TruncatedCoordinate(m_Position.x);
  const LONG y = TruncatedCoordinate(m_Position.y);
  // The view's "bottom" is its largest y and its "top" the smallest.
  const bool overlaps = x + 50 >= minX && x - 50 <= maxX && y - 50 <= maxY && y + 50 >= minY;
  m_lInViewCache = overlaps ? 1 : 0;
  return overlaps;
}

bool QVObject::IsVisibleTo(LONG player) {
  if (!m_pSectorMapper) return false;
  // The order matters: the bounds test keeps off-map tiles away from the visibility grid, and the
  // first failing test stops the rest, leaving their caches at older values.
  const bool visible = InBounds() && !UpdateHidden(player) && IsInView(true);
  m_lVisibleCache = visible ? 1 : 0;
  return visible;
}

void QVObject::NotifyChanged() { PostMapMessage(MAP_MSG_CHANGED); }

void QVObject::PostMapMessage(DWORD message) { UIUpdateObjectOnMap(message, this); }

bool QVObject::IsSeenBy(LONG slot) const { return slot >= 0 && slot < NUM_CIV_SLOTS && m_SeenBy[slot] != 0; }

void QVObject::SetSeenBy(LONG slot, bool seen) {
  if (slot >= 0 && slot < NUM_CIV_SLOTS) m_SeenBy[slot] = seen ? 1 : 0;
}

// Any change to the order or size of these fields must be mirrored in Load. The removed flag, the
// sector keys and the caches are not written.
DWORD QVObject::Save(MemBuffer* buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(buffer, MemBufferChunk::kWrite, 0);
  chunk.WriteString(m_Name);
  chunk.WriteValue(m_lIndex);
  chunk.WriteValue(m_lOwner);
  chunk.WriteValue(m_lKind);
  // Each flag is written as its own word, so the bit values in m_dwFlags are not part of the
  // record.
  const DWORD active = IsActive() ? 1 : 0;
  const DWORD selected = IsSelected() ? 1 : 0;
  const DWORD cycled = IsCycled() ? 1 : 0;
  chunk.WriteValue(active);
  chunk.WriteValue(selected);
  chunk.WriteValue(cycled);
  chunk.WriteValue(m_dwPositionOmitted);
  if (m_dwPositionOmitted == 0) {
    chunk.WriteValue(m_Position);
    chunk.Write(m_PositionReserved, sizeof(m_PositionReserved));
    chunk.WriteValue(m_Rotation);
    chunk.Write(m_RotationReserved, sizeof(m_RotationReserved));
    chunk.WriteValue(m_lFacing);
    chunk.WriteValue(m_lSensorRange);
    chunk.WriteValue(m_lRevealTileX);
    chunk.WriteValue(m_lRevealTileY);
  }
  chunk.Write(m_SeenBy, sizeof(m_SeenBy));
  return chunk.End();
}

LONG QVObject::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD /*version*/) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  in.ReadString(m_Name);
  in.ReadValue(m_lIndex);
  in.ReadValue(m_lOwner);
  in.ReadValue(m_lKind);
  DWORD flag = 0;
  in.ReadValue(flag);
  // Relies on the owner and kind read above: SetActive uses both to decide between show and hide.
  SetActive(flag != 0);
  flag = 0;
  in.ReadValue(flag);
  SetSelected(flag != 0);
  flag = 0;
  in.ReadValue(flag);
  SetCycled(flag != 0);
  in.ReadValue(m_dwPositionOmitted);
  if (m_dwPositionOmitted == 0) {
    // Written directly instead of through SetPosition, so no position message is posted. The
    // sector note here and the RefreshTile below do the rest of that work by hand.
    in.ReadValue(m_Position);
    if (m_pSectorMapper != nullptr && m_lSectorKey != NO_SECTOR_KEY)
      m_pSectorMapper->NoteSectorChanged(m_lSectorKey);
    in.Read(m_PositionReserved, sizeof(m_PositionReserved));
    in.ReadValue(m_Rotation);
    in.Read(m_RotationReserved, sizeof(m_RotationReserved));
    in.ReadValue(m_lFacing);
    in.ReadValue(m_lSensorRange);
    in.ReadValue(m_lRevealTileX);
    in.ReadValue(m_lRevealTileY);
  }
  RefreshTile();
  in.Read(m_SeenBy, sizeof(m_SeenBy));
  // These are not in the record, so text from before the load would otherwise survive in a reused
  // object.
  m_InternalName.clear();
  m_ThumbnailPath.clear();
  m_ImagePath.clear();
  if (bytesRead) *bytesRead = reader.BytesRead();
  // Checked once, after all fields are read and the byte count is reported, so a failed load still
  // leaves the object changed.
  if (reader.Failed()) {
    DebugError("QVObject::Load: the record of \"%s\" (index %d) is cut short", m_Name.c_str(),
               static_cast<int>(m_lIndex));
    return 1;
  }
  return 0;
}

LONG QVObject::LoadNestedRecord(MemBuffer& in, DWORD version) {
  DWORD size = 0;
  // The size comes from the data, so it is checked against what is left before any pointer into
  // the body is taken.
  if (!in.ReadValue(size) || size > in.BytesLeft()) {
    DebugError("QVObject::LoadNestedRecord: the map-object record of \"%s\" runs past its enclosing record",
               m_Name.c_str());
    return 1;
  }
  const void* body = size != 0 ? in.ReadPointer(size) : nullptr;
  DWORD used = 0;
  // The used count is not compared with size, so a record longer than the fields Load reads is
  // accepted.
  return Load(body, size, &used, version);
}
