#include "core/game_state_lock.h"

#include "platform/safeguards.h"

plat::RecursiveMutex& GameStateLock() {
  // Never destroyed: worker threads may still release it while static
  // objects are torn down at exit.
  static plat::RecursiveMutex* lock = new plat::RecursiveMutex();
  return *lock;
}
