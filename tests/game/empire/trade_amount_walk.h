// The amount popup's search as a plain walk, one amount at a time: from the
// amount down to 2 or up to the maximum, by the verdict with the money row.
// The oracle the bisection of FindAcceptableAmount is checked and timed
// against (tests and the amount-search benchmark). Header only.
#pragma once

#include <algorithm>
#include <vector>

#include "empire/trade_deal.h"

namespace qvtest {

inline LONG WalkAcceptableAmount(TradeDeal& deal, LONG amount, LONG maximum, LONG giver) {
  if (amount > maximum) amount = maximum;
  const std::vector<TradeItem> kept = deal.OfferOf(giver);
  deal.SetAmountItem(giver, TRADE_MONEY_ID, amount, "");
  const TradeOfferVerdict r0 = EvaluateOffer(deal, nullptr, nullptr, nullptr);
  deal.RemoveItem(giver, TRADE_ITEM_MONEY, TRADE_MONEY_ID);
  DWORD G = 0;
  DWORD C = 0;
  EvaluateOffer(deal, nullptr, &G, &C);
  deal.OfferOf(giver) = kept;
  const bool playerGives = giver == deal.localSlot;
  const auto accepts = [&](LONG a) {
    const ULONGLONG v = ValueOfMoney(deal, a, giver);
    const DWORD gain = playerGives ? static_cast<DWORD>(std::min<ULONGLONG>(G + v, 0xFFFFFFFFull)) : G;
    const DWORD cost = playerGives ? C : static_cast<DWORD>(std::min<ULONGLONG>(C + v, 0xFFFFFFFFull));
    return EvaluateWithTotals(deal, gain, cost) == TRADE_VERDICT_ACCEPTED;
  };
  if (r0 == TRADE_VERDICT_ACCEPTED && playerGives) {
    for (LONG a = amount; a > 1; --a)
      if (!accepts(a)) return a + 1;
  } else if (r0 == TRADE_VERDICT_ACCEPTED) {
    for (LONG a = amount; a <= maximum; ++a)
      if (!accepts(a)) return a - 1;
  } else if (r0 == TRADE_VERDICT_REFUSED && playerGives) {
    for (LONG a = amount; a <= maximum; ++a)
      if (accepts(a)) return a;
  } else if (r0 == TRADE_VERDICT_REFUSED) {
    for (LONG a = amount; a > 1; --a)
      if (accepts(a)) return a;
  }
  return amount;
}

}  // namespace qvtest
