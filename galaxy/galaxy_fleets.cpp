// Fleets made on the galaxy map: a fleet of an empire at a point (found or
// new), the owner's ships of one tile gathered into a fleet, a fleet built
// from a list of ships, and the strongest foreign ship on a tile.
//
// Every operation answers null when it cannot act, and none leaves an empty
// fleet on the map: a new fleet that took in no ship is destroyed at once.
#include "galaxy/galaxy_fleets.h"

#include <string>
#include <vector>

#include "core/text_helpers.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/story_log.h"
#include "objects/fleet.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

// The longest display name a new fleet gets.
constexpr size_t kFleetDisplayNameChars = 40;

// What FormFleetOnTile and FormFleetFromShips do once the fleet has taken
// in its ships: a fleet still empty goes at once; one that can move in its
// owner's turn is queued to move.
CFleet* FinishFormedFleet(classGalaxy& galaxy, CFleet* fleet) {
  if (fleet->GetMemberCount() == 0) {
    fleet->Destroy(0);
    return nullptr;
  }
  if (fleet->IsAwaitingOrders() && galaxy.Turn().IsCivsTurn(fleet->GetOwner()))
    galaxy.Units().QueueShipToMove(fleet);
  if (CStoryGenerator* story = galaxy.DataLoad().GetStoryGenerator())
    story->RecordFleetStory(galaxy, STORY_FLEET_FORMED, fleet);
  return fleet;
}

}  // namespace

CFleet* GalaxyFleets::CreateFleetAt(const WorldPoint& point, LONG slot, LONG fleetNumber) {
  // Slot 36 is resolved here, once: the fleet search and the owner must get
  // a real slot, since every owner-indexed table has 36 entries.
  if (slot < 0 || slot > static_cast<LONG>(CIV_SLOT_VIEWED)) return nullptr;
  const ULONG resolved = ResolveCivSlot(static_cast<ULONG>(slot));
  classCivilization* civ = Galaxy().GetCivilization(resolved);
  if (civ == nullptr || civ->Abilities().GetAbility(ABILITY_LOGISTICS) <= 0) return nullptr;
  const LONG owner = static_cast<LONG>(resolved);
  if (fleetNumber == -1) fleetNumber = Galaxy().Objects().m_lNextFleetId++;

  CFleet* fleet = nullptr;
  if (g_pSectorMapper != nullptr) {
    std::vector<CFleet*> fleets;
    g_pSectorMapper->GetFleetsAtPoint(point, fleets, owner);
    for (CFleet* candidate : fleets)
      if (candidate->GetFleetID() == fleetNumber) {
        fleet = candidate;
        break;
      }
  }
  if (fleet == nullptr) {
    fleet = new CFleet(false);
    fleet->SetSectorMapper(g_pSectorMapper);
    fleet->SetIndex(Galaxy().Objects().m_lNextShipId++);
    Galaxy().Objects().AddShipToList(fleet);
    fleet->m_dwAbilities = SHIP_ABILITY_FLEET;
    fleet->SetFleetID(fleetNumber);
    const auto number = static_cast<unsigned long>(static_cast<DWORD>(fleetNumber));
    std::string text;
    FormatString(text, "Fleet%lu", number);
    fleet->SetInternalName(text.c_str());
    FormatString(text, "%s %s %lu", civ->Banner().m_ShortEmpireName.c_str(), fleet->GetDesignName().c_str(),
                 number);
    if (text.size() > kFleetDisplayNameChars) text.resize(kFleetDisplayNameChars);
    fleet->SetName(text.c_str());
    fleet->m_lYearBuilt = Galaxy().Calendar().m_lYear;
  }
  fleet->SetOwner(owner);
  fleet->SetPosition(point);
  fleet->RegisterWithSectorMapper();
  return fleet;
}

CFleet* GalaxyFleets::FormFleetOnTile(LONG col, LONG row, LONG owner, LONG fleetNumber) {
  if (g_pSectorMapper == nullptr) return nullptr;
  const WorldPoint point = TileCentre(col, row);
  CFleet* fleet = nullptr;
  std::vector<CFleet*> fleets;
  g_pSectorMapper->GetFleetsOnTile(col, row, fleets, owner);
  for (CFleet* candidate : fleets)
    if (candidate->GetFleetID() == fleetNumber) {
      fleet = candidate;
      break;
    }
  std::vector<classStarShip*> ships;
  if (g_pSectorMapper->GetShipsOnTile(col, row, ships, owner, true) < 1) return nullptr;
  if (fleet == nullptr) fleet = CreateFleetAt(point, owner, -1);
  if (fleet == nullptr) return nullptr;
  fleet->AddShipsOnTile(true, false);
  return FinishFormedFleet(Galaxy(), fleet);
}

CFleet* GalaxyFleets::FormFleetFromShips(LONG col, LONG row, const std::vector<classStarShip*>& ships,
                                        LONG owner) {
  if (ships.empty()) return nullptr;
  CFleet* fleet = nullptr;
  for (classStarShip* ship : ships)
    if (ship != nullptr && ship->IsFleet()) {
      fleet = static_cast<CFleet*>(ship);
      break;
    }
  if (fleet == nullptr) fleet = CreateFleetAt(TileCentre(col, row), owner, -1);
  if (fleet == nullptr) return nullptr;
  fleet->AddShips(ships, true, false);
  return FinishFormedFleet(Galaxy(), fleet);
}

classStarShip* GalaxyFleets::FindStrongestForeignShip(LONG col, LONG row, LONG excludedOwner) const {
  if (g_pSectorMapper == nullptr) return nullptr;
  std::vector<classStarShip*> ships;
  g_pSectorMapper->GetShipsOnTile(col, row, ships, -1, true);
  classStarShip* strongest = nullptr;
  float best = -1.0f;
  for (classStarShip* ship : ships) {
    if (ship->IsStarbase() || ship->GetOwner() == excludedOwner) continue;
    // Strictly greater: of equal values the earlier ship in the tile's list
    // stays.
    const float value = ship->GetCombatValue();
    if (value > best) {
      best = value;
      strongest = ship;
    }
  }
  return strongest;
}
