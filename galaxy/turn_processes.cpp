// The turn-phase processes: each waits where its phase must wait, then runs
// its phase's work in the galaxy once and ends.
#include "galaxy/turn_processes.h"

#include "core/debug_log.h"
#include "flow/game_session.h"
#include "flow/process_manager.h"
#include "flow/process_types.h"
#include "galaxy/autosave.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/sector_mapper.h"
#include "platform/safeguards.h"

namespace {

// A phase may start its work once a game is in progress and the AI round
// has finished (the worker is idle and changes nothing).
bool PhaseMayRun() {
  return IsGameInProgress() && g_pGalaxy != nullptr && g_pGalaxy->Turn().AreAIWorkersDone();
}

}  // namespace

CBeginPlayerTurnProcess::CBeginPlayerTurnProcess() : CProcess(PROCESS_TURN_PHASE) {}

void CBeginPlayerTurnProcess::OnInitialize() {
  if (g_pGalaxy != nullptr) g_pGalaxy->Turn().m_lCurrentCiv = static_cast<LONG>(g_ulLocalPlayerID);
}

void CBeginPlayerTurnProcess::OnUpdate(LONG) {
  if (!PhaseMayRun()) return;
  InitializeOnce();
  g_pGalaxy->Turn().RunBeginPlayerTurn();
  Kill();
}

void CBeginPlayerTurnProcess::Kill() {
  if (IsDead()) return;
  if (g_pProcessManager != nullptr)
    g_pProcessManager->Attach(SmartPtr<CProcess>(new CResetAIThreadsProcess()));
  CProcess::Kill();
}

CEndPlayerTurnProcess::CEndPlayerTurnProcess() : CProcess(PROCESS_TURN_PHASE) {}

void CEndPlayerTurnProcess::OnUpdate(LONG) {
  if (!PhaseMayRun()) return;
  InitializeOnce();
  g_pGalaxy->Turn().RunEndPlayerTurn();
  Kill();
}

CBeginAIPlayerTurnProcess::CBeginAIPlayerTurnProcess() : CProcess(PROCESS_TURN_PHASE) {}

void CBeginAIPlayerTurnProcess::OnInitialize() {
  if (g_pSectorMapper != nullptr) g_pSectorMapper->SetZOCDirty(true);
}

void CBeginAIPlayerTurnProcess::OnUpdate(LONG) {
  if (!PhaseMayRun()) return;
  InitializeOnce();
  g_pGalaxy->Turn().RunBeginAIPlayerTurn();
  Kill();
}

CEndAIPlayerTurnProcess::CEndAIPlayerTurnProcess() : CProcess(PROCESS_TURN_PHASE) {}

void CEndAIPlayerTurnProcess::OnUpdate(LONG) {
  if (!PhaseMayRun()) return;
  InitializeOnce();
  g_pGalaxy->Turn().RunEndAIPlayerTurn();
  Kill();
}

CResetAIThreadsProcess::CResetAIThreadsProcess() : CProcess(PROCESS_RESET_AI_THREADS) {}

void CResetAIThreadsProcess::OnUpdate(LONG) {
  // The round is re-armed only once the last one is over; a phase process
  // that ran before it has already waited for that.
  if (g_pGalaxy == nullptr || !g_pGalaxy->Turn().AreAIWorkersDone()) return;
  // A save asked for at the turn's start is written before the workers
  // plan again.
  if (IsSavePending()) return;
  InitializeOnce();
  g_pGalaxy->Turn().RearmAIWorkers();
  Kill();
}

CRequestNextTurnProcess::CRequestNextTurnProcess() : CProcess(PROCESS_REQUEST_NEXT_TURN) {}

void CRequestNextTurnProcess::OnInitialize() {
  if (g_pGalaxy != nullptr) g_pGalaxy->Turn().RequestNextTurn();
  Kill();
}

CAllowShipMovingProcess::CAllowShipMovingProcess() : CProcess(PROCESS_ALLOW_SHIP_MOVING) {}

void CAllowShipMovingProcess::OnInitialize() {
  g_bPreventMoveShip = false;
  DebugTrace("Setting g_bPreventMoveShip = FALSE in CAllowShipMovingProcess::OnInitialize()");
  Kill();
}

void QueueRequestNextTurn() {
  if (g_pProcessManager == nullptr) return;
  g_pProcessManager->AttachIfTypeAbsent(SmartPtr<CProcess>(new CRequestNextTurnProcess()));
}
