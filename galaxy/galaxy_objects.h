// GalaxyObjects: the map objects' tables and lists, their lookups and the purge of
// removed objects.
//
// Reached as classGalaxy::Objects(); its state lives in the classGalaxy object.
//
//
// Read-only searches over the tables and lists; the AI worker calls them
// while it plans (no lock: the turn phases keep it apart from the main
// thread's changes). A slot argument goes through ResolveCivSlot first, so
// CIV_SLOT_VIEWED means the viewed empire of an AI-only test game and any
// other slot outside 0..35 names no empire.
#pragma once

#include <memory>
#include <vector>

#include "core/owned_list.h"
#include "galaxy/galaxy_topics.h"
#include "objects/object_types.h"
#include "platform/win_types.h"

class CAsteroidField;
class CAsteroidFieldMiningBase;
class QVObject;
class classAnomaly;
class classColony;
class classPlanet;
class classRallyPoint;
class classResource;
class classShipTypes;
class classStar;
class classStarShip;

class GalaxyObjects : public GalaxyPart {
 public:
  // At the start of the AI phase: battle leftovers of the other empires
  // are destroyed, ships orbiting their own target let go of it.
  void CleanUpDeadShips();

  // At every start of the player's turn: deletes the removed rally points,
  // miscellaneous objects, anomalies and mining bases, takes removed ships
  // out of the ship list and deletes them at the fifth turn start that
  // finds them, and deletes the designs nothing uses any more.
  void PurgeRemovedObjects();

  // Cleared by the calendar step; the zone-of-control map sets it.
  LONG m_lZOCRefresh = 0;

  // Lookups by table index: null outside the table's capacity or for an
  // empty entry.
  classStar* GetStar(LONG index) const;
  classPlanet* GetPlanet(LONG index) const;
  // Inline: the empire rules walk the whole colony table (MAX_PLANETS
  // entries) for each empire several times a turn.
  classColony* GetColony(LONG index) const {
    return index >= 0 && index < MAX_PLANETS ? m_Colonies[index].get() : nullptr;
  }
  // One past the highest index of the colony table filled since the table
  // was last emptied (at most MAX_PLANETS): every entry from it on is empty,
  // so walks of the table may stop there.
  LONG GetColonyEnd() const { return m_lColonyEnd; }
  classAnomaly* GetAnomaly(LONG index) const;
  // Below the resource count only.
  classResource* GetResource(LONG index) const;
  CAsteroidField* GetAsteroidField(LONG index) const;
  CAsteroidFieldMiningBase* GetMiningBase(LONG index) const;
  // The object of a map-object kind by identifier (kind 5: the destination
  // cursor of the ship with that identifier); null for other kinds.
  QVObject* GetObjectByKind(LONG kind, LONG id) const;
  // Stores an object in its table (the galaxy takes ownership; the old
  // entry is deleted); false for an index outside the table.
  bool SetStar(LONG index, classStar* star);
  bool SetPlanet(LONG index, classPlanet* planet);
  bool SetColony(LONG index, classColony* colony);
  bool SetAnomaly(LONG index, classAnomaly* anomaly);
  bool SetResource(LONG index, classResource* resource);
  bool SetAsteroidField(LONG index, CAsteroidField* field);
  bool SetMiningBase(LONG index, CAsteroidFieldMiningBase* base);
  LONG GetStarCount() const { return m_lStarCount; }
  LONG GetPlanetCount() const { return m_lPlanetCount; }
  LONG GetResourceCount() const { return m_lResourceCount; }
  LONG GetAnomalyCount() const { return m_lAnomalyCount; }
  LONG GetAsteroidFieldCount() const { return m_lAsteroidFieldCount; }
  void SetObjectCounts(LONG stars, LONG planets, LONG anomalies, LONG resources, LONG fields, LONG bases);

  // The ship list (ships and fleets) and the rally-point list, owned.
  classStarShip* GetFirstShip() const;
  classRallyPoint* GetFirstRallyPoint() const;
  // Appends a ship to the ship list; the galaxy owns it from then on.
  void AddShipToList(classStarShip* ship);
  // Takes a ship that a failed load left behind out of the list and the
  // sector mapper and deletes it. Only for a ship nothing else refers to
  // yet; a ship of a running game is destroyed (marked removed) instead.
  void DiscardShip(classStarShip* ship);
  // Moves the named ships, in that order, behind the ships the order does
  // not name: a load gives the list back the order the saved game had. A
  // null entry or a second naming of a ship is passed over; every entry must
  // be a ship of the list.
  void ReorderShipList(const std::vector<classStarShip*>& order);
  classStarShip* FindShipById(LONG id) const;
  classRallyPoint* FindRallyPointById(LONG id) const;
  // A new rally point of the slot, numbered, named, filed and on the map.
  classRallyPoint* NewRallyPoint(LONG slot);
  // Takes a rally point out of the game at once: off the map and the sector
  // mapper's index, out of the list (so no save holds it), deleted. Ships
  // keep their orders but lose the link to it (a caller that wants them to
  // stop calls ClearOrdersToRallyPoint first); colonies rallying there rally
  // nowhere. A point that is not in the list is left alone. Main thread,
  // under the game-state lock: the AI reads the list while it plans.
  void RemoveRallyPoint(classRallyPoint* point);
  LONG GetRallyPointCount() const { return m_lRallyPointCount; }

  // The first of the star (planet) count whose name equals name exactly;
  // null for a null name or none.
  classStar* FindStarByName(const char* name) const;
  classPlanet* FindPlanetByName(const char* name) const;
  // The planet's index below the planet count; MAX_PLANETS when absent.
  LONG GetPlanetIndex(const classPlanet* planet) const;
  // The next (previous) planet after (before) start, going round the planet
  // count, that the slot owns, that is on the map and, with needStarport,
  // has a starport. Null when the slot has no living empire or no planet
  // qualifies.
  classPlanet* FindNextPlanetOfCiv(LONG start, ULONG slot, bool needStarport) const;
  classPlanet* FindPrevPlanetOfCiv(LONG start, ULONG slot, bool needStarport) const;
  // Ships and fleets not removed that are built to the design (with
  // includeRefits also those being refitted to it), of owner unless owner is
  // -1; an owner that names no slot counts nothing.
  LONG CountShipsOfType(const classShipTypes* design, LONG owner, bool includeRefits) const;
  // The first ship whose mining target is the field; null at or above the
  // asteroid-field count.
  classStarShip* GetShipAtAsteroidField(LONG fieldIndex) const;
  bool HasShipAtAsteroidField(LONG fieldIndex) const { return GetShipAtAsteroidField(fieldIndex) != nullptr; }
  // Names compared without regard to case.
  CAsteroidField* FindAsteroidFieldByName(const char* name) const;
  classStarShip* FindShipByName(const char* name) const;
  // The last ship of owner (-1: any) before ship in the ship list, else the
  // ship directly before it; null when ship is the first or not listed.
  classStarShip* GetPreviousShip(const classStarShip* ship, LONG owner) const;
  // The searches of the find-by-name prompt: among the objects on the map,
  // not removed and not hidden from the local player, the first whose name
  // equals name without regard to case; with partial, else the one sharing
  // the longest beginning with it (the first of equal length). With centre
  // the map is centred on the answer (and a star or planet selected).
  classStar* FindStarForSearch(const char* name, bool partial, bool centre) const;
  classPlanet* FindPlanetForSearch(const char* name, bool partial, bool centre) const;
  classStarShip* FindShipForSearch(const char* name, bool partial, bool centre) const;
  // The mining base of that identifier among the entries below the
  // asteroid-field count (a base sits at its field's index).
  CAsteroidFieldMiningBase* FindMiningBaseById(LONG id) const;

  // A random planet (one crt_rand draw) among the existing, unowned planets
  // whose effective class lies in lo..hi; null when there is none.
  classPlanet* GetRandomUnownedPlanet(DWORD lo, DWORD hi);

  // The owner's ships filed under the sector key that can carry troops.
  LONG CountTroopShipsInSector(ULONG owner, LONG sectorKey) const;

  LONG m_lMapRefresh = 0;

  // The index the next new ship or fleet takes (saved in the "Galaxy"
  // record); a load keeps it above every loaded ship's index.
  LONG m_lNextShipId = 0;
  LONG m_lNextStarNumber = 0;
  LONG m_lNextFleetId = 0;
  // The number the next fleet's default name carries ("Fleet<n>").
  LONG m_lNextFleetNumber = 0;
  // Set when a starbase is built, upgraded or destroyed.
  LONG m_lStarbasesChanged = 0;

 private:
  friend struct CustomMapLoader;
  friend class GalaxyClearing;
  friend class GalaxyCreation;
  friend class GalaxyEndGameRecord;
  friend class GalaxyEvents;
  friend class GalaxyGeneration;
  friend class GalaxyMap;
  friend class GalaxySaves;
  friend class GalaxySettings;
  friend class GalaxyShipRegistry;
  friend class GalaxySmallObjects;
  friend class GalaxyState;
  friend class GalaxyTurn;
  friend class GalaxyVictory;
  explicit GalaxyObjects(classGalaxy& galaxy);
  ~GalaxyObjects();

  // Drops a ship from the focus, the selection and the unit queues.
  void ForgetUnit(classStarShip* ship);
  // Deletes the deleted or AI-made designs nothing uses (uses: by design
  // identifier) after releasing their graphics.
  void PurgeUnusedDesigns(const std::vector<LONG>& uses);

  std::unique_ptr<classStar> m_Stars[MAX_STARS];
  std::unique_ptr<classPlanet> m_Planets[MAX_PLANETS];
  std::unique_ptr<classColony> m_Colonies[MAX_PLANETS];
  LONG m_lColonyEnd = 0;  // see GetColonyEnd; never lowered but by emptying the table
  std::unique_ptr<classAnomaly> m_Anomalies[MAX_ANOMALIES];
  std::unique_ptr<classResource> m_Resources[MAX_RESOURCES];
  std::unique_ptr<CAsteroidField> m_AsteroidFields[MAX_ASTEROID_FIELDS];
  std::unique_ptr<CAsteroidFieldMiningBase> m_MiningBases[MAX_MINING_BASES];
  LONG m_lStarCount = 0;
  LONG m_lPlanetCount = 0;
  LONG m_lAnomalyCount = 0;
  LONG m_lResourceCount = 0;
  LONG m_lAsteroidFieldCount = 0;
  LONG m_lMiningBaseCount = 0;
  KXOwnedList<classStarShip> m_Ships;
  KXOwnedList<classRallyPoint> m_RallyPoints;
  LONG m_lRallyPointCount = 0;
  LONG m_lNextRallyPointId = 0;
};
