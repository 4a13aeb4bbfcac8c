// CivTurnUpkeep: the empire's own steps of the start of a turn.
//
// Reached as classCivilization::TurnUpkeep(); its state lives in the classCivilization object.
#pragma once

#include "empire/civilization_topics.h"

class CivTurnUpkeep : public CivPart {
 public:
  // Over the bought leases (running payments): sums every record's payment
  // and counts each running term down by one, then drops the records whose
  // term ran out. The sum, taken before anything is dropped, becomes
  // m_LeasePayments (m_AgreementTotal). A payment whose other party is
  // eliminated goes too, whatever its term; it still counts this turn.
  void UpdateLeases();
  void UpdatePayments();
  // The local player's ships that serve no trade route renew their
  // automatic orders.
  void RenewAutomaticOrders();
  // The debt counter: +1 while the treasury is below 0; else 1..10 count
  // down by one and anything larger drops to 10.
  void UpdateDebtTurns();

 private:
  friend class CivilizationState;
  explicit CivTurnUpkeep(classCivilization& civ);
  ~CivTurnUpkeep();
};
