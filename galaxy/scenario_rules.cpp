// The scenario conditions as the game state answers them: whether an event
// holds in the galaxy now, and a scenario's first event that does. The
// events and scenarios are data records (data/scenario_event.h,
// data/scenario.h); what they ask of the galaxy and the empires lives here,
// beside that state.
#include "data/scenario.h"
#include "data/scenario_event.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/phrase_database.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_objects.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

LONG CQVEvent::RaceSlot(const classGalaxy& galaxy) const {
  if (!HasValidRace()) return -1;
  return galaxy.Empires().GetSpecialRaceSlot(static_cast<ULONG>(m_Race));
}

bool CPlanetOwnerEvent::Evaluate(const classGalaxy& galaxy) {
  if (!HasValidOutcome()) return false;
  const classPlanet* planet = galaxy.Objects().FindPlanetByName(m_PlanetName.c_str());
  const LONG slot = RaceSlot(galaxy);
  if (planet == nullptr || slot < 0) return false;
  const LONG owner = planet->GetOwner();
  if (owner == slot) return true;
  // An ally's planet counts as the race's own.
  const classCivilization* holder =
      owner >= 0 && owner < NUM_CIV_SLOTS ? galaxy.GetCivilization(static_cast<ULONG>(owner)) : nullptr;
  return holder != nullptr &&
         holder->Relations().GetRelation(static_cast<ULONG>(slot)) >= classCivilization::RELATION_ALLIED;
}

bool CPlayerEliminationEvent::Evaluate(const classGalaxy& galaxy) {
  if (!HasValidRace() || !HasValidOutcome()) return false;
  const classCivilization* civ = galaxy.Empires().GetCivOfRace(static_cast<ULONG>(m_Race));
  return civ != nullptr && civ->Banner().m_Eliminated != 0;
}

bool CDiplomaticRelationEvent::Evaluate(const classGalaxy& galaxy) {
  if (!HasValidOutcome() || m_RelationLevel < 0 || m_RelationLevel >= SCENARIO_RELATION_LEVELS ||
      m_Comparison < 0 || m_Comparison >= SCENARIO_COMPARISONS)
    return false;
  // An AI-only game has no local player and so no view to compare.
  if (!IsCivSlot(g_ulLocalPlayerID)) return false;
  const classCivilization* local = galaxy.GetCivilization(g_ulLocalPlayerID);
  const LONG slot = RaceSlot(galaxy);
  if (local == nullptr || slot < 0) return false;
  const LONG relation = static_cast<LONG>(local->Relations().GetRelation(static_cast<ULONG>(slot)));
  if (relation == 0) return false;  // not met yet
  return m_Comparison == 0 ? relation < m_RelationLevel : relation > m_RelationLevel;
}

bool CAgentEvent::Evaluate(const classGalaxy& galaxy) {
  if (!HasValidOutcome()) return false;
  const classPlanet* planet = galaxy.Objects().FindPlanetByName(m_PlanetName.c_str());
  const LONG slot = RaceSlot(galaxy);
  return planet != nullptr && slot >= 0 && planet->GetAgentsOf(slot) >= m_AgentCount;
}

bool CShipEvent::Evaluate(const classGalaxy& galaxy) {
  if (!HasValidOutcome()) return false;
  const LONG slot = RaceSlot(galaxy);
  if (slot < 0) return false;
  for (const classStarShip* ship = galaxy.Objects().GetFirstShip(); ship != nullptr;
       ship = KXOwnedList<classStarShip>::Next(ship)) {
    // A ship destroyed this turn waits in the list for the purge; it holds
    // no sector any more.
    if (ship->IsRemoved() || ship->GetOwner() != slot) continue;
    if (ship->GetSectorX() == m_SectorX && ship->GetSectorY() == m_SectorY) return true;
  }
  return false;
}

void CTeamEliminationEvent::BuildTeamList(const classGalaxy& galaxy) {
  m_Slots.clear();
  m_bListBuilt = true;
  if (m_pScenario == nullptr) return;
  const CScenario& scenario = *m_pScenario;
  auto slotOf = [&](LONG race) {
    const LONG id = race == scenario.GetMorvanesRaceIndex() ? RACE_ID_MENACE : race;
    return galaxy.Empires().GetSpecialRaceSlot(static_cast<ULONG>(id));
  };
  for (LONG i = 0; i < NUM_SCENARIO_RACES; ++i) {
    if (!scenario.IsRaceActive(i) || scenario.GetTeamNumber(i) != m_Race) continue;
    for (LONG j = 0; j < NUM_SCENARIO_RACES; ++j) {
      if (j == i || !scenario.IsRaceActive(j) || scenario.GetStartingRelation(i, j) != 10) continue;
      m_Slots.push_back(slotOf(i));
      m_Slots.push_back(slotOf(j));
    }
  }
}

DWORD CTeamEliminationEvent::CountEliminated(const classGalaxy& galaxy) const {
  DWORD count = 0;
  for (LONG slot : m_Slots) {
    // A race without an empire (slot -1) is never counted as eliminated.
    const classCivilization* civ =
        slot >= 0 && slot < NUM_CIV_SLOTS ? galaxy.GetCivilization(static_cast<ULONG>(slot)) : nullptr;
    if (civ != nullptr && civ->Banner().m_Eliminated != 0) ++count;
  }
  return count;
}

bool CTeamEliminationEvent::Evaluate(const classGalaxy& galaxy) {
  if (!HasValidOutcome()) return false;
  if (!m_bListBuilt) BuildTeamList(galaxy);
  return !m_Slots.empty() && CountEliminated(galaxy) == m_Slots.size();
}

CQVEvent* CScenario::FindTriggeredEvent(const classGalaxy& galaxy) {
  for (const std::unique_ptr<CQVEvent>& event : m_Events) {
    if (!event->Evaluate(galaxy)) continue;
    ClearScenarioTopics();
    return event.get();
  }
  return nullptr;
}
