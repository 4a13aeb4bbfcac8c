// The construction beam: its rings, their slide and fade, and its particles.
#include "graphics/construction_beam.h"

#include <cmath>
#include <cstring>

#include "core/debug_log.h"
#include "graphics/particle_node.h"
#include "scene3d/quad_node.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

// Lengths and growth up to this count as zero, which keeps the divisions by m_length in Build and
// Update away from zero.
constexpr float kTiny = 0.00001f;
// Build gives this name to the rings and Update finds them by it, so the particle child is left
// out of the slide and fade.
constexpr const char* kRingName = "RingQuad";

}  // namespace

CConstructionBeamGraphic::CConstructionBeamGraphic() {
  const D3DXVECTOR3 light(1.0f, -1.0f, -1.0f);
  SetLightDirection(&light);
}

bool CConstructionBeamGraphic::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  if (LitNodeQuery(this, iid, out)) return true;
  if (IsEqualInterfaceId(iid, IID_IConstructionBeamGraphic)) {
    *out = static_cast<IConstructionBeamGraphic*>(this);
    AddRef();
    return true;
  }
  return CSceneNode::QueryInterface(iid, out);
}

// The push must be matched by the pop in PostRender. Both look up the manager the same way and do
// nothing without one, which keeps the matrix stack level.
HRESULT CConstructionBeamGraphic::PreRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  return states != nullptr ? states->PushMatrix(&m_local) : S_OK;
}

HRESULT CConstructionBeamGraphic::Render(IScene*) { return S_OK; }

HRESULT CConstructionBeamGraphic::PostRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  return states != nullptr ? states->PopMatrix() : S_OK;
}

HRESULT CConstructionBeamGraphic::InvalidateDeviceObjects(IScene*) { return S_OK; }
HRESULT CConstructionBeamGraphic::RestoreDeviceObjects(IScene*) { return S_OK; }

// The scene has to be stored before the call, since the setter builds the children only when
// m_scene is set.
HRESULT CConstructionBeamGraphic::Init(IScene* scene) {
  m_scene = scene;
  return SetConstructionBeamParameters(m_ringCount, m_speed, m_startScale, m_endScale, m_length, m_colour);
}

HRESULT CConstructionBeamGraphic::SetConstructionBeamParameters(DWORD ringCount, float speed, float startScale,
                                                                float endScale, float length,
                                                                const D3DXCOLOR& colour) {
  m_ringCount = ringCount;
  m_speed = speed;
  m_startScale = startScale;
  m_endScale = endScale;
  m_length = length;
  m_colour = colour;
  if (m_scene != nullptr) Build();
  return S_OK;
}

void CConstructionBeamGraphic::Build() {
  RemoveAllChildren();
  // Fewer than two rings, or no length, leave nothing to space the rings
  // over: one ring at the ship, without growth.
  const bool spaced = m_ringCount >= 2 && m_length > kTiny;
  const DWORD rings = spaced ? m_ringCount : 1;
  // The rings include both ends, so there is one gap fewer than rings: 10 rings over a length of
  // 90 stand 10 apart, from 0 to -90.
  const float spacing = spaced ? m_length / static_cast<float>(m_ringCount - 1) : 0.0f;
  // Growth per unit of distance: from 1 to 10 over a length of 90 is 0.1, so the ring at distance
  // 30 is built at scale 4. An end scale below the start gives no growth.
  m_scaleStep = spaced && m_endScale - m_startScale > kTiny ? (m_endScale - m_startScale) / m_length : 0.0f;
  for (DWORD i = 0; i < rings; ++i) {
    const float distance = static_cast<float>(i) * spacing;
    const float scale = m_startScale + distance * m_scaleStep;
    ISceneNode* ring = CreateQuad(m_scene, D3DXVECTOR3(-0.5f, 0.0f, -0.5f), D3DXVECTOR3(0.5f, 0.0f, 0.5f),
                                  D3DXCOLOR(0.2f, 0.5f, 0.2f, 1.0f), "./gfx/details/", "ring3.png");
    if (ring == nullptr) {
      DebugError("Memory allocation failure: SetConstructionBeamParameters");
      // The rings made so far stay, and the particles are still added.
      break;
    }
    D3DXMATRIX place;
    D3DXMatrixScaling(&place, scale, 1.0f, scale);
    // Written after the scaling, so the distance itself is not scaled.
    place._42 = -distance;
    ring->SetLocalMatrix(&place);
    ring->SetName(kRingName);
    AddChild(ring);
    ring->Release();
  }
  CParticleNode* particles = CreateParticleNode(m_scene, "./gfx/particles", nullptr);
  particles->SetMode(0);
  particles->SetName("Particles");
  // The beam's colour goes to the particles alone; the rings are created in a fixed green.
  particles->SetColor(m_colour);
  const D3DXVECTOR3 zero(0.0f, 0.0f, 0.0f);
  particles->m_x = particles->m_y = particles->m_z = 0.0f;
  particles->SetWind(zero);
  particles->SetEmitterPosition(zero);
  particles->SetSpawnDirection(0, D3DXVECTOR3(-1.0f, -5.0f, -1.0f));
  particles->SetSpawnDirection(1, D3DXVECTOR3(1.0f, -5.0f, 1.0f));
  particles->SetSize(0, 1.0f);
  particles->SetSize(1, 3.0f);
  particles->SetTextureName("particle.png");
  particles->Init(m_scene, "./gfx/particles/");
  particles->SetEmission(0, 3.0f);
  particles->SetEmission(1, 10.0f);
  particles->SetLife(0, 2.55f);
  particles->SetLife(1, 3.0f);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  particles->SetLocalMatrix(&identity);
  AddChild(particles);
  particles->Release();
}

HRESULT CConstructionBeamGraphic::Update(float elapsedSeconds) {
  const bool hasLength = m_length > kTiny;
  // Speed counts beam lengths per second: at speed 0.5 and length 90, a frame of 0.1 seconds moves
  // the rings 4.5 units.
  const float dy = hasLength ? elapsedSeconds * m_speed * m_length : 0.0f;
  for (int i = 0; i < GetChildCount(); ++i) {
    ISceneNode* child = GetChild(i);
    if (child == nullptr || std::strcmp(child->GetName(), kRingName) != 0) continue;
    D3DXMATRIX local;
    child->GetLocalMatrix(&local);
    // A ring's progress is kept in its own matrix, so each frame continues from the last. With a
    // length of 90, a y of -250 is 1.78 lengths past the end, rounded up to 2, and comes back at
    // -70.
    float y = local._42 - dy;
    // Rings that pass the far end come back at the ship. Whole lengths at
    // once: a long frame moves a ring by many lengths.
    if (hasLength && y < -m_length) y += std::ceil((-m_length - y) / m_length) * m_length;
    // An infinite or NaN step would otherwise stay in the matrix and spoil each later frame; the
    // ring restarts at the ship instead.
    if (!std::isfinite(y)) y = 0.0f;
    local._42 = y;
    local._11 = -y * m_scaleStep;
    local._33 = -y * m_scaleStep;
    child->SetLocalMatrix(&local);
    IColoredNode* colored = nullptr;
    if (child->QueryInterface(IID_IColoredNode, reinterpret_cast<void**>(&colored)) && colored != nullptr) {
      D3DXCOLOR colour;
      colored->GetColor(0, &colour);
      // Opaque at the ship and clear at the far end: y of -45 on a length of 90 gives 0.5. The
      // colour is read first so that only its alpha changes.
      colour.a = hasLength ? y / m_length + 1.0f : 1.0f;
      colored->SetColor(0, &colour);
      colored->Release();
    }
  }
  return CSceneNode::Update(elapsedSeconds);
}

CConstructionBeamGraphic* CreateConstructionBeam(IScene* scene, DWORD ringCount, float speed, float startScale,
                                                 float endScale, float length, const D3DXCOLOR& colour) {
  auto* beam = new CConstructionBeamGraphic();
  beam->AddRef();
  // No scene is set yet, so this only stores the values and Init builds the children once. In the
  // other order they would be built twice, first from the defaults.
  beam->SetConstructionBeamParameters(ringCount, speed, startScale, endScale, length, colour);
  beam->Init(scene);
  return beam;
}
