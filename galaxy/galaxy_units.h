// GalaxyUnits: the active-unit queue, the unit that has the focus and the map selection.
//
// Reached as classGalaxy::Units(); its state lives in the classGalaxy object.
#pragma once

#include <deque>

#include "galaxy/galaxy_topics.h"
#include "objects/object_types.h"
#include "platform/win_types.h"

class CAsteroidField;
class CAsteroidFieldMiningBase;
class classPlanet;
class classStar;
class classStarShip;

class GalaxyUnits : public GalaxyPart {
 public:
  // The unit that has the focus (null when none); SetCurrentUnit is the
  // unit queue's.
  classStarShip* GetCurrentUnit() const { return m_pCurrentUnit; }

  // The active-unit queue, the focus and the map selection
  // (galaxy_units.cpp). The queues hold borrowed ships of the ship list for
  // one phase; main thread only.
  //
  // A unit that awaits orders: its entry when it is queued already; else a
  // unit on autopilot goes to the back and any other to the front. Null
  // (nothing queued) for a unit that does not await orders.
  classStarShip* QueueShipToMove(classStarShip* ship);
  // Removes the unit's first entry from the active-unit queue.
  void RemoveQueuedUnit(classStarShip* ship);
  // Removes every queued unit that belongs to a fleet.
  void DequeueFleetMembers();
  // Refills the active-unit queue for the phase (0: the local player's
  // units, autopilot ones last; 2: every other empire's); both in the order
  // owner, sector column, sector row.
  void RebuildUnitQueue();
  // Keeps only the autopilot units; 1 when some remain.
  LONG KeepAutopilotUnits();
  bool AllUnitsFinished() const;
  // The unit that should get the focus next, or none.
  classStarShip* ChooseNextUnit();
  // The queued unit nearest to unit, in its sector first; with cycle the
  // units already offered this round are passed over.
  classStarShip* NearestOtherUnit(classStarShip* unit, bool cycle);
  // The next-unit buttons: the nearest queued unit that awaits orders (not
  // on autopilot, or on autopilot), the selected ship's sector first, each
  // offered once a round; reference is the search point without a
  // selected ship and receives the selected ship's position with one.
  classStarShip* FindNextIdleUnit(WorldPoint& reference);
  classStarShip* FindNextAutopilotUnit(WorldPoint& reference);
  // Gives the focus to a unit (null: none); a unit that can neither act nor
  // stands by is refused and the focus stays empty.
  void SetCurrentUnit(classStarShip* unit);
  void SetSelectedShip(classStarShip* ship);
  void SetSelectedPlanet(classPlanet* planet);
  void SetSelectedStar(classStar* star);
  void SetSelectedAsteroidField(CAsteroidField* field);
  void SetSelectedMiningBase(CAsteroidFieldMiningBase* base);
  classStarShip* GetSelectedShip() const { return m_pSelectedShip; }
  // Clears the selected flag of every ship but the selected one.
  void DeselectOtherFleets();
  // Has orders, serves a trade route or runs an automatic mode.
  static bool IsOnAutopilot(const classStarShip* unit);
  const std::deque<classStarShip*>& GetActiveUnits() const { return m_ActiveUnits; }

  LONG m_lRotateHeldUnits = 0;

  classStarShip* m_pSelectedShip = nullptr;
  classPlanet* m_pSelectedPlanet = nullptr;
  classStar* m_pSelectedStar = nullptr;
  CAsteroidField* m_pSelectedAsteroidField = nullptr;
  CAsteroidFieldMiningBase* m_pSelectedMiningBase = nullptr;
  std::deque<classStarShip*> m_ActiveUnits;
  std::deque<classStarShip*> m_SelectedUnits;

  LONG m_lAutoFocus = 1;
  LONG m_lAutoSelectShip = 1;

 private:
  friend class GalaxyClearing;
  friend class GalaxyObjects;
  friend class GalaxyState;
  friend class GalaxyTurn;
  explicit GalaxyUnits(classGalaxy& galaxy);
  ~GalaxyUnits();

  classStarShip* m_pCurrentUnit = nullptr;

  // Sentry, guard or one of the two standby latches.
  static bool IsInStandingMode(const classStarShip* unit);
  // The ship's orders step; true when it has no order left.
  static bool RunOrdersStep(classStarShip* unit);
  void ClearAllCycleFlags();
  classStarShip* FindNextUnit(WorldPoint& reference, bool autopilot);
};
