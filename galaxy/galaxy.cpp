#include "galaxy/galaxy.h"

#include "platform/safeguards.h"

classGalaxy* g_pGalaxy = nullptr;
ULONG g_ulLocalPlayerID = 0;
ULONG g_ulViewedPlayerID = CIV_SLOT_NONE;
bool g_bAITestMode = false;

classGalaxy::classGalaxy() = default;

classGalaxy::~classGalaxy() = default;
