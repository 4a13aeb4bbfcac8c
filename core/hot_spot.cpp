#include "core/hot_spot.h"

// Last: poisons the calls the game must not make.
#include "platform/safeguards.h"

HotSpotMouseCallback g_pHotSpotMouseCallback = nullptr;
void HotSpotSetMouseSet(HotSpotMouseCallback callback) { g_pHotSpotMouseCallback = callback; }
