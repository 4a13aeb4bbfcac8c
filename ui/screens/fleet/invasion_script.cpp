#include "ui/screens/fleet/invasion_script.h"

#include <algorithm>
#include <iterator>

#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kTurretWorth = 2500;
constexpr LONG kCarrierWorth = 500;
constexpr LONG kTankWorth = 100;
constexpr LONG kSoldierWorth = 5;
// Volleys of a fiftieth of all losses.
constexpr long long kVolleysWanted = 50;

// A draw of 0 .. n-1 from the calling stream; 0 for n below 1.
long long ScriptDraw(long long n) { return n > 0 ? static_cast<long long>(crt_rand()) % n : 0; }

// A uniformly drawn living unit's index.
int AnyUnit(const std::map<int, LONG>& units) {
  auto it = units.begin();
  std::advance(it, ScriptDraw(static_cast<long long>(units.size())));
  return it->first;
}

// The unit a draw of the remaining losses falls on, walking the units in
// index order and taking each one's hit points off the draw.
int UnitOfDraw(const std::map<int, LONG>& units, long long remaining) {
  long long draw = ScriptDraw(remaining);
  for (const auto& [index, hitPoints] : units) {
    if (draw < hitPoints) return index;
    draw -= hitPoints;
  }
  return units.rbegin()->first;
}

}  // namespace

std::vector<InvasionUnitPlan> PlanInvasionUnits(LONG troops, bool turretsAllowed) {
  std::vector<InvasionUnitPlan> out;
  long long remaining = troops;
  while (remaining > 0) {
    const long long r = ScriptDraw(100);
    InvasionUnitPlan unit;
    if (turretsAllowed && remaining > kTurretWorth) {
      unit = {kInvasionTurret, kTurretWorth, 0.0f};
    } else if (remaining > kCarrierWorth && r < 50) {
      unit = {kInvasionCarrier, kCarrierWorth, static_cast<float>(1 + ScriptDraw(3))};
    } else if (remaining > kTankWorth && r < 80) {
      unit = {kInvasionTank, kTankWorth, static_cast<float>(4 + ScriptDraw(3))};
    } else {
      unit = {kInvasionSoldier, static_cast<LONG>(std::min<long long>(remaining, kSoldierWorth)),
              static_cast<float>(7 + ScriptDraw(3))};
    }
    remaining -= unit.worth;
    out.push_back(unit);
  }
  return out;
}

int InvasionKindOfSpeed(float speed) {
  if (speed == 0.0f) return kInvasionTurret;
  if (speed < 4.0f) return kInvasionCarrier;
  if (speed < 7.0f) return kInvasionTank;
  return kInvasionSoldier;
}

std::vector<InvasionUnitSpot> PlaceInvasionUnits(const std::vector<float>& speeds,
                                                 const float (&width)[kInvasionUnitKinds],
                                                 const float (&depth)[kInvasionUnitKinds], bool defender) {
  int count[kInvasionUnitKinds] = {};
  for (float speed : speeds) ++count[InvasionKindOfSpeed(speed)];
  float rowX[kInvasionUnitKinds] = {};
  float rowZ[kInvasionUnitKinds] = {};
  float before = 0.0f;  // the rows nearer the edge, with their gaps
  for (int k = 0; k < kInvasionUnitKinds; ++k) {
    // A kind without units counts with depth 0.
    const float d = count[k] > 0 ? depth[k] : 0.0f;
    const float w = count[k] > 0 ? width[k] : 0.0f;
    rowX[k] = defender ? 487.5f - d / 2.0f - before : -487.5f + d / 2.0f + before;
    rowZ[k] = -133.33333f - (w * 1.75f + 7.5f) * static_cast<float>(count[k] - 1) * 0.5f;
    before += d + 40.0f;
  }
  std::vector<InvasionUnitSpot> spots(speeds.size());
  for (std::size_t i = speeds.size(); i-- > 0;) {
    const int k = InvasionKindOfSpeed(speeds[i]);
    spots[i].x = rowX[k] + static_cast<float>(ScriptDraw(15));
    spots[i].z = rowZ[k];
    rowZ[k] += static_cast<float>(ScriptDraw(15)) + width[k] * 1.75f;
  }
  return spots;
}

std::deque<InvasionVolley> BuildInvasionVolleys(std::map<int, LONG> attackerUnits,
                                                std::map<int, LONG> defenderUnits, LONG attackerLosses,
                                                LONG defenderLosses, bool defenderWon) {
  std::deque<InvasionVolley> volleys;
  // A: what the defender still deals to the attacker; D: what the attacker
  // still deals to the defender. Signed 64 bits: a side never goes below 0.
  long long a = std::max<LONG>(attackerLosses, 0);
  long long d = std::max<LONG>(defenderLosses, 0);
  if (a + d == 0) return volleys;
  const long long chunk = std::max<long long>((a + d) / kVolleysWanted, 1);
  const long long p = d * 10000 / (a + d);
  // One point is kept back for the winner's last shot, when the winner has
  // one to deal.
  bool lastShotKept = false;
  if (defenderWon && a > 0) {
    --a;
    lastShotKept = true;
  } else if (!defenderWon && d > 0) {
    --d;
    lastShotKept = true;
  }
  while (a > 0 || d > 0) {
    const bool attackerCan = d > 0 && !attackerUnits.empty();
    const bool defenderCan = a > 0 && !defenderUnits.empty();
    if (!attackerCan && !defenderCan) break;
    bool attackerFires = a < 1 || (d != 0 && ScriptDraw(10000) <= p);
    // A side that cannot fire hands the volley to the other.
    if (attackerFires && !attackerCan) attackerFires = false;
    if (!attackerFires && !defenderCan) attackerFires = true;
    std::map<int, LONG>& shooters = attackerFires ? attackerUnits : defenderUnits;
    std::map<int, LONG>& targets = attackerFires ? defenderUnits : attackerUnits;
    long long& remaining = attackerFires ? d : a;
    InvasionVolley volley;
    volley.attackerFires = attackerFires;
    volley.shooter = AnyUnit(shooters);
    long long damage = std::min(chunk, remaining);
    if (targets.empty()) {
      volley.target = -1;
    } else {
      volley.target = UnitOfDraw(targets, remaining);
      LONG& hitPoints = targets[volley.target];
      damage = std::min<long long>(damage, hitPoints);
      hitPoints -= static_cast<LONG>(damage);
      if (hitPoints <= 0) targets.erase(volley.target);
    }
    volley.damage = static_cast<LONG>(damage);
    remaining -= damage;
    volleys.push_back(volley);
    if (a == 0 && d == 0 && lastShotKept) {
      lastShotKept = false;
      if (defenderWon)
        a = 1;
      else
        d = 1;
    }
  }
  return volleys;
}
