#include "flow/process_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "flow/generic_processes.h"
#include "platform/thread.h"
#include "platform/safeguards.h"

CProcessManager* g_pProcessManager = nullptr;

namespace {

// The inner list of a composite process, or null for any other process.
CProcessManager* InnerManagerOf(const CProcess* process) {
  const auto* composite = dynamic_cast<const CCompositeProcess*>(process);
  return composite != nullptr ? &composite->GetProcessManager() : nullptr;
}

}  // namespace

CProcessManager::CProcessManager() : m_dwOwnerThread(plat::CurrentThreadId()) {}

CProcessManager::~CProcessManager() {
  // Moved out first: a process whose destructor reaches this manager must
  // find an empty list rather than one being torn down.
  std::vector<SmartPtr<CProcess>> entries;
  entries.swap(m_list);
  std::vector<PendingAttach> pending;
  std::lock_guard<std::mutex> lock(m_pendingLock);
  pending.swap(m_pending);
}

void CProcessManager::Destroy(CProcessManager* manager) {
  if (manager == nullptr) return;
  if (manager->m_passDepth > 0) {
    manager->m_bDestroyRequested = true;
    return;
  }
  delete manager;
}

bool CProcessManager::OnOwnerThread() const { return plat::CurrentThreadId() == m_dwOwnerThread; }

void CProcessManager::Attach(SmartPtr<CProcess> process) {
  if (process.IsEmpty()) return;
  if (!OnOwnerThread()) {
    QueueFromOtherThread(std::move(process), false);
    return;
  }
  process->SetAttached(true);
  m_list.push_back(std::move(process));
}

bool CProcessManager::AttachIfTypeAbsent(SmartPtr<CProcess> process) {
  if (process.IsEmpty()) return false;
  if (!OnOwnerThread()) {
    const LONG type = process->GetType();
    std::lock_guard<std::mutex> lock(m_pendingLock);
    if (std::any_of(m_pending.begin(), m_pending.end(),
                    [type](const PendingAttach& waiting) { return waiting.process->GetType() == type; }))
      return false;
    m_pending.push_back({std::move(process), true});
    return true;
  }
  if (ListHasType(process->GetType())) return false;
  Attach(std::move(process));
  return true;
}

void CProcessManager::QueueFromOtherThread(SmartPtr<CProcess> process, bool onlyIfTypeAbsent) {
  std::lock_guard<std::mutex> lock(m_pendingLock);
  m_pending.push_back({std::move(process), onlyIfTypeAbsent});
}

void CProcessManager::DrainPending() {
  std::vector<PendingAttach> pending;
  {
    std::lock_guard<std::mutex> lock(m_pendingLock);
    if (m_pending.empty()) return;
    pending.swap(m_pending);
  }
  for (PendingAttach& waiting : pending) {
    if (waiting.onlyIfTypeAbsent && ListHasType(waiting.process->GetType())) continue;
    Attach(std::move(waiting.process));
  }
}

void CProcessManager::Detach(const SmartPtr<CProcess>& process) {
  CProcess* target = process.get();
  if (target == nullptr) return;
  // The removed references are dropped only after the list is consistent
  // again: a destructor may attach to this manager.
  std::vector<SmartPtr<CProcess>> removed;
  for (SmartPtr<CProcess>& entry : m_list)
    if (entry.get() == target) removed.push_back(std::move(entry));
  if (m_passDepth > 0)
    m_bHasDetachedEntries = m_bHasDetachedEntries || !removed.empty();
  else
    Sweep();
  target->SetAttached(false);
}

void CProcessManager::DetachAll() {
  std::vector<SmartPtr<CProcess>> removed;
  removed.reserve(m_list.size());
  for (SmartPtr<CProcess>& entry : m_list)
    if (!entry.IsEmpty()) removed.push_back(std::move(entry));
  if (m_passDepth > 0)
    m_bHasDetachedEntries = m_bHasDetachedEntries || !removed.empty();
  else
    m_list.clear();
  for (SmartPtr<CProcess>& process : removed) process->SetAttached(false);
}

void CProcessManager::Sweep() {
  std::erase_if(m_list, [](const SmartPtr<CProcess>& entry) { return entry.IsEmpty(); });
  m_bHasDetachedEntries = false;
}

LONG CProcessManager::ScaleElapsed(LONG elapsedMs) const {
  const float scaled = static_cast<float>(elapsedMs) * m_fTimeScale;
  // A bad time scale must not turn into undefined integer conversion.
  if (!std::isfinite(scaled)) return 0;
  constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
  return static_cast<LONG>(std::clamp(scaled, -kLimit, kLimit));
}

void CProcessManager::UpdateProcesses(LONG elapsedMs) {
  DrainPending();
  const LONG scaledMs = ScaleElapsed(elapsedMs);

  ++m_passDepth;
  // By index: entries appended during the pass may move the storage, and
  // detached entries stay in place (empty) until the sweep.
  for (size_t i = 0; i < m_list.size() && !m_bDestroyRequested; ++i) {
    // The entry after this one is remembered now: when this is the last
    // entry, whatever it appends waits for the next pass.
    const bool isLast = i + 1 == m_list.size();
    // Keeps the process alive through this step whatever it detaches.
    SmartPtr<CProcess> current = m_list[i];
    if (!current.IsEmpty()) {
      if (current->IsDead()) {
        SmartPtr<CProcess> next = current->GetNext();
        if (!next.IsEmpty()) {
          current->SetNext(SmartPtr<CProcess>());
          Attach(std::move(next));
        }
        Detach(current);
      } else if (current->IsActive() && !current->IsPaused()) {
        current->OnUpdate(scaledMs);
      }
    }
    current.Reset();
    if (isLast) break;
  }
  --m_passDepth;

  if (m_passDepth > 0) return;
  if (m_bHasDetachedEntries) Sweep();
  if (m_bDestroyRequested) delete this;
}

bool CProcessManager::ListHasType(LONG type) const {
  return std::any_of(m_list.begin(), m_list.end(),
                     [type](const SmartPtr<CProcess>& entry) { return !entry.IsEmpty() && entry->GetType() == type; });
}

void CProcessManager::FindByType(LONG type, std::vector<SmartPtr<CProcess>>& out, bool recurse,
                                 LONG compositeType) const {
  for (const SmartPtr<CProcess>& entry : m_list) {
    for (SmartPtr<CProcess> process = entry; !process.IsEmpty(); process = process->GetNext()) {
      if (process->GetType() == type) {
        out.push_back(process);
      } else {
        if (!recurse) break;
        if (process->GetType() == compositeType)
          if (const CProcessManager* inner = InnerManagerOf(process.get()))
            inner->FindByType(type, out, true, compositeType);
      }
      if (!recurse) break;
    }
  }
}

int CProcessManager::KillProcessesReferringTo(const QVObject* object) {
  int killed = 0;
  // By index: a Kill override may attach to this manager.
  for (size_t i = 0; i < m_list.size(); ++i) {
    for (SmartPtr<CProcess> process = m_list[i]; !process.IsEmpty(); process = process->GetNext()) {
      // A dead process is left alone: killing it again could run a Kill
      // override's follow-up work twice.
      if (process->IsDead()) continue;
      if (process->RefersTo(object)) {
        process->Kill();
        ++killed;
      }
      if (CProcessManager* inner = InnerManagerOf(process.get()))
        killed += inner->KillProcessesReferringTo(object);
    }
  }
  return killed;
}

LONG CProcessManager::CountProcesses() const {
  if (!m_bHasDetachedEntries) return static_cast<LONG>(m_list.size());
  return static_cast<LONG>(
      std::count_if(m_list.begin(), m_list.end(), [](const SmartPtr<CProcess>& e) { return !e.IsEmpty(); }));
}
