// The local player's threat as an AI empire sees it (slot 28), the summed
// might of the empires at war with an empire, scheduled wars and the
// sectors an empire owns.
//
// With nobody at this machine there is no local player: the threat scan is
// never run and m_HumanThreat stays 0.
//
// Threads: the AI worker inside the diplomacy phase, and the main thread at
// the start of a turn (CalcEnemyMight); no lock of its own.
#include <algorithm>
#include <cstdlib>

#include "ai/ai_civilization.h"
#include "empire/civilization.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_civ_turn.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kMinThreatRating = 20;
constexpr LONG kFullThreatRating = 55;
constexpr LONG kWarnRating = 80;

// What the scan counts of the local player's forces.
struct ThreatCounts {
  LONG threat = 0;    // troop ships closing on own worlds inside the zone
  LONG near = 0;      // troop ships next to own worlds
  LONG close = 0;     // military starbases near own supply
  LONG ahead = 0;     // military starbases nearer to us than to their owner
  LONG culture = 0;   // culture starbases next to own worlds
  LONG pressure = 0;  // culture starbases pressing on own worlds
  LONG armed = 0;     // armed units inside the zone
};

LONG NearestPlanetDistance(ULONG slot, const classStarShip& unit) {
  const DWORD d = g_pGalaxy->Map().GetDistanceToNearestPlanetOfCiv(slot, unit.GetTileX(), unit.GetTileY(), 0);
  // "None" is the largest distance; held where the comparisons stay sound.
  return static_cast<LONG>(std::min<DWORD>(d, 0x3FFFFFFF));
}

ThreatCounts CountHumanForces(const classCivilization& self, LONG human) {
  ThreatCounts c;
  const ULONG own = static_cast<ULONG>(self.m_PlayerID);
  const ULONG theirs = static_cast<ULONG>(human);
  for (classStarShip* unit = g_pGalaxy->Objects().GetFirstShip(); unit != nullptr;
       unit = static_cast<classStarShip*>(unit->GetNext())) {
    if (unit->IsRemoved() || unit->GetOwner() != human) continue;
    const bool inZone = g_pGalaxy->Map().GetZOCOwner(unit->GetTileX(), unit->GetTileY()) == self.m_PlayerID;
    const bool loose = unit->IsFleet() || !unit->IsInFleet();
    if (unit->CanInvade() && loose && !unit->HasOrders()) {
      const LONG d1 = NearestPlanetDistance(own, *unit);
      const LONG d2 = NearestPlanetDistance(theirs, *unit);
      if (inZone && d1 < 12 && d1 < d2) ++c.threat;
      if (d1 < 4) {
        ++c.near;
        if (inZone) {
          c.near += 5;
          c.threat += 5;
        }
      }
    }
    const classStarbase* base = unit->IsStarbase() ? unit->GetStarbase() : nullptr;
    if (base != nullptr && unit->IsActive()) {
      if (base->m_lType == STARBASE_TYPE_MILITARY) {
        const float r = g_pGalaxy->Map().GetRangeDistance(own, unit->GetTileX(), unit->GetTileY());
        const LONG d2 = NearestPlanetDistance(theirs, *unit);
        if (r < 8) ++c.close;
        if (r < static_cast<float>(d2)) ++c.ahead;
      } else if (base->m_lType == STARBASE_TYPE_CULTURE) {
        const LONG d1 = NearestPlanetDistance(own, *unit);
        const LONG d2 = NearestPlanetDistance(theirs, *unit);
        if (d1 < 4) {
          ++c.culture;
          if (d2 > d1) c.pressure += 2;
        }
        if (d1 < 5) ++c.pressure;
        if (d1 < 10 && d2 > d1) ++c.pressure;
      }
    }
    if (unit->GetAttack(-1) > 0 && inZone && unit->IsActive() && !unit->IsStarbase() && !unit->HasOrders() &&
        loose) {
      const float r = g_pGalaxy->Map().GetRangeDistance(own, unit->GetTileX(), unit->GetTileY());
      const LONG d2 = NearestPlanetDistance(theirs, *unit);
      if (r < 12 || static_cast<float>(d2) > r) {
        c.armed += unit->IsFleet() ? static_cast<CFleet*>(unit)->GetMemberCount() : 1;
        if (r < 6) ++c.armed;
        if (r < 3) c.armed += 2;
      }
    }
  }
  return c;
}

LONG CountOwnPlanets(LONG slot) {
  LONG count = 0;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i)
    if (const classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
        planet != nullptr && planet->GetOwner() == slot)
      ++count;
  return count;
}

}  // namespace

LONG CivAI::AssessHumanThreat() {
  m_HumanThreat = 0;
  if (Self().m_IntelligenceRating < kMinThreatRating || !IsCivSlot(g_ulLocalPlayerID)) return 0;
  classCivilization* human = g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
  if (human == nullptr || human == &Civ()) return 0;
  const LONG H = human->m_PlayerID;
  const ThreatCounts c = CountHumanForces(Civ(), H);
  const LONG P = CountOwnPlanets(Civ().m_PlayerID);
  const double M = human->Statistics().m_MilitaryMight;
  const double own = Self().m_MilitaryMight;
  const LONG k = human->Statistics().m_CivsDestroyed;
  const DWORD u = m_PlanetsLostTo[H];
  const DWORD s = Self().GetMilitaryShare();
  const DWORD sH = human->Statistics().GetMilitaryShare();
  const LONG sectors = g_pGalaxy->Settings().GetSectorsAcross();
  const bool top = Self().m_IntelligenceRating >= kWarnRating;

  LONG v = 0;
  if (c.near >= P) --v;
  if (c.threat >= 0.8 * P) --v;
  if (M < 1.25 * own && (c.threat > 0 || c.ahead > 0)) --v;

  if (c.pressure > 0) v -= u > 0 ? 2 : 1;
  if (u > 0) --v;
  if (u > 0 && c.pressure > 0 && top) v -= 2;
  if (top) v -= 2 * ((u > 0) + (u > 1) + (u > 3));

  v -= (c.pressure > 4) + (c.pressure > 7) + (c.pressure >= P);
  if (c.ahead > 0) --v;
  if (c.near >= P) --v;
  if (c.near > sectors / 2) --v;
  if ((c.near > 0 || c.armed > 3) && k > 1) --v;
  if ((c.near > 0 || c.armed > 4) && k > 3) --v;
  if (c.near > sectors) --v;
  if (c.near > 2 && own > m_EnemyMight + M) --v;
  if (c.near > 6 && s > sH) --v;

  DWORD threat = 0;
  if (c.near > 0 || c.armed > 0) threat += 5;
  if (c.near > 1 || c.armed > 3) threat += 10;
  if (c.near > 2 || c.armed > 6) threat += 10;
  if (c.near > 3 || c.armed > 8) threat += 20;
  threat += 10 * ((k > 0) + (k > 1) + (k > 2)) + 15 * ((k > 4) + (k > 5));
  m_HumanThreat = threat;

  v -= (c.armed > 2) + (c.armed > 5) + (c.armed > 12);
  if (c.near > 2 && s > sH && m_EnemyMight < 30) --v;
  if (c.culture > sectors) --v;
  if (s > sH) {
    v -= (c.culture > sectors / 6) + (c.culture > sectors / 3) + (c.close > sectors / 6) +
         (c.close > sectors / 4) + (c.culture > sectors);
  }

  if (Self().m_IntelligenceRating < kFullThreatRating) v /= 2;
  if (Self().GetRelation(static_cast<ULONG>(H)) > 6 && v < -6) v = static_cast<LONG>(v * 0.6);
  return v;
}

LONG CivAI::CalcEnemyMight() {
  LONGLONG sum = 0;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    const classCivilization* civ =
        g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
    if (civ == nullptr || civ == &Civ() || civ->Banner().m_CivType == CIV_TYPE_SPECIAL ||
        civ->Banner().m_Eliminated != 0)
      continue;
    if (civ->Relations().GetRelation(static_cast<ULONG>(Civ().m_PlayerID)) == RELATION_WAR)
      sum += civ->Statistics().m_MilitaryMight;
  }
  m_EnemyMight = ClampToLong(sum);
  return m_EnemyMight;
}

void CivAI::ScheduleWar(classCivilization* other) {
  if (other == nullptr || other == &Civ()) return;
  DWORD& pending = Self().m_PendingWar[other->m_PlayerID];
  if (pending != 0) return;
  pending = GetAttitudeFactor23(other) < GetAttitudeFactor29(other) ? 1 : 2;
}

LONG CivAI::CountOwnedSectors() const {
  const LONG sectors = g_pGalaxy->Settings().GetSectorsAcross();
  LONG count = 0;
  for (LONG i = 0; i < sectors; ++i)
    for (LONG j = 0; j < sectors; ++j)
      if (g_pGalaxy->CivTurns().GetSectorOwner(i, j) == Civ().m_PlayerID) ++count;
  return count;
}
