// Empire-wide orders: replacing a design in the colonies' production,
// rally destinations and the ships that follow them, counting and picking
// ships, and the invasion tactic chosen when nobody chose one.
#include "empire/civilization_orders.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/safe_format.h"
#include "data/high_score.h"
#include "data/ship_types.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "empire/empire_texts.h"
#include "empire/empire_walks.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_ships.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

using empire_texts::IsLocalPlayer;

// GetRandomShip's walk: steps over the list, and the one-in-ten draw.
constexpr int kRandomShipSteps = 1000;
constexpr LONG kRandomShipChance = 10;
// ChooseInvasionTactic: the treasury below which only the default tactic
// is used, the reserve a tactic must leave, the score of an unaffordable or
// missing tactic, and the tries of the draw.
constexpr LONG kTacticMinTreasury = 1000;
constexpr LONG kTacticReserve = 50;
constexpr LONGLONG kTacticRefused = -9999;
constexpr int kTacticTries = 1000;

// Sends the ship toward the object and makes it follow it: the way a ship
// leaves its starport for the colony's rally point. False when the point
// is out of the ship's reach (the ship keeps no orders).
bool SendAndFollow(classStarShip& ship, QVObject& destination) {
  if (!ship.IsPointInRange(destination.GetPosition().x, destination.GetPosition().y, false)) return false;
  if (!ship.SetDestination(destination.GetPosition(), true)) return false;
  if (destination.GetKind() == OBJECT_KIND_RALLY_POINT)
    ship.m_pTargetRallyPoint = static_cast<classRallyPoint*>(&destination);
  ship.m_lReRoute = 1;
  ship.MoveToDestination(true);
  ship.NotifyChanged();
  return true;
}

// The ships of the owner that the rally orders move: on the map, not
// starbases, not removed.
template <typename Fn>
void ForEachMovableShip(LONG owner, Fn fn) {
  if (g_pGalaxy == nullptr) return;
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;) {
    auto* next = static_cast<classStarShip*>(ship->GetNext());
    if (ship->GetOwner() == owner && !ship->IsRemoved() && ship->IsActive() && !ship->IsStarbase()) fn(*ship);
    ship = next;
  }
}

LONG Mid(LONG minimum, LONG maximum) {
  return static_cast<LONG>((static_cast<LONGLONG>(minimum) + maximum) / 2);
}

// x * mid / 100 as the tactic scores take it: an unsigned product and
// division, kept in 64 bits so a large value cannot wrap.
LONGLONG PercentOf(LONGLONG x, LONG mid) {
  return static_cast<LONGLONG>(static_cast<DWORD>(static_cast<LONG>(x * mid)) / 100u);
}

}  // namespace

void CivOrders::ReplaceDesignAtStarports(classShipTypes* oldDesign, classShipTypes* newDesign,
                                                 LONG role) {
  // No old design stands for the starports that build nothing; no new one
  // changes nothing (BuildShip would clear the project).
  if (newDesign == nullptr) return;
  empire_walks::ForEachOwnColony(Civ().m_PlayerID, [&](LONG, classColony& colony) {
    if (colony.m_lStarport == 0 || !colony.IsBuildingShipType(oldDesign)) return;
    colony.BuildShip(newDesign, role);
    if (IsLocalPlayer(Civ().m_PlayerID) && colony.GetPlanet() != nullptr)
      UIUpdateObjectOnMap(MAP_MSG_CHANGED, colony.GetPlanet());
  });
}

void CivOrders::ReplaceDesignAtStarportsByName(const char* oldName, const char* newName, LONG role) {
  if (g_pGalaxy == nullptr || oldName == nullptr || newName == nullptr) return;
  // An unknown old name names no design: it must not stand for the idle
  // starports.
  classShipTypes* oldDesign = g_pGalaxy->Ships().FindShipTypeByName(oldName, true);
  if (oldDesign == nullptr) return;
  ReplaceDesignAtStarports(oldDesign, g_pGalaxy->Ships().FindShipTypeByName(newName, false), role);
}

void CivOrders::RedirectRallyDestinations(QVObject* oldDestination, QVObject* newDestination) {
  empire_walks::ForEachOwnColony(Civ().m_PlayerID, [&](LONG, classColony& colony) {
    if (colony.GetRallyDestination() == oldDestination) colony.SetRallyDestination(newDestination);
  });
}

bool CivOrders::SendShipsOfTypeTo(const char* typeName, QVObject* destination) {
  classShipTypes* design = g_pGalaxy != nullptr && typeName != nullptr
                               ? g_pGalaxy->Ships().FindShipTypeByName(typeName, false)
                               : nullptr;
  if (design == nullptr) return false;
  empire_walks::ForEachOwnColony(Civ().m_PlayerID, [&](LONG, classColony& colony) {
    if (colony.IsBuildingShipType(design)) colony.SetRallyDestination(destination);
  });
  ForEachMovableShip(Civ().m_PlayerID, [&](classStarShip& ship) {
    if (ship.GetDesign() != design) return;
    if (destination != nullptr && ship.m_pTargetRallyPoint == destination) return;
    ship.ClearOrders(true);
    if (destination != nullptr) SendAndFollow(ship, *destination);
  });
  return true;
}

bool CivOrders::BuildAtRallyColonies(QVObject* rally, const char* typeName) {
  classShipTypes* design = g_pGalaxy != nullptr && typeName != nullptr
                               ? g_pGalaxy->Ships().FindShipTypeByName(typeName, false)
                               : nullptr;
  if (design == nullptr) return false;
  empire_walks::ForEachOwnColony(Civ().m_PlayerID, [&](LONG, classColony& colony) {
    if (colony.GetRallyDestination() != rally) return;
    colony.BuildShip(design, 0);
    if (colony.GetPlanet() != nullptr) UIUpdateObjectOnMap(MAP_MSG_CHANGED, colony.GetPlanet());
  });
  return true;
}

void CivOrders::MoveRallyPointShips(classRallyPoint* oldPoint, classRallyPoint* newPoint) {
  // No old point stands for the ships without one: their orders are cleared
  // too (and they go to the new point when it is in reach).
  LONG unreachable = 0;
  ForEachMovableShip(Civ().m_PlayerID, [&](classStarShip& ship) {
    if (ship.m_pTargetRallyPoint != oldPoint) return;
    ship.ClearOrders(true);
    if (newPoint != nullptr && !SendAndFollow(ship, *newPoint)) ++unreachable;
  });
  if (unreachable == 0) return;
  std::string text;
  FormatTableText(text, empire_texts::Text("ErrorMessages", "RallyPointOutOfRange"), "%ld",
                  static_cast<long>(unreachable));
  classCivilization* local = empire_texts::LocalCiv();
  if (g_pGalaxy != nullptr)
    g_pGalaxy->Messages().QueueMessagePopup(
        local != nullptr ? local->Identity().GetRobotImage(true) : nullptr, text.c_str(), nullptr, -1, -1, 0);
}

LONG CivOrders::CountShipsOfType(LONG typeId, bool includeRemoved) const {
  if (g_pGalaxy == nullptr) return 0;
  LONG count = 0;
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext()))
    if (ship->GetOwner() == Civ().m_PlayerID && ship->m_lDesignTypeId == typeId &&
        (includeRemoved || !ship->IsRemoved()))
      ++count;
  return count;
}

classStarShip* CivOrders::GetRandomShip() const {
  classStarShip* first = g_pGalaxy != nullptr ? g_pGalaxy->Objects().GetFirstShip() : nullptr;
  if (first == nullptr) return nullptr;
  classStarShip* remembered = nullptr;
  classStarShip* ship = first;
  for (int step = 0; step < kRandomShipSteps; ++step) {
    if (ship->GetOwner() == Civ().m_PlayerID && !ship->IsRemoved()) {
      if (crt_rand() % kRandomShipChance == 1) return ship;
      remembered = ship;
    }
    ship = static_cast<classStarShip*>(ship->GetNext());
    if (ship == nullptr) ship = first;
  }
  return remembered;
}

LONG CivOrders::CountRallyPoints() const {
  if (g_pGalaxy == nullptr) return 0;
  LONG count = 0;
  for (classRallyPoint* point = g_pGalaxy->Objects().GetFirstRallyPoint(); point != nullptr;
       point = static_cast<classRallyPoint*>(point->GetNext()))
    if (point->GetOwner() == Civ().m_PlayerID && !point->IsRemoved()) ++count;
  return count;
}

LONG CivOrders::ScoreInvasionTactic(const classInvasionTacticType& tactic, LONG defenders,
                                            LONG attackerValue, LONG defenderValue, classPlanet* planet) {
  LONGLONG score = 0;
  const LONG bonus = Mid(tactic.m_BonusValueMin, tactic.m_BonusValueMax);
  switch (tactic.m_BonusType) {
    case 1:
    case 2:
      score += PercentOf(attackerValue, bonus);
      break;
    case 3:
    case 4:
      score += PercentOf(defenderValue, bonus);
      break;
    case 5: {
      const LONG approval = planet != nullptr ? planet->GetApproval() : 0;
      score += static_cast<LONGLONG>(
          std::sqrt(static_cast<double>(PercentOf(PercentOf(approval, defenders), bonus))));
      break;
    }
    default:
      break;
  }
  const LONG planetClass = planet != nullptr ? planet->GetPlanetClass() : 0;
  const LONG influence = planet != nullptr ? static_cast<LONG>(planet->CalcInfluence()) : 0;
  const LONG improvements = planet != nullptr ? planet->CountImprovements() : 0;
  const LONG cost = tactic.GetCostFor(&Civ());
  score -=
      10 * PercentOf(Mid(tactic.m_PlanetQualityPenaltyMin, tactic.m_PlanetQualityPenaltyMax), planetClass);
  score -= PercentOf(Mid(tactic.m_InfluencePenaltyMin, tactic.m_InfluencePenaltyMax), influence);
  score -= PercentOf(Mid(tactic.m_ImprovementPenaltyMin, tactic.m_ImprovementPenaltyMax), improvements);
  score -= static_cast<LONGLONG>(0.5 * std::sqrt(static_cast<double>(cost > 0 ? cost : 0)));
  if (static_cast<LONGLONG>(Civ().Treasury().m_Treasury) - cost < kTacticReserve) score = kTacticRefused;
  return static_cast<LONG>(score);
}

classInvasionTacticType* CivOrders::ChooseInvasionTactic(LONG attackers, LONG defenders,
                                                                 LONG attackerValue, LONG defenderValue,
                                                                 classPlanet* planet) {
  if (g_pGalaxy == nullptr) return nullptr;
  classInvasionTacticType* fallback = g_pGalaxy->Registries().GetInvasionTactic(0);
  if (defenders == 0 || (defenders < 2 * attackers && attackerValue > defenderValue) ||
      Civ().Treasury().m_Treasury < kTacticMinTreasury)
    return fallback;
  const LONG count = g_pGalaxy->Registries().GetInvasionTacticCount();
  // Only the default tactic: nothing to draw from (the draw below divides by
  // count - 1).
  if (count <= 1) return fallback;
  std::vector<LONGLONG> scores(static_cast<size_t>(count), 0);
  LONGLONG sum = 0;
  for (LONG i = 1; i < count; ++i) {
    const classInvasionTacticType* tactic = g_pGalaxy->Registries().GetInvasionTactic(i);
    scores[static_cast<size_t>(i)] =
        tactic == nullptr ? kTacticRefused
                          : ScoreInvasionTactic(*tactic, defenders, attackerValue, defenderValue, planet);
    // A refused tactic still counts in the average: it pulls the bar down,
    // so the others are chosen more easily.
    sum += scores[static_cast<size_t>(i)];
  }
  const LONGLONG average = sum / count;
  for (int tries = 0; tries < kTacticTries; ++tries) {
    const LONG pick = static_cast<LONG>(crt_rand() % static_cast<unsigned>(count - 1)) + 1;
    if (scores[static_cast<size_t>(pick)] >= average && crt_rand() % 3 != 1) {
      classInvasionTacticType* tactic = g_pGalaxy->Registries().GetInvasionTactic(pick);
      if (tactic != nullptr) return tactic;
    }
  }
  return fallback;
}
