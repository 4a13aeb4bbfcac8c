/*
 * Scene nodes that draw a flat, horizontal, coloured rectangle, with either a still texture or the
 * frames of a bitstrip. SetParams stores corners, colour and names; Init turns them into four
 * vertices and fetches the texture, so it has to follow SetParams. Render draws from that vertex
 * list. The bitstrip node reuses the base's geometry and drawing and passes the inherited
 * m_texture to HoldFrameTexture after the base calls. InvalidateDeviceObjects drops the device
 * textures and RestoreDeviceObjects fetches them again.
 */
#include "scene3d/quad_node.h"

#include <new>

#include "scene3d/billboard.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"

#include "platform/safeguards.h"

CQuadNode::~CQuadNode() {
  if (m_texture != nullptr) m_texture->Release();
}

bool CQuadNode::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  if (IsEqualInterfaceId(iid, IID_IColoredNode)) {
    *out = static_cast<IColoredNode*>(this);
    AddRef();
    return true;
  }
  return CSceneNode::QueryInterface(iid, out);
}

HRESULT CQuadNode::Update(float) { return S_OK; }

// A null folder or file keeps the name stored earlier. New corners or names show after the next
// Init.
void CQuadNode::SetParams(const D3DXVECTOR3& cornerA, const D3DXVECTOR3& cornerB, const D3DXCOLOR& colour,
                          const char* folder, const char* file) {
  m_corners.Set(cornerA, cornerB);
  m_colour = colour;
  if (folder != nullptr) m_textureFolder = folder;
  if (file != nullptr) m_textureFile = file;
}

// Builds the rectangle around the local origin in x and z, at half the y range: ranges 4, 2 and 6
// give x ±2, y 1 and z ±3. Clearing first lets a repeated Init replace the vertices instead of
// adding four more.
HRESULT CQuadNode::Init(IScene* scene) {
  m_vertices.clear();
  const float hx = m_corners.Range(0) * 0.5f;
  const float hy = m_corners.Range(1) * 0.5f;
  const float hz = m_corners.Range(2) * 0.5f;
  LITVERTEX v;
  v.Set(D3DXVECTOR3(-hx, hy, -hz), m_colour, D3DXVECTOR2(0.0f, 1.0f));
  m_vertices.push_back(v);
  v.Set(D3DXVECTOR3(-hx, hy, hz), m_colour, D3DXVECTOR2(0.0f, 0.0f));
  m_vertices.push_back(v);
  v.Set(D3DXVECTOR3(hx, hy, -hz), m_colour, D3DXVECTOR2(1.0f, 1.0f));
  m_vertices.push_back(v);
  v.Set(D3DXVECTOR3(hx, hy, hz), m_colour, D3DXVECTOR2(1.0f, 0.0f));
  m_vertices.push_back(v);
  // With no file name m_texture is left alone; otherwise the old reference is released before the
  // new one takes its place.
  if (!m_textureFile.empty()) {
    if (m_texture != nullptr) m_texture->Release();
    m_texture = scene->GetResourceManager()->GetTexture(scene->GetDevice(), m_textureFolder.c_str(),
                                                        m_textureFile.c_str(), ".dds", true);
  }
  return S_OK;
}

HRESULT CQuadNode::Render(IScene* scene) {
  IDirect3DDevice9* device = scene->GetDevice();
  IRenderStateManager* states = scene->GetRenderStateManager();
  states->PushRenderState(D3DRS_LIGHTING, FALSE);
  states->PushRenderState(D3DRS_ZWRITEENABLE, FALSE);
  device->SetTexture(0, m_texture);
  device->SetVertexShader(nullptr);
  device->SetFVF(LITVERTEX::FVF);
  // Before Init the list is empty, and this check keeps the draw from reading vertices that do not
  // exist.
  if (m_vertices.size() >= 4) device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_vertices.data(), sizeof(LITVERTEX));
  states->PopRenderState(D3DRS_ZWRITEENABLE);
  states->PopRenderState(D3DRS_LIGHTING);
  return S_OK;
}

HRESULT CQuadNode::InvalidateDeviceObjects(IScene*) {
  if (m_texture != nullptr) {
    m_texture->Release();
    // Without this the destructor or the next restore would release the same reference twice.
    m_texture = nullptr;
  }
  return S_OK;
}

HRESULT CQuadNode::RestoreDeviceObjects(IScene* scene) {
  if (m_texture != nullptr) m_texture->Release();
  m_texture = scene->GetResourceManager()->GetTexture(scene->GetDevice(), m_textureFolder.c_str(),
                                                      m_textureFile.c_str(), ".dds", true);
  return S_OK;
}

HRESULT CQuadNode::SetColor(int, const D3DXCOLOR* colour) {
  if (colour == nullptr) return E_POINTER;
  m_colour = *colour;
  const D3DCOLOR packed = m_colour;
  // Render reads the colour from the vertices, so they are rewritten here and no new Init is
  // needed.
  for (LITVERTEX& v : m_vertices) v.color = packed;
  return S_OK;
}

// Returns the address of the node's own colour, not out. A colour written through that pointer
// reaches the vertices only at the next Init.
D3DXCOLOR* CQuadNode::GetColor(int, D3DXCOLOR* out) {
  if (out != nullptr) *out = m_colour;
  return &m_colour;
}

HRESULT CBitstripQuadNode::Update(float elapsedSeconds) {
  // Returning before AdvanceStrip leaves m_time as it is while the node is paused.
  if (IsPaused()) return S_OK;
  AdvanceStrip(m_strip, m_time, elapsedSeconds, m_framesPerSecond, m_loop, IsHidden());
  return CQuadNode::Update(elapsedSeconds);
}

HRESULT CBitstripQuadNode::InvalidateDeviceObjects(IScene* scene) {
  m_strip.InvalidateDeviceObjects();
  return CQuadNode::InvalidateDeviceObjects(scene);
}

HRESULT CBitstripQuadNode::RestoreDeviceObjects(IScene* scene) {
  HRESULT hr = m_strip.RestoreDeviceObjects(scene->GetDevice());
  if (FAILED(hr)) return hr;
  hr = CQuadNode::RestoreDeviceObjects(scene);
  if (FAILED(hr)) return hr;
  // Must follow the base call, which replaces m_texture with its own fetch.
  HoldFrameTexture(m_texture, m_strip);
  return S_OK;
}

void CBitstripQuadNode::SetParams(const D3DXVECTOR3& cornerA, const D3DXVECTOR3& cornerB, const D3DXCOLOR& colour,
                                  const char* folder, const char* file) {
  m_strip.SetFile(BitstripPath(folder, file).c_str());
  // The null names leave the base's stored names unchanged; the path goes to the strip instead.
  CQuadNode::SetParams(cornerA, cornerB, colour, nullptr, nullptr);
}

HRESULT CBitstripQuadNode::Init(IScene* scene) {
  m_strip.Create(scene->GetDevice());
  const HRESULT hr = CQuadNode::Init(scene);
  HoldFrameTexture(m_texture, m_strip);
  return hr;
}

void CBitstripQuadNode::SetAnimation(float framesPerSecond, bool loop) {
  m_framesPerSecond = framesPerSecond;
  m_loop = loop;
}

// The caller gets the node with one reference. With a null scene Init is skipped, and Render draws
// no rectangle until the caller runs it.
ISceneNode* CreateQuad(IScene* scene, const D3DXVECTOR3& cornerA, const D3DXVECTOR3& cornerB,
                       const D3DXCOLOR& colour, const char* folder, const char* file) {
  auto* node = new (std::nothrow) CQuadNode();
  if (node == nullptr) return nullptr;
  node->AddRef();
  node->SetParams(cornerA, cornerB, colour, folder, file);
  if (scene != nullptr) node->Init(scene);
  return static_cast<ISceneNode*>(node);
}

ISceneNode* CreateBitstripQuad(IScene* scene, const D3DXVECTOR3& cornerA, const D3DXVECTOR3& cornerB,
                               const D3DXCOLOR& colour, const char* folder, const char* file,
                               float framesPerSecond, bool loop) {
  auto* node = new (std::nothrow) CBitstripQuadNode();
  if (node == nullptr) return nullptr;
  node->AddRef();
  node->SetParams(cornerA, cornerB, colour, folder, file);
  node->SetAnimation(framesPerSecond, loop);
  if (scene != nullptr) node->Init(scene);
  return static_cast<ISceneNode*>(node);
}
