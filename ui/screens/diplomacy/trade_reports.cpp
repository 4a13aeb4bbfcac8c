// The video area of the trade window: the partner's movie or picture, and
// the five reports about the partner shown in its place.
#include <string>

#include "core/string_table.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "ui/screens/diplomacy/trade_wnd.h"

// The video and the reports are filled by the next change; until then the
// area shows what the window's package put there.
void CTradeWnd::PlayPartnerVideo() {}

void CTradeWnd::ShowReport() {}
