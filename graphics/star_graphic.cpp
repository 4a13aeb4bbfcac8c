/*
 * Draws one star of the map as a spinning sphere with a flame effect and a glow quad as its child.
 * Init loads the effect, fills in values still unset, then picks the technique, sphere, texture
 * and glow; SetParams may come before it, storing values for Init to use, or after it, replacing
 * the texture and glow at once. For a drawing, PreRender pushes the star's matrices, Render reads
 * the resulting world transform, and PostRender pops them. Render hands the star to the batch
 * shared by all stars where it can, and otherwise draws it itself with the effect or the fixed
 * pipeline.
 */
#include "graphics/star_graphic.h"

#include "core/debug_log.h"
#include "graphics/display_random.h"
#include "graphics/star_batch.h"
#include "platform/crt_rand.h"
#include "scene3d/billboard.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kStarFolder = "./gfx/Stars/";

}  // namespace

GraphicSwitches CStarGraphic::s_switches;

CStarGraphic::CStarGraphic() : m_batch(CStarBatch::Shared()) {}

CStarGraphic::~CStarGraphic() { ReleaseDeviceObjects(); }

// The technique handle belongs to the effect, so it is cleared along with it. That also guards the
// other effect handles, which are not cleared: with no technique, Render takes the fixed path and
// returns E_FAIL for want of a sphere, until Init has loaded things again.
void CStarGraphic::ReleaseDeviceObjects() {
  ReleaseAndClear(m_sphere);
  ReleaseAndClear(m_effect);
  ReleaseAndClear(m_texture);
  m_technique = nullptr;
}

// An exact comparison. PreRender and PostRender both ask it to decide whether a local matrix is on
// the stack, so m_local must not change between the two, or the pushes and pops no longer match.
bool CStarGraphic::HasLocalMatrix() const {
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  return !(m_local == identity);
}

void CStarGraphic::AddGlow(float side) {
  if (m_scene == nullptr) return;
  ISceneNode* glow = CreateBillboardQuad(m_scene, D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f),
                                         side, side, kStarFolder, m_glowTextureName.c_str(), 0.0f);
  if (glow == nullptr) return;
  // A map holds hundreds of stars and a few glow pictures: the glows are
  // drawn together after the walk, one draw a picture.
  if (CCoreRef<IBillboardQuad> quad = CoreQueryInterface<IBillboardQuad>(glow, IID_IBillboardQuad))
    quad->SetBatched(true);
  // Once the child list has the glow, the reference from its creation is given up, so the star
  // keeps no pointer to release later.
  AddChild(glow);
  glow->Release();
}

// Colour, rotation speed and size are taken as given, even when negative, which before Init leaves
// the size to be drawn at random. The noise seeds, quality and turbulence replace the old values
// only when above zero, and the names only when not null, so a caller can change some and keep the
// rest.
HRESULT CStarGraphic::SetParams(const StarGraphicParams& params) {
  m_material = D3DMATERIAL9{};
  m_material.Diffuse = {params.red, params.green, params.blue, params.alpha};
  m_material.Ambient = m_material.Diffuse;
  m_rotationSpeed = params.rotationSpeed;
  m_sunSize = params.sunSize;
  // Without a technique the sphere's own vertices carry the star's size, so a new size needs a new
  // sphere. With one, the size reaches the effect as a number and the sphere stays.
  if (m_scene != nullptr && m_technique == nullptr) {
    ReleaseAndClear(m_sphere);
    m_sphere = CreateSphere();
  }
  if (params.noiseSeed0 > 0.0f) m_noiseSeed0 = params.noiseSeed0;
  if (params.noiseSeed1 > 0.0f) m_noiseSeed1 = params.noiseSeed1;
  if (params.quality > 0.0f) m_quality = params.quality;
  if (params.turbulence > 0.0f) m_turbulence = params.turbulence;
  if (params.textureName != nullptr) m_textureName = params.textureName;
  if (params.glowTextureName != nullptr) m_glowTextureName = params.glowTextureName;

  const float half = m_sunSize * 0.5f;
  CBoundBox box;
  box.Set(D3DXVECTOR3(-half, -half, -half), D3DXVECTOR3(half, half, half));
  SetBounds(&box);
  // Before Init there is no device to load from; the stored names and size wait for Init.
  if (m_scene == nullptr) return S_OK;
  ReleaseAndClear(m_texture);
  IResManager* resources = m_scene->GetResourceManager();
  if (!s_switches.forceNoTexture && resources != nullptr)
    m_texture = resources->GetTexture(m_scene->GetDevice(), kStarFolder, m_textureName.c_str(), ".dds", true);
  // The old glow has the old size and picture, so it goes before the new one is added. The loop
  // stops at the first billboard, as the removal changes the list it walks.
  for (int i = 0; i < GetChildCount(); ++i) {
    ISceneNode* child = GetChild(i);
    if (CoreQueryInterface<IBillboardQuad>(child, IID_IBillboardQuad)) {
      RemoveChild(child);
      break;
    }
  }
  AddGlow(m_sunSize * 2.25f);
  return S_OK;
}

// The effect scales the shared sphere by "sunSize"; the fixed path draws a
// copy of the star's size, in which an axis with no positive coordinate
// keeps its size rather than being divided by zero.
ID3DXMesh* CStarGraphic::CreateSphere() {
  return LoadBodySphere(m_scene, m_technique == nullptr, m_sunSize, "CStarGraphic::CreateSphere: Could not load sphere.x");
}

HRESULT CStarGraphic::Init(IScene* scene) {
  m_scene = scene;
  IResManager* resources = scene != nullptr ? scene->GetResourceManager() : nullptr;
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  ReleaseAndClear(m_effect);
  if (resources != nullptr) m_effect = resources->GetEffect(device, "./gfx/fx/", "star.fx", true);
  if (m_effect != nullptr) {
    m_worldViewProjection = m_effect->GetParameterBySemantic(nullptr, "WorldViewProjection");
    m_world = m_effect->GetParameterBySemantic(nullptr, "World");
    m_view = m_effect->GetParameterBySemantic(nullptr, "View");
    m_projection = m_effect->GetParameterBySemantic(nullptr, "Projection");
    m_t = m_effect->GetParameterByName(nullptr, "t");
    m_flameTex = m_effect->GetParameterByName(nullptr, "Flame_Tex");
    m_noiseTex = m_effect->GetParameterByName(nullptr, "Noise_Tex");
    m_sunSizeHandle = m_effect->GetParameterByName(nullptr, "sunSize");
    m_noiseSeed0Handle = m_effect->GetParameterByName(nullptr, "noiseSeed0");
    m_noiseSeed1Handle = m_effect->GetParameterByName(nullptr, "noiseSeed1");
    m_qualityHandle = m_effect->GetParameterByName(nullptr, "quality");
    m_turbulenceHandle = m_effect->GetParameterByName(nullptr, "turbulence");
  }
  {
    // Values still negative are drawn here: seeds and quality from 0 to 1 in steps of 0.01, size
    // from 70 to 100, turbulence from 0 to 0.1. For the speed, a remainder of 150 gives (150 -
    // 100) * 0.01 = 0.5. A value already set uses up no random number, so it shifts the ones drawn
    // after it.
    CrtStreamScope stream(g_DisplayRandom);
    if (m_noiseSeed0 < 0.0f) m_noiseSeed0 = static_cast<float>(crt_rand() % 101) * 0.01f;
    if (m_noiseSeed1 < 0.0f) m_noiseSeed1 = static_cast<float>(crt_rand() % 101) * 0.01f;
    if (m_sunSize < 0.0f) m_sunSize = static_cast<float>(crt_rand() % 31 + 70);
    // Only speeds below −1 are unset: −1 itself is a real speed.
    if (m_rotationSpeed < -1.0f) m_rotationSpeed = static_cast<float>(crt_rand() % 201 - 100) * 0.01f;
    if (m_quality < 0.0f) m_quality = static_cast<float>(crt_rand() % 101) * 0.01f;
    if (m_turbulence < 0.0f) m_turbulence = static_cast<float>(crt_rand() % 101) * 0.001f;
  }
  // Must follow the loading of the effect and the choice of size, and come before CreateSphere and
  // the texture, which both depend on whether there is a technique.
  m_technique = SelectLitTechnique(m_effect, s_switches.forceFixedFunction);

  CBoundBox box;
  box.Set(D3DXVECTOR3(-m_sunSize, -m_sunSize, -m_sunSize), D3DXVECTOR3(m_sunSize, m_sunSize, m_sunSize));
  SetBounds(&box);
  ReleaseAndClear(m_sphere);
  m_sphere = CreateSphere();

  ReleaseAndClear(m_texture);
  if (!s_switches.forceNoTexture && scene != nullptr) {
    if (resources == nullptr) {
      DebugMessage("WARNING: StarGraphic Init - no resource manager in scene");
    } else {
      // The fixed path uses a separate picture whose name has an underscore in front: "sun" is
      // asked for as "_sun" with ".dds".
      const std::string file = m_technique != nullptr ? m_textureName : "_" + m_textureName;
      m_texture = resources->GetTexture(device, kStarFolder, file.c_str(), ".dds", true);
    }
  }
  HRESULT result = S_OK;
  if (m_effect != nullptr && m_flameTex != nullptr)
    result = m_effect->SetTexture(m_flameTex, s_switches.forceNoTexture ? nullptr : m_texture);

  // A repeated Init would otherwise add a second glow; the first child is taken to be the old one.
  if (GetChildCount() > 0) RemoveChild(GetChild(0));
  if (!s_switches.forceNoTexture) AddGlow(m_sunSize * 2.5f);
  return result;
}

HRESULT CStarGraphic::Update(float elapsedSeconds) {
  m_time += elapsedSeconds;
  return S_OK;
}

HRESULT CStarGraphic::PreRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (states == nullptr) return E_FAIL;
  if (HasLocalMatrix()) states->PushMatrix(&m_local);
  D3DXMATRIX spin;
  // The angle is in radians: after 2 seconds at speed 0.5 the star is turned by -1, while the
  // effect gets +1 as its "t".
  D3DXMatrixRotationY(&spin, -(m_time * m_rotationSpeed));
  return states->PushMatrix(&spin);
}

HRESULT CStarGraphic::PostRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (states == nullptr) return E_FAIL;
  states->PopMatrix();
  if (HasLocalMatrix()) states->PopMatrix();
  return S_OK;
}

HRESULT CStarGraphic::Render(IScene* scene) {
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (device == nullptr || states == nullptr) return E_FAIL;
  if (m_technique == nullptr || s_switches.forceFixedFunction) {
    if (m_sphere == nullptr) return E_FAIL;
    states->SetColorStage(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
    states->SetAlphaStage(0, D3DTOP_DISABLE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
    states->PushRenderState(D3DRS_LIGHTING, TRUE);
    if (s_switches.forceNoTexture) {
      device->SetTexture(0, nullptr);
      device->SetMaterial(&m_material);
    } else {
      device->SetTexture(0, m_texture);
      // The texture is lit with plain white so that its own colours show; the star's colour from
      // SetParams is used only when textures are switched off.
      D3DMATERIAL9 white{};
      white.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
      white.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
      device->SetMaterial(&white);
    }
    // The result is held until lighting and the stage 0 states are put back, so a failed draw
    // leaves them as a successful one does.
    const HRESULT hr = m_sphere->DrawSubset(0);
    states->PopRenderState(D3DRS_LIGHTING);
    states->SetColorStage(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
    states->SetAlphaStage(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
    return hr;
  }
  if (m_effect == nullptr) return S_OK;
  D3DXMATRIX world, view, projection;
  device->GetTransform(D3DTS_WORLD, &world);
  if (m_sphere != nullptr && m_texture != nullptr && !s_switches.forceNoTexture) {
    CStarBatch::Star star;
    star.world = world;
    star.size = m_sunSize;
    star.t = m_time * m_rotationSpeed;
    star.noiseSeed0 = m_noiseSeed0;
    star.noiseSeed1 = m_noiseSeed1;
    star.quality = m_quality;
    star.turbulence = m_turbulence;
    star.texture = m_texture;
    // When the batch accepts the star, nothing is drawn yet: DrawAfterWalk does it later from this
    // copy of the values, with the texture, effect and sphere only borrowed. When it refuses, the
    // star goes on to draw itself below.
    if (m_batch->Add(scene, m_effect, m_sphere, star)) return S_OK;
  }
  device->GetTransform(D3DTS_VIEW, &view);
  device->GetTransform(D3DTS_PROJECTION, &projection);
  const D3DXMATRIX worldViewProjection = world * view * projection;
  if (m_worldViewProjection != nullptr) m_effect->SetMatrix(m_worldViewProjection, &worldViewProjection);
  if (m_flameTex != nullptr) m_effect->SetTexture(m_flameTex, s_switches.forceNoTexture ? nullptr : m_texture);
  if (m_t != nullptr) m_effect->SetFloat(m_t, m_time * m_rotationSpeed);
  if (m_sunSizeHandle != nullptr) m_effect->SetFloat(m_sunSizeHandle, m_sunSize);
  if (m_noiseSeed0Handle != nullptr) m_effect->SetFloat(m_noiseSeed0Handle, m_noiseSeed0);
  if (m_noiseSeed1Handle != nullptr) m_effect->SetFloat(m_noiseSeed1Handle, m_noiseSeed1);
  if (m_qualityHandle != nullptr) m_effect->SetFloat(m_qualityHandle, m_quality);
  if (m_turbulenceHandle != nullptr) m_effect->SetFloat(m_turbulenceHandle, m_turbulence);
  m_effect->CommitChanges();
  UINT passes = 0;
  HRESULT hr = m_effect->Begin(&passes, 0);
  if (FAILED(hr)) return hr;
  m_effect->BeginPass(0);
  if (m_sphere != nullptr) hr = m_sphere->DrawSubset(0);
  m_effect->EndPass();
  m_effect->End();
  return hr;
}

HRESULT CStarGraphic::InvalidateDeviceObjects(IScene* scene) {
  (void)scene;
  // The buffers are shared, so the first star to get here drops them for all; later calls find
  // them gone, and the batch makes new ones at its next draw.
  m_batch->ReleaseDeviceObjects();
  ReleaseDeviceObjects();
  return S_OK;
}

// Counts the full sphere's faces, even when the batch draws the star with a coarser level.
LONG CStarGraphic::GetPolyCount() {
  return m_sphere != nullptr ? static_cast<LONG>(m_sphere->GetNumFaces()) : 0;
}
