#include "galaxy/galaxy.h"

#include "data/game_definitions.h"
#include "platform/safeguards.h"

classGalaxy* g_pGalaxy = nullptr;
ULONG g_ulLocalPlayerID = 0;
ULONG g_ulViewedPlayerID = CIV_SLOT_NONE;
bool g_bAITestMode = false;

classGalaxy::classGalaxy() : m_pDefinitions(std::make_unique<CGameDefinitions>()) {}

classGalaxy::~classGalaxy() = default;

CGameDefinitions* GetGameDefinitions() { return g_pGalaxy ? &g_pGalaxy->Definitions() : nullptr; }

GalaxyScope::GalaxyScope() : GalaxyScope(*new classGalaxy()) { m_pOwned.reset(m_pGalaxy); }

GalaxyScope::GalaxyScope(classGalaxy& galaxy)
    : m_pGalaxy(&galaxy),
      m_pPrevious(g_pGalaxy),
      m_ulPreviousLocal(g_ulLocalPlayerID),
      m_ulPreviousViewed(g_ulViewedPlayerID),
      m_bPreviousAITestMode(g_bAITestMode) {
  g_pGalaxy = m_pGalaxy;
}

GalaxyScope::~GalaxyScope() {
  // The previous galaxy is back before an owned one is destroyed (after this
  // body): a galaxy's destruction never reaches for g_pGalaxy.
  g_pGalaxy = m_pPrevious;
  g_ulLocalPlayerID = m_ulPreviousLocal;
  g_ulViewedPlayerID = m_ulPreviousViewed;
  g_bAITestMode = m_bPreviousAITestMode;
}
