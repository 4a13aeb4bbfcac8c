// classGalaxy: the one-time work of each turn phase, run by the phase's
// process once the AI round has finished, and the per-turn history.
#include "core/debug_log.h"
#include "core/edition.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_civ_turn.h"
#include "galaxy/galaxy_creation.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_lists.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/galaxy_victory.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/turn_event_log.h"
#include "galaxy/zone_rebuild.h"
#include "objects/asteroid_field.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

bool IsLocalPlayerSlot(LONG slot) { return slot >= 0 && static_cast<ULONG>(slot) == g_ulLocalPlayerID; }

}  // namespace

void GalaxyTurn::RunBeginPlayerTurn() {
  Galaxy().CivTurns().EndTurnForCivs();
  // The map notices that the last round's defections left pending. The
  // base game has no asteroid fields or mining bases to tell of.
  if (!IsBaseEdition()) FlushMapUpdates();
  FlushPlanetUpdates();
  GetUiPort().PurgeDeadPopupRequests();
  if (m_lStartOfTurnGuard == 0) {
    m_lStartOfTurnGuard = 1;
    // The AI ship maps forget the ships destroyed since they were built,
    // before the purge can delete any of them.
    for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot)
      if (classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
          civ != nullptr && !IsLocalPlayerSlot(slot))
        civ->AI().ClearDeadShipsFromShipMap();
    Galaxy().Objects().PurgeRemovedObjects();
    m_lStartOfTurnGuard = 0;
  }
  // With nobody at this machine every ship starts its turn with the AI's.
  if (IsCivSlot(g_ulLocalPlayerID)) classStarShip::StartTurnForCivShips(static_cast<LONG>(g_ulLocalPlayerID));
  Galaxy().Units().RebuildUnitQueue();
  if (Galaxy().Units().m_pSelectedShip == nullptr) {
    GetUiPort().SelectNextUnit();
  } else if (GalaxyUnits::IsOnAutopilot(Galaxy().Units().m_pSelectedShip)) {
    classStarShip* next = Galaxy().Units().NearestOtherUnit(Galaxy().Units().m_pSelectedShip, true);
    if (next != nullptr && next != Galaxy().Units().m_pSelectedShip)
      UISelectShip(next, false, false);
    else
      UIClearShipSelection(Galaxy().Units().m_pSelectedShip);
  }
  Galaxy().Calendar().AdvanceTurnCalendar();
  // The rule draws of the new turn, up to the next one's begin work, come
  // from one stream seeded here, where the game is saved between turns: a
  // loaded game seeds it again and goes on with the draws an unbroken one
  // makes.
  SeedTurnRandom();
  GetUiPort().SetTurnButtonHidden(false);
  UIRequestGameScreenRefresh(true);
  UIRefreshPlanetWindows();
  // The autosave runs here, after the wait for the AI round and before the
  // next round is started, so no worker changes what it writes.
  if (m_lAutosaveDue != 0) Galaxy().Saves().StartAutosave();
  // The player plays from here: surfaces are prepared beside the play.
  HoldPlanetSurfaceThread(false);
}

void RebuildZonesOfControl(classGalaxy& galaxy) {
  if (g_pSectorMapper == nullptr) return;
  g_pSectorMapper->UpdateZOC(&galaxy);
  // Every major slot, a fallen one included, so the share of an empire
  // that fell after the last turn's count is 0 in both.
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot)
    if (classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot)))
      civ->Statistics().CalcTerritoryShare();
}

void GalaxyTurn::RunEndPlayerTurn() {
  // The first work after the round: the zones take in its defections now,
  // not on whichever frame a threaded round happened to end before.
  RunDeferredMapUpdates();
  Galaxy().Lists().DisbandParkedFleets();
  RecordTurnHistory();
  Galaxy().Victory().EndGame(0);
}

void GalaxyTurn::RunBeginAIPlayerTurn() {
  // No zone-of-control rebuild while the AI units move; EndAITurn releases
  // the hold.
  if (g_pSectorMapper != nullptr) g_pSectorMapper->SetUpdatesHeld(true);
  m_lCurrentCiv = -1;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    if (IsLocalPlayerSlot(slot)) continue;
    classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr || civ->Banner().m_Eliminated != 0) continue;
    if (m_lCurrentCiv == -1) m_lCurrentCiv = slot;
    civ->AI().DisbandSurplusShips();
  }
  m_lMovingSlot = m_lCurrentCiv == -1 ? 0 : m_lCurrentCiv;
  Galaxy().Objects().CleanUpDeadShips();
  classStarShip::StartTurnForAIShips();
  Galaxy().Units().RebuildUnitQueue();
}

void GalaxyTurn::RunEndAIPlayerTurn() {
  Galaxy().Events().RunRandomEvents();
  DebugMessage("Random Event: End");
  m_lWaitingTime = 0;
  Galaxy().Lists().DisbandParkedFleets();
  if (m_pTurnEventLog) m_pTurnEventLog->Clear(true);
}

void GalaxyTurn::RecordTurnHistory() {
  GetUiPort().SetTurnButtonHidden(true);
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr || civ->Banner().m_Eliminated != 0) continue;
    civ->Statistics().RecordHistory(Galaxy().Calendar().GetTurnNumber());
    civ->Espionage().UpdateIntelligence();
  }
}

void GalaxyTurn::FlushMapUpdates() {
  for (LONG i = 0; i < MAX_ASTEROID_FIELDS; ++i) {
    CAsteroidField* field = Galaxy().Objects().GetAsteroidField(i);
    if (field == nullptr) continue;
    if (field->m_lPendingChange != 0) UIUpdateObjectOnMap(MAP_MSG_CHANGED, field);
    field->m_lPendingChange = 0;
  }
  for (LONG i = 0; i < MAX_MINING_BASES; ++i) {
    CAsteroidFieldMiningBase* base = Galaxy().Objects().GetMiningBase(i);
    if (base == nullptr || base->m_lPendingChange == 0) continue;
    UIUpdateObjectOnMap(MAP_MSG_REBUILD, base);
    base->m_lPendingChange = 0;
  }
}

void GalaxyTurn::FlushPlanetUpdates() {
  for (LONG i = 0; i < Galaxy().Objects().m_lPlanetCount; ++i) {
    classPlanet* planet = Galaxy().Objects().GetPlanet(i);
    if (planet == nullptr || planet->m_lPendingChange == 0) continue;
    UIUpdateObjectOnMap(MAP_MSG_CHANGED, planet);
    planet->m_lPendingChange = 0;
  }
}

void GalaxyTurn::RunDeferredMapUpdates() {
  CSectorMapper* mapper = g_pSectorMapper;
  if (mapper == nullptr) return;
  // The AI round reads the zones and ranges (defections, movement costs):
  // the maps change only between rounds, so a round sees one map whether
  // it runs inline or beside the frames, and both worker modes play alike.
  if (!AreAIWorkersDone()) return;
  if (mapper->NeedsZOCUpdate()) {
    mapper->UpdateZOC(&Galaxy());
    UIRefreshContextPanel(false);
  }
  if (mapper->NeedsRangeUpdate()) mapper->UpdateRangeGrid(-1);
}
