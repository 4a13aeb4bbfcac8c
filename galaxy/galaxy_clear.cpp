// Emptying the galaxy between games: KillGalaxyObjects deletes what the
// galaxy owns on the map and the empires, ClearGalaxy resets the settings.
// Every step logs a line; the texts are kept as the log readers know them,
// misspellings included.
#include "galaxy/galaxy_clear.h"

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
#include "galaxy/galaxy_scenario.h"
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

void GalaxyScenario::SetScenario(CScenario* scenario) { m_pScenario = CCoreRef<CScenario>(scenario); }
void GalaxyScenario::SetCampaign(CCampaign* campaign) { m_pCampaign = CCoreRef<CCampaign>(campaign); }

void GalaxyClearing::KillGalaxyObjects() {
  DebugMessage("Killing threads.");
  // The workers and the planet-surface thread work on the objects deleted
  // below: they stop and are joined first.
  Self().StopAIThreads();
  if (m_bSurfaceThreadRunning) StopPlanetSurfaceThreadOf(&Galaxy());

  DebugMessage("Kiling civs.");
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_CIV_SLOTS); ++slot) {
    Galaxy().m_Civilizations[slot].reset();
    Self().SetSpecialRaceSlot(slot, -1);
    Self().m_ScoreRank[slot] = 0;
    Self().m_SlotRemap[slot] = -1;
  }

  DebugMessage("Killing ships.");
  Self().m_ActiveUnits.clear();
  Self().m_SelectedUnits.clear();
  Self().m_pCurrentUnit = nullptr;
  Self().m_pSelectedShip = nullptr;
  Self().DisbandParkedFleets();
  KillList(Self().m_Ships);
  // The removed ships still waiting for their deletion go too.
  for (std::unique_ptr<classStarShip>& ship : Self().m_RemovedShips) ship->SetActive(false);
  Self().m_RemovedShips.clear();

  DebugMessage("Killing rallypoints.");
  KillList(Self().m_RallyPoints);
  Self().m_lRallyPointCount = 0;
  Self().m_lNextRallyPointId = 0;

  DebugMessage("Killing misc objects.");
  DebugMessage("Killing stars.");
  KillTable(Self().m_Stars);
  DebugMessage("Killing anomalies.");
  KillTable(Self().m_Anomalies);
  DebugMessage("Killing asteroid fields.");
  KillTable(Self().m_AsteroidFields);
  DebugMessage("Killing asteroid field mining bases.");
  KillTable(Self().m_MiningBases);
  DebugMessage("Killing space resources.");
  KillTable(Self().m_Resources);
  DebugMessage("Killing colonies and planets.");
  for (LONG i = 0; i < MAX_PLANETS; ++i) {
    Self().m_Colonies[i].reset();
    if (!Self().m_Planets[i]) continue;
    Self().m_Planets[i]->SetActive(false);
    Self().m_Planets[i].reset();
  }
  Self().m_lColonyEnd = 0;

  Self().m_AvailableStars.clear();
  Self().m_FreePlanets.clear();
  Self().m_DistributedPlanets.clear();
  Self().m_ReservedSystemBonuses.clear();
  std::fill(std::begin(Self().m_ReservedHomeStars), std::end(Self().m_ReservedHomeStars), nullptr);

  DebugMessage("killing scenario.");
  Self().m_pScenario.Reset();
  Self().m_pCampaign.Reset();
  Self().m_lCustomMapMenace = 0;
  Self().m_lCustomMapHomePlacement = 0;
  Self().m_CustomMapPlayers.Clear();

  // The turn event log records nothing in a game; there is none to empty.
  DebugMessage("Clearing Turn Event Log");
  g_ulLocalPlayerID = CIV_SLOT_NONE;
  ClearGalaxy();
}

void GalaxyClearing::ClearGalaxy() {
  DebugMessage("Clear galaxy settings.");
  ClearHardpointPrefsCache();
  // The ship models of the old game's configurations go with it.
  GetGraphicsPort().ClearShipModelCaches();
  Self().ClearExploration();
  Self().m_bMinorRacesEnabled = true;
  Self().m_bRangeDisabled = false;
  Self().m_bEspionageDisabled = false;
  Self().m_lAutoTurnArmed = 0;
  m_lReservedSettings = 0;
  Self().m_lFirstTurn = 1;
  Self().m_lDefectionDone = 1;
  Self().m_lAIDone = 1;
  Self().m_lCulturalDefeatWarned = 0;
  Self().m_lRallyPointCount = 0;
  Self().m_lAsteroidFieldCount = 0;
  Self().m_lMiningBaseCount = 0;
  Self().m_lNextRallyPointId = 0;
  Self().m_lGameOver = 0;
  Self().m_lFirstAISlot = 0;
  Self().m_lWaitingTime = 0;
  Self().m_pCurrentUnit = nullptr;
  Self().m_pSelectedShip = nullptr;
  Self().m_pSelectedPlanet = nullptr;
  Self().m_pSelectedStar = nullptr;
  Self().m_pSelectedAsteroidField = nullptr;
  Self().m_pSelectedMiningBase = nullptr;
  m_lReservedBeforeThreads = 0;
  Self().m_lResourceCount = 0;
  Self().m_SectorsAcross = 0;
  Self().m_lWorldUnitsAcross = 0;
  Self().m_lTilesAcross = 0;
  Self().m_lStarCount = 0;
  Self().m_lMaxStarValue = 0;
  Self().m_lPlanetCount = 0;
  Self().m_lEmpiresCreated = 0;
  Self().m_lNextShipId = 0;
  Self().m_lNextStarNumber = 0;
  Self().m_lNextFleetId = 0;
  Self().m_lNextFleetNumber = 0;
  Self().m_lStarbasesChanged = 0;
  Self().m_lNextRaceId = 31;
  Self().m_lTurnPhase = 0;
  Self().m_lCheater = Self().m_lInvalidRaceData;
  Self().m_lAnomalyCount = 0;

  DebugMessage("Clear influence.");
  for (auto& row : Self().m_SectorKnowledge) std::fill(std::begin(row), std::end(row), 0);
  for (auto& row : Self().m_SectorInfluence)
    for (auto& sector : row) std::fill(std::begin(sector), std::end(sector), 0);
  std::fill(std::begin(Self().m_EventState), std::end(Self().m_EventState), 0);
  Self().m_EventState[5] = -1;
  Self().m_EventState[10] = -1;
  Self().m_EventState[11] = -1;
  Self().m_lTurnsUntilAutosave = Self().m_lAutosaveInterval;
  m_lReservedAfterDoneFlags = 1;
  Self().m_lAutosaveDue = 0;
  Self().m_lEndTurnRequested = 0;
  Self().m_lStuckGateFrames = 0;
  Self().m_lRotateHeldUnits = 0;
  Self().m_lAITechWinAnnounced = 0;
  std::fill(std::begin(Self().m_GalaxyModifiers), std::end(Self().m_GalaxyModifiers), 0);
  // The objects KillGalaxyObjects had released; a clearing on its own lets
  // go of them too rather than keeping a reference nobody can reach.
  Self().m_pScenario.Reset();
  Self().m_pCampaign.Reset();
  Self().m_szScenarioFile[0] = '\0';
  m_lReservedAfterMapName = 0;
  Self().m_lBaseTradeRoutes = 1;
  Self().m_lCultureVictoryTurns = 0;

  DebugMessage("Clear up laws.");
  for (auto& law : Self().m_RZLaws) std::fill(std::begin(law), std::end(law), 0);

  DebugMessage("Clear first time events.");
  std::fill(std::begin(Self().m_FirstTimeEvents), std::end(Self().m_FirstTimeEvents), 0);

  DebugMessage("Clear wonders and trade goods.");
  Self().ClearWondersAndTradeGoods();

  DebugMessage("Clear sector mapper.");
  if (g_pSectorMapper != nullptr) g_pSectorMapper->Clear();

  Self().m_SetupValues[SETUP_TECH_RATE] = 2;
  // Option 1 is the only one whose key is not the option's own name.
  Self().m_GameOptions[OPTION_DISABLE_TECH_TRADING] = GetPreferenceInt("GalaxySetup", "DisableTechTrading", 0);
  Self().m_GameOptions[OPTION_BLIND_EXPLORATION] = GetPreferenceInt("GalaxySetup", "DisableBlindExploration", 0);
  Self().m_GameOptions[OPTION_MEGA_EVENTS] = GetPreferenceInt("GalaxySetup", "MegaEvents", 1);
  Self().m_GameOptions[OPTION_SUPER_ABILITIES] = GetPreferenceInt("GalaxySetup", "SuperAbilities", 1);
  Self().m_GameOptions[OPTION_ALLOW_SURRENDERS] = GetPreferenceInt("GalaxySetup", "AllowSurrenders", 1);
  Self().m_GameOptions[OPTION_CONQUERED_SHIPS_SURVIVE] = GetPreferenceInt("GalaxySetup", "ConqueredShipsSurvive", 1);

  // The galaxy never has a story generator; nothing to delete.
  Self().m_lPlanetVariantCount = 10;
}
