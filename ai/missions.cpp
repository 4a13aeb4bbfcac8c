// The AI's mission handlers: for one own ship at a time, which planet a
// colony ship settles, what a space truck mines, when a warship attacks,
// waits, retreats or goes home, whom an escort guards, which ship a warship
// picks in its sector, which planet a scout looks at and which planet a
// troop ship invades; and the answers the ships' goal dispatcher asks of
// the owner. A handler returns 1 when it chose a new target the caller
// should head for, else 0.
//
// Threads: the AI worker inside the military phase under the game-state
// lock, or the caller's thread when a ship's automatic order asks (the AI
// moves on the main thread). Draws come from the caller's crt_rand stream,
// in the order the rules fix.
#include <cmath>
#include <limits>
#include <vector>

#include "ai/ai_civilization.h"
#include "ai/ai_military.h"
#include "ai/ai_ship_helpers.h"
#include "empire/civilization.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_objects.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/ship_list.h"
#include "objects/starship.h"
#include "objects/starship_goal_searches.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

using aiship::AtWar;
using aiship::Combat;
using aiship::Tiles;
using aiship::TotalAttack;

namespace {

constexpr LONG kMiningBaseWork = 4;
constexpr LONG kUnbounded = std::numeric_limits<LONG>::max();
constexpr DWORD kFlagsSector = 25;          // strength test, jitter, invaders first
constexpr DWORD kFlagsWide = 257;           // strength test, the AI's sector tests
constexpr DWORD kFlagsStarbases = 0x11001;  // strength test, starbases, within 48 tiles

// The eighth and seventh intelligence ratings: the AI that sees the whole
// map in the first and the second colony search.
constexpr LONG kFirstSearchSeesAll = 85;
constexpr LONG kSecondSearchSeesAll = 80;
constexpr LONG kFullAbilities = 100;

// ---- Colony targets

struct ColonySearch {
  bool first;    // the first rule set (the ship lost its target)
  bool vorkash;  // Vorkash's known-planet rule and scores
};

// The best planet for the colony ship by the rule set; null for none.
classPlanet* SearchColonyPlanet(classCivilization& civ, classStarShip* ship, const ColonySearch& rules) {
  const LONG slot = civ.m_PlayerID;
  const LONG rating = civ.Race().m_IntelligenceRating;
  const LONG abilities = civ.Race().m_AIAbilities;
  classPlanet* best = nullptr;
  DWORD bestScore = 0;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
    if (planet == nullptr || !planet->IsActive()) continue;
    bool known = planet->IsSeenBy(slot);
    if (rules.vorkash)
      known = known || rating > kSecondSearchSeesAll || (rules.first && abilities == kFullAbilities);
    else
      known = known || (rating > (rules.first ? kFirstSearchSeesAll : kSecondSearchSeesAll) &&
                        abilities == kFullAbilities);
    if (!known) continue;
    const LONG planetClass = planet->GetEffectivePlanetClass();
    if (planetClass <= 1 || planet->GetColony() != nullptr) continue;
    const LONG owner = planet->GetOwner();
    if (owner != -1 && owner != ship->GetOwner()) continue;
    if (!ship->IsPointInRange(planet->GetPosition().x, planet->GetPosition().y, false)) continue;
    if (!rules.first && planet->m_ColonizeGoal[slot] != 0) continue;
    if (!ship->CanColonize(planet, false)) continue;
    const WorldPoint a = ship->GetPosition();
    const WorldPoint b = planet->GetPosition();
    DWORD score = static_cast<DWORD>(std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y)));
    if (abilities < 50) score += static_cast<DWORD>(crt_rand() % 20);
    if (abilities > 90 && planetClass > 10) score = static_cast<DWORD>(score * 0.7);
    if (rules.first && planet->m_ColonizeGoal[slot] != 0) score *= 2;
    if (!rules.first && owner == ship->GetOwner()) score *= 2;
    if (rules.vorkash && rules.first) {
      if (planetClass > 10) score >>= 1;
      if (planetClass < 8) score = static_cast<DWORD>(score * 1.5);
    }
    if (best == nullptr || score < bestScore) {
      best = planet;
      bestScore = score;
    }
  }
  return best;
}

void TakeColonyTarget(classStarShip* ship, classPlanet* planet, LONG slot) {
  ship->m_pTargetShip = nullptr;
  ship->m_pTargetPlanet = planet;
  ++planet->m_ColonizeGoal[slot];
}

LONG ChooseColonyTargetWith(classCivilization& civ, classStarShip* ship, bool vorkash) {
  const LONG slot = civ.m_PlayerID;
  classPlanet* target = ship->m_pTargetPlanet;
  bool searchFirst = false;
  if (target != nullptr) {
    const LONG owner = target->GetOwner();
    if (owner == -1) return 0;
    if (owner == slot) {
      if (!vorkash) {
        ship->ClearOrders(false);
        return 0;
      }
      if (target->GetColony() == nullptr) return 0;
    } else {
      searchFirst = true;
    }
  }
  if (searchFirst)
    if (classPlanet* planet = SearchColonyPlanet(civ, ship, {true, vorkash})) {
      ship->ClearOrders(false);
      TakeColonyTarget(ship, planet, slot);
      return 1;
    }
  if (classPlanet* planet = SearchColonyPlanet(civ, ship, {false, vorkash})) {
    TakeColonyTarget(ship, planet, slot);
    return 1;
  }
  if (ship->m_pOrbitedPlanet == nullptr) ship->ReturnToNearestColony();
  return 0;
}

// ---- Attack missions

// The first ship of the sector that is not this empire's and whose owner is
// not allied with it; null for none.
classStarShip* FindNonAlliedShipInSector(const classCivilization& civ, classStarShip* ship) {
  classStarShip* found = nullptr;
  aiship::ForEachShipInSector(ship->GetSectorKey(), [&](classStarShip* other) {
    if (other == ship || other->GetOwner() == civ.m_PlayerID || !aiship::IsLiveShip(other)) return false;
    if (aiship::RelationTo(civ, other->GetOwner()) >= classCivilization::RELATION_ALLIED) return false;
    found = other;
    return true;
  });
  return found;
}

// The attack mission's shared state for one ship.
struct AttackContext {
  classCivilization& civ;
  classStarShip* ship;
  bool deep;
  float e = 0.0f;  // logistics fill
  float b = 0.0f;  // the fill above which the ship roams
  LONG logistics = 0;
  // The choice's sector searches: nothing between them changes what they
  // read (each step that gives an order ends the choice).
  CSectorEnemyWalk sector{*ship};

  // The ship targets o: orders cleared, o's count of this empire raised.
  LONG Target(classStarShip* o) {
    ship->ClearOrders(false);
    ship->m_pTargetShip = o;
    ++o->m_TargetedBy[civ.m_PlayerID];
    if (deep) ship->m_lAiMissionTurns = 0;
    return 1;
  }
  LONG Rally(classRallyPoint* k) {
    ship->ClearOrders(false);
    ship->m_pTargetRallyPoint = k;
    if (deep) ship->m_lAiMissionTurns = 0;
    return 1;
  }
  bool InTargetSector(LONG key) const { return IsInvasionTargetSector(civ, key) != 0; }
  bool InNeitherTest(LONG key) const {
    return IsInvasionTargetSector(civ, key) == 0 && IsAnyInvasionTargetSector(civ, key) == 0;
  }
  // The enemy in the sector, else one found by the wider search.
  classStarShip* SectorOrWideEnemy() {
    classStarShip* v = sector.FindEnemyShipInSector(kFlagsSector);
    return v != nullptr ? v : sector.FindEnemyShipTarget(kFlagsWide);
  }
  // Heads for the tile one column and one row past the object; 0.
  LONG HeadPast(const QVObject* object) {
    if (object == nullptr) return 0;
    aiship::MoveShipToTile(ship, object->GetTileX() + 1, object->GetTileY() + 1);
    return 0;
  }
  LONG HeadPastRandomOwnPlanet() { return HeadPast(civ.Planets().GetRandomPlanet()); }
  // Deep: near the strongest enemy's ship nearest to this one, else near
  // that enemy's planet nearest to this empire's planets.
  bool HeadForEnemy(classCivilization* enemy) {
    LONG col = 0;
    LONG row = 0;
    if (classStarShip* near = ship->FindNearestShipOfCiv(enemy->m_PlayerID, 6)) {
      if (g_pGalaxy->Map().FindFreeTileNear(near->GetTileX(), near->GetTileY(), false, col, row) &&
          aiship::TilesTo(near, col, row) <= 4) {
        aiship::MoveShipToTile(ship, col, row);
        return true;
      }
    }
    if (classPlanet* planet = civ.AI().FindNearestPlanetOfCiv(enemy, 0, 20)) {
      if (g_pGalaxy->Map().FindFreeTileNear(planet->GetTileX(), planet->GetTileY(), false, col, row) &&
          aiship::TilesTo(planet, col, row) <= 3 && ship->IsTileInRange(col, row, false)) {
        aiship::MoveShipToTile(ship, col, row);
        return true;
      }
    }
    return false;
  }
};

classCivilization* StrongestEnemyOf(const classCivilization& civ) {
  const LONG slot = civ.Relations().GetStrongestEnemy();
  return slot >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
}

// Step 10.2: the ship stands on its nearest own rally point.
LONG WaitOnRallyPoint(AttackContext& c) {
  classStarShip* ship = c.ship;
  classCivilization& civ = c.civ;
  const float v0 = Combat(ship);
  ++ship->m_lAiMissionTurns;
  float limit = 0.0f;
  const LONG role = ship->m_lAiRole;
  if (c.deep)
    limit = role == 4 ? 62.0f : role == 16 ? 37.5f : 25.0f;
  else
    limit = role == 2 ? 39.0f : role == 4 ? 75.0f : role == 16 ? 45.0f : 30.0f;
  if (c.e > 0.66f) limit /= 2.0f;
  const bool enemies = civ.AI().m_EnemyMight != 0;
  if ((static_cast<float>(ship->m_lAiMissionTurns) > limit || c.e > c.b) && enemies) {
    if (classStarShip* v = c.SectorOrWideEnemy()) return c.Target(v);
    if (classStarShip* o = c.sector.FindEnemyShipTarget(1)) return c.Target(o);
  }
  if (c.e >= 0.5f && enemies) {
    classStarShip* o = c.sector.FindEnemyShipInSector(kFlagsSector);
    if (o != nullptr && 2.0f * Combat(o) < v0 && Tiles(ship, o) < 10) return c.Target(o);
  }
  classCivilization* enemy = StrongestEnemyOf(civ);
  if (enemies && enemy != nullptr) {
    classStarShip* strongest = GetStrongestShip(*enemy, false);
    if (strongest != nullptr && Combat(strongest) < v0 / 1.5f) {
      classStarShip* v = c.SectorOrWideEnemy();
      if (c.deep) {
        if (v != nullptr && ((v0 > 2.0f * Combat(v) && Tiles(ship, v) < 10) || c.e > 0.8f))
          return c.Target(v);
        if (classStarShip* o = c.sector.FindEnemyShipTarget(1)) return c.Target(o);
        classStarShip* s = c.sector.FindEnemyShipTarget(kFlagsStarbases);
        if (s != nullptr && s->IsStarbase() && Tiles(ship, s) < 24) return c.Target(s);
      } else {
        if (v != nullptr && (v0 > 1.5f * Combat(v) || c.e > 0.8f)) return c.Target(v);
        if (classStarShip* o = c.sector.FindEnemyShipTarget(1)) return c.Target(o);
      }
    }
  }
  if (c.e > 0.8f) {
    if (classStarShip* other = FindNonAlliedShipInSector(civ, ship)) return c.HeadPast(other);
    if (crt_rand() % 5 == 1) {
      if (c.deep && c.e > c.b && enemy != nullptr && c.HeadForEnemy(enemy)) return 0;
      return c.HeadPastRandomOwnPlanet();
    }
  }
  return 0;
}

LONG RunAttack(classCivilization& civ, classStarShip* ship, bool deep) {
  // The choice walks the ship's sector two or three times and only gives
  // the ship its orders in between: its searches share their hit-point work.
  CShipSearchScope searches;
  AttackContext c{civ, ship, deep};
  const LONG slot = civ.m_PlayerID;
  c.logistics = civ.Abilities().GetAbility(ABILITY_LOGISTICS);
  c.e = static_cast<float>(ship->GetLogisticsCost()) / static_cast<float>(c.logistics + 1);
  c.b = 0.66f;
  if (c.logistics > 15) c.b = 0.75f;
  if (c.logistics > (deep ? 22 : 25)) c.b = 0.8f;
  if (c.logistics < 10) c.b = 0.5f;
  if (deep)
    if (classCivilization* enemy = StrongestEnemyOf(civ))
      if (static_cast<float>(enemy->Statistics().m_MilitaryMight) <
          0.3f * static_cast<float>(civ.Statistics().m_MilitaryMight))
        c.e /= 2.0f;

  // 2: members follow their fleet; troop carriers invade.
  if (ship->IsInFleet() && !ship->IsFleet()) {
    if (deep)
      if (CFleet* fleet = ship->GetFleet()) fleet->SetHomeColony(ship->GetHomeColony());
    return 0;
  }
  if (ship->CanInvade()) {
    ship->m_lAiMission = kMissionInvade;
    return 0;
  }
  const float v0 = Combat(ship);
  const DWORD threat = civ.AI().m_HumanThreat;
  // 3: a weakly defended planet keeps the ship as its defender.
  if (classPlanet* orbit = ship->m_pOrbitedPlanet) {
    const float d = static_cast<float>(orbit->m_ulOrbitalDefense);
    if (d <= 1.1f * v0 || (d <= 2.0f * v0 && threat > 10) || (d <= 4.0f * v0 && threat > 30) ||
        (d <= 5.0f * v0 && threat > 50)) {
      ship->m_lAiMission = kMissionDefend;
      return 0;
    }
  }
  // 4: an exposed home draws the ship back (the mission goes on).
  if (!ship->IsFleet())
    if (classPlanet* home = ship->GetHomePlanet()) {
      if (!home->IsDefended()) ship->ReturnToNearestColony();
      if (threat > 30 && static_cast<float>(home->m_ulOrbitalDefense) < 3.0f * v0)
        ship->ReturnToNearestColony();
    }
  // 5: badly damaged ships go home.
  if (ship->m_lHitPoints * 3 < ship->CalcMaxHitPoints()) {
    ship->ReturnToNearestColony();
    return 0;
  }
  if (deep) {
    classColony* homeColony = ship->GetHomeColony();
    classPlanet* home = homeColony != nullptr ? homeColony->GetPlanet() : nullptr;
    if (home != nullptr && civ.AI().AreEnemyWarshipsNear(home->GetSectorKey()) != 0 &&
        ship->GetSectorKey() != home->GetSectorKey() && Tiles(ship, home) < 25)
      ship->ReturnToNearestColony();
    classStarShip* troops = ship->FindNearestIdleTransportInRange(true);
    if (troops != nullptr && Tiles(ship, troops) < 8 && !troops->IsInFleet() &&
        ship->GetLogisticsCost() + troops->GetLogisticsCost() < c.logistics) {
      ship->ClearOrders(false);
      ship->m_pTargetShip = troops;
      ship->m_lAiMission = kMissionEscort;
      ship->m_lAiMissionTurns = 0;
      return 1;
    }
  }
  // 6: a target that is gone or no longer an enemy is dropped.
  classStarShip* t = ship->m_pTargetShip;
  if (t != nullptr) {
    if (t->IsRemoved() || !AtWar(civ, t->GetOwner())) {
      ship->ClearOrders(false);
      t = nullptr;
    } else if (civ.Race().m_IntelligenceRating < 40 ||
               (civ.Banner().m_CivType != CIV_TYPE_MAJOR && civ.Banner().m_RaceID != RACE_ID_MENACE) ||
               t->IsStarbase()) {
      return 0;
    }
  }
  // 7: repairs in orbit first.
  if (ship->m_pOrbitedPlanet != nullptr && ship->m_lHitPoints < ship->CalcMaxHitPoints()) return 0;
  // 8: a near target is chased, or left for a rally point or a better one.
  if (t != nullptr) {
    const LONG d = Tiles(ship, t);
    if (d < 10) {
      if (ship->IsFleet()) return 0;
      if (Combat(t) + 0.1f < v0) return 0;
      classRallyPoint* k = FindNearestRallyPoint(civ, ship->GetTileX(), ship->GetTileY());
      if (k != nullptr) {
        const LONG dk = Tiles(ship, k);
        if (dk < 10 && dk < d) return c.Rally(k);
      }
    }
    classStarShip* o = c.sector.FindEnemyShipInSector(kFlagsSector);
    if (o != nullptr && o != t && (c.e > 0.75f || v0 > 2.0f * Combat(o))) return c.Target(o);
    if (ship->IsFleet() || ship->IsInFleet()) return 1;
  }
  // 9: a starbase nobody of this empire has chosen yet.
  if (classStarShip* o = c.sector.FindEnemyShipInSector(kFlagsStarbases))
    if (o->m_TargetedBy[slot] == 0) return c.Target(o);
  // 10.1: under way to a rally point.
  if (classRallyPoint* r = ship->m_pTargetRallyPoint) {
    const LONG d = Tiles(ship, r);
    if (d > 0 && d < 5) return 0;
    if (d < 15 && (!ship->IsFleet() || c.e < 0.7f)) return 0;
    classStarShip* v = c.sector.FindEnemyShipTarget(kFlagsSector);
    return v != nullptr ? c.Target(v) : 0;
  }
  classRallyPoint* k = FindNearestRallyPoint(civ, ship->GetTileX(), ship->GetTileY());
  // 10.2: waiting on the rally point.
  if (k != nullptr && Tiles(ship, k) == 0) return WaitOnRallyPoint(c);
  // 10.3: choose between the rally point and an enemy.
  const float roam = deep ? c.b : 0.8f;
  LONG m = (k == nullptr || c.e > roam) ? kUnbounded : Tiles(ship, k);
  classStarShip* o = nullptr;
  LONG p = kUnbounded;
  if (civ.AI().m_EnemyMight != 0) {
    o = c.SectorOrWideEnemy();
    if (o != nullptr) p = Tiles(ship, o);
  }
  const LONG ownSector = ship->GetSectorKey();
  const bool logisticsRoom =
      0.769f * static_cast<float>(c.logistics) > static_cast<float>(ship->GetLogisticsCost());
  bool skipToStarbases = false;
  if (m > 0 && m < 10 && m < p / 2 && logisticsRoom) return c.Rally(k);
  if (m != 0 && o != nullptr && ship->IsFleet() && p < 8 && (!deep || c.e > c.b)) return c.Target(o);
  if (m > 0 && m < 10 && m < p && !c.InTargetSector(ownSector) && logisticsRoom) return c.Rally(k);
  if (o != nullptr && v0 > 1.5f * Combat(o) && m != 0) {
    if (p < 20 && (!c.InTargetSector(ownSector) || c.InTargetSector(o->GetSectorKey()))) return c.Target(o);
  }
  // (m is 0 only on the rally point itself, which step 10.2 took.)
  if (m != 0) {
    if (k != nullptr && m < 20 && c.e > 0.5f &&
        (!c.InTargetSector(ownSector) || c.InTargetSector(k->GetSectorKey())))
      return c.Rally(k);
    if (m >= 11 && c.InNeitherTest(ownSector)) {
      ship->ReturnToNearestColony();
      skipToStarbases = true;
    }
  }
  // 10.4: a target of the wider search.
  if (!skipToStarbases) {
    if (civ.Race().m_IntelligenceRating < 40) {
      if (classStarShip* target = c.sector.FindEnemyShipTarget(0)) return c.Target(target);
    } else if (m != 0 && IsAnyInvasionTargetSector(civ, ownSector) != 0) {
      classStarShip* q = c.sector.FindEnemyShipTarget(1);
      if (q != nullptr && (v0 > 1.5f * Combat(q) || c.e > 0.8f) &&
          ship->IsTileInRange(q->GetTileX(), q->GetTileY(), false))
        return c.Target(q);
    }
  }
  // 10.5: weak enemy starbases, else a look past an own planet.
  if (c.e > roam && !c.InTargetSector(ownSector))
    if (classStarShip* s = ship->FindWeakerEnemyStarbase()) return c.Target(s);
  const bool closing = deep ? c.e < c.b : c.e > 0.8f;
  if (closing && c.InNeitherTest(ownSector)) return c.HeadPastRandomOwnPlanet();
  return 0;
}

}  // namespace

// ---- Slots 53 to 64

LONG CivAI::ChooseColonyTarget(classStarShip* ship) {
  return ChooseColonyTargetWith(Civ(), ship, false);
}

LONG classAICivilization_Vorkash::ChooseColonyTarget(classStarShip* ship) {
  return ChooseColonyTargetWith(*this, ship, true);
}

LONG CivAI::RunSpaceMinerMission(classStarShip* ship) {
  if (ship->m_pMiningTarget != nullptr) return 0;
  const LONG slot = Civ().m_PlayerID;
  if (CAsteroidField* field = ship->m_pTargetAsteroidField) {
    const LONG owner = field->GetOwner();
    if (owner == slot || owner == -1) return 0;
    field->m_Assigned[slot] = 0;
  }
  if (CAsteroidField* field = FindAsteroidFieldGoal(*ship)) {
    ship->ClearMoveSteps();
    if (Tiles(ship, field) == 0) {
      ship->ClearOrders(false);
      ship->BuildMiningBase(field, kMiningBaseWork);
    } else {
      ship->m_pTargetAsteroidField = field;
      field->m_Assigned[slot] = 1;
      aiship::MoveShipTo(ship, field);
    }
    return 0;
  }
  if (ship->m_pTargetMiningBase != nullptr) return 0;
  if (CAsteroidFieldMiningBase* base = FindMiningBaseGoal(*ship)) {
    ship->ClearMoveSteps();
    if (Tiles(ship, base) == 0) {
      ship->ClearOrders(false);
      ship->UpgradeMiningBaseAt(base);
    } else {
      base->m_Assigned[slot] = 1;
      ship->m_pTargetMiningBase = base;
      aiship::MoveShipTo(ship, base);
    }
    return 0;
  }
  ship->ClearAutoModes();
  ship->ClearOrders(false);
  return 0;
}

LONG CivAI::RunAttackMission(classStarShip* ship) {
  if (GetEffectiveCPUUsage() != 0) return RunAttackMissionDeep(ship);
  return RunAttackMissionWith(Civ(), ship, false);
}

LONG CivAI::RunAttackMissionDeep(classStarShip* ship) {
  return RunAttackMissionWith(Civ(), ship, true);
}

LONG RunAttackMissionWith(classCivilization& civ, classStarShip* ship, bool deep) {
  return RunAttack(civ, ship, deep);
}

LONG CivAI::RunEscortMission(classStarShip* ship) {
  if (Self().m_AIAbilities < 50) return 0;
  const LONG logistics = Self().GetAbility(ABILITY_LOGISTICS);
  if (ship->IsInFleet() && !ship->IsFleet()) {
    CFleet* fleet = ship->GetFleet();
    if (fleet == nullptr) return 0;
    if (fleet->CanInvade()) {
      fleet->m_lAiMission = kMissionInvade;
    } else if (static_cast<float>(logistics) < 1.33f * static_cast<float>(fleet->GetLogisticsCost())) {
      ship->m_lAiMission = kMissionAttack;
    } else {
      fleet->m_lAiMission = kMissionEscort;
    }
    return 0;
  }
  if (classStarShip* t = ship->m_pTargetShip) {
    if (t->IsRemoved()) {
      ship->ClearOrders(false);
      return 0;
    }
    if (Tiles(ship, t) < 10) return 0;
    classStarShip* q = ship->FindNearestIdleTransport(true);
    if (q == nullptr || q == t) return 0;
    ship->ClearOrders(false);
    ship->m_pTargetShip = q;
    return 1;
  }
  if (classStarShip* p = ship->FindNearestIdleTransportInRange(true)) {
    ship->ClearOrders(false);
    ship->m_pTargetShip = p;
    return 1;
  }
  if (IsAnyInvasionTargetSector(Civ(), ship->GetSectorKey()) != 0 || crt_rand() % 5 != 2 ||
      ship->FindEnemyShipInSector(0) == nullptr)
    return 0;
  ship->m_lAiMission = kMissionAttack;
  if (ship->IsInFleet())
    if (CFleet* fleet = ship->GetFleet()) fleet->m_lAiMission = kMissionAttack;
  return 0;
}

LONG CivAI::ChooseShipTargetInSector(classStarShip* ship) {
  const LONG rating = Self().m_IntelligenceRating;
  if (classStarShip* t = ship->m_pTargetShip) {
    if (t->m_lHitPoints < 0 || !AtWar(Civ(), t->GetOwner())) {
      ship->ClearOrders(false);
    } else if (rating < 50 || Self().m_CivType != CIV_TYPE_MAJOR) {
      return 0;
    }
  }
  classStarShip* t = ship->m_pTargetShip;
  const DWORD best = t != nullptr ? static_cast<DWORD>(Tiles(ship, t)) : std::numeric_limits<DWORD>::max();
  const LONG attack = TotalAttack(ship);
  classStarShip* chosen = nullptr;
  aiship::ForEachShipInSector(ship->GetSectorKey(), [&](classStarShip* other) {
    if (!ship->CanAttackShip(other, false)) return false;
    if (!other->IsActive() && other->m_pOrbitedPlanet == nullptr) return false;
    if (!AtWar(Civ(), other->GetOwner())) return false;
    DWORD score = static_cast<DWORD>(Tiles(ship, other) + crt_rand() % 6);
    if (rating > 40 && other->IsStarbase() && 1.5f * static_cast<float>(attack) < Combat(other)) score *= 3;
    if (other->IsActive() && TotalAttack(other) * 2 < attack) score = static_cast<DWORD>(score * 0.75);
    const bool troops = other->HasAbilityFlags(SHIP_ABILITY_TROOPS);
    if (rating > 40 && troops) score = static_cast<DWORD>(score * 0.5);
    if (rating > 55) {
      if (troops) score = static_cast<DWORD>(score * 0.5);
      if (other->HasAbilityFlags(SHIP_ABILITY_CONSTRUCT_STARBASE) && !other->IsStarbase())
        score = static_cast<DWORD>(score * 0.5);
    }
    if (score >= best) return false;
    chosen = other;
    return true;
  });
  if (chosen == nullptr) return 0;
  ship->ClearOrders(false);
  ship->m_pTargetShip = chosen;
  ++chosen->m_TargetedBy[Civ().m_PlayerID];
  return 1;
}

LONG CivAI::ChooseScoutTarget(classStarShip* ship) {
  if (ship->IsInFleet() && !ship->IsFleet()) return 0;
  const LONG slot = Civ().m_PlayerID;
  if (ship->m_pTargetPlanet != nullptr && !ship->m_pTargetPlanet->IsSeenBy(slot)) return 1;
  const LONG planets = g_pGalaxy->Objects().GetPlanetCount();
  classPlanet* best = nullptr;
  LONG bestScore = 0;
  for (LONG i = 0; i < planets; ++i) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
    if (planet == nullptr || planet->IsSeenBy(slot) || !planet->IsActive()) continue;
    if (!ship->IsTileInRange(planet->GetTileX(), planet->GetTileY(), false)) continue;
    if (planet->GetEffectivePlanetClass() == 0 && ship->GetOwner() != 0) continue;
    // A planet a scout of this empire once chose is left to that scout.
    if (planet->m_ExploreTargeted[slot] != 0) continue;
    const LONG score = Tiles(ship, planet) + crt_rand() % 100;
    if (best == nullptr || score < bestScore) {
      best = planet;
      bestScore = score;
    }
  }
  if (best == nullptr) return 0;
  ship->m_pTargetPlanet = best;
  best->m_ExploreTargeted[slot] = 1;
  return 1;
}

LONG CivAI::ChooseInvasionTarget(classStarShip* ship) {
  if (ship->IsInFleet() && !ship->IsFleet()) return 0;
  const LONG slot = Civ().m_PlayerID;
  const LONG attack = TotalAttack(ship);
  const LONG sector = ship->GetSectorKey();
  const bool inOrbit = ship->m_pOrbitedPlanet != nullptr;
  const bool warshipsHere = AreEnemyWarshipsNear(sector) != 0;
  // 2, 3: an unarmed troop ship near home waits, at most 5 turns.
  if (attack == 0 && !inOrbit && !warshipsHere && ship->m_lAiCounter < 5) {
    const DWORD home = g_pGalaxy->Map().GetDistanceToNearestPlanetOfCiv(
        static_cast<ULONG>(slot), ship->GetTileX(), ship->GetTileY(), TILE_METRIC_MAX);
    if (home < 15) {
      if (ship->HasOrders()) {
        ship->ClearOrders(false);
        ship->m_lMovesLeft = 0;
      } else {
        ++ship->m_lAiCounter;
      }
      return 0;
    }
  }
  // 4: a weak ship flees a stronger enemy about to reach it.
  if (warshipsHere && attack < 10 && !inOrbit) {
    classStarShip* s = ship->FindEnemyShipInSector(0);
    if (s != nullptr) {
      const float turns = s->TurnsToReach(ship->GetTileX(), ship->GetTileY());
      if (turns >= 0.0f && turns < 2.0f && TotalAttack(s) > attack) {
        ship->FleeFrom(s->GetTileX(), s->GetTileY());
        return 1;
      }
    }
  }
  auto take = [&](classPlanet* planet) {
    ship->ClearOrders(false);
    ship->m_pTargetPlanet = planet;
    return LONG{1};
  };
  // 5: an enemy planet of this sector.
  if (classPlanet* p = FindEnemyPlanetInSector(Civ(), sector))
    if (AreEnemyWarshipsNear(p->GetSectorKey()) == 0 || attack > 8) return take(p);
  // 6: the current target stands while it is still open.
  if (classPlanet* r = ship->m_pTargetPlanet) {
    if (Self().m_IntelligenceRating < 40 && !r->IsDefended() && AtWar(Civ(), r->GetOwner())) return 1;
    if (r->IsDefended() || (AreEnemyWarshipsNear(r->GetSectorKey()) != 0 && attack == 0))
      ship->ClearOrders(false);
  }
  // 7: the invasion target sectors.
  if (m_TargetSectors[0] != -1) {
    const LONG n = CountTargetSectors(Civ());
    for (LONG i = 0; i < n; ++i) {
      classPlanet* q = FindEnemyPlanetInSector(Civ(), m_TargetSectors[i]);
      if (q == nullptr) continue;
      const bool watched =
          Self().m_IntelligenceRating >= 50 && attack <= 5 && AreEnemyWarshipsNear(q->GetSectorKey()) != 0;
      if (q->m_AttackCount[slot] < 4 && !watched) return take(q);
    }
  }
  // 8: the nearest invadable planet.
  if (classPlanet* q = ship->FindPlanetToAttack())
    if (AreEnemyWarshipsNear(q->GetSectorKey()) == 0 || attack >= 1) return take(q);
  // 9: nothing to do: home from the rally point, or away from enemies.
  classRallyPoint* k = FindNearestRallyPoint(Civ(), ship->GetTileX(), ship->GetTileY());
  if (k != nullptr && Tiles(ship, k) == 0)
    ship->ReturnToNearestColony();
  else if (attack == 0 && warshipsHere)
    ship->ReturnToNearestColony();
  return 0;
}

// ---- The goal dispatcher's questions

QVObject* classAICivilization_General::ChooseShipTarget(classStarShip* ship) {
  RunAttackMission(ship);
  if (ship->m_pTargetShip != nullptr) return ship->m_pTargetShip;
  return ship->m_pTargetRallyPoint;
}

classPlanet* classAICivilization_General::ChoosePlanetGoal(classStarShip* ship) {
  return ChooseScoutTarget(ship) != 0 ? ship->m_pTargetPlanet : nullptr;
}

bool classAICivilization_General::AcceptsPlanetToAttack(classStarShip*, classPlanet* planet) {
  return IsSafeTarget(planet) != 0;
}

bool classAICivilization_General::IsSectorOfInterest(LONG sectorKey) {
  return IsInvasionTargetSector(*this, sectorKey) != 0;
}

// A freighter turned away by a trade law looks for a colony of an empire
// this one may trade with.
bool classAICivilization_General::AcceptsVisitGoal(classStarShip*, classPlanet* planet) {
  return planet != nullptr && CanTradeWith(planet->GetOwner());
}

// A ship found by the galaxy-wide search is wanted unless the ships already
// sent at it outgun it three times over (slot 70): more would be wasted.
bool classAICivilization_General::AcceptsShipTarget(classStarShip*, classStarShip* candidate) {
  return candidate != nullptr && IsFleetStrongEnough(candidate) == 0;
}

// A ship inside the invasion area hunts only targets inside it; a ship
// outside may hunt anywhere. With no invasion targets every sector counts.
bool classAICivilization_General::PassesSectorTests(LONG fromSectorKey, LONG toSectorKey) {
  return IsInvasionTargetSector(*this, fromSectorKey) == 0 || IsInvasionTargetSector(*this, toSectorKey) != 0;
}

void classAICivilization_General::OnShipBlockedByPlanet(classStarShip*, classPlanet* planet) {
  if (planet != nullptr) SendTroopShipsToInvade(*this, planet->GetSectorKey());
}
