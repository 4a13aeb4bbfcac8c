// The galaxy's map-object tables and lists, and their accessors.
#include "galaxy/galaxy_objects.h"

#include <string>

#include "core/debug_log.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// N is deduced from the array itself, so each table is checked against its own size. An index of
// -1 or N gives null, just as an empty slot does, and callers need only the one null test. The
// pointer is borrowed; the table still owns the object.
template <typename T, size_t N>
T* TableEntry(const std::unique_ptr<T> (&table)[N], LONG index) {
  return (index >= 0 && static_cast<size_t>(index) < N) ? table[index].get() : nullptr;
}

// Ownership of object passes in whatever the result: on false it has already been deleted, so the
// caller must not touch it again. A null object empties the slot, and a different object already
// there is destroyed.
template <typename T, size_t N>
bool StoreEntry(std::unique_ptr<T> (&table)[N], LONG index, T* object) {
  if (index < 0 || static_cast<size_t>(index) >= N) {
    delete object;  // taken over, with nowhere to keep it
    return false;
  }
  // Storing the object a slot already holds must do nothing: reset with the same pointer would
  // delete it and leave the slot pointing at freed memory.
  if (table[index].get() != object) table[index].reset(object);
  return true;
}

template <typename T, size_t N>
void DeleteTable(std::unique_ptr<T> (&table)[N]) {
  for (std::unique_ptr<T>& entry : table) entry.reset();
}

}  // namespace

classStarShip* GalaxyObjects::GetFirstShip() const { return m_Ships.First(); }
classRallyPoint* GalaxyObjects::GetFirstRallyPoint() const { return m_RallyPoints.First(); }

classStar* GalaxyObjects::GetStar(LONG index) const { return TableEntry(m_Stars, index); }
classPlanet* GalaxyObjects::GetPlanet(LONG index) const { return TableEntry(m_Planets, index); }
classAnomaly* GalaxyObjects::GetAnomaly(LONG index) const { return TableEntry(m_Anomalies, index); }

// Bounded by the resource count as well as the table size: with a count of 3, index 3 gives null
// even if SetResource has filled that slot. The count has to be set before the entries can be
// read.
classResource* GalaxyObjects::GetResource(LONG index) const {
  return index < m_lResourceCount ? TableEntry(m_Resources, index) : nullptr;
}

CAsteroidField* GalaxyObjects::GetAsteroidField(LONG index) const {
  return TableEntry(m_AsteroidFields, index);
}
CAsteroidFieldMiningBase* GalaxyObjects::GetMiningBase(LONG index) const {
  return TableEntry(m_MiningBases, index);
}

bool GalaxyObjects::SetStar(LONG index, classStar* star) { return StoreEntry(m_Stars, index, star); }
bool GalaxyObjects::SetPlanet(LONG index, classPlanet* planet) { return StoreEntry(m_Planets, index, planet); }
// m_lColonyEnd stays one past the highest index that was given a colony: storing at 7 when the end
// is 5 makes it 8. Storing null does not lower it, so a walk up to the end must expect empty
// slots.
bool GalaxyObjects::SetColony(LONG index, classColony* colony) {
  if (!StoreEntry(m_Colonies, index, colony)) return false;
  if (colony != nullptr && index >= m_lColonyEnd) m_lColonyEnd = index + 1;
  return true;
}
bool GalaxyObjects::SetAnomaly(LONG index, classAnomaly* anomaly) {
  return StoreEntry(m_Anomalies, index, anomaly);
}
bool GalaxyObjects::SetResource(LONG index, classResource* resource) {
  return StoreEntry(m_Resources, index, resource);
}
bool GalaxyObjects::SetAsteroidField(LONG index, CAsteroidField* field) {
  return StoreEntry(m_AsteroidFields, index, field);
}
bool GalaxyObjects::SetMiningBase(LONG index, CAsteroidFieldMiningBase* base) {
  return StoreEntry(m_MiningBases, index, base);
}

// Only the numbers change; no table entry is created, freed or checked against them. The colony
// table is not included, since SetColony keeps its end.
void GalaxyObjects::SetObjectCounts(LONG stars, LONG planets, LONG anomalies, LONG resources, LONG fields,
                                  LONG bases) {
  m_lStarCount = stars;
  m_lPlanetCount = planets;
  m_lAnomalyCount = anomalies;
  m_lResourceCount = resources;
  m_lAsteroidFieldCount = fields;
  m_lMiningBaseCount = bases;
}

// The id is a table index for stars, planets and the other table objects, but for ships and rally
// points it is the object's own index, looked up by walking their list.
QVObject* GalaxyObjects::GetObjectByKind(LONG kind, LONG id) const {
  switch (kind) {
    case OBJECT_KIND_SHIP:
      return FindShipById(id);
    case OBJECT_KIND_STAR:
      return GetStar(id);
    case OBJECT_KIND_PLANET:
      return GetPlanet(id);
    case OBJECT_KIND_ANOMALY:
      return GetAnomaly(id);
    case OBJECT_KIND_RESOURCE:
      return GetResource(id);
    // A destination cursor is addressed by the id of its ship; the result is null when the ship is
    // not found or has no cursor.
    case OBJECT_KIND_DESTINATION_CURSOR: {
      classStarShip* ship = FindShipById(id);
      return ship ? ship->m_pDestinationCursor.get() : nullptr;
    }
    case OBJECT_KIND_RALLY_POINT:
      return FindRallyPointById(id);
    case OBJECT_KIND_ASTEROID_FIELD:
      return GetAsteroidField(id);
    case OBJECT_KIND_MINING_BASE:
      return GetMiningBase(id);
    default:
      return nullptr;
  }
}

void GalaxyObjects::AddShipToList(classStarShip* ship) { m_Ships.Append(ship); }

// Removing the ship from the list only unlinks it. The object must live on until the sector mapper
// has dropped it and the current and selected unit pointers have been compared with it; the delete
// comes last.
void GalaxyObjects::DiscardShip(classStarShip* ship) {
  if (ship == nullptr) return;
  m_Ships.Remove(ship);
  if (ship->GetSectorMapper() != nullptr) ship->GetSectorMapper()->RemoveShip(ship);
  if (Galaxy().Units().m_pCurrentUnit == ship) Galaxy().Units().m_pCurrentUnit = nullptr;
  if (Galaxy().Units().m_pSelectedShip == ship) Galaxy().Units().m_pSelectedShip = nullptr;
  delete ship;
}

// A linear walk that compares each ship's stored index, not its place in the list, so removing
// other ships does not change what an id finds.
classStarShip* GalaxyObjects::FindShipById(LONG id) const {
  for (classStarShip* ship = m_Ships.First(); ship; ship = m_Ships.Next(ship))
    if (ship->GetIndex() == id) return ship;
  return nullptr;
}

classRallyPoint* GalaxyObjects::FindRallyPointById(LONG id) const {
  for (classRallyPoint* point = m_RallyPoints.First(); point; point = m_RallyPoints.Next(point))
    if (point->GetIndex() == id) return point;
  return nullptr;
}

// The new point belongs to the list, and the caller gets a borrowed pointer that holds until
// RemoveRallyPoint.
classRallyPoint* GalaxyObjects::NewRallyPoint(LONG slot) {
  auto* point = new classRallyPoint();
  point->SetKind(OBJECT_KIND_RALLY_POINT);
  point->SetOwner(slot);
  point->SetIndex(m_lNextRallyPointId);
  point->SetSectorMapper(g_pSectorMapper);
  // The internal name is built without the string table, so it does not vary with the language;
  // with a next id of 4 it is "RallyPoint4". The display name puts the table's word before the
  // same number.
  std::string name;
  FormatString(name, "RallyPoint%d", static_cast<int>(m_lNextRallyPointId));
  point->SetInternalName(name.c_str());
  const char* word = g_pStringTable ? g_pStringTable->GetString("Common", "RallyPoint") : "RallyPoint";
  FormatString(name, "%s %d", word, static_cast<int>(m_lNextRallyPointId));
  point->SetName(name.c_str());
  point->RegisterWithSectorMapper();
  m_RallyPoints.Append(point);
  ++m_lRallyPointCount;
  // Unlike the count, this is not lowered on removal: with points 4, 5 and 6, removing 5 still
  // makes the next one 7, so no living point's id is given out twice.
  ++m_lNextRallyPointId;
  point->SetActive(true);
  return point;
}

// Membership is tested by address alone, without reading the point, so one that is not in the list
// is neither freed nor taken off the count.
void GalaxyObjects::RemoveRallyPoint(classRallyPoint* point) {
  if (point == nullptr) return;
  bool listed = false;
  for (classRallyPoint* p = m_RallyPoints.First(); p != nullptr && !listed; p = m_RallyPoints.Next(p))
    listed = p == point;
  if (!listed) return;
  // Nothing may keep the address once it is freed: ships and colonies name
  // the point by pointer.
  for (classStarShip* ship = m_Ships.First(); ship != nullptr; ship = m_Ships.Next(ship)) {
    if (ship->m_pTargetRallyPoint == point) ship->m_pTargetRallyPoint = nullptr;
    // Ships also refer to the point by id, separately from the pointer, so both are checked; -1
    // means no saved point.
    if (ship->m_lSavedRallyPointId == point->GetIndex()) ship->m_lSavedRallyPointId = -1;
  }
  // Every filled entry of the colony table: a colony may stand past the
  // planet count while a game is being set up.
  for (LONG i = 0; i < GetColonyEnd(); ++i)
    if (classColony* colony = GetColony(i);
        colony != nullptr && (colony->GetRallyDestination() == point || colony->m_lRallyPointId == point->GetIndex()))
      colony->SetRallyDestination(nullptr);
  // The flags are set and the user interface is told while the object still exists, since both
  // calls are handed its address.
  point->SetActive(false);
  point->SetRemoved(true);
  UIRemoveObjectFromMap(point);
  GetUiPort().ForgetObject(point);
  m_RallyPoints.Remove(point);
  --m_lRallyPointCount;
  // The destructor takes it out of the sector mapper's index.
  delete point;
}
