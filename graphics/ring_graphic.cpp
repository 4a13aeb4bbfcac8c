/*
 * Draws a flat ring as one triangle strip between an inner and an outer radius, through an effect
 * or on the fixed-function path. SetRing and SetParams store the shape, Init builds the vertices
 * and loads the effect and texture, and a later SetRing refills the same vertices. The ring's turn
 * is no matrix but a time value handed to the effect. PreRender must run before Render, because it
 * records the ring's world centre for the effect, and PostRender undoes what PreRender pushed.
 */
#include "graphics/ring_graphic.h"

#include <cmath>

#include "graphics/display_random.h"
#include "graphics/orbiting_graphic.h"
#include "platform/crt_rand.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

// Has to match the layout of Vertex: position, normal and one pair of texture coordinates, eight
// floats in that order.
const DWORD CRingGraphic::kFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
GraphicSwitches CRingGraphic::s_switches;

// The identity lets PreRender push a valid matrix, and the ring lie untilted, when SetRing was
// never called.
CRingGraphic::CRingGraphic() { D3DXMatrixIdentity(&m_tilt); }

CRingGraphic::~CRingGraphic() { ReleaseDeviceObjects(); }

void CRingGraphic::ReleaseDeviceObjects() {
  ReleaseAndClear(m_effect);
  ReleaseAndClear(m_texture);
  ReleaseAndClear(m_vertices);
  m_technique = nullptr;
}

bool CRingGraphic::QueryInterface(REFIID iid, void** out) {
  // A planet hands its light to every child that answers the lit-node id.
  if (LitNodeQuery(this, iid, out)) return true;
  if (out != nullptr && IsEqualInterfaceId(iid, IID_IRingGraphic)) {
    AddRef();
    *out = static_cast<IRingGraphic*>(this);
    return true;
  }
  return CSceneNode::QueryInterface(iid, out);
}

void CRingGraphic::SetRing(float speed, float innerRadius, float outerRadius, float orbit, float planetSize,
                           float tiltX, float tiltZ) {
  m_speed = speed;
  m_innerRadius = innerRadius;
  m_outerRadius = outerRadius;
  m_orbit = orbit;
  m_planetSize = planetSize;
  CBoundBox box;
  // The cube reaches outerRadius on all axes although the ring is flat: tilting moves no point
  // further from the centre, so the box holds at any tilt.
  box.Set(D3DXVECTOR3(-outerRadius, -outerRadius, -outerRadius), D3DXVECTOR3(outerRadius, outerRadius, outerRadius));
  SetBounds(&box);
  // Before Init there is no buffer to refill, and Init builds it from the stored radii.
  if (m_scene != nullptr && m_vertices != nullptr) BuildMesh();
  D3DXMATRIX rx, rz;
  D3DXMatrixRotationX(&rx, tiltX);
  D3DXMatrixRotationZ(&rz, tiltZ);
  // D3DX multiplies row vectors from the left, so the tilt about x is applied first and the one
  // about z second.
  m_tilt = rx * rz;
}

void CRingGraphic::SetParams(const RingGraphicParams& params) {
  SetRing(params.speed, params.innerRadius, params.outerRadius, params.orbit, params.planetSize, params.tiltX,
          params.tiltZ);
  SetLightDirection(&params.lightDirection);
  SetLightColor(&params.lightColor);
  // Only the folder and name are stored. Init does the loading, so a path set afterwards shows
  // after the next Init.
  SplitTexturePath(params.texturePath.c_str(), &m_textureFolder, &m_textureName);
}

HRESULT CRingGraphic::BuildMesh() {
  IDirect3DDevice9* device = m_scene != nullptr ? m_scene->GetDevice() : nullptr;
  if (device == nullptr) return E_FAIL;
  // One pair of vertices more than there are segments: the last pair repeats the direction of the
  // first, at a full turn, and closes the ring.
  constexpr UINT kCount = 2 * (kSegments + 1);
  // The size depends on the segment count alone, so new radii can reuse the buffer.
  if (m_vertices == nullptr) {
    const HRESULT hr = device->CreateVertexBuffer(kCount * sizeof(Vertex), D3DUSAGE_WRITEONLY, kFVF,
                                                  D3DPOOL_MANAGED, &m_vertices, nullptr);
    if (FAILED(hr)) return hr;
  }
  Vertex* v = nullptr;
  HRESULT hr = m_vertices->Lock(0, 0, reinterpret_cast<void**>(&v), 0);
  if (FAILED(hr)) return hr;
  for (int i = 0; i <= kSegments; ++i) {
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, static_cast<float>(i) * 2.0f * D3DX_PI / static_cast<float>(kSegments));
    const D3DXVECTOR3 unit(1.0f, 0.0f, 0.0f);
    D3DXVECTOR3 d;
    D3DXVec3TransformNormal(&d, &unit, &turn);
    // Even vertices lie on the inner edge with u = 0 and odd ones on the outer edge with u = 1. As
    // v stays 0, the texture is read as a single line from the inside outwards. The normals point
    // straight up.
    v[2 * i] = Vertex{d.x * m_innerRadius, d.y * m_innerRadius, d.z * m_innerRadius, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    v[2 * i + 1] =
        Vertex{d.x * m_outerRadius, d.y * m_outerRadius, d.z * m_outerRadius, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
  }
  return m_vertices->Unlock();
}

HRESULT CRingGraphic::Init(IScene* scene) {
  m_scene = scene;
  IResManager* resources = scene != nullptr ? scene->GetResourceManager() : nullptr;
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  ReleaseAndClear(m_effect);
  if (resources != nullptr) m_effect = resources->GetEffect(device, "./gfx/fx/", "ring.fx", true);
  FetchLitEffectHandles(m_effect, &m_handles);
  if (m_effect != nullptr) {
    m_diffuseTexture = m_effect->GetParameterByName(nullptr, "diffuseTexture");
    m_orbitCenterHandle = m_effect->GetParameterByName(nullptr, "vOrbitCenter");
    m_orbitHandle = m_effect->GetParameterByName(nullptr, "fOrbit");
    m_planetSizeHandle = m_effect->GetParameterByName(nullptr, "fPlanetSize");
  }
  m_technique = SelectLitTechnique(m_effect, s_switches.forceFixedFunction);
  // Negative means unset. The drawn speed, 0 to 0.24, is kept, so a later Init does not change it.
  if (m_speed < 0.0f) {
    CrtStreamScope stream(g_DisplayRandom);
    m_speed = static_cast<float>(crt_rand() % 25) * 0.01f;
  }
  CBoundBox box;
  box.Set(D3DXVECTOR3(-m_outerRadius, -m_outerRadius, -m_outerRadius),
          D3DXVECTOR3(m_outerRadius, m_outerRadius, m_outerRadius));
  SetBounds(&box);
  HRESULT hr = BuildMesh();
  // A buffer that could not be filled is dropped, and Render then draws nothing.
  if (FAILED(hr)) ReleaseAndClear(m_vertices);
  ReleaseAndClear(m_texture);
  if (!s_switches.forceNoTexture && resources != nullptr)
    m_texture = resources->GetTexture(device, m_textureFolder.c_str(), m_textureName.c_str(), ".dds", true);
  return hr;
}

HRESULT CRingGraphic::Update(float elapsedSeconds) {
  m_elapsed += elapsedSeconds;
  return S_OK;
}

HRESULT CRingGraphic::PreRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (states == nullptr) return E_FAIL;
  states->PushMatrix(&m_local);
  states->PushMatrix(&m_tilt);
  // (0, 0, 0, 1) times the world matrix: its last row.
  const D3DXMATRIX* world = states->GetWorld();
  // Read after both pushes, so the centre is that of the ring's own world matrix.
  m_orbitCenter = D3DXVECTOR4(world->_41, world->_42, world->_43, world->_44);
  // The ring is a single flat sheet seen from above and below; with culling on, one side would
  // vanish.
  states->PushRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  return S_OK;
}

HRESULT CRingGraphic::PostRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (states == nullptr) return E_FAIL;
  states->PopRenderState(D3DRS_CULLMODE);
  states->PopMatrix();
  states->PopMatrix();
  return S_OK;
}

HRESULT CRingGraphic::Render(IScene* scene) {
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  // A ring without vertices counts as nothing to draw, not as an error.
  if (device == nullptr || states == nullptr || m_vertices == nullptr) return S_OK;
  const bool noTexture = s_switches.forceNoTexture;
  if (m_technique != nullptr && !s_switches.forceFixedFunction && m_effect != nullptr) {
    SetLitEffectParameters(device, m_effect, m_handles, this);
    if (m_diffuseTexture != nullptr) m_effect->SetTexture(m_diffuseTexture, noTexture ? nullptr : m_texture);
    if (m_orbitHandle != nullptr) m_effect->SetFloat(m_orbitHandle, m_orbit);
    if (m_planetSizeHandle != nullptr) m_effect->SetFloat(m_planetSizeHandle, m_planetSize);
    // The turn grows with the summed time: a speed of 0.1 after 20 seconds gives 2.
    if (m_handles.time != nullptr) m_effect->SetFloat(m_handles.time, m_elapsed * m_speed);
    if (m_orbitCenterHandle != nullptr) m_effect->SetVector(m_orbitCenterHandle, &m_orbitCenter);
    UINT passes = 0;
    HRESULT hr = m_effect->Begin(&passes, 0);
    if (FAILED(hr)) return hr;
    m_effect->BeginPass(0);
    device->SetStreamSource(0, m_vertices, 0, sizeof(Vertex));
    device->SetFVF(kFVF);
    // Each segment is two triangles, so the strip of 2 * (kSegments + 1) vertices yields 2 *
    // kSegments of them.
    hr = device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2 * kSegments);
    m_effect->EndPass();
    m_effect->End();
    return hr;
  }
  SetLitLight0(device, this);
  // Pushed and not set directly, so that the pop after the draw brings back the earlier lighting
  // state.
  states->PushRenderState(D3DRS_LIGHTING, TRUE);
  D3DMATERIAL9 material{};
  // Without textures a grey with alpha 0.8 stands in; with them the material is white, so it does
  // not tint the picture.
  if (noTexture) {
    material.Diffuse = {0.4f, 0.4f, 0.4f, 0.8f};
    material.Ambient = {0.5f, 0.5f, 0.5f, 0.8f};
    device->SetTexture(0, nullptr);
  } else {
    material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    device->SetTexture(0, m_texture);
  }
  device->SetMaterial(&material);
  // A vertex shader left set by an earlier draw would take the place of the fixed-function
  // transform and lighting.
  device->SetVertexShader(nullptr);
  device->SetStreamSource(0, m_vertices, 0, sizeof(Vertex));
  device->SetFVF(kFVF);
  const HRESULT hr = device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2 * kSegments);
  states->PopRenderState(D3DRS_LIGHTING);
  return hr;
}

HRESULT CRingGraphic::InvalidateDeviceObjects(IScene* scene) {
  (void)scene;
  ReleaseDeviceObjects();
  return S_OK;
}
