// classStarShip: the steps around a battle: a ship attacking a ship or a
// planet's defender, the hand-over of the outcome to the battle port and
// the one function that applies it, detonation, experience, the tile's
// morale, the battle log's record builders and the battle display
// preferences.
#include <algorithm>
#include <atomic>
#include <vector>

#include "core/debug_log.h"
#include "core/ini_file.h"
#include "data/ship_types.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/story_log.h"
#include "objects/asteroid_field.h"
#include "objects/battle_preferences.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "objects/starship_texts.h"
#include "ports/battle_port.h"
#include "ports/graphics_port.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

// ---- Battle display preferences ----

namespace {

struct AtomicBattlePreferences {
  std::atomic<LONG> showShipBattles{1};
  std::atomic<LONG> showAIShipBattles{1};
  std::atomic<LONG> battleType{2};
  std::atomic<LONG> fullFleetBattles{1};
  std::atomic<LONG> fullFleetBattlesBothFleets{1};
};

AtomicBattlePreferences& StoredPreferences() {
  static AtomicBattlePreferences stored;
  return stored;
}

// The battle in the story log, when the galaxy keeps one: the fight and its
// log, and a defender caught at an undefended planet.
void TellBattleStory(classStarShip& attacker, classStarShip* target, classPlanet* planet, LONG outcome) {
  CStoryGenerator* story = g_pGalaxy != nullptr ? g_pGalaxy->DataLoad().GetStoryGenerator() : nullptr;
  if (story == nullptr) return;
  story->RecordBattle(*g_pGalaxy, &attacker, target, outcome, planet);
  classPlanet* orbited = target->m_pOrbitedPlanet;
  if (orbited != nullptr && !orbited->IsDefended())
    story->RecordPlanetDefenceless(*g_pGalaxy, orbited, target, &attacker);
}

}  // namespace

BattlePreferences GetBattlePreferences() {
  const AtomicBattlePreferences& stored = StoredPreferences();
  BattlePreferences out;
  out.showShipBattles = stored.showShipBattles;
  out.showAIShipBattles = stored.showAIShipBattles;
  out.battleType = stored.battleType;
  out.fullFleetBattles = stored.fullFleetBattles;
  out.fullFleetBattlesBothFleets = stored.fullFleetBattlesBothFleets;
  return out;
}

void SetBattlePreferences(const BattlePreferences& preferences) {
  AtomicBattlePreferences& stored = StoredPreferences();
  stored.showShipBattles = preferences.showShipBattles;
  stored.showAIShipBattles = preferences.showAIShipBattles;
  stored.battleType = preferences.battleType;
  stored.fullFleetBattles = preferences.fullFleetBattles;
  stored.fullFleetBattlesBothFleets = preferences.fullFleetBattlesBothFleets;
}

void ReadBattlePreferences(IniFile& file) {
  const BattlePreferences defaults;
  BattlePreferences read;
  read.showShipBattles = file.GetInt("GameOptions", "ShowShipBattles", defaults.showShipBattles);
  read.showAIShipBattles = file.GetInt("GameOptions", "ShowAIShipBattles", defaults.showAIShipBattles);
  read.battleType = file.GetInt("GameOptions", "BattleType", defaults.battleType);
  read.fullFleetBattles = file.GetInt("GameOptions", "FullFleetBattles", defaults.fullFleetBattles);
  read.fullFleetBattlesBothFleets =
      file.GetInt("GameOptions", "FullFleetBattlesBothFleets", defaults.fullFleetBattlesBothFleets);
  SetBattlePreferences(read);
}

// ---- Attacking ----

namespace {

// The ship code a fleet battle's result stands for; no decision is the
// battle that destroys nobody.
LONG ShipResultOfFleetBattle(LONG fleetResult) {
  switch (fleetResult) {
    case FLEET_BATTLE_ATTACKER_LOST:
      return SHIP_BATTLE_DEFENDER_WON;
    case FLEET_BATTLE_DEFENDER_LOST:
      return SHIP_BATTLE_ATTACKER_WON;
    default:
      return SHIP_BATTLE_NONE;
  }
}

}  // namespace

LONG classStarShip::AttackWithShip(classStarShip* target, classPlanet* planet) {
  if (target == nullptr) return 0;
  if (m_lMovesLeft > 0) --m_lMovesLeft;
  if (GetAttack(-1) <= 0) return 0;
  if (IsSelected()) UIRefreshShipPanels(this);

  const BattlePreferences prefs = GetBattlePreferences();
  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  const bool localSide = shiptext::IsLocal(m_lOwner) || shiptext::IsLocal(target->GetOwner());
  const bool show =
      ((localSide && prefs.showShipBattles != 0) || (prefs.showAIShipBattles != 0 && IsVisibleTo(local))) &&
      GetBattlePort().IsViewReady();

  // Re-declaring a running war would restart its clock, and the senate's
  // anti-aggression law reads that clock: only a new war is declared.
  classCivilization* civ = GetOwnerCiv();
  const LONG targetOwner = target->GetOwner();
  if (civ != nullptr && targetOwner >= 0 &&
      civ->Relations().GetRelation(static_cast<ULONG>(targetOwner)) != classCivilization::RELATION_WAR)
    civ->Relations().DeclareWar(static_cast<ULONG>(targetOwner));

  LONG result = 0;
  LONG damageToTarget = 0;
  LONG damageToAttacker = 0;
  if (target->IsFleet()) {
    result = target->Fight(this, target);
  } else {
    const LONG targetDamage = target->m_lDamage;
    const LONG ownDamage = m_lDamage;
    result = Fight(this, target);
    damageToTarget = target->m_lDamage - targetDamage;
    damageToAttacker = m_lDamage - ownDamage;
  }
  ReportBattle(target, planet, show, result, damageToTarget, damageToAttacker);
  return 0;
}

void classStarShip::ReportBattle(classStarShip* target, classPlanet* planet, bool show, LONG result,
                                 LONG damageToTarget, LONG damageToAttacker) {
  if (target == nullptr) return;
  const bool fleetBattle = IsFleet() || target->IsFleet();
  // A ship battle without a second side was no battle at all.
  if (!fleetBattle && result == SHIP_BATTLE_NONE) return;
  const LONG shipResult = fleetBattle ? ShipResultOfFleetBattle(result) : result;

  // A battle without a decision destroyed nobody: no news claims a kill.
  if (shipResult != SHIP_BATTLE_NONE) PostBattleMessages(target, shipResult);
  m_lFoughtThisTurn = 1;
  target->m_lFoughtThisTurn = 1;
  ClearOrders(false);
  target->ClearOrders(false);

  BattleReport report;
  report.attacker = this;
  report.defender = target;
  report.planet = planet;
  report.result = shipResult;
  report.attackerDestroyed =
      shipResult == SHIP_BATTLE_BOTH_DESTROYED || shipResult == SHIP_BATTLE_DEFENDER_WON;
  report.defenderDestroyed =
      shipResult == SHIP_BATTLE_BOTH_DESTROYED || shipResult == SHIP_BATTLE_ATTACKER_WON;
  report.damageToDefender = damageToTarget;
  report.damageToAttacker = damageToAttacker;
  TellBattleStory(*this, target, planet, shipResult);

  BattlePort& port = GetBattlePort();
  if (!show || g_bAITestMode) {
    port.InstantBattle(report);
    return;
  }
  const BattlePreferences prefs = GetBattlePreferences();
  const bool localSide = shiptext::IsLocal(m_lOwner) || shiptext::IsLocal(target->GetOwner());
  if (!IsOnTradeRoute() && !target->IsOnTradeRoute() && localSide) {
    const bool anyFleet = IsFleet() || target->IsFleet();
    const bool bothFleets = IsFleet() && target->IsFleet();
    if ((anyFleet && prefs.fullFleetBattles != 0 && (prefs.fullFleetBattlesBothFleets == 0 || bothFleets)) ||
        (!anyFleet && prefs.battleType == BATTLE_TYPE_FLEET_VIEWER)) {
      port.FleetBattle(report);
      return;
    }
  }
  port.SimpleShipBattle(report);
}

void ApplyBattleOutcome(const BattleReport& report) {
  classStarShip* sides[] = {report.attacker, report.defender};
  for (classStarShip* side : sides) {
    if (side == nullptr) continue;
    if (side->IsFleet()) {
      auto* fleet = static_cast<CFleet*>(side);
      fleet->ForEachMember([](classStarShip* member) {
        if (member->m_pDamageIndicator) member->m_pDamageIndicator->Refresh();
      });
      // The fleet's hit points are its members' sum again once the fallen
      // are gone (RecalcStats): the damage is counted once.
      const bool lostMembers = fleet->RemoveDestroyedMembers() > 0;
      if (lostMembers && !fleet->IsRemoved()) {
        fleet->PostMapMessage(MAP_MSG_REBUILD);
        fleet->PostMapMessage(MAP_MSG_POSITION);
      }
    } else if (side->m_pDamageIndicator) {
      side->m_pDamageIndicator->Refresh();
    }
  }
  // A shown battle may have destroyed its losers already (their explosion
  // ends them); Destroy is harmless the second time, so every display ends
  // the same way.
  if (report.attackerDestroyed && report.attacker != nullptr) report.attacker->Destroy(1);
  if (report.defenderDestroyed && report.defender != nullptr) report.defender->Destroy(1);
  g_bPreventMoveShip = false;
  for (classStarShip* side : sides)
    if (side != nullptr) side->m_lAboutToAttack = 0;
  UIRefreshContextPanel(false);
}

void ApplyMiningBaseBattleOutcome(classStarShip* ship, CAsteroidFieldMiningBase* base) {
  if (base != nullptr && !base->IsRemoved()) {
    base->SetUnderAttack(false);
    base->Demolish();
  }
  g_bPreventMoveShip = false;
  if (ship != nullptr) ship->m_lAboutToAttack = 0;
}

bool classStarShip::AttackPlanetDefender(classPlanet* planet) {
  if (planet == nullptr) return false;
  // The real guard fleet (or the lone strongest ship): the battle damages
  // the ships themselves.
  classStarShip* defender = planet->GetOrbitalDefender(false).ship;
  if (defender == nullptr || defender->m_lHitPoints < 1) return false;
  AttackWithShip(defender, planet);
  if (defender->IsFleet()) {
    // Members that fell free their orbit slots.
    static_cast<CFleet*>(defender)->ForEachMember([planet](classStarShip* member) {
      if (member->m_lHitPoints < 1 && member->m_pOrbitedPlanet == planet)
        planet->ClearOrbitSlot(member->m_lOrbitSlot);
    });
  } else if (defender->m_lHitPoints < 1 && defender->m_pOrbitedPlanet == planet) {
    planet->ClearOrbitSlot(defender->m_lOrbitSlot);
  }
  planet->CalcOrbitalDefense();
  return m_lHitPoints < 1;
}

// ---- Detonation ----

void classStarShip::Detonate() {
  if (IsRemoved()) return;
  // A fleet goes off with the widest blast of its members.
  LONG radius = m_pDesign != nullptr ? m_pDesign->GetStats().lDetonateRadius : 0;
  if (IsFleet())
    static_cast<CFleet*>(this)->ForEachMember([&radius](classStarShip* member) {
      if (member->m_pDesign != nullptr)
        radius = std::max(radius, member->m_pDesign->GetStats().lDetonateRadius);
    });
  std::vector<classStarShip*> caught;
  if (m_pSectorMapper != nullptr)
    m_pSectorMapper->GetShipsNear(
        this, radius, [this](classStarShip* ship) { return AreAtWar(this, ship); }, caught);
  for (classStarShip* ship : caught) {
    if (ship->IsFleet())
      ship->Fight(this, ship);
    else
      Fight(this, ship);
  }
  for (classStarShip* ship : caught) {
    if (ship->IsRemoved()) continue;
    if (ship->IsFleet() && ship->m_lHitPoints >= 1)
      static_cast<CFleet*>(ship)->RemoveDestroyedMembers();
    else if (ship->m_lHitPoints < 1)
      ship->Destroy(1);
  }
  Destroy(1);
}

// ---- Experience and morale ----

void classStarShip::AddExperience(LONG points) {
  m_lExperience = ClampToLong(static_cast<long long>(m_lExperience) + points);
  // Each level is worth 5 % more hit points.
  if (m_lExperience > GetStrengthValue(m_lLevel + 1)) {
    ++m_lLevel;
    if (CStoryGenerator* story = GalaxyStoryGenerator()) story->RecordShipLevelledUp(*g_pGalaxy, this);
  }
}

LONG classStarShip::TileMoraleModifier() {
  if (m_pSectorMapper == nullptr || g_pGalaxy == nullptr) return 0;
  LONG sum = 0;
  auto range = m_pSectorMapper->GetShipsInSector(m_lSectorKey);
  for (auto it = range.first; it != range.second; ++it) {
    auto* ship = static_cast<classStarShip*>(it->second);
    if (ship == nullptr || ship->IsRemoved() || !ship->IsActive() || ship->m_lHitPoints < 1) continue;
    const bool own = ship->GetOwner() == m_lOwner;
    if (!(ship->m_dwAbilities & (own ? SHIP_ABILITY_OWN_MORALE : SHIP_ABILITY_ENEMY_MORALE))) continue;
    // The design test looks for files: only ships that could count ask it.
    const classCivilization* civ = ship->GetOwnerCiv();
    if (civ == nullptr || !civ->Ships().CanUseShipDesign(ship->GetDesign())) continue;
    if (own)
      ++sum;
    else if (m_lOwner >= 0 &&
             civ->Relations().GetRelation(static_cast<ULONG>(m_lOwner)) < classCivilization::RELATION_ALLIED)
      --sum;
  }
  return sum > 0 ? 10 : sum < 0 ? -10 : 0;
}

// ---- The battle log ----

void classStarShip::LogFleetEntry(LONG a, LONG b, LONG c, BYTE d, LONG e, LONG f, LONG g) {
  BattleLogEntry entry;
  entry.kind = 3;
  entry.values[0] = a;
  entry.values[1] = b;
  entry.values[2] = c;
  entry.flag = d;
  entry.more[0] = f;
  entry.more[1] = e;
  entry.more[2] = g;
  m_BattleLog.push_back(entry);
}

void classStarShip::LogShipEntry(LONG a, LONG b, LONG c, LONG d, LONG e, LONG f) {
  BattleLogEntry entry;
  entry.kind = 6;
  entry.values[0] = a;
  entry.values[1] = b;
  entry.values[2] = c;
  entry.flag = 1;
  entry.more[0] = e;
  entry.more[1] = d;
  entry.more[2] = f;
  m_BattleLog.push_back(entry);
}
