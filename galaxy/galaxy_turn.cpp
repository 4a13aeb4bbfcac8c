// classGalaxy: the turn phases, the per-frame turn driver, the end of the
// player's turn and the AI round's hand-over.
#include "galaxy/galaxy_turn.h"

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy.h"
#include "galaxy/galaxy_creation.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/turn_processes.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "ports/battle_port.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// Frames the battle gate may stay shut with the battle window hidden before
// the driver opens it by itself.
constexpr LONG kStuckGateFrames = 10000;

bool IsLocalSlot(LONG slot) { return slot >= 0 && static_cast<ULONG>(slot) == g_ulLocalPlayerID; }

// The galaxy's active-unit predicates over a ship (see galaxy_units.cpp).
bool IsBusy(classStarShip* unit) { return unit->IsAwaitingOrders() || unit->IsStillMoving(); }

float Seconds(LONG elapsedMs) { return static_cast<float>(elapsedMs) / 1000.0f; }

}  // namespace

bool GalaxyTurn::IsCivsTurn(LONG slot) const {
  // Phase 0 is the local player's turn, phase 2 the AI empires' moves.
  return m_lTurnPhase == (IsLocalSlot(slot) ? 0 : 2);
}

LONG GalaxyTurn::SetTurnPhase(LONG phase) {
  m_lTurnPhase = phase;
  // The end of a turn is the player's wait: the planet-surface thread
  // holds until the next turn's begin work is done (RunBeginPlayerTurn).
  if (phase >= 1 && phase <= 3) HoldPlanetSurfaceThread(true);
  CProcess* process = nullptr;
  switch (phase) {
    case 0:
      m_lAutoTurnArmed = 0;
      m_lRoundAsksNextTurn = 0;
      process = new CBeginPlayerTurnProcess();
      break;
    case 1:
      process = new CEndPlayerTurnProcess();
      break;
    case 2:
      process = new CBeginAIPlayerTurnProcess();
      break;
    case 3:
      process = new CEndAIPlayerTurnProcess();
      break;
    default:
      return 1;
  }
  SmartPtr<CProcess> handle(process);
  if (g_pProcessManager == nullptr) return 1;
  g_pProcessManager->Attach(handle);
  return 0;
}

LONG GalaxyTurn::RequestNextTurn() {
  if (!g_bAITestMode && UIIsPopupShowing()) return 1;
  m_lFirstTurn = 0;
  GetUiPort().SetTurnButtonHidden(true);
  UIRequestGameScreenRefresh(false);
  m_lEndTurnRequested = 1;
  if (m_lTurnPhase != 0) {
    SetTurnPhase(0);
    return 0;
  }
  // Units on autopilot finish their moves first; the driver ends the turn
  // once the last of them is done.
  if (!Self().m_ActiveUnits.empty() && Self().KeepAutopilotUnits()) return 1;
  m_lEndTurnRequested = 0;
  SetTurnPhase(1);
  return 0;
}

void GalaxyTurn::EndAITurn() {
  if (g_pSectorMapper != nullptr) g_pSectorMapper->SetUpdatesHeld(false);
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    if (IsLocalSlot(slot)) continue;
    classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr || civ->Banner().m_Eliminated != 0) continue;
    civ->AI().PublishNewDesigns();
    // Every slot is offered, an empty one as null.
    for (LONG other = 0; other < NUM_CIV_SLOTS; ++other)
      civ->AI().HelpAllies(Galaxy().GetCivilization(static_cast<ULONG>(other)));
    civ->AI().ConsiderSurrender();
  }
  SetTurnPhase(3);
}

LONG GalaxyTurn::UpdateTurn(LONG elapsedMs) {
  // Where the expansion's next-turn process would run: before the battle
  // gate and the popups, as a process ignores both.
  if (m_lRoundAsksNextTurn.exchange(0) != 0) RequestNextTurn();
  // The battle gate: no unit moves while a battle is shown. A gate that the
  // battle window never opens is opened after kStuckGateFrames frames.
  if (g_bPreventMoveShip) {
    if (!GetBattlePort().IsBattleWindowShown() && ++m_lStuckGateFrames >= kStuckGateFrames) {
      g_bPreventMoveShip = false;
      m_lStuckGateFrames = 0;
      DebugMessage("PreventMoveShip getting stuck!");
    }
    return 0;
  }
  m_lStuckGateFrames = 0;
  if (!g_bAITestMode && UIIsPopupShowing()) return 0;

  switch (m_lTurnPhase) {
    case 1:
      SetTurnPhase(2);
      return 0;
    case 3:
      if (AreAIWorkersDone()) SetTurnPhase(0);
      return 0;
    case 2:
      if (!AreAIWorkersDone()) return 0;
      break;
    case 0:
      break;
    default:
      return 0;
  }
  const bool aiPhase = m_lTurnPhase == 2;

  classStarShip* unit = Self().m_pCurrentUnit;
  const bool focusMustMove =
      unit == nullptr || !IsBusy(unit) || !IsCivsTurn(unit->GetOwner()) || (aiPhase && !unit->HasOrders());
  if (focusMustMove) {
    if (unit != nullptr && unit->m_lMovesLeft < 1 && !IsBusy(unit)) Self().RemoveQueuedUnit(unit);
    bool choose = true;
    if (unit != nullptr && GalaxyUnits::IsInStandingMode(unit)) {
      const bool standingBy = unit->m_lSentry == 0 && unit->m_lGuard == 0 && unit->m_lSurveyExhausted != 0 &&
                              unit->m_lAsteroidsExhausted != 0;
      choose = !standingBy && Self().m_lAutoSelectShip != 0;
    }
    if (choose) Self().SetCurrentUnit(Self().ChooseNextUnit());
    unit = Self().m_pCurrentUnit;
  }

  if (!g_bAITestMode && unit != nullptr) ViewAttackOf(unit);

  if (aiPhase) {
    if (Self().m_ActiveUnits.empty() && (unit == nullptr || !IsBusy(unit))) {
      EndAITurn();
      return 0;
    }
    // The walk makes each queued unit current itself: the AI's units are on
    // autopilot, which the focus never picks before an end of turn, so
    // waiting for a current unit here would hold phase 2 for ever.
    return MoveAIUnits(elapsedMs);
  }
  if (unit == nullptr || !IsBusy(unit)) {
    if (m_lEndTurnRequested != 0) RequestNextTurn();
    return 0;
  }
  return MovePlayerUnit(unit, elapsedMs);
}

bool GalaxyTurn::ViewAttackOf(classStarShip* unit) {
  if (GetPreferenceInt("GameOptions", "ViewAttacks", 0) == 0 ||
      GetPreferenceInt("GameOptions", "ShowShipBattles", 0) == 0)
    return false;
  if (unit->CanTrade()) return false;
  QVObject* target = unit->m_pTargetShip != nullptr && !unit->m_pTargetShip->IsRemoved()
                         ? static_cast<QVObject*>(unit->m_pTargetShip)
                         : static_cast<QVObject*>(unit->m_pTargetPlanet);
  if (target == nullptr || target->GetOwner() == unit->GetOwner() || target->GetOwner() < 0) return false;
  if (!IsLocalSlot(unit->GetOwner()) && !IsLocalSlot(target->GetOwner())) return false;
  if (!unit->IsTargetInReach(unit->GetOwner())) return false;
  const WorldPoint& at = target->GetPosition();
  GetUiPort().CenterMapOn(at.x, at.y);
  m_lCameraOnAttack = 1;
  return true;
}

LONG GalaxyTurn::MoveAIUnits(LONG elapsedMs) {
  bool anyBusy = false;
  bool movedOne = false;
  const bool watch = GetPreferenceInt("GameOptions", "WatchEnemyShips", 0) != 0;
  for (size_t i = 0; i < Self().m_ActiveUnits.size() && !g_bPreventMoveShip; ++i) {
    classStarShip* unit = Self().m_ActiveUnits[i];
    Self().m_pCurrentUnit = unit;
    if (unit == nullptr) continue;
    if (IsLocalSlot(unit->GetOwner())) {
      unit->m_lMovesLeft = 0;
      continue;
    }
    if (!IsBusy(unit)) continue;
    // One empire's units move before any unit of the next.
    if (unit->GetOwner() != m_lMovingSlot) {
      if (movedOne) break;
      m_lMovingSlot = unit->GetOwner();
    }
    movedOne = true;
    if (!g_bAITestMode && ViewAttackOf(unit)) {
      unit->AnimateMove(Seconds(elapsedMs));
      anyBusy = true;
      break;
    }
    const bool visible = !unit->IsHidden();
    if (watch && !g_bAITestMode) {
      if (visible && !unit->IsOnTradeRoute())
        UISelectShip(unit, false, false);
      else if (!visible && unit->IsSelected())
        unit->SetSelected(false);
    }
    if (visible) {
      unit->AnimateMove(Seconds(elapsedMs));
    } else if (!unit->MoveShipThisTurn() && unit->m_lMovesLeft > 0 && !unit->m_MoveSteps.empty()) {
      // The walk stopped short with moves and steps left (a blocked step):
      // the steps go, so the orders step below lays a new path instead of
      // the walk failing on the same step every frame.
      unit->ClearMoveSteps(true);
    }
    if (unit->m_MoveSteps.empty() && GalaxyUnits::RunOrdersStep(unit)) {
      unit->m_lMovesLeft = 0;
      unit->ClearOrders(false);
    }
    if (g_bPreventMoveShip) {
      Self().m_pCurrentUnit = nullptr;
      return 1;
    }
    if (IsBusy(unit)) {
      anyBusy = true;
    } else {
      Self().m_ActiveUnits[i] = nullptr;
      Self().m_pCurrentUnit = nullptr;
    }
    if (!g_bAITestMode && UIIsPopupShowing()) break;
  }
  if (anyBusy) return 1;
  do {
    ++m_lMovingSlot;
  } while (IsLocalSlot(m_lMovingSlot));
  if (m_lMovingSlot >= NUM_CIV_SLOTS) {
    m_lMovingSlot = 0;
    Self().m_ActiveUnits.clear();
  }
  return 0;
}

LONG GalaxyTurn::MovePlayerUnit(classStarShip* unit, LONG elapsedMs) {
  const LONG movesBefore = unit->m_lMovesLeft;
  const WorldPoint positionBefore = unit->GetPosition();
  const bool loseRemaining = GetPreferenceInt("GameOptions", "LoseRemainingMoves", 0) != 0;
  if (unit->IsSelected() || !unit->IsHidden())
    unit->AnimateMove(Seconds(elapsedMs));
  else
    unit->MoveShipThisTurn();

  if (unit->m_MoveSteps.empty() && GalaxyUnits::RunOrdersStep(unit)) {
    unit->ClearOrders(false);
    if (unit->HasAutoMode() && unit->m_lSurveyExhausted == 0 && unit->m_lAsteroidsExhausted == 0)
      unit->ClearAutoModes();
    for (classStarShip* spare : Self().m_SelectedUnits) {
      if (spare == nullptr || (spare->m_MoveSteps.empty() && !spare->HasOrders())) continue;
      if (unit->m_lMovesLeft < 1 && !IsBusy(unit)) Self().RemoveQueuedUnit(unit);
      Self().SetCurrentUnit(spare);
      return 1;
    }
  }

  if (m_lEndTurnRequested != 0 && !unit->HasOrders() && unit->IsActive() && !unit->IsRemoved()) {
    if (loseRemaining) {
      unit->m_lMovesLeft = 0;
    } else if (unit->m_lMovesLeft > 0 && !unit->IsStarbase() && !unit->IsOnTradeRoute()) {
      const WorldPoint& now = unit->GetPosition();
      if (unit->m_lMovesLeft < movesBefore || now.x != positionBefore.x || now.y != positionBefore.y)
        Self().SetSelectedShip(unit);
    }
  }
  return 1;
}

// ---- The AI round's hand-over

void GalaxyTurn::SetAIWorkerMode(AIWorkerMode mode) { m_pAIWorker->SetMode(mode); }

void GalaxyTurn::StartAIThreads() {
  if (m_pAIWorker->IsRunning()) return;
  m_pAIWorker->Start();
  m_lStartOfTurnGuard = 0;
}

void GalaxyTurn::StopAIThreads() { m_pAIWorker->Stop(); }

bool GalaxyTurn::AreAIWorkersDone() const { return m_pAIWorker->IsRoundFinished(); }

void GalaxyTurn::RearmAIWorkers() {
  // The round starts on up-to-date zones and ranges: a synchronous round
  // runs before the frame's own deferred updates would.
  RunDeferredMapUpdates();
  m_pAIWorker->Rearm(TurnStreamSeed(Self().m_lGameSeed, Self().GetTurnNumber(), RANDOM_ROLE_AI_WORKER));
}

void GalaxyTurn::OnAIRoundFinished() {
  if (!g_bAITestMode) return;
  // The phase is read under the game-state lock: the main thread changes
  // it only while it holds the lock.
  bool playersTurn = false;
  {
    GameStateGuard guard;
    if (!guard.Locked()) return;
    playersTurn = m_lTurnPhase == 0;
  }
  if (!playersTurn) return;
  if (IsBaseEdition())
    m_lRoundAsksNextTurn = 1;
  else
    QueueRequestNextTurn();
}

void GalaxyTurn::SeedTurnRandom() const {
  crt_srand(TurnStreamSeed(Self().m_lGameSeed, Self().GetTurnNumber(), RANDOM_ROLE_MAIN));
}
