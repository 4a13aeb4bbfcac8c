#include "ui/screens/game/popup_manager.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/debug_log.h"
#include "data/game_types.h"
#include "flow/game_session.h"
#include "objects/planet.h"
#include "objects/qv_object.h"
#include "objects/starship.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/message_data.h"
#include "platform/safeguards.h"

CPopupManager* g_pPopupManager = nullptr;
MWin* g_pPopupScreen = nullptr;

namespace {

bool PopupKindRefused(int kind) {
  return static_cast<unsigned>(kind) > static_cast<unsigned>(CPopupManager::MAX_KIND);
}

bool PopupObjectDead(const QVObject* object) { return object != nullptr && object->IsRemoved(); }

// Drops a request that never reached a window: its record goes unanswered.
void DropPopupRecord(PopupRequest& request) {
  delete request.pMessage;
  request.pMessage = nullptr;
}

DroppedPopupHook& DroppedHook() {
  static DroppedPopupHook hook;
  return hook;
}

using DroppedRequests = std::vector<std::pair<int, PopupRequest>>;

// The dropped requests to the hook, after the queue's own change is done
// (the hook's game work may reach the queue again).
void HandOverDropped(DroppedRequests& dropped) {
  DroppedPopupHook hook = DroppedHook();
  if (hook)
    for (auto& [kind, request] : dropped) hook(kind, request);
  dropped.clear();
}

// Every field that names the object forgets it; the fleet battle's report
// names its sides a second time.
void ForgetIn(PopupRequest& request, const QVObject* object) {
  for (QVObject** field : {&request.pObject, &request.pObject2, &request.pTarget, &request.pObject3,
                           &request.pObject4, &request.pObject5})
    if (*field == object) *field = nullptr;
  BattleReport& battle = request.battle;
  if (battle.attacker != nullptr && battle.attacker == object) battle.attacker = nullptr;
  if (battle.defender != nullptr && battle.defender == object) battle.defender = nullptr;
  if (battle.planet != nullptr && battle.planet == object) battle.planet = nullptr;
}

}  // namespace

void PopupRequest::Reset() {
  nParam = 0;
  pObject = nullptr;
  pObject2 = nullptr;
  nParam2 = 0;
  pTarget = nullptr;
  pObject3 = nullptr;
  pObject4 = nullptr;
  pObject5 = nullptr;
  pEvent = nullptr;
  nValue = 0;
  pMessage = nullptr;
  pTech = nullptr;
  nParam3 = 0;
  nCivID = -1;
  nParam4 = -1;
  nFlag = 0;
  nDesignID = -1;
  battle = BattleReport{};
}

bool PopupRequest::Names(const QVObject* object) const {
  if (object == nullptr) return false;
  if (battle.attacker != nullptr && battle.attacker == object) return true;
  if (battle.defender != nullptr && battle.defender == object) return true;
  if (battle.planet != nullptr && battle.planet == object) return true;
  return pObject == object || pObject2 == object || pTarget == object || pObject3 == object ||
         pObject4 == object || pObject5 == object;
}

void HideTopLevelWindows() {
  if (g_pRootWindow == nullptr) return;
  for (int i = 0; i < g_pRootWindow->ChildCount(); ++i)
    if (MWin* child = g_pRootWindow->GetChildAt(i)) child->Hide(1);
}

Seam<IPopupScreens> g_PopupScreens("IPopupScreens");

CPopupManager::CPopupManager() {
  // Kinds that open nothing: their requests leave at once.
  for (int kind : {4, 14, 15, 40}) m_openers[kind] = [](PopupRequest&) -> MWin* { return nullptr; };
}

CPopupManager::~CPopupManager() {
  for (PopupRequest& request : m_requests) DropPopupRecord(request);
}

void CPopupManager::RegisterKind(int kind, PopupOpener opener) {
  if (PopupKindRefused(kind)) return;
  m_openers[kind] = std::move(opener);
}

bool CPopupManager::IsKindRegistered(int kind) const {
  return !PopupKindRefused(kind) && static_cast<bool>(m_openers[kind]);
}

void CPopupManager::InsertAt(size_t index, int kind, const PopupRequest& request) {
  m_kinds.insert(m_kinds.begin() + static_cast<std::ptrdiff_t>(index), kind);
  m_requests.insert(m_requests.begin() + static_cast<std::ptrdiff_t>(index), request);
}

DroppedPopupHook SetDroppedPopupHook(DroppedPopupHook hook) {
  DroppedPopupHook previous = std::move(DroppedHook());
  DroppedHook() = std::move(hook);
  return previous;
}

void CPopupManager::DropAt(size_t index, DroppedRequests& dropped) {
  DropPopupRecord(m_requests[index]);
  if (DroppedHook()) dropped.emplace_back(m_kinds[index], m_requests[index]);
  RemoveAt(index);
}

void CPopupManager::RemoveAt(size_t index) {
  m_kinds.erase(m_kinds.begin() + static_cast<std::ptrdiff_t>(index));
  m_requests.erase(m_requests.begin() + static_cast<std::ptrdiff_t>(index));
}

void CPopupManager::Push(int kind, const PopupRequest& request) {
  if (PopupKindRefused(kind)) {
    delete request.pMessage;
    return;
  }
  InsertAt(m_kinds.size(), kind, request);
}

void CPopupManager::PushFront(int kind, const PopupRequest& request) {
  if (PopupKindRefused(kind)) {
    delete request.pMessage;
    return;
  }
  InsertAt(m_kinds.empty() ? 0 : 1, kind, request);
}

void CPopupManager::PushNow(int kind, const PopupRequest& request) {
  if (PopupKindRefused(kind) || g_bAITestMode) {
    // Nobody answers in AI-test mode: the request leaves unopened, as
    // Update would remove it.
    delete request.pMessage;
    return;
  }
  if (m_current != nullptr) {
    PushFront(kind, request);
    return;
  }
  InsertAt(0, kind, request);
  OpenFront();
}

int CPopupManager::PushGrouped(int kind, const PopupRequest& request) {
  if (PopupKindRefused(kind)) {
    delete request.pMessage;
    return 0;
  }
  size_t first = 0;
  while (first < m_kinds.size() && m_kinds[first] != kind) ++first;
  if (first == m_kinds.size()) {
    InsertAt(m_kinds.size(), kind, request);
    return 0;
  }
  size_t end = first;
  while (end < m_kinds.size() && m_kinds[end] == kind) ++end;
  InsertAt(end, kind, request);
  return 1;
}

bool CPopupManager::IsQueuedOrShowing(int kind) const {
  if (m_current != nullptr) return m_currentKind == kind;
  return !m_kinds.empty() && m_kinds.front() == kind;
}

bool CPopupManager::IsLastQueued(int kind) const { return !m_kinds.empty() && m_kinds.back() == kind; }

bool CPopupManager::IsShowing() const { return m_current != nullptr && !m_current->IsHidden(); }

void CPopupManager::NoteShowing() { m_showing.store(IsShowing(), std::memory_order_release); }

void CPopupManager::Clear(int hideCurrent) {
  if (hideCurrent == 1 && m_current != nullptr) m_current->Hide(1);
  const size_t open = m_current != nullptr ? 1 : 0;
  DroppedRequests dropped;
  while (m_requests.size() > open) DropAt(m_requests.size() - 1, dropped);
  // The open request's record went to its window.
  m_kinds.clear();
  m_requests.clear();
  m_current = nullptr;
  m_currentKind = -1;
  NoteShowing();
  // In queue order, as they would have opened.
  std::reverse(dropped.begin(), dropped.end());
  HandOverDropped(dropped);
}

void CPopupManager::PurgeDeadRequests() {
  const size_t open = m_current != nullptr ? 1 : 0;
  DroppedRequests dropped;
  for (size_t i = m_requests.size(); i-- > open;) {
    const PopupRequest& r = m_requests[i];
    if (PopupObjectDead(r.pObject) || PopupObjectDead(r.pObject2) || PopupObjectDead(r.pTarget) ||
        PopupObjectDead(r.pObject3) || PopupObjectDead(r.pObject5)) {
      DropAt(i, dropped);
    }
  }
  std::reverse(dropped.begin(), dropped.end());
  HandOverDropped(dropped);
}

void CPopupManager::ForgetObject(const QVObject* object) {
  if (object == nullptr) return;
  const size_t open = m_current != nullptr ? 1 : 0;
  DroppedRequests dropped;
  for (size_t i = m_requests.size(); i-- > open;)
    if (m_requests[i].Names(object)) DropAt(i, dropped);
  if (open == 1) ForgetIn(m_requests.front(), object);
  // The object is about to be deleted: what the dropped requests still do
  // is done without it.
  std::reverse(dropped.begin(), dropped.end());
  for (auto& entry : dropped) ForgetIn(entry.second, object);
  HandOverDropped(dropped);
}

MWin* PopupWaits() {
  // Never a window: only compared.
  static char mark;
  return reinterpret_cast<MWin*>(&mark);
}

MWin* CPopupManager::Open(int kind, PopupRequest& request) {
  if (kind == 2 || kind == 3) {
    // Nothing sends these kinds, and left at the front they would block
    // every later request.
    DebugError("CPopupManager: a request of kind %d opens nothing; removed", kind);
    return nullptr;
  }
  if (!m_openers[kind]) {
    DebugError("CPopupManager: no window opens popup kind %d yet; the request is removed", kind);
    return nullptr;
  }
  return m_openers[kind](request);
}

void CPopupManager::Update() {
  if (g_bAITestMode) {
    // Nobody sits at the machine, and opening a window runs its set-up,
    // which may draw numbers or change the game: an observer run must play
    // as the headless runner does. Every request leaves unopened.
    if (m_current != nullptr && !m_current->IsHidden()) m_current->Hide(1);
    const size_t open = m_current != nullptr ? 1 : 0;
    DroppedRequests dropped;
    while (m_requests.size() > open) DropAt(m_requests.size() - 1, dropped);
    std::reverse(dropped.begin(), dropped.end());
    HandOverDropped(dropped);
  }
  if (m_current != nullptr) {
    if (m_current->IsHidden()) {
      RemoveAt(0);
      m_current = nullptr;
      IPopupScreens* screens = g_PopupScreens.Get();
      MWin* game = screens != nullptr ? screens->GameScreen() : nullptr;
      if (m_kinds.empty() && game != nullptr && !game->IsHidden()) {
        screens->InstallGameKeys();
        screens->CloseHiddenSubScreen();
      }
      m_currentKind = -1;
    }
    NoteShowing();
    return;
  }

  IPopupScreens* screens = g_PopupScreens.Get();
  MWin* game = screens != nullptr ? screens->GameScreen() : nullptr;
  MWin* title = screens != nullptr ? screens->TitleScreen() : nullptr;
  if (game != nullptr && game->IsHidden() && IsGameInProgress() && title != nullptr && title->IsHidden() &&
      g_pPopupScreen != nullptr && g_pPopupScreen->IsHidden()) {
    game->Show();
    g_pPopupScreen = nullptr;
  }

  if (m_kinds.empty()) {
    NoteShowing();
    return;
  }
  OpenFront();
}

void CPopupManager::OpenFront() {
  const int kind = m_kinds.front();
  PopupRequest request = m_requests.front();
  if (IPopupScreens* screens = g_PopupScreens.Get()) screens->ClearPointerModes();
  MWin* window = Open(kind, request);
  if (window == PopupWaits()) {
    NoteShowing();
    return;
  }
  // The opener took the record or left it; the queued copy never owns it
  // again once its turn has come.
  m_requests.front().pMessage = nullptr;
  if (request.pMessage != nullptr) DropPopupRecord(request);
  if (window == nullptr) {
    // Nothing opened: the request leaves as a dropped one.
    DroppedRequests dropped;
    DropAt(0, dropped);
    NoteShowing();
    HandOverDropped(dropped);
    return;
  }
  m_current = window;
  m_currentKind = kind;
  NoteShowing();
}
