/*
 * Runs a scene's frames over a tree of reference-counted nodes. Update moves the active camera,
 * then walks the tree with parents updated before children and boxes refreshed on the way back up.
 * Render builds a world-space frustum from the camera and walks the tree once, drawing opaque
 * nodes immediately while batches, quads and transparent nodes collect in lists that are emptied
 * after the walk in that order. The m_inWalk flag decides whether batches and quads may still
 * queue. Cleanup gives up the root, the state manager and the device, so frames must end before
 * it.
 */
#include "scene3d/scene.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/debug_output.h"
#include "scene3d/bound_box.h"
#include "scene3d/camera.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene_node.h"
#include "platform/safeguards.h"

namespace {

// Slots, not bytes. The list grows by a fixed step when it fills: 1024, 1280, 1536 and so on.
constexpr std::size_t kTransparentInitial = 1024;
constexpr std::size_t kTransparentGrowth = 256;

// Updates a node before its children, so a child sees its parent's new state. The first failure
// stops the remaining siblings and travels up to the caller.
HRESULT UpdateWalk(ISceneNode* node, float elapsedSeconds) {
  if (node == nullptr) return E_POINTER;
  HRESULT r = node->Update(elapsedSeconds);
  if (r >= 0) {
    // Counted after the node's own Update, so children it has just added are walked in this same
    // frame.
    const int count = node->GetChildCount();
    for (int i = 0; i < count && r >= 0; ++i) {
      if (ISceneNode* child = node->GetChild(i)) r = UpdateWalk(child, elapsedSeconds);
    }
  }
  // Bounds are refreshed on the way back, also after a failure.
  if (node->IsBoundsDirty()) node->UpdateBounds();
  return r;
}

// Calls the node first, then its subtree. Hidden nodes are visited too, since their device objects
// must follow the device like those of shown nodes. The node must not be null.
template <class Call>
void DeviceWalk(ISceneNode* node, const Call& call) {
  call(node);
  const int count = node->GetChildCount();
  for (int i = 0; i < count; ++i) {
    if (ISceneNode* child = node->GetChild(i)) DeviceWalk(child, call);
  }
}

}  // namespace

// Takes the eight corners of the clip volume back to world space through the inverse of view times
// projection, then lays the planes through them. The order of the three points sets each plane's
// direction: near uses corners 0, 1, 2, whose cross product points along the view, into the
// volume. Swapping two points would turn a plane round and make its inside count as outside.
void CViewFrustum::Build(const D3DXMATRIX& view, const D3DXMATRIX& projection) {
  D3DXMATRIX m = view * projection;
  D3DXMatrixInverse(&m, nullptr, &m);
  // Direct3D clip depth runs from 0 to 1. The index reads as bits: 1 for right, 2 for top, 4 for
  // far, so corner 5 is right, bottom, far.
  const D3DXVECTOR3 clip[8] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0},
                               {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};
  // The Coord form divides by w, which a perspective inverse needs to give real positions.
  for (int i = 0; i < 8; ++i) D3DXVec3TransformCoord(&corners[i], &clip[i], &m);
  const D3DXVECTOR3* c = corners;
  D3DXPlaneFromPoints(&planes[0], &c[0], &c[1], &c[2]);  // near
  D3DXPlaneFromPoints(&planes[1], &c[6], &c[7], &c[5]);  // far
  D3DXPlaneFromPoints(&planes[2], &c[2], &c[6], &c[4]);  // left
  D3DXPlaneFromPoints(&planes[3], &c[7], &c[3], &c[5]);  // right
  D3DXPlaneFromPoints(&planes[4], &c[2], &c[3], &c[6]);  // top
  D3DXPlaneFromPoints(&planes[5], &c[1], &c[0], &c[4]);  // bottom
}

// Gives each corner a mask of the planes it lies outside and keeps the bits shared by all corners.
// With masks 0x04 and 0x05 the shared bit 0x04 remains, so the left plane can reject the box; with
// 0x04 and 0x10 nothing remains and the box is kept.
bool CViewFrustum::IsBoxOutside(const CBoundBox& box) const {
  D3DXVECTOR3 points[8];
  box.GetCornerPoints(points);
  unsigned allOutside = 0x3F;
  for (const D3DXVECTOR3& p : points) {
    unsigned outside = 0;
    for (int i = 0; i < 6; ++i) {
      const D3DXPLANE& pl = planes[i];
      if (pl.a * p.x + pl.b * p.y + pl.c * p.z + pl.d < 0) outside |= 1u << i;
    }
    // A corner inside all six planes proves the box is at least partly in view.
    if (outside == 0) return false;
    allOutside &= outside;
  }
  return allOutside != 0;
}

IScene* CreateScene(IDirect3DDevice9* device) {
  if (device == nullptr) return nullptr;
  return new (std::nothrow) CScene(device);
}

// Takes references to the device and the root that Cleanup gives back. The first camera enters the
// owned list at index 0 and is active at once, so Update and Render have a camera from the start.
CScene::CScene(IDirect3DDevice9* device) : m_device(device) {
  m_device->AddRef();
  auto* root = new CSceneNode;
  root->AddRef();
  root->SetName("Root");
  m_root = root;
  m_camera = new CCamera;
  m_cameras.push_back(m_camera);
  // Made here when the program has not made it yet.
  m_resources = GetGlobalResourceManager();
  m_stateManager = new CRenderStateManager;
  m_stateManager->SetDevice(m_device);
  // Without the list nothing is ever queued for the transparent pass.
  m_transparent.reset(new (std::nothrow) ISceneNode*[kTransparentInitial]);
  m_transparentCapacity = m_transparent ? kTransparentInitial : 0;
}

// The root and the state manager are left to Cleanup, which also nulls the device so that it is
// not released twice. Transparent nodes and quad textures still queued give back the references
// taken when they were queued.
CScene::~CScene() {
  for (CCamera* camera : m_cameras) delete camera;
  if (m_resources != nullptr) m_resources->Release();
  if (m_device != nullptr) m_device->Release();
  for (std::size_t i = 0; i < m_transparentCount; ++i) m_transparent[i]->Release();
  for (QuadRun& run : m_quadRuns)
    if (run.texture != nullptr) run.texture->Release();
}

void CScene::Delete() { delete this; }

HRESULT CScene::Update(float elapsedSeconds) {
  m_camera->Update(elapsedSeconds);
  return UpdateWalk(m_root, elapsedSeconds);
}

// The order matters: the camera is applied before its matrices are read, and the frustum is built
// before the walk that culls against it. The polygon total restarts at zero here and grows during
// the walk.
HRESULT CScene::Render() {
  if (m_reportRequested) plat::DebugOutput("REPORTING SCENE NODE POLY COUNT:\n");
  m_polyCount = 0;
  const DWORD flags = GetRenderFlags();
  if (flags & SCENE_CLEAR) m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, m_clearColour, 1.0f, 0);
  m_camera->Apply(m_device);
  const D3DXMATRIX* view = m_camera->GetTransform(D3DTS_VIEW);
  const D3DXMATRIX* projection = m_camera->GetTransform(D3DTS_PROJECTION);
  if (m_stateManager != nullptr) m_stateManager->SetViewProjection(view, projection);
  m_frustum.Build(*view, *projection);
  if (flags & SCENE_BEGIN_END) m_device->BeginScene();
  m_inWalk = true;
  if (m_root != nullptr) RenderWalk(m_root);
  // From here QueueWorldQuad and QueueAfterWalk refuse, so a transparent node drawn in the last
  // pass must draw its own geometry.
  m_inWalk = false;
  DrawQueuedBatches();
  DrawQueuedQuads();
  TransparentPass();
  HRESULT hr = S_OK;
  if (flags & SCENE_BEGIN_END) hr = m_device->EndScene();
  // Cleared only at the end, because the walk reads the flag for each node it reports.
  m_reportRequested = false;
  return hr;
}

namespace {

// Whether every corner of the box is inside every plane of the frustum.
bool IsBoxInside(const CViewFrustum& frustum, const CBoundBox& box) {
  D3DXVECTOR3 points[8];
  box.GetCornerPoints(points);
  for (const D3DXVECTOR3& p : points) {
    for (const D3DXPLANE& pl : frustum.planes)
      if (pl.a * p.x + pl.b * p.y + pl.c * p.z + pl.d < 0) return false;
  }
  return true;
}

// The render walk below a node. A node's box holds its children's
// (CSceneNode::UpdateBounds), so below a node wholly inside the frustum
// nothing is tested again (inFrustum): on a map seen whole that is every
// object, whose world matrix, box transform and test were most of the walk.
// Boxes follow their subtrees (CSceneNode::InvalidateBounds); a child left
// outside its parent's box by a box of the parent's own making (a planet's
// leaves its moons out) is then drawn where it might have been culled: more
// work, never a missing picture. The caller has already skipped a hidden
// node (the walk asks each child once, not twice).
HRESULT WalkInView(CScene& scene, ISceneNode* node, bool inFrustum) {
  // Three outcomes: wholly outside drops the subtree, wholly inside spares the descendants the
  // test, and straddling leaves each child to be tested itself. An empty box says nothing about
  // position, so that node is drawn and its children are tested.
  if (!inFrustum) {
    CBoundBox box;
    node->GetBounds(&box);
    if (!box.IsEmpty()) {
      D3DXMATRIX world;
      // The box is in the node's own space; the frustum planes are in world space.
      box.TransformBy(node->GetWorldMatrix(&world));
      // S_OK, so that the parent carries on with the next sibling.
      if (scene.Frustum().IsBoxOutside(box)) return S_OK;
      inFrustum = IsBoxInside(scene.Frustum(), box);
    }
  }
  HRESULT r = node->PreRender(&scene);
  if (r < 0) return r;
  if (node->IsTransparent()) {
    // Only the node's own drawing waits; its children are still walked now, and its polygons are
    // counted now as well.
    scene.AddTransparentNode(node);
  } else {
    r = node->Render(&scene);
  }
  const LONG polys = node->GetPolyCount();
  const LONG total = scene.AddPolyCount(polys);
  if (scene.IsPolyReportRequested()) {
    char line[260];
    std::snprintf(line, sizeof line, "Node Name: '%s'  Poly Count: %ld   Total:%ld\n", node->GetName(),
                  static_cast<long>(polys), static_cast<long>(total));
    plat::DebugOutput(line);
  }
  if (r < 0) return r;
  const int count = node->GetChildCount();
  HRESULT c = S_OK;
  // A failing child stops its later siblings, but PostRender below still runs, so the matrix
  // pushed by PreRender is popped.
  for (int i = 0; i < count && c >= 0; ++i) {
    ISceneNode* child = node->GetChild(i);
    if (child != nullptr && !child->IsHidden()) c = WalkInView(scene, child, inFrustum);
  }
  return node->PostRender(&scene);
}

}  // namespace

// Makes the hidden test for the top node, which WalkInView expects its caller to have made.
HRESULT CScene::RenderWalk(ISceneNode* node) { return node->IsHidden() ? S_OK : WalkInView(*this, node, false); }

// Keeps one slot free between calls, so the write below has room before the capacity is checked.
// The 1024th node fills the first list, which grows to 1280 at once.
void CScene::AddTransparentNode(ISceneNode* node) {
  if (!m_transparent || node == nullptr) return;
  m_transparent[m_transparentCount] = node;
  node->AddRef();
  ++m_transparentCount;
  if (m_transparentCount < m_transparentCapacity) return;
  std::unique_ptr<ISceneNode*[]> grown(new (std::nothrow) ISceneNode*[m_transparentCapacity + kTransparentGrowth]);
  // Without a larger list the newest node is dropped and its reference returned, which frees its
  // slot again for the next call.
  if (!grown) {
    --m_transparentCount;
    node->Release();
    return;
  }
  for (std::size_t i = 0; i < m_transparentCount; ++i) grown[i] = m_transparent[i];
  m_transparent = std::move(grown);
  m_transparentCapacity += kTransparentGrowth;
}

// Appends to the run with the same texture and depth test, or starts one. A quad becomes six
// vertices, copied here, so the caller's corners need not outlive the call.
bool CScene::QueueWorldQuad(IDirect3DTexture9* texture, bool depthTest, const LITVERTEX* corners) {
  if (!m_inWalk || corners == nullptr || m_stateManager == nullptr) return false;
  QuadRun* run = nullptr;
  for (QuadRun& r : m_quadRuns)
    if (r.texture == texture && r.depthTest == depthTest) run = &r;
  if (run == nullptr) {
    run = &m_quadRuns.emplace_back();
    run->texture = texture;
    run->depthTest = depthTest;
    if (texture != nullptr) texture->AddRef();
  }
  // The strip's two triangles with the strip's winding.
  for (int i : {0, 1, 2, 2, 1, 3}) run->vertices.push_back(corners[i]);
  return true;
}

// Stores the bare pointer, so the batch must stay alive until DrawQueuedBatches has run.
bool CScene::QueueAfterWalk(ISceneBatch* batch) {
  if (!m_inWalk || batch == nullptr) return false;
  if (std::find(m_batches.begin(), m_batches.end(), batch) == m_batches.end()) m_batches.push_back(batch);
  return true;
}

void CScene::DrawQueuedBatches() {
  // Nothing queues now: the walk is over.
  for (ISceneBatch* batch : m_batches) batch->DrawAfterWalk(this);
  m_batches.clear();
}

void CScene::DrawQueuedQuads() {
  if (m_quadRuns.empty()) return;
  // Far fewer vertices a draw than the devices' limits.
  constexpr std::size_t kQuadsPerDraw = 8192;
  CRenderStateManager& states = *m_stateManager;
  states.PushRenderState(D3DRS_LIGHTING, FALSE);
  states.PushRenderState(D3DRS_ZWRITEENABLE, FALSE);
  states.SetColorStage(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
  states.SetAlphaStage(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
  states.PushMatrix(nullptr);
  m_device->SetFVF(LITVERTEX::FVF);
  m_device->SetVertexShader(nullptr);
  for (QuadRun& run : m_quadRuns) {
    states.PushRenderState(D3DRS_ZENABLE, run.depthTest ? TRUE : FALSE);
    m_device->SetTexture(0, run.texture);
    // Steps in whole quads so that no triangle is split. 10000 quads are 60000 vertices: one draw
    // of 49152 (16384 triangles), then one of 10848 (3616 triangles).
    for (std::size_t first = 0; first < run.vertices.size(); first += kQuadsPerDraw * 6) {
      const std::size_t count = std::min(run.vertices.size() - first, kQuadsPerDraw * 6);
      m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(count / 3), run.vertices.data() + first,
                                sizeof(LITVERTEX));
    }
    states.PopRenderState(D3DRS_ZENABLE);
    // Gives back the reference taken when the run was started, now that its draws are made.
    if (run.texture != nullptr) run.texture->Release();
  }
  m_quadRuns.clear();
  states.PopMatrix();
  states.PopRenderState(D3DRS_ZWRITEENABLE);
  states.PopRenderState(D3DRS_LIGHTING);
}

// Draws the queued nodes with blending on and depth writes off, so they are hidden by opaque
// geometry but leave no depth behind. PreRender is not called again; the matrix is set here
// instead.
void CScene::TransparentPass() {
  if (!m_transparent || m_transparentCount == 0 || m_stateManager == nullptr) return;
  m_stateManager->PushRenderState(D3DRS_ZWRITEENABLE, FALSE);
  m_stateManager->PushRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  // Last queued first; not sorted by depth.
  for (std::size_t i = m_transparentCount; i-- > 0;) {
    ISceneNode* node = m_transparent[i];
    D3DXMATRIX world;
    // The walk has popped its matrices by now, so the node's whole chain up to the root is pushed
    // as one.
    node->GetWorldMatrix(&world);
    m_stateManager->PushMatrix(&world);
    node->Render(this);
    m_stateManager->PopMatrix();
    node->Release();
  }
  m_transparentCount = 0;
  m_stateManager->PopRenderState(D3DRS_ALPHABLENDENABLE);
  m_stateManager->PopRenderState(D3DRS_ZWRITEENABLE);
}

HRESULT CScene::AddNode(ISceneNode* node) { return m_root != nullptr ? m_root->AddChild(node) : E_FAIL; }

IRenderStateManager* CScene::GetRenderStateManager() { return m_stateManager; }

IResManager* CScene::GetResourceManager() { return m_resources; }

// The state manager gets the device first, so nodes can use it while they restore.
HRESULT CScene::RestoreDeviceObjects() {
  if (m_stateManager != nullptr) m_stateManager->SetDevice(m_device);
  if (m_root != nullptr) DeviceWalk(m_root, [this](ISceneNode* n) { n->RestoreDeviceObjects(this); });
  return S_OK;
}

HRESULT CScene::InvalidateDeviceObjects() {
  if (m_stateManager != nullptr) m_stateManager->SetDevice(nullptr);
  if (m_root != nullptr) DeviceWalk(m_root, [this](ISceneNode* n) { n->InvalidateDeviceObjects(this); });
  return S_OK;
}

// The root goes first, while the device and state manager still exist for nodes destroyed with it.
// The pointers are nulled, so a second call releases nothing.
HRESULT CScene::Cleanup() {
  if (m_root != nullptr) m_root->Release();
  m_root = nullptr;
  delete m_stateManager;
  m_stateManager = nullptr;
  if (m_device != nullptr) m_device->Release();
  m_device = nullptr;
  return S_OK;
}

// Returns the flags now in force, not the previous ones.
DWORD CScene::SetRenderFlags(DWORD flags) {
  m_renderFlags = flags;
  return m_renderFlags;
}

// The scene takes ownership and deletes the camera in its destructor, so a camera may be added
// once only. The constructor's camera holds index 0, so the first one added gets 1.
int CScene::AddCamera(ICamera* camera) {
  auto* own = dynamic_cast<CCamera*>(camera);
  if (own == nullptr) return -1;
  m_cameras.push_back(own);
  return static_cast<int>(m_cameras.size()) - 1;
}

// An index out of range leaves the present camera active.
void CScene::SetActiveCamera(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_cameras.size() || m_cameras[index] == nullptr) return;
  m_camera = m_cameras[static_cast<std::size_t>(index)];
}

// The camera is borrowed: it must outlive its time as the active one. A refused camera leaves the
// present one in place.
ICamera* CScene::SetCamera(ICamera* camera) {
  auto* own = dynamic_cast<CCamera*>(camera);
  if (own == nullptr) return nullptr;
  m_camera = own;
  return own;
}

ICamera* CScene::GetCamera() { return m_camera; }

HRESULT CScene::SetClearColor(D3DCOLOR colour) {
  m_clearColour = colour;
  return S_OK;
}

LONG CScene::AddPolyCount(LONG count) {
  m_polyCount += count;
  return m_polyCount;
}
