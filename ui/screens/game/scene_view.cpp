/*
 * Shows a whole tree of nodes in a model view window and steps the processes that work on them.
 * AddNode builds the tree under the scene's root, each tick passes through OnMessage to the
 * process manager and then to the model view, and ClearScene empties the tree again. Processes
 * hold nodes, so they are detached before the nodes are let go, both in ClearScene and in the
 * destructor.
 */
#include "ui/screens/game/scene_view.h"

#include "core/render_lock.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "ui/framework/edit_fields.h"
#include "platform/safeguards.h"

namespace {

MWin* MakeSceneView(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* view = new CSceneViewWnd(parent);
  view->id = windowId;
  return view;
}

bool HoldsChild(ISceneNode* parent, ISceneNode* child) {
  for (int i = 0; i < parent->GetChildCount(); ++i)
    if (parent->GetChild(i) == child) return true;
  return false;
}

}  // namespace

int RegisterSceneViewType(MWinEditFields& group) {
  return group.RegisterCustomType(CSceneViewWnd::kControlType, MakeSceneView, nullptr, nullptr,
                                  CSceneViewWnd::kControlTag);
}

int RegisterInvasionSceneViewType(MWinEditFields& group) {
  return group.RegisterCustomType(CSceneViewWnd::kInvasionControlType, MakeSceneView, nullptr, nullptr,
                                  CSceneViewWnd::kControlTag);
}

CSceneViewWnd::CSceneViewWnd(MWin* parent) : CModelViewWindow(parent) {
  SetName("SceneViewWnd");
  EnableCameraPresets(false);
  EnableKeyMap(1);
  SetKeyMap("SceneViewWndKeyCallback", keyMapBindings, keyMapHandler);
}

CSceneViewWnd::~CSceneViewWnd() {
  // The processes hold nodes of the scene the model view is about to free.
  m_processes->DetachAll();
  m_processes.reset();
}

// Clicks return 0 and activations 1 without reaching the model view; other messages go to it, but
// its result is dropped and 0 returned.
LONG CSceneViewWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  if (kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_RCLICK) return 0;
  if (kind == MWIN_MSG_ACTIVATE) return 1;
  if (kind == MWIN_MSG_TICK && m_processesPaused == 0)
    m_processes->UpdateProcesses(static_cast<LONG>(wparam));
  CModelViewWindow::OnMessage(window, message, wparam, lparam);
  return 0;
}

HRESULT CSceneViewWnd::AddNode(ISceneNode* node, ISceneNode* parent) {
  ISceneNode* root = m_pScene != nullptr ? m_pScene->GetRoot() : nullptr;
  if (node == nullptr || root == nullptr) {
    if (node != nullptr) node->Release();
    return E_FAIL;
  }
  // The tree changes under the render lock, so drawing under that lock does not meet it half
  // changed.
  RenderLockGuard lock;
  if (parent != nullptr) {
    if (!HoldsChild(root, parent)) root->AddChild(parent);
    parent->AddChild(node);
  } else {
    root->AddChild(node);
  }
  // The node is in the tree by now, so the caller's reference can go.
  node->Release();
  return S_OK;
}

void CSceneViewWnd::ClearScene() {
  m_processes->DetachAll();
  ISceneNode* root = m_pScene != nullptr ? m_pScene->GetRoot() : nullptr;
  if (root == nullptr) return;
  RenderLockGuard lock;
  // The model view's own references stay with it; the scene's go.
  if (m_pModel != nullptr) {
    m_pModel->Release();
    m_pModel = nullptr;
  }
  // The backdrop leaves whole (the clearing strips every subtree) and
  // comes back alone.
  if (m_pBackground != nullptr && m_pBackground->GetParent() != nullptr)
    m_pBackground->GetParent()->RemoveChild(m_pBackground);
  // With backdrop B and nodes X and Y under the root, B was taken out above, X and Y go here, and
  // B is added back, leaving the root with B alone.
  root->RemoveAllChildren();
  if (m_pBackground != nullptr) root->AddChild(m_pBackground);
}
