// A scene: what a 3D window draws. It holds the device, a node tree under a
// root named "Root", the cameras, a render-state manager and the global
// resource manager. Once a frame the owner calls Update, then Render: the
// active camera moves, the tree is walked, hidden nodes and nodes whose
// bounds lie outside the view frustum are skipped, opaque nodes are drawn
// in tree order and the transparent ones last. Plain interface: the owner
// ends a scene with Cleanup, then Delete. Main thread only.
#pragma once

#include "render9/d3d9.h"
#include "scene3d/scenelith.h"

class ICamera;
class IRenderStateManager;
class IResManager;
class ISceneNode;

// Render flags.
constexpr DWORD SCENE_CLEAR = 0x1;         // clear target and depth first
constexpr DWORD SCENE_BEGIN_END = 0x2;     // bracket with BeginScene/EndScene

class IScene {
 public:
  // The active camera's Update, then the update walk.
  virtual HRESULT Update(float elapsedSeconds) = 0;
  // One frame; EndScene's result with SCENE_BEGIN_END, else 0.
  virtual HRESULT Render() = 0;
  virtual IDirect3DDevice9* GetDevice() = 0;
  virtual ISceneNode* GetRoot() = 0;
  virtual HRESULT AddNode(ISceneNode* node) = 0;
  virtual IRenderStateManager* GetRenderStateManager() = 0;
  virtual IResManager* GetResourceManager() = 0;
  virtual HRESULT RestoreDeviceObjects() = 0;
  virtual HRESULT InvalidateDeviceObjects() = 0;
  // Releases the root, the render-state manager and the device.
  virtual HRESULT Cleanup() = 0;
  virtual DWORD SetRenderFlags(DWORD flags) = 0;
  virtual DWORD GetRenderFlags() = 0;
  // Only the library's own cameras: the index in the owned list, or −1.
  virtual int AddCamera(ICamera* camera) = 0;
  virtual void SetActiveCamera(int index) = 0;
  // A library camera becomes active without being owned; null otherwise.
  virtual ICamera* SetCamera(ICamera* camera) = 0;
  virtual ICamera* GetCamera() = 0;
  virtual HRESULT SetClearColor(D3DCOLOR colour) = 0;
  // Queued with a reference for the transparent pass of this frame.
  virtual void AddTransparentNode(ISceneNode* node) = 0;
  // Destroys the scene object (after Cleanup).
  virtual void Delete() = 0;
  virtual LONG GetPolyCount() = 0;
  virtual LONG AddPolyCount(LONG count) = 0;
  // Writes the polygon report to the debugger output during the next Render.
  virtual void RequestPolyReport() = 0;
  virtual bool IsPolyReportRequested() = 0;

 protected:
  ~IScene() = default;
};
