// Influence: what an empire's planets project each turn, raised by its
// Culture ability and by how open the other major empires are toward it.
#include "empire/civilization_influence.h"

#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "galaxy/galaxy_objects.h"
#include "objects/planet.h"
#include "platform/safeguards.h"

namespace {

// Openness points per other major empire: a weight of 20, and 15 + 5 + 5
// as its relation toward this one passes the levels below.
constexpr LONG kOpennessWeight = 20;
constexpr LONG kOpennessAbove1 = 15;
constexpr LONG kOpennessAbove4 = 5;
constexpr LONG kOpennessAbove5 = 5;
// The planets' sum counts ten times, eleven when the openness reaches 100.
constexpr LONGLONG kInfluenceTimes = 10;

}  // namespace

LONG CivInfluence::CalcOpenness() const {
  if (g_pGalaxy == nullptr) return 0;
  LONG weight = 0;
  LONG points = 0;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    const classCivilization* other = g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
    if (other == nullptr || other == &Civ() || other->Banner().m_Eliminated != 0) continue;
    const DWORD relation = other->Relations().GetRelation(static_cast<ULONG>(Civ().m_PlayerID));
    weight += kOpennessWeight;
    if (relation > 1) points += kOpennessAbove1;
    if (relation > 4) points += kOpennessAbove4;
    if (relation > 5) points += kOpennessAbove5;
  }
  return weight == 0 ? 0 : points * 100 / weight;
}

LONG CivInfluence::CalcInfluencePerTurn() {
  if (g_pGalaxy == nullptr) return m_InfluencePerTurn = 0;
  const LONGLONG culture = Civ().Abilities().GetAbility(ABILITY_CULTURE);
  LONGLONG sum = 0;
  const LONG planets = g_pGalaxy->Objects().GetPlanetCount();
  for (LONG i = 0; i < planets && i < MAX_PLANETS; ++i) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
    if (planet == nullptr || !planet->IsActive() || planet->GetOwner() != Civ().m_PlayerID) continue;
    const LONGLONG v = TruncToLong(planet->CalcInfluence());
    const LONGLONG c = v + v * culture / 100;
    if (c > 0) sum += c;
  }
  m_InfluencePerTurn = ClampToLong((CalcOpenness() / 100 + kInfluenceTimes) * sum);
  return m_InfluencePerTurn;
}
