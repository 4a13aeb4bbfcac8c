// The active-unit queue and the map selection: as much as the ship and
// fleet rules need (queueing a unit that awaits orders, taking one out,
// selecting a ship). The queue's rebuild, the next-unit choice and the
// focus rules come with the turn engine's own package.
#include <algorithm>

#include "galaxy/galaxy.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

// A unit that moves by itself this turn: it has orders, serves a trade
// route or runs an automatic mode. Such units wait behind the others.
bool OnAutopilot(const classStarShip& ship) {
  return ship.HasOrders() || ship.IsOnTradeRoute() || ship.HasAutoMode();
}

}  // namespace

void classGalaxy::QueueShipToMove(classStarShip* ship) {
  if (ship == nullptr || !ship->IsAwaitingOrders()) return;
  if (std::find(m_ActiveUnits.begin(), m_ActiveUnits.end(), ship) != m_ActiveUnits.end()) return;
  if (OnAutopilot(*ship))
    m_ActiveUnits.push_back(ship);
  else
    m_ActiveUnits.push_front(ship);
}

void classGalaxy::RemoveQueuedUnit(classStarShip* ship) {
  auto it = std::find(m_ActiveUnits.begin(), m_ActiveUnits.end(), ship);
  if (it != m_ActiveUnits.end()) m_ActiveUnits.erase(it);
}

void classGalaxy::SetSelectedShip(classStarShip* ship) {
  if (m_pSelectedShip != nullptr) m_pSelectedShip->SetSelected(false);
  m_pSelectedShip = ship;
  if (ship == nullptr) return;
  ship->SetSelected(true);
  ship->UpdateSensorReveal(0);
}
