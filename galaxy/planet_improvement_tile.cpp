// The placed improvement on its tile: what production does to an
// improvement that stands on a planet surface. It works on the surface's
// tiles, so it lives with the surface rather than with the definitions.
#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "platform/safeguards.h"

void CPlanetImprovement::ClearFromTile(IPlanetSurface* surface) {
  // The tile may hold the last reference: keep one of our own meanwhile.
  const CCoreRef<IPlanetImprovement> keep(this);
  surface->ReleaseImprovementAt(m_Tile);
}

LONG CPlanetImprovement::GetPlanetOwner() {
  classPlanet* planet = m_pSurface != nullptr ? m_pSurface->GetPlanet() : nullptr;
  return planet != nullptr ? planet->GetOwner() : -1;
}

bool CPlanetImprovement::AddProduction(IPlanetSurface* surface, LONG amount, bool finish) {
  if (m_Completed == 1) return false;
  const LONG kind = GetType();
  if (kind == PLANETIMP_ORDER)
    m_Progress = m_Cost;
  else
    m_Progress += amount;
  if (!finish || m_Progress < m_Cost) return false;
  if (surface == nullptr) surface = m_pSurface;
  if (HasProperty("EnhanceLevel")) {
    // A terrain enhancement unlocks its tile and is then gone; it never
    // stands as a completed improvement.
    if (surface != nullptr) {
      if (surface->GetTileLockAt(m_Tile) <= GetInt("EnhanceLevel")) {
        surface->SetTileLockAt(m_Tile, 0);
        surface->SetTerrain(m_Tile.row, m_Tile.column, 0);
      }
      ClearFromTile(surface);
    }
    return true;
  }
  if (kind == PLANETIMP_ORDER) {
    if (surface != nullptr) ClearFromTile(surface);
    return true;
  }
  m_Completed = 1;
  return true;
}
