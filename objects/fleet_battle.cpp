// CFleet: the fleet battle. An attacking fleet (or ship) and a defending
// ship or fleet exchange volleys round by round until one side is gone,
// neither can shoot, or 300 rounds have passed; every shot summary goes to
// the battle log of the fleet the battle runs on, which the battle viewer
// replays newest first. Both sides fire with the damage rolls the single
// ship battle uses (starship_combat.cpp).
#include <algorithm>
#include <vector>

#include "core/debug_log.h"
#include "core/random_range.h"
#include "data/component_def.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_ships.h"
#include "objects/battle_rules.h"
#include "objects/fleet.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kLastRound = 300;

bool Alive(const classStarShip* ship) { return !ship->IsRemoved() && ship->m_lHitPoints >= 1; }

// One side of a fleet battle.
struct Side {
  classStarShip* lead = nullptr;
  // Live armed ships by attack ratio, then the target list: the armed ones
  // followed by the unarmed. The other side fires at the target list.
  std::vector<classStarShip*> armed;
  std::vector<classStarShip*> targets;
  // Everyone who entered the battle, for the end.
  std::vector<classStarShip*> fighters;
  LONG alive = 0;
  size_t current = 0;  // the entry of the other side's target list under fire
  float attackAssist[3] = {};
  float defenceAssist[3] = {};
  LONG morale = 0;
  LONG accuracy = 0;
  LONG experience = 0;  // the lead's attack plus defence at the start
  classStarShip* lastShooter = nullptr;
};

// The ships a lead brings: a fleet's members or the ship itself.
std::vector<classStarShip*> ShipsOf(classStarShip* lead) {
  if (lead->IsFleet()) return static_cast<CFleet*>(lead)->GetMembers();
  return {lead};
}

void BuildLists(Side& side) {
  std::vector<classStarShip*> unarmed;
  for (classStarShip* ship : ShipsOf(side.lead))
    if (Alive(ship)) (ship->GetAttack(-1) >= 1 ? side.armed : unarmed).push_back(ship);
  // The strongest attackers shoot first; equal ratios keep fleet order.
  std::stable_sort(side.armed.begin(), side.armed.end(), [](classStarShip* x, classStarShip* y) {
    return x->GetAttackRatio() > y->GetAttackRatio();
  });
  side.targets = side.armed;
  side.targets.insert(side.targets.end(), unarmed.begin(), unarmed.end());
  side.fighters = side.targets;
  side.alive = static_cast<LONG>(side.targets.size());
}

// The battle start values of one side's ships: damage and maximum hit
// points (a lead fleet sums its members'), and the battle vectors, which
// enter only the courage totals.
void PrepareSide(Side& side, bool attacking) {
  long long leadMax = 0;
  const bool leadIsStarbase = side.lead->IsStarbase();
  for (classStarShip* ship : side.targets) {
    ship->m_lBattleStartDamage = ship->m_lDamage;
    ship->m_lBattleStartMaxHitPoints = ship->CalcMaxHitPoints();
    leadMax += ship->m_lBattleStartMaxHitPoints;
    for (int t = 0; t < 3; ++t) {
      ship->m_BattleAttack[t] = side.attackAssist[t];
      ship->m_BattleDefense[t] = leadIsStarbase ? 0.0f : side.defenceAssist[t];
    }
    if (attacking && ship->HasAbilityFlags(SHIP_ABILITY_DETONATE))
      for (float& value : ship->m_BattleAttack)
        value = static_cast<float>(std::max<LONG>(ship->m_lCounterA, 1));
    battle::ApplyMorale(ship->m_BattleDefense, side.morale);
    if (side.morale > 0) {
      for (float& value : ship->m_BattleDefense) value += 1.0f;
    } else if (side.morale < 0) {
      if (attacking)
        for (float& value : ship->m_BattleDefense) value -= 1.0f;
      else
        --ship->m_lCounterB;
    }
    if (!attacking && battle::Sum3(ship->m_BattleAttack) < battle::Sum3(ship->m_BattleDefense))
      for (int t = 0; t < 3; ++t) ship->m_BattleAttack[t] += ship->m_BattleDefense[t] / 2.0f;
  }
  if (side.lead->IsFleet()) side.lead->m_lBattleStartMaxHitPoints = ClampToLong(leadMax);
}

// The courage totals of a side: attack, defence, hit points.
void CourageTotals(const Side& side, LONG totals[3]) {
  long long attack = 0, defence = 0, hitPoints = 0;
  for (classStarShip* ship : side.targets) {
    attack += ship->GetAttack(-1) + TruncToLong(battle::Sum3(ship->m_BattleAttack));
    defence += ship->GetDefense(-1) + TruncToLong(battle::Sum3(ship->m_BattleDefense));
    hitPoints += ship->m_lHitPoints;
  }
  totals[0] = ClampToLong(attack);
  totals[1] = ClampToLong(defence);
  totals[2] = ClampToLong(hitPoints);
}

void DropDead(std::vector<classStarShip*>& list) {
  list.erase(
      std::remove_if(list.begin(), list.end(), [](classStarShip* ship) { return ship->m_lHitPoints < 1; }),
      list.end());
}

// The latest record that says the ship was destroyed now says it was not.
void UndoLatestKill(std::vector<BattleLogEntry>& log, const classStarShip* ship) {
  for (auto it = log.rbegin(); it != log.rend(); ++it)
    if (it->kind == battle::kRecordExchange && it->values[1] == ship->GetIndex() && it->flag != 0) {
      it->flag = 0;
      return;
    }
}

// After 300 rounds the summed combat values of the armed ships decide
// (truncated after each addition; a tie goes to a random point). Every ship
// of the weaker side's target list takes its base hit points as damage and
// is named in a record with a ship of the winner's, taken in turn.
void DecideByStrength(CFleet& log, Side& a, Side& d) {
  auto strength = [](const Side& side) {
    LONG sum = 0;
    for (classStarShip* ship : side.armed)
      sum = TruncToLong(static_cast<double>(sum) + ship->GetCombatValue());
    return sum;
  };
  LONG strengthA = strength(a);
  LONG strengthD = strength(d);
  if (strengthA == strengthD) {
    if (RandomFloatInRange(0.0f, 10.0f) < 5.0f)
      ++strengthA;
    else
      ++strengthD;
  }
  const bool attackerWon = strengthA > strengthD;
  Side& winner = attackerWon ? a : d;
  Side& loser = attackerWon ? d : a;
  const std::vector<classStarShip*>& namers = winner.armed.empty() ? winner.targets : winner.armed;
  size_t next = 0;
  for (classStarShip* ship : loser.targets) {
    ship->m_lDamage = ship->m_lBaseHitPoints;
    classStarShip* namer = namers.empty() ? nullptr : namers[next++ % namers.size()];
    classStarShip* attackOf = attackerWon ? namer : ship;
    LONG attacks[3] = {};
    if (attackOf != nullptr)
      for (LONG t = 0; t < 3; ++t) attacks[t] = attackOf->GetAttack(t);
    battle::LogExchange(log, battle::kRecordDecided, namer, ship, ship->m_lHitPoints, true, attacks);
  }
  loser.alive = 0;
}

// Neither side can shoot any more: the last shooter with more base hit
// points (the attacker's on equal values, or when the defender's is missing
// or in refit) survives with one hit point, and the other side's remaining
// ships are destroyed.
void BreakTie(CFleet& log, Side& a, Side& d) {
  classStarShip* lastA = a.lastShooter;
  classStarShip* lastD = d.lastShooter;
  const bool attackerSurvives = lastD == nullptr || lastD->m_lRefitTurns > 0 ||
                                (lastA != nullptr && lastD->m_lBaseHitPoints <= lastA->m_lBaseHitPoints);
  Side& winner = attackerSurvives ? a : d;
  Side& loser = attackerSurvives ? d : a;
  classStarShip* survivor = attackerSurvives ? lastA : lastD;
  if (survivor != nullptr) {
    ++survivor->m_lHitPoints;
    --survivor->m_lDamage;
    UndoLatestKill(log.m_BattleLog, survivor);
    if (survivor->m_lHitPoints >= 1) ++winner.alive;
  }
  const LONG noShots[3] = {};
  for (classStarShip* ship : loser.targets) {
    const LONG left = ship->m_lHitPoints;
    ship->m_lDamage = ClampToLong(static_cast<long long>(ship->m_lDamage) + left);
    ship->m_lHitPoints = 0;
    battle::LogExchange(log, battle::kRecordExchange, survivor, ship, left, true, noShots);
    --loser.alive;
  }
}

}  // namespace

// One volley of the shooting side at the other side's target list.
class FleetVolley {
 public:
  FleetVolley(CFleet& log, Side& shooters, Side& targets)
      : m_log(log), m_shooters(shooters), m_targets(targets) {}

  void Fire() {
    if (m_targets.targets.empty()) return;
    m_index = m_shooters.current % m_targets.targets.size();
    m_target = m_targets.targets[m_index];
    if (!Alive(m_target)) return;
    battle::DefencesOf(*m_target, m_targets.defenceAssist, m_defences);
    for (classStarShip* shooter : m_shooters.armed) {
      if (m_over) break;
      FireShooter(*shooter);
    }
    m_shooters.current = m_index;
  }

 private:
  void FireShooter(classStarShip& shooter) {
    m_shooters.lastShooter = &shooter;
    m_damage = 0;
    m_firedAtTarget = false;
    for (LONG& count : m_shots) count = 0;
    LONG bonus[3];
    battle::AttackBonus(shooter, bonus);
    bool bonusUsed[3] = {};
    if (shooter.IsStarbase()) {
      const float attacks[3] = {static_cast<float>(shooter.GetAttack(0)),
                                static_cast<float>(shooter.GetAttack(1)),
                                static_cast<float>(shooter.GetAttack(2))};
      for (int t = 0; t < 3; ++t)
        if (attacks[t] != 0.0f) ++m_shots[t];
      Hit(shooter, classStarShip::FireCombined(attacks, m_defences, m_shooters.accuracy));
    } else {
      std::vector<const CComponentDef*> weapons;
      shooter.GetWeaponOrder(m_defences, weapons);
      for (const CComponentDef* weapon : weapons) {
        if (m_over) return;
        const LONG k = weapon->GetWeaponClass();
        LONG firstBonus = 0;
        if (k >= 0 && k <= 2) {
          ++m_shots[k];
          firstBonus = bonusUsed[k] ? 0 : bonus[k];
          bonusUsed[k] = true;
        }
        Hit(shooter,
            classStarShip::FireWeapon(k, weapon->GetStrength(), firstBonus, m_defences, m_shooters.accuracy));
      }
    }
    if (!m_over && battle::Sum3(m_shooters.attackAssist) > 0.0f) {
      for (int t = 0; t < 3; ++t)
        if (m_shooters.attackAssist[t] != 0.0f) ++m_shots[t];
      Hit(shooter, classStarShip::FireCombined(m_shooters.attackAssist, m_defences, m_shooters.accuracy));
    }
    if (m_firedAtTarget) m_log.LogShot(&shooter, m_target, m_damage, false, m_shots);
  }

  void Hit(classStarShip& shooter, LONG damage) {
    m_firedAtTarget = true;
    if (damage > 0) {
      // Wide sums: saved hit points and damage are outside input.
      damage = std::min(damage, m_target->m_lHitPoints);
      m_target->m_lDamage = ClampToLong(std::min<long long>(
          static_cast<long long>(m_target->m_lDamage) + damage, m_target->CalcMaxHitPoints()));
      m_target->m_lHitPoints -= damage;
      m_damage = ClampToLong(static_cast<long long>(m_damage) + damage);
      if (shooter.HasAbilityFlags(SHIP_ABILITY_VAMPIRE)) {
        // What a vampire deals it regains, up to its maximum.
        const LONG max = shooter.CalcMaxHitPoints();
        shooter.m_lHitPoints = ClampToLong(static_cast<long long>(shooter.m_lHitPoints) + damage);
        shooter.m_lDamage = ClampToLong(static_cast<long long>(shooter.m_lDamage) - damage);
        if (shooter.m_lHitPoints >= max) {
          shooter.m_lHitPoints = max;
          shooter.m_lDamage = 0;
        }
      }
    }
    if (m_target->m_lHitPoints >= 1) return;
    --m_targets.alive;
    if (g_pGalaxy != nullptr)
      g_pGalaxy->Ratings().AddCivStat(shooter.GetOwner(), battle::kStatShipsDestroyed, 1);
    m_log.LogShot(&shooter, m_target, m_damage, true, m_shots);
    m_damage = 0;
    m_firedAtTarget = false;
    for (LONG& count : m_shots) count = 0;
    m_index = (m_index + 1) % m_targets.targets.size();
    m_target = m_targets.targets[m_index];
    if (!Alive(m_target)) {
      m_over = true;
      return;
    }
    battle::DefencesOf(*m_target, m_targets.defenceAssist, m_defences);
  }

  CFleet& m_log;
  Side& m_shooters;
  Side& m_targets;
  size_t m_index = 0;
  classStarShip* m_target = nullptr;
  LONG m_defences[3] = {};
  LONG m_damage = 0;
  LONG m_shots[3] = {};
  bool m_firedAtTarget = false;
  bool m_over = false;
};

void CFleet::LogShot(classStarShip* shooter, classStarShip* target, LONG damage, bool destroyed,
                     const LONG shots[3]) {
  battle::LogExchange(*this, battle::kRecordExchange, shooter, target, damage, destroyed, shots);
}

float CFleet::CalcBattleOdds(classStarShip* enemy) { return classStarShip::CalcBattleOdds(enemy); }

LONG CFleet::Fight(classStarShip* attacker, classStarShip* defender) {
  if (attacker == nullptr || defender == nullptr) return FLEET_BATTLE_UNDECIDED;
  Side a;
  Side d;
  a.lead = attacker;
  d.lead = defender;
  a.accuracy = battle::AccuracyOf(*attacker);
  d.accuracy = battle::AccuracyOf(*defender);
  const bool firstStrike = battle::HasFirstStrike(*attacker);
  attacker->m_BattleLog.clear();
  defender->m_BattleLog.clear();
  m_BattleLog.clear();

  // A knocked-out route freighter defends with what its hull had left.
  for (classStarShip* ship : ShipsOf(defender))
    if (ship->IsOnTradeRoute() && ship->m_lHitPoints < 1)
      ship->m_lHitPoints = ship->m_lBaseHitPoints - ship->m_lBattleStartDamage;
  BuildLists(a);
  BuildLists(d);
  a.experience = attacker->GetAttack(-1) + attacker->GetDefense(-1);
  d.experience = defender->GetAttack(-1) + defender->GetDefense(-1);
  if (a.targets.empty() || d.targets.empty()) return FLEET_BATTLE_UNDECIDED;

  for (Side* side : {&a, &d}) {
    side->lead->GetStarbaseAttackAssist(side->attackAssist);
    side->lead->GetStarbaseDefenseAssist(side->defenceAssist);
    side->morale = side->lead->TileMoraleModifier();
    battle::ApplyMorale(side->defenceAssist, side->morale);
  }
  PrepareSide(a, true);
  PrepareSide(d, false);

  // The courage bonus is worked out and logged; the fleet battle uses it
  // no further.
  LONG totalsA[3];
  LONG totalsD[3];
  CourageTotals(a, totalsA);
  CourageTotals(d, totalsD);
  classCivilization* civA = attacker->GetOwnerCiv();
  classCivilization* civD = defender->GetOwnerCiv();
  const LONG courageA = civA != nullptr ? civA->Ships().CalcCourageBonus(totalsD[0], totalsD[1], totalsD[2],
                                                                         totalsA[0], totalsA[1], totalsA[2])
                                        : 0;
  const LONG courageD = civD != nullptr ? civD->Ships().CalcCourageBonus(totalsA[0], totalsA[1], totalsA[2],
                                                                         totalsD[0], totalsD[1], totalsD[2])
                                        : 0;
  DebugMessage("***Attacker %s has courage bonus %ld\n***Defender %s has courage bonus %ld.",
               civA != nullptr ? civA->Banner().m_DisplayName.c_str() : "", static_cast<long>(courageA),
               civD != nullptr ? civD->Banner().m_DisplayName.c_str() : "", static_cast<long>(courageD));

  bool decided = false;
  if (!a.armed.empty() || !d.armed.empty()) {
    LONG round = 1;
    for (; round <= kLastRound; ++round) {
      FleetVolley(*this, a, d).Fire();
      if (firstStrike && round == 1) {
        DropDead(d.armed);
        DropDead(d.targets);
      }
      FleetVolley(*this, d, a).Fire();
      for (Side* side : {&a, &d}) {
        DropDead(side->armed);
        DropDead(side->targets);
      }
      // Fire goes on at the first ship left of each list.
      a.current = 0;
      d.current = 0;
      if (a.armed.empty() && d.armed.empty()) break;
      if (a.alive < 1 || d.alive < 1) {
        decided = true;
        break;
      }
    }
    if (round > kLastRound) {
      DecideByStrength(*this, a, d);
    } else if (!decided) {
      BreakTie(*this, a, d);
    }
  }

  // A removed route freighter is lost, whatever the rounds left it.
  for (classStarShip* ship : d.fighters)
    if (ship->IsOnTradeRoute() && ship->IsRemoved()) {
      --d.alive;
      --ship->m_lHitPoints;
    }
  std::reverse(m_BattleLog.begin(), m_BattleLog.end());
  // The survivors learn from the other side's strength; the fallen end at
  // their full damage, and every fighter's hit points follow its damage.
  auto survived = [](const classStarShip* ship) { return Alive(ship) && battle::HitPointsLeft(*ship) >= 1; };
  for (classStarShip* ship : a.fighters)
    if (survived(ship)) ship->AddExperience(d.experience);
  for (classStarShip* ship : d.fighters)
    if (survived(ship)) ship->AddExperience(a.experience);
  for (Side* side : {&a, &d})
    for (classStarShip* ship : side->fighters) {
      if (ship->IsRemoved()) continue;
      if (battle::HitPointsLeft(*ship) < 1) ship->m_lDamage = ship->CalcMaxHitPoints();
      ship->m_lHitPoints = std::max<LONG>(ship->CalcMaxHitPoints() - ship->m_lDamage, 0);
    }
  if (a.alive < 1) {
    attacker->m_lHitPoints = 0;
    return FLEET_BATTLE_ATTACKER_LOST;
  }
  if (d.alive < 1) {
    defender->m_lHitPoints = 0;
    return FLEET_BATTLE_DEFENDER_LOST;
  }
  return FLEET_BATTLE_UNDECIDED;
}
