// Two periodic AI decisions on the empire's assets: where its espionage
// agents go (slot 51: foreign agents cleared from its own best planets,
// spare agents spread over the other major empires by their power) and
// which old warships are refitted to the current design of their role
// (slot 61).
//
// Threads: the AI worker under the game-state lock (the diplomacy phase
// places agents, the production phase refits). The agent steps read and
// change other empires' surfaces, which the planet screen and the
// background surface thread reach under the planet's own lock only: every
// surface use here holds that lock too (classPlanet::SurfaceAccess, taken
// after the game-state lock), from finding a tile to placing or clearing
// the agent on it, so nobody sees the tile change between the two.
#include <cmath>
#include <string>

#include "ai/ai_civilization.h"
#include "ai/ai_military.h"
#include "ai/ai_ship_helpers.h"
#include "core/debug_log.h"
#include "core/text_helpers.h"
#include "data/ship_types.h"
#include "empire/civilization.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_treasury.h"
#include "empire/power_rating.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_settings.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kSpyRating = 30;
constexpr LONG kSpyFirstTurn = 60;
constexpr LONG kSpyEveryTurnRating = 80;
constexpr LONG kSpyAttempts = 13;
constexpr LONG kSpyTargetRanks = 5;
constexpr LONG kRefitTreasuryFloor = 500;
constexpr LONG kRefitPriceFloor = 25;
constexpr LONG kFirstYear = 2226;
// The refitted ship's name is cut to the design name field.
constexpr size_t kRefitNameSize = 40;

// The improvement properties the agent tiles are chosen by, by bonus kind.
const char* BonusKindName(LONG kind) {
  static const char* const names[15] = {"ManufactureBonus",
                                        "MoraleBonus",
                                        "EconomicBonus",
                                        "PrestigeBonus",
                                        "PlanetaryDefenseBonus",
                                        "StarshipQualityBonus",
                                        "ResearchBonus",
                                        "ResistBonus",
                                        "Industry",
                                        "Research",
                                        "Maintenance",
                                        "Food",
                                        "",
                                        "PopulationGrowthBonus",
                                        "FoodProductionBonus"};
  return kind >= 0 && kind < 15 ? names[kind] : "";
}

// The first tile of the surface, row by row, that holds an agent. The
// caller holds the planet's surface lock.
PlanetTile FirstAgentTile(IPlanetSurface* surface) {
  if (surface == nullptr) return PlanetTile{-1, -1};
  const SurfaceSize size = surface->GetSize();
  for (LONG row = 0; row < size.rows; ++row)
    for (LONG column = 0; column < size.columns; ++column)
      if (surface->HasAgent(row, column)) return PlanetTile{row, column};
  return PlanetTile{-1, -1};
}

classCivilization* LivingCivInSlot(LONG slot) {
  classCivilization* civ = g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
  return civ != nullptr && civ->Banner().m_Eliminated == 0 ? civ : nullptr;
}

LONG RoundToLong(double value) { return static_cast<LONG>(std::lround(value)); }

}  // namespace

PlanetTile CivAI::FindImprovementTile(classColony* colony, LONG kind, LONG flag) {
  classPlanet* planet = colony != nullptr ? colony->GetPlanet() : nullptr;
  if (planet == nullptr) return PlanetTile{-1, -1};
  const classPlanet::SurfaceAccess access(*planet);
  IPlanetSurface* surface = access.Get();
  if (surface == nullptr) return PlanetTile{-1, -1};
  if (kind == 0 || kind == 6) flag = 1;
  return surface->FindAgentTargetOfKind(BonusKindName(kind), flag);
}

void CivAI::PlaceSpyAgents() {
  classGalaxy& galaxy = *g_pGalaxy;
  if (galaxy.Settings().IsEspionageDisabled() || Self().m_AgentsAvailable == 0 ||
      Self().m_IntelligenceRating < kSpyRating)
    return;

  // 2: foreign agents on own planets are cleared first, best planets first.
  LONG foreign = 0;
  for (LONG i = 0; i < galaxy.Objects().GetPlanetCount(); ++i)
    if (classPlanet* planet = galaxy.Objects().GetPlanet(i);
        planet != nullptr && planet->GetOwner() == Civ().m_PlayerID)
      foreign += planet->m_lAgentCount;
  if (foreign != 0) {
    for (LONG rank = 1; rank <= Self().m_ColonyCount; ++rank) {
      classPlanet* planet = Self().GetPlanetByRank(rank);
      if (planet == nullptr || planet->GetOwner() != Civ().m_PlayerID || !planet->HasAgents()) continue;
      const classPlanet::SurfaceAccess access(*planet);
      const PlanetTile tile = FirstAgentTile(access.Get());
      Self().NullifyAgentAt(tile.row, tile.column, planet->GetIndex());
    }
  }

  // 3: the weights are shares of this empire's power. Without power there
  // is nothing to weigh against (and nothing to divide by): no agent goes
  // abroad this turn.
  const LONG P = GetCivPowerRating(Civ());
  if (P <= 0) return;

  // 4: outside scenarios, not too early and not every turn.
  if (galaxy.Scenario().GetScenario() == nullptr) {
    if (galaxy.Calendar().GetTurnNumber() < kSpyFirstTurn) return;
    if (Self().m_IntelligenceRating < kSpyEveryTurnRating && crt_rand() % 10 != 5) return;
    if (crt_rand() % Self().m_IntelligenceRating < 50) return;
  }

  // 5: each major empire's weight by its power.
  double w[NUM_MAJOR_CIV_SLOTS] = {};
  double sum = 0.0;
  for (LONG i = 0; i < NUM_MAJOR_CIV_SLOTS; ++i) {
    if (i == Civ().m_PlayerID) {
      w[i] = 1.0;
    } else if (classCivilization* other = LivingCivInSlot(i)) {
      double value = GetCivPowerRating(*other);
      const DWORD relation = aiship::RelationTo(Civ(), i);
      if (relation > 6) value *= 0.66;
      if (relation > 5) value *= 0.7;
      value /= P;
      if (value > 1.0) value *= value;
      w[i] = value;
    }
    sum += w[i];
  }
  for (double& value : w) value /= sum;

  // 6: agents beyond what home needs are spare.
  const double self = Civ().m_PlayerID >= 0 && Civ().m_PlayerID < NUM_MAJOR_CIV_SLOTS ? w[Civ().m_PlayerID] : 0.0;
  const double placed = static_cast<double>(Self().GetOwnAgents().size());
  const double x = Self().m_ColonyCount * 0.5 + (Self().m_AgentsAvailable + placed) * self + 2.0;
  if (Self().m_AgentsAvailable <= x) return;
  const LONG spare = Self().m_AgentsAvailable - RoundToLong(x);

  // 7: thirteen tries at a random major empire.
  for (LONG attempt = 0; attempt < kSpyAttempts; ++attempt) {
    const LONG i = crt_rand() % NUM_MAJOR_CIV_SLOTS;
    if (i == Civ().m_PlayerID) continue;
    if (RoundToLong(spare * w[i] * 4.0) == 0) continue;
    classCivilization* other = LivingCivInSlot(i);
    if (other == nullptr) continue;
    const DWORD relation = aiship::RelationTo(Civ(), i);
    if (relation == RELATION_NONE || relation == RELATION_ALLIED) continue;
    classPlanet* planet = other->Planets().GetPlanetByRank(crt_rand() % kSpyTargetRanks);
    if (planet == nullptr || planet->RefusesAgents()) continue;
    classColony* colony = planet->GetColony();
    const classPlanet::SurfaceAccess access(*planet);
    PlanetTile tile{-1, -1};
    for (LONG kind : {0, 6, 2, 9, 8}) {
      tile = FindImprovementTile(colony, kind, 0);
      if (tile.row != -1) break;
    }
    if (tile.row == -1) continue;
    Self().PlaceAgentOnPlanet(colony, tile.row, tile.column);
  }
}

// ---- Refits

namespace {

struct RefitRules {
  bool vorkash;
};

// The walk of slot 61; Vorkash's differences are flagged.
void RefitWalk(classCivilization& civ, const RefitRules& rules) {
  classGalaxy& galaxy = *g_pGalaxy;
  const LONG slot = civ.m_PlayerID;
  const LONG cpu = civ.AI().GetEffectiveCPUUsage();
  for (KXLinkedList* node = galaxy.Objects().GetFirstShip();
       node != nullptr && civ.Treasury().m_Treasury >= kRefitTreasuryFloor; node = node->GetNext()) {
    auto* ship = static_cast<classStarShip*>(node);
    if (ship->GetOwner() != slot || aiship::TotalAttack(ship) == 0) continue;
    const bool placed =
        ship->IsActive() || ship->IsInFleet() || (rules.vorkash && ship->m_pOrbitedPlanet != nullptr);
    if (!placed || ship->IsStarbase() || ship->IsOnTradeRoute() || ship->IsRemoved() || ship->IsFleet())
      continue;
    if (ship->m_lYearBuilt >= galaxy.Calendar().m_lYear) continue;
    if (rules.vorkash && galaxy.Map().GetZOCOwner(ship->GetTileX(), ship->GetTileY()) != slot) continue;
    classShipTypes* old = ship->GetDesign();
    if (old == nullptr) {
      if (rules.vorkash) continue;
      return;
    }
    classShipTypes* g = civ.AI().GetRoleDesign(ship->m_lAiRole);
    if (!rules.vorkash) {
      if (std::string(old->GetName()) == "Ranger") DebugMessage("AI: Ranger");
      if (g != nullptr && std::string(g->GetName()) == "Ranger") {
        DebugMessage("AI: Ranger");
        return;
      }
    }
    if (g == nullptr || g == old || g->GetHullClass() != old->GetHullClass()) continue;
    if (rules.vorkash && !(g->GetAttack(-1) > old->GetAttack(-1) && g->GetDefense(-1) > old->GetDefense(-1)))
      continue;
    LONG c = g->GetStats().lCost - old->GetStats().lCost;
    if (c < 0) c = kRefitPriceFloor;
    LONG price = 2 * c;
    LONG needed = 8 * c;
    if (rules.vorkash) {
      if (cpu != 0) price /= 2;
      if (cpu == 100) price /= 4;
      needed = 5 * price;
    }
    if (civ.Treasury().m_Treasury <= needed) continue;
    civ.Treasury().m_Treasury -= price;
    ship->BeginRefitToDesign(g);
    ship->SetName(RefitShipName(g->GetName(), galaxy.Calendar().m_lYear - kFirstYear).c_str());
  }
}

}  // namespace

std::string RefitShipName(const char* designName, LONG number) {
  std::string name;
  FormatString(name, "%sX %d", designName != nullptr ? designName : "", static_cast<int>(number));
  if (name.size() >= kRefitNameSize) name.resize(kRefitNameSize - 1);
  return name;
}

void CivAI::RefitOldShips() { RefitWalk(Civ(), {false}); }
void classAICivilization_Vorkash::RefitOldShips() { RefitWalk(*this, {true}); }
