// QVObject: the base of every object on the galaxy map (ships and fleets,
// stars, planets, anomalies, space resources, destination cursors, rally
// points, asteroid fields and mining bases).
//
// It holds what they share: names, the index in the galaxy table that owns
// the object, the owning player slot, the kind code, the world position and
// the tile derived from it, facing and rotation, the state flags (on the map,
// selected, cycled, removed, hidden), per-player seen flags, the sensor range
// and the link to the sector mapper. It converts positions to tiles and
// sectors, measures tile distances by three metrics, posts every visible
// change to the map view through the UI port, and saves and loads its part of
// every derived object as one nested record, written first in each derived
// record.
//
// Ownership: the galaxy's tables and lists own map objects (a ship owns its
// destination cursor); the sector mapper is borrowed and outlives every
// object. Threads: the main thread, and the AI worker during the AI phases
// under the game-state lock (core/game_state_lock.h). Notifications go
// through the installed UiPort, which may be called from either.
//
// Virtual operations keep the slot order of the design; the number in front
// of each is its slot, which derived classes continue. Slot 5 is empty in
// every class and has no member here.
//
// Undefined: calling the sector-converting operations (slot 11, the sector
// getters, slots 16 and 17) on an object without a sector mapper.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/linked_list.h"
#include "objects/object_types.h"
#include "platform/win_types.h"

class CSectorMapper;
class MemBuffer;

class QVObject : public KXLinkedList {
 public:
  QVObject();
  // Posts MAP_MSG_DESTROYED so the map view drops the object's graphic.
  ~QVObject() override;  // slot 0
  QVObject(const QVObject&) = delete;
  QVObject& operator=(const QVObject&) = delete;

  // Final: no kind of object answers differently, so a call reads the field
  // without going through the table (the AI's searches ask it of every ship
  // they walk).
  virtual LONG GetOwner() const final { return m_lOwner; }  // slot 1
  virtual void SetOwner(LONG slot);  // slot 2
  // Stores the position; an object on the map posts MAP_MSG_POSITION, except
  // the destination cursor of a player other than the local one.
  virtual void SetPosition(const WorldPoint& position);    // slot 3
  virtual void SetPositionXYZ(float x, float y, float z);  // slot 4
  // Facing 0..7 copies that direction's rotation; other values keep it.
  virtual void UpdateRotationFromFacing();  // slot 6
  // Files the object in the sector mapper's index of its kind.
  virtual void RegisterWithSectorMapper();  // slot 7
  // World distance to the point's x and y, by metric (TileMetric).
  virtual float DistanceToPoint(const WorldPoint& point, LONG metric) const;                 // slot 8
  // Final, as GetOwner: no kind of object measures differently, and the
  // AI's searches measure to every object they walk, so the measure is
  // inline where the object's kind is known.
  virtual LONG TileDistance(LONG col1, LONG row1, LONG col2, LONG row2, LONG metric) const final {  // slot 9
    // Tiles fit in 16 bits, so the squares below cannot overflow.
    const LONG d1 = std::abs(col1 - col2);
    const LONG d2 = std::abs(row1 - row2);
    if (metric == TILE_METRIC_MANHATTAN) return d1 + d2;
    if (metric == TILE_METRIC_EUCLID) return static_cast<LONG>(std::sqrt(static_cast<double>(d1 * d1 + d2 * d2)));
    return d1 > d2 ? d1 : d2;
  }
  virtual LONG TileDistanceTo(LONG col, LONG row, LONG metric) const final {  // slot 10
    return TileDistance(GetTileX(), GetTileY(), col, row, metric);
  }
  virtual LONG TileDistanceToPoint(const WorldPoint& point, LONG metric) const;              // slot 11
  // -1 for no object, 0 for the object itself.
  virtual LONG TileDistanceToObject(const QVObject* object, LONG metric) const;  // slot 12
  // In tiles.
  virtual LONG GetSensorRange();                        // slot 13
  virtual void SetIndex(LONG index);                    // slot 14
  virtual void SetSectorMapper(CSectorMapper* mapper);  // slot 15
  // Hidden from the local player at the point's tile; stores and returns the
  // hidden cache. The player argument is not used: every hidden test is for
  // the local player.
  virtual bool IsHiddenAt(const WorldPoint& point, LONG player);  // slot 16
  // The same test at the object's own tile.
  virtual bool UpdateHidden(LONG player);  // slot 17

  // ---- Names
  const std::string& GetName() const { return m_Name; }
  const std::string& GetInternalName() const { return m_InternalName; }
  const std::string& GetThumbnailPath() const { return m_ThumbnailPath; }
  // The key of the picture the map drew of the object (display only: never
  // saved, hashed or copied into a record, so a watched game and an
  // unwatched one stay byte for byte the same).
  const std::string& GetImagePath() const { return m_ImagePath; }
  // Null empties the name.
  void SetName(const char* name);
  void SetInternalName(const char* name);
  void SetThumbnailPath(const char* path);
  void SetImagePath(const char* path);

  // ---- Identity
  LONG GetIndex() const { return m_lIndex; }
  LONG GetKind() const { return m_lKind; }
  void SetKind(LONG kind) { m_lKind = kind; }

  // ---- Position, tiles and sectors
  const WorldPoint& GetPosition() const { return m_Position; }
  // The tile of the position: -1 for a negative coordinate. Kept beside
  // the position, since the AI's searches measure tile distances to every
  // object they walk; after a mapper's tile size changed it is computed
  // afresh until the object next moves.
  LONG GetTileX() const { return IsTileCurrent() ? m_lTileX : ComputeTileX(); }
  LONG GetTileY() const { return IsTileCurrent() ? m_lTileY : ComputeTileY(); }
  LONG GetSectorX() const;
  LONG GetSectorY() const;
  LONG GetTileInSectorX() const;
  LONG GetTileInSectorY() const;
  // Moves to the centre of the tile (slot 4).
  void SetTilePosition(LONG col, LONG row);
  // Moves to the centre of the object's own tile unless already there.
  void SnapToTileCenter();
  // On the map; false (with a warning) without a sector mapper.
  bool InBounds() const;
  // Both tile distances at most range.
  bool IsWithinTiles(LONG range, LONG col, LONG row) const;
  // Direction code from the object's tile to the tile, DIRECTION_NONE for
  // the same tile.
  LONG GetDirectionToTile(LONG col, LONG row) const;
  LONG GetDirectionTo(const WorldPoint& point) const;
  LONG GetFacing() const { return m_lFacing; }
  void SetFacing(LONG direction);
  WorldPoint GetRotation() const { return m_Rotation; }
  CSectorMapper* GetSectorMapper() const { return m_pSectorMapper; }

  // The key the sector mapper files the object under (NO_SECTOR_KEY when
  // not filed). Only the sector mapper and a ship's destruction set it.
  LONG GetSectorKey() const { return m_lSectorKey; }
  LONG GetPrevSectorKey() const { return m_lPrevSectorKey; }
  // Stores the key, keeps the old one as the previous key and returns it.
  LONG SetSectorKey(LONG key);

  // ---- State flags
  bool IsActive() const { return (m_dwFlags & OBJECT_FLAG_ACTIVE) != 0; }
  bool IsSelected() const { return (m_dwFlags & OBJECT_FLAG_SELECTED) != 0; }
  bool IsCycled() const { return (m_dwFlags & OBJECT_FLAG_CYCLED) != 0; }
  DWORD GetFlags() const { return m_dwFlags; }
  // On: posts show when the local player can see the object (a destination
  // cursor: when the local player owns it), else hide. Off: deselects a
  // selected object first, then posts hide (nothing for another player's
  // cursor).
  void SetActive(bool on);
  void SetSelected(bool on);
  void SetCycled(bool on);
  bool IsRemoved() const { return m_lRemoved != 0; }
  // A removed object counts as dead; it loses its selection and is hidden.
  void SetRemoved(bool removed);
  // The hidden cache of the last hidden test.
  bool IsHidden() const { return m_lHiddenCache != 0; }
  // Whether the 50-unit square round the position overlaps the map view;
  // with onlyIfOnMap an object off the map answers false and keeps the cache.
  bool IsInView(bool onlyIfOnMap);
  // On the map, not hidden and in view; false without a sector mapper.
  bool IsVisibleTo(LONG player);
  // Posts MAP_MSG_CHANGED.
  void NotifyChanged();
  // The shared answer of the slots that always agree.
  LONG ReturnTrue() const { return 1; }
  // Posts a map notification about this object.
  void PostMapMessage(DWORD message);

  // ---- Per-player state and sensors
  bool IsSeenBy(LONG slot) const;
  void SetSeenBy(LONG slot, bool seen);
  void SetSensorRangeValue(LONG range) { m_lSensorRange = range; }
  LONG GetRevealTileX() const { return m_lRevealTileX; }
  LONG GetRevealTileY() const { return m_lRevealTileY; }
  void SetRevealTile(LONG col, LONG row) {
    m_lRevealTileX = col;
    m_lRevealTileY = row;
  }

  // ---- Saved record
  // Writes the nested record (display name, index, owner, kind, flags,
  // position block, seen flags) and returns its length. Derived classes call
  // it first inside their own record.
  DWORD Save(MemBuffer* buffer) const;
  // Reads the record body of size bytes at data (not owned) and reports the
  // bytes read. Posts the show/hide and select/deselect notifications as the
  // flags are applied. A short record reads as zeros. Returns 0 on success,
  // 1 when the record was cut short (the fields read as zeros are kept). The
  // internal name and thumbnail stay empty: the owner sets them.
  LONG Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version);
  // Reads the nested record (its size word and body) from a derived record
  // and loads it: 0 on success, 1 when it is cut short or its size runs past
  // what is left of in (then nothing of the body is read).
  LONG LoadNestedRecord(MemBuffer& in, DWORD version);

  // Set by the sector mapper's lookups (click cycling, tagged searches); not
  // saved.
  LONG m_lTag = 0;
  LONG m_lClickCycled = 0;
  // Turn starts since the removed flag was found set; the galaxy deletes a
  // removed ship after five. Not saved.
  LONG m_lRemovalCount = 0;

 protected:
  // The hidden rule of the base: the local player's own objects are never
  // hidden; others are hidden where the visibility grid has not seen the tile.
  bool ComputeHiddenAtTile(LONG col, LONG row) const;
  bool IsDestinationCursorOfOtherPlayer() const;

  std::string m_Name;
  std::string m_InternalName;   // not saved
  std::string m_ThumbnailPath;  // not saved
  std::string m_ImagePath;      // display only
  LONG m_lIndex = -1;
  LONG m_lOwner = -1;
  // Always 0 in objects this game creates: the position block is saved.
  DWORD m_dwPositionOmitted = 0;
  DWORD m_dwFlags = 0;
  LONG m_lKind = OBJECT_KIND_UNSET;
  WorldPoint m_Position;
  float m_PositionReserved[3] = {};  // carried through save and load only
  LONG m_lFacing = 0;
  WorldPoint m_Rotation;
  float m_RotationReserved[3] = {};  // carried through save and load only
  LONG m_lSectorKey = NO_SECTOR_KEY;
  LONG m_lPrevSectorKey = NO_SECTOR_KEY;
  LONG m_SeenBy[NUM_CIV_SLOTS] = {};
  LONG m_lSensorRange = 3;
  LONG m_lRevealTileX = -1;
  LONG m_lRevealTileY = -1;
  CSectorMapper* m_pSectorMapper = nullptr;  // borrowed
  LONG m_lVisibleCache = 0;
  LONG m_lInViewCache = 0;
  LONG m_lRemoved = 0;
  LONG m_lHiddenCache = 1;

 private:
  bool IsTileCurrent() const {
    return m_dwTileGeneration == g_TileGeometryGeneration.load(std::memory_order_relaxed);
  }
  LONG ComputeTileX() const;
  LONG ComputeTileY() const;
  // Stores the tile of the position under the mapper's present tile size;
  // every write of the position or the mapper calls it.
  void RefreshTile();

  // Derived state, not saved: the tile of m_Position and the tile-size
  // generation it was computed under.
  LONG m_lTileX = 0;
  LONG m_lTileY = 0;
  DWORD m_dwTileGeneration = 0;

 public:
  // Counts the changes of any sector mapper's tile size (the mapper bumps
  // it), so a kept tile computed under an older size is never returned.
  // Tile sizes change only while a game is set up on the main thread.
  static std::atomic<DWORD> g_TileGeometryGeneration;
};

// The direction code between two tiles (rows grow downward).
LONG DirectionBetweenTiles(LONG col1, LONG row1, LONG col2, LONG row2);
// 1 when the two pairs differ in either member.
int IntPairDiffers(const LONG a[2], const LONG b[2]);
