// CProcess: one piece of work that runs over frames.
//
// Everything that spans frames (turn phases, loading and saving, camera
// moves, fades, battle animations) is a process. A manager (process_manager.h)
// updates it once per frame with the elapsed milliseconds until it calls
// Kill; the manager then drops it and puts its follow-up (SetNext /
// AppendNext) at the end of the list in its place, so chained processes run
// strictly one after the other.
//
// A process runs OnInitialize once, on its first update: every OnUpdate
// override calls InitializeOnce() before its own work (an override that waits
// for a condition may return first, so its start-up runs on the first update
// after the wait). A one-shot process keeps the base OnUpdate and does its
// whole job in OnInitialize, ending with Kill.
//
// Ownership: a process is held only through SmartPtr<CProcess>, wrapped once
// right after `new` (see smart_ptr.h). The manager's list holds one reference
// per entry and a process holds its follow-up; the last handle deletes it.
//
// Threads: a process is created on any thread but, once handed to a manager,
// is used only on that manager's thread (the main thread for the game-wide
// manager).
#pragma once

#include <string>

#include "flow/smart_ptr.h"
#include "platform/win_types.h"

class QVObject;

class CProcess {
 public:
  explicit CProcess(LONG type);
  // Drops the follow-up reference.
  virtual ~CProcess();
  CProcess(const CProcess&) = delete;
  CProcess& operator=(const CProcess&) = delete;

  virtual bool IsDead() const { return m_bDead; }
  // Marks the process dead; its manager removes it at its next pass over it.
  // Overrides clean up or chain a follow-up, then call this.
  virtual void Kill() { m_bDead = true; }
  virtual LONG GetType() const { return m_lType; }
  virtual void SetType(LONG type) { m_lType = type; }
  // An inactive or paused process is kept in its list but not updated.
  virtual bool IsActive() const { return m_bActive; }
  virtual void SetActive(bool active) { m_bActive = active; }
  virtual bool IsAttached() const { return (m_dwFlags & FLAG_ATTACHED) != 0; }
  virtual void SetAttached(bool attached);
  virtual bool IsPaused() const { return m_bPaused; }
  // Returns the new paused state.
  virtual bool TogglePause() { return m_bPaused = !m_bPaused; }
  // Replaces the follow-up (an empty handle clears it).
  virtual void SetNext(SmartPtr<CProcess> next) { m_pNext = std::move(next); }
  // Puts next behind the last process of this one's chain of follow-ups.
  virtual void AppendNext(SmartPtr<CProcess> next);
  // The per-frame work; elapsedMs is already scaled by the manager.
  virtual void OnUpdate(LONG elapsedMs) { InitializeOnce(); }
  virtual void OnInitialize() {}
  // True when the process works on this map object, which is about to be
  // deleted: the galaxy's removal pass kills such processes first (see
  // CProcessManager::KillProcessesReferringTo). Processes that hold a ship
  // or a mining base override it.
  virtual bool RefersTo(const QVObject* object) const { return false; }

  SmartPtr<CProcess> GetNext() const { return m_pNext; }
  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }

 protected:
  // Runs OnInitialize the first time it is called and never again.
  void InitializeOnce();

 private:
  static constexpr DWORD FLAG_ATTACHED = 1;

  LONG m_lType;
  bool m_bDead = false;
  bool m_bActive = true;
  bool m_bPaused = false;
  bool m_bNeedsInitialize = true;
  SmartPtr<CProcess> m_pNext;
  DWORD m_dwFlags = 0;
  std::string m_name;
};
