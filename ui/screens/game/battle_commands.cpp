#include "ui/screens/game/battle_commands.h"

#include <algorithm>
#include <vector>

#include "battle/battle_seams.h"
#include "battle/invasion_process.h"
#include "battle/simple_battles.h"
#include "core/game_state_lock.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy_turn.h"
#include "graphics/galaxy_view.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "objects/starship_texts.h"
#include "ports/ui_port.h"
#include "ui/screens/game/popup_manager.h"
#include "platform/safeguards.h"

namespace {

bool FleetBattleWindowExists() {
  return g_pPopupManager != nullptr && g_pPopupManager->IsKindRegistered(POPUP_FLEET_BATTLE);
}

PopupRequest FleetBattleRequest(const BattleReport& battle) {
  PopupRequest request;
  request.pObject = battle.attacker;
  request.pObject2 = battle.defender;
  request.pTarget = battle.planet;
  request.battle = battle;
  return request;
}

// The camera's start process ends here: the window opens next. Should the
// window have gone meanwhile, the battle plays on the map instead, so it
// still ends and lifts the movement ban.
void QueueFleetBattleWindow(const BattleReport& battle) {
  if (!FleetBattleWindowExists()) {
    RunSimpleShipBattle(battle);
    return;
  }
  g_pPopupManager->PushFront(POPUP_FLEET_BATTLE, FleetBattleRequest(battle));
}

// A fleet battle whose request the queue let go unopened still ends: its
// outcome is applied as the window would have, so the movement ban lifts
// and the game goes on as an unwatched one would.
void EndDroppedFleetBattle(int kind, PopupRequest& request) {
  if (kind != POPUP_FLEET_BATTLE) return;
  // Another battle still showing or waiting keeps ships where they are.
  const std::vector<int> queued = g_pPopupManager != nullptr ? g_pPopupManager->QueuedKinds() : std::vector<int>{};
  const bool another = std::find(queued.begin(), queued.end(), POPUP_FLEET_BATTLE) != queued.end();
  GameStateGuard lock;
  ApplyBattleOutcome(request.battle);
  if (another) g_bPreventMoveShip = true;
}

// The galaxy map as the battles see it: the main map window's scene and
// camera, its object nodes and ship graphics, and its notifications. With
// no map window (or one without a scene) the port shows no battle.
class GalaxyMapBattleView : public IBattleMapView {
 public:
  IScene* GetScene() override { return g_pMainMap != nullptr ? g_pMainMap->m_pScene : nullptr; }
  ICamera* GetCamera() override { return g_pMainMap != nullptr ? g_pMainMap->m_pCamera : nullptr; }
  ISceneNode* FindObjectNode(QVObject* object) override {
    ISceneNode* node = nullptr;
    if (g_pMainMap != nullptr) g_pMainMap->FindObjectGraphic(object, &node, nullptr);
    return node;
  }
  ISceneNode* CreateShipNode(classStarShip* ship) override {
    return g_pMainMap != nullptr && ship != nullptr ? g_pMainMap->CreateShipGraphic(ship, true) : nullptr;
  }
  void SendMapMessage(DWORD message, QVObject* object) override { UIUpdateObjectOnMap(message, object); }
};

GalaxyMapBattleView& MapBattleView() {
  static GalaxyMapBattleView view;
  return view;
}

struct Previous {
  bool installed = false;
  FleetBattleStarter starter;
  FleetBattleWindowHook windowHook;
  DroppedPopupHook droppedHook;
  IBattleMapView* mapView = nullptr;
  BattleShipNodeMaker nodeMaker;
};
Previous& PreviousHooks() {
  static Previous previous;
  return previous;
}

bool FleetBattleOfTheGameScreen(const BattleReport& battle) {
  classStarShip* attacker = battle.attacker;
  classStarShip* defender = battle.defender;
  if (attacker == nullptr || defender == nullptr) return false;
  if (!shiptext::IsLocal(attacker->GetOwner()) && !shiptext::IsLocal(defender->GetOwner())) return false;
  if (!FleetBattleWindowExists()) return false;
  g_bPreventMoveShip = true;
  bool started = false;
  if (GetBattleOptions().viewAttacks && g_pProcessManager != nullptr) {
    const WorldPoint& at = defender->GetPosition();
    g_pProcessManager->Attach(SmartPtr<CProcess>(new CStartFleetBattleProcess(at.x, at.y, battle)));
    started = true;
  }
  if (!started) g_pPopupManager->PushFront(POPUP_FLEET_BATTLE, FleetBattleRequest(battle));
  attacker->ClearMoveSteps(true);
  defender->ClearMoveSteps(true);
  return true;
}

}  // namespace

void InstallBattleCommands() {
  Previous& previous = PreviousHooks();
  if (previous.installed) return;
  previous.installed = true;
  previous.starter = SetFleetBattleStarter(&FleetBattleOfTheGameScreen);
  previous.windowHook = SetFleetBattleWindowHook(&QueueFleetBattleWindow);
  previous.droppedHook = SetDroppedPopupHook(&EndDroppedFleetBattle);
  // The battles play on the main map, and the fleet battle stages the map's
  // own ship graphics.
  previous.mapView = InstallBattleMapView(&MapBattleView());
  previous.nodeMaker = SetBattleShipNodeMaker([](classStarShip* ship) { return MapBattleView().CreateShipNode(ship); });
}

void UninstallBattleCommands() {
  Previous& previous = PreviousHooks();
  if (!previous.installed) return;
  SetFleetBattleStarter(std::move(previous.starter));
  SetFleetBattleWindowHook(std::move(previous.windowHook));
  SetDroppedPopupHook(std::move(previous.droppedHook));
  if (GetBattleMapView() == &MapBattleView()) InstallBattleMapView(previous.mapView);
  SetBattleShipNodeMaker(std::move(previous.nodeMaker));
  previous = Previous{};
}

SmartPtr<CProcess> UIStartInvasion(classPlanet* planet, classStarShip* ship,
                                   const classInvasionTacticType* tactic) {
  return StartInvasion(planet, ship, tactic);
}

bool UIIsShipAboutToAttack(const classStarShip* ship) { return ship != nullptr && ship->IsAboutToAttack(); }
