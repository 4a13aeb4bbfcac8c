#include "galaxy/galaxy.h"

#include "platform/safeguards.h"

classGalaxy* g_pGalaxy = nullptr;
ULONG g_ulLocalPlayerID = 0;

classGalaxy::classGalaxy() = default;

classGalaxy::~classGalaxy() = default;
