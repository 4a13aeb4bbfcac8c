// CSceneViewWnd: the model view's window showing a whole scene of nodes,
// with a process manager of its own for the scene's animations (updated on
// every tick unless paused). Screens place it through the control type
// "SceneViewWindow" (12348; the invasion window's 13448).
//
// Threads: main thread only. Ownership: the window owns its process
// manager; its processes are detached before the scene goes.
#pragma once

#include "flow/process_manager.h"
#include "ui/screens/game/model_view.h"

class CSceneViewWnd : public CModelViewWindow {
 public:
  static constexpr int kControlType = 12348;
  static constexpr const char* kControlTag = "SceneViewWindow";
  static constexpr int kInvasionControlType = 13448;

  explicit CSceneViewWnd(MWin* parent);
  ~CSceneViewWnd() override;

  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Adds the node under the parent (the parent first goes under the root
  // when the root does not hold it yet), or under the root; takes the
  // caller's reference. E_FAIL without node, scene or root (the reference
  // is still taken).
  HRESULT AddNode(ISceneNode* node, ISceneNode* parent);
  // Every node under the root goes; the background comes back; every
  // process is detached.
  void ClearScene();

  CProcessManager* GetProcessManager() const { return m_processes.get(); }
  void SetProcessesPaused(bool paused) { m_processesPaused = paused ? 1 : 0; }
  bool AreProcessesPaused() const { return m_processesPaused != 0; }

 private:
  CProcessManager::Owner m_processes = CProcessManager::Create();
  DWORD m_processesPaused = 0;
};

// The screen-definition factories: type 12348 "SceneViewWindow", and the
// invasion window's 13448 under the same name.
int RegisterSceneViewType(MWinEditFields& group);
int RegisterInvasionSceneViewType(MWinEditFields& group);
