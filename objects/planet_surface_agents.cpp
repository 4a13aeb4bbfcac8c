// Espionage agents on surface tiles: while an agent sits on a tile, the
// tile's improvement stops contributing to its colony. Placing, recalling
// and expelling an agent keep the tile, the planet's agent counts, the
// colony's totals and both empires' agent records in step.
#include "core/edition.h"
#include "data/planet_improvement.h"
#include "empire/civilization_espionage.h"
#include "galaxy/galaxy_topics.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/spy_agent.h"
#include "platform/safeguards.h"

namespace {

// Changes who has an agent on a surface tile and updates the empires, planet and colony to match.
// Placing checks every condition before its first write, so a refusal changes nothing. Recalling
// and expelling clear the tile, then undo the counts and both agent records, and finally hand the
// improvement's bonuses back to the colony. The tile's agent flag decides whether an agent is
// there, and the owner slot stored beside it says whose counts to correct.
classCivilization* EmpireOf(LONG slot) {
  // A slot of -1 must be rejected before the cast, which would turn it into a huge unsigned index.
  if (g_pGalaxy == nullptr || slot < 0 || slot >= NUM_CIV_SLOTS) return nullptr;
  return g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
}

}  // namespace

bool CPlanetSurface::HasAgent(LONG row, LONG column) {
  // The bounds test runs first, so coordinates off the grid give false without reading a tile.
  return IsInside(row, column) && TileAt(row, column).agent != 0;
}

LONG CPlanetSurface::GetAgentOwner(LONG row, LONG column) {
  return HasAgent(row, column) ? TileAt(row, column).agentOwner : -1;
}

PlanetTile CPlanetSurface::FindAgentImprovementTile() {
  // Tiles are searched row by row; one whose agent sits on bare ground is skipped.
  for (const SurfaceTile& cell : m_Tiles)
    if (cell.agent != 0 && cell.improvement != nullptr) return cell.improvement->GetTile();
  return PlanetTile{-1, -1};
}

// Does no bounds check, so callers pass a tile already known to be inside. Without a colony or
// improvement there is nothing to adjust.
void CPlanetSurface::ChangeColonyShare(LONG row, LONG column, bool restore) {
  classColony* colony = m_pPlanet != nullptr ? m_pPlanet->GetColony() : nullptr;
  const SurfaceTile& cell = TileAt(row, column);
  if (colony == nullptr || cell.improvement == nullptr) return;
  if (restore)
    colony->AddImprovementBonuses(cell.improvement, cell.bonusStrength, cell.bonusKind);
  else
    colony->RemoveImprovementBonuses(cell.improvement, cell.bonusStrength, cell.bonusKind);
}

// Needs a planet; the three callers return early without one.
void CPlanetSurface::CountAgentOf(LONG player, LONG change) {
  m_pPlanet->SetAgentsOf(player, m_pPlanet->GetAgentsOf(player) + change);
  m_pPlanet->m_lChanged = 1;
}

bool CPlanetSurface::PlaceAgent(LONG row, LONG column, LONG player) {
  // The base game has no agents on tiles.
  if (IsBaseEdition()) return false;
  if (!IsInside(row, column) || m_pPlanet == nullptr || m_pPlanet->RefusesAgents()) return false;
  SurfaceTile& cell = TileAt(row, column);
  // Terrain codes from water (7) up to desert (10) are refused, so only codes 0 to 6 can take an
  // agent.
  if (cell.agent != 0 || cell.terrain >= TERRAIN_WATER) return false;
  // An agent works against an empire's colony: a planet without both, or a
  // placing slot without an empire, takes none.
  classCivilization* agentEmpire = EmpireOf(player);
  classCivilization* ownerEmpire = EmpireOf(m_pPlanet->GetOwner());
  if (agentEmpire == nullptr || ownerEmpire == nullptr || m_pPlanet->GetColony() == nullptr) return false;

  cell.agent = 1;
  cell.agentOwner = player;
  m_pPlanet->AddAgent();
  agentEmpire->Espionage().AddAgents(-1, false);
  agentEmpire->Espionage().AddAgentsOnCiv(static_cast<ULONG>(m_pPlanet->GetOwner()), 1);
  // Called twice below, so each empire's list gets a separate record object.
  auto makeRecord = [&] {
    auto* agent = new classSpyAgent(agentEmpire, ownerEmpire, m_pPlanet, nullptr, row, column);
    agent->SetTile(m_pPlanet, row, column);  // names the tile's improvement
    return agent;
  };
  ownerEmpire->Espionage().AddForeignAgent(makeRecord());
  agentEmpire->Espionage().AddOwnAgent(makeRecord());
  CountAgentOf(player, 1);
  ChangeColonyShare(row, column, false);
  return true;
}

bool CPlanetSurface::RecallAgent(LONG row, LONG column, LONG player, LONG target) {
  if (!HasAgent(row, column) || TileAt(row, column).agentOwner != player || m_pPlanet == nullptr)
    return false;
  SurfaceTile& cell = TileAt(row, column);
  cell.agent = 0;
  cell.agentOwner = -1;
  // A target of -1 means the planet's present owner; another value names the empire whose records
  // are corrected.
  const LONG against = target == -1 ? m_pPlanet->GetOwner() : target;
  m_pPlanet->RemoveAgent();
  const LONG planetIndex = m_pPlanet->GetIndex();
  if (classCivilization* agentEmpire = EmpireOf(player)) {
    agentEmpire->Espionage().AddAgents(1, false);
    agentEmpire->Espionage().AddAgentsOnCiv(static_cast<ULONG>(against), -1);
    agentEmpire->Espionage().RemoveOwnAgent(row, column, planetIndex);
  }
  if (classCivilization* targetEmpire = EmpireOf(against))
    targetEmpire->Espionage().RemoveForeignAgent(row, column, planetIndex);
  CountAgentOf(player, -1);
  ChangeColonyShare(row, column, true);
  return true;
}

bool CPlanetSurface::ExpelAgent(LONG row, LONG column) {
  if (!HasAgent(row, column) || m_pPlanet == nullptr) return false;
  SurfaceTile& cell = TileAt(row, column);
  // Read before the tile is cleared, since the later steps still need the agent's empire.
  const LONG player = cell.agentOwner;
  const LONG owner = m_pPlanet->GetOwner();
  const LONG planetIndex = m_pPlanet->GetIndex();
  classCivilization* agentEmpire = EmpireOf(player);
  if (agentEmpire != nullptr) agentEmpire->Espionage().AddAgentsOnCiv(static_cast<ULONG>(owner), -1);
  cell.agent = 0;
  cell.agentOwner = -1;
  m_pPlanet->RemoveAgent();
  if (classCivilization* ownerEmpire = EmpireOf(owner)) {
    // Expelling takes one agent from the planet owner's count, and unlike a recall it returns none
    // to the agent's empire.
    ownerEmpire->Espionage().AddAgents(-1, false);
    ownerEmpire->Espionage().RemoveForeignAgent(row, column, planetIndex);
  }
  if (agentEmpire != nullptr) agentEmpire->Espionage().RemoveOwnAgent(row, column, planetIndex);
  CountAgentOf(player, -1);
  ChangeColonyShare(row, column, true);
  return true;
}
