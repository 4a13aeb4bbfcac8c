// The upkeep of the AI's role designs: the yearly refresh (slot 2), the
// design names (slots 3 and 4), the publication on the main thread (slot
// 6), the warships of galaxy events (slot 5), the best existing design for
// a role (slot 16) and the thumbnail deletion.
//
// Threads: RefreshShipDesigns runs on the AI worker inside the empire's
// research phase, under the game-state lock the round holds; PublishNewDesigns
// runs on the main thread at the end of the AI moves, which the turn engine
// starts only after the AI round has finished, so the two never touch the
// role fields at once (asserted in debug builds). SpawnWarships runs in the
// galaxy's event phase with the worker idle. FindBestDesignForRole only reads.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ai/ai_military.h"
#include "ai/ai_thread_checks.h"
#include "ai/role_designs.h"
#include "core/debug_log.h"
#include "data/game_types.h"
#include "data/ship_types.h"
#include "empire/civilization.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_fleets.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_ship_registry.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/story_log.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/object_types.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/files.h"
#include "platform/format.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kFleetRoleAttack = 2;
constexpr LONG kGoalAITarget = 3;
// The warship roles a galaxy event's ships are drawn from.
constexpr DWORD kWarshipRoles[3] = {AI_ROLE_FIGHTER, AI_ROLE_HEAVY_FIGHTER, AI_ROLE_ATTACKER};
constexpr const char* kThumbnailFolder = "./Gfx/Thumbnails/";

// The version a role's next design carries (the count of accepted ones + 1).
DWORD NextVersion(const classCivilization& civ, DWORD role) {
  return role < static_cast<DWORD>(classCivilization::NUM_ROLE_SLOTS)
             ? static_cast<DWORD>(civ.AI().m_RoleDesignVersion[role]) + 1
             : 1;
}

// Formats into a design's name field: cut to its size and terminated.
template <typename... Args>
LONG FormatNameField(std::string& out, const char* format, Args... args) {
  char field[kDesignNameSize];
  plat::FormatTo(field, sizeof field, format, args...);
  out = field;
  return static_cast<LONG>(out.size());
}

// A text from data or a mod that becomes part of a file name: no folder
// step of any kind.
bool IsPlainNamePart(const char* text) {
  return text != nullptr && std::strpbrk(text, "/\\:") == nullptr && std::strstr(text, "..") == nullptr;
}

void PublishDesign(classCivilization& civ, classShipTypes* design, DWORD role) {
  g_pGalaxy->Ships().AddShipType(design);
  civ.AI().m_RoleDesignPending[role] = 0;
  DeleteDesignThumbnail(design, civ.Ships().GetShipStylePrefix(), civ.Banner().m_RaceID,
                        GetUiPort().HasMapView() ? 1 : 0);
}

// A new design for the role slot installed (RefreshShipDesigns, step 2);
// true when one was made.
bool RedesignRole(classCivilization& civ, DWORD role, bool replaceAtStarports) {
  classShipTypes* old = civ.AI().m_RoleDesign[role];
  classShipTypes* made = civ.AI().DesignShipForRole(role, old != nullptr ? old->GetIdentifier() : -1);
  if (made == nullptr) return false;
  ++civ.AI().m_RoleDesignVersion[role];
  if (old != nullptr) {
    if (replaceAtStarports) civ.Orders().ReplaceDesignAtStarports(old, made, static_cast<LONG>(role));
    old->SetObsolete(1);
  }
  civ.AI().m_RoleDesign[role] = made;
  made->SetRoleSlot(static_cast<LONG>(role));
  // The story log tells of the empire's new warships (the AI worker).
  if (CStoryGenerator* story = g_pGalaxy->DataLoad().GetStoryGenerator();
      story != nullptr && made->GetAttack(-1) > 0.0f)
    story->RecordWarshipDesigned(made, civ.m_PlayerID, g_pGalaxy->Calendar().GetTurnNumber());
  return true;
}

// A score's divisor: designs of cost 0 (a mod's) must not give an infinity.
double Divisor(double value) { return value < 1.0 ? 1.0 : value; }

}  // namespace

bool DeleteDesignThumbnail(const classShipTypes* design, const char* prefix, LONG raceId, LONG enabled) {
  if (design == nullptr || enabled == 0) return false;
  if (!IsPlainNamePart(prefix) || !IsPlainNamePart(design->GetModel())) {
    DebugError("DeleteDesignThumbnail: refused the thumbnail of %s (model %s)", design->GetName(),
               design->GetModel());
    return false;
  }
  std::string path;
  design->GetThumbnailPath(prefix, raceId, path);
  if (path.compare(0, std::strlen(kThumbnailFolder), kThumbnailFolder) != 0) return false;
  plat::DeleteFile(path);  // a missing file is no error
  return true;
}

void CivAI::RefreshShipDesigns() {
  m_DesignYear = g_pGalaxy->Calendar().m_lYear;
  // One load of the component lists serves every role of the walk.
  CRoleDesignListsScope lists(Civ());
  for (DWORD role = 0; role < static_cast<DWORD>(NUM_ROLE_SLOTS); ++role)
    if (m_RoleDesignPending[role] == 0) RedesignRole(Civ(), role, true);
}

LONG CivAI::FormatDesignName(std::string& out, const char* roleText, DWORD role) {
  return FormatNameField(out, "%u-%s M%u", static_cast<DWORD>(Civ().m_PlayerID),
                         roleText != nullptr ? roleText : "", NextVersion(Civ(), role));
}

LONG CivAI::FormatDesignVersionName(std::string& out, const char* roleText, DWORD role) {
  const LONG modelYear =
      (g_pGalaxy != nullptr ? g_pGalaxy->Calendar().m_lYear : kFirstDesignYear) - kFirstDesignYear;
  return FormatNameField(out, "%s %s M%d v%u", Self().m_ShortEmpireName.c_str(), roleText != nullptr ? roleText : "",
                         modelYear, NextVersion(Civ(), role));
}

void CivAI::PublishNewDesigns() {
  AssertNoAIRound();
  if (m_RoleDesignsMade == 0) return;
  for (DWORD role = 0; role < static_cast<DWORD>(NUM_ROLE_SLOTS); ++role)
    if (m_RoleDesign[role] != nullptr && m_RoleDesignPending[role] != 0)
      PublishDesign(Civ(), m_RoleDesign[role], role);
  m_RoleDesignsMade = 0;
}

LONG CivAI::SpawnWarships(DWORD count, float x, float y, float z, LONG designFirst) {
  if (count == 0) return 0;
  classGalaxy& galaxy = *g_pGalaxy;
  if (designFirst != 0) {
    PlanWeaponPreferences();
    CRoleDesignListsScope lists(Civ());
    for (DWORD role : kWarshipRoles)
      if (m_RoleDesignPending[role] == 0 && RedesignRole(Civ(), role, false))
        PublishDesign(Civ(), m_RoleDesign[role], role);
  }
  LONG withDesign = 0;
  for (DWORD role : kWarshipRoles)
    if (m_RoleDesign[role] != nullptr) ++withDesign;
  if (withDesign == 0) return 0;

  const WorldPoint position{x, y, z};
  std::vector<classStarShip*> made;
  for (DWORD i = 0; i < count; ++i) {
    // At least one of the three has a design, so the draws end.
    DWORD role = 0;
    do {
      role = kWarshipRoles[static_cast<DWORD>(crt_rand()) % 3];
    } while (m_RoleDesign[role] == nullptr);
    classStarShip* ship = galaxy.ShipRegistry().NewShipOfType(m_RoleDesign[role], Civ().m_PlayerID, nullptr);
    if (ship == nullptr) continue;
    ship->SetActive(true);
    ship->SetPosition(position);
    ship->RegisterWithSectorMapper();
    ship->m_lAiRole = static_cast<LONG>(role);
    ship->m_lAiMission = kMissionAttack;
    made.push_back(ship);
  }

  const bool onTurn = galaxy.Turn().IsCivsTurn(Civ().m_PlayerID);
  auto announce = [&](classStarShip* ship) {
    UIUpdateObjectOnMap(MAP_MSG_REBUILD, ship);
    if (onTurn) galaxy.Units().QueueShipToMove(ship);
  };
  const LONG logistics = Self().GetAbility(ABILITY_LOGISTICS) / 3;
  if (logistics > 0 && made.size() > 1) {
    std::vector<CFleet*> fleets;
    CFleet* current = nullptr;
    for (classStarShip* ship : made) {
      if (current != nullptr && ship->GetLogisticsCost() + current->GetLogisticsCost() <= logistics &&
          current->AddShip(ship, false, false))
        continue;
      CFleet* fleet = galaxy.Fleets().CreateFleetAt(position, Civ().m_PlayerID, -1);
      if (fleet == nullptr || !fleet->AddShip(ship, false, false)) {
        announce(ship);
        continue;
      }
      current = fleet;
      fleets.push_back(fleet);
    }
    for (CFleet* fleet : fleets) {
      fleet->m_lAiRole = kFleetRoleAttack;
      fleet->m_lAiMission = kMissionAttack;
      fleet->PickNextGoal(kGoalAITarget);
      fleet->RecalcStats();
      announce(fleet);
    }
  } else {
    for (classStarShip* ship : made) announce(ship);
  }
  return static_cast<LONG>(made.size());
}

const char* CivAI::FindBestDesignForRole(DWORD role) {
  classColony* shipyard = GetShipyardColony();
  if (shipyard == nullptr) return nullptr;
  switch (role) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
    case 10:
    case 11:
    case 14:
      break;
    default:
      return nullptr;
  }
  const bool cheapest = role == 7 || role == 10;
  const classShipTypes* winner = nullptr;
  double best = cheapest ? 9999999.0 : 0.0;
  for (classShipTypes* design = g_pGalaxy->Ships().GetFirstShipType(); design != nullptr;
       design = static_cast<classShipTypes*>(design->GetNext())) {
    const ShipStats& stats = design->GetStats();
    auto has = [&](DWORD ability) { return (stats.dwAbilities & ability) != 0; };
    // Attack and defence truncated and compared unsigned.
    const DWORD a = static_cast<DWORD>(static_cast<LONG>(design->GetAttack(-1)));
    const DWORD d = static_cast<DWORD>(static_cast<LONG>(design->GetDefense(-1)));
    const double h = stats.lHitPoints;
    const double c = stats.lCost;
    const double m = design->GetMaintenance();
    if (cheapest) {
      const DWORD need = role == 7 ? SHIP_ABILITY_COLONIZE : SHIP_ABILITY_CONSTRUCT_STARBASE;
      if (has(need) && c < best) {
        best = c;
        winner = design;
      }
      continue;
    }
    const bool buildable = Self().CanBuildShipDesign(design);
    if (!buildable) continue;  // every scored type asks for it
    // Turns to build, unsigned: "no production" (-1) fails every limit.
    const DWORD t = static_cast<DWORD>(shipyard->CalcTurnsToBuildShip(design, 0));
    double score = 0.0;
    switch (role) {
      case 1:
        if (!(t < 20 && a > 0 && d > 1)) continue;
        score = (a * std::pow(double(d), 3) + h) / Divisor(std::pow(m, 3) + c * c);
        break;
      case 2:
        if (!(t < 50 && a > 2 && h > 5)) continue;
        score = (crt_rand() % 20 + double(a) * a + h + d) / Divisor(c);
        break;
      case 3:
        if (!(has(SHIP_ABILITY_TROOPS) && t < 50)) continue;
        score = (d + 1.0) / Divisor(c);
        break;
      case 4:
        if (!(t < 20 && a > 1)) continue;
        score = (std::pow(double(a), 1.4) + h + d) / Divisor(c * c * c);
        break;
      case 5:
        if (!(a > 4 && h > 5)) continue;
        score = (std::pow(double(a), 2.5) + 2.0 * d + h) / Divisor(c);
        break;
      case 8:
        if (!has(SHIP_ABILITY_TRADE)) continue;
        score = (d + h + 1.0) / Divisor(double(t) + c);
        break;
      case 11:
        if (!(t < 20 && a > 2 && d > 3)) continue;
        score = (double(a) * a * std::pow(double(d), 3) + h) / Divisor(std::pow(m, 4) + c * c);
        break;
      case 14:
        if (!(has(SHIP_ABILITY_MISSILE) && a > 10)) continue;
        score = (crt_rand() % 20 + double(a) * a + h + d) / Divisor(c);
        break;
      default:
        continue;
    }
    if (score > best) {
      best = score;
      winner = design;
    }
  }
  if (winner == nullptr) return nullptr;
  if ((role == 2 || role == 4 || role == 14) && winner->GetAttack(-1) == 0.0f) return nullptr;
  return winner->GetName();
}
