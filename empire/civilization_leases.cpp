// Leases: a purchase paid over time. The four payment plans, taking a
// lease, paying one off early, and the per-turn payments they add up to.
#include "empire/civilization_leases.h"

#include <cmath>

#include "core/edition.h"
#include "core/game_state_lock.h"
#include "data/empire_records.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_settings.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// The interest-rate ability is held to this range: at 100 a lease runs 0
// turns, at -99 nearly twice its length.
constexpr LONG kMinInterestRates = -99;
constexpr LONG kMaxInterestRates = 100;

LONG Trunc(double value) { return TruncToLong(value); }

bool IsInList(const KXOwnedList<classLease>& list, const classLease* lease) {
  for (const classLease* node = list.First(); node != nullptr; node = list.Next(node))
    if (node == lease) return true;
  return false;
}

}  // namespace

void CivLeases::CalcLeasePlan(DWORD amount, LONG plan, classLease& lease) {
  if (plan < 0 || plan >= NUM_LEASE_PLANS) return;
  const LONG g = Trunc(std::pow(static_cast<double>(amount), 1.1));
  LONG rates = Civ().Abilities().GetAbility(ABILITY_INTEREST_RATES);
  if (rates < kMinInterestRates) rates = kMinInterestRates;
  if (rates > kMaxInterestRates) rates = kMaxInterestRates;
  // Single precision, as the plans have always been priced: 100 x 0.01 is
  // exactly 1 only in float.
  const float h = static_cast<float>(100 - rates) * 0.01f;
  const double d = g_pGalaxy != nullptr ? static_cast<double>(g_pGalaxy->Settings().m_lDifficulty) : 0.0;
  const double gd = static_cast<double>(g);

  LONG price = 0;
  LONG payment = 0;
  LONG turns = 0;
  switch (plan) {
    case 0:
      price = ClampToLong(6LL * g);
      break;
    case 1:
      price = ClampToLong(4LL * g);
      payment = g / 5 + 1;
      turns = Trunc(static_cast<float>(Trunc(std::pow(gd, 0.61))) * h);
      break;
    case 2:
      price = ClampToLong(2LL * g + 50);
      payment = Trunc(std::sqrt(gd + 1.0) * 3.0 + 2.0);
      turns = Trunc(static_cast<float>(Trunc(std::pow(gd, 0.6) + std::sqrt(d + 1.0) + 10.0)) * h);
      break;
    default:
      price = ClampToLong(static_cast<LONGLONG>(g) + 50);
      payment = Trunc(std::pow(gd, 0.55) + 1.0);
      turns =
          Trunc(static_cast<float>(Trunc(std::sqrt(100.0 * d + 1.0) + 1.5 * std::pow(gd, 0.8) + 20.0)) * h);
      break;
  }
  lease.m_Price = price;
  lease.m_PerTurnPayment = payment;
  lease.m_Turns = turns;
}

LONG CivLeases::AddLease(LONG plan, DWORD amount, const char* name) {
  if (IsBaseEdition()) {
    // The base game has no leases: the purchase is paid at once, at the
    // price of the first plan.
    classLease whole;
    CalcLeasePlan(amount, 0, whole);
    GameStateGuard guard;
    Civ().Treasury().AddTreasury(-whole.m_Price);
    return whole.m_Price;
  }
  auto* lease = new classLease();
  CalcLeasePlan(amount, plan - 1, *lease);
  if (name != nullptr) lease->m_Name = name;
  return RegisterLease(lease);
}

LONG CivLeases::RegisterLease(classLease* lease) {
  if (lease == nullptr) return -1;
  if (IsBaseEdition()) {
    // No lease is kept in the base game; the one handed over is freed.
    delete lease;
    return -1;
  }
  // The player's purchase: the AI worker charges treasuries under this lock
  // too (its help and tribute rules), so the two never interleave.
  GameStateGuard guard;
  // The price is charged whatever the treasury holds: a lease may bring debt.
  Civ().Treasury().AddTreasury(-lease->m_Price);
  m_LeaseCommitted = ClampToLong(static_cast<LONGLONG>(m_LeaseCommitted) +
                                 static_cast<LONGLONG>(lease->m_PerTurnPayment) * lease->m_Turns);
  m_Leases.Append(lease);
  return lease->m_Price;
}

std::unique_ptr<classLease> CivLeases::PayOffLease(classLease* lease) {
  GameStateGuard guard;  // a purchase of the player, as RegisterLease
  if (lease == nullptr || !IsInList(m_Leases, lease)) return nullptr;
  const LONGLONG cost = static_cast<LONGLONG>(lease->m_PerTurnPayment) * lease->m_Turns;
  if (Civ().Treasury().m_Treasury < cost) {
    UILeasePayoffTooHigh();
    return nullptr;
  }
  Civ().Treasury().AddTreasury(-cost);
  m_Leases.Remove(lease);
  UIRequestTreasuryUpdate();
  return std::unique_ptr<classLease>(lease);
}

void CivLeases::RecalcLeasePayments() {
  LONGLONG sum = 0;
  for (const classLease* lease = m_Leases.First(); lease != nullptr; lease = m_Leases.Next(lease))
    sum += lease->m_PerTurnPayment;
  Civ().Treasury().m_LeasePayments = ClampToLong(sum);
}
