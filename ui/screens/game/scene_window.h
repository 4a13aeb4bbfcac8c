// What the windows that draw a 3D scene of their own into their rectangle
// share (the model view, the ship design view): the scene on the game's
// device, the camera fitted to the window, drawing the scene and then the
// window's children inside the window's viewport, and the scene's end;
// CSceneWindow is such a window, the others use the functions.
//
// Threads: main thread only. Ownership: the window owns its scene; the
// scene owns its camera.
#pragma once

#include "render9/d3d9.h"
#include "ui/framework/edit_field_win.h"

class FontManager;
class ICamera;
class IScene;
class MWin;

// A scene on the game's device (null without one) cleared to opaque black;
// camera receives its camera.
IScene* CreateWindowScene(ICamera** camera);
// The camera's viewport becomes the window's screen rectangle (near plane
// 10, far 2000), applied to the device, pitch between -pi/2 and pi/2;
// viewport receives the rectangle with depth 0 to 1. A window without area
// keeps the previous viewport (false).
bool FitWindowCamera(MWin& window, IScene* scene, ICamera* camera, D3DVIEWPORT9& viewport);
// The scene cleared and drawn inside viewport, then, when that succeeded,
// the window's children under its child-list lock; the device's viewport
// is restored. E_FAIL for a hidden window, no scene or no device.
HRESULT RenderWindowScene(MWin& window, IScene* scene, const D3DVIEWPORT9& viewport, IDirect3DDevice9* device,
                          FontManager* fontManager);
// Lets go of the scene's device objects and nodes and deletes it; null
// afterwards.
void DestroyWindowScene(IScene*& scene);

// A window with a scene of its own, made on the game's device when the
// window is (none without a device) and deleted under the render lock when
// it goes, after the derived window has let go of its nodes.
class CSceneWindow : public classEditFieldWin {
 public:
  explicit CSceneWindow(MWin* parent);
  ~CSceneWindow() override;
  CSceneWindow(const CSceneWindow&) = delete;
  CSceneWindow& operator=(const CSceneWindow&) = delete;

  // The camera follows a move or resize (InitCamera).
  void SetPosition(int x, int y) override;
  void SetSize(int width, int height) override;
  HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager) override;
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice(IDirect3DDevice9* device) override;

  // The camera fitted to the window (FitWindowCamera); a window without
  // area keeps the previous viewport.
  void InitCamera();
  IScene* GetScene() const { return m_pScene; }
  ICamera* GetCamera() const { return m_pCamera; }

 protected:
  // After a device reset, once the scene has its device objects again and
  // before the children are reset.
  virtual void OnSceneRestored() {}

  IScene* m_pScene = nullptr;
  ICamera* m_pCamera = nullptr;
  D3DVIEWPORT9 m_viewport{0, 0, 1, 1, 0.0f, 1.0f};
};
