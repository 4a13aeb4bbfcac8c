/*
 * Allocates an empire's message and trade-good slot arrays at full size on construction; their
 * unique_ptr members free them on destruction.
 */
#include "empire/civilization.h"

#include "data/empire_records.h"
#include "data/planet_improvement.h"
#include "objects/spy_agent.h"
#include "platform/safeguards.h"

classCivilization::classCivilization()
    : m_Messages(std::make_unique<ONNMessage[]>(NUM_MESSAGE_SLOTS)),
      m_TradeGoods(std::make_unique<classTradeGoodSlot[]>(NUM_TRADE_GOOD_SLOTS)) {}

classCivilization::~classCivilization() = default;
