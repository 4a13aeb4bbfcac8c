/*
 * Sends a battle two ways, by the thread the call arrives on. On the main thread the UI functions
 * take the report and show the battle; on another thread the outcome is applied under the game
 * state guard, and a process that refreshes the context panel is attached for later. The thread
 * test compares with the id stored by the constructor.
 */
#include "battle/battle_port_impl.h"

#include "battle/battle_processes.h"
#include "battle/battle_seams.h"
#include "battle/simple_battles.h"
#include "core/game_state_lock.h"
#include "flow/process_manager.h"
#include "platform/safeguards.h"

CBattlePortImpl::CBattlePortImpl() : m_mainThread(std::this_thread::get_id()) {}

bool CBattlePortImpl::IsViewReady() {
  IBattleMapView* map = GetBattleMapView();
  return map != nullptr && map->GetScene() != nullptr && map->GetCamera() != nullptr;
}

// The leading :: selects the free function; without it this method would call itself without end.
bool CBattlePortImpl::IsBattleWindowShown() { return ::IsBattleWindowShown(); }

void CBattlePortImpl::ApplyAndQueueDisplay(const BattleReport& report) {
  {
    // The inner scope ends the guard before Attach, so the lock covers only the change to the game
    // model.
    GameStateGuard guard;
    ApplyBattleOutcome(report);
  }
  // The side panel follows on the main thread.
  if (g_pProcessManager != nullptr)
    g_pProcessManager->Attach(SmartPtr<CProcess>(new CUpdateFleetContextControlsProcess()));
}

void CBattlePortImpl::InstantBattle(const BattleReport& report) {
  if (!OnMainThread()) {
    ApplyAndQueueDisplay(report);
    return;
  }
  UIInstantBattle(report);
}

void CBattlePortImpl::FleetBattle(const BattleReport& report) {
  if (!OnMainThread()) {
    ApplyAndQueueDisplay(report);
    return;
  }
  if (!UIFleetBattle(report)) UISimpleShipBattle(report);
}

void CBattlePortImpl::SimpleShipBattle(const BattleReport& report) {
  if (!OnMainThread()) {
    ApplyAndQueueDisplay(report);
    return;
  }
  UISimpleShipBattle(report);
}

void CBattlePortImpl::SimpleShipBattleVsMiningBase(classStarShip* ship, CAsteroidFieldMiningBase* base) {
  if (!OnMainThread()) {
    {
      GameStateGuard guard;
      ApplyMiningBaseBattleOutcome(ship, base);
    }
    if (g_pProcessManager != nullptr)
      g_pProcessManager->Attach(SmartPtr<CProcess>(new CUpdateFleetContextControlsProcess()));
    return;
  }
  UISimpleShipBattleVsAsteroidFieldMiningBase(ship, base);
}
