/*
 * Keeps four vertices in memory and draws them as a two-triangle strip straight from there,
 * without a vertex buffer. The constructor fixes the texture coordinates, SetSize and Build write
 * the positions, and SetColor the colours, so these can change independently between draws.
 */
#include "scene3d/quad3d.h"

#include <new>

#include "platform/safeguards.h"

C3DQuad::C3DQuad() : m_vertices(new LITVERTEX[4]{}) {
  m_vertices[0].u = 0.0f;
  m_vertices[0].v = 1.0f;
  m_vertices[1].u = 0.0f;
  m_vertices[1].v = 0.0f;
  m_vertices[2].u = 1.0f;
  m_vertices[2].v = 1.0f;
  m_vertices[3].u = 1.0f;
  m_vertices[3].v = 0.0f;
}

C3DQuad::~C3DQuad() { delete[] m_vertices; }

bool C3DQuad::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  *out = nullptr;
  if (IsEqualInterfaceId(iid, IID_I3DQuad) || IsEqualInterfaceId(iid, IID_ICoreUnknown)) {
    *out = static_cast<I3DQuad*>(this);
    AddRef();
  }
  return *out != nullptr;
}

HRESULT C3DQuad::SetSize(const D3DXVECTOR2& size) {
  m_width = size.x;
  m_height = size.y;
  return Build(false);
}

D3DXVECTOR2* C3DQuad::GetSize(D3DXVECTOR2* out) {
  if (out != nullptr) *out = D3DXVECTOR2(m_width, m_height);
  return out;
}

D3DCOLOR C3DQuad::SetColor(D3DCOLOR colour) {
  for (int i = 0; i < 4; ++i) m_vertices[i].color = colour;
  return colour;
}

// The order lower left, upper left, lower right, upper right matches the constructor's texture
// coordinates and the strip. Size 4 by 2 gives x from -2 to 2 and y from 0 to 2, or -1 to 1 when
// centred. SetSize rebuilds uncentred, so call Build(true) after it.
HRESULT C3DQuad::Build(bool centred) {
  const float hw = m_width * 0.5f;
  const float hh = m_height * 0.5f;
  const float low = centred ? -hh : 0.0f;
  const float high = centred ? hh : m_height;
  const float xs[4] = {-hw, -hw, hw, hw};
  const float ys[4] = {low, high, low, high};
  for (int i = 0; i < 4; ++i) {
    m_vertices[i].x = xs[i];
    m_vertices[i].y = ys[i];
    m_vertices[i].z = 0.0f;
  }
  return S_OK;
}

HRESULT C3DQuad::Render(IDirect3DDevice9* device) {
  if (device == nullptr) return E_POINTER;
  const HRESULT hr = device->SetFVF(LITVERTEX::FVF);
  if (FAILED(hr)) return hr;
  return device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_vertices, sizeof(LITVERTEX));
}

I3DQuad* Create3DQuad() {
  auto* quad = new (std::nothrow) C3DQuad();
  if (quad == nullptr) return nullptr;
  quad->AddRef();
  return quad;
}
