// Emptying the galaxy between games: KillGalaxyObjects deletes what the
// galaxy owns on the map and the empires, ClearGalaxy resets the settings.
// Every step logs a line; the texts are kept as the log readers know them,
// misspellings included.
#include <algorithm>
#include <memory>

#include "core/debug_log.h"
#include "core/ini_file.h"
#include "data/campaign.h"
#include "data/hardpoint_prefs.h"
#include "data/scenario.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "galaxy/galaxy_creation.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "ports/graphics_port.h"
#include "platform/safeguards.h"

namespace {

// Takes each object of a table off the map (which tells the map view), then
// deletes it.
template <typename T, size_t N>
void KillTable(std::unique_ptr<T> (&table)[N]) {
  for (std::unique_ptr<T>& entry : table) {
    if (!entry) continue;
    entry->SetActive(false);
    entry.reset();
  }
}

template <typename T>
void KillList(KXOwnedList<T>& list) {
  for (T* node = list.First(); node != nullptr; node = KXOwnedList<T>::Next(node)) node->SetActive(false);
  list.Clear();
}

}  // namespace

void classGalaxy::SetScenario(CScenario* scenario) { m_pScenario = CCoreRef<CScenario>(scenario); }
void classGalaxy::SetCampaign(CCampaign* campaign) { m_pCampaign = CCoreRef<CCampaign>(campaign); }

void classGalaxy::KillGalaxyObjects() {
  DebugMessage("Killing threads.");
  // The workers and the planet-surface thread work on the objects deleted
  // below: they stop and are joined first.
  StopAIThreads();
  if (m_bSurfaceThreadRunning) StopPlanetSurfaceThreadOf(this);

  DebugMessage("Kiling civs.");
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_CIV_SLOTS); ++slot) {
    m_Civilizations[slot].reset();
    SetSpecialRaceSlot(slot, -1);
    m_ScoreRank[slot] = 0;
    m_SlotRemap[slot] = -1;
  }

  DebugMessage("Killing ships.");
  m_ActiveUnits.clear();
  m_SelectedUnits.clear();
  m_pCurrentUnit = nullptr;
  m_pSelectedShip = nullptr;
  DisbandParkedFleets();
  KillList(m_Ships);
  // The removed ships still waiting for their deletion go too.
  for (std::unique_ptr<classStarShip>& ship : m_RemovedShips) ship->SetActive(false);
  m_RemovedShips.clear();

  DebugMessage("Killing rallypoints.");
  KillList(m_RallyPoints);
  m_lRallyPointCount = 0;
  m_lNextRallyPointId = 0;

  DebugMessage("Killing misc objects.");
  DebugMessage("Killing stars.");
  KillTable(m_Stars);
  DebugMessage("Killing anomalies.");
  KillTable(m_Anomalies);
  DebugMessage("Killing asteroid fields.");
  KillTable(m_AsteroidFields);
  DebugMessage("Killing asteroid field mining bases.");
  KillTable(m_MiningBases);
  DebugMessage("Killing space resources.");
  KillTable(m_Resources);
  DebugMessage("Killing colonies and planets.");
  for (LONG i = 0; i < MAX_PLANETS; ++i) {
    m_Colonies[i].reset();
    if (!m_Planets[i]) continue;
    m_Planets[i]->SetActive(false);
    m_Planets[i].reset();
  }
  m_lColonyEnd = 0;

  m_AvailableStars.clear();
  m_FreePlanets.clear();
  m_DistributedPlanets.clear();
  m_ReservedSystemBonuses.clear();
  std::fill(std::begin(m_ReservedHomeStars), std::end(m_ReservedHomeStars), nullptr);

  DebugMessage("killing scenario.");
  m_pScenario.Reset();
  m_pCampaign.Reset();
  m_lCustomMapMenace = 0;
  m_lCustomMapHomePlacement = 0;
  m_CustomMapPlayers.Clear();

  // The turn event log records nothing in a game; there is none to empty.
  DebugMessage("Clearing Turn Event Log");
  g_ulLocalPlayerID = CIV_SLOT_NONE;
  ClearGalaxy();
}

void classGalaxy::ClearGalaxy() {
  DebugMessage("Clear galaxy settings.");
  ClearHardpointPrefsCache();
  // The ship models of the old game's configurations go with it.
  GetGraphicsPort().ClearShipModelCaches();
  ClearExploration();
  m_bMinorRacesEnabled = true;
  m_bRangeDisabled = false;
  m_bEspionageDisabled = false;
  m_lAutoTurnArmed = 0;
  m_lReservedSettings = 0;
  m_lFirstTurn = 1;
  m_lDefectionDone = 1;
  m_lAIDone = 1;
  m_lCulturalDefeatWarned = 0;
  m_lRallyPointCount = 0;
  m_lAsteroidFieldCount = 0;
  m_lMiningBaseCount = 0;
  m_lNextRallyPointId = 0;
  m_lGameOver = 0;
  m_lFirstAISlot = 0;
  m_lWaitingTime = 0;
  m_pCurrentUnit = nullptr;
  m_pSelectedShip = nullptr;
  m_pSelectedPlanet = nullptr;
  m_pSelectedStar = nullptr;
  m_pSelectedAsteroidField = nullptr;
  m_pSelectedMiningBase = nullptr;
  m_lReservedBeforeThreads = 0;
  m_lResourceCount = 0;
  m_SectorsAcross = 0;
  m_lWorldUnitsAcross = 0;
  m_lTilesAcross = 0;
  m_lStarCount = 0;
  m_lMaxStarValue = 0;
  m_lPlanetCount = 0;
  m_lEmpiresCreated = 0;
  m_lNextShipId = 0;
  m_lNextStarNumber = 0;
  m_lNextFleetId = 0;
  m_lNextFleetNumber = 0;
  m_lStarbasesChanged = 0;
  m_lNextRaceId = 31;
  m_lTurnPhase = 0;
  m_lCheater = m_lInvalidRaceData;
  m_lAnomalyCount = 0;

  DebugMessage("Clear influence.");
  for (auto& row : m_SectorKnowledge) std::fill(std::begin(row), std::end(row), 0);
  for (auto& row : m_SectorInfluence)
    for (auto& sector : row) std::fill(std::begin(sector), std::end(sector), 0);
  std::fill(std::begin(m_EventState), std::end(m_EventState), 0);
  m_EventState[5] = -1;
  m_EventState[10] = -1;
  m_EventState[11] = -1;
  m_lTurnsUntilAutosave = m_lAutosaveInterval;
  m_lReservedAfterDoneFlags = 1;
  m_lAutosaveDue = 0;
  m_lEndTurnRequested = 0;
  m_lStuckGateFrames = 0;
  m_lRotateHeldUnits = 0;
  m_lAITechWinAnnounced = 0;
  std::fill(std::begin(m_GalaxyModifiers), std::end(m_GalaxyModifiers), 0);
  // The objects KillGalaxyObjects had released; a clearing on its own lets
  // go of them too rather than keeping a reference nobody can reach.
  m_pScenario.Reset();
  m_pCampaign.Reset();
  m_szScenarioFile[0] = '\0';
  m_lReservedAfterMapName = 0;
  m_lBaseTradeRoutes = 1;
  m_lCultureVictoryTurns = 0;

  DebugMessage("Clear up laws.");
  for (auto& law : m_RZLaws) std::fill(std::begin(law), std::end(law), 0);

  DebugMessage("Clear first time events.");
  std::fill(std::begin(m_FirstTimeEvents), std::end(m_FirstTimeEvents), 0);

  DebugMessage("Clear wonders and trade goods.");
  ClearWondersAndTradeGoods();

  DebugMessage("Clear sector mapper.");
  if (g_pSectorMapper != nullptr) g_pSectorMapper->Clear();

  m_SetupValues[SETUP_TECH_RATE] = 2;
  // Option 1 is the only one whose key is not the option's own name.
  m_GameOptions[OPTION_DISABLE_TECH_TRADING] = GetPreferenceInt("GalaxySetup", "DisableTechTrading", 0);
  m_GameOptions[OPTION_BLIND_EXPLORATION] = GetPreferenceInt("GalaxySetup", "DisableBlindExploration", 0);
  m_GameOptions[OPTION_MEGA_EVENTS] = GetPreferenceInt("GalaxySetup", "MegaEvents", 1);
  m_GameOptions[OPTION_SUPER_ABILITIES] = GetPreferenceInt("GalaxySetup", "SuperAbilities", 1);
  m_GameOptions[OPTION_ALLOW_SURRENDERS] = GetPreferenceInt("GalaxySetup", "AllowSurrenders", 1);
  m_GameOptions[OPTION_CONQUERED_SHIPS_SURVIVE] = GetPreferenceInt("GalaxySetup", "ConqueredShipsSurvive", 1);

  // The galaxy never has a story generator; nothing to delete.
  m_lPlanetVariantCount = 10;
}
