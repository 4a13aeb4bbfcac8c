// classColony: how improvements change a colony. A completed improvement
// adds its properties to the colony's bonus sums once, and again the share
// its tile's bonus multiplies; named improvements set flags of the colony
// and its planet; the initial improvements of a new colony are placed here.
//
// One property set serves all four operations (ResistBonus included), and
// each removal subtracts exactly what the matching addition added, the tile
// share included, without clamping a single sum. So an espionage agent
// placed and recalled, or a save and load (which rebuilds the sums through
// ApplyImprovementEffects), leaves every sum as it was.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_planets.h"
#include "galaxy/galaxy_improvements.h"
#include "objects/colony.h"
#include "objects/colony_rules.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/spy_agent.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

using colony_rules::SumClamped;

namespace {

// The name an agent's record carries while its tile holds no improvement.
constexpr const char* kNoImprovement = "No Improvement";

// The bonus sum a tile's bonus kind multiplies, and the property it
// multiplies; -1 for a kind that multiplies nothing.
struct TileShare {
  LONG bonus;
  const char* property;
};

TileShare TileShareOf(LONG kind) {
  switch (kind) {
    case 1:
    case 6:
    case 9:
      return {COLONY_BONUS_RESEARCH_POINTS, "Research"};
    case 2:
    case 7:
      return {COLONY_BONUS_FOOD, "Food"};
    case 3:
    case 8:
    case 10:
      return {COLONY_BONUS_INDUSTRY, "Industry"};
    case 4:
      return {COLONY_BONUS_MORALE, "MoraleBonus"};
    case 5:
      return {COLONY_BONUS_PRESTIGE, "PrestigeBonus"};
    default:
      return {-1, nullptr};
  }
}

// What the improvement's tile adds: (multiplier - 1) x the property, counted
// once so that adding and removing it are exact opposites.
LONG TileExtra(IPlanetImprovement* improvement, float multiplier, const TileShare& share) {
  return TruncToLong((static_cast<double>(multiplier) - 1.0) * improvement->GetInt(share.property));
}

std::string InternalNameOf(IPlanetImprovement* improvement) {
  std::string name;
  improvement->GetInternalName(name);
  return name;
}

// The improvement's properties into (sign 1) or out of (sign -1) the sums;
// maintenance only for the whole-improvement operations.
void AddPropertySet(LONG* bonuses, IPlanetImprovement* improvement, int sign, bool maintenance) {
  const auto add = [&](LONG category, long long value) {
    bonuses[category] = SumClamped({bonuses[category], sign * value});
  };
  for (int k = 0; k <= COLONY_BONUS_RESIST; ++k) add(k, improvement->GetBonus(k));
  add(COLONY_BONUS_INDUSTRY, improvement->GetInt("Industry"));
  add(COLONY_BONUS_RESEARCH_POINTS, improvement->GetInt("Research"));
  if (maintenance) add(COLONY_BONUS_MAINTENANCE, improvement->GetMaintenance());
  add(COLONY_BONUS_FOOD, improvement->GetInt("Food"));
  add(COLONY_BONUS_GROWTH, improvement->GetBonus(8));
  add(COLONY_BONUS_FOOD_PRODUCTION, improvement->GetBonus(9));
}

void AddTileShare(LONG* bonuses, IPlanetImprovement* improvement, float multiplier, LONG kind, int sign) {
  const TileShare share = TileShareOf(kind);
  if (share.bonus < 0) return;
  bonuses[share.bonus] = SumClamped(
      {bonuses[share.bonus], sign * static_cast<long long>(TileExtra(improvement, multiplier, share))});
}

// ---- Named improvements ----

// Sets (on) or clears the flag a named improvement stands for. The starport
// is any name containing "Starport"; the others are whole names. The first
// match decides.
void SetNamedFlag(classColony& colony, classPlanet* planet, const std::string& name, bool on) {
  const LONG value = on ? 1 : 0;
  if (name.find("Starport") != std::string::npos) {
    colony.m_lStarport = value;
    if (!on) {
      // No starport, no ship in the making.
      colony.m_szMilitaryProject[0] = '\0';
      if (planet != nullptr) planet->m_lChanged = 1;
    }
    return;
  }
  // The planet's capital flags: economic, manufacturing, technology, political.
  static const char* const kCapitals[4] = {"EconomicCapital", "ManufacturingCapital", "TechnologyCapital",
                                           "PoliticalCapital"};
  for (int i = 0; i < 4; ++i)
    if (name == kCapitals[i]) {
      if (planet != nullptr) planet->m_CapitalFlags[i] = value;
      return;
    }
  if (name == "OrbitalFleetManager") {
    colony.m_bOrbitalFleetManager = static_cast<BYTE>(value);
  } else if (name == "CounterespionageCenter") {
    if (planet != nullptr) planet->m_lCounterEspionage = value;
  }
}

// The foreign agent's record on the planet's tile, in the owner's list.
classSpyAgent* AgentRecordAt(classCivilization* owner, LONG planetIndex, const PlanetTile& tile) {
  if (owner == nullptr) return nullptr;
  for (const auto& agent : owner->Espionage().GetForeignAgents())
    if (agent->GetPlanetIndex() == planetIndex && agent->GetRow() == tile.row &&
        agent->GetColumn() == tile.column)
      return agent.get();
  return nullptr;
}

}  // namespace

// ---- The four operations ----

void classColony::ApplyImprovementEffects(IPlanetImprovement* improvement) {
  if (improvement == nullptr) return;
  SetNamedFlag(*this, m_pPlanet, InternalNameOf(improvement), true);
  IPlanetSurface* surface = GetPlanetSurface();
  if (surface == nullptr) return;
  const PlanetTile tile = improvement->GetTile();
  if (surface->HasAgent(tile.row, tile.column)) {
    // An agent on the tile holds the improvement's yields back; only its
    // upkeep counts, and the agent's record learns what it sits on.
    if (classSpyAgent* agent = AgentRecordAt(GetOwnerCiv(), m_lPlanetIndex, tile))
      agent->SetRecordName(improvement->GetNameText());
    m_Bonuses[COLONY_BONUS_MAINTENANCE] =
        SumClamped({m_Bonuses[COLONY_BONUS_MAINTENANCE], improvement->GetMaintenance()});
    return;
  }
  AddPropertySet(m_Bonuses, improvement, 1, true);
  if (improvement->GetInt("EnhanceLevel") >= 1) {
    m_Bonuses[COLONY_BONUS_ENHANCE_COUNT] = SumClamped({m_Bonuses[COLONY_BONUS_ENHANCE_COUNT], 1});
    if (m_pPlanet != nullptr) ++m_pPlanet->m_lUsableTiles;
  } else if (m_pPlanet != nullptr) {
    --m_pPlanet->m_lUsableTiles;
  }
  AddTileShare(m_Bonuses, improvement, surface->GetBonusStrengthAt(tile), surface->GetBonusKindAt(tile), 1);
}

void classColony::RemoveImprovementEffects(IPlanetImprovement* improvement) {
  if (improvement == nullptr || !improvement->IsCompleted()) return;
  SetNamedFlag(*this, m_pPlanet, InternalNameOf(improvement), false);
  if (m_pPlanet != nullptr) ++m_pPlanet->m_lUsableTiles;
  IPlanetSurface* surface = GetPlanetSurface();
  if (surface == nullptr) return;
  const PlanetTile tile = improvement->GetTile();
  if (surface->HasAgent(tile.row, tile.column)) {
    m_Bonuses[COLONY_BONUS_MAINTENANCE] = SumClamped(
        {m_Bonuses[COLONY_BONUS_MAINTENANCE], -static_cast<long long>(improvement->GetMaintenance())});
    if (classSpyAgent* agent = AgentRecordAt(GetOwnerCiv(), m_lPlanetIndex, tile))
      agent->SetRecordName(kNoImprovement);
    return;
  }
  AddTileShare(m_Bonuses, improvement, surface->GetBonusStrengthAt(tile), surface->GetBonusKindAt(tile), -1);
  // The enhance count is never lowered.
  AddPropertySet(m_Bonuses, improvement, -1, true);
}

LONG classColony::AddImprovementBonuses(IPlanetImprovement* improvement, float multiplier, LONG kind) {
  if (improvement == nullptr || !improvement->IsCompleted()) return 0;
  AddPropertySet(m_Bonuses, improvement, 1, false);
  AddTileShare(m_Bonuses, improvement, multiplier, kind, 1);
  return CalcProduction();
}

LONG classColony::RemoveImprovementBonuses(IPlanetImprovement* improvement, float multiplier, LONG kind) {
  if (improvement == nullptr || !improvement->IsCompleted()) return 0;
  AddPropertySet(m_Bonuses, improvement, -1, false);
  AddTileShare(m_Bonuses, improvement, multiplier, kind, -1);
  return CalcProduction();
}

void classColony::RecalcFromImprovements() {
  m_lStarport = 0;
  m_bOrbitalFleetManager = 0;
  if (m_pPlanet != nullptr)
    std::fill(std::begin(m_pPlanet->m_CapitalFlags), std::end(m_pPlanet->m_CapitalFlags), 0);
  const LONG enhanceCount = m_Bonuses[COLONY_BONUS_ENHANCE_COUNT];
  std::fill(std::begin(m_Bonuses), std::end(m_Bonuses), 0);
  m_Bonuses[COLONY_BONUS_ENHANCE_COUNT] = enhanceCount;
  // Only a surface that exists: a load never makes one here.
  if (m_pPlanet == nullptr || !m_pPlanet->IsSurfaceGenerated()) return;
  IPlanetSurface* surface = m_pPlanet->GetSurface();
  if (surface == nullptr) return;
  std::vector<IPlanetImprovement*> completed;
  surface->CollectCompletedImprovements(completed, true);
  for (IPlanetImprovement* improvement : completed) ApplyImprovementEffects(improvement);
  m_pPlanet->CountUsableTiles();
}

LONG classColony::CountImprovementsByKind(LONG kind) {
  IPlanetSurface* surface = GetPlanetSurface();
  if (surface == nullptr) return 0;
  std::vector<IPlanetImprovement*> completed;
  surface->CollectCompletedImprovements(completed, true);
  LONG industry = 0, economic = 0, research = 0, other = 0;
  for (IPlanetImprovement* improvement : completed) {
    if (improvement->GetInt("Industry") > 0)
      ++industry;
    else if (improvement->GetInt("Research") > 0)
      ++research;
    else if (improvement->GetInt("EconomicBonus") > 0)
      ++economic;
    else
      ++other;
  }
  switch (kind) {
    case 1:
      return industry;
    case 2:
      return economic;
    case 3:
      return research;
    default:
      return other;
  }
}

// ---- The initial colony ----

namespace {

struct Candidate {
  PlanetTile tile;
  float multiplier;
};

// The plain tiles of the first rows of the surface, up to the row that
// holds the first improvement; sorted by multiplier, and the number of tiles
// without a bonus, when any tile carries one.
std::vector<Candidate> InitialColonyTiles(IPlanetSurface& surface, LONG& limit) {
  std::vector<Candidate> candidates;
  bool bonus = false;
  const SurfaceSize size = surface.GetSize();
  bool stop = false;
  for (LONG row = 0; row < size.rows && !stop; ++row) {
    for (LONG column = 0; column < size.columns; ++column) {
      const PlanetTile tile{row, column};
      if (surface.GetImprovementAt(tile) != nullptr) {
        stop = true;
        continue;
      }
      if (surface.GetTerrainAt(tile) != 0) continue;
      const float multiplier = surface.GetBonusStrengthAt(tile);
      candidates.push_back({tile, multiplier});
      if (multiplier > 1.0f) bonus = true;
    }
  }
  limit = static_cast<LONG>(candidates.size());
  if (bonus) {
    // The first buildings go on plain tiles while there are any.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.multiplier < b.multiplier; });
    limit = static_cast<LONG>(std::find_if(candidates.begin(), candidates.end(),
                                           [](const Candidate& c) { return c.multiplier > 1.0f; }) -
                              candidates.begin());
  }
  return candidates;
}

// A new improvement of the record, or null (one reference for the caller).
IPlanetImprovement* CreateFrom(IPlanetImpDBRecord* record) {
  IPlanetImprovement* improvement = nullptr;
  if (record == nullptr || !record->CreateImprovement(&improvement)) return nullptr;
  return improvement;
}

}  // namespace

void classColony::SetupInitialColony() {
  CPlanetImpDatabase* database =
      g_pGalaxy != nullptr ? g_pGalaxy->Improvements().GetPlanetImpDatabase() : nullptr;
  if (database == nullptr || m_lLoaded != 0) return;
  IPlanetSurface* surface = GetPlanetSurface();
  if (surface != nullptr && m_pPlanet != nullptr)
    m_pPlanet->AdjustUsableTiles(GetPlanetClass() - surface->CountPrairieTiles());

  IPlanetImpDBRecord* initial = database->FindRecord("InitialColony");
  IPlanetImpDBRecord* starport = database->FindRecord("BasicStarport");
  IPlanetImpDBRecord* capital = database->FindRecord("CapitalCity");
  LONG limit = 0;
  std::vector<Candidate> candidates;
  if (initial != nullptr && surface != nullptr) candidates = InitialColonyTiles(*surface, limit);
  const char* planetName = m_pPlanet != nullptr ? m_pPlanet->GetName() : "";
  if (initial != nullptr && candidates.empty()) {
    DebugMessage("%s: Couldn't find suitable locations for initial colony structures.", planetName);
  } else if (initial != nullptr) {
    const classCivilization* civ = GetOwnerCiv();
    const bool home = (m_pPlanet != nullptr && m_pPlanet->IsCapital()) || civ == nullptr ||
                      civ->Planets().m_ColonyCount < 2;
    const auto place = [&](IPlanetImprovement* improvement, LONG index) {
      const PlanetTile tile = candidates[static_cast<size_t>(index)].tile;
      if (surface->PlaceImprovementAt(tile, improvement, true)) ApplyImprovementEffects(improvement);
      improvement->Release();
    };
    // The placement draws from the rule generator, so one game seed gives
    // one set of colonies.
    LONG j = 0;
    if (IPlanetImprovement* first = CreateFrom(home ? capital : initial)) {
      j = limit < 2 ? 0 : static_cast<LONG>(crt_rand() % limit);
      place(first, j);
    }
    if (home) {
      IPlanetImprovement* port = nullptr;
      if (starport != nullptr && (limit > 1 || candidates.size() > 1)) port = CreateFrom(starport);
      const LONG next = limit > 1 ? (j + 1) % limit : j + 1;
      if (port != nullptr && next < static_cast<LONG>(candidates.size())) {
        place(port, next);
      } else {
        if (port != nullptr) port->Release();
        DebugMessage("%s: Couldn't find suitable location for colony starport.", planetName);
      }
    }
  }
  m_lLastApproval = CalcApproval();
  CalcProduction();
  CalcMilitaryProduction(false);
  CalcResearchPoints(false);
  CalcSocialProduction(false);
  if (surface != nullptr) surface->ApplyOwnerEffects();
}
