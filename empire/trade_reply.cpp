// The partner's side of a negotiation on the trade screen: its answer to
// each topic and its own proposals.
#include "empire/trade_deal.h"

#include "core/game_state_lock.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "platform/crt_rand.h"

// The answers are filled by the next change; until then the partner says
// nothing and changes nothing.
TradePartnerReply TradeDeal::PartnerReply() { return TradePartnerReply(); }
