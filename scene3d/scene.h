// A scene: what a 3D window draws. It holds the device, a node tree under a
// root named "Root", the cameras, a render-state manager and the global
// resource manager. Once a frame the owner calls Update, then Render: the
// active camera moves, the tree is walked, hidden nodes and nodes whose
// bounds lie outside the view frustum are skipped, opaque nodes are drawn
// in tree order, then the batches and world quads they queued, and the
// transparent ones last. Plain interface: the owner
// ends a scene with Cleanup, then Delete. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "render9/d3d9.h"
#include "render9/d3dx9math.h"
#include "scene3d/scenelith.h"
#include "scene3d/vertex_types.h"

class CBoundBox;
class CCamera;
class CRenderStateManager;
class ICamera;
class IRenderStateManager;
class IResManager;
class ISceneNode;

// Render flags.
constexpr DWORD SCENE_CLEAR = 0x1;         // clear target and depth first
constexpr DWORD SCENE_BEGIN_END = 0x2;     // bracket with BeginScene/EndScene

class IScene;

// Draws that many nodes of one look gather during the walk and make
// together after it, one draw for all of them. A batch outlives the frame it
// is queued in (the nodes that feed it hold it).
class ISceneBatch {
 public:
  virtual void DrawAfterWalk(IScene* scene) = 0;

 protected:
  ~ISceneBatch() = default;
};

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
  // A camera-facing quad already placed in world space (four corners in a
  // billboard's order: lower left, upper left, lower right, upper right),
  // drawn after this frame's walk and before its transparent pass, its
  // texture times its vertex colours, without lighting or depth writes. The
  // quads of one texture and depth test go in one draw, in the order they
  // came. False outside Render's walk: the caller then draws it itself.
  virtual bool QueueWorldQuad(IDirect3DTexture9* texture, bool depthTest, const LITVERTEX* corners) = 0;
  // The batch draws once after this frame's walk, before the queued quads
  // and the transparent pass; batches draw in the order first queued, and a
  // batch queued again in the same frame is not queued twice. False outside
  // Render's walk: the caller then draws itself.
  virtual bool QueueAfterWalk(ISceneBatch* batch) = 0;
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

// A new scene on the device: root "Root", one active camera, its own
// render-state manager, the global resource manager. Null without a device
// (a scene cannot draw without one) or when it cannot be allocated.
SCENELITH_API IScene* CreateScene(IDirect3DDevice9* device);

// The view frustum in world space: eight corners, then the near, far, left,
// right, top and bottom planes, each with the inside on its positive side.
struct CViewFrustum {
  D3DXVECTOR3 corners[8];
  D3DXPLANE planes[6];

  void Build(const D3DXMATRIX& view, const D3DXMATRIX& projection);
  // True when one plane has all eight corners of the box outside it. A box
  // that straddles two planes without lying wholly outside either is
  // inside; there is no margin.
  bool IsBoxOutside(const CBoundBox& box) const;
};

class CScene final : public IScene {
 public:
  explicit CScene(IDirect3DDevice9* device);
  CScene(const CScene&) = delete;
  CScene& operator=(const CScene&) = delete;

  HRESULT Update(float elapsedSeconds) override;
  HRESULT Render() override;
  IDirect3DDevice9* GetDevice() override { return m_device; }
  ISceneNode* GetRoot() override { return m_root; }
  HRESULT AddNode(ISceneNode* node) override;
  IRenderStateManager* GetRenderStateManager() override;
  IResManager* GetResourceManager() override;
  HRESULT RestoreDeviceObjects() override;
  HRESULT InvalidateDeviceObjects() override;
  HRESULT Cleanup() override;
  DWORD SetRenderFlags(DWORD flags) override;
  DWORD GetRenderFlags() override { return m_renderFlags; }
  int AddCamera(ICamera* camera) override;
  void SetActiveCamera(int index) override;
  ICamera* SetCamera(ICamera* camera) override;
  ICamera* GetCamera() override;
  HRESULT SetClearColor(D3DCOLOR colour) override;
  void AddTransparentNode(ISceneNode* node) override;
  bool QueueWorldQuad(IDirect3DTexture9* texture, bool depthTest, const LITVERTEX* corners) override;
  bool QueueAfterWalk(ISceneBatch* batch) override;
  void Delete() override;
  LONG GetPolyCount() override { return m_polyCount; }
  LONG AddPolyCount(LONG count) override;
  void RequestPolyReport() override { m_reportRequested = true; }
  bool IsPolyReportRequested() override { return m_reportRequested; }

  // For the tests: the transparent list and the last frustum.
  std::size_t TransparentCapacity() const { return m_transparentCapacity; }
  std::size_t TransparentCount() const { return m_transparentCount; }
  const CViewFrustum& Frustum() const { return m_frustum; }

 private:
  ~CScene();
  HRESULT RenderWalk(ISceneNode* node);
  void DrawQueuedBatches();
  void DrawQueuedQuads();
  void TransparentPass();

  // The queued world quads of one texture and depth test, as a triangle
  // list; the run holds a reference to its texture until it is drawn.
  struct QuadRun {
    IDirect3DTexture9* texture = nullptr;
    bool depthTest = true;
    std::vector<LITVERTEX> vertices;
  };

  CRenderStateManager* m_stateManager = nullptr;
  IResManager* m_resources = nullptr;
  ISceneNode* m_root = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  CCamera* m_camera = nullptr;
  CViewFrustum m_frustum{};
  DWORD m_renderFlags = 0;
  std::vector<CCamera*> m_cameras;
  D3DCOLOR m_clearColour = 0;
  LONG m_polyCount = 0;
  bool m_reportRequested = false;
  std::unique_ptr<ISceneNode*[]> m_transparent;
  std::size_t m_transparentCapacity = 0;
  std::size_t m_transparentCount = 0;
  bool m_inWalk = false;
  std::vector<QuadRun> m_quadRuns;
  std::vector<ISceneBatch*> m_batches;  // not owned: see ISceneBatch
};
