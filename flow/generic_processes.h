// The two processes that know nothing of the game: CWaitProcess waits a
// duration; CCompositeProcess runs an inner list of processes and ends when
// that list is empty. Main thread only, like every process once attached.
#pragma once

#include "flow/process.h"
#include "flow/process_manager.h"
#include "platform/win_types.h"

class CWaitProcess : public CProcess {
 public:
  explicit CWaitProcess(DWORD durationMs);

  // Adds the elapsed time while active; dies once it reaches the duration
  // (a duration of 0 dies on the first update).
  void OnUpdate(LONG elapsedMs) override;

  DWORD GetElapsed() const { return m_dwElapsed; }
  DWORD GetDuration() const { return m_dwDuration; }

 private:
  DWORD m_dwElapsed = 0;
  DWORD m_dwDuration;
};

// Fill the inner manager (GetProcessManager().Attach) before attaching the
// composite itself. The outer manager has already scaled the elapsed time,
// so the inner one keeps a time scale of 1.0. A composite created empty dies
// on its first update.
class CCompositeProcess : public CProcess {
 public:
  explicit CCompositeProcess(LONG type);
  // Detaches every inner process, then destroys the inner manager.
  ~CCompositeProcess() override;

  // Updates the inner list and dies in the same update once it is empty.
  void OnUpdate(LONG elapsedMs) override;

  CProcessManager& GetProcessManager() const { return *m_pProcesses; }

 private:
  CProcessManager::Owner m_pProcesses;
};
