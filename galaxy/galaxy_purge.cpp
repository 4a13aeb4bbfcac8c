// classGalaxy::PurgeRemovedObjects: destroyed objects are only flagged
// removed; they are deleted here, at the start of the player's turn, when no
// battle animation, window or process works on them any more.
#include <algorithm>
#include <string>
#include <vector>

#include "core/text_helpers.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/galaxy_victory.h"
#include "galaxy/turn_event_log.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/starship.h"
#include "ports/graphics_port.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// Removed ships wait this many turn starts, counting the one that found
// them, so the processes that still show them end first.
constexpr LONG kRemovedShipTurns = 5;
// A freighter knocked out this often or less comes back to its route.
constexpr LONG kFreighterReturns = 3;

bool IsAlive(const classStarShip* ship) {
  return !ship->IsRemoved() || (ship->IsOnTradeRoute() && ship->m_lDestroyCause <= kFreighterReturns);
}

// An orbit slot borrows its ship, and a ship destroyed at exactly 0 hit
// points keeps its slot (the defence count skips it): the slots must let go
// before the ship is freed, or the next defence check reads freed memory.
void ReleaseOrbitSlotsOf(const classGalaxy& galaxy, const classStarShip* ship) {
  for (LONG i = 0; i < galaxy.Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = galaxy.Objects().GetPlanet(i);
    if (planet == nullptr) continue;
    for (classStarShip*& slot : planet->m_OrbitSlots)
      if (slot == ship) slot = nullptr;
  }
}

}  // namespace

void GalaxyObjects::PurgeRemovedObjects() {
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    if (static_cast<ULONG>(slot) == g_ulLocalPlayerID) continue;
    if (classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot)))
      civ->AI().DropRemovedReferences();
  }

  // How often each design is in use: built, refitted to, or built by a
  // colony's military project.
  std::vector<LONG> uses(static_cast<size_t>(std::max<LONG>(Galaxy().Ships().m_lNextDesignId, 0)), 0);
  const auto use = [&uses](LONG id) {
    if (id >= 0 && static_cast<size_t>(id) < uses.size()) ++uses[static_cast<size_t>(id)];
  };
  std::vector<classStarShip*> found;
  for (classStarShip* ship = GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (IsAlive(ship)) {
      use(ship->m_lDesignTypeId);
      if (ship->m_lRefitTurns > 0) use(ship->m_lRefitDesignId);
      continue;
    }
    if (Galaxy().Units().m_pCurrentUnit == ship) Galaxy().Units().m_pCurrentUnit = nullptr;
    found.push_back(ship);
  }
  for (LONG i = 0; i < MAX_PLANETS; ++i) {
    const classColony* colony = GetColony(i);
    if (colony == nullptr || colony->GetMilitaryProject()[0] == '\0') continue;
    if (const classShipTypes* design = Galaxy().Ships().FindShipTypeByName(colony->GetMilitaryProject(), true))
      use(design->GetIdentifier());
  }

  // Ships waiting since earlier turn starts: deleted at the fifth.
  for (auto it = Galaxy().Victory().m_RemovedShips.begin(); it != Galaxy().Victory().m_RemovedShips.end();) {
    classStarShip* ship = it->get();
    if (++ship->m_lRemovalCount < kRemovedShipTurns) {
      ++it;
      continue;
    }
    ForgetUnit(ship);
    if (g_pProcessManager != nullptr) g_pProcessManager->KillProcessesReferringTo(ship);
    GetUiPort().ForgetObject(ship);
    ship->SetActive(false);
    ReleaseOrbitSlotsOf(Galaxy(), ship);
    it = Galaxy().Victory().m_RemovedShips.erase(it);
  }
  // Ships found now leave the ship list; whoever pursued them stops.
  for (classStarShip* ship : found) {
    ++ship->m_lRemovalCount;
    m_Ships.Remove(ship);
    Galaxy().Victory().m_RemovedShips.emplace_back(ship);
    for (classStarShip* other = GetFirstShip(); other != nullptr;
         other = static_cast<classStarShip*>(other->GetNext()))
      if (other->m_pTargetShip == ship) other->ClearOrders(true);
    // The queues hold ships of the list only.
    ForgetUnit(ship);
  }

  for (classRallyPoint* point = GetFirstRallyPoint(); point != nullptr;) {
    classRallyPoint* next = KXOwnedList<classRallyPoint>::Next(point);
    if (point->IsRemoved()) {
      for (classStarShip* ship = GetFirstShip(); ship != nullptr;
           ship = static_cast<classStarShip*>(ship->GetNext()))
        if (ship->m_pTargetRallyPoint == point) ship->ClearOrders(true);
      for (LONG i = 0; i < m_lPlanetCount; ++i)
        if (classColony* colony = GetColony(i);
            colony != nullptr && colony->m_lRallyPointId == point->GetIndex())
          colony->SetRallyPointById(-1);
      GetUiPort().ForgetObject(point);
      m_RallyPoints.Remove(point);
      --m_lRallyPointCount;
      delete point;
    }
    point = next;
  }

  for (std::unique_ptr<classAnomaly>& anomaly : m_Anomalies)
    if (anomaly && anomaly->IsRemoved()) {
      GetUiPort().ForgetObject(anomaly.get());
      anomaly.reset();
    }
  for (std::unique_ptr<CAsteroidFieldMiningBase>& base : m_MiningBases)
    if (base && base->IsRemoved()) {
      if (g_pProcessManager != nullptr) g_pProcessManager->KillProcessesReferringTo(base.get());
      GetUiPort().ForgetObject(base.get());
      base.reset();
    }

  // A ship waiting here for its removal can still hold an orbit slot, and
  // the planet's defence count reads its design: a design goes only after
  // the last ship that points at it.
  for (const auto& ship : Galaxy().Victory().m_RemovedShips) use(ship->m_lDesignTypeId);
  PurgeUnusedDesigns(uses);
}

void GalaxyObjects::ForgetUnit(classStarShip* ship) {
  if (Galaxy().Units().m_pCurrentUnit == ship) Galaxy().Units().m_pCurrentUnit = nullptr;
  if (Galaxy().Units().m_pSelectedShip == ship) Galaxy().Units().m_pSelectedShip = nullptr;
  std::replace(Galaxy().Units().m_ActiveUnits.begin(), Galaxy().Units().m_ActiveUnits.end(), ship, static_cast<classStarShip*>(nullptr));
  Galaxy().Units().m_SelectedUnits.erase(std::remove(Galaxy().Units().m_SelectedUnits.begin(), Galaxy().Units().m_SelectedUnits.end(), ship),
                        Galaxy().Units().m_SelectedUnits.end());
}

void GalaxyObjects::PurgeUnusedDesigns(const std::vector<LONG>& uses) {
  for (classShipTypes* design = Galaxy().Ships().GetFirstShipType(); design != nullptr;) {
    classShipTypes* next = KXOwnedList<classShipTypes>::Next(design);
    const LONG id = design->GetIdentifier();
    const bool unused =
        id < 0 || static_cast<size_t>(id) >= uses.size() || uses[static_cast<size_t>(id)] == 0;
    if (!unused || (design->IsDeleted() == 0 && design->IsObsolete() == 0)) {
      design = next;
      continue;
    }
    const classCivilization* owner = Galaxy().Empires().FindCivByRaceHash(design->GetOwner());
    if (owner == nullptr) {
      design = next;
      continue;
    }
    if (const char* prefix = owner->Ships().GetShipStylePrefix()) {
      // The key the ship graphics cache the design's model under: the
      // style as they name it ("S<number>" in the base game).
      std::string model;
      FormatString(model, "%s_%s_%lu", owner->Ships().GetShipStyle()->GetFilePrefix().c_str(),
                   design->GetModel(), static_cast<unsigned long>(id));
      GetGraphicsPort().ReleaseShipModel(model.c_str());
      std::string thumbnail;
      design->GetThumbnailPath(prefix, owner->Banner().m_RaceID, thumbnail);
      GetGraphicsPort().RemoveNamedTexture(thumbnail.c_str());
    }
    // An obsolete design the player made stays registered.
    if (design->IsDeleted() != 0 || design->IsAIDesigned() != 0) {
      GetUiPort().ForgetDesign(design);
      Galaxy().Ships().m_ShipTypes.Remove(design);
      delete design;
    }
    design = next;
  }
}

void GalaxyTurn::SetTurnEventLog(std::unique_ptr<CTurnEventLog> log) { m_pTurnEventLog = std::move(log); }
