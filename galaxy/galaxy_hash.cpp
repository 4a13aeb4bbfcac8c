// The galaxy's state hash over the counts, every map object, the turn's
// state, the empires and the ships (see galaxy_hash.h).
#include "galaxy/galaxy_hash.h"

#include <vector>

#include "core/core_unknown.h"
#include "data/ship_types.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_treaties.h"
#include "empire/election.h"
#include "empire/trade_route.h"
#include "empire/treaty.h"
#include "galaxy/galaxy.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/spy_agent.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

void CStateHash::AddBytes(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    m_hash ^= bytes[i];
    m_hash *= 1099511628211ull;
  }
}

void CStateHash::Add(const std::string& text) {
  Add(static_cast<LONG>(text.size()));
  AddBytes(text.data(), text.size());
}

namespace {

// What every map object shares: where it is, whose, whether it is on the
// map, and its name. An empty table entry adds a marker of its own.
void AddObject(CStateHash& hash, const QVObject* object) {
  if (object == nullptr) {
    hash.Add(static_cast<LONG>(-1));
    return;
  }
  hash.Add(object->GetKind());
  hash.Add(object->GetIndex());
  hash.Add(object->GetOwner());
  hash.Add(static_cast<LONG>(object->IsActive()));
  hash.Add(object->GetPosition().x);
  hash.Add(object->GetPosition().y);
  hash.Add(object->GetName());
}

LONG SlotOf(const classCivilization* civ) { return civ != nullptr ? civ->m_PlayerID : -1; }
LONG IndexOf(const classPlanet* planet) { return planet != nullptr ? planet->GetIndex() : -1; }

// What the empire rules keep beyond the treasury: grievances, the treaties
// in force (each in both parties' lists), the route slots, agents and
// espionage levels, the senate, ethics.
void AddEmpireRules(CStateHash& hash, const classCivilization& civ) {
  for (float grievance : civ.AI().m_Grievance) hash.Add(grievance);
  std::vector<CCoreRef<ITreaty>> treaties;
  civ.Treaties().GetTreaties(treaties);
  for (const CCoreRef<ITreaty>& treaty : treaties) {
    if (!treaty->IsActive()) continue;
    for (LONG value : {static_cast<LONG>(treaty->GetKind()), SlotOf(treaty->GetFirstParty()),
                       SlotOf(treaty->GetSecondParty()), GetTreatySharePercent(treaty.Get())})
      hash.Add(value);
  }
  for (int slot = 0; slot < classCivilization::NUM_TRADE_ROUTE_SLOTS; ++slot) {
    const CTradeRoute* route = civ.TradeRoutes().GetTradeRoute(slot);
    hash.Add(IndexOf(route->m_pSource));
    hash.Add(IndexOf(route->m_pDestination));
    hash.Add(route->m_pFreighter != nullptr ? route->m_lFreighterId : -1);
  }
  // The AI's role designs: which design holds each slot, its count of
  // accepted designs and whether it still waits for publication.
  for (int role = 0; role < classCivilization::NUM_ROLE_SLOTS; ++role) {
    const classShipTypes* design = civ.AI().m_RoleDesign[role];
    hash.Add(design != nullptr ? design->GetIdentifier() : -2);
    hash.Add(civ.AI().m_RoleDesignVersion[role]);
    hash.Add(civ.AI().m_RoleDesignPending[role]);
  }
  // The AI's war and invasion targets.
  hash.Add(civ.AI().m_WarTarget);
  for (LONG key : civ.AI().m_TargetSectors) hash.Add(key);
  hash.Add(civ.Espionage().m_AgentsAvailable);
  for (const auto& agent : civ.Espionage().GetOwnAgents())
    for (LONG value : {agent->GetOwnerIndex(), agent->GetTargetIndex(), agent->GetPlanetIndex(),
                       agent->GetRow(), agent->GetColumn()})
      hash.Add(value);
  for (LONG level : civ.Espionage().m_EspionageLevel) hash.Add(level);
  for (LONG turn : civ.Relations().m_LastDiplomacyTurn) hash.Add(turn);
  // The diplomacy's wars to come, its year stamps and who it has beaten.
  for (DWORD kind : civ.Relations().m_PendingWar) hash.Add(static_cast<LONG>(kind));
  for (LONG year : civ.AI().m_LastApproachYear) hash.Add(year);
  hash.Add(civ.Statistics().m_CivsDestroyed);
  for (LONG value :
       {civ.Elections().m_Government, civ.Elections().m_PoliticalParty, civ.Elections().m_NextElectionTurn,
        civ.Ethics().m_EthicalType, civ.Ethics().m_Alignment})
    hash.Add(value);
  if (const classElection* election = civ.Elections().GetElection()) {
    hash.Add(election->GetRulingParty());
    hash.Add(election->GetOwnParty());
    for (LONG seats : election->m_Seats) hash.Add(seats);
  }
}

}  // namespace

ULONGLONG GalaxySaves::ComputeStateHash() const {
  CStateHash hash;
  for (LONG value : {Self().m_SectorsAcross, Self().m_lStarCount, Self().m_lPlanetCount, Self().m_lAnomalyCount, Self().m_lResourceCount,
                     Self().m_lAsteroidFieldCount, Self().m_lMiningBaseCount})
    hash.Add(value);

  // The calendar, the phase, the event state and the laws.
  for (LONG value : {Self().m_lYear, Self().m_lMonth, Self().m_lWeekOfMonth, Self().GetTurnNumber(), Self().m_lTurnPhase}) hash.Add(value);
  for (LONG value : Self().m_EventState) hash.Add(value);
  for (const auto& law : Self().m_RZLaws)
    for (LONG value : law) hash.Add(value);

  // Every empire's treasury, research, relations and what its rules keep.
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_CIV_SLOTS); ++slot) {
    const classCivilization* civ = Galaxy().GetCivilization(slot);
    hash.Add(static_cast<LONG>(civ != nullptr));
    if (civ == nullptr) continue;
    // Who the empire is and where it started (galaxy creation).
    hash.Add(civ->m_PlayerID);
    hash.Add(civ->Banner().m_RaceID);
    hash.Add(civ->Identity().m_AIPersonality);
    hash.Add(civ->Planets().m_CapitalPlanet != nullptr ? civ->Planets().m_CapitalPlanet->GetIndex() : -1);
    hash.Add(civ->Banner().m_Eliminated);
    hash.Add(civ->Treasury().GetTreasury());
    for (LONG points : civ->Research().m_TechPoints) hash.Add(points);
    hash.Add(civ->Research().m_ResearchTarget);
    for (LONG value : {civ->Treasury().m_DebtTurns, civ->Influence().m_InfluenceTotal,
                       civ->Influence().m_InfluencePerTurn, civ->Statistics().m_TerritoryShare})
      hash.Add(value);
    for (ULONG other = 0; other < static_cast<ULONG>(NUM_CIV_SLOTS); ++other)
      hash.Add(static_cast<LONG>(civ->Relations().GetRelation(other)));
    AddEmpireRules(hash, *civ);
    // What the Dominator's stamp decides: whether its fleet may still sail
    // this turn.
    hash.Add(static_cast<LONG>(civ->Relations().m_DominatorFleetTurn == Self().GetTurnNumber()));
  }

  for (LONG i = 0; i < Self().m_lStarCount; ++i) {
    const classStar* star = Self().GetStar(i);
    AddObject(hash, star);
    if (star == nullptr) continue;
    hash.Add(star->GetStarType());
    hash.Add(star->m_fSize);
    hash.Add(star->GetOrbitScale());
    hash.Add(star->m_lPlanetCount);
    for (LONG planet : star->m_PlanetIndices) hash.Add(planet);
  }
  for (LONG i = 0; i < Self().m_lPlanetCount; ++i) {
    const classPlanet* planet = Self().GetPlanet(i);
    AddObject(hash, planet);
    if (planet == nullptr) continue;
    // The custom-terrain flag is left out: only the generation reads it, and
    // the saved planet keeps its terrain file, not the flag.
    for (LONG value : {planet->m_lStarIndex, planet->GetPlanetClass(), planet->m_lHabitability,
                       planet->m_lGraphicVariant, planet->m_lBaseInfluence, planet->m_lMoon,
                       planet->m_lMoonVariant, planet->m_lRings, planet->m_lRingsVariant})
      hash.Add(value);
    hash.Add(planet->GetPopulation());
    hash.Add(planet->m_fSize);
    for (float value : planet->m_RingGeometry) hash.Add(value);
    for (LONG value : planet->m_BonusCounters) hash.Add(value);
    hash.Add(planet->m_lDefectionWarned);
    for (LONG chosen : planet->m_ExploreTargeted) hash.Add(chosen);
  }
  for (LONG i = 0; i < Self().m_lAnomalyCount; ++i) {
    const classAnomaly* anomaly = Self().GetAnomaly(i);
    AddObject(hash, anomaly);
    if (anomaly != nullptr) hash.Add(anomaly->m_lType);
  }
  for (LONG i = 0; i < Self().m_lResourceCount; ++i) {
    const classResource* resource = Self().GetResource(i);
    AddObject(hash, resource);
    if (resource != nullptr) hash.Add(resource->m_lResourceType);
  }
  for (LONG i = 0; i < Self().m_lAsteroidFieldCount; ++i) {
    const CAsteroidField* field = Self().GetAsteroidField(i);
    AddObject(hash, field);
    if (field != nullptr) {
      hash.Add(field->GetStarIndex());
      hash.Add(field->GetSize());
    }
  }
  // A mining base sits at its field's index, not below its count.
  for (LONG i = 0; i < MAX_MINING_BASES; ++i)
    if (const CAsteroidFieldMiningBase* base = Self().GetMiningBase(i); base != nullptr) {
      AddObject(hash, base);
      hash.Add(static_cast<LONG>(base->WasWarnedOfDefection()));
    }

  // The reserved home stars and the free-planet queue are left out: they
  // are the creation's scratch, read only while the empires are placed, and
  // a saved game neither holds them nor needs them.

  // Who holds each tile's zone of control: the defections and the movement
  // costs read it.
  if (g_pSectorMapper != nullptr) {
    const CZOCMap& zones = g_pSectorMapper->GetZOCMap();
    for (LONG row = 0; row < zones.GetRows(); ++row)
      for (LONG col = 0; col < zones.GetCols(); ++col) hash.Add(zones.GetOwner(col, row));
  }

  // Every ship: its id, owner, design, tile, hit points, the AI's role and
  // mission for it, how often a route freighter came back, its home and the
  // kind of starbase it is sent to build.
  for (const classStarShip* ship = Self().GetFirstShip(); ship != nullptr;
       ship = static_cast<const classStarShip*>(ship->GetNext())) {
    const classColony* home = ship->GetHomeColony();
    for (LONG value : {ship->GetIndex(), ship->GetOwner(), ship->m_lDesignTypeId, ship->GetTileX(),
                       ship->GetTileY(), ship->m_lHitPoints, ship->m_lAiRole, ship->m_lAiMission,
                       ship->m_lFreighterLosses, home != nullptr ? home->m_lPlanetIndex : LONG{-1},
                       ship->m_lStarbaseKind})
      hash.Add(value);
  }
  return hash.Value();
}
