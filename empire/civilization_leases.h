// CivLeases: leases and running payments.
//
// Reached as classCivilization::Leases(); its state lives in the classCivilization object.
//
//
// A purchase paid in one of four plans: all at once (plan 0) or a smaller
// price now and a payment every turn for a number of turns (plans 1..3,
// cheaper now, dearer over time). The empire owns its leases; the turn
// counts them down (UpdateLeases) and their payments are an expense.
#pragma once

#include <memory>

#include "core/owned_list.h"
#include "data/empire_records.h"
#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class CivLeases : public CivPart {
 public:
  // The two lease lists (bought leases, running payments).
  KXOwnedList<classLease> m_Leases;
  KXOwnedList<classLease> m_Agreements;

  LONG m_LeaseCommitted = 0;

  // Fills price, payment and turns of a plan 0..3 for an amount of BC; a
  // plan outside leaves the lease as it was. The InterestRates ability
  // (held to -99..100) shortens or lengthens the terms.
  void CalcLeasePlan(DWORD amount, LONG plan, classLease& lease);
  // Makes a lease of plan 1..4 (the plan index + 1) for the amount, named
  // after the bought item when given, and registers it. The price.
  LONG AddLease(LONG plan, DWORD amount, const char* name);
  // Charges the lease's price (whatever the treasury holds: a lease may
  // bring debt), counts its payments for the statistics and takes it over.
  // The price; -1 for none.
  LONG RegisterLease(classLease* lease);
  // Pays the rest of a lease of this empire at once (payment x turns left)
  // and hands the lease back to the caller, who frees it. When the treasury
  // cannot pay, the player is told and nothing changes (null), as for a
  // lease that is not this empire's.
  std::unique_ptr<classLease> PayOffLease(classLease* lease);
  const KXOwnedList<classLease>& GetLeases() const { return m_Leases; }
  // m_LeasePayments = the payments of every lease.
  void RecalcLeasePayments();

 private:
  friend class CivilizationState;
  explicit CivLeases(classCivilization& civ);
  ~CivLeases();
};
