// classPlanet: orbit slots, defence and changes of owner. Built so far:
// the orbit slots a colony's shipyard fills, the population operations and
// the usable-tile adjustment of a new colony. The rest comes with the
// planets' orbit package; until then each reports that it is not yet built.
#include <deque>
#include <string>

#include "data/planet_improvement.h"
#include "galaxy/galaxy.h"
#include "objects/colony.h"
#include "objects/not_yet_built.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/starship.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

bool classPlanet::AddOrbitingShip(classStarShip* ship, LONG slot) {
  if (ship == nullptr) return false;
  if (slot >= 0 && slot < MAX_ORBIT_SLOTS && m_OrbitSlots[slot] == nullptr) {
    m_OrbitSlots[slot] = ship;
    return true;
  }
  if (ship->m_pOrbitedPlanet != nullptr) return false;
  for (LONG i = 0; i < MAX_ORBIT_SLOTS; ++i) {
    if (m_OrbitSlots[i] != nullptr) continue;
    m_OrbitSlots[i] = ship;
    ship->m_lOrbitSlot = i;
    ship->EnterOrbit(this);
    ship->ClearOrders(true);
    ship->ClearAutoModes();
    ship->UnloadCargo(this);
    ship->SetSelected(false);
    UIRefreshPlanetWindows();
    ship->ClearOrders(true);
    PostMapMessage(MAP_MSG_ORBIT_SLOTS);
    return true;
  }
  ship->ClearOrders(false);
  return false;
}

bool classPlanet::RemoveOrbitingShip(classStarShip* ship) {
  ReportNotYetBuilt("classPlanet::RemoveOrbitingShip");
  return false;
}

void classPlanet::ClearOrbitSlot(LONG slot) {
  if (slot >= 0 && slot < MAX_ORBIT_SLOTS) m_OrbitSlots[slot] = nullptr;
}

LONG classPlanet::CountFreeOrbitSlots() const {
  LONG count = 0;
  for (const classStarShip* ship : m_OrbitSlots)
    if (ship == nullptr) ++count;
  return count;
}

bool classPlanet::AreOrbitSlotsFull() const { return CountFreeOrbitSlots() == 0; }

LONG classPlanet::CalcOrbitalDefense() {
  ReportNotYetBuilt("classPlanet::CalcOrbitalDefense");
  return 0;
}

LONG classPlanet::CalcGuardDefense() {
  ReportNotYetBuilt("classPlanet::CalcGuardDefense");
  return 0;
}

classStarShip* classPlanet::GetOrbitalDefender() {
  ReportNotYetBuilt("classPlanet::GetOrbitalDefender");
  return nullptr;
}

void classPlanet::DestroyByRuinStar() { ReportNotYetBuilt("classPlanet::DestroyByRuinStar"); }

void classPlanet::Conquer(LONG slot) { ReportNotYetBuilt("classPlanet::Conquer"); }

void classPlanet::ChangeOwner(LONG slot, LONG reason, bool keepOrbitingShips) {
  ReportNotYetBuilt("classPlanet::ChangeOwner");
}

LONG classPlanet::AdjustUsableTiles(LONG change) {
  IPlanetSurface* surface = GetSurface();
  if (surface == nullptr || change == 0) return 0;
  const SurfaceSize size = surface->GetSize();
  if (change > 0) {
    // Waste and mountains open first, the last found of them first.
    std::deque<PlanetTile> tiles;
    for (LONG row = 0; row < size.rows; ++row)
      for (LONG column = 0; column < size.columns; ++column) {
        const PlanetTile tile{row, column};
        if (surface->GetTerrainAt(tile) == 0 || surface->GetImprovementAt(tile) != nullptr) continue;
        const LONG terrain = surface->GetTerrainAt(tile);
        if (terrain == 10 || terrain == 8)
          tiles.push_front(tile);
        else
          tiles.push_back(tile);
      }
    for (LONG added = 0; added < change && !tiles.empty(); ++added) {
      surface->SetTileLockAt(tiles.front(), 0);
      surface->SetTerrain(tiles.front().row, tiles.front().column, 0);
      ++m_lUsableTiles;
      tiles.pop_front();
    }
    return 0;
  }
  LONG left = -change;
  LONG kept = 0;
  const auto close = [&](LONG row, LONG column) {
    if (surface->HasAgent(row, column))
      surface->RecallAgent(row, column, surface->GetAgentOwner(row, column), -1);
    surface->SetTileLockAt(PlanetTile{row, column}, -1);
    surface->SetTerrain(row, column, 10);
    if (m_lUsableTiles > 0) --m_lUsableTiles;
    --left;
  };
  for (LONG row = 0; row < size.rows && left > 0; ++row)
    for (LONG column = 0; column < size.columns && left > 0; ++column)
      if (surface->GetTerrain(row, column) == 0 && surface->GetImprovement(row, column) == nullptr)
        close(row, column);
  for (LONG row = 0; row < size.rows && left > 0; ++row)
    for (LONG column = 0; column < size.columns && left > 0; ++column) {
      IPlanetImprovement* improvement = surface->GetImprovement(row, column);
      if (surface->GetTerrain(row, column) != 0 || improvement == nullptr) continue;
      std::string name;
      improvement->GetInternalName(name);
      if (improvement->IsIndestructible() || name == "BasicStarport") {
        ++kept;
        continue;
      }
      close(row, column);
    }
  return kept;
}

void classPlanet::DestroyImprovements(LONG count) { ReportNotYetBuilt("classPlanet::DestroyImprovements"); }

LONG classPlanet::SubtractPopulation(LONG amount, LONG cap) {
  classColony* colony = GetColony();
  if (colony == nullptr || amount <= 0) return 0;
  LONG taken = amount < colony->GetPopulation() ? amount : colony->GetPopulation();
  if (cap != -1 && taken > cap) taken = cap;
  if (taken < 0) taken = 0;
  colony->SetPopulation(colony->GetPopulation() - taken);
  UIRefreshPlanetWindows();
  return taken;
}

LONG classPlanet::AddPopulation(LONG amount, bool replace) {
  classColony* colony = GetColony();
  if (colony == nullptr) return 0;
  if (replace)
    colony->SetPopulation(amount);
  else
    colony->AddPopulation(amount);
  UIRefreshPlanetWindows();
  if (g_pGalaxy != nullptr) g_pGalaxy->m_lMapRefresh = 1;
  return colony->GetPopulation();
}
