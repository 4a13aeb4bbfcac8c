// The four planning phases of an AI turn (slots 15, 14, 12 and 13), run by
// the AI round for every living empire but the local player's, and the
// colonisation census of the production phase.
//
// Threads: the AI worker (or the main thread in synchronous mode) under the
// game-state lock the round holds for the empire. Every draw comes from the
// round's crt_rand stream.
#include "ai/ai_turn_phases.h"

#include <cmath>

#include "ai/ai_civilization.h"
#include "data/ship_types.h"
#include "empire/civilization.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_research.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ownership.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_turn.h"
#include "objects/anomaly.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

// The early-game thinning lets diplomacy run when a draw modulo the gap
// between the sectors across and sqrt(turn + 1) is at most this.
constexpr LONG kDiplomacyThinning = 5;
constexpr LONG kForgivenDebt = -5000;
constexpr LONG kHighCPUUsage = 50;
constexpr LONG kHighRating = 95;
constexpr LONG kMaxCPUTurn = 50;
constexpr LONG kDefenderRating = 30;
constexpr LONG kDefenderYear = 2227;
constexpr LONG kType4ResearchTurns = 30;
constexpr LONG kType4ResearchLastTurn = 100;
constexpr LONG kCureResearchTurns = 10;
constexpr LONG kRefitRating = 65;
constexpr LONG kSeeAllPlanetsRating = 80;
constexpr LONG kLargePlanetClass = 10;
constexpr LONG kNearRange = 12;
constexpr LONG kOwnPlanetWeight = 100;

// The role slots the phases test.
constexpr LONG kRoleDefender = 1;
constexpr LONG kRoleColonyShip = 7;
constexpr LONG kRoleScout = 17;

// Turns to research the target as the phases compare it: -1 (no target or
// no research) counts as more than any limit.
bool NeedsMoreTurnsThan(classCivilization& civ, LONG target, LONG limit) {
  if (target < 0) return true;
  const LONG turns = civ.Research().GetTurnsToResearch(target);
  return turns < 0 || turns > limit;
}

float BaseResourceRange(LONG sectors) { return static_cast<float>(sectors * TILES_PER_SECTOR) * 0.5f + 2.0f; }
float VorkashResourceRange(LONG sectors) { return static_cast<float>(sectors * TILES_PER_SECTOR / 3 + 8); }

}  // namespace

const ProductionTurnRules& BaseProductionRules() {
  static const ProductionTurnRules rules{&BaseResourceRange, 10, 50};
  return rules;
}

const ProductionTurnRules& VorkashProductionRules() {
  static const ProductionTurnRules rules{&VorkashResourceRange, 3, 20};
  return rules;
}

void CivAI::PlanDiplomacyTurn() {
  // Minor races keep out of diplomacy; the menace, a minor-race type, does not.
  if (Self().m_CivType == CIV_TYPE_MINOR && Self().m_RaceID != RACE_ID_MENACE) return;
  const LONG turn = g_pGalaxy->Calendar().GetTurnNumber();
  // Alternate turns by slot parity: half the empires each turn.
  if ((Civ().m_PlayerID & 1) == (turn & 1)) return;
  const LONG sectors = g_pGalaxy->Settings().GetSectorsAcross();
  const LONG s = static_cast<LONG>(std::sqrt(static_cast<double>(turn + 1)));
  if (s < sectors && crt_rand() % (sectors - s) > kDiplomacyThinning) return;
  EvaluateDiplomacy();
  ScanHumanThreats();
  PlaceSpyAgents();
}

void CivAI::PlanResearchTurn() {
  if (Self().m_Treasury < kForgivenDebt) Self().m_Treasury = 0;
  classGalaxy& galaxy = *g_pGalaxy;
  const LONG turn = galaxy.Calendar().GetTurnNumber();
  const LONG year = galaxy.Calendar().m_lYear;
  // Steps 3 and 4 look at the target the phase began with.
  const LONG target = Self().m_ResearchTarget;
  const bool majorType = Self().m_CivType == CIV_TYPE_MAJOR;

  const bool extraPlanning = (galaxy.Turn().m_lAIMaxCPU != 0 || Self().m_CPUUsage >= kHighCPUUsage ||
                              Self().m_IntelligenceRating > kHighRating) &&
                             target < 0 && turn > kMaxCPUTurn;
  // Three slots share each month, so the refreshes spread over the year.
  const bool ownMonth = m_DesignYear != year && galaxy.Calendar().m_lMonth == Civ().m_PlayerID / 3 + 1;
  const bool ownPeriod = turn % (Civ().m_PlayerID + 20) == 0 && majorType;
  const bool noColonyShip = GetRoleDesign(kRoleColonyShip) == nullptr;
  const bool noDefender = GetRoleDesign(kRoleDefender) == nullptr && year > kDefenderYear &&
                          Self().m_IntelligenceRating > kDefenderRating && (majorType || Self().m_RaceID == RACE_ID_MENACE);
  if (extraPlanning || ownMonth || ownPeriod || noColonyShip || noDefender) {
    PlanWeaponPreferences();
    RefreshShipDesigns();
  }

  if (turn > 0 && target < 0) {
    PlanWeaponPreferences();
    ChooseResearch();
    ChooseShipyardColony();
    AdvanceGovernment();
  } else if (target >= 0 && majorType) {
    if (NeedsMoreTurnsThan(Civ(), target, kType4ResearchTurns) && turn < kType4ResearchLastTurn)
      ChooseResearch();
  }

  // A mega event withholds its effect until its cure is known: an empire
  // far from its next technology looks again.
  const struct {
    LONG event;
    int cure;
  } cures[] = {{classGalaxy::EVENT_PLAGUE, classGalaxy::SPECIAL_TECH_PLAGUE_CURE},
               {classGalaxy::EVENT_DISEASE, classGalaxy::SPECIAL_TECH_DISEASE_CURE}};
  for (const auto& cure : cures) {
    if (galaxy.Events().m_EventState[cure.event] != 1) continue;
    const LONG cureTech = galaxy.Techs().GetSpecialTechId(cure.cure);
    if (cureTech >= 0 && Self().HasTech(cureTech)) continue;
    if (NeedsMoreTurnsThan(Civ(), target, kCureResearchTurns)) ChooseResearch();
  }

  SetEconomyRates();
  CountSpecialShips();
}

void CivAI::PlanMilitaryTurn() {
  AssignShipMissions();
  BuildShipMap();
  RunShipMissions();
}

void CivAI::PlanProductionTurn() { RunProductionTurn(Civ(), BaseProductionRules()); }

void classAICivilization_Vorkash::PlanProductionTurn() { RunProductionTurn(*this, VorkashProductionRules()); }

void RunProductionTurn(classCivilization& civ, const ProductionTurnRules& rules) {
  if (civ.Banner().m_CivType == CIV_TYPE_REBELS || civ.Banner().m_CivType == CIV_TYPE_SPECIAL) return;
  TakeColonisationCensus(civ, rules, true);
  if (civ.AI().GetRoleDesign(kRoleColonyShip) == nullptr) civ.AI().ChooseShipyardColony();

  civ.AI().ProcessColonyProduction();
  civ.AI().ChooseColonyProject(nullptr);
  if ((g_pGalaxy->Calendar().GetTurnNumber() + 1) % rules.refitPeriod == 0 &&
      civ.Race().m_IntelligenceRating >= kRefitRating)
    civ.AI().RefitOldShips();
}

void TakeColonisationCensus(classCivilization& civ, const ProductionTurnRules& rules, bool abandonLifeless) {
  classGalaxy& galaxy = *g_pGalaxy;
  const LONG slot = civ.m_PlayerID;
  const ULONG ownSlot = static_cast<ULONG>(slot);
  CivAI::AICensus& census = civ.AI().m_AICensus;
  census = CivAI::AICensus{};
  civ.AI().m_CensusColonisable = 0;

  const float resourceRange = rules.resourceRange(galaxy.Settings().GetSectorsAcross());
  for (LONG i = 0; i < MAX_RESOURCES; ++i) {
    classResource* resource = galaxy.Objects().GetResource(i);
    if (resource == nullptr) continue;
    const float d = galaxy.Map().GetRangeDistance(ownSlot, resource->GetTileX(), resource->GetTileY());
    if (d <= resourceRange && resource->GetOwner() < 0) ++census.freeResources;
  }

  const LONG planets = galaxy.Objects().GetPlanetCount();
  for (LONG i = 0; i < planets; ++i)
    if (classPlanet* planet = galaxy.Objects().GetPlanet(i)) planet->m_AIColonyShipsHeading[slot] = 0;
  // The star counts are this census's too: left standing they would only
  // grow from turn to turn.
  for (LONG i = 0; i < galaxy.Objects().GetStarCount(); ++i)
    if (classStar* star = galaxy.Objects().GetStar(i)) star->m_AIShipsAtStar[slot] = 0;

  LONG freeColonyShips = 0;
  for (classStarShip* ship = galaxy.Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (ship->IsRemoved() || ship->GetOwner() != slot) continue;
    if (ship->HasAbilityFlags(SHIP_ABILITY_COLONIZE)) {
      ++census.colonyShips;
      if (ship->m_pTargetPlanet != nullptr)
        ++ship->m_pTargetPlanet->m_AIColonyShipsHeading[slot];
      else
        ++freeColonyShips;
    }
    if (ship->HasAbilityFlags(SHIP_ABILITY_SPACE_TRUCK)) ++census.spaceTrucks;
    if (ship->m_lAiRole == kRoleScout) ++census.scouts;
    if (ship->HasAbilityFlags(SHIP_ABILITY_CONSTRUCT_STARBASE) && !ship->HasOrders())
      ++census.idleConstructors;
    if (ship->HasAbilityFlags(SHIP_ABILITY_TRADE)) ++census.freighters;
    // A ship is at a star while it orbits one of the star's planets.
    if (ship->m_pOrbitedPlanet != nullptr) {
      classStar* star = ship->m_pOrbitedPlanet->GetStar();
      if (star != nullptr && star->IsActive()) ++star->m_AIShipsAtStar[slot];
    }
  }

  if (const classShipTypes* colonyDesign = civ.AI().GetRoleDesign(kRoleColonyShip)) {
    const float reach = static_cast<float>(colonyDesign->GetRange() + 2);
    const bool seesAll = civ.Race().m_IntelligenceRating > kSeeAllPlanetsRating;
    for (LONG i = 0; i < planets; ++i) {
      classPlanet* planet = galaxy.Objects().GetPlanet(i);
      if (planet == nullptr) continue;
      const LONG planetClass = planet->GetEffectivePlanetClass();
      const LONG kind = planet->GetHabitabilityType();
      const LONG owner = planet->GetOwner();
      const float distance = galaxy.Map().GetRangeDistance(ownSlot, planet->GetTileX(), planet->GetTileY());
      if ((seesAll || planet->IsSeenBy(slot)) && planetClass > 1 && planet->GetColony() == nullptr &&
          (owner < 0 || owner == slot) && planet->m_AIColonyShipsHeading[slot] == 0 && distance < reach) {
        if (civ.Planets().CanColonize(planet, false)) {
          ++civ.AI().m_CensusColonisable;
        } else if (kind > 1 && kind < 7) {
          ++census.weight[kind];
          if (planetClass > kLargePlanetClass && distance < kNearRange)
            census.weight[kind] += rules.largeNearPlanetWeight;
          ++census.notYet;
        }
      }
      if (owner == slot && kind > 1 && kind < 7) census.weight[kind] += kOwnPlanetWeight;
      // A colony on a world that no longer supports life is given up.
      if (abandonLifeless && owner == slot && planet->GetColony() != nullptr && planetClass == 0)
        galaxy.Ownership().AbandonPlanet(i);
    }
  }
  if (freeColonyShips >= civ.AI().m_CensusColonisable) civ.AI().m_CensusColonisable = 0;
}
