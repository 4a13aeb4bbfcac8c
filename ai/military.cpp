// The AI's military planning: the missions of its ships (assignment by
// role, the per-ship mission step), the invasion opportunity, the war and
// invasion targets, the rally points and the small tests the missions
// share.
//
// Threads: everything but PlaceRallyPoints runs on the AI worker inside the
// military phase (or a diplomacy phase that asks slots 46 and 47) under the
// game-state lock the round holds for the empire; PlaceRallyPoints runs on
// the main thread in the turn start. A war declared from here (an
// interception) therefore runs under that lock too, and what it destroys is
// only flagged removed: the ship-list walk of RunShipMissions stays valid
// and the purge frees it at the next turn start. Every draw comes from the
// caller's crt_rand stream.
#include <cstdlib>
#include <limits>
#include <vector>

#include "ai/ai_civilization.h"
#include "ai/ai_military.h"
#include "ai/ai_ship_helpers.h"
#include "core/debug_log.h"
#include "empire/civilization.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_trade_routes.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/sector_mapper.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/rally_point_changes.h"
#include "objects/ship_list.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

using aiship::AtWar;
using aiship::RelationTo;
using aiship::TotalAttack;

namespace {

// Roles (m_lAiRole) that take part in the assignment.
constexpr LONG kRoleDefender = 1;
// RecomputeRole gives this role to a ship whose total attack is above 2; an attack of exactly 2
// still makes a defender.
constexpr LONG kRoleAttacker = 2;

// Fewer ships than this sent to one planet leave it an opportunity.
constexpr LONG kInvasionShipsEnough = 3;
// Intelligence above which guards in orbit stay and look for interceptions.
constexpr LONG kOrbitKeepingRating = 60;
// Free orbit slots above which an interceptor stays put.
constexpr LONG kInterceptFreeSlots = 7;
// Relations above this protect a ship from interception.
constexpr DWORD kInterceptSparedRelation = 6;
// From this turn on every target counts as safe.
constexpr LONG kAlwaysSafeTurn = 201;
// Below this intelligence rating an empire picks no new invasion target sectors, and those it
// already has stay as they are.
constexpr LONG kInvasionTargetRating = 40;
constexpr LONG kRallyPointRating = 40;
constexpr LONG kRallyPointFirstTurn = 5;
// A planet needs an effective class above this, so 6 or better, before a rally point is placed for
// it.
constexpr LONG kRallyPointPlanetClass = 5;
// In tiles. A planet whose nearest kept rally point is at most this far away gets no new one.
constexpr LONG kRallyPointSpacing = 10;
constexpr LONG kRallyPointSpread = 4;
// A candidate's score has to fall below this to be chosen at all; low scores mark the better war
// target.
constexpr LONG kWarTargetScoreLimit = 5;
constexpr LONG kAlignmentGap = 50;
// Used as a divisor: a map 12 sectors across gives 12 / 6 + 1 = 3 target sectors, before the cap
// of NUM_TARGET_SECTORS.
constexpr LONG kMaxSectorsPerTarget = 6;

bool IsDefended(const classPlanet* planet) { return planet->IsDefended(); }

// Returns role 2 for a ship whose attack is above 2, else role 1; the
// mission stays open for the next turn.
void RecomputeRole(classStarShip* ship) {
  // The mission is left at none on purpose: AssignAllMissions takes up ships without a mission, so
  // its next call assigns one by the new role.
  ship->m_lAiRole = TotalAttack(ship) > 2 ? kRoleAttacker : kRoleDefender;
}

// The assignment of one transport (roles 3 and, for the AI, 19).
void AssignTransport(classCivilization& civ, classStarShip* ship) {
  // A transport with a foreign target keeps it and gets no mission here. If the target has become
  // the empire's own, it is dropped, and the transport can be given the invasion mission at the
  // next assignment.
  if (ship->m_pTargetPlanet != nullptr) {
    if (ship->m_pTargetPlanet->GetOwner() == ship->GetOwner()) ship->m_pTargetPlanet = nullptr;
    return;
  }
  // The flag comes from UpdateInvasionOpportunity, which the mission walk calls. Without an
  // opportunity the mission stays none and the transport is asked again at the next assignment.
  if (civ.AI().m_InvasionOpportunity != 0) ship->m_lAiMission = kMissionInvade;
}

// One ship's mission by role; ai selects the AI column of the table.
void AssignMission(classCivilization& civ, classStarShip* ship, bool ai) {
  switch (ship->m_lAiRole) {
    case 1:
      ship->m_lAiMission = kMissionDefend;
      return;
    case 2:
    case 4:
    case 5:
    case 15:
    case 16:
      // A ship that already has a target ship keeps mission none, so the default branch of the
      // mission step handles it.
      if (ship->m_pTargetShip == nullptr) ship->m_lAiMission = kMissionAttack;
      return;
    case 3:
      AssignTransport(civ, ship);
      return;
    case 6:
      ship->m_lAiMission = kMissionExplore;
      return;
    case 7:
      ship->m_lAiMission = kMissionColonize;
      return;
    case 8:
      if (ship->m_pTargetPlanet == nullptr) ship->m_lAiMission = kMissionTrade;
      return;
    case 10:
      ship->m_lAiMission = kMissionStarbase;
      return;
    case 11:
      // The general AI sends role 11 back to a colony through the defend mission; the base column
      // has it look for an own planet without orbital defence.
      ship->m_lAiMission = ai ? kMissionDefend : kMissionGarrison;
      return;
    case 12:
      ship->m_lAiMission = kMissionEscort;
      return;
    case 13:
      ship->m_lAiMission = kMissionReserve;
      return;
    case 17:
      ship->m_lAiMission = kMissionScout;
      return;
    case 18:
      if (ai)
        ship->m_lAiMission = kMissionMining;
      else
        RecomputeRole(ship);
      return;
    case 19:
      if (ai)
        AssignTransport(civ, ship);
      else
        RecomputeRole(ship);
      return;
    default:  // 0, 9, 14 and anything out of range
      RecomputeRole(ship);
      return;
  }
}

// Touches ships whose mission is none and leaves a running mission alone. A ship therefore changes
// its mission either in the mission step or by falling back to none first.
void AssignAllMissions(classCivilization& civ, bool ai) {
  const LONG slot = civ.m_PlayerID;
  ForEachShipInGalaxy([&](classStarShip* ship) {
    // Ships under construction are not in the list: every listed ship is
    // in service.
    if (ship->GetOwner() != slot || ship->IsRemoved() || ship->m_lAiMission != kMissionNone) return;
    AssignMission(civ, ship, ai);
  });
}

// Step 2 of both mission walks: this turn's invasion counts start afresh.
void ClearInvasionCounts(LONG slot) {
  // The counts are kept per empire on each planet, so only this empire's entry is reset and the
  // other empires' counts survive.
  for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i)
    if (classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i)) planet->m_AttackCount[slot] = 0;
}

// Mission 6: a freighter without orders looks for a partner; one heading
// for a planet whose owner is gone or left the senate looks anew.
void RunTradeMission(classStarShip* ship) {
  // A freighter that has orders but no target planet is left alone, since there is no partner
  // whose standing could be tested.
  if (!ship->HasOrders()) {
    ship->PickNextGoal(kMissionTrade);
    return;
  }
  const classPlanet* target = ship->m_pTargetPlanet;
  if (target == nullptr) return;
  const LONG owner = target->GetOwner();
  // The slot test comes before the cast: an unowned planet has owner -1, which as a ULONG would
  // become a huge index. Such an owner yields null and is treated like one that is gone.
  const classCivilization* ownerCiv =
      IsCivSlotOf(owner) ? g_pGalaxy->GetCivilization(static_cast<ULONG>(owner)) : nullptr;
  if (ownerCiv == nullptr || ownerCiv->TradeRoutes().m_RZMember == 0) {
    ship->ClearOrders(false);
    ship->PickNextGoal(kMissionTrade);
  }
}

// Steps 1 and 2 of both mission walks (the opportunity from last turn's
// counts, then the counts afresh), then the step on every own ship kept.
template <typename Keep, typename Step>
void WalkMissions(classCivilization& civ, Keep keep, Step step) {
  // The order matters. The opportunity is judged by the counts the previous walk left; cleared
  // first, they would all read 0 and every undefended foreign planet would look like an
  // opportunity. The steps below then count the ships sent this turn.
  UpdateInvasionOpportunity(civ);
  ClearInvasionCounts(civ.m_PlayerID);
  const LONG slot = civ.m_PlayerID;
  ForEachShipInGalaxy([&](classStarShip* ship) {
    if (ship->GetOwner() == slot && keep(ship)) step(civ, ship);
  });
}

// Order and count belong together: the count is what UpdateInvasionOpportunity compares with
// kInvasionShipsEnough at the next walk, so a ship sent without it would let too many transports
// follow to the same planet.
void SendToInvade(classStarShip* ship, classPlanet* planet, LONG slot) {
  aiship::MoveShipTo(ship, planet);
  ++planet->m_AttackCount[slot];
}

}  // namespace

// ---- Assignment and the mission walks

void CivAI::AssignShipMissions() { AssignAllMissions(Civ(), false); }
// Passing true changes three roles against the base version: 11 defends instead of garrisoning, 18
// mines, and 19 is handled as a transport, where the base recomputes the role of the last two.
void classAICivilization_General::AssignShipMissions() { AssignAllMissions(*this, true); }

// Sets the flag to 1 as soon as one undefended planet of another owner has fewer than three of
// this empire's ships sent to it, and to 0 if there is none. War with the owner is not asked here;
// the flag only lets transports take the invasion mission.
void UpdateInvasionOpportunity(classCivilization& civ) {
  civ.AI().m_InvasionOpportunity = 0;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
    if (planet == nullptr) continue;
    const LONG owner = planet->GetOwner();
    if (owner == -1 || owner == civ.m_PlayerID || IsDefended(planet)) continue;
    if (planet->m_AttackCount[civ.m_PlayerID] < kInvasionShipsEnough) {
      civ.AI().m_InvasionOpportunity = 1;
      return;
    }
  }
}

// Skips ships flagged removed, because a war declared during this same walk can flag ships that
// are still in the list.
void classAICivilization_General::RunShipMissions() {
  WalkMissions(
      *this, [](classStarShip* ship) { return !ship->IsRemoved() && ship->m_lHitPoints >= 1; },
      RunAIShipMission);
}

// One turn's step for one ship. Most missions ask a chooser, which leaves its result in the ship's
// target fields, and then issue the move from those fields. Some cases only change the mission,
// which takes effect at the next walk because the switch has already been entered.
void RunAIShipMission(classCivilization& civ, classStarShip* ship) {
  if (ship->m_pOrbitedPlanet == nullptr && aiship::StandsAlone(ship)) ship->RevealSectorObjects();
  const LONG slot = civ.m_PlayerID;
  switch (ship->m_lAiMission) {
    case kMissionInvade:
      if (civ.AI().ChooseInvasionTarget(ship) == 1 && ship->m_pTargetPlanet != nullptr)
        SendToInvade(ship, ship->m_pTargetPlanet, slot);
      return;
    case kMissionColonize:
      if (civ.AI().ChooseColonyTarget(ship) == 1) aiship::MoveShipTo(ship, ship->m_pTargetPlanet);
      return;
    case kMissionAttack: {
      if (ship->m_lRefitTurns > 0) return;
      // A result of 1 restarts the count of mission turns and sends the ship to its target ship,
      // or to its rally point when it has no target ship. With another result the ship still
      // follows a target ship it holds, but the count runs on.
      if (civ.AI().RunAttackMission(ship) == 1) {
        ship->m_lAiMissionTurns = 0;
        if (ship->m_pTargetShip != nullptr)
          aiship::MoveShipTo(ship, ship->m_pTargetShip);
        else
          aiship::MoveShipTo(ship, ship->m_pTargetRallyPoint);
      } else if (ship->m_pTargetShip != nullptr) {
        aiship::MoveShipTo(ship, ship->m_pTargetShip);
      }
      return;
    }
    case kMissionDefend:
      // A guard of an empire rated above 60 stays in orbit, while below that even an orbiting
      // guard is told to return to the nearest colony.
      if (civ.Race().m_IntelligenceRating > kOrbitKeepingRating && ship->m_pOrbitedPlanet != nullptr) return;
      if (!ship->IsOnTradeRoute()) ship->ReturnToNearestColony();
      return;
    case kMissionExplore:
      ship->PickNextGoal(kMissionExplore);
      return;
    case kMissionTrade:
      RunTradeMission(ship);
      return;
    case kMissionStarbase:
      if (!ship->IsStarbase() && civ.AI().ChooseStarbaseSite(ship) == 1)
        aiship::MoveShipToTile(ship, ship->m_lDestTileX, ship->m_lDestTileY);
      return;
    case kMissionGarrison:
      // Garrison duty comes first, so an enemy found afterwards replaces the target just given.
      // The search can declare war, which is why it is limited to guards in orbit of empires rated
      // above 60.
      GarrisonPlanets(civ, ship);
      if (civ.Race().m_IntelligenceRating > kOrbitKeepingRating && ship->m_pOrbitedPlanet != nullptr)
        if (classStarShip* enemy = FindShipToIntercept(civ, ship)) aiship::SetShipTarget(ship, enemy);
      return;
    // A reserve ship waits until something else gives it a target ship; it then turns to the
    // attack mission, which runs from the next walk on.
    case kMissionReserve:
      if (ship->m_pTargetShip != nullptr) ship->m_lAiMission = kMissionAttack;
      return;
    case kMissionEscort:
      if (civ.AI().RunEscortMission(ship) == 1) {
        // When escorting fails, the ship turns attacker with a chance of 1 in 20 per turn. Ships
        // that can invade are excluded and remain escorts.
        if (ship->m_pTargetShip != nullptr) aiship::MoveShipTo(ship, ship->m_pTargetShip);
      } else if (crt_rand() % 20 == 1 && !ship->CanInvade()) {
        ship->m_lAiMission = kMissionAttack;
      }
      return;
    case kMissionScout:
      if (civ.AI().ChooseScoutTarget(ship) != 0)
        aiship::MoveShipTo(ship, ship->m_pTargetPlanet);
      else if (ship->m_pOrbitedPlanet == nullptr)
        ship->ReturnToNearestColony();
      return;
    case kMissionMining:
      civ.AI().RunSpaceMinerMission(ship);
      return;
    default:
      // Missions 8, 9, 10, 15, none and unknown codes.
      if (!ship->HasOrders() && !ship->IsOnTradeRoute() && ship->m_pOrbitedPlanet == nullptr &&
          IsInvasionTargetSector(civ, ship->GetSectorKey()) != 0)
        ship->ReturnToNearestColony();
      // An armed fleet without a mission becomes an attacker here, while a single ship waits for
      // the assignment by role.
      if (TotalAttack(ship) >= 1 && ship->IsFleet() && ship->m_lAiMission == kMissionNone)
        ship->m_lAiMission = kMissionAttack;
      return;
  }
}

void CivAI::RunShipMissions() {
  WalkMissions(
      Civ(), [](classStarShip* ship) { return ship->m_lHitPoints > 0 && !ship->IsOnTradeRoute(); },
      RunBaseShipMission);
}

// The base counterpart of RunAIShipMission. It leaves most choices of a target to PickNextGoal and
// mainly checks whether the old target is still valid, clearing the orders before a new goal is
// picked.
void RunBaseShipMission(classCivilization& civ, classStarShip* ship) {
  const LONG slot = civ.m_PlayerID;
  switch (ship->m_lAiMission) {
    case kMissionInvade: {
      classPlanet* target = ship->m_pTargetPlanet;
      if (target == nullptr) {
        ship->PickNextGoal(kMissionInvade);
      } else if (IsDefended(target) || !AtWar(civ, target->GetOwner())) {
        ship->ClearOrders(false);
        ship->PickNextGoal(kMissionInvade);
      } else {
        // Only a target that passed the tests is counted. A planet picked in the branches above is
        // counted at the next walk, once the ship arrives here with it.
        ++target->m_AttackCount[slot];
      }
      return;
    }
    case kMissionColonize: {
      classPlanet* target = ship->m_pTargetPlanet;
      if (target == nullptr) {
        if (civ.AI().m_CensusColonisable != 0) ship->PickNextGoal(kMissionColonize);
        return;
      }
      const LONG owner = target->GetOwner();
      // The target is given up when another empire owns it or when it carries a colony, even one
      // of the ship's own empire, since there is nothing left to settle.
      if ((owner != -1 && owner != ship->GetOwner()) || target->GetColony() != nullptr) {
        ship->ClearOrders(false);
        ship->PickNextGoal(kMissionColonize);
      }
      return;
    }
    case kMissionAttack: {
      const LONG found = ship->PickNextGoal(kMissionAttack);
      classStarShip* target = ship->m_pTargetShip;
      // The goal is picked first and tested afterwards: a target whose owner is not at war with
      // this empire is dropped again, so the ship does not pursue it.
      if (found == 0 || (target != nullptr && !AtWar(civ, target->GetOwner()))) ship->ClearOrders(false);
      return;
    }
    case kMissionExplore:
    case kMissionStarbase:
      ship->PickNextGoal(ship->m_lAiMission);
      return;
    case kMissionTrade:
      if (civ.TradeRoutes().CountTradeRoutes() <= civ.TradeRoutes().GetMaxTradeRoutes())
        RunTradeMission(ship);
      return;
    case kMissionGarrison:
      GarrisonPlanets(civ, ship);
      return;
    default:
      if (!ship->HasOrders()) ship->ReturnToNearestColony();
      return;
  }
}

// ---- Guards

void GarrisonPlanets(classCivilization& civ, classStarShip* ship) {
  // A ship already assigned to an own planet keeps that order; without this test it would be
  // redirected on every turn of its journey.
  if (ship->m_pTargetPlanet != nullptr && ship->m_pTargetPlanet->GetOwner() == civ.m_PlayerID) return;
  classPlanet* orbit = ship->m_pOrbitedPlanet;
  // The guard stays while the planet's orbital defence is at most twice its own. With a ship
  // defence of 3, a planet at 6 keeps it, and one at 7 lets it look for a planet with no orbital
  // defence.
  if (orbit != nullptr && static_cast<LONG>(orbit->m_ulOrbitalDefense) <= 2 * aiship::TotalDefense(ship))
    return;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
    if (planet == nullptr || !planet->IsActive() || planet->GetOwner() != civ.m_PlayerID) continue;
    // The first match in planet order is taken, not the nearest one.
    if (planet->m_ulOrbitalDefense != 0) continue;
    ship->m_pTargetPlanet = planet;
    ship->ClearMoveSteps();
    aiship::MoveShipTo(ship, planet);
    return;
  }
  if (orbit == nullptr) {
    ship->m_lAiMission = kMissionAttack;
    return;
  }
  // A guard leaves a planet whose defence already outweighs its people
  // (in millions, / 1000) now and then.
  if (crt_rand() % 5 == 2 && static_cast<LONG>(orbit->m_ulOrbitalDefense) > orbit->GetPopulation() / 1000)
    ship->m_lAiMission = kMissionAttack;
}

// Picks a troop ship in the guard's sector that it can reach with its remaining moves, or null. An
// enemy at war is taken at once; another may be chosen by chance, which brings war. The caller
// must turn the result into an order, as the ship is already marked as targeted here.
classStarShip* FindShipToIntercept(classCivilization& civ, classStarShip* ship) {
  const LONG self = civ.m_PlayerID;
  if (TotalAttack(ship) < 2) return nullptr;
  classPlanet* orbit = ship->m_pOrbitedPlanet;
  if (orbit != nullptr && orbit->CountFreeOrbitSlots() > kInterceptFreeSlots) return nullptr;
  classStarShip* chosen = nullptr;
  bool declare = false;
  aiship::ForEachShipInSector(ship->GetSectorKey(), [&](classStarShip* other) {
    const LONG owner = other->GetOwner();
    if (owner == self || !IsCivSlotOf(owner)) return false;
    const DWORD relation = RelationTo(civ, owner);
    if (relation > kInterceptSparedRelation || other->m_pOrbitedPlanet != nullptr || !other->IsActive())
      return false;
    if (!other->HasAbilityFlags(SHIP_ABILITY_TROOPS)) return false;
    // A ship this empire has already marked is passed over, so two guards do not go after the same
    // one.
    if (aiship::Tiles(ship, other) > ship->m_lMovesLeft || other->m_TargetedBy[self] != 0) return false;
    if (relation == classCivilization::RELATION_WAR) {
      chosen = other;
      return true;
    }
    const LONG r = static_cast<LONG>(relation);
    // The better the relation, the rarer the attack: at 1 the first draw always passes, leaving 1
    // in 5; at 3 it is 4/10 x 1/5 = 8 %; at 6 it is 4/37 x 1/5, about 2 %. The second number is
    // drawn only if the first passes.
    if (crt_rand() % (r * r + 1) < 4 && crt_rand() % 5 == 1) {
      chosen = other;
      declare = true;
      return true;
    }
    return false;
  });
  if (chosen == nullptr) return nullptr;
  // Declared after the sector walk: a war moves ships between sectors.
  if (declare) {
    const LONG owner = chosen->GetOwner();
    // War is declared from both sides, so that each empire's own relations record it.
    civ.Relations().DeclareWar(static_cast<ULONG>(owner));
    if (classCivilization* other = g_pGalaxy->GetCivilization(static_cast<ULONG>(owner)))
      other->Relations().DeclareWar(static_cast<ULONG>(self));
  }
  ++chosen->m_TargetedBy[self];
  return chosen;
}

// ---- Invasion targets

LONG CountTargetSectors(const classCivilization& civ) {
  LONG n = 0;
  for (LONG key : civ.AI().m_TargetSectors)
    if (key != -1) ++n;
  return n;
}

// An empty first entry means no targets are set, and then every sector counts as one. Otherwise
// only the first n entries are compared, n being the number of filled ones, which relies on the
// list being filled from the front without gaps.
LONG IsInvasionTargetSector(const classCivilization& civ, LONG sectorKey) {
  if (civ.AI().m_TargetSectors[0] == -1) return 1;
  const LONG n = CountTargetSectors(civ);
  for (LONG i = 0; i < n; ++i)
    if (civ.AI().m_TargetSectors[i] == sectorKey) return 1;
  return 0;
}

// Unlike IsInvasionTargetSector, this compares the whole array and so does not depend on the
// filled entries standing at the front.
LONG IsAnyInvasionTargetSector(const classCivilization& civ, LONG sectorKey) {
  if (civ.AI().m_TargetSectors[0] == -1) return 1;
  for (LONG key : civ.AI().m_TargetSectors)
    if (key == sectorKey) return 1;
  return 0;
}

// Returns the first planet that this empire has seen, whose owner it is at war with and that is
// undefended, or null if the sector has none.
classPlanet* FindEnemyPlanetInSector(const classCivilization& civ, LONG sectorKey) {
  classPlanet* found = nullptr;
  aiship::ForEachPlanetInSector(sectorKey, [&](classPlanet* planet) {
    if (!planet->IsSeenBy(civ.m_PlayerID) || !AtWar(civ, planet->GetOwner()) || IsDefended(planet))
      return false;
    found = planet;
    return true;
  });
  return found;
}

void SendTroopShipsToInvade(classCivilization& civ, LONG sectorKey) {
  classPlanet* planet = FindEnemyPlanetInSector(civ, sectorKey);
  if (planet == nullptr) return;
  // Collected first: the orders file the ships anew with the mapper.
  std::vector<classStarShip*> ships;
  aiship::ForEachShipInSector(sectorKey, [&](classStarShip* ship) {
    if (ship->GetOwner() == civ.m_PlayerID && ship->CanInvade() && ship->m_lMovesLeft > 0)
      ships.push_back(ship);
  });
  for (classStarShip* ship : ships) {
    ship->ClearOrders(false);
    ship->m_pTargetPlanet = planet;
    SendToInvade(ship, planet, civ.m_PlayerID);
  }
}

void CivAI::ChooseInvasionTargets() {
  if (m_EnemyMight == 0 || Self().m_IntelligenceRating < kInvasionTargetRating) return;
  LONG n = g_pGalaxy->Settings().GetSectorsAcross() / kMaxSectorsPerTarget + 1;
  if (n > NUM_TARGET_SECTORS) n = NUM_TARGET_SECTORS;
  const ULONG self = static_cast<ULONG>(Civ().m_PlayerID);
  // Each pass replaces one entry with the nearest enemy sector not yet listed. With A and B listed
  // and C also hostile, pass 0 turns A into C, and pass 1 may then turn B into A, which is free
  // again. If no unlisted sector is left, the entry keeps its old value.
  for (LONG i = 0; i < n; ++i) {
    LONG bestKey = -1;
    float best = 0.0f;
    for (LONG p = 0; p < g_pGalaxy->Objects().GetPlanetCount(); ++p) {
      classPlanet* planet = g_pGalaxy->Objects().GetPlanet(p);
      if (planet == nullptr || !AtWar(Civ(), planet->GetOwner())) continue;
      const LONG key = planet->GetSectorKey();
      bool listed = false;
      for (LONG j = 0; j < n; ++j) listed = listed || m_TargetSectors[j] == key;
      if (listed) continue;
      const float d = g_pGalaxy->Map().GetRangeDistance(self, planet->GetTileX(), planet->GetTileY());
      if (bestKey == -1 || d < best) {
        bestKey = key;
        best = d;
      }
    }
    if (bestKey != -1) m_TargetSectors[i] = bestKey;
  }
}

// Scores the living major empires this one has a relation with and returns the lowest score below
// 5, or null. On equal scores the lower slot wins. The distance is measured to one random planet,
// so the result can differ between calls.
classCivilization* CivAI::ChooseWarTarget() {
  classCivilization* winner = nullptr;
  LONG bestScore = kWarTargetScoreLimit;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    if (slot == Civ().m_PlayerID) continue;
    classCivilization* other = g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
    if (other == nullptr || other->Banner().m_Eliminated != 0 ||
        other->Banner().m_CivType != CIV_TYPE_MAJOR)
      continue;
    if (RelationTo(Civ(), slot) == RELATION_NONE) continue;
    classPlanet* planet = other->Planets().GetRandomPlanet();
    if (planet == nullptr) continue;
    const float d = g_pGalaxy->Map().GetRangeDistance(static_cast<ULONG>(Civ().m_PlayerID),
                                                      planet->GetTileX(), planet->GetTileY());
    // Example: attitude 4 and distance 12 give 4 - 3 = 1, as 12 is below 30, 20 and 15; an
    // alignment gap of 60 makes it 0. If the empire already faces enemies and is not at war with
    // this one, 5 is added, and 5 is no longer below the limit.
    LONG score = GetAttitude(other);
    for (float limit : {30.0f, 20.0f, 15.0f, 10.0f})
      if (d < limit) --score;
    if (std::labs(Self().m_Alignment - other->Ethics().m_Alignment) > kAlignmentGap) --score;
    if (m_EnemyMight != 0 && !Self().IsAtWarWith(static_cast<ULONG>(slot))) score += 5;
    if (score < bestScore) {
      bestScore = score;
      winner = other;
    }
  }
  m_WarTarget = winner != nullptr ? winner->m_PlayerID : -1;
  return winner;
}

// ---- Rally points (main thread)

namespace {

// The galaxy's rally points by owner, in the list's order, as this thread
// last saw them: an attack mission asks for its nearest point once or twice
// per run, and the list holds every empire's points. Rebuilt when the galaxy
// or the change count moved; a point's owner changes only where the count
// moves (made, loaded), a point leaves the list only when it is destroyed.
struct RallyPointsByOwner {
  const classGalaxy* galaxy = nullptr;
  uint64_t changes = 0;
  std::vector<classRallyPoint*> of[NUM_CIV_SLOTS];

  // The slot must be a valid one, as it is not tested here. The returned list is refilled in place
  // by a later call, so it should not be held across changes to the rally points. Points flagged
  // removed can still be in it.
  const std::vector<classRallyPoint*>& Of(LONG slot) {
    const uint64_t now = RallyPointChangeCount();
    if (galaxy != g_pGalaxy || changes != now) {
      for (std::vector<classRallyPoint*>& points : of) points.clear();
      for (KXLinkedList* node = g_pGalaxy->Objects().GetFirstRallyPoint(); node != nullptr;
           node = node->GetNext()) {
        auto* point = static_cast<classRallyPoint*>(node);
        if (IsCivSlotOf(point->GetOwner())) of[point->GetOwner()].push_back(point);
      }
      galaxy = g_pGalaxy;
      changes = now;
    }
    return of[slot];
  }
};
// One cache per thread: the AI worker and the main thread each rebuild their own copy and never
// share the vectors.
thread_local RallyPointsByOwner t_RallyPoints;

}  // namespace

classRallyPoint* FindNearestRallyPoint(const classCivilization& civ, LONG col, LONG row) {
  classRallyPoint* best = nullptr;
  LONG bestDistance = 0;
  if (!IsCivSlotOf(civ.m_PlayerID)) return nullptr;
  for (classRallyPoint* point : t_RallyPoints.Of(civ.m_PlayerID)) {
    // The cache does not filter removed points, so they have to be skipped here. Between equally
    // near points the first in the list wins.
    if (point->GetOwner() != civ.m_PlayerID || point->IsRemoved()) continue;
    const LONG d = aiship::TilesTo(point, col, row);
    if (best == nullptr || d < bestDistance) {
      best = point;
      bestDistance = d;
    }
  }
  return best;
}

// Walks the empire's better planets, keeps a nearby rally point that is still usable, flags one
// held by others as removed, and places a new point near a planet when the distance exceeds
// kRallyPointSpacing.
void CivAI::PlaceRallyPoints() {
  classGalaxy& galaxy = *g_pGalaxy;
  if (galaxy.Calendar().GetTurnNumber() < kRallyPointFirstTurn ||
      Self().m_IntelligenceRating < kRallyPointRating)
    return;
  CSectorMapper* mapper = g_pSectorMapper;
  if (mapper == nullptr) return;
  // The distance carries over from planet to planet within one call.
  LONG d = std::numeric_limits<LONG>::max();
  for (LONG i = 0; i < galaxy.Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = galaxy.Objects().GetPlanet(i);
    if (planet == nullptr || planet->GetOwner() != Civ().m_PlayerID ||
        planet->GetEffectivePlanetClass() <= kRallyPointPlanetClass)
      continue;
    planet->SetSeenBy(Civ().m_PlayerID, true);
    const LONG x = planet->GetTileX();
    const LONG y = planet->GetTileY();
    if (classRallyPoint* r = FindNearestRallyPoint(Civ(), x, y)) {
      bool ours = !galaxy.Map().IsTileBlocked(r->GetTileX(), r->GetTileY());
      if (!ours) {
        // Blocked: kept while the strongest ship standing there is ours.
        const std::vector<classStarShip*>* onTile = mapper->GetTileShips(r->GetTileX(), r->GetTileY());
        classStarShip* strongest = nullptr;
        if (onTile != nullptr)
          for (classStarShip* s : *onTile)
            if (s != nullptr && !s->IsStarbase() &&
                (strongest == nullptr || s->GetCombatValue() > strongest->GetCombatValue()))
              strongest = s;
        ours = strongest != nullptr && strongest->GetOwner() == Civ().m_PlayerID;
      }
      if (ours)
        d = aiship::TilesTo(r, x, y);
      else
        r->SetRemoved(true);
    }
    if (d <= kRallyPointSpacing) continue;
    classRallyPoint* point = galaxy.Objects().NewRallyPoint(Civ().m_PlayerID);
    LONG col = 0;
    LONG row = 0;
    // For a planet at tile (2, 20) the rectangle runs from column 0 to 6 and from row 16 to 24.
    // Only the lower edge is clipped here; the test of the picked tile covers the far edges of the
    // map.
    const LONG col0 = std::max<LONG>(x - kRallyPointSpread, 0);
    const LONG row0 = std::max<LONG>(y - kRallyPointSpread, 0);
    if (!mapper->PickRandomFreeTileInRect(col, row, col0, row0, x + kRallyPointSpread, y + kRallyPointSpread))
      continue;
    const bool inside = col >= 0 && row >= 0 && col < mapper->GetColumns() && row < mapper->GetRows();
    if (inside && !galaxy.Map().IsTileBlocked(col, row)) {
      point->SetPositionXYZ(static_cast<float>(col * TILE_WORLD_SIZE),
                            static_cast<float>(row * TILE_WORLD_SIZE), 0.0f);
    } else {
      DebugMessage("AI made bad rally point. Try again.");
    }
  }
}

// ---- The small tests

LONG CivAI::IsSafeTarget(classPlanet* planet) {
  // This comes before the null test, so from turn 201 on even a null planet yields 1. Earlier,
  // null or a planet not yet seen yields 0.
  if (g_pGalaxy->Calendar().GetTurnNumber() >= kAlwaysSafeTurn) return 1;
  if (planet == nullptr || !planet->IsSeenBy(Civ().m_PlayerID)) return 0;
  if (IsDefended(planet)) return 1;
  bool threat = false;
  aiship::ForEachShipInSector(planet->GetSectorKey(), [&](classStarShip* ship) {
    // A plain assignment is enough because returning true ends the walk at the first threat;
    // otherwise a harmless ship later in the sector would overwrite the result.
    threat = TotalAttack(ship) != 0 && ship->GetOwner() != Civ().m_PlayerID && AtWar(Civ(), ship->GetOwner());
    return threat;
  });
  return threat ? 0 : 1;
}

// One seen planet makes its whole sector count: an unseen planet is known as soon as another in
// the same sector has been seen.
LONG CivAI::IsPlanetKnown(classPlanet* planet) {
  if (planet == nullptr) return 0;
  if (planet->IsSeenBy(Civ().m_PlayerID)) return 1;
  bool known = false;
  aiship::ForEachPlanetInSector(planet->GetSectorKey(), [&](classPlanet* other) {
    known = other->IsSeenBy(Civ().m_PlayerID);
    return known;
  });
  return known ? 1 : 0;
}

LONG CivAI::AreEnemyWarshipsNear(LONG sectorKey) {
  bool found = false;
  aiship::ForEachShipInSector(sectorKey, [&](classStarShip* ship) {
    const LONG owner = ship->GetOwner();
    // Counts only ships of major empires at war that are out of orbit, have an attack of at least
    // 2 and more than one move per turn, so slow or orbiting ships raise no alarm.
    found = TotalAttack(ship) >= 2 && owner >= 0 && owner < NUM_MAJOR_CIV_SLOTS && AtWar(Civ(), owner) &&
            ship->m_pOrbitedPlanet == nullptr && ship->m_lMovesPerTurn > 1;
    return found;
  });
  return found ? 1 : 0;
}

// Adds up the attack of the empire's ships already aimed at the target. For a target with attack 4
// and defence 2 the bar is 3 x 6 = 18, so a sum of 18 fails and 19 passes.
LONG classAICivilization_General::IsFleetStrongEnough(classStarShip* target) {
  if (target == nullptr) return 0;
  LONG sum = 0;
  ForEachShipInGalaxy([&](classStarShip* ship) {
    if (ship->GetOwner() == m_PlayerID && !ship->IsRemoved() && ship->m_pTargetShip == target)
      sum += TotalAttack(ship);
  });
  return sum > 3 * (aiship::TotalDefense(target) + TotalAttack(target)) ? 1 : 0;
}

classStarShip* GetStrongestShip(const classCivilization& civ, bool includeRemoved) {
  classStarShip* best = nullptr;
  float bestValue = 0.0f;
  ForEachShipInGalaxy([&](classStarShip* ship) {
    if (ship->GetOwner() != civ.m_PlayerID || ship->IsStarbase() || (ship->IsRemoved() && !includeRemoved))
      return;
    const float value = ship->GetCombatValue();
    // The null test lets the first ship in even with a combat value of 0. Equal values keep the
    // earlier ship, and an empire with no eligible ship gets null.
    if (best == nullptr || value > bestValue) {
      best = ship;
      bestValue = value;
    }
  });
  return best;
}
