// CivTreasury: the treasury, income and expenses.
//
// Reached as classCivilization::Treasury(); its state lives in the classCivilization object.
//
//
// Every figure is whole BC. Each Calc* computes its term and refreshes its
// cached field, so screens and the AI call the operation for a fresh
// value. Sums are made in 64 bits and held to the 32-bit range where they
// are stored, so no long game wraps a treasury from rich to bankrupt.
#pragma once

#include <string>
#include <vector>

#include "data/game_types.h"
#include "empire/civilization_topics.h"
#include "objects/object_types.h"
#include "platform/win_types.h"

class classColony;

class CivTreasury : public CivPart {
 public:
  // 25 or more turns in debt.
  bool IsDeepInDebt() const { return m_DebtTurns >= DEEP_DEBT_TURNS; }

  LONG GetTreasury() const { return m_Treasury; }

  // Treasury and the turn's money.
  LONG m_Treasury = 0;
  LONG m_DebtTurns = 0;
  LONG m_SpendingShare[3] = {33, 33, 34};
  LONG m_TaxRate = 33;
  LONG m_SpendingRate = 67;
  // The 40-byte economy block: ten words saved together. The rules read
  // two of them: each combat level adds 10 % to the attack and the defence
  // of the empire's ships, each economy level 10 % to its colonies' taxes.
  LONG m_CombatLevel = 0;
  LONG m_EconomyLevel = 0;
  LONG m_EconomyBlockRest[8] = {};
  LONG m_LeasePayments = 0;
  LONG m_AgreementTotal = 0;
  LONG m_ColonyIncome = 0;
  LONG m_Expenses = 0;
  LONG m_GrossIncome = 0;
  LONG m_OtherIncome = 0;
  LONG m_ChargesNegated = 0;

  LONG m_DestabilizationPercent[NUM_CIV_SLOTS] = {};

  LONG m_DestabilizationPoints[NUM_CIV_SLOTS] = {};

  LONG m_DestabilizationTotal = 0;

  LONG m_EconomicOutput = 0;

  LONG m_BonusUpkeep = 0;
  LONG m_MilitaryExpenses = 0;
  LONG m_SocialExpenses = 0;
  LONG m_ResearchExpenses = 0;
  LONG m_FurtherTotals[3] = {};

  SHORT m_AvgNetIncome = 0;
  LONG m_BestNetIncome = 0;
  SHORT m_BestNetIncomeYear = 0;
  std::string m_BestNetIncomeMonth;

  SHORT m_AvgTaxRate = 0;

  LONG m_TradeIncome = 0;

  // The one door for money: purchases, sales, events, deals. The new
  // treasury, held to the 32-bit range.
  LONG AddTreasury(LONGLONG amount);
  // The colonies' taxes ("TaxIncome"), stored in m_ColonyIncome.
  LONG CalcColonyIncome();
  // The upkeep of every live ship that pays it ("ShipMaintenance").
  LONG CalcShipMaintenance();
  // 5 BC for every live starbase ("StarbaseMaint").
  LONG CalcStarbaseMaintenance();
  // The colonies' improvement and population upkeep ("ColonyMaintenance");
  // a good empire's five most populous colonies keep their initial colony
  // for free.
  LONG CalcColonyMaintenance();
  // The empire's five most populous colonies, largest first (equal
  // populations in table order): the colonies whose initial colony a good
  // empire keeps for free. Changes nothing.
  std::vector<const classColony*> MostPopulousColonies() const;
  // Whether the colony is one of MostPopulousColonies. The planet screen's
  // maintenance asks the same rule as the treasury, so the two agree.
  bool IsAmongMostPopulousColonies(const classColony* colony) const;
  // "Tourism": the galaxy's population times the territory and the
  // temples' terms.
  LONG CalcTempleIncome();
  // One temple's share of tourism at the territory percent.
  LONG CalcTempleTerm(const char* name, LONG territory);
  // An evil empire's protection money: 1 BC per foreign freighter on a
  // trade route in its zone of control.
  LONG CalcProtectionMoneyIncome();
  // "TributeIncome": positive running payments, the senate's income and
  // protection money; stored in m_OtherIncome.
  LONG CalcOtherIncome();
  // The senate's income of a member.
  LONG CalcLawIncome();

  // Gross income: taxes, trade, tribute and tourism; with
  // INCOME_WITHOUT_SHARE that sum, unstored; else with the economy-sharing
  // treaties' share, stored in m_GrossIncome.
  LONG CalcIncome(LONG flags);
  // Economy share + colony income + trade income, stored in m_EconomicOutput.
  LONG CalcEconomicOutput();
  // Every colony refreshed and the expense total, stored in m_Expenses.
  LONG CalcExpenses();
  // The charges term: negative running payments and the senate's charges;
  // -C is stored in m_ChargesNegated.
  LONG CalcCharges();
  LONG GetNetIncome() const { return ClampToLong(static_cast<LONGLONG>(m_GrossIncome) - m_Expenses); }
  // The senate's charges and receipts. CalcPlanetTax(toward) is this
  // empire's tax for its planets in another's zone of control (-1: every
  // one's; a slot: that member's only).
  LONG CalcWarTax();
  LONG CalcPlanetTax(LONG toward);
  LONG CalcStarbaseTaxPaid();
  LONG CalcStarbaseTaxReceived();
  LONG CalcPlanetTaxReceived();
  // Destabilization spending against a slot, or against every slot for -1
  // (stored in m_DestabilizationTotal); none while the income is negative.
  LONG CalcDestabilization(LONG slot);
  LONG GetDestabilizationPercent(LONG slot) const;
  // Held to 0..25; slots outside 0..35 are ignored.
  void SetDestabilizationPercent(LONG slot, LONG percent);

  // The turn's money: income, expenses, espionage money, the treasury, the
  // debt floor of easy games, the first-debt events, the income statistics.
  void ProcessTurnMoney();

 private:
  friend class CivilizationState;
  explicit CivTreasury(classCivilization& civ);
  ~CivTreasury();

  // The turn of espionage money: points toward every slot, destabilization
  // points, and an agent once the money reaches its cost.
  void RunEspionageMoney();
};
