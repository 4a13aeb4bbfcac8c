// The popup queue: every window, prompt, report or movie the game wants in
// front of the player goes through one manager, g_pPopupManager, which
// opens the requests one at a time, in queue order, from the frame, and the
// next only after the player has hidden the window of the current one.
//
// Main thread only: the queue, the windows and Update. Calls that reach the
// screens from a worker come through the shell's port-call queue.
// IsShowingAnyThread answers from a copy Update keeps, for any thread.
//
// Ownership: a queued request owns its message record. A window's opener
// takes it by setting the request's pMessage to null; a request dropped
// before that (Clear, a purge, a forgotten object, a kind removed at once,
// AI-test mode) deletes it unanswered.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "platform/win_types.h"
#include "ports/battle_port.h"
#include "ui/framework/seam.h"

class CMessageData;
class MWin;
class QVObject;
class classRandomEventType;
class classTech;

// One request, copied by value into the queue; the kind travels beside it.
// Which fields a kind reads is its window's business.
struct PopupRequest {
  PopupRequest() { Reset(); }
  // Every field 0 or null, but nCivID, nParam4 and nDesignID -1. Does not
  // delete the record (the caller decides who owns it).
  void Reset();
  // Whether one of the object fields names the object.
  bool Names(const QVObject* object) const;

  int nParam;
  QVObject* pObject;
  QVObject* pObject2;
  int nParam2;
  QVObject* pTarget;
  QVObject* pObject3;
  QVObject* pObject4;
  QVObject* pObject5;
  const classRandomEventType* pEvent;
  LONG nValue;
  CMessageData* pMessage;
  const classTech* pTech;
  int nParam3;
  int nCivID;
  int nParam4;
  int nFlag;
  // Kind 32 without a ship: the identifier of the design the ship details
  // show (-1: none). An identifier, not a pointer, so a design deleted
  // while the request waits is simply not found.
  LONG nDesignID;
  // Kind 30 (the fleet battle window): the battle it plays; its window ends
  // it through the game model's ApplyBattleOutcome.
  BattleReport battle;
};

// What a kind does when its turn comes: opens its window and returns it
// (it becomes the current popup and its request stays at the front until
// the window is hidden), or returns null when the request is removed at
// once. It takes the request's record by setting request.pMessage to null.
using PopupOpener = std::function<MWin*(PopupRequest& request)>;
// What an opener answers when its window cannot open yet: the request stays
// at the front, untouched, and is tried again at the next Update (no
// window is current meanwhile, so nothing behind it opens either).
MWin* PopupWaits();

// What the queue does with a request it lets go without a window (Clear,
// a purge, a forgotten object, AI-test mode, a kind no window opens): a kind
// whose request carries game work still does it here (the fleet battle's
// outcome). Called once the queue is consistent again, so it may change
// the queue and the game; the request's record is already gone. A request
// whose window is open is the window's to end, never dropped here. Main
// thread. Returns the hook it replaces; empty: none.
using DroppedPopupHook = std::function<void(int kind, PopupRequest& request)>;
DroppedPopupHook SetDroppedPopupHook(DroppedPopupHook hook);

// What the queue asks of the screens it opens over (the program's screens
// own it, CScreensShellScreens): the game screen and the title screen (null
// before they exist); the game screen's key maps back, and its hidden
// sub-screen closed, once the last popup is gone; the map's target,
// move-asteroid and launch-point pointer modes off before a popup opens.
// Without an owner the queue opens its popups over nothing else.
class IPopupScreens {
 public:
  virtual ~IPopupScreens() = default;
  virtual MWin* GameScreen() = 0;
  virtual MWin* TitleScreen() = 0;
  virtual void InstallGameKeys() = 0;
  virtual void CloseHiddenSubScreen() = 0;
  virtual void ClearPointerModes() = 0;
};
extern Seam<IPopupScreens> g_PopupScreens;

class CPopupManager {
 public:
  static constexpr int MAX_KIND = 47;

  CPopupManager();
  // Deletes the records the queued requests still own; the windows are not
  // touched.
  ~CPopupManager();
  CPopupManager(const CPopupManager&) = delete;
  CPopupManager& operator=(const CPopupManager&) = delete;

  // A window registers the opener of its kinds when it is built. Kinds
  // outside 0..47 are ignored.
  void RegisterKind(int kind, PopupOpener opener);
  // Whether a window registered the kind (a command that would wait for a
  // window no one opens declines instead).
  bool IsKindRegistered(int kind) const;

  // Kinds above 47 (compared unsigned, so a negative kind too) are refused:
  // nothing is queued and the request's record is deleted.
  void Push(int kind, const PopupRequest& request);
  // Directly behind the front request (opened next); with an empty queue as
  // Push.
  void PushFront(int kind, const PopupRequest& request);
  // Behind the first contiguous group of requests of the kind, non-zero;
  // else appended, 0 (0 also when refused).
  int PushGrouped(int kind, const PopupRequest& request);
  // With no popup open, the request opens at once, ahead of the queue (a
  // message the player must see before anything queued); else as
  // PushFront. The window is fed by the manager either way, so a queued
  // request can never open into a window that already shows one.
  void PushNow(int kind, const PopupRequest& request);

  // While a popup is open: whether it is of the kind; else whether the front
  // request is; false for an empty queue.
  bool IsQueuedOrShowing(int kind) const;
  bool IsLastQueued(int kind) const;
  // A current popup window that is not hidden.
  bool IsShowing() const;
  bool IsShowingAnyThread() const { return m_showing.load(std::memory_order_acquire); }
  size_t QueuedCount() const { return m_kinds.size(); }
  std::vector<int> QueuedKinds() const { return {m_kinds.begin(), m_kinds.end()}; }
  int CurrentKind() const { return m_currentKind; }
  MWin* CurrentWindow() const { return m_current; }

  // With hideCurrent the current popup window is hidden first; then every
  // request goes (records deleted) and no popup is current.
  void Clear(int hideCurrent);
  // Removes every queued request that refers to a removed map object
  // (pObject, pObject2, pTarget, pObject3, pObject5). The request of an open
  // popup stays: its window is showing, and it leaves when hidden.
  void PurgeDeadRequests();
  // Before the model deletes an object: every queued request naming it goes,
  // and the open request forgets it.
  void ForgetObject(const QVObject* object);

  // The per-frame step.
  void Update();

 private:
  void RemoveAt(size_t index);
  // The request at index leaves unopened: its record is deleted and, with a
  // drop hook, a copy waits in dropped for HandOverDropped.
  void DropAt(size_t index, std::vector<std::pair<int, PopupRequest>>& dropped);
  void InsertAt(size_t index, int kind, const PopupRequest& request);
  MWin* Open(int kind, PopupRequest& request);
  // Opens the front request (no popup is open).
  void OpenFront();
  void NoteShowing();

  std::deque<int> m_kinds;
  std::deque<PopupRequest> m_requests;
  MWin* m_current = nullptr;
  int m_currentKind = -1;
  PopupOpener m_openers[MAX_KIND + 1];
  std::atomic<bool> m_showing{false};
};

extern CPopupManager* g_pPopupManager;
// The full-screen window the last full-screen popup showed over the game
// screen; the game screen comes back once it is hidden.
extern MWin* g_pPopupScreen;

// Hides every child of the root window, one after the other.
void HideTopLevelWindows();
