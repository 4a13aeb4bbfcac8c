/*
 * Tells whether a player pays a ship's upkeep; any nonzero m_lPaysUpkeep counts.
 */
#include "empire/ship_upkeep.h"

#include "objects/starship.h"
#include "platform/safeguards.h"

bool PaysShipUpkeep(const classStarShip& ship, LONG player) {
  return ship.GetOwner() == player && ship.m_lPaysUpkeep != 0 && !ship.IsOnTradeRoute();
}
