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
#include "shell/game_start.h"
#include "shell/preferences.h"
#include "shell/shell_screens.h"
#include "shell/shell_utilities.h"
#include "shell/ship_build_orders.h"
#include "ui/flow/scrap_prompts.h"
#include "ui/screens/game/option_value_hook.h"
#include "platform/safeguards.h"

namespace {

// The map messages the keys send (the map window's own numbers).
constexpr DWORD kGameKeyMsgUpdateObject = 1031;
constexpr DWORD kGameKeyMsgCentre = 1055;
constexpr DWORD kGameKeyMsgZoomOut = 1056;
constexpr DWORD kGameKeyMsgZoomIn = 1057;
constexpr DWORD kGameKeyMsgPreset = 1059;
constexpr DWORD kGameKeyMsgScroll = 1060;
constexpr LONG kGameKeyMaxAction = 77;

const char* GameKeyText(const char* section, const char* key) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(section, key, 1, 1) : nullptr;
  return text != nullptr ? text : key;
}

bool IsOwn(const QVObject* object) {
  return object != nullptr && object->GetOwner() == static_cast<LONG>(g_ulLocalPlayerID);
}

classStarShip* SelectedShip() {
  return g_pGalaxy != nullptr ? g_pGalaxy->Units().GetSelectedShip() : nullptr;
}
classPlanet* SelectedPlanet() {
  return g_pGalaxy != nullptr ? g_pGalaxy->Units().m_pSelectedPlanet : nullptr;
}
CAsteroidFieldMiningBase* SelectedMiningBase() {
  return g_pGalaxy != nullptr ? g_pGalaxy->Units().m_pSelectedMiningBase : nullptr;
}

void UpdateOnMap(QVObject* object) { GetUiPort().UpdateObjectOnMap(kGameKeyMsgUpdateObject, object); }
void RefreshKeyPanel(bool reselect) { GetUiPort().RefreshContextPanel(reselect); }

// The toggles of the automatic modes: on clears every mode and order, off
// switches the mode on (which issues its first order).
void ToggleAutoMode(classStarShip& ship, LONG current, void (classStarShip::*set)(bool)) {
  if (current != 0) {
    ship.ClearAutoModes();
    ship.ClearOrders(true);
  } else {
    (ship.*set)(true);
  }
  UpdateOnMap(&ship);
}

// The own fleet (or own single ship) with the largest combat value; the
// first in the ship list on equal values.
classStarShip* StrongestOwn(bool fleets) {
  classStarShip* best = nullptr;
  float bestValue = 0.0f;
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (!IsOwn(ship) || ship->IsFleet() != fleets || ship->IsRemoved()) continue;
    if (fleets == false && ship->IsInFleet()) continue;
    const float value = ship->GetCombatValue();
    if (best == nullptr || value > bestValue) {
      best = ship;
      bestValue = value;
    }
  }
  return best;
}

void Scrap() {
  IShellScreens& screens = ShellScreens();
  if (classStarShip* ship = SelectedShip(); IsOwn(ship)) {
    if (screens.IsStackedShipsPanelShown()) {
      screens.StackedShipsScrap();
    } else if (ship->IsFleet()) {
      if (ship->IsAboutToAttack()) return;
      std::vector<classStarShip*> ships;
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

void ShowDetails() {
  IShellScreens& screens = ShellScreens();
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

void WorkMiningBase(classStarShip& ship) {
  if (ship.GetMiningTargetID() >= 0) {
    ship.StopMiningBaseWork();
    return;
  }
  CSectorMapper* mapper = g_pSectorMapper;
  if (mapper == nullptr) return;
  if (CAsteroidField* field = mapper->GetAsteroidFieldOnTile(ship.GetTileX(), ship.GetTileY())) {
    ship.BuildMiningBase(field, 4);
    return;
  }
  CAsteroidFieldMiningBase* base = mapper->GetMiningBaseOnTile(ship.GetTileX(), ship.GetTileY());
  if (IsOwn(base) && base->CanUpgrade(true)) ship.BuildMiningBase(base->GetAsteroidField(), 4);
}

// The planet of the local player before or after the selected one, selected
// and centred.
void StepColony(bool next) {
  classPlanet* planet = SelectedPlanet();
  if (planet == nullptr) return;
  classPlanet* found =
      next ? g_pGalaxy->Objects().FindNextPlanetOfCiv(planet->GetIndex(), g_ulLocalPlayerID, false)
           : g_pGalaxy->Objects().FindPrevPlanetOfCiv(planet->GetIndex(), g_ulLocalPlayerID, false);
  if (found == nullptr) return;
  GetUiPort().SelectObject(found);
  GetUiPort().CenterMapOn(found->GetPosition().x, found->GetPosition().y);
}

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
  const bool on = GetPreferenceInt("Display", "DrawGrid", 0) == 0;
  // The options screen, when made, switches the grid with its row.
  if (!WriteOptionValue("Display", "DrawGrid", on ? 1 : 0)) CGrid::SetLineMode(on, true);
}

void ToggleMaximisedMap() {
  IShellScreens& screens = ShellScreens();
  screens.SetMapMaximised(!screens.IsMapMaximised());
}

void SendMap(DWORD message, DWORD wparam, const void* lparam) {
  GetUiPort().SendMapMessage(message, wparam, lparam);
}

// Actions of the game model: under the game-state lock.
void RunModelAction(LONG action) {
  GameStateGuard state;
  if (g_pGalaxy == nullptr) return;
  IShellScreens& screens = ShellScreens();
  classStarShip* ship = SelectedShip();
  classPlanet* planet = SelectedPlanet();
  switch (action) {
    case 4:
      if (ship == nullptr) return;
      GetUiPort().SelectNextUnit();
      ship->m_lMovesLeft = 0;
      RefreshKeyPanel(false);
      return;
    case 5:
      Scrap();
      return;
    case 6:
    case 8:
      if (!IsOwn(ship)) return;
      action == 6 ? ship->SetSentry(ship->m_lSentry == 0) : ship->SetGuard(ship->m_lGuard == 0);
      UpdateOnMap(ship);
      RefreshKeyPanel(false);
      return;
    case 7:
      ShowDetails();
      return;
    case 9:
      if (IsOwn(ship) && ship->CanConstructStarbase()) OrderConstructStarbase(*ship);
      return;
    case 10:
      if (IsOwn(ship)) {
        if (screens.IsStackedShipsPanelShown()) screens.StackedShipsFormFleet();
      } else if (ship != nullptr) {
        g_pGalaxy->Messages().QueueMessagePopup(GetPlayerRobotImagePath().c_str(),
                                                GameKeyText("Dialog", "NoAIFleets"), "", -1, -1, 0);
      }
      RefreshKeyPanel(false);
      return;
    case 11:
      if (screens.IsStackedShipsPanelShown())
        screens.StackedShipsDisbandFleets();
      else if (IsOwn(ship) && ship->IsFleet())
        static_cast<CFleet*>(ship)->Disband();
      RefreshKeyPanel(false);
      return;
    case 12:
      if (!IsOwn(ship) || !ship->HasAbilityFlags(SHIP_ABILITY_SURVEY)) return;
      ToggleAutoMode(*ship, ship->m_lAutoSurvey, &classStarShip::SetAutoSurvey);
      RefreshKeyPanel(false);
      return;
    case 13:
      if (IsOwn(ship)) ToggleAutoMode(*ship, ship->m_lAutoAttack, &classStarShip::SetAutoAttack);
      return;
    case 14:
      if (IsOwn(ship)) ToggleAutoMode(*ship, ship->m_lSectorSweep, &classStarShip::SetSectorSweep);
      return;
    case 15:
      if (IsOwn(ship)) ToggleAutoMode(*ship, ship->m_lAutoRetreat, &classStarShip::SetAutoRetreat);
      return;
    case 75:
      if (!IsOwn(ship) || !ship->IsSpaceTruck()) return;
      ToggleAutoMode(*ship, ship->m_lAutoImprove, &classStarShip::SetAutoImprove);
      RefreshKeyPanel(false);
      return;
    case 77:
      if (IsOwn(ship) && ship->IsSpaceTruck()) WorkMiningBase(*ship);
      return;
    case 19:
      screens.UIShowQuickProject(planet);
      return;
    case 20:
      if (IsOwn(planet)) screens.UISetLaunchPointMode(planet);
      return;
    case 21:
      if (QVObject* object = ship != nullptr ? static_cast<QVObject*>(ship) : planet)
        SendMap(kGameKeyMsgCentre, 3, &object->GetPosition());
      return;
    case 22:
      if (!IsOwn(ship) && !IsOwn(planet)) return;
      if (screens.IsRallyPointWindowHidden())
        screens.UIShowRallyPoints(planet, ship);
      else
        screens.HideRallyPoints();
      return;
    case 35:
    case 38:
      GetUiPort().SelectShip(StrongestOwn(action == 35), true, true);
      return;
    case 49:
      OpenHomePlanet();
      return;
    case 50:
      if (IsOwn(planet) && planet->GetColony() != nullptr)
        screens.UIShowStarport(planet, planet->GetColony()->GetProjectDesign());
      return;
    case 51:
      if (classCivilization* civ = g_pGalaxy->GetCivilization(g_ulLocalPlayerID))
        if (classPlanet* first = civ->Planets().GetPlanetByRank(1)) GetUiPort().SelectObject(first);
      return;
    case 73:
    case 74:
      StepColony(action == 74);
      return;
    default:
      break;
  }
  if (action >= 55 && action <= 64) {
    const ULONG slot = static_cast<ULONG>(action - 55);
    classCivilization* local = g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
    classCivilization* other = g_pGalaxy->GetCivilization(slot);
    if (slot != g_ulLocalPlayerID && local != nullptr && other != nullptr &&
        other->Relations().GetRelation(g_ulLocalPlayerID) > 0)
      local->Contact().RequestDiplomacy(static_cast<LONG>(slot));
  }
}

}  // namespace

void HandleGameKey(MWin*, DWORD action, std::uintptr_t pressed) {
  if (pressed != 1) return;
  const LONG a = static_cast<LONG>(action);
  if (a < 1 || a > kGameKeyMaxAction) return;
  IShellScreens& screens = ShellScreens();
  switch (a) {
    case 1:
      GetUiPort().SelectNextUnit();
      return;
    case 3:
      screens.UIEndTurn();
      return;
    case 16:
      screens.UISetTargetMode(true);
      return;
    case 18:
      if (g_pGameSession != nullptr)
        g_pGameSession->IsLoading() ? g_pGameSession->ClearLoading() : g_pGameSession->SetLoading();
      return;
    case 23:
    case 24:
      SendMap(a == 23 ? kGameKeyMsgZoomIn : kGameKeyMsgZoomOut, 0, nullptr);
      return;
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
      SendMap(kGameKeyMsgPreset, static_cast<DWORD>(a - 25), nullptr);
      return;
    case 30:
      screens.UIShowOptions();
      return;
    case 31:
      RestartGameFromRememberedSetup();
      return;
    case 32:
      ToggleFrameRateDisplay();
      return;
    case 33:
      StartQuickSave();
      return;
    case 34:
      screens.ShowSaveGameWindow();
      return;
    case 36:
      ToggleGrid();
      return;
    case 37:
      screens.ToggleMusic();
      return;
    case 39:
    case 40:
      screens.ShowPlanetShipList(a == 39 ? 1 : 0);
      screens.SwitchScreen(1);
      return;
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
    case 46: {
      static constexpr long kModes[] = {2, 3, 4, 5, 7, 6};
      screens.SwitchScreen(kModes[a - 41]);
      return;
    }
    case 47:
      screens.SwitchScreen(0);
      screens.SetMapMaximised(false);
      return;
    case 48:
      screens.SwitchScreen(0);
      ToggleMaximisedMap();
      return;
    case 52:
      if (!screens.IsGameScreenShown()) {
        if (screens.IsBattleWindowShown()) screens.ToggleBattlePanel();
      } else if (screens.GetScreenMode() == 0) {
        ToggleMaximisedMap();
      } else if (screens.GetScreenMode() == 2) {
        screens.ToggleResearchLayout();
      }
      return;
    case 53:
    case 54:
      screens.ZoomMiniMap(a == 53 ? -1 : 1);
      return;
    case 65:
    case 66:
    case 67:
    case 68: {
      static constexpr float kTurns[][2] = {{0.5f, 0.0f}, {-0.5f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}};
      if (g_pMainMap != nullptr) g_pMainMap->RotateCamera(kTurns[a - 65][0], kTurns[a - 65][1]);
      return;
    }
    case 69:
    case 70:
    case 71:
    case 72: {
      static constexpr LONG kOffsets[][2] = {{0, 150}, {0, -150}, {-150, 0}, {150, 0}};
      const LONG offset[2] = {kOffsets[a - 69][0], kOffsets[a - 69][1]};
      SendMap(kGameKeyMsgScroll, 0, offset);
      return;
    }
    case 76:
      if (g_pMainMap != nullptr) g_pMainMap->TogglePolyCountWindow();
      return;
    default:
      RunModelAction(a);
      return;
  }
}
