#include "galaxy/galaxy.h"

#include <atomic>

#include "core/debug_log.h"
#include "core/ini_file.h"
#include "data/campaign.h"
#include "data/game_definitions.h"
#include "data/high_score.h"
#include "data/planet_imp_database.h"
#include "data/political_party.h"
#include "data/random_event_type.h"
#include "data/rz_issue.h"
#include "data/scenario.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "data/star_types.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "empire/phrase_database.h"
#include "flow/game_session.h"
#include "galaxy/story_log.h"
#include "galaxy/turn_event_log.h"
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

namespace {

// A change of the game mode loads the definitions of the data set the mode
// plays with into the galaxy in use.
void SwitchDataSet(GameDataSet dataSet) {
  if (g_pGalaxy != nullptr) g_pGalaxy->LoadMods(dataSet == GameDataSet::OnlineRanked);
}

// Galaxies alive: the switch stays installed while there is one.
std::atomic<int> g_LivingGalaxies{0};

}  // namespace

classGalaxy::classGalaxy()
    : m_pDefinitions(std::make_unique<CGameDefinitions>()), m_pPhrases(std::make_unique<CPhraseDatabase>()) {
  m_pAIWorker = std::make_unique<CAIWorker>(*this);
  // The tables, lists, counters, the special race slots, the score ranks
  // and the cached technology identifiers (-1 until the technologies load)
  // start empty from their initialisers; what follows reads the preferences
  // and sets what a first game expects.
  m_lAutoTurn = GetPreferenceInt("GameOptions", "AutoTurn", 0);
  m_lAutoFocus = GetPreferenceInt("GameOptions", "AutoFocus", 1);
  m_lAutoSelectShip = 1;
  m_lAIMaxCPU = 0;
  m_lInvalidRaceData = 0;
  ClearGalaxy();
  if (g_LivingGalaxies++ == 0) CGameSession::SetDataSetSwitch(&SwitchDataSet);
}

classGalaxy::~classGalaxy() {
  DebugMessage("Killing Galaxy");
  // The workers stop and the map objects and empires go while the
  // definitions they point into (improvement records, designs, styles)
  // still stand; those go with their members below, in reverse order.
  KillGalaxyObjects();
  ClearDataDefinitions();
  DebugMessage("Killing Galaxy: Completed");
  if (--g_LivingGalaxies == 0) CGameSession::SetDataSetSwitch(nullptr);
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
  // The previous galaxy is back before an owned one is destroyed: a
  // galaxy's destruction never reaches for g_pGalaxy. Its clearing leaves
  // nobody the local player, so the slot globals come back after it.
  g_pGalaxy = m_pPrevious;
  m_pOwned.reset();
  g_ulLocalPlayerID = m_ulPreviousLocal;
  g_ulViewedPlayerID = m_ulPreviousViewed;
  g_bAITestMode = m_bPreviousAITestMode;
}
