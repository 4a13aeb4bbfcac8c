// The game-state lock: one re-entrant lock around every change of the game
// state that another thread may be reading.
//
// The main thread holds it around each frame's game-logic update, around
// each player command that changes game state, and while it renders and
// presents (the drawing code reads the map objects); a worker holds it while
// it plans one empire. Short upward calls (the ports' headless work, a ship's
// rebuild notification) take it again, which is why it is re-entrant.
//
// Lock order: the game-state lock first, then any lock of one object (a
// planet's surface lock, a port's own mutex), never the other way round.
// Waits honour a thread's cancellation request (platform/sync.h): a
// cancelled worker gets no lock and must stop.
#pragma once

#include "platform/sync.h"

// The one lock; created on first use and kept for the whole run.
plat::RecursiveMutex& GameStateLock();

// Holds the game-state lock for a scope (when the wait was not cancelled).
class GameStateGuard {
 public:
  GameStateGuard() : m_lock(GameStateLock()) {}
  GameStateGuard(const GameStateGuard&) = delete;
  GameStateGuard& operator=(const GameStateGuard&) = delete;
  bool Locked() const { return m_lock.Locked(); }

 private:
  plat::ScopedLock m_lock;
};
