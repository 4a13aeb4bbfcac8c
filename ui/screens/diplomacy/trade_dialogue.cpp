// The conversation of the trade window: the phrases of both voices, the
// player's line and the partner's line after every change of the offers.
#include <string>

#include "core/string_table.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "ui/screens/diplomacy/trade_wnd.h"

// The phrases are filled by the next change; until then every line is
// empty.
std::string CTradeWnd::GetPhrase(const std::string& key, int channel) {
  (void)key;
  (void)channel;
  return std::string();
}

void CTradeWnd::ShowPhrase(const char* objId, const std::string& key, int channel) {
  (void)objId;
  (void)key;
  (void)channel;
}

void CTradeWnd::DescribeOfferList(std::string& out, int side) const {
  (void)side;
  out.clear();
}

void CTradeWnd::ComposePlayerLine(const std::string& key, bool opener, bool summary) {
  (void)key;
  (void)opener;
  (void)summary;
}

void CTradeWnd::ChoosePlayerLine() {}

// The lines are chosen by the next change; until then the partner's verdict
// only colours the player's line.
void CTradeWnd::UpdateOffer() {
  SyncDealFromRows();
  m_deal.flags &= ~TRADE_FLAG_PEACE;
  if (m_deal.Empty()) {
    SetLineColour(0);
    return;
  }
  const TradeOfferVerdict verdict = EvaluateOffer(nullptr, nullptr, nullptr);
  SetLineColour(verdict == TRADE_VERDICT_ACCEPTED ? 1 : verdict == TRADE_VERDICT_NOTHING ? 0 : 2);
}
