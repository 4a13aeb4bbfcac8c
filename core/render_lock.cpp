#include "core/render_lock.h"

#include "platform/safeguards.h"

plat::RecursiveMutex& RenderLock() {
  // Never destroyed: a worker may still release it while statics go.
  static plat::RecursiveMutex* lock = new plat::RecursiveMutex();
  return *lock;
}

plat::RecursiveMutex& g_csRender = RenderLock();
