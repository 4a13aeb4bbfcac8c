/*
 * Records where an agent sits and whom it works for and against. Owner, target and planet are each
 * held as a pointer and a number: the setters store the number, then look the object up in the
 * galaxy, so the number survives a failed lookup and the getters fall back on it. The constructor
 * takes pointers alone and leaves the numbers at -1.
 */
#include "objects/spy_agent.h"

#include "core/text_helpers.h"
#include "data/planet_improvement.h"
#include "empire/civilization_topics.h"
#include "galaxy/galaxy_objects.h"
#include "objects/object_types.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "platform/safeguards.h"

classSpyAgent::classSpyAgent(classCivilization* owner, classCivilization* target, classPlanet* planet,
                             const char* improvementName, LONG row, LONG column)
    : m_pOwner(owner), m_pTarget(target), m_pPlanet(planet), m_lRow(row), m_lColumn(column) {
  AssignCString(m_ImprovementName, improvementName);
}

void classSpyAgent::Reset() {
  m_pOwner = nullptr;
  m_pTarget = nullptr;
  m_pPlanet = nullptr;
  m_ImprovementName.clear();
  m_lRow = 0;
  m_lColumn = 0;
}

LONG classSpyAgent::GetOwnerIndex() const { return m_pOwner ? m_pOwner->m_PlayerID : m_lOwner; }
LONG classSpyAgent::GetTargetIndex() const { return m_pTarget ? m_pTarget->m_PlayerID : m_lTarget; }
LONG classSpyAgent::GetPlanetIndex() const { return m_pPlanet ? m_pPlanet->GetIndex() : m_lPlanet; }

void classSpyAgent::SetOwnerIndex(LONG slot) {
  m_lOwner = slot;
  // The sign is tested before the cast, since -1 as an unsigned slot would become a huge number.
  m_pOwner = (slot >= 0 && g_pGalaxy) ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
}

void classSpyAgent::SetTargetIndex(LONG slot) {
  m_lTarget = slot;
  m_pTarget = (slot >= 0 && g_pGalaxy) ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
}

void classSpyAgent::SetPlanetIndex(LONG index) {
  m_lPlanet = index;
  m_pPlanet =
      (index >= 0 && index < MAX_PLANETS && g_pGalaxy) ? g_pGalaxy->Objects().GetPlanet(index) : nullptr;
}

void classSpyAgent::SetTile(classPlanet* planet, LONG row, LONG column) {
  m_lRow = row;
  m_lColumn = column;
  IPlanetSurface* surface = planet ? planet->GetSurface() : nullptr;
  IPlanetImprovement* improvement = surface ? surface->GetImprovementAt(PlanetTile{row, column}) : nullptr;
  // The name is a copy taken now and does not follow later changes on the tile. The planet
  // reference is not touched here.
  m_ImprovementName = improvement ? improvement->GetNameText() : "No Improvement";
}
