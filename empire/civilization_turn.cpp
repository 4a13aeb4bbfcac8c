// The empire's own steps of the start of a turn: leases and running
// payments, the automatic orders of the local player's ships and the debt
// counter. The galaxy runs them in its turn order (EndTurnForCivs).
#include "empire/civilization_turn.h"

#include "data/empire_records.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_objects.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

// Sums the per-turn payments of every record and counts each running term
// down, then drops the records whose term ran out, and those drop() names.
// The sum is taken before anything is dropped.
template <typename Drop>
LONG AgeLeaseList(KXOwnedList<classLease>& list, Drop drop) {
  LONG total = 0;
  for (classLease* lease = list.First(); lease != nullptr; lease = list.Next(lease)) {
    total += lease->m_PerTurnPayment;
    if (lease->m_Turns > 0) --lease->m_Turns;
  }
  for (classLease* lease = list.First(); lease != nullptr;) {
    classLease* next = list.Next(lease);
    if (lease->m_Turns == 0 || drop(*lease)) {
      list.Remove(lease);
      delete lease;
    }
    lease = next;
  }
  return total;
}

}  // namespace

void CivTurnUpkeep::UpdateLeases() {
  Civ().Treasury().m_LeasePayments = AgeLeaseList(Civ().Leases().m_Leases, [](const classLease&) { return false; });
}

void CivTurnUpkeep::UpdatePayments() {
  Civ().Treasury().m_AgreementTotal = AgeLeaseList(Civ().Leases().m_Agreements, [](const classLease& payment) {
    const classCivilization* other =
        g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(static_cast<ULONG>(payment.m_Partner)) : nullptr;
    return other != nullptr && other->Banner().m_Eliminated != 0;
  });
}

void CivTurnUpkeep::RenewAutomaticOrders() {
  if (g_pGalaxy == nullptr) return;
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;) {
    // The next one first: renewing an order may not unlink the ship, but it
    // may reach further down the list.
    auto* next = static_cast<classStarShip*>(ship->GetNext());
    if (ship->GetOwner() == Civ().m_PlayerID && !ship->IsOnTradeRoute()) ship->ContinueAutoMode();
    ship = next;
  }
}

void CivTurnUpkeep::UpdateDebtTurns() {
  if (Civ().Treasury().m_Treasury < 0) {
    ++Civ().Treasury().m_DebtTurns;
  } else if (Civ().Treasury().m_DebtTurns > 10) {
    Civ().Treasury().m_DebtTurns = 10;
  } else if (Civ().Treasury().m_DebtTurns > 0) {
    --Civ().Treasury().m_DebtTurns;
  }
}
