/*
 * Builds, animates and draws a planet. Init fetches the effect, sphere and textures from the
 * scene's resource manager and draws at random whatever is still unset. Update only advances a
 * clock, from which the drawing methods work out the planet's turn and the cloud drift. Before
 * Init there is no scene, so the sphere setters mostly store values; afterwards they rebuild the
 * mesh at once. PreRender pushes two matrices that PostRender pops, so the two must be called in
 * pairs around Render. Device loss drops the resources, and restoring runs Init again.
 */
#include "graphics/planetoid_graphic.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/edition.h"
#include "graphics/display_random.h"
#include "graphics/orbiting_graphic.h"
#include "platform/crt_rand.h"
#include "scene3d/billboard.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

// Two different cloud pictures of first..last: the second moves on round
// the cycle when it repeats the first. The base game's planets have one
// cloud layer: it draws the first name alone and leaves b empty.
void PickCloudNames(int first, int last, std::string* a, std::string* b) {
  // Both ends count: 5 to 10 gives a span of 6, and crt_rand() % 6 + 5 lands on 5 to 10.
  const int span = last - first + 1;
  const int one = crt_rand() % span + first;
  *a = "Clouds" + std::to_string(one) + ".png";
  // The base edition therefore takes one number from the random stream here, the others two.
  if (IsBaseEdition()) return;
  int two = crt_rand() % span + first;
  // A clash is settled without drawing again. For 5 to 10, two draws of 7 give 7 and 8, and two
  // draws of 10 give 10 and 5. This needs a range of at least two pictures.
  if (two == one) two = two == last ? first : two + 1;
  *b = "Clouds" + std::to_string(two) + ".png";
}

}  // namespace

// Shared by every planet. Render reads the switches on each call, but textures skipped while
// forceNoTexture was on arrive only with a later Init or sphere setter.
GraphicSwitches CPlanetoidGraphic::s_switches;
// While set, Init does not load the noise texture and Render leaves out the city light pass, for
// every planet.
bool CPlanetoidGraphic::s_noCityLights = false;

// Blue is the plain colour until SetCloudLevel replaces it.
CPlanetoidGraphic::CPlanetoidGraphic() {
  m_plainMaterial.Diffuse = {0.0f, 0.0f, 0.8f, 1.0f};
  m_plainMaterial.Ambient = {0.0f, 0.0f, 0.8f, 1.0f};
}

CPlanetoidGraphic::~CPlanetoidGraphic() { ReleaseDeviceObjects(true); }

// The surface texture is optional here because one handed in through SetSphere has no file name
// from which Init could load it again.
void CPlanetoidGraphic::ReleaseDeviceObjects(bool surfaceToo) {
  ReleaseAndClear(m_effect);
  ReleaseAndClear(m_sphere);
  ReleaseAndClear(m_cloud1);
  ReleaseAndClear(m_cloud2);
  ReleaseAndClear(m_noise);
  if (surfaceToo) ReleaseAndClear(m_texture);
  // The handle belongs to the effect released above and means nothing without it. Null also sends
  // Render down the fixed-function path.
  m_technique = nullptr;
}

bool CPlanetoidGraphic::QueryInterface(REFIID iid, void** out) {
  if (LitNodeQuery(this, iid, out)) return true;
  if (out != nullptr && IsEqualInterfaceId(iid, IID_IColoredNode)) {
    // The caller gets a counted reference of its own. The cast matters too: the IColoredNode part
    // of the object has a different address from its CSceneNode part.
    AddRef();
    *out = static_cast<IColoredNode*>(this);
    return true;
  }
  return CSceneNode::QueryInterface(iid, out);
}

// The box is a cube around the node's origin and the argument is half its edge: 40 spans -40 to 40
// on each axis.
void CPlanetoidGraphic::SetOwnBounds(float halfSide) {
  CBoundBox box;
  box.Set(D3DXVECTOR3(-halfSide, -halfSide, -halfSide), D3DXVECTOR3(halfSide, halfSide, halfSide));
  SetBounds(&box);
}

void CPlanetoidGraphic::SetParams(const PlanetoidGraphicParams& params) {
  SetSphere(params.rotationSpeed, params.size, params.texture);
  SetLightDirection(&params.lightDirection);
  SetLightColor(&params.lightColor);
}

void CPlanetoidGraphic::SetParamsByPath(const PlanetoidGraphicParams& params) {
  SetSphereByPath(params.rotationSpeed, params.size, params.texturePath.c_str());
  SetLightDirection(&params.lightDirection);
  SetLightColor(&params.lightColor);
}

// Both sphere setters end here. With a scene set and textures on, this draws a new population
// value from 0 to 1 in steps of 0.01, so SetCityLights has to be called after them to last. Before
// Init it does nothing.
void CPlanetoidGraphic::ReloadNoiseAndCityLights() {
  if (s_switches.forceNoTexture || m_scene == nullptr) return;
  IResManager* resources = m_scene->GetResourceManager();
  ReleaseAndClear(m_noise);
  if (resources != nullptr)
    m_noise = resources->GetTexture(m_scene->GetDevice(), "./gfx/planets/", "Light_Noise.png", ".dds", true);
  CrtStreamScope stream(g_DisplayRandom);
  m_cityLights = static_cast<float>(crt_rand() % 101) * 0.01f;
}

void CPlanetoidGraphic::SetSphere(float rotationSpeed, float size, IDirect3DTexture9* texture) {
  m_rotationSpeed = rotationSpeed;
  m_size = size;
  // Without a scene there is nothing to load the mesh from; Init makes it later from the stored
  // size.
  if (m_scene != nullptr) {
    ReleaseAndClear(m_sphere);
    m_sphere = CreateSphere();
  }
  SetOwnBounds(size * 0.5f);
  // A null texture keeps the current one.
  if (texture != nullptr) {
    // The new reference is taken before the old one is dropped. If the same texture is handed in
    // again, releasing first could destroy it.
    texture->AddRef();
    ReleaseAndClear(m_texture);
    m_texture = texture;
  }
  ReloadNoiseAndCityLights();
}

void CPlanetoidGraphic::SetSphereByPath(float rotationSpeed, float size, const char* path) {
  m_rotationSpeed = rotationSpeed;
  if (size != m_size) {
    m_size = size;
    AddHalo(size);
  }
  if (m_scene != nullptr) {
    ReleaseAndClear(m_sphere);
    m_sphere = CreateSphere();
  }
  SetOwnBounds(size * 0.5f);
  // A std::string cannot be built from a null pointer, so null counts as an empty path.
  const std::string given = path != nullptr ? path : "";
  if (given != m_textureName) {
    SplitTexturePath(given.c_str(), &m_textureFolder, &m_textureName);
    IResManager* resources = m_scene != nullptr ? m_scene->GetResourceManager() : nullptr;
    if (!s_switches.forceNoTexture && resources != nullptr) {
      ReleaseAndClear(m_texture);
      m_texture = resources->GetTexture(m_scene->GetDevice(), m_textureFolder.c_str(), m_textureName.c_str(),
                                        ".dds", true);
    }
  }
  ReloadNoiseAndCityLights();
}

// Only the top is limited: 0.9 becomes 0.75. A negative value stays and makes the next Init draw
// one at random.
void CPlanetoidGraphic::SetCityLights(float value) { m_cityLights = std::min(value, kMaxCityLights); }

// Changes the plain material at once, but the cloud pictures are chosen in Init, so a new level
// shows in them only after the next Init.
void CPlanetoidGraphic::SetCloudLevel(int level) {
  m_cloudLevel = level;
  m_plainMaterial = D3DMATERIAL9{};
  if (level > 0) {
    // Level 3 gives an ambient blue of 0.3 and a diffuse blue of 0.25. Levels from 10 up share 1.0
    // and 0.95.
    const float blue = static_cast<float>(std::min(level, 10)) * 0.1f;
    m_plainMaterial.Diffuse = {0.2f, 0.2f, blue - 0.05f, 1.0f};
    m_plainMaterial.Ambient = {0.0f, 0.0f, blue, 1.0f};
  } else {
    m_plainMaterial.Diffuse = {0.25f, 0.25f, 0.25f, 1.0f};
    m_plainMaterial.Ambient = {0.3f, 0.3f, 0.3f, 1.0f};
  }
}

void CPlanetoidGraphic::AddHalo(float size) {
  if (m_scene == nullptr) return;
  ISceneNode* halo = CreateBillboardQuad(m_scene, D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f),
                                         2.3f * size, 2.3f * size, "./gfx/Planets/", "PlanetHalo.png", 0.0f);
  if (halo == nullptr) return;
  AddChild(halo);
  // The parent holds its own reference after AddChild, so the one from creation is given back and
  // the halo lives as long as it stays a child.
  halo->Release();
}

// Reaches the children present at the time of the call; one added later has no light from here
// until the next call.
void CPlanetoidGraphic::SetLightDirection(const D3DXVECTOR3* direction) {
  CLitNode::SetLightDirection(direction);
  for (int i = 0; i < GetChildCount(); ++i) {
    // The reference is empty for a child that is not lit, and CCoreRef gives back the queried one
    // at the end of each turn.
    CCoreRef<ILitNode> lit = CoreQueryInterface<ILitNode>(GetChild(i), IID_ILitNode);
    if (lit) lit->SetLightDirection(direction);
  }
}

void CPlanetoidGraphic::SetLightColor(const D3DXCOLOR* colour) {
  CLitNode::SetLightColor(colour);
  for (int i = 0; i < GetChildCount(); ++i) {
    CCoreRef<ILitNode> lit = CoreQueryInterface<ILitNode>(GetChild(i), IID_ILitNode);
    if (lit) lit->SetLightColor(colour);
  }
}

// The planet stores no colour itself. The same index goes to each coloured child, and having none
// is still a success.
HRESULT CPlanetoidGraphic::SetColor(int index, const D3DXCOLOR* colour) {
  for (int i = 0; i < GetChildCount(); ++i) {
    CCoreRef<IColoredNode> coloured = CoreQueryInterface<IColoredNode>(GetChild(i), IID_IColoredNode);
    if (coloured) coloured->SetColor(index, colour);
  }
  return S_OK;
}

// The first coloured child answers. Without one, out comes back untouched, so its previous content
// is what the caller sees.
D3DXCOLOR* CPlanetoidGraphic::GetColor(int index, D3DXCOLOR* out) {
  for (int i = 0; i < GetChildCount(); ++i) {
    CCoreRef<IColoredNode> coloured = CoreQueryInterface<IColoredNode>(GetChild(i), IID_IColoredNode);
    if (coloured) return coloured->GetColor(index, out);
  }
  return out;
}

// Takes the largest count and not the sum, because SetColor hands one index to all coloured
// children: counts of 1 and 3 give 3. Without coloured children the answer is 1.
int CPlanetoidGraphic::GetColorCount() {
  int count = 1;
  for (int i = 0; i < GetChildCount(); ++i) {
    CCoreRef<IColoredNode> coloured = CoreQueryInterface<IColoredNode>(GetChild(i), IID_IColoredNode);
    if (coloured) count = std::max(count, coloured->GetColorCount());
  }
  return count;
}

ID3DXMesh* CPlanetoidGraphic::CreateSphere() {
  return LoadBodySphere(m_scene, m_technique == nullptr, m_size, "CPlanetoidGraphic::CreateSphere failed to load sphere.x");
}

HRESULT CPlanetoidGraphic::Init(IScene* scene) {
  IResManager* resources = scene != nullptr ? scene->GetResourceManager() : nullptr;
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  // The scope lasts to the end of Init, so the speed, size, population and cloud draws below all
  // come from the display stream, and their order decides which number each one gets.
  CrtStreamScope stream(g_DisplayRandom);
  // A value from 0.008 to 0.012 in steps of a ten-thousandth of the span.
  m_cloudSpeed = 0.008f + static_cast<float>(crt_rand() % 10001) * 0.004f * 0.0001f;
  m_scene = scene;

  ReleaseAndClear(m_effect);
  if (!s_switches.forceFixedFunction && resources != nullptr)
    m_effect = resources->GetEffect(device, "./gfx/fx/", "planet.fx", true);
  FetchLitEffectHandles(m_effect, &m_handles);
  // A missing effect is no failure: the result stays S_OK and the fixed-function path draws the
  // planet.
  HRESULT result = S_OK;
  m_technique = nullptr;
  if (m_effect != nullptr) {
    m_diffuseTexture = m_effect->GetParameterByName(nullptr, "diffuseTexture");
    m_sizeHandle = m_effect->GetParameterByName(nullptr, "size");
    m_population = m_effect->GetParameterByName(nullptr, "population");
    m_cloudTexture = m_effect->GetParameterByName(nullptr, "CloudTexture");
    m_cloudTexture2 = m_effect->GetParameterByName(nullptr, "CloudTexture2");
    m_noiseTexture = m_effect->GetParameterByName(nullptr, "CityLightNoiseTexture");
    m_cloudTime = m_effect->GetParameterByName(nullptr, "fCloudTime");
    D3DXHANDLE technique = nullptr;
    // Null starts the search at the effect's first technique. m_technique is set only when the
    // call succeeds and yields a handle.
    result = m_effect->FindNextValidTechnique(nullptr, &technique);
    if (SUCCEEDED(result) && technique != nullptr) {
      m_technique = technique;
      m_effect->SetTechnique(technique);
    }
  }

  // Negative means unset. The drawn values (size 70 to 100, speed 0 to 0.24, population 0 to 1)
  // stay in the members, so a later Init keeps them, while the cloud speed and pictures are drawn
  // afresh each time.
  if (m_size < 0.0f) m_size = static_cast<float>(crt_rand() % 31 + 70);
  if (m_rotationSpeed < 0.0f) m_rotationSpeed = static_cast<float>(crt_rand() % 25) * 0.01f;
  if (m_cityLights < 0.0f) m_cityLights = static_cast<float>(crt_rand() % 101) * 0.01f;
  SetOwnBounds(m_size);

  ReleaseAndClear(m_sphere);
  // CreateSphere reads m_technique and m_size, so both must be settled before this point.
  m_sphere = CreateSphere();

  // An empty name means the texture was handed in or there is none; releasing it here would lose a
  // picture that cannot be loaded again.
  if (!m_textureName.empty()) {
    ReleaseAndClear(m_texture);
    if (!s_switches.forceNoTexture && resources != nullptr)
      m_texture = resources->GetTexture(device, m_textureFolder.c_str(), m_textureName.c_str(), ".dds", true);
  }

  if (!s_switches.forceNoTexture && !s_noCityLights && scene != nullptr) {
    ReleaseAndClear(m_noise);
    if (resources != nullptr) {
      m_noise = resources->GetTexture(device, "./gfx/planets/", "Light_Noise.png", ".dds", true);
    } else {
      DebugMessage("WARNING PlanetoidGraphic Init - no resource manager in scene");
    }
  }

  m_cloudName1.clear();
  m_cloudName2.clear();
  // Levels 1 to 4 choose among pictures 1 to 5 and higher levels among 5 to 10. Level 0 or less
  // leaves both names empty, so no cloud texture is loaded.
  if (m_cloudLevel > 4) {
    PickCloudNames(5, 10, &m_cloudName1, &m_cloudName2);
  } else if (m_cloudLevel > 0) {
    PickCloudNames(1, 5, &m_cloudName1, &m_cloudName2);
  }
  ReleaseAndClear(m_cloud1);
  ReleaseAndClear(m_cloud2);
  if (!s_switches.forceNoTexture && resources != nullptr) {
    if (!m_cloudName1.empty())
      m_cloud1 = resources->GetTexture(device, "./gfx/planets/", m_cloudName1.c_str(), ".dds", true);
    if (!m_cloudName2.empty())
      m_cloud2 = resources->GetTexture(device, "./gfx/planets/", m_cloudName2.c_str(), ".dds", true);
  }

  if (FAILED(result)) {
    ReleaseAndClear(m_effect);
    ReleaseAndClear(m_sphere);
    ReleaseAndClear(m_texture);
    ReleaseAndClear(m_cloud1);
    ReleaseAndClear(m_cloud2);
    m_technique = nullptr;
  }
  if (!s_switches.forceNoTexture) AddHalo(m_size);
  return result;
}

HRESULT CPlanetoidGraphic::Update(float elapsedSeconds) {
  m_clock += elapsedSeconds;
  return S_OK;
}

HRESULT CPlanetoidGraphic::PreRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (states == nullptr) return E_FAIL;
  states->PushMatrix(&m_local);
  D3DXMATRIX spin;
  // The angle comes from the whole clock, so no rounding builds up in a stored matrix. A speed of
  // 0.1 after 10 seconds gives 1 radian, about 57 degrees.
  D3DXMatrixRotationY(&spin, -m_clock * m_rotationSpeed);
  states->PushMatrix(&spin);
  return S_OK;
}

// Fails on the same condition as PreRender, which pushed nothing in that case, so the matrix stack
// stays level.
HRESULT CPlanetoidGraphic::PostRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (states == nullptr) return E_FAIL;
  states->PopMatrix();
  states->PopMatrix();
  return S_OK;
}

HRESULT CPlanetoidGraphic::Render(IScene* scene) {
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (device == nullptr || states == nullptr) return E_FAIL;
  const bool transparent = IsTransparent();
  if (transparent) {
    // The transparent pass has already placed the node at its world
    // matrix: only the planet's turn is added here.
    D3DXMATRIX spin;
    D3DXMatrixRotationY(&spin, -m_clock * m_rotationSpeed);
    states->PushMatrix(&spin);
    // The source colour serves as its own weight: black leaves the background as it is and white
    // covers it. A source of 0.5 over 0.8 gives 0.25 + 0.4 = 0.65.
    states->PushRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
    states->PushRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
  }
  HRESULT hr = S_OK;
  const bool noTexture = s_switches.forceNoTexture;
  if (m_technique != nullptr && !s_switches.forceFixedFunction && m_effect != nullptr && m_sphere != nullptr) {
    SetLitEffectParameters(device, m_effect, m_handles, this);
    auto texture = [&](D3DXHANDLE handle, IDirect3DTexture9* t) {
      // A handle is null when the effect lacks that parameter, and the parameter is then skipped.
      if (handle != nullptr) m_effect->SetTexture(handle, noTexture ? nullptr : t);
    };
    texture(m_diffuseTexture, m_texture);
    texture(m_cloudTexture, m_cloud1);
    // The base game's one cloud layer stands still: the shared effect's
    // second layer repeats the first over it, so it adds nothing.
    const bool oneLayer = IsBaseEdition();
    texture(m_cloudTexture2, oneLayer ? m_cloud1 : m_cloud2);
    texture(m_noiseTexture, m_noise);
    if (m_cloudTime != nullptr) m_effect->SetFloat(m_cloudTime, oneLayer ? 0.0f : m_cloudSpeed * m_clock);
    if (m_handles.time != nullptr) m_effect->SetFloat(m_handles.time, m_rotationSpeed * m_clock);
    if (m_sizeHandle != nullptr) m_effect->SetFloat(m_sizeHandle, m_size);
    if (m_population != nullptr) m_effect->SetFloat(m_population, m_cityLights);
    UINT passes = 0;
    hr = m_effect->Begin(&passes, 0);
    if (SUCCEEDED(hr)) {
      auto draw = [&](UINT pass) {
        m_effect->BeginPass(pass);
        hr = m_sphere->DrawSubset(0);
        m_effect->EndPass();
      };
      draw(0);
      if (!s_noCityLights && passes == 3 && !transparent) draw(1);
      // The clouds are the last pass, index 2 of three or 1 of two, and need a first cloud
      // texture. A transparent planet gets only the surface pass.
      if (m_cloud1 != nullptr && !transparent) {
        if (passes == 3) {
          draw(2);
        } else if (passes == 2) {
          draw(1);
        }
      }
      m_effect->End();
    }
  } else {
    hr = DrawLitFixedFunction(scene, this, m_sphere, m_texture, noTexture, m_plainMaterial);
  }
  // The flag was read once at the top and nothing returns in between, so these pops match the
  // pushes even when Begin fails.
  if (transparent) {
    states->PopRenderState(D3DRS_SRCBLEND);
    states->PopRenderState(D3DRS_DESTBLEND);
    states->PopMatrix();
  }
  return hr;
}

// Only the node's own box counts; the halo and other children do not widen it.
void CPlanetoidGraphic::UpdateBounds() {
  if (!m_boundsDirty) return;
  m_bounds = m_ownBounds;
  m_boundsDirty = false;
}

HRESULT CPlanetoidGraphic::InvalidateDeviceObjects(IScene* scene) {
  (void)scene;
  // A surface texture handed in (made from the planet's surface) belongs to
  // its maker's cache and stays.
  ReleaseDeviceObjects(!m_textureName.empty());
  return S_OK;
}

// Init adds a halo, so the old one has to go first or each restore would leave one more. The loop
// ends after the removal because the child list it walks has changed.
HRESULT CPlanetoidGraphic::RestoreDeviceObjects(IScene* scene) {
  for (int i = 0; i < GetChildCount(); ++i) {
    ISceneNode* child = GetChild(i);
    CCoreRef<IBillboardQuad> halo = CoreQueryInterface<IBillboardQuad>(child, IID_IBillboardQuad);
    if (halo) {
      RemoveChild(child);
      break;
    }
  }
  return Init(scene);
}

LONG CPlanetoidGraphic::GetPolyCount() {
  return m_sphere != nullptr ? static_cast<LONG>(m_sphere->GetNumFaces()) : 0;
}
