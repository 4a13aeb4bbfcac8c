#include "galaxy/galaxy.h"

#include "data/game_definitions.h"
#include "data/high_score.h"
#include "data/planet_imp_database.h"
#include "data/political_party.h"
#include "data/random_event_type.h"
#include "data/rz_issue.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "data/star_types.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

classGalaxy* g_pGalaxy = nullptr;
ULONG g_ulLocalPlayerID = 0;
ULONG g_ulViewedPlayerID = CIV_SLOT_NONE;
bool g_bAITestMode = false;

classGalaxy::classGalaxy() : m_pDefinitions(std::make_unique<CGameDefinitions>()) {}

classGalaxy::~classGalaxy() {
  // The map objects and the empires hold placed and completed improvements,
  // whose definition records live in the improvement database: they go
  // first, while the database and the definitions they point into still
  // stand. The other tables go with their members afterwards.
  KillGalaxyObjects();
}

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
