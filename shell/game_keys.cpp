/*
 * Turns numbered key actions into calls on the shell screens, the map and the selected game
 * objects. HandleGameKey filters the input and carries out the screen, camera and session actions;
 * what it has no case for falls to RunModelAction, which takes the game-state lock, reads the
 * selection and dispatches a second time. The helpers between them rely on that order:
 * StrongestOwn and OpenHomePlanet use g_pGalaxy untested because RunModelAction has tested it. The
 * map and panel doors may have no owner, so each use checks the pointer first. Nothing is
 * remembered here between two key presses.
 */
#include "shell/game_keys.h"

#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/string_table.h"
#include "empire/civilization_contact.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "graphics/galaxy_view.h"
#include "graphics/grid.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "ports/ui_port.h"
#include "shell/galaxy_screen_doors.h"
#include "shell/game_screen_modes.h"
#include "shell/game_start.h"
#include "shell/preferences.h"
#include "shell/shell_screens.h"
#include "shell/shell_utilities.h"
#include "shell/ship_build_orders.h"
#include "ui/flow/scrap_prompts.h"
#include "ui/framework/game_key_actions.h"
#include "ui/screens/game/option_value_hook.h"
#include "platform/safeguards.h"

namespace {

// The map messages the keys send (the map window's own numbers).
constexpr DWORD kGameKeyMsgUpdateObject = 1031;
// What travels with these differs: centre and scroll carry a pointer in lparam, a preset its index
// in wparam, and the zooms neither.
constexpr DWORD kGameKeyMsgCentre = 1055;
constexpr DWORD kGameKeyMsgZoomOut = 1056;
constexpr DWORD kGameKeyMsgZoomIn = 1057;
constexpr DWORD kGameKeyMsgPreset = 1059;
constexpr DWORD kGameKeyMsgScroll = 1060;

// With no string table, or no entry for the key, the key itself comes back. The caller always has
// something to show, and the key must live as long as the result is used.
const char* GameKeyText(const char* section, const char* key) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(section, key, 1, 1) : nullptr;
  return text != nullptr ? text : key;
}

// Null counts as not owned, so callers pass a selection straight in and may use the pointer once
// this says yes. The cast brings the unsigned player number to the signed type of the owner.
bool IsOwn(const QVObject* object) {
  return object != nullptr && object->GetOwner() == static_cast<LONG>(g_ulLocalPlayerID);
}

// Null means either no galaxy or nothing selected; the two getters below answer the same way, and
// callers treat both cases alike.
classStarShip* SelectedShip() {
  return g_pGalaxy != nullptr ? g_pGalaxy->Units().GetSelectedShip() : nullptr;
}
classPlanet* SelectedPlanet() {
  return g_pGalaxy != nullptr ? g_pGalaxy->Units().m_pSelectedPlanet : nullptr;
}
CAsteroidFieldMiningBase* SelectedMiningBase() {
  return g_pGalaxy != nullptr ? g_pGalaxy->Units().m_pSelectedMiningBase : nullptr;
}

// Called after the model has changed. Without a map the call does nothing and the change in the
// model stands.
void UpdateOnMap(QVObject* object) {
  if (IGalaxyMapCommands* map = g_GalaxyMapCommands.Get())
    map->UpdateObjectOnMap(kGameKeyMsgUpdateObject, object);
}
void RefreshKeyPanel(bool reselect) {
  if (IGalaxyScreenUpdates* screen = g_GalaxyScreenUpdates.Get()) screen->RefreshContextPanel(reselect);
}

// The toggles of the automatic modes: on clears every mode and order, off
// switches the mode on (which issues its first order).
void ToggleAutoMode(classStarShip& ship, LONG current, void (classStarShip::*set)(bool)) {
  // The caller passes the flag that belongs to the setter. With m_lAutoSurvey at 1 the key clears
  // modes and orders; at 0 it calls SetAutoSurvey(true).
  if (current != 0) {
    ship.ClearAutoModes();
    ship.ClearOrders(true);
  } else {
    (ship.*set)(true);
  }
  // Runs for both directions, so the ship's graphic follows the mode when it goes on and when it
  // goes off.
  UpdateOnMap(&ship);
}

// The own fleet (or own single ship) with the largest combat value; the
// first in the ship list on equal values.
classStarShip* StrongestOwn(bool fleets) {
  classStarShip* best = nullptr;
  float bestValue = 0.0f;
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    // Fleets and single ships share the one list, so the flag picks the kind. Ships marked as
    // removed are still met in the walk and must be passed over.
    if (!IsOwn(ship) || ship->IsFleet() != fleets || ship->IsRemoved()) continue;
    // A ship inside a fleet does not compete on its own.
    if (fleets == false && ship->IsInFleet()) continue;
    const float value = ship->GetCombatValue();
    // The null test lets the first candidate in even when its value is 0. The strict comparison
    // keeps the earlier one on a tie: values 5, 8, 8 give the second ship.
    if (best == nullptr || value > bestValue) {
      best = ship;
      bestValue = value;
    }
  }
  return best;
}

// Tries the own ship, then the own mining base, then the own planet, and acts on the first it
// finds. A foreign ship does not stop the search, so the base and the planet are still tried.
void Scrap() {
  IShellScreens& screens = ShellScreens();
  if (classStarShip* ship = SelectedShip(); IsOwn(ship)) {
    // An open stacked-ships panel takes the key before the selected ship or fleet is looked at.
    if (screens.IsStackedShipsPanelShown()) {
      screens.StackedShipsScrap();
    } else if (ship->IsFleet()) {
      // This test has to come before the disbanding below, which changes the fleet before the
      // player is asked anything.
      if (ship->IsAboutToAttack()) return;
      std::vector<classStarShip*> ships;
      // Fills the list that the prompt reads, so it must run first.
      static_cast<CFleet*>(ship)->DisbandAndCollect(ships);
      PromptDeleteShips(ships);
    } else {
      PromptDeleteShip(ship);
    }
    return;
  }
  if (CAsteroidFieldMiningBase* base = SelectedMiningBase(); IsOwn(base)) {
    screens.PromptDecommissionMiningBase(base);
    return;
  }
  if (classPlanet* planet = SelectedPlanet(); IsOwn(planet)) screens.PromptDestroyColony(planet);
}

// A selected ship decides the outcome alone; the planet is looked at only when no ship is
// selected. Own ships open freely, others by the local player's intelligence level on their owner.
void ShowDetails() {
  IShellScreens& screens = ShellScreens();
  // Makes the key open the window on one press and close it on the next, with the fleet manager
  // for fleets and the details window for single ships.
  auto toggleDetails = [&](classStarShip* ship) {
    if (ship->IsFleet()) {
      screens.IsFleetManagerHidden() ? screens.UIOpenFleetManager(ship) : screens.HideFleetManager();
    } else {
      screens.IsShipDetailsHidden() ? screens.UIShowShipDetails(ship) : screens.HideShipDetails();
    }
  };
  if (classStarShip* ship = SelectedShip()) {
    if (IsOwn(ship)) {
      toggleDetails(ship);
      return;
    }
    const LONG level = g_pGalaxy->Ratings().GetLocalIntelLevel(static_cast<ULONG>(ship->GetOwner()));
    // A foreign starbase needs level 4, other foreign ships level 1. At level 2 a ship opens,
    // while a starbase brings the tip naming 4. The starbase branch only shows the details; it
    // does not toggle them.
    if (ship->IsStarbase()) {
      level >= 4 ? screens.UIShowShipDetails(ship) : screens.UIShowEspionageTip(4);
    } else {
      level >= 1 ? toggleDetails(ship) : screens.UIShowEspionageTip(1);
    }
    return;
  }
  classPlanet* planet = SelectedPlanet();
  if (planet == nullptr) return;
  switch (g_pGalaxy->Ratings().GetLocalPlanetScreenAccess(planet->GetOwner())) {
    case PlanetScreenAccess::Own:
    case PlanetScreenAccess::Known:
      screens.OpenPlanetScreen(planet);
      return;
    case PlanetScreenAccess::NeedsIntelligence:
      screens.UIShowEspionageTip(kPlanetScreenIntelLevel);
      return;
    case PlanetScreenAccess::Unowned:
    case PlanetScreenAccess::Closed:
      return;
  }
}

// The same key starts and stops the work. The caller has already checked that the ship is the
// player's own and a space truck.
void WorkMiningBase(classStarShip& ship) {
  // A target ID of 0 or more means work is under way; a negative one means none.
  if (ship.GetMiningTargetID() >= 0) {
    ship.StopMiningBaseWork();
    return;
  }
  CSectorMapper* mapper = g_pSectorMapper;
  if (mapper == nullptr) return;
  // A field on the tile is tried first, and the base on the tile is looked up only when there is
  // none.
  if (CAsteroidField* field = mapper->GetAsteroidFieldOnTile(ship.GetTileX(), ship.GetTileY())) {
    ship.BuildMiningBase(field, 4);
    return;
  }
  CAsteroidFieldMiningBase* base = mapper->GetMiningBaseOnTile(ship.GetTileX(), ship.GetTileY());
  // IsOwn also rejects a null base, so it must stand before CanUpgrade. An upgrade is ordered by
  // the same call as a new base, on the field the base belongs to.
  if (IsOwn(base) && base->CanUpgrade(true)) ship.BuildMiningBase(base->GetAsteroidField(), 4);
}

// The planet of the local player before or after the selected one, selected
// and centred.
void StepColony(bool next) {
  // The selected planet's index is where the search starts, so without a selected planet the key
  // does nothing.
  classPlanet* planet = SelectedPlanet();
  if (planet == nullptr) return;
  classPlanet* found =
      next ? g_pGalaxy->Objects().FindNextPlanetOfCiv(planet->GetIndex(), g_ulLocalPlayerID, false)
           : g_pGalaxy->Objects().FindPrevPlanetOfCiv(planet->GetIndex(), g_ulLocalPlayerID, false);
  if (found == nullptr) return;
  IGalaxyMapCommands* map = g_GalaxyMapCommands.Get();
  if (map == nullptr) return;
  map->SelectMapObject(found);
  map->CentreMapOn(found->GetPosition().x, found->GetPosition().y);
}

// With an own ship selected only that ship's home planet counts: if it has none, nothing opens and
// the capital is not tried instead.
void OpenHomePlanet() {
  classPlanet* planet = nullptr;
  classStarShip* ship = SelectedShip();
  if (IsOwn(ship)) {
    planet = ship->GetHomePlanet();
  } else if (classCivilization* civ = g_pGalaxy->GetCivilization(g_ulLocalPlayerID)) {
    planet = civ->Planets().GetCapitalPlanet(false);
  }
  if (planet != nullptr) ShellScreens().OpenPlanetScreen(planet);
}

void ToggleGrid() {
  // Turns the stored value round. A preference never written reads as 0, so the first press
  // switches the grid on.
  const bool on = GetPreferenceInt("Display", "DrawGrid", 0) == 0;
  // The options screen, when made, switches the grid with its row.
  if (!WriteOptionValue("Display", "DrawGrid", on ? 1 : 0)) CGrid::SetLineMode(on, true);
}

void ToggleMaximisedMap() {
  IShellScreens& screens = ShellScreens();
  screens.SetMapMaximised(!screens.IsMapMaximised());
}

// The pointer crosses as a plain integer and nothing is copied here. The scroll offset is a local
// array of the caller, so it must be read before SendMapMessage returns.
void SendMap(DWORD message, DWORD wparam, const void* lparam) {
  if (IGalaxyMapCommands* map = g_GalaxyMapCommands.Get())
    map->SendMapMessage(message, wparam, reinterpret_cast<LPARAM>(lparam));
}

// Actions of the game model: under the game-state lock.
void RunModelAction(LONG action) {
  // Taken before g_pGalaxy is read and held until the function returns, so the test below and the
  // selected pointers hold for the whole action.
  GameStateGuard state;
  if (g_pGalaxy == nullptr) return;
  IShellScreens& screens = ShellScreens();
  // Either may be null, and a selected object may belong to another empire, so the cases make
  // their own checks.
  classStarShip* ship = SelectedShip();
  classPlanet* planet = SelectedPlanet();
  switch (action) {
    case kGameKeySkipUnit:
      if (ship == nullptr) return;
      if (IGalaxyMapCommands* map = g_GalaxyMapCommands.Get()) map->SelectNextUnit();
      // The pointer was read before the selection moved on, so the moves are taken from the
      // skipped ship and not from the newly selected one.
      ship->m_lMovesLeft = 0;
      RefreshKeyPanel(false);
      return;
    case kGameKeyScrap:
      Scrap();
      return;
    case kGameKeySentry:
    case kGameKeyGuard:
      if (!IsOwn(ship)) return;
      // Passes the opposite of the current flag: a ship with m_lSentry at 0 gets SetSentry(true),
      // and the next press gets false.
      action == kGameKeySentry ? ship->SetSentry(ship->m_lSentry == 0) : ship->SetGuard(ship->m_lGuard == 0);
      UpdateOnMap(ship);
      RefreshKeyPanel(false);
      return;
    case kGameKeyDetails:
      ShowDetails();
      return;
    case kGameKeyStarbase:
      if (IsOwn(ship) && ship->CanConstructStarbase()) OrderConstructStarbase(*ship);
      return;
    case kGameKeyFormFleet:
      if (IsOwn(ship)) {
        if (screens.IsStackedShipsPanelShown()) screens.StackedShipsFormFleet();
      } else if (ship != nullptr) {
        // Reached only with another empire's ship selected, where a popup explains the refusal.
        // With no ship selected just the panel is refreshed.
        g_pGalaxy->Messages().QueueMessagePopup(GetPlayerRobotImagePath().c_str(),
                                                GameKeyText("Dialog", "NoAIFleets"), "", -1, -1, 0);
      }
      RefreshKeyPanel(false);
      return;
    case kGameKeyDisbandFleet:
      // As with Scrap, an open stacked-ships panel comes before the selected fleet.
      if (screens.IsStackedShipsPanelShown())
        screens.StackedShipsDisbandFleets();
      else if (IsOwn(ship) && ship->IsFleet())
        static_cast<CFleet*>(ship)->Disband();
      RefreshKeyPanel(false);
      return;
    case kGameKeyAutoSurvey:
      if (!IsOwn(ship) || !ship->HasAbilityFlags(SHIP_ABILITY_SURVEY)) return;
      ToggleAutoMode(*ship, ship->m_lAutoSurvey, &classStarShip::SetAutoSurvey);
      RefreshKeyPanel(false);
      return;
    case kGameKeyAutoAttack:
      if (IsOwn(ship)) ToggleAutoMode(*ship, ship->m_lAutoAttack, &classStarShip::SetAutoAttack);
      return;
    case kGameKeySectorSweep:
      if (IsOwn(ship)) ToggleAutoMode(*ship, ship->m_lSectorSweep, &classStarShip::SetSectorSweep);
      return;
    case kGameKeyAutoRetreat:
      if (IsOwn(ship)) ToggleAutoMode(*ship, ship->m_lAutoRetreat, &classStarShip::SetAutoRetreat);
      return;
    case kGameKeyAutoImprove:
      if (!IsOwn(ship) || !ship->IsSpaceTruck()) return;
      ToggleAutoMode(*ship, ship->m_lAutoImprove, &classStarShip::SetAutoImprove);
      RefreshKeyPanel(false);
      return;
    case kGameKeyMiningBase:
      if (IsOwn(ship) && ship->IsSpaceTruck()) WorkMiningBase(*ship);
      return;
    case kGameKeyQuickProject:
      screens.UIShowQuickProject(planet);
      return;
    case kGameKeyLaunchPoint:
      if (IsOwn(planet)) screens.UISetLaunchPointMode(planet);
      return;
    case kGameKeyCentreOnSelection:
      // A selected ship wins over a selected planet. The cast gives both arms of the choice one
      // type.
      if (QVObject* object = ship != nullptr ? static_cast<QVObject*>(ship) : planet)
        SendMap(kGameKeyMsgCentre, 3, &object->GetPosition());
      return;
    case kGameKeyRallyPoints:
      // One own object is enough, yet both pointers are passed on, so the other may be null.
      if (!IsOwn(ship) && !IsOwn(planet)) return;
      if (screens.IsRallyPointWindowHidden())
        screens.UIShowRallyPoints(planet, ship);
      else
        screens.HideRallyPoints();
      return;
    case kGameKeyStrongestFleet:
    case kGameKeyStrongestShip:
      if (IGalaxyMapCommands* map = g_GalaxyMapCommands.Get())
        map->SelectMapShip(StrongestOwn(action == kGameKeyStrongestFleet), true, true);
      return;
    case kGameKeyHomePlanet:
      OpenHomePlanet();
      return;
    case kGameKeyStarport:
      // The project design is read through the colony, so an own planet without one is left out
      // here.
      if (IsOwn(planet) && planet->GetColony() != nullptr)
        screens.UIShowStarport(planet, planet->GetColony()->GetProjectDesign());
      return;
    case kGameKeyFirstPlanet:
      if (classCivilization* civ = g_pGalaxy->GetCivilization(g_ulLocalPlayerID))
        if (classPlanet* first = civ->Planets().GetPlanetByRank(1))
          if (IGalaxyMapCommands* map = g_GalaxyMapCommands.Get()) map->SelectMapObject(first);
      return;
    case kGameKeyPreviousColony:
    case kGameKeyNextColony:
      StepColony(action == kGameKeyNextColony);
      return;
    default:
      break;
  }
  // The ten diplomacy actions must be numbered in a row, since the distance from the first is used
  // as the empire's slot: kGameKeyDiplomacySlot0 plus 3 means slot 3.
  if (action >= kGameKeyDiplomacySlot0 && action <= kGameKeyDiplomacySlot9) {
    const ULONG slot = static_cast<ULONG>(action - kGameKeyDiplomacySlot0);
    classCivilization* local = g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
    classCivilization* other = g_pGalaxy->GetCivilization(slot);
    // The relation is read from the other empire's side towards the local player and must be above
    // 0. The player's own slot and empty slots are ignored.
    if (slot != g_ulLocalPlayerID && local != nullptr && other != nullptr &&
        other->Relations().GetRelation(g_ulLocalPlayerID) > 0)
      local->Contact().RequestDiplomacy(static_cast<LONG>(slot));
  }
}

}  // namespace

void HandleGameKey(MWin*, DWORD action, std::uintptr_t pressed) {
  if (pressed != 1) return;
  const LONG a = static_cast<LONG>(action);
  if (a < kGameKeyNextUnit || a > kGameKeyLast) return;
  IShellScreens& screens = ShellScreens();
  switch (a) {
    case kGameKeyNextUnit:
      if (IGalaxyMapCommands* map = g_GalaxyMapCommands.Get()) map->SelectNextUnit();
      return;
    case kGameKeyEndTurn:
      screens.UIEndTurn();
      return;
    case kGameKeyTargetMode:
      screens.UISetTargetMode(true);
      return;
    case kGameKeyToggleLoading:
      if (g_pGameSession != nullptr)
        g_pGameSession->IsLoading() ? g_pGameSession->ClearLoading() : g_pGameSession->SetLoading();
      return;
    case kGameKeyZoomIn:
    case kGameKeyZoomOut:
      SendMap(a == kGameKeyZoomIn ? kGameKeyMsgZoomIn : kGameKeyMsgZoomOut, 0, nullptr);
      return;
    case kGameKeyCameraPreset0:
    case kGameKeyCameraPreset1:
    case kGameKeyCameraPreset2:
    case kGameKeyCameraPreset3:
    case kGameKeyCameraPreset4:
      // The distance from the first preset is the index sent, so kGameKeyCameraPreset2 sends 2;
      // the five actions must stay consecutive.
      SendMap(kGameKeyMsgPreset, static_cast<DWORD>(a - kGameKeyCameraPreset0), nullptr);
      return;
    case kGameKeyOptions:
      screens.UIShowOptions();
      return;
    case kGameKeyRestart:
      RestartGameFromRememberedSetup();
      return;
    case kGameKeyFrameRate:
      ToggleFrameRateDisplay();
      return;
    case kGameKeyQuickSave:
      StartQuickSave();
      return;
    case kGameKeySaveGame:
      screens.ShowSaveGameWindow();
      return;
    case kGameKeyGrid:
      ToggleGrid();
      return;
    case kGameKeyMusic:
      screens.ToggleMusic();
      return;
    case kGameKeyShipList:
    case kGameKeyPlanetList:
      // The list is chosen before the screen is switched to: 1 for ships, 0 for planets.
      screens.ShowPlanetShipList(a == kGameKeyShipList ? 1 : 0);
      screens.SwitchScreen(eScreenPlanetShipList);
      return;
    case kGameKeyResearchScreen:
    case kGameKeyDomesticScreen:
    case kGameKeyForeignScreen:
    case kGameKeyCivManagerScreen:
    case kGameKeyShipYardScreen:
    case kGameKeyShipDesignScreen: {
      // Indexed by the action's distance from kGameKeyResearchScreen, so the order follows the
      // actions and not the mode numbers: index 4 is eScreenShipYard (7) and index 5
      // eScreenShipDesign (6). A new action in this range needs its entry at the same place.
      static constexpr EGameScreenMode kModes[] = {eScreenResearch,   eScreenDomestic, eScreenForeign,
                                                   eScreenCivManager, eScreenShipYard, eScreenShipDesign};
      screens.SwitchScreen(kModes[a - kGameKeyResearchScreen]);
      return;
    }
    case kGameKeyMapScreen:
      screens.SwitchScreen(eScreenMap);
      // This key always ends at the map's normal size, whereas the maximise key below flips the
      // size on each press.
      screens.SetMapMaximised(false);
      return;
    case kGameKeyMaximiseMap:
      screens.SwitchScreen(eScreenMap);
      ToggleMaximisedMap();
      return;
    case kGameKeyTogglePanel:
      // Without the game screen the key belongs to the battle window, if one is shown. Otherwise
      // mode 0 is eScreenMap and mode 2 eScreenResearch; in other modes nothing happens.
      if (!screens.IsGameScreenShown()) {
        if (screens.IsBattleWindowShown()) screens.ToggleBattlePanel();
      } else if (screens.GetScreenMode() == 0) {
        ToggleMaximisedMap();
      } else if (screens.GetScreenMode() == 2) {
        screens.ToggleResearchLayout();
      }
      return;
    case kGameKeyMiniMapZoomIn:
    case kGameKeyMiniMapZoomOut:
      screens.ZoomMiniMap(a == kGameKeyMiniMapZoomIn ? -1 : 1);
      return;
    case kGameKeyTurnCameraUp:
    case kGameKeyTurnCameraDown:
    case kGameKeyTurnCameraLeft:
    case kGameKeyTurnCameraRight: {
      // One row for each of up, down, left and right, in the order of the action numbers. Left has
      // index 2 and turns by (0, 1).
      static constexpr float kTurns[][2] = {{0.5f, 0.0f}, {-0.5f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}};
      const float* turn = kTurns[a - kGameKeyTurnCameraUp];
      if (g_pMainMap != nullptr) g_pMainMap->RotateCamera(turn[0], turn[1]);
      return;
    }
    case kGameKeyScrollUp:
    case kGameKeyScrollDown:
    case kGameKeyScrollLeft:
    case kGameKeyScrollRight: {
      // Horizontal and vertical offset for up, down, left and right, in action order:
      // kGameKeyScrollLeft has index 2 and sends (-150, 0).
      static constexpr LONG kOffsets[][2] = {{0, 150}, {0, -150}, {-150, 0}, {150, 0}};
      const LONG offset[2] = {kOffsets[a - kGameKeyScrollUp][0], kOffsets[a - kGameKeyScrollUp][1]};
      SendMap(kGameKeyMsgScroll, 0, offset);
      return;
    }
    case kGameKeyPolyCount:
      if (g_pMainMap != nullptr) g_pMainMap->TogglePolyCountWindow();
      return;
    default:
      // Actions in range without a case above end here; one that RunModelAction does not know
      // either does nothing.
      RunModelAction(a);
      return;
  }
}
