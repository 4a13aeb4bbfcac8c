// classGalaxy: ships made from designs for an empire. Built as far as the
// colonies' shipyards need it; the ship styles of foreign designs, the
// thumbnails and the shipyard's move bonus join it with the ship-type
// registry package.
#include <algorithm>

#include "core/debug_log.h"
#include "core/text_helpers.h"
#include "data/ship_types.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "galaxy/sector_mapper.h"
#include "objects/colony.h"
#include "objects/not_yet_built.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

classStarShip* classGalaxy::NewShipOfType(classShipTypes* design, LONG slot, classPlanet* planet) {
  classCivilization* civ =
      slot >= 0 && slot < NUM_CIV_SLOTS ? GetCivilization(static_cast<ULONG>(slot)) : nullptr;
  auto* ship = design != nullptr ? new classStarShip(design) : new classStarShip();
  ship->SetOwner(slot);
  const LONG index = m_lNextShipIndex++;
  ship->SetIndex(index);
  ship->SetSectorMapper(g_pSectorMapper);
  std::string text;
  FormatString(text, "Ship%lu", static_cast<unsigned long>(static_cast<DWORD>(index)));
  ship->SetInternalName(text.c_str());
  ship->m_lYearBuilt = m_lYear;
  if (design != nullptr) {
    FormatString(text, "%s %lu", design->GetDisplayName(),
                 static_cast<unsigned long>(static_cast<DWORD>(index)));
    ship->SetName(text.c_str());
  }

  classColony* home = nullptr;
  if (planet != nullptr) home = GetColony(planet->GetIndex());
  if (home == nullptr)
    for (LONG i = MAX_PLANETS - 1; i >= 0 && home == nullptr; --i)
      if (classColony* colony = GetColony(i); colony != nullptr && colony->GetOwner() == slot) home = colony;
  ship->SetHomeColony(home);

  if (civ != nullptr) {
    ship->SetStyleFromOwner();
    ship->m_lHitPoints = ship->CalcMaxHitPoints();
    ship->m_lDamage = 0;
    ship->m_lMovesLeft = std::max(ship->m_lMovesLeft, ship->CalcTotalMoves());
  }
  AddShipToList(ship);
  return ship;
}

classStarShip* classGalaxy::NewShip(const char* designName, LONG slot, classPlanet* planet) {
  classShipTypes* design = FindShipTypeByName(designName, false);
  if (design == nullptr && slot >= 0 && static_cast<ULONG>(slot) == g_ulLocalPlayerID) {
    DebugMessage("WARNING: NewShip created a ship without a ship class");
    design = FindShipTypeByName(designName, true);
  }
  // An AI empire's own designs of that name join with the empire's design
  // slots; until then it gets a ship without design.
  return NewShipOfType(design, slot, planet);
}

classStarShip* classGalaxy::CreateShipForLoad(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  ReportNotYetBuilt("classGalaxy::CreateShipForLoad");
  return nullptr;
}

IPlanetImprovement* classGalaxy::FindWonder(const char* name) const {
  ReportNotYetBuilt("classGalaxy::FindWonder");
  return nullptr;
}
