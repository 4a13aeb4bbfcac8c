// classGalaxy: the active-unit queue, the unit that has the focus and the
// map selection. Main thread only; the AI worker never touches the queues.
#include "galaxy/galaxy_units.h"

#include <algorithm>
#include <vector>

#include "core/ini_file.h"
#include "empire/civilization_ai.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/sector_mapper.h"
#include "objects/asteroid_field.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

bool IsBusy(classStarShip* unit) { return unit->IsAwaitingOrders() || unit->IsStillMoving(); }

// The sign test runs before the cast; otherwise a slot of -1 would become 4294967295 and could
// match an unsigned player id of that value.
bool IsLocalSlot(LONG slot) { return slot >= 0 && static_cast<ULONG>(slot) == g_ulLocalPlayerID; }

// The queue's order: owner slot, then sector column, then sector row; an
// empty entry first.
bool QueueOrder(const classStarShip* a, const classStarShip* b) {
  // Two empty entries compare as equal (false both ways), which keeps this a strict weak ordering,
  // as std::stable_sort requires.
  if (a == nullptr || b == nullptr) return a == nullptr && b != nullptr;
  if (a->GetOwner() != b->GetOwner()) return a->GetOwner() < b->GetOwner();
  // The key holds the column in its low 16 bits and the row above them, so the keys can't be
  // compared whole: 0x00020001 (column 1, row 2) must sort before 0x00010003 (column 3, row 1),
  // though it is the larger number.
  const LONG ka = a->GetSectorKey();
  const LONG kb = b->GetSectorKey();
  if ((ka & 0xFFFF) != (kb & 0xFFFF)) return (ka & 0xFFFF) < (kb & 0xFFFF);
  return (ka >> 16) < (kb >> 16);
}

// The nearest candidate in the reference sector and the nearest elsewhere.
struct NearestUnits {
  // The null test makes the starting distances of 0 harmless. The strict comparison lets the unit
  // offered first win a tie, so equal distances resolve in queue order.
  void Offer(classStarShip* unit, bool inSector, float distance) {
    classStarShip*& best = inSector ? same : other;
    float& bestDistance = inSector ? sameDistance : otherDistance;
    if (best == nullptr || distance < bestDistance) {
      best = unit;
      bestDistance = distance;
    }
  }
  classStarShip* same = nullptr;
  classStarShip* other = nullptr;
  float sameDistance = 0.0f;
  float otherDistance = 0.0f;
};

}  // namespace

// Any one of the four flags is enough. SetCurrentUnit accepts such a unit even when it is not
// busy, and the turn driver then decides whether to keep the focus on it.
bool GalaxyUnits::IsInStandingMode(const classStarShip* unit) {
  return unit->m_lSentry != 0 || unit->m_lGuard != 0 || unit->m_lSurveyExhausted != 0 ||
         unit->m_lAsteroidsExhausted != 0;
}

// Callers take true as the end of the unit's orders and then clear them or zero its moves. The
// call changes the ship, so it must not be used as a mere query.
bool GalaxyUnits::RunOrdersStep(classStarShip* unit) {
  // The ship's turn preparation: it lays the path toward its orders, runs
  // its automatic mode or AI mission, and answers whether anything is left
  // to walk. A local ship steered by hand keeps the steps it was given.
  return unit->PrepareTurnMove() == 1;
}

bool GalaxyUnits::IsOnAutopilot(const classStarShip* unit) {
  // It moves by itself this turn: it has orders, serves a trade route or
  // runs an automatic mode. Read from the ship, so it never outlives it.
  return unit != nullptr && (unit->HasOrders() || unit->IsOnTradeRoute() || unit->HasAutoMode());
}

// Walks the galaxy's whole ship list, not the queue, so ships that have left the queue since they
// were marked are reset too.
void GalaxyUnits::ClearAllCycleFlags() {
  for (classStarShip* ship = Galaxy().Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext()))
    ship->SetCycled(false);
}

// A ship already queued keeps its place. A new one goes to the front when steered by hand and to
// the back when on autopilot, matching the order RebuildUnitQueue lays down; ChooseNextUnit and
// AllUnitsFinished judge the queue by its front entry.
classStarShip* GalaxyUnits::QueueShipToMove(classStarShip* ship) {
  if (ship == nullptr || !ship->IsAwaitingOrders()) return nullptr;
  const auto found = std::find(m_ActiveUnits.begin(), m_ActiveUnits.end(), ship);
  if (found != m_ActiveUnits.end()) return *found;
  if (IsOnAutopilot(ship))
    m_ActiveUnits.push_back(ship);
  else
    m_ActiveUnits.push_front(ship);
  return ship;
}

// Erasing shifts the later entries, so this must not be called from a walk over the queue;
// MoveAIUnits nulls its finished entries instead. The focus and the selection are left as they
// are.
void GalaxyUnits::RemoveQueuedUnit(classStarShip* ship) {
  const auto found = std::find(m_ActiveUnits.begin(), m_ActiveUnits.end(), ship);
  if (found != m_ActiveUnits.end()) m_ActiveUnits.erase(found);
}

void GalaxyUnits::DequeueFleetMembers() {
  m_ActiveUnits.erase(
      std::remove_if(m_ActiveUnits.begin(), m_ActiveUnits.end(),
                     [](classStarShip* unit) { return unit != nullptr && unit->IsInFleet(); }),
      m_ActiveUnits.end());
}

// Builds the queue anew for the current phase; in phases 1 and 3 it stays empty. The multiple
// selection is dropped, but m_pSelectedShip keeps its selected flag because it is still the
// selection.
void GalaxyUnits::RebuildUnitQueue() {
  for (classStarShip* unit : m_SelectedUnits)
    if (unit != nullptr && unit != m_pSelectedShip) unit->SetSelected(false);
  m_SelectedUnits.clear();
  m_ActiveUnits.clear();
  std::vector<classStarShip*> autopilot;
  if (Galaxy().Turn().m_lTurnPhase == 2) {
    // Fleets form before the ships are walked, so the tests below see each ship as the grouping
    // left it.
    for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot)
      if (classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
          civ != nullptr && !IsLocalSlot(slot))
        civ->AI().FormNewFleets();
    for (classStarShip* unit = Galaxy().Objects().GetFirstShip(); unit != nullptr;
         unit = static_cast<classStarShip*>(unit->GetNext())) {
      if (IsLocalSlot(unit->GetOwner())) continue;
      // A ship already orbiting its target has arrived and drops its orders; one bound elsewhere
      // leaves orbit. This comes before the awaiting-orders test so that the test sees the ship's
      // new state.
      if (unit->m_pOrbitedPlanet != nullptr && unit->HasOrders()) {
        if (unit->m_pTargetPlanet == unit->m_pOrbitedPlanet)
          unit->ClearOrders(false);
        else
          unit->LeaveOrbit(DIRECTION_NONE);
      }
      if (unit->IsAwaitingOrders()) m_ActiveUnits.push_back(unit);
    }
  } else if (Galaxy().Turn().m_lTurnPhase == 0) {
    for (classStarShip* unit = Galaxy().Objects().GetFirstShip(); unit != nullptr;
         unit = static_cast<classStarShip*>(unit->GetNext())) {
      if (!IsLocalSlot(unit->GetOwner()) || !unit->IsAwaitingOrders()) continue;
      if (IsOnAutopilot(unit))
        autopilot.push_back(unit);
      else
        m_ActiveUnits.push_back(unit);
      unit->SetCycled(false);
    }
  }
  // Sorting by owner first puts each empire's units side by side, which MoveAIUnits needs because
  // it stops at the first busy unit of another owner: owners 3, 1, 3 become 1, 3, 3.
  std::stable_sort(m_ActiveUnits.begin(), m_ActiveUnits.end(), QueueOrder);
  std::stable_sort(autopilot.begin(), autopilot.end(), QueueOrder);
  m_ActiveUnits.insert(m_ActiveUnits.end(), autopilot.begin(), autopilot.end());
}

// Leaves only the units that can finish the turn by themselves; null entries go too, as
// IsOnAutopilot is false for them. A result of 1 makes RequestNextTurn wait, with its request
// still raised, until those units are done.
LONG GalaxyUnits::KeepAutopilotUnits() {
  m_ActiveUnits.erase(std::remove_if(m_ActiveUnits.begin(), m_ActiveUnits.end(),
                                     [](classStarShip* unit) { return !IsOnAutopilot(unit); }),
                      m_ActiveUnits.end());
  if (m_pCurrentUnit != nullptr && !IsOnAutopilot(m_pCurrentUnit)) m_pCurrentUnit = nullptr;
  // Of the units steered by hand, only the selected ship forfeits its moves here; the others
  // merely leave the queue.
  if (m_pSelectedShip != nullptr && IsLocalSlot(m_pSelectedShip->GetOwner()) &&
      !IsOnAutopilot(m_pSelectedShip))
    m_pSelectedShip->m_lMovesLeft = 0;
  return m_ActiveUnits.empty() ? 0 : 1;
}

// Looks at the front entry alone and relies on units steered by hand being queued ahead of those
// on autopilot.
bool GalaxyUnits::AllUnitsFinished() const {
  if (m_ActiveUnits.empty()) return true;
  classStarShip* first = m_ActiveUnits.front();
  return first == nullptr || IsOnAutopilot(first) || first->m_lMovesLeft < 1;
}

// Candidates are tried in a fixed order: the current unit while it awaits orders, the multiple
// selection, the nearest other unit, the selected ship, then the queue's front. A null result
// matters: passed to SetCurrentUnit, it can end the turn when the auto-turn is armed.
classStarShip* GalaxyUnits::ChooseNextUnit() {
  m_ActiveUnits.erase(std::remove_if(m_ActiveUnits.begin(), m_ActiveUnits.end(),
                                     [](classStarShip* unit) { return unit == nullptr || !IsBusy(unit); }),
                      m_ActiveUnits.end());
  for (auto it = m_SelectedUnits.begin(); it != m_SelectedUnits.end();) {
    classStarShip* unit = *it;
    // Stricter than the queue's test above: a unit that is still moving but awaits no orders stays
    // in the queue yet leaves the multiple selection.
    if (unit != nullptr && unit->IsAwaitingOrders()) {
      ++it;
      continue;
    }
    if (unit != nullptr && unit != m_pSelectedShip) unit->SetSelected(false);
    it = m_SelectedUnits.erase(it);
  }

  classStarShip* current = m_pCurrentUnit;
  if (current != nullptr && Galaxy().Turn().IsCivsTurn(current->GetOwner())) {
    // In the AI phase a unit without orders gets a chance to find some before it is judged. If the
    // step reports nothing left to do, its moves are zeroed.
    if (Galaxy().Turn().m_lTurnPhase == 2 && !current->HasOrders() && RunOrdersStep(current)) current->m_lMovesLeft = 0;
    if (current->IsAwaitingOrders()) return current;
    if (!m_SelectedUnits.empty()) {
      // No null test is needed: the loop above erased the empty entries.
      classStarShip* next = m_SelectedUnits.front();
      if (next != m_pSelectedShip && !next->IsOnTradeRoute()) UISelectShip(next, false, false);
      return next;
    }
    if (classStarShip* nearest = NearestOtherUnit(current, false)) return nearest;
  }
  if (!m_SelectedUnits.empty()) {
    classStarShip* next = m_SelectedUnits.front();
    if (next != m_pSelectedShip) UISelectShip(next, false, false);
    return next;
  }
  classStarShip* selected = m_pSelectedShip;
  // Until the end of the turn is requested, autopilot units don't take the focus from here;
  // afterwards they must, so that they can finish their moves.
  if (selected != nullptr && Galaxy().Turn().IsCivsTurn(selected->GetOwner()) && IsBusy(selected) &&
      (!IsOnAutopilot(selected) || Galaxy().Turn().m_lEndTurnRequested != 0))
    return selected;
  if (m_ActiveUnits.empty()) return nullptr;
  classStarShip* first = m_ActiveUnits.front();
  if (first == current || (IsOnAutopilot(first) && Galaxy().Turn().m_lEndTurnRequested == 0)) return nullptr;
  return first;
}

// A unit in the same sector wins at any distance: one 9 tiles away there beats one 1 tile away
// across the border. With cycle set, visited units are skipped, so repeated calls go round the
// queue instead of bouncing between two neighbours.
classStarShip* GalaxyUnits::NearestOtherUnit(classStarShip* unit, bool cycle) {
  if (unit == nullptr) return nullptr;
  if (cycle) unit->SetCycled(true);
  NearestUnits nearest;
  classStarShip* fallback = nullptr;
  for (classStarShip* other : m_ActiveUnits) {
    if (other == nullptr || other == unit || other->IsRemoved() || !other->IsActive() ||
        other->IsStarbase() || other->IsOnTradeRoute())
      continue;
    if (Galaxy().Turn().m_lEndTurnRequested == 0 && IsOnAutopilot(other)) continue;
    if (cycle && other->IsCycled()) {
      if (fallback == nullptr) fallback = other;
      continue;
    }
    nearest.Offer(other, other->GetSectorKey() == unit->GetSectorKey(),
                  static_cast<float>(unit->TileDistanceToObject(other, 0)));
  }
  if (nearest.same != nullptr) return nearest.same;
  if (nearest.other != nullptr) return nearest.other;
  // Every candidate has been visited, so a new round starts at the first visited one. Marking the
  // unit again keeps it from being offered early: after A, B, C the answer is A, and C can't come
  // up again before B.
  ClearAllCycleFlags();
  if (cycle) unit->SetCycled(true);
  return fallback;
}

classStarShip* GalaxyUnits::FindNextIdleUnit(WorldPoint& reference) { return FindNextUnit(reference, false); }

classStarShip* GalaxyUnits::FindNextAutopilotUnit(WorldPoint& reference) {
  return FindNextUnit(reference, true);
}

// The reference is both input and output: a selected ship overwrites it with its own position,
// otherwise the caller's point is used.
classStarShip* GalaxyUnits::FindNextUnit(WorldPoint& reference, bool autopilot) {
  LONG sector = NO_SECTOR_KEY;
  if (m_pSelectedShip != nullptr) {
    reference = m_pSelectedShip->GetPosition();
    sector = m_pSelectedShip->GetSectorKey();
    m_pSelectedShip->SetCycled(true);
  } else if (g_pSectorMapper != nullptr) {
    sector = g_pSectorMapper->GetSectorKeyAtPoint(reference);
  }
  const auto distanceTo = [&reference](const classStarShip* unit) {
    const float dx = unit->GetPosition().x - reference.x;
    const float dy = unit->GetPosition().y - reference.y;
    // The squared distance is enough for ranking: offsets (3, 4) give 25 and beat (6, 0) with 36.
    return dx * dx + dy * dy;
  };
  NearestUnits nearest;
  classStarShip* fallback = nullptr;
  for (classStarShip* unit : m_ActiveUnits) {
    if (unit == nullptr || IsOnAutopilot(unit) != autopilot || unit->IsRemoved() || !unit->IsActive() ||
        unit->IsStarbase() || unit->IsOnTradeRoute() || !unit->IsAwaitingOrders())
      continue;
    if (unit->IsCycled()) {
      if (fallback == nullptr && unit != m_pSelectedShip) fallback = unit;
      continue;
    }
    nearest.Offer(unit, unit->GetSectorKey() == sector, distanceTo(unit));
  }
  if (nearest.same != nullptr) {
    nearest.same->SetCycled(true);
    return nearest.same;
  }
  if (nearest.other != nullptr) return nearest.other;
  // No unvisited candidate is left, so the marks are reset. The answer is the first visited unit
  // in queue order, or the selected ship if there is no other, or null without either.
  ClearAllCycleFlags();
  classStarShip* answer = fallback != nullptr ? fallback : m_pSelectedShip;
  if (answer != nullptr) answer->SetCycled(true);
  return answer;
}

void GalaxyUnits::SetCurrentUnit(classStarShip* unit) {
  // The focus is cleared first, so a unit refused on the next line leaves no current unit behind.
  m_pCurrentUnit = nullptr;
  if (unit != nullptr && !IsInStandingMode(unit) && !IsBusy(unit)) return;
  // The auto-turn is armed once a unit steered by hand gets the focus, and fires when the focus
  // then falls to null in the player's phase. A turn in which no such unit had the focus is
  // therefore not ended from here. The end-of-turn flag prevents a second request while autopilot
  // units are still moving.
  if (Galaxy().Turn().m_lAutoTurn != 0) {
    if (unit != nullptr && !IsOnAutopilot(unit)) {
      Galaxy().Turn().m_lAutoTurnArmed = 1;
    } else if (unit == nullptr && Galaxy().Turn().m_lAutoTurnArmed != 0 && Galaxy().Turn().m_lTurnPhase == 0 && Galaxy().Turn().m_lEndTurnRequested == 0) {
      Galaxy().Turn().RequestNextTurn();
    }
  }
  m_pCurrentUnit = unit;
  if (unit == nullptr) {
    GetUiPort().SetFocusedUnit(nullptr);
    return;
  }
  RunOrdersStep(unit);
  // The IsSelected test also stops a loop: SetSelectedShip raises the flag before it calls
  // SetCurrentUnit, so the ship isn't selected again from here.
  if (IsLocalSlot(unit->GetOwner()) && !unit->IsSelected() && !unit->IsOnTradeRoute() &&
      (!IsOnAutopilot(unit) || GetPreferenceInt("GameOptions", "WatchAutoPilot", 0) != 0))
    UISelectShip(unit, false, false);
}

void GalaxyUnits::SetSelectedShip(classStarShip* ship) {
  if (m_pSelectedShip != nullptr) m_pSelectedShip->SetSelected(false);
  m_pSelectedShip = ship;
  if (ship == nullptr) return;
  ship->SetSelected(true);
  // This call may change the selection, which is why the pointer and the flag are both read again
  // below.
  ship->UpdateSensorReveal(0);
  // A ship hidden from the player or off the map gives the selection back
  // at once (the reveal clears it through the interface). It is not
  // made the current unit then: the current unit is selected through the
  // interface, which would select it again, for ever.
  if (m_pSelectedShip != ship || !ship->IsSelected()) return;
  if (ship->m_lMovesLeft > 0 && Galaxy().Turn().m_lTurnPhase == 0 && IsLocalSlot(ship->GetOwner()) && !IsOnAutopilot(ship) &&
      ship->m_lAutoSurvey == 0 && !ship->IsOnTradeRoute())
    SetCurrentUnit(ship);
}

namespace {

// The old object is deselected before the new one is selected, so passing the same object again
// leaves it selected. Null just empties the slot.
template <typename T>
void Reselect(T*& slot, T* object) {
  if (slot != nullptr) slot->SetSelected(false);
  slot = object;
  if (object != nullptr) object->SetSelected(true);
}

}  // namespace

void GalaxyUnits::SetSelectedPlanet(classPlanet* planet) { Reselect(m_pSelectedPlanet, planet); }
void GalaxyUnits::SetSelectedStar(classStar* star) { Reselect(m_pSelectedStar, star); }
void GalaxyUnits::SetSelectedAsteroidField(CAsteroidField* field) {
  Reselect(m_pSelectedAsteroidField, field);
}
void GalaxyUnits::SetSelectedMiningBase(CAsteroidFieldMiningBase* base) {
  Reselect(m_pSelectedMiningBase, base);
}

// Only the ships' flags change; m_SelectedUnits keeps its entries.
void GalaxyUnits::DeselectOtherFleets() {
  for (classStarShip* ship = Galaxy().Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext()))
    if (ship != m_pSelectedShip && ship->IsSelected()) ship->SetSelected(false);
}
