/*
 * Gives a window a 3D scene drawn inside its own screen rectangle, with the window's child
 * controls drawn after it. The free functions make the scene, fit its camera, render it and
 * destroy it; CSceneWindow ties them to a window's life and refits the camera on a move or resize.
 * m_viewport carries the fitted rectangle from InitCamera to Render, so the camera has to be
 * fitted again whenever the rectangle changes.
 */
#include "ui/screens/game/scene_window.h"

#include <mutex>

#include "core/render_lock.h"
#include "scene3d/camera.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/mwin.h"
#include "platform/safeguards.h"

namespace {

// The camera's planes: near 10, far 2000 (depth in the scene's units).
constexpr float kSceneWindowNear = 10.0f;
constexpr float kSceneWindowFar = 2000.0f;
// A quarter turn in radians, about 1.5708, used as the camera's pitch limit in both directions.
constexpr float kSceneWindowHalfTurn = 3.1415927f / 2.0f;

}  // namespace

IScene* CreateWindowScene(ICamera** camera) {
  // Cleared first, so the caller has a null camera after each early return.
  if (camera != nullptr) *camera = nullptr;
  IDirect3DDevice9* device = GetAppHooks() != nullptr ? GetAppHooks()->GetDevice() : nullptr;
  if (device == nullptr) return nullptr;
  IScene* scene = CreateScene(device);
  if (scene == nullptr) return nullptr;
  scene->SetClearColor(0xFF000000u);
  if (camera != nullptr) *camera = scene->GetCamera();
  return scene;
}

bool FitWindowCamera(MWin& window, IScene* scene, ICamera* camera, D3DVIEWPORT9& viewport) {
  if (camera == nullptr || scene == nullptr) return false;
  window.ComputeScreenRect();
  const RECT rect = window.screenRect;
  // A window without area would give the camera an infinite aspect.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return false;
  // Only the corner is clamped, as a negative value cast to DWORD would become huge: left -20 and
  // right 300 give X 0 and width 320.
  const D3DVIEWPORT9 fitted{static_cast<DWORD>(rect.left < 0 ? 0 : rect.left),
                            static_cast<DWORD>(rect.top < 0 ? 0 : rect.top),
                            static_cast<DWORD>(rect.right - rect.left),
                            static_cast<DWORD>(rect.bottom - rect.top),
                            kSceneWindowNear,
                            kSceneWindowFar};
  camera->SetViewport(fitted);
  viewport = fitted;
  // The camera took its near and far planes, 10 and 2000, through MinZ and MaxZ; a device viewport
  // needs depths from 0 to 1, so the copy kept for drawing is changed.
  viewport.MinZ = 0.0f;
  viewport.MaxZ = 1.0f;
  camera->Apply(scene->GetDevice());
  camera->SetPitchRange(-kSceneWindowHalfTurn, kSceneWindowHalfTurn);
  return true;
}

HRESULT RenderWindowScene(MWin& window, IScene* scene, const D3DVIEWPORT9& viewport, IDirect3DDevice9* device,
                          FontManager* fontManager) {
  if (window.IsHidden() || scene == nullptr || device == nullptr) return E_FAIL;
  D3DVIEWPORT9 saved{};
  device->GetViewport(&saved);
  device->SetViewport(&viewport);
  // The window's own rectangle: its backdrop colour and a depth of its own.
  scene->SetRenderFlags(SCENE_CLEAR);
  const HRESULT result = scene->Render();
  if (SUCCEEDED(result)) {
    std::lock_guard<std::recursive_mutex> children(window.childLock);
    for (int i = 0; i < window.ChildCount(); ++i)
      if (MWin* child = window.GetChildAt(i)) child->Render(device, fontManager);
  }
  // Reached after a failed scene render too, so later drawing gets back the viewport it had.
  device->SetViewport(&saved);
  return result;
}

void DestroyWindowScene(IScene*& scene) {
  if (scene == nullptr) return;
  scene->InvalidateDeviceObjects();
  if (ISceneNode* root = scene->GetRoot()) root->RemoveAllChildren();
  scene->Cleanup();
  scene->Delete();
  scene = nullptr;
}

// ---- CSceneWindow -----------------------------------------------------------

CSceneWindow::CSceneWindow(MWin* parent) : classEditFieldWin(parent) { m_pScene = CreateWindowScene(&m_pCamera); }

CSceneWindow::~CSceneWindow() {
  RenderLockGuard lock;
  DestroyWindowScene(m_pScene);
}

void CSceneWindow::SetPosition(int x, int y) {
  // The base moves the window first, because InitCamera measures the new rectangle.
  classEditFieldWin::SetPosition(x, y);
  InitCamera();
}

void CSceneWindow::SetSize(int width, int height) {
  classEditFieldWin::SetSize(width, height);
  InitCamera();
}

void CSceneWindow::InitCamera() { FitWindowCamera(*this, m_pScene, m_pCamera, m_viewport); }

HRESULT CSceneWindow::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  return RenderWindowScene(*this, m_pScene, m_viewport, device, fontManager);
}

HRESULT CSceneWindow::OnLostDevice() {
  if (m_pScene != nullptr) m_pScene->InvalidateDeviceObjects();
  return classEditFieldWin::OnLostDevice();
}

HRESULT CSceneWindow::OnResetDevice(IDirect3DDevice9* device) {
  if (m_pScene != nullptr) m_pScene->RestoreDeviceObjects();
  // Runs without a scene as well, so an override must cope with a null m_pScene.
  OnSceneRestored();
  return classEditFieldWin::OnResetDevice(device);
}
