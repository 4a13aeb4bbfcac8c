#include "flow/process.h"

#include "platform/safeguards.h"

CProcess::CProcess(LONG type) : m_lType(type) {}

CProcess::~CProcess() = default;

void CProcess::SetAttached(bool attached) {
  if (attached)
    m_dwFlags |= FLAG_ATTACHED;
  else
    m_dwFlags &= ~FLAG_ATTACHED;
}

void CProcess::AppendNext(SmartPtr<CProcess> next) {
  CProcess* last = this;
  for (CProcess* follow = m_pNext.get(); follow != nullptr; follow = follow->m_pNext.get()) last = follow;
  // Through the virtual slot, so a process that watches its follow-up sees it.
  last->SetNext(std::move(next));
}

void CProcess::InitializeOnce() {
  if (!m_bNeedsInitialize) return;
  // Cleared first: an OnInitialize that updates the process again must not
  // start it twice.
  m_bNeedsInitialize = false;
  OnInitialize();
}
