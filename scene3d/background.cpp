/*
 * Draws one textured, tinted rectangle given directly in screen pixels, so camera and world
 * transforms do not move it. SetRect, SetColor and SetTextureMatrix each write their own part of
 * the same four vertices, which Render sends as a two-triangle strip. The texture follows the
 * device: RestoreDeviceObjects takes it by the stored names and InvalidateDeviceObjects gives it
 * back. CreateBackground runs these steps in order and fetches the texture last, once the names
 * are known.
 */
#include "scene3d/background.h"

#include <new>

#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"

#include "platform/safeguards.h"

namespace {

// Lower left, upper left, lower right, upper right.
const D3DXVECTOR2 kCornerUV[4] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};

}  // namespace

CBackgroundNode::CBackgroundNode() { D3DXMatrixIdentity(&m_textureMatrix); }

CBackgroundNode::~CBackgroundNode() {
  if (m_texture != nullptr) m_texture->Release();
}

bool CBackgroundNode::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  if (IsEqualInterfaceId(iid, IID_IBackground)) {
    *out = static_cast<IBackground*>(this);
    AddRef();
    return true;
  }
  if (IsEqualInterfaceId(iid, IID_IColoredNode)) {
    *out = static_cast<IColoredNode*>(this);
    AddRef();
    return true;
  }
  return CSceneNode::QueryInterface(iid, out);
}

void CBackgroundNode::EnsureFourVertices() {
  // Growing keeps what is already stored, so position, colour and texture coordinates can be set
  // in any order.
  if (m_vertices.size() < 4) m_vertices.resize(4, VERTEX2D());
}

HRESULT CBackgroundNode::SetRect(const RECT* rect) {
  if (rect == nullptr) return E_POINTER;
  EnsureFourVertices();
  // Direct3D 9 puts pixel centres on whole coordinates, so edges shift by half a pixel to line
  // texels up with pixels: 0 to 64 becomes -0.5 to 63.5.
  const float left = static_cast<float>(rect->left) - 0.5f;
  const float top = static_cast<float>(rect->top) - 0.5f;
  const float right = static_cast<float>(rect->right) - 0.5f;
  const float bottom = static_cast<float>(rect->bottom) - 0.5f;
  const D3DXVECTOR2 points[4] = {{left, bottom}, {left, top}, {right, bottom}, {right, top}};
  for (int i = 0; i < 4; ++i) {
    VERTEX2D& v = m_vertices[i];
    // The vertex's own u and v are passed back in, so moving the rectangle keeps the coordinates
    // SetTextureMatrix computed.
    v.Set(points[i], 1.0f, m_colour, D3DXVECTOR2(v.u, v.v));
  }
  return S_OK;
}

HRESULT CBackgroundNode::SetTextureMatrix(const D3DXMATRIX* matrix) {
  if (matrix == nullptr) return E_POINTER;
  m_textureMatrix = *matrix;
  // Before any rectangle the array grows to four zero vertices, as SetColor
  // does, so the coordinates have somewhere to go.
  EnsureFourVertices();
  D3DXVECTOR2 uv[4];
  // Starts from the fixed corners, not the current coordinates, so repeated calls do not
  // accumulate. A scale of 2 gives coordinates 0 to 2.
  D3DXVec2TransformCoordArray(uv, sizeof(D3DXVECTOR2), kCornerUV, sizeof(D3DXVECTOR2), &m_textureMatrix, 4);
  for (int i = 0; i < 4; ++i) m_vertices[i].SetUV(uv[i]);
  return S_OK;
}

HRESULT CBackgroundNode::GetRect(RECT*) { return E_NOTIMPL; }

HRESULT CBackgroundNode::SetColor(int index, const D3DXCOLOR* colour) {
  if (colour == nullptr || index != 0) return E_INVALIDARG;
  m_colour = *colour;
  EnsureFourVertices();
  const D3DCOLOR packed = m_colour;
  for (VERTEX2D& v : m_vertices) v.color = packed;
  return S_OK;
}

// Without an out pointer the caller gets the live member; a change made through it reaches the
// vertices at the next SetRect or SetColor.
D3DXCOLOR* CBackgroundNode::GetColor(int index, D3DXCOLOR* out) {
  if (index == 0 && out != nullptr) {
    *out = m_colour;
    return out;
  }
  return &m_colour;
}

HRESULT CBackgroundNode::Render(IScene* scene) {
  IDirect3DDevice9* device = scene->GetDevice();
  IRenderStateManager* states = scene->GetRenderStateManager();
  // With depth writes off, the rectangle cannot hide what is drawn after it.
  states->PushRenderState(D3DRS_ZWRITEENABLE, FALSE);
  device->SetTexture(0, m_texture);
  device->SetFVF(VERTEX2D::FVF);
  // A node never given a rectangle has nothing to draw.
  if (m_vertices.size() >= 4) device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_vertices.data(), sizeof(VERTEX2D));
  states->PopRenderState(D3DRS_ZWRITEENABLE);
  return S_OK;
}

HRESULT CBackgroundNode::InvalidateDeviceObjects(IScene*) {
  if (m_texture != nullptr) {
    m_texture->Release();
    // Cleared so that neither the destructor nor a later restore releases the same reference
    // again.
    m_texture = nullptr;
  }
  return S_OK;
}

HRESULT CBackgroundNode::RestoreDeviceObjects(IScene* scene) {
  if (m_texture != nullptr) m_texture->Release();
  m_texture = scene->GetResourceManager()->GetTexture(scene->GetDevice(), m_textureFolder.c_str(),
                                                      m_textureFile.c_str(), ".dds", true);
  return S_OK;
}

void CBackgroundNode::SetTextureNames(const char* folder, const char* file) {
  m_textureFolder = folder;
  m_textureFile = file;
}

ISceneNode* CreateBackground(IScene* scene, const RECT* rect, const char* folder, const char* file) {
  auto* node = new (std::nothrow) CBackgroundNode();
  if (node == nullptr) return nullptr;
  node->AddRef();
  node->SetRect(rect);
  // SetRect leaves the coordinates of new vertices unset; passing the node's own identity matrix
  // writes the plain corner values.
  node->SetTextureMatrix(node->GetTextureMatrix());
  if (folder != nullptr && file != nullptr) node->SetTextureNames(folder, file);
  if (scene != nullptr) node->RestoreDeviceObjects(scene);
  return static_cast<ISceneNode*>(node);
}
