// The render lock: held while a frame is drawn and presented, and by code
// outside the frame that changes scene nodes or their device resources.
//
// Lock order: the game-state lock first, then the render lock, never the
// other way round.
#pragma once

#include "platform/sync.h"

// The one lock; created on first use and kept for the whole run.
plat::RecursiveMutex& RenderLock();
// The frame's name for it.
extern plat::RecursiveMutex& g_csRender;

// Holds the render lock for a scope (when the wait was not cancelled).
class RenderLockGuard {
 public:
  RenderLockGuard() : m_lock(RenderLock()) {}
  RenderLockGuard(const RenderLockGuard&) = delete;
  RenderLockGuard& operator=(const RenderLockGuard&) = delete;
  bool Locked() const { return m_lock.Locked(); }

 private:
  plat::ScopedLock m_lock;
};
