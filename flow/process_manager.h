// CProcessManager: an ordered list of processes, updated once per frame.
//
// UpdateProcesses makes one pass over the list in attach order. Each live,
// active, unpaused process gets OnUpdate with the elapsed milliseconds times
// the time scale (truncated toward zero). A dead process gets no update and
// is removed, whether or not it is active or paused, and its follow-up is
// attached at the end of the list. The pass remembers the entry after the
// one it handles, so an entry appended during the pass is reached in the same
// pass, unless it was appended while the last entry was being handled; then
// it waits for the next pass.
//
// There is one game-wide manager, g_pProcessManager, created by the shell at
// start-up and updated every frame; every composite process owns one, and so
// does every 3D scene window for its animations.
//
// A pass stays valid whatever its processes do to the same manager:
// - Detach and DetachAll during a pass only mark entries (and drop their
//   references at once); the marked entries are swept out when the pass ends
//   and are never updated again.
// - The manager is destroyed only through Destroy (or an Owner handle). When
//   an owner destroys it during its own pass (a window closed from one of its
//   processes), the pass updates nothing more and the manager deletes itself
//   when the pass returns. The caller of UpdateProcesses must then not touch
//   the manager again, which holds anyway since its owner is gone.
//
// Threads: everything runs on the thread that created the manager (the main
// thread for g_pProcessManager), except Attach and AttachIfTypeAbsent, which
// any thread may call. An attach from another thread goes into a locked
// pending queue that the next pass drains before it visits the list, so the
// process behaves as if attached between two passes; the caller must not
// touch the process afterwards. Worker threads must have stopped before the
// manager is destroyed.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "flow/process.h"
#include "flow/smart_ptr.h"
#include "platform/win_types.h"

class QVObject;

class CProcessManager {
 public:
  // Deletes through Destroy, so an Owner dropped during the manager's own
  // pass defers the deletion to the end of the pass.
  struct Deleter {
    void operator()(CProcessManager* manager) const { Destroy(manager); }
  };
  using Owner = std::unique_ptr<CProcessManager, Deleter>;

  CProcessManager();
  CProcessManager(const CProcessManager&) = delete;
  CProcessManager& operator=(const CProcessManager&) = delete;

  static Owner Create() { return Owner(new CProcessManager()); }
  // Empties the list without calling SetAttached (owners call DetachAll
  // first when that matters) and deletes the manager; during the manager's
  // own pass, at the end of the pass. Null does nothing.
  static void Destroy(CProcessManager* manager);

  // Appends an entry for the process and marks it attached. It does not look
  // for the process in the list first: attaching twice gives two entries.
  // An empty handle is ignored.
  void Attach(SmartPtr<CProcess> process);
  // As Attach, unless a process of the same type is already in the list
  // (FindByType without recurse) or, from another thread, already waiting in
  // the pending queue. Returns false when the process was refused. A process
  // queued from another thread is checked again against the list when the
  // queue is drained, and dropped then when one of its type has appeared.
  bool AttachIfTypeAbsent(SmartPtr<CProcess> process);
  // Removes every entry that holds this process and marks it detached. The
  // process itself goes when its last reference does.
  void Detach(const SmartPtr<CProcess>& process);
  // Detaches every process, in list order; the list is empty afterwards.
  void DetachAll();

  // One pass over the list.
  void UpdateProcesses(LONG elapsedMs);

  // Appends to out a handle of every process of the given type in the list.
  // With recurse, also the follow-ups waiting behind each entry and, to any
  // depth, the inner lists of composite processes whose type is
  // compositeType; a process of the searched type is not searched inside.
  void FindByType(LONG type, std::vector<SmartPtr<CProcess>>& out, bool recurse = false,
                  LONG compositeType = -1) const;

  // Kills (Kill) every live process in the list, in the follow-up chains and
  // in the inner lists of composites that says it refers to the object, so
  // that nothing works on it after it is deleted. Follow-ups of a killed
  // process that do not refer to it run as usual. Returns how many were
  // killed.
  int KillProcessesReferringTo(const QVObject* object);

  bool HasProcesses() const { return CountProcesses() > 0; }
  // Entries in the list; a process listed twice counts twice.
  LONG CountProcesses() const;

  // Multiplies the elapsed time of every pass; 1.0 at construction. A scaled
  // time that is not a finite number counts as 0.
  float GetTimeScale() const { return m_fTimeScale; }
  void SetTimeScale(float scale) { m_fTimeScale = scale; }

 private:
  struct PendingAttach {
    SmartPtr<CProcess> process;
    bool onlyIfTypeAbsent;
  };

  ~CProcessManager();

  bool OnOwnerThread() const;
  void QueueFromOtherThread(SmartPtr<CProcess> process, bool onlyIfTypeAbsent);
  void DrainPending();
  bool ListHasType(LONG type) const;
  LONG ScaleElapsed(LONG elapsedMs) const;
  void Sweep();

  // Entries in attach order. During a pass a detached entry stays in place
  // with an empty handle until the pass ends, so indexes stay valid.
  std::vector<SmartPtr<CProcess>> m_list;
  float m_fTimeScale = 1.0f;
  DWORD m_dwOwnerThread;
  int m_passDepth = 0;  // passes running (a process may run a nested one)
  bool m_bHasDetachedEntries = false;
  bool m_bDestroyRequested = false;

  // Attachments handed over by other threads. Lock order: taken alone, never
  // while calling into a process.
  std::mutex m_pendingLock;
  std::vector<PendingAttach> m_pending;
};

// The game-wide manager; null until the shell creates it.
extern CProcessManager* g_pProcessManager;
