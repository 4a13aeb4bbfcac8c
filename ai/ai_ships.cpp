// The AI's small ship and colony steps: the ship map and the fleets formed
// from it, surplus ships, the special ship counts, the shipyard colony, the
// government advance, the nearest planet of another empire, and the AI-only
// operations of classAICivilization_General.
//
// Threads: BuildShipMap, CountSpecialShips, ChooseShipyardColony,
// AdvanceGovernment and the queries run on the AI worker inside a planning
// phase; ClearDeadShipsFromShipMap, FormNewFleets and DisbandSurplusShips
// run on the main thread while no AI round is armed.
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "ai/ai_civilization.h"
#include "ai/ai_military.h"
#include "ai/ai_thread_checks.h"
#include "core/debug_log.h"
#include "data/ship_types.h"
#include "empire/civilization.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_statistics.h"
#include "empire/empire_walks.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_fleets.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_turn.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

// AI roles the steps read or give.
constexpr LONG kRoleDefender = 1;
constexpr LONG kRoleColonyShip = 7;
constexpr LONG kRoleFreighter = 8;
constexpr LONG kRoleScout = 17;

// The year itself is still exempt: the first disbanding can happen in 2228.
constexpr LONG kLastYearWithoutDisbanding = 2227;
constexpr LONG kPoorTreasury = 100;
// A share of the candidate colony's own production, not of the average, so a productive colony
// accepts a wider band.
constexpr LONG kShipyardTolerancePercent = 80;
constexpr LONG kShipyardToleranceWide = 500;
constexpr LONG kGovernmentApproval = 30;

bool IsInOrbit(const classStarShip& ship) { return ship.m_pOrbitedPlanet != nullptr; }

// This empire's ships and fleets of the list by ship index, so the map's
// entries resolve without a walk each.
std::unordered_map<LONG, classStarShip*> OwnShipsByIndex(LONG owner) {
  std::unordered_map<LONG, classStarShip*> out;
  // Removed ships still in the list are entered too, so a caller has to test IsRemoved on what it
  // finds.
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext()))
    if (ship->GetOwner() == owner) out.emplace(ship->GetIndex(), ship);
  return out;
}

}  // namespace

// Files the empire's fleet candidates under their tile, so that entries for one tile lie next to
// each other and FormNewFleets can take them as one run. The entries hold ship indexes rather than
// pointers, because a ship may be gone by the time the main thread reads the map.
void CivAI::BuildShipMap() {
  m_ShipMap.clear();
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (ship->IsStarbase() || ship->IsRemoved() || ship->GetOwner() != Civ().m_PlayerID || IsInOrbit(*ship))
      continue;
    // An unarmed ship stays in if it can invade, since troop ships decide the mission of the fleet
    // they join.
    if (ship->GetAttack(-1) <= 0 && !ship->CanInvade()) continue;
    // A fleet is entered as a single unit and its members are left out; otherwise one fleet alone
    // would look like several ships to merge.
    if (!ship->IsFleet() && ship->IsInFleet()) continue;
    m_ShipMap.emplace(std::make_pair(ship->GetTileX(), ship->GetTileY()), ship->GetIndex());
  }
}

// Drops entries whose ship is no longer in the list, has been removed or has changed owner. The
// lookup holds only this empire's ships, so a ship given away fails to resolve just like a deleted
// one.
void CivAI::ClearDeadShipsFromShipMap() {
  AssertNoAIRound();
  if (m_ShipMap.empty()) return;
  const std::unordered_map<LONG, classStarShip*> ships = OwnShipsByIndex(Civ().m_PlayerID);
  for (auto entry = m_ShipMap.begin(); entry != m_ShipMap.end();) {
    const auto found = ships.find(entry->second);
    if (found == ships.end() || found->second->IsRemoved())
      entry = m_ShipMap.erase(entry);
    else
      ++entry;
  }
}

// Merges the ships recorded on each tile into one fleet. With entries (3,4) to 11, (3,4) to 15 and
// (5,1) to 20, ships 11 and 15 form a fleet and ship 20 stays single. The map itself is left
// unchanged.
void CivAI::FormNewFleets() {
  AssertNoAIRound();
  if (m_ShipMap.empty()) return;
  // A ship gone since the map was built (destroyed, deleted, given away)
  // simply no longer resolves: nothing of it is touched.
  const std::unordered_map<LONG, classStarShip*> ships = OwnShipsByIndex(Civ().m_PlayerID);
  std::vector<classStarShip*> run;
  for (auto entry = m_ShipMap.begin(); entry != m_ShipMap.end();) {
    const std::pair<LONG, LONG> tile = entry->first;
    run.clear();
    // This loop moves the outer iterator past the whole tile, including entries that no longer
    // resolve, so every path below may continue without advancing it.
    for (; entry != m_ShipMap.end() && entry->first == tile; ++entry) {
      const auto found = ships.find(entry->second);
      if (found != ships.end() && !found->second->IsRemoved()) run.push_back(found->second);
    }
    if (run.size() < 2) continue;
    CFleet* fleet = g_pGalaxy->Fleets().FormFleetFromShips(tile.first, tile.second, run, Civ().m_PlayerID);
    if (fleet == nullptr || fleet->IsRemoved()) {
      // Without a usable fleet the ships must not keep a fleet number, or they would count as
      // members and be passed over as single ships.
      for (classStarShip* ship : run) ship->SetFleetID(-1);
      continue;
    }
    // One unit able to invade is enough to matter here: the mission follows what the formed fleet
    // reports, not the missions its ships had before.
    fleet->m_lAiMission = fleet->CanInvade() ? kMissionInvade : kMissionAttack;
  }
}

// Scraps ships by role. The random draws come last in most conditions, so a draw is used up only
// when the cheaper tests pass; reordering them changes the shared random sequence for everything
// that follows.
void CivAI::DisbandSurplusShips() {
  AssertNoAIRound();
  const LONG year = g_pGalaxy->Calendar().m_lYear;
  if (year <= kLastYearWithoutDisbanding) return;
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (ship->IsRemoved() || ship->GetOwner() != Civ().m_PlayerID) continue;
    bool disband = false;
    switch (ship->m_lAiRole) {
      case kRoleDefender:
        disband = ship->GetAttack(-1) <= 0 && crt_rand() % 5 == 1;
        break;
      case kRoleColonyShip:
        // The census also sets this count to zero when the untargeted colony ships already cover
        // all the free worlds, so zero means no further colony ship is needed. A ship in orbit
        // gets a second draw, which raises its chance from about 5 to about 21 percent.
        if (m_CensusColonisable == 0 && ship->m_pTargetPlanet == nullptr)
          disband = crt_rand() % 20 == 2 || (IsInOrbit(*ship) && crt_rand() % 6 == 2);
        break;
      case kRoleFreighter:
        // Trade routes beyond the permitted number put each freighter reached in the walk up for
        // scrapping, with no draw.
        disband = Self().GetMaxTradeRoutes() < Self().GetNumTradeRoutes();
        break;
      case kRoleScout:
        disband = IsInOrbit(*ship);
        break;
      default: {
        const LONG age = std::labs(year - ship->m_lYearBuilt);
        disband = age > 2 && IsInOrbit(*ship) && crt_rand() % 23 == 1;
        // The second chance is for an empire that is both short of money and running at a loss. It
        // does not require orbit, which is why starbases are excluded here by name.
        if (!disband)
          disband = Self().m_Treasury < kPoorTreasury && Self().m_GrossIncome < Self().m_Expenses && age >= 2 &&
                    crt_rand() % 10 == 1 && !ship->IsStarbase();
        break;
      }
    }
    // Destroying marks the ship removed; it stays in the list, so the walk
    // goes on safely.
    if (disband) ship->Destroy(0);
  }
}

void CivAI::CountSpecialShips() {
  Self().CalcShipMaintenance();
  m_NumInvasionShips = 0;
  m_NumMission13Ships = 0;
  empire_walks::ForEachLiveShip([this](classStarShip& ship) {
    // Fleet objects are skipped because their members are visited as ships themselves; counting
    // both would count the same troops twice.
    if (ship.GetOwner() != Civ().m_PlayerID || ship.IsFleet()) return;
    if (ship.CanInvade()) ++m_NumInvasionShips;
    if (ship.m_lAiMission == kMissionEscort) ++m_NumMission13Ships;
  });
}

// Picks a colony of middling military production and stores its planet index for
// GetShipyardColony. Returns null, with the index at -1, when the empire has no colony.
classColony* CivAI::ChooseShipyardColony() {
  LONG count = 0;
  LONG last = -1;
  LONGLONG total = 0;
  empire_walks::ForEachOwnColony(Civ().m_PlayerID, [&](LONG planet, classColony& colony) {
    ++count;
    last = planet;
    total += colony.m_lMilitaryProduction;
  });
  m_ShipyardColony = last;
  if (last < 0) return nullptr;
  // The early return above keeps count from being zero here. Productions of 10, 40 and 100 give
  // 150 / 3 + 1 = 51.
  const LONGLONG average = total / count + 1;
  // The colony whose production is nearest the average: first within 80 %
  // of its own production, else within 500, else the last colony.
  const auto findWithin = [&](bool wide) {
    LONG found = -1;
    empire_walks::ForEachOwnColony(Civ().m_PlayerID, [&](LONG planet, classColony& colony) {
      if (found >= 0) return;
      const LONGLONG p = colony.m_lMilitaryProduction;
      const LONGLONG margin = wide ? kShipyardToleranceWide : p * kShipyardTolerancePercent / 100;
      // The first colony in walk order that fits wins, even if a later one is closer. For an
      // average of 51, production 10 covers 2 to 18 and fails, while 40 covers 8 to 72 and is
      // taken. If all colonies produce 0, the average is 1 and the narrow margin is 0, so only the
      // wide pass finds one.
      if (p - margin <= average && average <= p + margin) found = planet;
    });
    return found;
  };
  LONG chosen = findWithin(false);
  if (chosen < 0) chosen = findWithin(true);
  if (chosen >= 0) m_ShipyardColony = chosen;
  return g_pGalaxy->Objects().GetColony(m_ShipyardColony);
}

// Checks the owner again because the stored index may outlive the empire's hold on the planet.
classColony* CivAI::GetShipyardColony() const {
  if (g_pGalaxy == nullptr || m_ShipyardColony < 0) return nullptr;
  classColony* colony = g_pGalaxy->Objects().GetColony(m_ShipyardColony);
  return colony != nullptr && colony->GetOwner() == Civ().m_PlayerID ? colony : nullptr;
}

void CivAI::AdvanceGovernment() {
  if (Self().GetApprovalRating() < kGovernmentApproval) return;
  const struct {
    LONG from;
    int tech;
  } stages[] = {{0, classGalaxy::SPECIAL_TECH_STAR_REP},
                {1, classGalaxy::SPECIAL_TECH_STAR_DEM},
                {2, classGalaxy::SPECIAL_TECH_STAR_FED}};
  for (const auto& stage : stages) {
    // Stages match on the current government, so one beyond the last entry is left as it is.
    if (Self().m_Government != stage.from) continue;
    const LONG tech = g_pGalaxy->Techs().GetSpecialTechId(stage.tech);
    // Leaving government 0 also schedules the first election for the next
    // turn (SetGovernment).
    if (tech >= 0 && Self().HasTech(tech)) Self().SetGovernment(stage.from + 1);
    // Leaving after the matching stage limits a call to one step. Going on would let the next
    // entry match the government just adopted.
    return;
  }
}

LONG CivAI::GetEffectiveCPUUsage() const {
  // A nonzero galaxy-wide setting overrides the empire's own value.
  return g_pGalaxy != nullptr && g_pGalaxy->Turn().m_lAIMaxCPU != 0 ? 100 : Self().m_CPUUsage;
}

classShipTypes* CivAI::FindRoleDesignByName(const char* name) const {
  if (name == nullptr || name[0] == '\0') return nullptr;
  for (LONG role = 0; role < NUM_ROLE_SLOTS; ++role) {
    classShipTypes* design = GetRoleDesign(role);
    // The comparison is exact and case-sensitive, and the lowest role slot wins when designs share
    // a name.
    if (design != nullptr && std::strcmp(design->GetName(), name) == 0) return design;
  }
  return nullptr;
}

// Finds the other empire's planet closest to any planet of this empire, or null if none passes the
// filters. On equal distances the lower planet index wins.
classPlanet* CivAI::FindNearestPlanetOfCiv(classCivilization* other, DWORD flags, LONG limit) {
  if (other == nullptr) return nullptr;
  const LONG otherSlot = other->m_PlayerID;
  classPlanet* best = nullptr;
  DWORD bestDistance = 0;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
    if (planet == nullptr || planet->GetOwner() != otherSlot) continue;
    DWORD d = g_pGalaxy->Map().GetDistanceToNearestPlanetOfCiv(static_cast<ULONG>(Civ().m_PlayerID),
                                                               planet->GetTileX(), planet->GetTileY(), 0);
    const LONG rank = other->Statistics().m_ColonyRank[i];
    // Restricts the search to the better-ranked third; with 10 colonies, ranks above 3 are
    // skipped.
    if ((flags & 0x10) != 0 && rank > other->Planets().m_ColonyCount / 3) continue;
    // The limit applies to the true distance, before any halving. With a limit of 10, a top colony
    // at 12 is rejected, while one at 9 counts as 4 and beats an ordinary colony at 5.
    if (static_cast<LONGLONG>(d) > limit) continue;
    // The other's three best colonies count at half their distance.
    if ((flags & 0x01) != 0 && rank < 4) d /= 2;
    if (best == nullptr || d < bestDistance) {
      best = planet;
      bestDistance = d;
    }
  }
  return best;
}

LONG classAICivilization_General::CountColonyShipsInOrbit(classColony* colony) {
  classPlanet* planet = colony != nullptr ? colony->GetPlanet() : nullptr;
  if (planet == nullptr) return 0;
  LONG count = 0;
  // Ships of any owner count, as the slots are not checked for ownership; empty slots are null.
  for (classStarShip* ship : planet->m_OrbitSlots)
    if (ship != nullptr && ship->HasAbilityFlags(SHIP_ABILITY_COLONIZE)) ++count;
  return count;
}

