// classStarShip: whether a ship may attack another, what a ship does when
// its path meets an enemy ship, a defended enemy planet or a foreign mining
// base, the invasion of an undefended planet, and the battle of two single
// ships. The battle of a fleet is CFleet::Fight (fleet_battle.cpp); both
// fire with the damage rolls of starship_combat.cpp.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/safe_format.h"
#include "data/component_def.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_trade_routes.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_senate.h"
#include "objects/asteroid_field.h"
#include "objects/battle_rules.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "objects/starship_texts.h"
#include "ports/battle_port.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// Senate laws, by issue number.
constexpr LONG kLawFreighterProtection = 7;
constexpr LONG kLawNoAttackOnStarbases = 27;
constexpr LONG kLawAntiAggression = 32;
constexpr const char* kSenatePicture = "gfx\\RovereZavozuz_small.png";
// The popups of a refused attack stand this far above the ship.
constexpr float kPopupAbove = 150.0f;
// Popup requests of the invasion prompt and window.
constexpr LONG kPopupInvasionPrompt = 6;
constexpr LONG kPopupInvasionWindow = 5;
// The rounds of a battle, and of the AI-versus-AI estimate that follows its
// first five.
constexpr LONG kLastRound = 50;
constexpr LONG kEstimateFrom = 5;
constexpr LONG kLastEstimatedRound = 55;

using shiptext::IsLocal;

DWORD RelationToward(const classStarShip& ship, LONG other) {
  const classCivilization* civ = ship.GetOwnerCiv();
  return civ != nullptr && other >= 0 ? civ->Relations().GetRelation(static_cast<ULONG>(other))
                                      : classCivilization::RELATION_NONE;
}

const classCivilization* CivOf(LONG slot) {
  return g_pGalaxy != nullptr && slot >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
}

}  // namespace

// ---- What both battle kinds share (battle_rules.h) ----

namespace battle {

LONG AccuracyOf(const classStarShip& ship) {
  classCivilization* civ = ship.GetOwnerCiv();
  return civ != nullptr ? civ->Abilities().GetAbility(ABILITY_LUCK) : 0;
}

bool HasFirstStrike(const classStarShip& ship) {
  const classCivilization* civ = ship.GetOwnerCiv();
  return civ != nullptr && civ->Abilities().GetSuperAbility() == kFirstStrike;
}

void AttackBonus(classStarShip& ship, LONG bonus[3]) {
  for (LONG t = 0; t < 3; ++t) bonus[t] = ship.GetAttack(t) - TruncToLong(ship.GetBaseAttack(t));
}

void DefencesOf(classStarShip& target, const float assist[3], LONG out[3]) {
  for (LONG t = 0; t < 3; ++t) out[t] = TruncToLong(static_cast<double>(target.GetDefense(t)) + assist[t]);
}

void ApplyMorale(float vector[3], LONG morale) {
  const float sum = Sum3(vector);
  for (int t = 0; t < 3; ++t) vector[t] += sum * static_cast<float>(morale) / 100.0f;
}

void LogExchange(classStarShip& log, LONG kind, const classStarShip* shooter, const classStarShip* target,
                 LONG damage, bool destroyed, const LONG shots[3]) {
  const LONG from = shooter != nullptr ? shooter->GetIndex() : -1;
  const LONG to = target != nullptr ? target->GetIndex() : -1;
  if (kind == kRecordDecided)
    log.LogShipEntry(from, to, damage, shots[1], shots[0], shots[2]);
  else
    log.LogFleetEntry(from, to, damage, destroyed ? 1 : 0, shots[1], shots[0], shots[2]);
}

}  // namespace battle

// ---- Legality ----

bool classStarShip::IsAntiAggressionInForce(LONG otherOwner) const {
  const classCivilization* civ = GetOwnerCiv();
  if (g_pGalaxy == nullptr || civ == nullptr || otherOwner < 0 || otherOwner >= NUM_CIV_SLOTS) return false;
  // Only the law's first word set to exactly 1 puts it in force here.
  return g_pGalaxy->Senate().m_RZLaws[kLawAntiAggression][0] == 1 &&
         std::abs(civ->Relations().m_WarDeclaredTurn[otherOwner]) == g_pGalaxy->Calendar().GetTurnNumber();
}

bool classStarShip::CanAttackShip(classStarShip* target, bool showMessages) {
  if (target == nullptr) return false;
  const classCivilization* civ = GetOwnerCiv();
  const bool member = civ != nullptr && civ->TradeRoutes().m_RZMember != 0;
  const bool freighter = target->IsOnTradeRoute();
  const bool tell = showMessages && IsLocal(m_lOwner);
  const float x = m_Position.x;
  const float y = m_Position.y - kPopupAbove;

  if (g_pGalaxy != nullptr && g_pGalaxy->Senate().IsRZLawActive(kLawFreighterProtection) && member) {
    if (freighter) {
      if (tell) shiptext::Show(*this, kSenatePicture, "RZLaws", "TradeFed", x, y);
      return false;
    }
  } else if (freighter) {
    // The owner's privateer wonder shields its route freighters.
    const classCivilization* targetCiv = target->GetOwnerCiv();
    if (targetCiv != nullptr && targetCiv->Improvements().GetOwnedWonder("GalacticPrivateer") != nullptr) {
      if (tell)
        shiptext::Show(*this, shiptext::RobotPicture(*this).c_str(), "SpecialImprovementMessages",
                       "ProtectedByGalPrivateer", x, y);
      return false;
    }
  }
  if (g_pGalaxy != nullptr && g_pGalaxy->Senate().IsRZLawActive(kLawNoAttackOnStarbases) && member &&
      target->IsStarbase()) {
    if (tell) shiptext::Show(*this, kSenatePicture, "RZLaws", "NoAttackStarbases", x, y);
    return false;
  }
  if (RelationToward(*this, target->GetOwner()) > 8) {
    if (tell) {
      const classCivilization* targetCiv = target->GetOwnerCiv();
      const char* empire = targetCiv != nullptr ? targetCiv->Banner().m_DisplayName.c_str() : "";
      std::string text;
      FormatTableText(text, shiptext::Text("Dialog", "CannotAttackAlly"), "%s %s %s %s", empire,
                      m_Name.c_str(), target->GetName().c_str(), empire);
      shiptext::AskText(*this, "Dialog", "CannotAttackAlly", text, target, nullptr);
    }
    return false;
  }
  return true;
}

// ---- Engagements ----

namespace {

// The two refusals every engagement starts with: an ally, and a war
// declared this turn under the anti-aggression law. True when refused.
bool RefusesEngagement(classStarShip& ship, LONG otherOwner) {
  if (RelationToward(ship, otherOwner) >= classCivilization::RELATION_ALLIED) {
    ship.ClearOrders(true);
    const classCivilization* other = CivOf(otherOwner);
    shiptext::Show(ship, other != nullptr ? other->Identity().m_RobotImage.c_str() : "", "ErrorMessages",
                   "Ally", ship.GetPosition().x, ship.GetPosition().y);
    return true;
  }
  if (ship.IsAntiAggressionInForce(otherOwner)) {
    if (IsLocal(ship.GetOwner())) {
      shiptext::Show(ship, kSenatePicture, "RZLaws", "AntiAggression_CantAttack", ship.GetPosition().x,
                     ship.GetPosition().y);
      if (ship.m_lAutoAttack != 0) {
        ship.ClearAutoModes();
        ship.ClearOrders(true);
      }
    }
    return true;
  }
  return false;
}

}  // namespace

void classStarShip::EngageShip(classStarShip* target) {
  if (target == nullptr || RefusesEngagement(*this, target->GetOwner())) return;
  if (m_lMovesLeft <= 0) return;
  AttackWithShip(target, nullptr);
  if (!IsLocal(m_lOwner) && !IsRemoved() && m_lMovesLeft > 0) {
    PickNextGoal(3);
    m_lStepFlags |= 1;
  }
}

void classStarShip::EngagePlanet(classPlanet* planet) {
  if (planet == nullptr || RefusesEngagement(*this, planet->GetOwner())) return;
  AttackPlanetDefender(planet);
  if (!IsRemoved() && m_lHitPoints >= 1 && !IsLocal(m_lOwner) && m_lMovesLeft > 0) {
    ClearOrders(true);
    PickNextGoal(3);
    m_lStepFlags |= 1;
  }
}

void classStarShip::EngageMiningBase(CAsteroidFieldMiningBase* base) {
  if (base == nullptr) return;
  const LONG baseOwner = base->GetOwner();
  if (RelationToward(*this, baseOwner) < classCivilization::RELATION_ALLIED) {
    AttackMiningBase(base);
    return;
  }
  ClearOrders(true);
  const classCivilization* other = CivOf(baseOwner);
  shiptext::Show(*this, other != nullptr ? other->Identity().m_RobotImage.c_str() : "", "ErrorMessages",
                 "Ally", m_Position.x, m_Position.y);
}

void classStarShip::InvadePlanet(classPlanet* planet) {
  if (planet == nullptr) return;
  const LONG planetOwner = planet->GetOwner();
  const bool blocked = IsAntiAggressionInForce(planetOwner);
  if (blocked) {
    shiptext::Show(*this, kSenatePicture, "RZLaws", "AntiAggression_CantUseGermWarfare", m_Position.x,
                   m_Position.y);
  } else if (IsLocal(m_lOwner)) {
    if (RelationToward(*this, planetOwner) >= classCivilization::RELATION_ALLIED) {
      ClearOrders(true);
      const classCivilization* other = CivOf(planetOwner);
      shiptext::Show(*this, other != nullptr ? other->Identity().m_RobotImage.c_str() : "", "ErrorMessages",
                     "Ally", m_Position.x, m_Position.y);
    } else {
      PromptRequest request;
      request.kind = kPopupInvasionPrompt;
      request.subject = this;
      request.other = planet;
      request.slot = m_lOwner;
      GetUiPort().Prompt(std::move(request));
    }
    planet->NotifyChanged();
    return;
  } else if (IsLocal(planetOwner)) {
    // The window makes its own anti-aggression test.
    PromptRequest request;
    request.kind = kPopupInvasionWindow;
    request.subject = this;
    request.other = planet;
    request.slot = planetOwner;
    GetUiPort().Prompt(std::move(request));
    planet->NotifyChanged();
    return;
  }
  // An AI invading another AI (or a war declared under the law).
  classCivilization* civ = GetOwnerCiv();
  if (civ != nullptr && planetOwner >= 0 &&
      civ->Relations().GetRelation(static_cast<ULONG>(planetOwner)) != classCivilization::RELATION_WAR)
    civ->Relations().DeclareWar(static_cast<ULONG>(planetOwner));
  if (!blocked) GetBattlePort().Invasion(this, planet, -1);
  planet->NotifyChanged();
}

// ---- The battle of two ships ----

namespace {

// One side of a ship battle: the ship and what it fights with.
struct Duelist {
  classStarShip* ship = nullptr;
  // Wide: saved hit points and damage are outside input, and the rounds
  // add to and take from them.
  long long max = 0;  // maximum hit points at the battle's start
  long long hp = 0;
  long long damage = 0;
  LONG luck = 0;
  float attackAssist[3] = {};
  float defenceAssist[3] = {};
  LONG bonus[3] = {};
  std::vector<const CComponentDef*> weapons;
  LONG shots[3] = {};
};

// A side's volley at the defences: its summed damage; the shots per class
// in side.shots.
LONG FireVolley(Duelist& side, LONG defences[3]) {
  for (LONG& count : side.shots) count = 0;
  long long sum = 0;
  classStarShip& ship = *side.ship;
  if (ship.IsStarbase()) {
    const float attacks[3] = {static_cast<float>(ship.GetAttack(0)), static_cast<float>(ship.GetAttack(1)),
                              static_cast<float>(ship.GetAttack(2))};
    sum += classStarShip::FireCombined(attacks, defences, side.luck);
    for (int t = 0; t < 3; ++t) side.shots[t] = attacks[t] != 0.0f ? 1 : 0;
  } else {
    bool bonusUsed[3] = {};
    for (const CComponentDef* weapon : side.weapons) {
      const LONG k = weapon->GetWeaponClass();
      LONG bonus = 0;
      if (k >= 0 && k <= 2) {
        ++side.shots[k];
        // Only the first weapon of each class carries the bonus.
        bonus = bonusUsed[k] ? 0 : side.bonus[k];
        bonusUsed[k] = true;
      }
      sum += classStarShip::FireWeapon(k, weapon->GetStrength(), bonus, defences, side.luck);
    }
  }
  if (battle::Sum3(side.attackAssist) > 0.0f) {
    sum += classStarShip::FireCombined(side.attackAssist, defences, side.luck);
    for (int t = 0; t < 3; ++t)
      if (side.attackAssist[t] != 0.0f) ++side.shots[t];
  }
  return ClampToLong(sum);
}

// Hit points and damage as the battle left them (damage never above the
// maximum).
void WriteBack(Duelist& side) {
  side.ship->m_lHitPoints = ClampToLong(side.hp);
  side.ship->m_lDamage = ClampToLong(std::min(side.damage, side.max));
}

}  // namespace

LONG classStarShip::Fight(classStarShip* attacker, classStarShip* defender) {
  if (attacker == nullptr || defender == nullptr) return SHIP_BATTLE_NONE;
  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  const bool noLocal = attacker->GetOwner() != local && defender->GetOwner() != local;
  const bool firstStrike = battle::HasFirstStrike(*attacker);

  Duelist a;
  Duelist d;
  Duelist* sides[2] = {&a, &d};
  a.ship = attacker;
  d.ship = defender;
  for (Duelist* side : sides) {
    classStarShip& ship = *side->ship;
    side->luck = battle::AccuracyOf(ship);
    side->max = ship.CalcMaxHitPoints();
    side->hp = ship.m_lHitPoints;
    side->damage = ship.m_lDamage;
    ship.m_lBattleStartDamage = side->damage;
    ship.m_lBattleStartMaxHitPoints = side->max;
    ship.GetStarbaseAttackAssist(side->attackAssist);
    if (!ship.IsStarbase()) ship.GetStarbaseDefenseAssist(side->defenceAssist);
    const LONG morale = ship.TileMoraleModifier();
    battle::ApplyMorale(side->defenceAssist, morale);
    const float step = morale > 0 ? 1.0f : morale < 0 ? -1.0f : 0.0f;
    for (float& value : side->defenceAssist) value += step;
    battle::AttackBonus(ship, side->bonus);
  }
  // A defender that guards better than it shoots hits back with half its
  // cover.
  if (battle::Sum3(d.attackAssist) < battle::Sum3(d.defenceAssist))
    for (int t = 0; t < 3; ++t) d.attackAssist[t] += d.defenceAssist[t] / 2.0f;
  LONG defences[3];
  battle::DefencesOf(*defender, d.defenceAssist, defences);
  attacker->GetWeaponOrder(defences, a.weapons);
  battle::DefencesOf(*attacker, a.defenceAssist, defences);
  defender->GetWeaponOrder(defences, d.weapons);
  attacker->m_BattleLog.clear();
  defender->m_BattleLog.clear();
  m_BattleLog.clear();

  // The exchanges go to the log of the ship the battle runs on.
  auto log = [this](LONG kind, const Duelist& from, const classStarShip* to, LONG damage, bool destroyed) {
    battle::LogExchange(*this, kind, from.ship, to, damage, destroyed, from.shots);
  };
  // The decision by strength: the stronger combat value (compared
  // unsigned) destroys the other; the attacker needs to be stronger.
  auto decide = [&](LONG attackerDamage, LONG defenderDamage) {
    const DWORD strengthA = static_cast<DWORD>(TruncToLong(attacker->GetCombatValue()));
    const DWORD strengthD = static_cast<DWORD>(TruncToLong(defender->GetCombatValue()));
    if (strengthA > strengthD) {
      log(battle::kRecordDecided, a, defender, ClampToLong(attackerDamage + d.hp), true);
      defender->m_lHitPoints = 0;
      d.hp = 0;
    } else {
      log(battle::kRecordDecided, d, attacker, ClampToLong(defenderDamage + a.hp), true);
      attacker->m_lHitPoints = 0;
      a.hp = 0;
    }
  };

  long long totalA = 0;
  long long totalD = 0;
  for (LONG round = 1;; ++round) {
    const long long hpA0 = a.hp;
    const long long hpD0 = d.hp;
    bool hit = false;
    battle::DefencesOf(*defender, d.defenceAssist, defences);
    LONG sumA = FireVolley(a, defences);
    if (sumA > 0) {
      sumA = ClampToLong(std::min<long long>(sumA, d.hp));
      d.damage += sumA;
      d.hp -= sumA;
      hit = true;
      if (HasAbilityFlags(SHIP_ABILITY_VAMPIRE)) {
        a.damage -= sumA;
        a.hp += sumA;
        if (a.hp > a.max) {
          a.hp = a.max;
          a.damage = 0;
        }
      }
    }
    LONG sumD = 0;
    for (LONG& count : d.shots) count = 0;
    const bool defenderFires = defender->GetAttack(-1) > 0 && !(firstStrike && round == 1 && d.hp <= 0);
    if (defenderFires) {
      battle::DefencesOf(*attacker, a.defenceAssist, defences);
      sumD = ClampToLong(std::min<long long>(FireVolley(d, defences), std::max<long long>(a.hp, 0)));
      a.hp -= sumD;
      a.damage += sumD;
      hit = true;
    }
    WriteBack(d);
    if (!attacker->HasAbilityFlags(SHIP_ABILITY_DETONATE)) WriteBack(a);
    LONG recordedA = sumA;
    if (!hit) {
      // Nobody hits: the defender wears down by one point a round.
      --d.hp;
      ++d.damage;
      recordedA = 1;
      WriteBack(d);
    }
    if (round >= kLastRound) {
      decide(recordedA, sumD);
      break;
    }
    if (a.hp < 1 && d.hp < 1) {
      // The larger ship (the attacker on equal maxima) keeps one hit point.
      if (a.max >= d.max) {
        sumD = ClampToLong(std::max<long long>(hpA0 - 1, 0));
        a.hp = 1;
        a.damage = a.max - 1;
        WriteBack(a);
      } else {
        recordedA = ClampToLong(std::max<long long>(hpD0 - 1, 0));
        d.hp = 1;
        d.damage = d.max - 1;
        WriteBack(d);
      }
    }
    log(battle::kRecordExchange, a, defender, recordedA, d.hp < 1);
    if (defender->GetAttack(-1) > 0) log(battle::kRecordExchange, d, attacker, sumD, a.hp < 1);
    totalA += recordedA;
    totalD += sumD;

    if (noLocal && round == kEstimateFrom) {
      // Two AI empires: the average of the first rounds decides the rest,
      // without writing hit points back.
      const LONG avgA = TruncToLong(static_cast<double>(totalA) * 0.2 + 0.5);
      const LONG avgD = TruncToLong(static_cast<double>(totalD) * 0.2 + 0.5);
      LONG r = round;
      if (avgA == 0 && avgD == 0) r = kLastEstimatedRound;
      if (a.hp <= 0) break;
      while (d.hp > 0) {
        ++r;
        d.hp -= avgA;
        log(battle::kRecordExchange, a, defender, avgA, d.hp < 1);
        a.hp -= avgD;
        log(battle::kRecordExchange, d, attacker, avgD, a.hp < 1);
        if (r >= kLastEstimatedRound) {
          decide(0, 0);
          break;
        }
        if (a.hp <= 0) break;
      }
      break;
    }
    if (a.hp <= 0 || d.hp <= 0) break;
  }

  // A missile is spent by its battle, won or not.
  if (HasAbilityFlags(SHIP_ABILITY_MISSILE) && a.hp > 0) {
    a.hp = 0;
    attacker->m_lHitPoints = 0;
    attacker->m_lDamage = ClampToLong(a.max);
  }
  if (defender->HasAbilityFlags(SHIP_ABILITY_MISSILE) && d.hp > 0) {
    d.hp = 0;
    defender->m_lHitPoints = 0;
    defender->m_lDamage = ClampToLong(d.max);
  }
  std::reverse(m_BattleLog.begin(), m_BattleLog.end());

  if (defender->UpdateHitPoints() > 0)
    defender->AddExperience(
        ClampToLong(d.max / 4 + static_cast<long long>(attacker->GetDefense(-1)) + attacker->GetAttack(-1)));
  if (d.hp < 1) {
    defender->m_lHitPoints = 0;
    defender->m_lDamage = defender->CalcMaxHitPoints();
  }
  if (attacker->UpdateHitPoints() > 0)
    attacker->AddExperience(
        ClampToLong(static_cast<long long>(defender->GetDefense(-1)) + defender->GetAttack(-1)));
  if (a.hp < 1) {
    attacker->m_lHitPoints = 0;
    attacker->m_lDamage = attacker->CalcMaxHitPoints();
  }
  if (a.hp > 0) {
    if (g_pGalaxy != nullptr)
      g_pGalaxy->Ratings().AddCivStat(attacker->GetOwner(), battle::kStatShipsDestroyed, 1);
    return SHIP_BATTLE_ATTACKER_WON;
  }
  if (d.hp > 0) {
    if (g_pGalaxy != nullptr)
      g_pGalaxy->Ratings().AddCivStat(defender->GetOwner(), battle::kStatShipsDestroyed, 1);
    return SHIP_BATTLE_DEFENDER_WON;
  }
  return SHIP_BATTLE_BOTH_DESTROYED;
}
