// Message delivery: notifications, the router, focus, capture, the focus
// lock, ticks and the deferred freeing of windows unlinked mid-delivery.
#include <algorithm>

#include "core/debug_log.h"
#include "ui/framework/mwin.h"
#include "platform/safeguards.h"

// Entries keep the order in which windows started ticking. Outside a walk it holds no nulls;
// during a walk it neither grows nor shrinks.
std::vector<MWin*> g_TickWindows;

namespace {

// Counts nested deliveries: a handler that dispatches again raises it to 2, and only the drop back
// to 0 frees queued windows.
int g_DeliveryDepth = 0;
// Windows already unlinked and stripped of globals and ticks, each at most once. Handlers further
// up the stack may still be using them.
std::vector<MWin*> g_PendingDeletes;

// True while DispatchTicks walks the list. StartTicks and StopTicks read it to decide whether they
// may change the vector directly.
bool g_TicksBusy = false;
// Starts asked for while the walk runs; applied after it.
std::vector<MWin*> g_PendingTickStarts;

// Each entry is popped before its window is freed, so a delivery begun by that freeing, whose
// scope ends here again, cannot meet the same window twice.
void FreePending() {
  while (!g_PendingDeletes.empty()) {
    MWin* window = g_PendingDeletes.back();
    g_PendingDeletes.pop_back();
    window->DeleteChildren();
    delete window;
  }
}

// Lets go of every global held inside the subtree, with the messages a live
// window gets when it loses them.
void ReleaseGlobalsIn(MWin* window) {
  // This has to happen before the window is unlinked: UnlockFocus clears the lock marks by
  // climbing the parent links, and a detached window would leave its former ancestors marked.
  if (window->ContainsWindow(g_pFocusLockWindow)) g_pFocusLockWindow->UnlockFocus();
  if (window->ContainsWindow(g_pFocusWindow)) MWin::KillFocus();
  if (window->ContainsWindow(g_pCaptureWindow)) g_pCaptureWindow = nullptr;
  if (window->ContainsWindow(g_pHoverWindow)) g_pHoverWindow = nullptr;
}

// Clears tick entries for the whole subtree, pending starts included, so a running walk cannot
// reach a window that waits to be freed.
void StopTicksIn(MWin* window) {
  window->StopTicks();
  for (int i = 0; i < window->ChildCount(); ++i)
    if (MWin* child = window->GetChildAt(i)) StopTicksIn(child);
}

}  // namespace

MWinDeliveryScope::MWinDeliveryScope() { ++g_DeliveryDepth; }

MWinDeliveryScope::~MWinDeliveryScope() {
  if (--g_DeliveryDepth == 0) FreePending();
}

void MWin::DeleteWhenIdle(MWin* window) {
  if (window == nullptr) return;
  ReleaseGlobalsIn(window);
  StopTicksIn(window);
  if (window->parent != nullptr) {
    window->parent->RemoveChild(window);
    // The null parent also ends the router's climb when a handler deletes the window being
    // visited.
    window->parent = nullptr;
  }
  if (g_DeliveryDepth > 0) {
    // A second request for the same window within one delivery must not queue it again, or
    // FreePending would delete it twice.
    if (std::find(g_PendingDeletes.begin(), g_PendingDeletes.end(), window) == g_PendingDeletes.end())
      g_PendingDeletes.push_back(window);
    return;
  }
  window->DeleteChildren();
  delete window;
}

// The window's own procedure gets its id stamped into the low word: kind 0x8006 for id 5 arrives
// as 0x80060005. Without a procedure the direct parent is asked instead, one level only, and sees
// the low word just as the caller passed it.
LONG MWin::Notify(DWORD message, WPARAM wparam, LPARAM lparam) {
  if (messageProc != nullptr) return messageProc(this, (message & 0xFFFF0000u) | id, wparam, lparam);
  if (parent != nullptr && parent->messageProc != nullptr) return parent->messageProc(parent, message, wparam, lparam);
  return 0;
}

LONG MWin::SendToParent(DWORD message, WPARAM wparam, LPARAM lparam) {
  if (parent == nullptr || parent->messageProc == nullptr) return 0;
  return parent->messageProc(parent, message, wparam, lparam);
}

LONG MWin::SendToOwner(DWORD message, WPARAM wparam, LPARAM lparam) {
  if (owner == nullptr || owner->messageProc == nullptr) return 0;
  return owner->messageProc(owner, message, wparam, lparam);
}

// The parent receives the bare kind rather than a full message word: 0x80060005 arrives as 0x8006,
// so the window id is lost.
LONG MWin::ForwardKindToParent(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  if (window == nullptr) return 0;
  MWin* up = window->parent;
  if (up == nullptr || up->messageProc == nullptr) return 0;
  return up->messageProc(up, message >> 16, wparam, lparam);
}

// Depth first, topmost child first, and the window itself after its children. The first nonzero
// result stops the walk; a hidden child is skipped together with everything below it.
LONG MWin::BroadcastToSubtree(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  if (window == nullptr) return 0;
  for (int i = window->ChildCount() - 1; i >= 0; --i) {
    // A handler may shrink the list: the index is checked again each step.
    MWin* child = window->GetChildAt(std::min(i, window->ChildCount() - 1));
    if (child == nullptr || IsHidden(child)) continue;
    if (const LONG result = BroadcastToSubtree(child, message, wparam, lparam)) return result;
  }
  return window->Notify(message, wparam, lparam);
}

MWin* MWin::GetCaptureWindow() { return g_pCaptureWindow; }

// No message is sent to either window. The previous holder is returned so that a caller can put it
// back.
MWin* MWin::SetCaptureWindow(MWin* window) {
  MWin* previous = g_pCaptureWindow;
  g_pCaptureWindow = window;
  return previous;
}

DWORD MWin::ReleaseCaptureWindow() {
  const bool had = g_pCaptureWindow != nullptr;
  g_pCaptureWindow = nullptr;
  return had ? 1 : 0;
}

// Returns the previous focus window on success and the unchanged current one when the window
// already has the focus or refuses it. A null window changes nothing and returns null.
MWin* MWin::SetFocus(MWin* window) {
  if (window == nullptr) return nullptr;
  if (window == g_pFocusWindow || (window->flags & MWF_NO_FOCUS) != 0) return g_pFocusWindow;
  MWin* previous = g_pFocusWindow;
  KillFocus();
  g_pFocusWindow = window;
  // A window without a procedure still becomes the focus window, but gets neither MWF_FOCUSED nor
  // a state change.
  if (window->messageProc != nullptr) {
    window->messageProc(window, MWinMessage(MWIN_MSG_SET_FOCUS, window->id), 0, 0);
    // The procedure may have given the focus away again.
    if (g_pFocusWindow == window) {
      window->flags |= MWF_FOCUSED;
      window->OnStateChanged();
    }
  }
  return previous;
}

void MWin::KillFocus() {
  MWin* window = g_pFocusWindow;
  // Cleared before the message goes out, so a handler that calls KillFocus again finds nothing to
  // do and the call cannot recurse.
  g_pFocusWindow = nullptr;
  if (window == nullptr || window->messageProc == nullptr) return;
  window->messageProc(window, MWinMessage(MWIN_MSG_KILL_FOCUS, window->id), 0, 0);
  window->flags &= ~MWF_FOCUSED;
  window->OnStateChanged();
}

// The direction, 0 to 4, indexes navIds. The id is searched from the parent upwards by navLevels:
// 0 searches below the parent, 1 below the grandparent, stopping at the root. Focus stays put
// unless the target is navigable and visible.
void MWin::MoveFocus(int direction) {
  if (parent == nullptr || direction < 0 || direction > 4) return;
  MWin* scope = parent;
  for (DWORD level = 0; level < navLevels && scope->parent != nullptr; ++level) scope = scope->parent;
  MWin* target = scope->FindWindowById(navIds[direction]);
  if (target != nullptr && (target->focusFlags & MWFF_NAVIGABLE) != 0 && !target->IsHidden()) SetFocus(target);
}

// Sets or clears bit 0 on this window and every ancestor, leaving the other bits alone. Since one
// window at most holds the lock, clearing needs no count.
void MWin::SetLockMarks(bool on) {
  for (MWin* w = this; w != nullptr; w = w->parent) {
    if (on) {
      w->lockMarks |= 1;
    } else {
      w->lockMarks &= ~1u;
    }
  }
}

MWin* MWin::LockFocus() {
  // Only the window's own flag is tested. The null returned here looks the same as the null for a
  // lock that had no previous holder.
  if ((flags & MWF_HIDDEN) != 0) {
    DebugError("Unable to lock focus for hidden windows.");
    return nullptr;
  }
  MWin* previous = g_pFocusLockWindow;
  // The old lock goes first because both chains can share ancestors; clearing it after marking the
  // new chain would wipe the shared marks.
  if (previous != nullptr) previous->UnlockFocus();
  g_pFocusLockWindow = this;
  SetLockMarks(true);
  return previous;
}

void MWin::UnlockFocus() {
  if (g_pFocusLockWindow != this) return;
  g_pFocusLockWindow = nullptr;
  SetLockMarks(false);
}

void MWin::StartTicks() {
  if (inTickList) return;
  // Set even when the start is only queued, so a second StartTicks in the same walk adds no
  // duplicate.
  inTickList = true;
  if (g_TicksBusy) {
    // A start inside a tick joins after this walk.
    g_PendingTickStarts.push_back(this);
    return;
  }
  g_TickWindows.push_back(this);
}

void MWin::StopTicks() {
  if (!inTickList) return;
  inTickList = false;
  // A start still waiting has no live entry in the main list, so dropping it from the queue is
  // enough. A window stopped and restarted within one walk has an emptied entry there and a
  // waiting one here.
  auto pending = std::find(g_PendingTickStarts.begin(), g_PendingTickStarts.end(), this);
  if (pending != g_PendingTickStarts.end()) {
    g_PendingTickStarts.erase(pending);
    return;
  }
  auto it = std::find(g_TickWindows.begin(), g_TickWindows.end(), this);
  if (it == g_TickWindows.end()) return;
  if (g_TicksBusy) {
    // Mid-walk the entry is emptied, so the walk skips it; it goes at the end.
    *it = nullptr;
  } else {
    g_TickWindows.erase(it);
  }
}

void MWin::DispatchTicks(float seconds) {
  const float milliseconds = seconds * 1000.0f;
  // The fraction is cut off: 0.0167 seconds gives 16.7 and is delivered as 16.
  const auto ms = static_cast<WPARAM>(static_cast<int>(milliseconds));
  // A handler that calls this again gets no nested walk.
  if (g_TicksBusy) return;
  // Declared before the walk so that its destructor runs after g_TicksBusy is false again; windows
  // freed there can then leave the tick list by a plain erase.
  MWinDeliveryScope scope;
  g_TicksBusy = true;
  for (size_t i = 0; i < g_TickWindows.size(); ++i) {
    MWin* window = g_TickWindows[i];
    // Hidden windows keep their place in the list and receive ticks again once shown.
    if (window == nullptr || IsHidden(window)) continue;
    window->Notify(MWinMessage(MWIN_MSG_TICK, 0), ms, 0);
  }
  g_TickWindows.erase(std::remove(g_TickWindows.begin(), g_TickWindows.end(), nullptr), g_TickWindows.end());
  g_TickWindows.insert(g_TickWindows.end(), g_PendingTickStarts.begin(), g_PendingTickStarts.end());
  g_PendingTickStarts.clear();
  g_TicksBusy = false;
}

LONG DispatchWindowMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  if (window == nullptr) return 0;
  // Keeps a window unlinked by one of the handlers below in memory until routing has finished with
  // it.
  MWinDeliveryScope scope;
  const DWORD kind = MWinKind(message);
  const bool pointer = IsPointerKind(kind);
  // The screen point, kept apart from lparam, which step 2 may make relative.
  const POINT screen{MWinPointX(lparam), MWinPointY(lparam)};

  // 1. Capture: the capture window alone, in its own coordinates.
  if (pointer && g_pCaptureWindow != nullptr) {
    MWin* capture = g_pCaptureWindow;
    if (capture->IsHidden()) _AssertMsg("mwin", 988);  // delivered anyway, as designed
    short cx = 0, cy = 0;
    capture->ScreenToClient(screen.x, screen.y, &cx, &cy);
    return capture->Notify(message, wparam, MWinPoint(cx, cy));
  }

  // 2. Focus lock, for dispatches from the root.
  if (pointer && g_pFocusLockWindow != nullptr && window->parent == nullptr) {
    MWin* lock = g_pFocusLockWindow;
    if (lock->HitTest(screen.x, screen.y) != 0) {
      window = lock;
      message = MWinMessage(kind, lock->id);
      wparam = reinterpret_cast<WPARAM>(&lock->edges);
      short lx = 0, ly = 0;
      lock->ScreenToClient(screen.x, screen.y, &lx, &ly);
      lparam = MWinPoint(lx, ly);
    } else {
      // After the dismissal the window variable is unchanged, so the same message continues from
      // the root to whatever lies under the pointer. UnlockFocus does nothing if the handler has
      // already given up the lock.
      lock->Notify(MWinMessage(MWIN_MSG_POPUP_DISMISS, 0), wparam, lparam);
      lock->UnlockFocus();
    }
  }

  // 3.
  if ((window->flags & MWF_HIDDEN) != 0) return 0;

  // 4. to 7.
  if (window->ChildCount() > 0) {
    if (pointer) {
      MWin* r = window->FindWindowAt(screen);
      LONG hoverDone = 0;
      LONG result = 0;
      const bool move = kind == MWIN_MSG_MOUSE_MOVE;
      // Climbs from the window under the pointer towards the root until a handler answers nonzero.
      // The point is recomputed from the screen position for each window; r ends null when nobody
      // answered.
      while (r != nullptr) {
        short rx = 0, ry = 0;
        r->ScreenToClient(screen.x, screen.y, &rx, &ry);
        const LPARAM point = MWinPoint(rx, ry);
        if (move && r != g_pHoverWindow) {
          if (MWin* old = g_pHoverWindow)
            old->Notify(MWinMessage(MWIN_MSG_MOUSE_LEAVE, 0), reinterpret_cast<WPARAM>(&old->edges), 0);
          // A nonzero answer to the enter message ends the climb before the move itself is
          // delivered.
          result = r->Notify(MWinMessage(MWIN_MSG_MOUSE_ENTER, 0), wparam, point);
        }
        // Offered at each level until one window takes it; if none does, the root window is asked
        // after the loop.
        if (hoverDone == 0 && move) hoverDone = r->Notify(MWinMessage(MWIN_MSG_HOVER, 0), wparam, point);
        if (result != 0) break;
        // A transparent window is passed over for the message itself, though it has already been
        // offered enter and hover.
        if ((r->flags & MWF_MOUSE_TRANSPARENT) == 0) {
          result = r->Notify(MWinMessage(kind, 0), wparam, point);
          if (result != 0) break;
        }
        r = r->parent;
      }
      g_pHoverWindow = r;
      if (hoverDone == 0 && move && g_pRootWindow != nullptr)
        g_pRootWindow->Notify(MWinMessage(MWIN_MSG_HOVER, 0), wparam, lparam);
      if (result != 0) return result;
    } else {
      LONG result = window->Notify(message, wparam, lparam);
      if (result == 0) result = MWin::BroadcastToSubtree(window, message, wparam, lparam);
      // Direct children hear of the leave whatever the result was, with this window's edges rather
      // than their own.
      if (kind == MWIN_MSG_MOUSE_LEAVE) {
        for (int i = 0; i < window->ChildCount(); ++i)
          if (MWin* child = window->GetChildAt(i))
            child->Notify(MWinMessage(MWIN_MSG_MOUSE_LEAVE, 0), reinterpret_cast<WPARAM>(&window->edges), 0);
      }
      if (result != 0) return result;
    }
  }

  // 8. Self delivery.
  if (kind == MWIN_MSG_WHEEL && window->AcceptsMouseWheel() == 0) return 0;
  return window->Notify(message, wparam, lparam);
}
