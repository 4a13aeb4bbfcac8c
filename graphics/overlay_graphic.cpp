// Overlay and highlight rectangles: buffers, images, tint and pulse.
#include "graphics/overlay_graphic.h"

#include <cmath>
#include <cstdint>

#include "render9/d3dx9tex.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/scene.h"
#include "scene3d/vertex_types.h"
#include "platform/safeguards.h"

namespace {

constexpr float kThird = 0.33333334f;
constexpr float kTwoThirds = 0.666667f;
// Three rectangles of two triangles each, on vertices 0-3, 4-7 and 8-11. The numbers count from
// the start of the vertex buffer, so the draws use a base vertex of 0.
constexpr std::uint16_t kIndexList[COverlayGraphic::kIndices] = {1, 2, 0, 0, 2, 3, 5, 6,  4,
                                                                  4, 6, 7, 9, 10, 8, 8, 10, 11};
// Layer order of the draws: base, first corner, overlay, second corner;
// the texture slot and the first index of each.
struct Layer {
  int texture;
  UINT firstIndex;
  UINT firstVertex;
};
// The overlay (slot 3) uses the base's vertices again and so takes the same tint. It is drawn
// before the second corner (slot 2), so the row order differs from the slot order.
constexpr Layer kLayers[] = {{0, 0, 0}, {1, 6, 4}, {3, 0, 0}, {2, 12, 8}};

// Clearing the pointer makes a repeated release harmless and lets Render see that the resource is
// gone.
template <class T>
void Drop(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

IRenderStateManager* OverlayStatesOf(IScene* scene) {
  return scene != nullptr ? scene->GetRenderStateManager() : nullptr;
}

}  // namespace

// Inside a destructor a virtual call reaches this class's own version, not an override in a
// derived class.
COverlayGraphic::~COverlayGraphic() { ReleaseResources(); }

HRESULT COverlayGraphic::Update(float) { return S_OK; }

// Lighting goes off so that the colours stored in the vertices are used as they are. PostRender
// must take back both pushes.
HRESULT COverlayGraphic::PreRender(IScene* scene) {
  IRenderStateManager* states = OverlayStatesOf(scene);
  if (states == nullptr) return E_FAIL;
  states->PushRenderState(D3DRS_LIGHTING, FALSE);
  return states->PushMatrix(&m_local);
}

HRESULT COverlayGraphic::PostRender(IScene* scene) {
  IRenderStateManager* states = OverlayStatesOf(scene);
  if (states == nullptr) return E_FAIL;
  states->PopRenderState(D3DRS_LIGHTING);
  return states->PopMatrix();
}

HRESULT COverlayGraphic::Render(IScene* scene) {
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  // A node that was not built, or whose device objects were released, draws nothing and still
  // reports success.
  if (device == nullptr || m_vertices == nullptr || m_indices == nullptr) return S_OK;
  device->SetFVF(LITVERTEX::FVF);
  device->SetStreamSource(0, m_vertices, 0, sizeof(LITVERTEX));
  device->SetIndices(m_indices);
  for (const Layer& layer : kLayers) {
    if (m_textures[layer.texture] == nullptr) continue;
    device->SetTexture(0, m_textures[layer.texture]);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, layer.firstVertex, 4, layer.firstIndex, 2);
  }
  // Unbinds the last image, so the device no longer holds it and later draws do not pick it up.
  device->SetTexture(0, nullptr);
  return S_OK;
}

HRESULT COverlayGraphic::InvalidateDeviceObjects(IScene*) {
  ReleaseResources();
  return S_OK;
}

// Builds again from the stored size, colour and names. Only the buffers decide the result; an
// image that fails to load just leaves its layer out.
HRESULT COverlayGraphic::RestoreDeviceObjects(IScene* scene) {
  InvalidateDeviceObjects(scene);
  const HRESULT hr = Build(scene, m_alpha, m_red, m_green, m_blue);
  SetImages(m_images[0], m_images[1], m_images[2], m_images[3]);
  return hr;
}

void COverlayGraphic::ReleaseResources() {
  Drop(m_vertices);
  Drop(m_indices);
  for (IDirect3DTexture9*& texture : m_textures) Drop(texture);
}

// Only stores the size. The corners change at the next Build, which refuses the initial size of 0
// × 0, so this has to come first.
void COverlayGraphic::SetSize(int width, int height) {
  m_width = width;
  m_height = height;
}

HRESULT COverlayGraphic::Build(IScene* scene, BYTE alpha, BYTE red, BYTE green, BYTE blue) {
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  if (device == nullptr || m_width <= 0 || m_height <= 0) return E_FAIL;
  m_scene = scene;
  m_alpha = alpha;
  m_red = red;
  m_green = green;
  m_blue = blue;
  // The old buffers go first, so Build can be repeated for a new size or colour.
  Drop(m_vertices);
  Drop(m_indices);
  HRESULT hr = device->CreateVertexBuffer(kVertices * sizeof(LITVERTEX), D3DUSAGE_WRITEONLY, LITVERTEX::FVF,
                                          D3DPOOL_MANAGED, &m_vertices, nullptr);
  if (FAILED(hr)) return hr;
  D3DCAPS9 caps{};
  device->GetDeviceCaps(&caps);
  // 32-bit indices are used only when the device reports the full index range. The 18 indices then
  // take 72 bytes, otherwise 36.
  const bool wide = caps.MaxVertexIndex == 0xFFFFFFFFu;
  hr = device->CreateIndexBuffer(kIndices * (wide ? 4 : 2), D3DUSAGE_WRITEONLY, wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                 D3DPOOL_MANAGED, &m_indices, nullptr);
  // Drops the vertex buffer too, so Render never meets one buffer without the other after this
  // failure.
  if (FAILED(hr)) {
    Drop(m_vertices);
    return hr;
  }
  void* indices = nullptr;
  if (SUCCEEDED(m_indices->Lock(0, 0, &indices, 0))) {
    for (int i = 0; i < kIndices; ++i) {
      if (wide)
        static_cast<std::uint32_t*>(indices)[i] = kIndexList[i];
      else
        static_cast<std::uint16_t*>(indices)[i] = kIndexList[i];
    }
    m_indices->Unlock();
  }
  const float w = static_cast<float>(m_width);
  const float h = static_cast<float>(m_height);
  const D3DCOLOR tint = D3DCOLOR_ARGB(alpha, red, green, blue);
  const D3DCOLOR white = 0xFFFFFFFFu;
  struct Corner {
    float x, z;
    D3DCOLOR colour;
    float u, v;
  };
  // A 90 × 60 rectangle puts the first corner image on x 0-30, z 0-20 and the second on x 60-90, z
  // 40-60. White leaves those two untinted. Since v is 1 at the low z edge, the top of each image
  // points towards larger z.
  const Corner corners[kVertices] = {
      {0, 0, tint, 0, 1},
      {w, 0, tint, 1, 1},
      {w, h, tint, 1, 0},
      {0, h, tint, 0, 0},
      {0, 0, white, 0, 1},
      {w * kThird, 0, white, 1, 1},
      {w * kThird, h * kThird, white, 1, 0},
      {0, h * kThird, white, 0, 0},
      {w * kTwoThirds, h * kTwoThirds, white, 0, 1},
      {w, h * kTwoThirds, white, 1, 1},
      {w, h, white, 1, 0},
      {w * kTwoThirds, h, white, 0, 0},
  };
  void* vertices = nullptr;
  hr = m_vertices->Lock(0, 0, &vertices, 0);
  if (FAILED(hr)) return hr;
  for (int i = 0; i < kVertices; ++i) {
    LITVERTEX& out = static_cast<LITVERTEX*>(vertices)[i];
    out.x = corners[i].x;
    out.y = 0.0f;
    out.z = corners[i].z;
    out.color = corners[i].colour;
    out.u = corners[i].u;
    out.v = corners[i].v;
  }
  return m_vertices->Unlock();
}

void COverlayGraphic::SetImages(const std::string& base, const std::string& firstCorner,
                                const std::string& secondCorner, const std::string& overlay) {
  // The arguments may refer to m_images itself, as in RestoreDeviceObjects. Without these copies,
  // passing the present base name as a corner would read the new base name, already written by the
  // first round of the loop.
  const std::string names[4] = {base, firstCorner, secondCorner, overlay};
  IDirect3DDevice9* device = m_scene != nullptr ? m_scene->GetDevice() : nullptr;
  for (int i = 0; i < 4; ++i) {
    m_images[i] = names[i];
    Drop(m_textures[i]);
    // The name is kept even when nothing can be loaded. Names given before the first Build
    // therefore wait until RestoreDeviceObjects, or another SetImages after Build, loads them.
    if (device == nullptr || names[i].empty()) continue;
    if (FAILED(D3DXCreateTextureFromFileExA(device, names[i].c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                            D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                            nullptr, nullptr, &m_textures[i])))
      m_textures[i] = nullptr;
  }
}

// Before Build the colour is only stored, and Build then replaces it with its own arguments.
void COverlayGraphic::SetColor(BYTE alpha, BYTE red, BYTE green, BYTE blue) {
  m_alpha = alpha;
  m_red = red;
  m_green = green;
  m_blue = blue;
  WriteTint();
}

// Locks just the four vertices shared by base and overlay and writes only their colour, so
// positions and the white corners stay as Build left them.
void COverlayGraphic::WriteTint() {
  if (m_vertices == nullptr) return;
  void* data = nullptr;
  if (FAILED(m_vertices->Lock(0, 4 * sizeof(LITVERTEX), &data, 0))) return;
  for (int i = 0; i < 4; ++i) static_cast<LITVERTEX*>(data)[i].color = D3DCOLOR_ARGB(m_alpha, m_red, m_green, m_blue);
  m_vertices->Unlock();
}

// Alpha moves in whole steps, and the fraction waits in m_accumulator. At 127.5 per second, a
// frame of 0.02 seconds adds 2.55: two steps now, 0.55 kept; the next frame reaches 3.10 and takes
// three. floor also rounds down while the rate is negative, so -2.55 takes three steps down and
// keeps 0.45.
HRESULT CHighlightGraphic::Update(float elapsedSeconds) {
  m_accumulator += elapsedSeconds * m_rate;
  const float steps = std::floor(m_accumulator);
  if (steps == 0.0f || !std::isfinite(steps)) return S_OK;
  m_accumulator -= steps;
  // Kept as an int because the sum can leave the byte range: 250 plus 10 must be seen as 260 and
  // not wrap to 4.
  int alpha = m_alpha + static_cast<int>(steps);
  // The maximum itself is still shown; only a step past it turns the pulse round or restarts it.
  // The overshoot is dropped.
  if (alpha > m_maxAlpha) {
    if (m_bounce) {
      m_rate = -m_rate;
      alpha = m_maxAlpha;
    } else {
      alpha = m_minAlpha;  // the pulse starts again
    }
  }
  if (alpha < m_minAlpha) {
    if (m_bounce) m_rate = -m_rate;
    alpha = m_minAlpha;
  }
  // Locks the vertex buffer only when the visible value has changed.
  if (alpha != m_alpha) {
    m_alpha = static_cast<BYTE>(alpha);
    WriteTint();
  }
  return S_OK;
}

// A running pulse goes on from the present alpha; only the steady case sets it at once.
void CHighlightGraphic::SetPulse(BYTE maximumAlpha, BYTE minimumAlpha, float period, bool bounce) {
  m_maxAlpha = maximumAlpha;
  m_minAlpha = minimumAlpha;
  m_bounce = bounce;
  m_accumulator = 0.0f;
  // A period of 0 (or none at all) has no rate: the alpha holds at the
  // maximum instead of dividing by it.
  if (!(period > 0.0f) || !std::isfinite(period)) {
    m_rate = 0.0f;
    m_alpha = maximumAlpha;
    WriteTint();
    return;
  }
  // From 100 to 200 with a period of 2 seconds the rate is 50 per second. Bouncing doubles it to
  // 100, one second up and one second down, so the period covers the whole round trip.
  m_rate = (static_cast<float>(m_maxAlpha) - static_cast<float>(m_minAlpha)) / period;
  if (bounce) m_rate *= 2.0f;
}
