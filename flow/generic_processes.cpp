/*
 * Both processes advance one step per update and end themselves with Kill; the manager holding
 * them removes them when a later pass finds them dead.
 */
#include "flow/generic_processes.h"

#include "flow/process_types.h"
#include "platform/safeguards.h"

CWaitProcess::CWaitProcess(DWORD durationMs) : CProcess(PROCESS_WAIT), m_dwDuration(durationMs) {}

void CWaitProcess::OnUpdate(LONG elapsedMs) {
  InitializeOnce();
  if (!IsActive()) return;
  m_dwElapsed += static_cast<DWORD>(elapsedMs);
  // With a duration of 100 and updates of 40 ms, the sum goes 40, 80, 120 and the third update
  // kills it.
  if (m_dwElapsed >= m_dwDuration) Kill();
}

CCompositeProcess::CCompositeProcess(LONG type) : CProcess(type), m_pProcesses(CProcessManager::Create()) {}

CCompositeProcess::~CCompositeProcess() { m_pProcesses->DetachAll(); }

void CCompositeProcess::OnUpdate(LONG elapsedMs) {
  InitializeOnce();
  m_pProcesses->UpdateProcesses(elapsedMs);
  if (!m_pProcesses->HasProcesses()) Kill();
}
