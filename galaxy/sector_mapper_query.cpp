// CSectorMapper: the questions game logic and the interface ask about the
// map: what stands on a tile, which ships are near, which tile is free,
// what a moving ship runs into and what the player clicked.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "empire/civilization_relations.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/qv_object.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// Draws before GetRandomFreeTile gives up.
constexpr LONG kFreeTileDraws = 1001;

// The exact half of AtPoint, reached only by objects that pass its box test. A tile distance of
// zero under TILE_METRIC_MAX means the object and the point share both column and row.
[[gnu::noinline]] bool OnTileOfPoint(const QVObject* object, const WorldPoint& point) {
  return object->TileDistanceToPoint(point, TILE_METRIC_MAX) == 0;
}

// Inline in every walk: path searches and moving ships ask this for every
// object filed in the sector of every tile they price or step on, and most
// stand far off.
[[gnu::always_inline]] inline bool AtPoint(const QVObject* object, const WorldPoint& point) {
  // Two points on one tile lie less than a tile apart on both axes. The
  // cheap test first.
  const WorldPoint& at = object->GetPosition();
  const float size = static_cast<float>(TILE_WORLD_SIZE);
  // The comparison is strict and can only rule objects out. With a tile size of S, x values of 0.9
  // S and 1.1 S are just 0.2 S apart yet lie on neighbouring tiles, so a pair that passes still
  // needs the exact test. A match on one tile is never lost here.
  if (!(std::fabs(at.x - point.x) < size && std::fabs(at.y - point.y) < size)) return false;
  return OnTileOfPoint(object, point);
}

// The corner of a tile, the point the tile queries look up with.
WorldPoint TilePoint(LONG col, LONG row) {
  // Column and row are multiplied as integers before the cast. Column 3 gives x = 3 *
  // TILE_WORLD_SIZE, the low edge of tile 3 itself, so any object on that tile is less than a tile
  // away and passes the box test in AtPoint.
  return WorldPoint{static_cast<float>(col * TILE_WORLD_SIZE), static_cast<float>(row * TILE_WORLD_SIZE),
                    0.0f};
}

// This calls UpdateHitPoints instead of reading m_lHitPoints, which is why it needs a non-const
// ship. The walks ask it after the null and IsActive tests.
bool IsAlive(classStarShip* ship) { return ship->UpdateHitPoints() > 0; }

// An owner of -1 is a wildcard that accepts every object, so this test cannot be used to ask for
// objects whose own owner is -1.
bool HasOwner(const QVObject* object, LONG owner) { return owner == -1 || object->GetOwner() == owner; }

}  // namespace

// ---- Per-kind lookups at a point ----

namespace {

// Walks one spatial map in the point's sector and counts the objects on the
// map at the point's tile; the nth counted is the answer.
template <typename T>
T* NthAtPoint(const CSectorMapper& mapper, CSectorMapper::SpatialMap which, const WorldPoint& point,
              LONG& nth, bool tag) {
  // The range holds everything filed under the whole sector, which covers many tiles, so AtPoint
  // has to narrow it to the tile. An object is found only while it is filed under the key of the
  // sector it stands in.
  auto range = mapper.GetSpatialMap(which).equal_range(mapper.GetSectorKeyAtPoint(point));
  // Counting is 1-based: nth = 1 asks for the first object. An nth of 0 never matches, because the
  // count is already 1 at the first comparison, so such a call simply counts every active object
  // on the tile.
  LONG counted = 0;
  for (auto it = range.first; it != range.second; ++it) {
    QVObject* object = it->second;
    if (object == nullptr || !object->IsActive() || !AtPoint(object, point)) continue;
    ++counted;
    // Tagging happens before the comparison, so the answer itself is tagged along with those
    // counted before it, while objects filed after it are not reached.
    if (tag) object->m_lTag = 1;
    if (counted == nth) return static_cast<T*>(object);
  }
  // A miss overwrites the caller's nth with the number counted: asking for the 3rd of two ships
  // returns null and leaves nth at 2. On a hit nth keeps the value asked for, so it is then no
  // total.
  nth = counted;
  return nullptr;
}

// The first object of a kind at the tile that passes a test.
template <typename T, typename Test>
T* FirstAt(const CSectorMapper& mapper, CSectorMapper::SpatialMap which, const WorldPoint& point, Test test) {
  // First means first in filing order within the sector. The test runs last, so it may rely on a
  // non-null object that stands on the tile. The static_cast is unchecked: T must be the type
  // filed in the chosen map.
  auto range = mapper.GetSpatialMap(which).equal_range(mapper.GetSectorKeyAtPoint(point));
  for (auto it = range.first; it != range.second; ++it) {
    QVObject* object = it->second;
    if (object != nullptr && AtPoint(object, point) && test(static_cast<T*>(object)))
      return static_cast<T*>(object);
  }
  return nullptr;
}

bool OnMap(const QVObject* object) { return object->IsActive(); }
// Active and removed are separate states here, and both must be right for an object to pass.
bool OnMapAndKept(const QVObject* object) { return object->IsActive() && !object->IsRemoved(); }
// Inactive objects pass this test as long as they are not removed, so a lookup using it can return
// something that one using OnMap skips.
bool Kept(const QVObject* object) { return !object->IsRemoved(); }

}  // namespace

// In this and the other wrappers nth is passed by reference through to NthAtPoint, so a caller
// that reuses the variable after a miss must set it again first.
classStarShip* CSectorMapper::GetShipAtPoint(const WorldPoint& point, LONG& nth, bool tag) const {
  return NthAtPoint<classStarShip>(*this, MAP_SHIPS, point, nth, tag);
}
// Only MAP_STARBASES is read here. The IsStarbase searches in MeetShipAt and
// FindShipTargetsAtPoint walk MAP_SHIPS instead, so they see a starbase only if it is filed there.
classStarShip* CSectorMapper::GetStarbaseAtPoint(const WorldPoint& point, LONG& nth, bool tag) const {
  return NthAtPoint<classStarShip>(*this, MAP_STARBASES, point, nth, tag);
}
classStar* CSectorMapper::GetStarAtPoint(const WorldPoint& point, LONG& nth, bool tag) const {
  return NthAtPoint<classStar>(*this, MAP_STARS, point, nth, tag);
}
classPlanet* CSectorMapper::GetPlanetAtPoint(const WorldPoint& point, LONG& nth, bool tag) const {
  return NthAtPoint<classPlanet>(*this, MAP_PLANETS, point, nth, tag);
}
classAnomaly* CSectorMapper::GetAnomalyAtPoint(const WorldPoint& point, LONG& nth, bool tag) const {
  return NthAtPoint<classAnomaly>(*this, MAP_ANOMALIES, point, nth, tag);
}
classResource* CSectorMapper::GetResourceAtPoint(const WorldPoint& point, LONG& nth, bool tag) const {
  return NthAtPoint<classResource>(*this, MAP_RESOURCES, point, nth, tag);
}
classRallyPoint* CSectorMapper::GetRallyPointAtPoint(const WorldPoint& point, LONG& nth, bool tag) const {
  return NthAtPoint<classRallyPoint>(*this, MAP_RALLY_POINTS, point, nth, tag);
}
CAsteroidField* CSectorMapper::GetAsteroidFieldAtPoint(const WorldPoint& point, LONG& nth, bool tag) const {
  return NthAtPoint<CAsteroidField>(*this, MAP_ASTEROID_FIELDS, point, nth, tag);
}
CAsteroidFieldMiningBase* CSectorMapper::GetMiningBaseAtPoint(const WorldPoint& point, LONG& nth,
                                                              bool tag) const {
  return NthAtPoint<CAsteroidFieldMiningBase>(*this, MAP_MINING_BASES, point, nth, tag);
}

// ---- Object lookups ----

QVObject* CSectorMapper::GetObjectAtPoint(const WorldPoint& point, LONG& n, bool tag) const {
  // The caller's n picks among ships only; for stars, planets and anomalies the first one is asked
  // for.
  LONG ships = n;
  LONG stars = 1;
  LONG planets = 1;
  LONG anomalies = 1;
  // All four lookups run even when a ship is found, because their counts go into n and their tags
  // must be set.
  QVObject* found = GetShipAtPoint(point, ships, tag);
  QVObject* star = GetStarAtPoint(point, stars, tag);
  QVObject* planet = GetPlanetAtPoint(point, planets, tag);
  QVObject* anomaly = GetAnomalyAtPoint(point, anomalies, tag);
  // Each counter is the number asked for on a hit and the number counted on a miss. With n = 2,
  // one ship and one planet, ships falls to 1 and planets stays 1, so n ends as 2 and the planet
  // is returned. With three ships and a star, the ship lookup stops at 2 and n becomes 3.
  n = ships + stars + planets + anomalies;
  // A ship found above keeps its place; otherwise the first non-null of star, planet and anomaly
  // fills it.
  for (QVObject* next : {star, planet, anomaly})
    if (found == nullptr) found = next;
  if (found != nullptr) return found;
  // The kinds from here on do not add to n. On a tile holding just a resource, a call with n = 1
  // returns the resource and leaves n at 0, so n must not be used to tell whether something was
  // found.
  LONG one = 1;
  if ((found = GetResourceAtPoint(point, one, tag)) != nullptr) return found;
  // The miss just before wrote 0 into the counter. Without setting it back to 1 the next lookup
  // could never match.
  one = 1;
  if ((found = GetRallyPointAtPoint(point, one, tag)) != nullptr) return found;
  one = 1;
  if ((found = GetAsteroidFieldAtPoint(point, one, tag)) != nullptr) return found;
  one = 1;
  return GetMiningBaseAtPoint(point, one, tag);
}

QVObject* CSectorMapper::GetObjectOnTile(LONG col, LONG row, LONG& n, bool tag) const {
  return GetObjectAtPoint(TilePoint(col, row), n, tag);
}

// Fixed objects win over ships here, the reverse of GetObjectAtPoint: a ship is returned only when
// none of the six kinds tried before it stands on the tile. Nothing is tagged or counted.
QVObject* CSectorMapper::GetTopObjectAtPoint(const WorldPoint& point) const {
  if (QVObject* o = FirstAt<classStar>(*this, MAP_STARS, point, OnMapAndKept)) return o;
  if (QVObject* o = FirstAt<classPlanet>(*this, MAP_PLANETS, point, OnMapAndKept)) return o;
  if (QVObject* o = FirstAt<classAnomaly>(*this, MAP_ANOMALIES, point, OnMap)) return o;
  if (QVObject* o = FirstAt<classResource>(*this, MAP_RESOURCES, point, OnMap)) return o;
  if (QVObject* o = FirstAt<CAsteroidFieldMiningBase>(*this, MAP_MINING_BASES, point, OnMap)) return o;
  if (QVObject* o = FirstAt<CAsteroidField>(*this, MAP_ASTEROID_FIELDS, point, OnMap)) return o;
  if (QVObject* o = FirstAt<classStarShip>(*this, MAP_SHIPS, point, OnMapAndKept)) return o;
  // The -1 selects the local player's rally points, and this last lookup checks removal but not
  // IsActive.
  return GetRallyPointAt(point, -1);
}

CAsteroidField* CSectorMapper::GetAsteroidFieldOnTile(LONG col, LONG row) const {
  return GetAsteroidFieldAt(TilePoint(col, row));
}

CAsteroidFieldMiningBase* CSectorMapper::GetMiningBaseOnTile(LONG col, LONG row) const {
  return GetMiningBaseAt(TilePoint(col, row));
}

// Only removal is tested, so an inactive field is returned too, though GetTopObjectAtPoint would
// pass over it.
CAsteroidField* CSectorMapper::GetAsteroidFieldAt(const WorldPoint& point) const {
  return FirstAt<CAsteroidField>(*this, MAP_ASTEROID_FIELDS, point, Kept);
}

CAsteroidFieldMiningBase* CSectorMapper::GetMiningBaseAt(const WorldPoint& point) const {
  return FirstAt<CAsteroidFieldMiningBase>(*this, MAP_MINING_BASES, point, Kept);
}

classRallyPoint* CSectorMapper::GetRallyPointOnTile(LONG col, LONG row, LONG owner) const {
  return GetRallyPointAt(TilePoint(col, row), owner);
}

classRallyPoint* CSectorMapper::GetRallyPointAt(const WorldPoint& point, LONG owner) const {
  // Here -1 stands for the local player, not for any owner as it does in HasOwner. No value asks
  // for the rally points of everybody.
  const LONG who = owner == -1 ? static_cast<LONG>(g_ulLocalPlayerID) : owner;
  return FirstAt<classRallyPoint>(*this, MAP_RALLY_POINTS, point, [who](const classRallyPoint* p) {
    return !p->IsRemoved() && p->GetOwner() == who;
  });
}

// The range in this and the next three getters points into the live map and is unfiltered. Entries
// may be null, inactive or removed, so callers have to test each one as the walks in this file do.
// A key with nothing filed gives an empty range.
CSectorMapper::ObjectRange CSectorMapper::GetShipsInSector(LONG sectorKey) const {
  return m_Maps[MAP_SHIPS].equal_range(sectorKey);
}
CSectorMapper::ObjectRange CSectorMapper::GetStarbasesInSector(LONG sectorKey) const {
  return m_Maps[MAP_STARBASES].equal_range(sectorKey);
}
CSectorMapper::ObjectRange CSectorMapper::GetStarsInSector(LONG sectorKey) const {
  return m_Maps[MAP_STARS].equal_range(sectorKey);
}
CSectorMapper::ObjectRange CSectorMapper::GetPlanetsInSector(LONG sectorKey) const {
  return m_Maps[MAP_PLANETS].equal_range(sectorKey);
}

// ---- Collections ----

LONG CSectorMapper::GetObjectsAtPoint(const WorldPoint& point, std::vector<QVObject*>& objects, LONG owner,
                                      bool onMapOnly) const {
  // The vector is added to, not cleared, and the result counts only the additions: with 4 objects
  // already in it and 3 found, the call returns 3 and the size is 7.
  const size_t before = objects.size();
  const LONG key = GetSectorKeyAtPoint(point);
  auto each = [&](SpatialMap which, auto test) {
    auto range = m_Maps[which].equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
      if (it->second != nullptr && AtPoint(it->second, point) && test(it->second))
        objects.push_back(it->second);
  };
  // This test serves ships and stars. It is the only one that heeds onMapOnly, so inactive objects
  // can be listed for these two kinds alone.
  auto listed = [&](const QVObject* o) {
    return !o->IsRemoved() && (!onMapOnly || o->IsActive()) && HasOwner(o, owner);
  };
  each(MAP_SHIPS, listed);
  // Just the first active, unremoved planet on the tile is considered. If its owner does not fit,
  // no second planet is tried.
  if (auto* planet = FirstAt<classPlanet>(*this, MAP_PLANETS, point, OnMapAndKept))
    if (HasOwner(planet, owner)) objects.push_back(planet);
  each(MAP_STARS, listed);
  // From here on the owner argument is not applied: anomalies, resources, mining bases and
  // asteroid fields are listed whoever was asked for.
  each(MAP_ANOMALIES, OnMap);
  // A resource whose m_lStarbaseId is anything but -1 is left out of the list.
  each(MAP_RESOURCES, [](const QVObject* o) {
    return o->IsActive() && static_cast<const classResource*>(o)->m_lStarbaseId == -1;
  });
  each(MAP_MINING_BASES, OnMap);
  each(MAP_ASTEROID_FIELDS, OnMap);
  return static_cast<LONG>(objects.size() - before);
}

LONG CSectorMapper::GetShipsOnTile(LONG col, LONG row, std::vector<classStarShip*>& ships, LONG owner,
                                   bool onMapOnly) const {
  // Unlike GetObjectsAtPoint this replaces the contents of the vector, also when the tile has no
  // list and 0 is returned.
  ships.clear();
  // The ships come from the per-tile list and not from a sector walk, so no AtPoint test is
  // needed. The result is right only while that list is kept in step with the ships' positions.
  const std::vector<classStarShip*>* list = GetTileShips(col, row);
  if (list == nullptr) return 0;
  for (classStarShip* ship : *list)
    if (ship != nullptr && !ship->IsRemoved() && (!onMapOnly || ship->IsActive()) && HasOwner(ship, owner))
      ships.push_back(ship);
  return static_cast<LONG>(ships.size());
}

LONG CSectorMapper::GetShipsAtPoint(const WorldPoint& point, std::vector<classStarShip*>& ships, LONG owner,
                                    bool onMapOnly) const {
  return GetShipsOnTile(PointToTileX(point), PointToTileY(point), ships, owner, onMapOnly);
}

LONG CSectorMapper::GetFleetsAtPoint(const WorldPoint& point, std::vector<CFleet*>& fleets,
                                     LONG owner) const {
  // Fleets are appended and only the new ones counted. Inactive fleets are included, since the
  // walk tests removal alone.
  LONG added = 0;
  auto range = m_Maps[MAP_SHIPS].equal_range(GetSectorKeyAtPoint(point));
  for (auto it = range.first; it != range.second; ++it) {
    auto* ship = static_cast<classStarShip*>(it->second);
    // The fleet ability must be confirmed before the cast below, which has no check of its own.
    if (ship == nullptr || ship->IsRemoved() || !ship->HasAbilityFlags(SHIP_ABILITY_FLEET) ||
        !AtPoint(ship, point) || !HasOwner(ship, owner))
      continue;
    fleets.push_back(static_cast<CFleet*>(ship));
    ++added;
  }
  return added;
}

LONG CSectorMapper::GetFleetsOnTile(LONG col, LONG row, std::vector<CFleet*>& fleets, LONG owner) const {
  return GetFleetsAtPoint(TilePoint(col, row), fleets, owner);
}

namespace {

// The sector keys of a sector and the eight around it: own sector first,
// then column offset -1..1 outer and row offset inner.
template <typename Visit>
void ForNineSectors(const CSectorMapper& mapper, LONG sx, LONG sy, Visit visit) {
  // A visitor returns true to end the walk early and false to go on to the next sector.
  if (visit(mapper.GetSectorKey(sx, sy))) return;
  for (LONG dx = -1; dx <= 1; ++dx)
    for (LONG dy = -1; dy <= 1; ++dy) {
      // The own sector was visited first; a second visit would make GetShipsNear list its ships
      // twice.
      if (dx == 0 && dy == 0) continue;
      // At the edge of the map some of the eight neighbours have no key and are skipped.
      const LONG key = mapper.GetSectorKey(sx + dx, sy + dy);
      if (key != NO_SECTOR_KEY && visit(key)) return;
    }
}

}  // namespace

// The search covers nine sectors whatever maxDistance is, so ships beyond them are not returned
// even for a large distance. Ships are appended to the vector, and the count is of those added.
LONG CSectorMapper::GetShipsNear(const QVObject* object, LONG maxDistance, const ShipFilter& filter,
                                 std::vector<classStarShip*>& ships) const {
  if (object == nullptr) return 0;
  LONG added = 0;
  ForNineSectors(*this, object->GetSectorX(), object->GetSectorY(), [&](LONG key) {
    auto range = m_Maps[MAP_SHIPS].equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
      auto* ship = static_cast<classStarShip*>(it->second);
      // An empty filter accepts every ship. A filter that is set runs last, so it sees only other
      // ships that are active, alive and within the distance.
      if (ship == nullptr || ship == object || !ship->IsActive() || !IsAlive(ship) ||
          ship->TileDistanceToObject(object, TILE_METRIC_MAX) > maxDistance || (filter && !filter(ship)))
        continue;
      ships.push_back(ship);
      ++added;
    }
    return false;
  });
  return added;
}

// Returns the first match in visiting order, own sector first, which need not be the nearest.
// Ships of the same owner are not excluded, so a caller that wants foreigners must say so in the
// filter.
classStarShip* CSectorMapper::FindShipInSensorRange(classStarShip* ship, const ShipFilter& filter) const {
  if (ship == nullptr) return nullptr;
  const LONG range = ship->GetSensorRange();
  const LONG col = ship->GetTileX();
  const LONG row = ship->GetTileY();
  classStarShip* found = nullptr;
  ForNineSectors(*this, ship->GetSectorX(), ship->GetSectorY(), [&](LONG key) {
    auto candidates = m_Maps[MAP_SHIPS].equal_range(key);
    for (auto it = candidates.first; it != candidates.second; ++it) {
      auto* other = static_cast<classStarShip*>(it->second);
      // Owners outside 0 to NUM_CIV_SLOTS - 1 are dropped before the filter, which can therefore
      // use the owner as a slot index.
      if (other == nullptr || other == ship || !other->IsActive() || !IsAlive(other) ||
          other->GetOwner() < 0 || other->GetOwner() >= NUM_CIV_SLOTS || (filter && !filter(other)))
        continue;
      // The larger of the two offsets counts, so the range is a square: a ship 3 columns and 5
      // rows away is at distance 5 and is seen with a range of 5.
      if (std::max(std::labs(other->GetTileX() - col), std::labs(other->GetTileY() - row)) <= range) {
        found = other;
        // True ends ForNineSectors as well as this loop; otherwise a later sector could overwrite
        // the ship found.
        return true;
      }
    }
    return false;
  });
  return found;
}

// ---- What a moving ship runs into ----

namespace {

// Calls the handler for the first object of the kind on the map at the
// point's tile, among those filed under key; whether there was one.
template <typename T, typename Handler>
bool MeetFirst(const CSectorMapper& mapper, CSectorMapper::SpatialMap which, classStarShip* ship,
               const WorldPoint& point, LONG key, Handler handler) {
  // The key is taken as given and must belong to the sector of the point, or objects on the tile
  // go unseen.
  auto range = mapper.GetSpatialMap(which).equal_range(key);
  for (auto it = range.first; it != range.second; ++it) {
    QVObject* object = it->second;
    if (object == nullptr || !object->IsActive() || !AtPoint(object, point)) continue;
    (ship->*handler)(static_cast<T*>(object), ship->m_lEncounterMode);
    // The function leaves right after the handler without touching the iterator again, so a
    // handler that refiles or removes objects cannot upset this walk.
    return true;
  }
  return false;
}

}  // namespace

// True means that something of the kind stood on the tile, not that it stopped the ship. For the
// kinds that go through MeetFirst, at most one handler call is made.
bool CSectorMapper::MeetAt(MeetKind kind, classStarShip* ship, const WorldPoint& point, LONG key) {
  switch (kind) {
    case MEET_PLANET:
      return MeetFirst<classPlanet>(*this, MAP_PLANETS, ship, point, key, &classStarShip::OnPlanetEncountered);
    case MEET_SHIP:
      return MeetShipAt(ship, point, key);
    case MEET_STAR:
      return MeetFirst<classStar>(*this, MAP_STARS, ship, point, key, &classStarShip::OnStarEncountered);
    case MEET_ANOMALY:
      return MeetFirst<classAnomaly>(*this, MAP_ANOMALIES, ship, point, key,
                                     &classStarShip::OnAnomalyEncountered);
    case MEET_RESOURCE:
      return MeetFirst<classResource>(*this, MAP_RESOURCES, ship, point, key,
                                      &classStarShip::OnResourceEncountered);
    case MEET_RALLY_POINT: {
      // This may be null, in which case no rally point matches, because null entries are rejected
      // before the comparison.
      classRallyPoint* own = ship->m_pTargetRallyPoint;
      auto range = m_Maps[MAP_RALLY_POINTS].equal_range(key);
      for (auto it = range.first; it != range.second; ++it) {
        auto* rally = static_cast<classRallyPoint*>(it->second);
        // Only the ship's own target of its own owner counts.
        if (rally == nullptr || rally != own || !rally->IsActive() || rally->GetOwner() != ship->GetOwner() ||
            !AtPoint(rally, point))
          continue;
        ship->OnRallyPointEncountered(rally, ship->m_lEncounterMode);
        return true;
      }
      return false;
    }
    case MEET_ASTEROID_FIELD:
      return MeetFirst<CAsteroidField>(*this, MAP_ASTEROID_FIELDS, ship, point, key,
                                       &classStarShip::OnAsteroidFieldEncountered);
    case MEET_MINING_BASE:
      return MeetFirst<CAsteroidFieldMiningBase>(*this, MAP_MINING_BASES, ship, point, key,
                                                 &classStarShip::OnMiningBaseEncountered);
  }
  return false;
}

void CSectorMapper::CheckEncounters(classStarShip* ship, const WorldPoint& point,
                                    std::initializer_list<MeetKind> kinds) {
  // The null and hit point checks are made once here, and MeetAt does not repeat them.
  if (ship == nullptr || !IsAlive(ship)) return;
  CheckEncountersOfLiveShip(ship, point, GetSectorKeyAtPoint(point), kinds);
}

// The caller vouches for a non-null, living ship and for a key that matches the point. The kinds
// are tried in the order given, so the order of the list decides what is met first.
bool CSectorMapper::CheckEncountersOfLiveShip(classStarShip* ship, const WorldPoint& point, LONG key,
                                              std::initializer_list<MeetKind> kinds) {
  bool first = true;
  bool met = false;
  for (MeetKind kind : kinds) {
    // Bit 0 of the step flags ends the sequence, but the first kind is tried even if the bit was
    // set on entry. With a list of star then ship, a bit set during the star encounter means the
    // ship kind is not tried.
    if (!first && (ship->m_lStepFlags & 1)) break;
    first = false;
    // The operator |= does not short-circuit, so a kind met earlier does not keep later ones from
    // being tried.
    met |= MeetAt(kind, ship, point, key);
  }
  return met;
}

// With a single kind, as in this and the following wrappers, the step flag is never consulted
// between kinds, because the first kind skips that test.
void CSectorMapper::CheckStarEncounter(classStarShip* ship, const WorldPoint& point) {
  CheckEncounters(ship, point, {MEET_STAR});
}
void CSectorMapper::CheckPlanetEncounter(classStarShip* ship, const WorldPoint& point) {
  CheckEncounters(ship, point, {MEET_PLANET});
}
void CSectorMapper::CheckAnomalyEncounter(classStarShip* ship, const WorldPoint& point) {
  CheckEncounters(ship, point, {MEET_ANOMALY});
}
void CSectorMapper::CheckResourceEncounter(classStarShip* ship, const WorldPoint& point) {
  CheckEncounters(ship, point, {MEET_RESOURCE});
}
void CSectorMapper::CheckAsteroidFieldEncounter(classStarShip* ship, const WorldPoint& point) {
  CheckEncounters(ship, point, {MEET_ASTEROID_FIELD});
}
void CSectorMapper::CheckMiningBaseEncounter(classStarShip* ship, const WorldPoint& point) {
  CheckEncounters(ship, point, {MEET_MINING_BASE});
}
void CSectorMapper::CheckRallyPointEncounter(classStarShip* ship, const WorldPoint& point) {
  CheckEncounters(ship, point, {MEET_RALLY_POINT});
}
void CSectorMapper::CheckShipEncounter(classStarShip* ship, const WorldPoint& point) {
  CheckEncounters(ship, point, {MEET_SHIP});
}

namespace {

// CompareEncounterTargets on a ship's combat value asked before.
bool EncounterTargetBefore(float valueA, LONG hitPointsA, float valueB, LONG hitPointsB) {
  // Values are compared as whole numbers, so 12.2 and 12.9 tie at 12 and hit points decide: 30
  // comes before 50. Ships equal in both give false either way round, which keeps the ordering
  // strict.
  const LONG va = TruncToLong(valueA);
  const LONG vb = TruncToLong(valueB);
  if (va != vb) return va < vb;
  return hitPointsA < hitPointsB;
}

// A foreign ship on the tile a ship moves to, with its combat value.
struct MetShip {
  classStarShip* ship;
  // Kept beside the ship so that sorting and choosing do not ask GetCombatValue again for every
  // comparison. It is 0 until MeetShipAt fills it in before the sort.
  float value;
};

}  // namespace

bool CSectorMapper::CompareEncounterTargets(classStarShip* a, classStarShip* b) {
  return EncounterTargetBefore(a->GetCombatValue(), a->m_lHitPoints, b->GetCombatValue(), b->m_lHitPoints);
}

bool CSectorMapper::MeetShipAt(classStarShip* ship, const WorldPoint& point, LONG key) {
  auto range = m_Maps[MAP_SHIPS].equal_range(key);
  // The owner is not tested, so the mover's own ships count as candidates too.
  auto isCandidate = [&](const classStarShip* other) {
    return other != nullptr && other != ship && other->IsActive() && !other->IsRemoved() &&
           AtPoint(other, point);
  };
  const LONG mode = ship->m_lEncounterMode;
  if (mode == ENCOUNTER_PROBE) {
    // A path search asks every ship in turn until one stops the mover; the
    // hottest case, so it walks the sector's range without a list.
    bool met = false;
    for (auto it = range.first; it != range.second; ++it) {
      auto* other = static_cast<classStarShip*>(it->second);
      if (!isCandidate(other)) continue;
      met = true;
      // The handler runs here while the walk is still in progress, so in probe mode it must not
      // take ships out of MAP_SHIPS; the iterator is advanced afterwards.
      ship->OnShipEncountered(other, mode);
      // If the second of three ships sets the bit, the third is never asked. The result is true in
      // any case once one candidate was there.
      if (ship->m_lStepFlags & 1) break;
    }
    return met;
  }
  // The ships on the tile: the mover's own, and the others it may meet (an
  // unarmed mover passes freighters on their routes). Every ship's hidden
  // move asks this at the end of each walk, so the lists are kept from one
  // call to the next on each thread and a call allocates nothing; the
  // encounter handler, which may move ships and meet again, runs after the
  // choice, when they are no longer read.
  thread_local std::vector<classStarShip*> own;
  thread_local std::vector<MetShip> foreign;
  // Clearing drops the pointers of the previous call but keeps the storage. Leftovers would be
  // treated as ships on this tile.
  own.clear();
  foreign.clear();
  bool met = false;
  bool armed = false;
  for (auto it = range.first; it != range.second; ++it) {
    auto* other = static_cast<classStarShip*>(it->second);
    if (!isCandidate(other)) continue;
    // The mover's attack is asked once, at the first candidate, so an empty tile costs no
    // GetAttack call.
    if (!met) {
      met = true;
      armed = ship->GetAttack(-1) > 0;
    }
    if (other->GetOwner() == ship->GetOwner())
      own.push_back(other);
    else if (armed || other->m_lOnTradeRoute == 0)
      foreign.push_back(MetShip{other, 0.0f});
  }
  // The test is on met and not on the lists, since a tile with nothing but passed freighters
  // leaves both lists empty and still counts as a meeting.
  if (!met) return false;

  classStarShip* target = nullptr;
  // The mover's own ships matter only when no foreign ship is left to meet.
  if (foreign.empty()) {
    // A mover that can build starbases prefers a starbase of its own on the tile over a ship filed
    // earlier; any other mover takes the first own ship filed.
    if (ship->CanConstructStarbase()) {
      auto it = std::find_if(own.begin(), own.end(), [](classStarShip* s) { return s->IsStarbase(); });
      if (it != own.end()) target = *it;
    }
    if (target == nullptr && !own.empty()) target = own.front();
  } else {
    for (MetShip& other : foreign) other.value = other.ship->GetCombatValue();
    // Weakest first (CompareEncounterTargets); ships of equal weight keep the
    // order they are filed in. A tile holds a few ships: an insertion sort.
    for (size_t i = 1; i < foreign.size(); ++i) {
      // A copy is needed because the shifting below overwrites slot i.
      const MetShip moving = foreign[i];
      size_t at = i;
      // The strict comparison stops at an equal ship, which keeps filing order. Values 9, 4 and a
      // second 4 with the same hit points become 4, 9, 4 after one round; then the second 4 passes
      // the 9 and halts behind the first 4.
      for (; at > 0 && EncounterTargetBefore(moving.value, moving.ship->m_lHitPoints, foreign[at - 1].value,
                                             foreign[at - 1].ship->m_lHitPoints);
           --at)
        foreign[at] = foreign[at - 1];
      foreign[at] = moving;
    }
    // Without a civilization nobody counts as being at war, and the choice falls to the neutral
    // pick or the front of the list.
    const classCivilization* civ = ship->GetOwnerCiv();
    classStarShip* armedPick = nullptr;
    float armedValue = 0.0f;
    classStarShip* weakPick = nullptr;
    classStarShip* neutralPick = nullptr;
    for (const MetShip& candidate : foreign) {
      classStarShip* other = candidate.ship;
      const bool atWar =
          civ != nullptr && civ->Relations().GetRelation(static_cast<ULONG>(other->GetOwner())) ==
                                classCivilization::RELATION_WAR;
      const float value = candidate.value;
      if (atWar) {
        // The strongest armed enemy wins: with armed enemies worth 4 and 9, the 4 is taken first
        // and then replaced by the 9. As armedValue starts at 0, an armed enemy whose value is not
        // above 0 is handled by the weak branch.
        if (other->GetAttack(-1) > 0 && value > armedValue) {
          armedPick = other;
          armedValue = value;
        } else if (weakPick == nullptr || (other->CanInvade() && !weakPick->CanInvade()) ||
                   (other->IsSporeShip() && !weakPick->IsSporeShip())) {
          // The weakest enemy is held at first, then gives way to one that can invade if it
          // cannot, or to a spore ship if it is none. Either rule can replace a pick made by the
          // other, so filing and sorting order decide between the two kinds.
          weakPick = other;
        }
      } else if (neutralPick == nullptr && other->m_lOnTradeRoute == 0 && value > 0.0f) {
        // As the list is sorted, the first to qualify is the weakest foreign ship not at war that
        // is off trade routes and has some combat value.
        neutralPick = other;
      }
    }
    // The front of the list serves when no pick was made, as when an armed mover meets only a
    // freighter on its route with no war between them. The list is not empty in this branch.
    target = armedPick ? armedPick : weakPick ? weakPick : neutralPick ? neutralPick : foreign.front().ship;
  }
  // No handler is called when an unarmed mover shares the tile with nothing but foreign freighters
  // on their routes, yet the result is still true.
  if (target != nullptr) ship->OnShipEncountered(target, mode);
  return true;
}

bool CSectorMapper::HasOtherOwnerShipOnTile(const QVObject* object, bool tag) const {
  if (object == nullptr) return false;
  bool found = false;
  auto range = m_Maps[MAP_SHIPS].equal_range(object->GetSectorKey());
  for (auto it = range.first; it != range.second; ++it) {
    QVObject* ship = it->second;
    // The object needs no test against itself, because its own owner equals its own. Sector and
    // tile are both taken from the object, so its key must match its position.
    if (ship == nullptr || ship->IsRemoved() || !ship->IsActive() || ship->GetOwner() == object->GetOwner() ||
        !AtPoint(ship, object->GetPosition()))
      continue;
    found = true;
    // Without tagging, one ship settles the answer; with it the walk goes on to mark every such
    // ship. Old tags are not cleared here, so a caller that reads them should first call
    // ClearShipTags.
    if (!tag) break;
    ship->m_lTag = 1;
  }
  return found;
}

// Returns the first free direction in table order, with no preference among several.
// DIRECTION_NONE means there is no ship or no free neighbour, and it must not be used as an index
// into the direction table.
LONG CSectorMapper::FindFreeDirection(const classStarShip* ship) const {
  if (ship == nullptr) return DIRECTION_NONE;
  for (LONG direction = 0; direction < DIRECTION_COUNT; ++direction) {
    // Each direction starts from a fresh copy of the ship's position; reusing the last candidate
    // would add the steps up.
    WorldPoint candidate = ship->GetPosition();
    candidate.x += g_DirectionSteps[direction].x * static_cast<float>(TILE_WORLD_SIZE);
    candidate.y += g_DirectionSteps[direction].y * static_cast<float>(TILE_WORLD_SIZE);
    // A ship is never pushed off the map, and what blocks the candidate is
    // looked up in the candidate's own sector (a neighbour across a sector
    // border would otherwise land on a star it cannot see).
    if (!IsPointOnMap(candidate)) continue;
    const LONG key = GetSectorKeyAtPoint(candidate);
    auto taken = [&](SpatialMap which, bool foreignOnly) {
      auto range = m_Maps[which].equal_range(key);
      return std::any_of(range.first, range.second, [&](const auto& entry) {
        const QVObject* o = entry.second;
        return o != nullptr && o->IsActive() && (!foreignOnly || o->GetOwner() != ship->GetOwner()) &&
               AtPoint(o, candidate);
      });
    };
    // Ships and stars block only if their owner differs from the ship's, so a friendly ship leaves
    // the tile free. Anomalies and resources block whoever owns them. Planets, asteroid fields,
    // mining bases and rally points are not looked at.
    if (taken(MAP_SHIPS, true) || taken(MAP_STARS, true) || taken(MAP_ANOMALIES, false) ||
        taken(MAP_RESOURCES, false))
      continue;
    return direction;
  }
  return DIRECTION_NONE;
}

// Targets are only ever set, never cleared: a kind not found at the point leaves the ship's
// earlier target of that kind in place.
void CSectorMapper::FindShipTargetsAtPoint(const WorldPoint& point, classStarShip* ship) const {
  if (ship == nullptr) return;
  const LONG owner = ship->GetOwner();
  if (auto* rally = FirstAt<classRallyPoint>(*this, MAP_RALLY_POINTS, point, [&](const classRallyPoint* p) {
        return p->IsActive() && p->GetOwner() == owner;
      }))
    ship->m_pTargetRallyPoint = rally;

  std::vector<classStarShip*> ships;
  auto range = m_Maps[MAP_SHIPS].equal_range(GetSectorKeyAtPoint(point));
  for (auto it = range.first; it != range.second; ++it) {
    auto* other = static_cast<classStarShip*>(it->second);
    if (other != nullptr && !other->IsRemoved() && other->IsActive() && AtPoint(other, point))
      ships.push_back(other);
  }
  classStarShip* target = nullptr;
  // A ship that can build starbases looks only for one of its own owner's starbases. The search
  // for enemies is the other branch, so such a ship does not get there even if it is armed.
  if (ship->CanConstructStarbase()) {
    auto it = std::find_if(ships.begin(), ships.end(),
                           [&](classStarShip* s) { return s->IsStarbase() && s->GetOwner() == owner; });
    if (it != ships.end()) target = *it;
  } else if (ship->GetAttack(-1) > 0) {
    auto it = std::find_if(ships.begin(), ships.end(),
                           [&](classStarShip* s) { return classStarShip::AreAtWar(ship, s); });
    if (it != ships.end()) target = *it;
  }
  // This fallback applies only while the ship has no target ship, whereas a starbase or enemy
  // found above replaces an existing one.
  if (target == nullptr && ship->m_pTargetShip == nullptr && !ships.empty()) target = ships.front();
  if (target != nullptr) ship->m_pTargetShip = target;

  if (auto* planet = FirstAt<classPlanet>(*this, MAP_PLANETS, point, OnMapAndKept))
    ship->m_pTargetPlanet = planet;
  if (ship->HasAbilityFlags(SHIP_ABILITY_SURVEY))
    if (auto* anomaly = FirstAt<classAnomaly>(*this, MAP_ANOMALIES, point, OnMap))
      ship->m_pTargetAnomaly = anomaly;
  // Only a resource with owner -1 becomes a target, and it goes into m_pTargetExtra.
  if (ship->CanConstructStarbase())
    if (auto* resource = FirstAt<classResource>(*this, MAP_RESOURCES, point, OnMap))
      if (resource->GetOwner() == -1) ship->m_pTargetExtra = resource;
  if (auto* base = FirstAt<CAsteroidFieldMiningBase>(*this, MAP_MINING_BASES, point, OnMap))
    ship->m_pTargetMiningBase = base;
  if (auto* field = FirstAt<CAsteroidField>(*this, MAP_ASTEROID_FIELDS, point, OnMap)) {
    // The owner indexes m_Assigned below, so a value such as -1 must be kept out; the field itself
    // is still set as the target.
    const bool slotValid = owner >= 0 && owner < NUM_CIV_SLOTS;
    // The old field is released before the new one is marked. If both are the same field, clearing
    // first leaves the flag at 1, while the reverse order would leave it at 0.
    if (slotValid && ship->m_pTargetAsteroidField != nullptr)
      ship->m_pTargetAsteroidField->m_Assigned[owner] = 0;
    ship->m_pTargetAsteroidField = field;
    if (slotValid) field->m_Assigned[owner] = 1;
  }
}

// ---- Clicks, views and tags ----

void CSectorMapper::ResetClickCycle(LONG sectorKey) {
  // The whole sector is cleared, not just the clicked tile. Starbases and rally points are absent
  // because SelectNextObjectAtPoint does not hand out from their maps.
  for (SpatialMap which : {MAP_SHIPS, MAP_STARS, MAP_PLANETS, MAP_ANOMALIES, MAP_RESOURCES, MAP_MINING_BASES,
                           MAP_ASTEROID_FIELDS}) {
    auto range = m_Maps[which].equal_range(sectorKey);
    for (auto it = range.first; it != range.second; ++it) {
      QVObject* o = it->second;
      // Removed ships and stars keep their flag; the other kinds are
      // cleared whatever their state.
      if (o == nullptr || ((which == MAP_SHIPS || which == MAP_STARS) && o->IsRemoved())) continue;
      o->m_lClickCycled = 0;
    }
  }
}

QVObject* CSectorMapper::SelectNextObjectAtPoint(const WorldPoint& point) {
  const LONG key = GetSectorKeyAtPoint(point);
  // Tiles are compared, not exact points, so clicks on different spots of one tile continue the
  // cycle. Flags left behind in another sector do no harm: a click there is on a new tile and
  // clears them first.
  if (PointToTileX(point) != PointToTileX(m_LastClickPoint) ||
      PointToTileY(point) != PointToTileY(m_LastClickPoint))
    ResetClickCycle(key);
  m_LastClickPoint = point;

  QVObject* firstFlagged = nullptr;
  QVObject* fallback = nullptr;
  auto take = [](QVObject* o) {
    o->m_lClickCycled = 1;
    return o;
  };
  auto range = m_Maps[MAP_SHIPS].equal_range(key);
  for (auto it = range.first; it != range.second; ++it) {
    auto* ship = static_cast<classStarShip*>(it->second);
    if (ship == nullptr || ship->IsRemoved() || !ship->IsActive() || !AtPoint(ship, point)) continue;
    // The first flagged ship is remembered as the place to restart from once nothing unflagged is
    // left.
    if (ship->m_lClickCycled != 0) {
      if (firstFlagged == nullptr) firstFlagged = ship;
      continue;
    }
    // A ship on a trade route is only noted as a fallback. It is handed out when nothing on the
    // tile is flagged yet and no object of another kind stands there.
    if (ship->m_lOnTradeRoute == 0) return take(ship);
    if (fallback == nullptr) fallback = ship;
  }
  QVObject* kinds[] = {
      FirstAt<classStar>(*this, MAP_STARS, point, OnMapAndKept),
      FirstAt<classPlanet>(*this, MAP_PLANETS, point, OnMapAndKept),
      FirstAt<classAnomaly>(*this, MAP_ANOMALIES, point, OnMap),
      FirstAt<classResource>(*this, MAP_RESOURCES, point, OnMap),
      FirstAt<CAsteroidFieldMiningBase>(*this, MAP_MINING_BASES, point, OnMap),
      FirstAt<CAsteroidField>(*this, MAP_ASTEROID_FIELDS, point, OnMap),
  };
  for (QVObject* o : kinds) {
    if (o == nullptr) continue;
    if (o->m_lClickCycled == 0) return take(o);
    if (firstFlagged == nullptr) firstFlagged = o;
    break;
  }
  // Everything was handed out: the cycle starts again from the first.
  ResetClickCycle(key);
  // With ships A and B on a tile, the clicks give A, B and then A: at the third both are flagged
  // and A was noted first. The flags must be cleared before take, or the mark just set on A would
  // be wiped and the next click would give A again instead of B.
  if (firstFlagged != nullptr) return take(firstFlagged);
  return fallback != nullptr ? take(fallback) : nullptr;
}

// Both ends of the sector ranges are included, and a range whose first bound exceeds its second
// visits nothing.
void CSectorMapper::RefreshVisibilityInSectors(LONG sx0, LONG sy0, LONG sx1, LONG sy1) {
  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  for (LONG sx = sx0; sx <= sx1; ++sx)
    for (LONG sy = sy0; sy <= sy1; ++sy) {
      const LONG key = GetSectorKey(sx, sy);
      if (key == NO_SECTOR_KEY) continue;
      auto ships = m_Maps[MAP_SHIPS].equal_range(key);
      for (auto it = ships.first; it != ships.second; ++it) {
        QVObject* ship = it->second;
        if (ship == nullptr) continue;
        // The old state is read before UpdateHidden because the message depends on the change from
        // old to new.
        const bool wasHidden = ship->IsHidden();
        const bool hidden = ship->UpdateHidden(local);
        // An active ship that was hidden gets a show message once it is visible and none while it
        // stays hidden. One that was visible gets a hide message when it becomes hidden. An
        // inactive ship gets a hide message whatever its old state.
        if (wasHidden && ship->IsActive()) {
          if (!hidden) ship->PostMapMessage(MAP_MSG_SHOW);
        } else if (hidden || !ship->IsActive()) {
          ship->PostMapMessage(MAP_MSG_HIDE);
        }
      }
      // These kinds can only be revealed here, never hidden again. The visibility is worked out
      // only for objects that are hidden at present, since the tests before it cut the rest off.
      for (SpatialMap which :
           {MAP_STARBASES, MAP_STARS, MAP_PLANETS, MAP_RESOURCES, MAP_ANOMALIES, MAP_ASTEROID_FIELDS}) {
        auto range = m_Maps[which].equal_range(key);
        for (auto it = range.first; it != range.second; ++it) {
          QVObject* o = it->second;
          if (o != nullptr && o->IsHidden() && !o->UpdateHidden(local)) o->PostMapMessage(MAP_MSG_SHOW);
        }
      }
      auto bases = m_Maps[MAP_MINING_BASES].equal_range(key);
      for (auto it = bases.first; it != bases.second; ++it)
        if (it->second != nullptr) UIRemoveObjectFromMap(it->second);
    }
}

namespace {

template <typename Clear>
void ForShipsOf(const CSectorMapper& mapper, const QVObject* object, Clear clear) {
  const auto& ships = mapper.GetSpatialMap(CSectorMapper::MAP_SHIPS);
  // No object means every ship on the map. Otherwise all ships in the object's sector are cleared,
  // not just those on its tile, and the object itself too if it is a ship.
  if (object == nullptr) {
    for (const auto& entry : ships)
      if (entry.second != nullptr) clear(entry.second);
    return;
  }
  auto range = ships.equal_range(object->GetSectorKey());
  for (auto it = range.first; it != range.second; ++it)
    if (it->second != nullptr) clear(it->second);
}

}  // namespace

// Only MAP_SHIPS is walked, so tags that GetObjectAtPoint sets on stars, planets or other kinds
// outlast this call.
void CSectorMapper::ClearShipTags(const QVObject* object) {
  ForShipsOf(*this, object, [](QVObject* ship) { ship->m_lTag = 0; });
}

void CSectorMapper::ClearShipVisitedFlags(const QVObject* object) {
  ForShipsOf(*this, object, [](QVObject* ship) { ship->SetCycled(false); });
}

// ---- Free tiles ----

bool CSectorMapper::GetRandomFreeTile(LONG& col, LONG& row, LONG sectorKey) const {
  LONG col0 = 0;
  LONG row0 = 0;
  LONG width = GetColumns();
  LONG height = GetRows();
  if (sectorKey != NO_SECTOR_KEY) {
    LONG sx = 0;
    LONG sy = 0;
    SplitSectorKey(sectorKey, sx, sy);
    // With 15 tiles per sector each way, sector (2, 1) starts at column 30 and row 15, and the
    // draws cover columns 30 to 44 and rows 15 to 29.
    col0 = sx * static_cast<LONG>(m_dwTilesPerSectorX);
    row0 = sy * static_cast<LONG>(m_dwTilesPerSectorY);
    width = static_cast<LONG>(m_dwTilesPerSectorX);
    height = static_cast<LONG>(m_dwTilesPerSectorY);
  }
  // The outputs receive the corner tile before anything is checked, so after a false result they
  // hold a tile that may be blocked. Callers have to go by the return value.
  col = col0;
  row = row0;
  // A sector off the grid has no tile to offer.
  if (width <= 0 || height <= 0 || !IsValidTile(col0, row0)) return false;
  // Draws are independent and may hit the same blocked tile again, so false does not prove the
  // area full. Each draw takes two random numbers, column first; changing that order or number
  // shifts every later result from the same generator state.
  for (LONG draw = 0; draw < kFreeTileDraws; ++draw) {
    const LONG c = col0 + crt_rand() % width;
    const LONG r = row0 + crt_rand() % height;
    if (!IsBlocked(c, r)) {
      col = c;
      row = r;
      return true;
    }
  }
  return false;
}

CSectorMapper::TileKey CSectorMapper::FindFreeTileInRing(LONG col, LONG row, LONG radius) const {
  return FindFreeTileInRingByZOC(col, row, radius, NO_ZOC_TEST);
}

CSectorMapper::TileKey CSectorMapper::FindFreeTileInRingByZOC(LONG col, LONG row, LONG radius,
                                                              LONG player) const {
  const LONG reach = std::labs(radius);
  // A negative radius gives an empty loop, and radius 0 leaves only the centre, which is skipped;
  // both end in (-1, -1). The tile returned is the first free one from the lowest column and row
  // upwards, not a random one.
  for (LONG dc = -radius; dc <= radius; ++dc)
    for (LONG dr = -radius; dr <= radius; ++dr) {
      // Only the rim of the square is kept. With radius 2 the offset (1, -2) has a larger part of
      // 2 and stays, while (1, 1) is skipped, which leaves 16 of the 25 tiles.
      if ((dc == 0 && dr == 0) || std::max(std::labs(dc), std::labs(dr)) < reach) continue;
      const LONG c = col + dc;
      const LONG r = row + dr;
      if (!IsValidTile(c, r) || IsBlocked(c, r)) continue;
      if (player != NO_ZOC_TEST) {
        // The zone map is read only when a test is asked for, and then it must exist.
        const LONG zone = m_pZOCMap->GetOwner(c, r);
        // A player of -1 accepts only tiles in nobody's zone. Any other player rejects just its
        // own zone: for player 2 a tile of zone 2 is skipped, while zones -1 and 3 pass.
        if (player == -1 ? zone != -1 : zone == player) continue;
      }
      return TileKey(c, r);
    }
  return TileKey(-1, -1);
}

namespace {

bool DrawFrom(const std::vector<CSectorMapper::TileKey>& candidates, CSectorMapper::TileKey& tile) {
  // With no candidates no random number is drawn and the tile stays untouched; otherwise exactly
  // one is drawn.
  if (candidates.empty()) return false;
  tile = candidates[static_cast<size_t>(crt_rand()) % candidates.size()];
  return true;
}

}  // namespace

// Every free tile is listed before one is drawn, so false here does mean that the rectangle holds
// no free tile, which GetRandomFreeTile cannot promise.
bool CSectorMapper::PickRandomFreeTileInRect(LONG& col, LONG& row, LONG col0, LONG row0, LONG col1,
                                             LONG row1) const {
  std::vector<TileKey> candidates;
  // The rectangle is clipped to the map. Rows may come in either order, so 9 and 4 are walked as 4
  // to 9, but columns must be ascending: a col0 above col1 gives no candidates.
  for (LONG c = std::max<LONG>(col0, 0); c <= std::min(col1, GetColumns() - 1); ++c)
    for (LONG r = std::max<LONG>(std::min(row0, row1), 0); r <= std::min(std::max(row0, row1), GetRows() - 1);
         ++r)
      if (!IsBlocked(c, r)) candidates.emplace_back(c, r);
  TileKey tile;
  // On failure col and row keep the caller's values, unlike in GetRandomFreeTile.
  if (!DrawFrom(candidates, tile)) return false;
  col = tile.first;
  row = tile.second;
  return true;
}

bool CSectorMapper::PickRandomFreeTileInBand(TileKey& tile, TileKey centre, LONG maxDistance,
                                             const TileRect& rect, LONG minDistance) const {
  std::vector<TileKey> candidates;
  for (LONG c = std::max<LONG>(rect.col0, 0); c <= std::min(rect.col1, GetColumns() - 1); ++c)
    for (LONG r = std::max<LONG>(std::min(rect.row0, rect.row1), 0);
         r <= std::min(std::max(rect.row0, rect.row1), GetRows() - 1); ++r) {
      // Distance here is the sum of both offsets, so the band is a diamond: 3 columns and 2 rows
      // away counts as 5, where the ring search would call it 3. Both limits are inclusive, and a
      // minDistance of 0 lets the centre itself be chosen.
      const LONG d = std::labs(c - centre.first) + std::labs(r - centre.second);
      if (d >= minDistance && d <= maxDistance && !IsBlocked(c, r)) candidates.emplace_back(c, r);
    }
  return DrawFrom(candidates, tile);
}
