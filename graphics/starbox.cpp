/*
 * Builds and draws a space background of point-sprite stars and textured quads around the origin.
 * Most setters only store values that Init turns into a vertex buffer, quads and texture lists, so
 * counts, radii, folder and names must be set before it. Render draws from those and pops the
 * render states it pushed. InvalidateDeviceObjects and RestoreDeviceObjects drop and reload the
 * textures alone, while star positions and quad placements stay as Init drew them. CreateStarbox
 * runs the whole sequence with fixed settings.
 */
#include "graphics/starbox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/random_range.h"
#include "graphics/display_random.h"
#include "platform/crt_rand.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

struct Rgb {
  BYTE r, g, b;
};
// Five whites weigh the draw towards plain white stars.
constexpr Rgb kStarColours[11] = {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255},
                                  {255, 255, 255}, {255, 255, 203}, {255, 223, 203}, {255, 203, 107},
                                  {227, 203, 255}, {203, 255, 255}, {203, 255, 203}};
// LoadStarTextures numbers its files from 0 up to one less than this, and Render divides the stars
// by the length of the resulting list.
constexpr int kStarTextures = 4;
constexpr float kTwoPi = 2.0f * D3DX_PI;

// Render states are passed as DWORDs, so a float state needs its bit pattern, not its rounded
// value: 16.0f must arrive as 0x41800000, not as 16. The memcpy copies the bits without breaking
// the aliasing rules.
DWORD FloatBits(float value) {
  DWORD bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// z, y, x drawn in that order (y from −1 to 0 for the lower half).
D3DXVECTOR3 RandomVectorOfLength(float length, bool lower) {
  // Each axis takes its number from the stream in turn, so reordering these draws changes every
  // box built from the same seed.
  const float z = RandomFloatInRange(-1.0f, 1.0f);
  const float y = lower ? RandomFloatInRange(-1.0f, 0.0f) : RandomFloatInRange(-1.0f, 1.0f);
  const float x = RandomFloatInRange(-1.0f, 1.0f);
  D3DXVECTOR3 v(x, y, z);
  // Normalising first makes the distance from the origin equal to length. A raw (0.3, 0, 0.4)
  // becomes (0.6, 0, 0.8), and with length 300 the result is (180, 0, 240).
  D3DXVec3Normalize(&v, &v);
  return v * length;
}

// Gives null when there is no scene or resource manager. The loaders store that null too, so list
// positions still match the file numbers and names.
IDirect3DTexture9* LoadTexture(IScene* scene, const std::string& folder, const std::string& name) {
  IResManager* resources = scene != nullptr ? scene->GetResourceManager() : nullptr;
  if (resources == nullptr) return nullptr;
  return resources->GetTexture(scene->GetDevice(), folder.c_str(), name.c_str(), ".dds", true);
}

// Releases each entry and nulls it, which makes a second call harmless. The list keeps its length;
// callers that want it empty must clear it themselves.
template <class T>
void ReleaseEntries(std::vector<T*>& list) {
  for (T*& p : list) {
    if (p != nullptr) p->Release();
    p = nullptr;
  }
}

}  // namespace

// The flags must describe StarVertex exactly: three floats of position, one of point size, then
// the colour, 20 bytes in the order Direct3D expects.
const DWORD CStarbox::kStarFVF = D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE;

// One shared record, created on the first call and returned by reference. A change affects boxes
// that CreateStarbox makes afterwards, not those already built.
StarboxPreferences& GetStarboxPreferences() {
  static StarboxPreferences preferences;
  return preferences;
}

CStarbox::CStarbox() { D3DXMatrixIdentity(&m_projection); }

CStarbox::~CStarbox() {
  ReleaseTextures();
  ReleaseNebulae();
  if (m_vertices != nullptr) m_vertices->Release();
}

bool CStarbox::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  if (IsEqualInterfaceId(iid, IID_ISkybox)) {
    *out = static_cast<ISkybox*>(this);
    AddRef();
    return true;
  }
  return CSceneNode::QueryInterface(iid, out);
}

HRESULT CStarbox::SetTransform(const D3DXMATRIX* matrix) {
  if (matrix == nullptr) return E_POINTER;
  m_projection = *matrix;
  return S_OK;
}

// Two triangles per nebula; the stars are not counted. Init sets the count to 0 when it makes no
// nebulae, which keeps this figure in step.
LONG CStarbox::GetPolyCount() { return static_cast<LONG>(m_nebulaCount) * 2; }

// Overwrites whatever SetNebulaPlacement stored, so call that one after this.
void CStarbox::SetRadii(float inner, float outer) {
  m_innerRadius = inner;
  m_outerRadius = outer;
  m_nebulaDistance = inner;
  m_nebulaSizeLimit = inner;
}

void CStarbox::SetNebulaPlacement(float distance, float sizeLimit) {
  m_nebulaDistance = distance;
  m_nebulaSizeLimit = sizeLimit;
}

void CStarbox::SetTextureFolder(const char* folder, const char* /*ignored*/) {
  // A std::string must not be assigned a null pointer, so null becomes an empty folder.
  m_folder = folder != nullptr ? folder : "";
}

void CStarbox::AddNebulaTexture(const char* name) {
  if (name != nullptr) m_nebulaNames.emplace_back(name);
}

void CStarbox::SetPointSpriteParams(DWORD scaleEnabled, float maxSize, float minSize, float scaleA,
                                    float scaleB, float scaleC) {
  m_pointScale = scaleEnabled == 1;
  m_maxPointSize = maxSize;
  m_minPointSize = minSize;
  m_scaleA = scaleA;
  m_scaleB = scaleB;
  m_scaleC = scaleC;
}

float CStarbox::NebulaSize(int index) const {
  if (index < 0 || index >= NebulaCount() || m_nebulae[index].quad == nullptr) return 0.0f;
  D3DXVECTOR2 size;
  // Init gives the quads equal width and height, so x alone is the size.
  m_nebulae[index].quad->GetSize(&size);
  return size.x;
}

void CStarbox::LoadStarTextures(IScene* scene) {
  ReleaseEntries(m_starTextures);
  m_starTextures.clear();
  for (int i = 0; i < kStarTextures; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Star%d.png", i);
    m_starTextures.push_back(LoadTexture(scene, m_folder, name));
  }
}

void CStarbox::LoadNebulaTextures(IScene* scene) {
  // Releasing the old entries first lets Init and RestoreDeviceObjects both call this without
  // leaking references. The new list follows the order of m_nebulaNames, on which each nebula's
  // texture index relies.
  ReleaseEntries(m_nebulaTextures);
  m_nebulaTextures.clear();
  for (const std::string& name : m_nebulaNames)
    m_nebulaTextures.push_back(LoadTexture(scene, m_folder, name));
}

void CStarbox::ReleaseTextures() {
  ReleaseEntries(m_starTextures);
  ReleaseEntries(m_nebulaTextures);
}

void CStarbox::ReleaseNebulae() {
  for (NebulaQuad& nebula : m_nebulae) {
    if (nebula.quad != nullptr) nebula.quad->Release();
  }
  m_nebulae.clear();
}

HRESULT CStarbox::Init(IScene* scene, bool cube, bool hemisphere) {
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  if (device == nullptr) return E_FAIL;
  // Init may run again on the same box, so the earlier buffer goes first.
  if (m_vertices != nullptr) m_vertices->Release();
  m_vertices = nullptr;

  if (m_starCount >= 1) {
    // Our device layer has one vertex path, so there is no software-
    // processing usage to add.
    const DWORD usage = D3DUSAGE_WRITEONLY | D3DUSAGE_POINTS;
    // The managed pool lets the buffer survive a device reset, which is why RestoreDeviceObjects
    // reloads textures but never refills the stars.
    const HRESULT created =
        device->CreateVertexBuffer(static_cast<UINT>(m_starCount) * sizeof(StarVertex), usage, kStarFVF,
                                   D3DPOOL_MANAGED, &m_vertices, nullptr);
    if (FAILED(created)) {
      // A count of 0 skips the fill below, which would otherwise lock a null buffer, and makes
      // Render pass over the stars.
      m_starCount = 0;
      ReleaseEntries(m_starTextures);
      m_starTextures.clear();
    }
  }
  if (m_starCount >= 1) {
    StarVertex* stars = nullptr;
    const HRESULT locked = m_vertices->Lock(0, 0, reinterpret_cast<void**>(&stars), 0);
    if (FAILED(locked)) return locked;
    for (int i = 0; i < m_starCount; ++i) {
      D3DXVECTOR3 position;
      // With an outer radius of 500 each coordinate lies between -250 and 250. The hemisphere flag
      // has no effect on stars in this branch, though it still governs the nebulae.
      if (cube) {
        position.x = RandomFloatInRange(-m_outerRadius / 2.0f, m_outerRadius / 2.0f);
        position.y = RandomFloatInRange(-m_outerRadius / 2.0f, m_outerRadius / 2.0f);
        position.z = RandomFloatInRange(-m_outerRadius / 2.0f, m_outerRadius / 2.0f);
      } else {
        // For a hemisphere this position is drawn and then replaced. The discarded draws still
        // advance the stream, so skipping them would move every later star and nebula.
        position = RandomVectorOfLength(RandomFloatInRange(m_innerRadius, m_outerRadius), false);
        if (hemisphere)
          position = RandomVectorOfLength(RandomFloatInRange(m_innerRadius, m_outerRadius), true);
      }
      stars[i].x = position.x;
      stars[i].y = position.y;
      stars[i].z = position.z;
      stars[i].size = RandomFloatInRange(5.0f, 15.0f);
      // The modulus must equal the length of kStarColours. Five of the eleven entries are white,
      // so about 45 percent of stars are.
      const Rgb& c = kStarColours[plat::crt_rand() % 11];
      stars[i].colour = D3DCOLOR_ARGB(255, c.r, c.g, c.b);
    }
    if (FAILED(m_vertices->Unlock())) {
      // An empty texture list makes Render skip the stars, since their vertices cannot be relied
      // on after a failed unlock.
      ReleaseEntries(m_starTextures);
      m_starTextures.clear();
    } else {
      LoadStarTextures(scene);
    }
  } else {
    ReleaseEntries(m_starTextures);
    m_starTextures.clear();
  }

  // The quads must be released before the list is resized below, or their references would be
  // lost.
  ReleaseNebulae();
  // Without texture names a nebula would have no texture to draw: none is made.
  if (m_nebulaCount >= 1 && !m_nebulaNames.empty()) {
    LoadNebulaTextures(scene);
    m_nebulae.resize(static_cast<std::size_t>(m_nebulaCount));
    for (NebulaQuad& nebula : m_nebulae) {
      float roll = RandomFloatInRange(0.0f, kTwoPi);
      float pitch = RandomFloatInRange(-D3DX_PI / 2.0f, D3DX_PI / 2.0f);
      float yaw = RandomFloatInRange(0.0f, kTwoPi);
      if (hemisphere) {
        roll = RandomFloatInRange(0.0f, kTwoPi);
        // Pitch turns the forward axis downwards: at half of pi the quad sits straight below the
        // origin, and at 0 or pi it is level with it. This range therefore keeps the centres at or
        // below the plane.
        pitch = RandomFloatInRange(0.0f, D3DX_PI);
        yaw = RandomFloatInRange(0.0f, kTwoPi);
      }
      D3DXMATRIX translation, rotation;
      D3DXMatrixTranslation(&translation, 0.0f, 0.0f, m_nebulaDistance);
      D3DXMatrixRotationYawPitchRoll(&rotation, yaw, pitch, roll);
      // Row vectors apply the left matrix first: the quad moves out along z, then swings round the
      // origin, so it keeps facing the centre. The reverse order would leave every quad at the
      // same spot, merely turned.
      nebula.placement = translation * rotation;
      nebula.quad = Create3DQuad();
      // With the distance and limit of 250 from CreateStarbox both ends are 125, so all its
      // nebulae have that size.
      const float size = RandomFloatInRange(m_nebulaDistance * 0.5f, m_nebulaSizeLimit * 0.5f);
      if (nebula.quad != nullptr) {
        nebula.quad->SetColor(0xFFFFFFFF);
        nebula.quad->SetSize(D3DXVECTOR2(size, size));
        nebula.quad->Build(true);
      }
      nebula.texture = plat::crt_rand() % static_cast<int>(m_nebulaNames.size());
    }
  } else {
    ReleaseEntries(m_nebulaTextures);
    m_nebulaTextures.clear();
    m_nebulaCount = 0;
  }
  // Replaces any matrix given to SetTransform before Init.
  device->GetTransform(D3DTS_PROJECTION, &m_projection);
  return S_OK;
}

HRESULT CStarbox::InvalidateDeviceObjects(IScene* /*scene*/) {
  ReleaseTextures();
  return S_OK;
}

HRESULT CStarbox::RestoreDeviceObjects(IScene* scene) {
  // No random draws happen on this path, so the sky looks the same after a device reset.
  ReleaseTextures();
  if (m_starCount >= 1 && m_vertices != nullptr) LoadStarTextures(scene);
  if (!m_nebulae.empty()) LoadNebulaTextures(scene);
  return S_OK;
}

HRESULT CStarbox::Render(IScene* scene) {
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (device == nullptr || states == nullptr) return E_FAIL;
  // This array and the next run in parallel: entry i of one belongs to entry i of the other, so
  // add or remove states in both. Depth writes are off so that the box cannot hide geometry drawn
  // after it, however far away that is.
  const D3DRENDERSTATETYPE pushed[] = {D3DRS_POINTSPRITEENABLE, D3DRS_POINTSCALEENABLE, D3DRS_POINTSIZE_MAX,
                                       D3DRS_POINTSIZE_MIN,     D3DRS_POINTSCALE_A,     D3DRS_POINTSCALE_B,
                                       D3DRS_POINTSCALE_C,      D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,
                                       D3DRS_DESTBLEND,         D3DRS_ZWRITEENABLE,     D3DRS_LIGHTING,
                                       D3DRS_CULLMODE};
  const DWORD values[] = {TRUE,
                          m_pointScale ? DWORD{TRUE} : DWORD{FALSE},
                          FloatBits(m_maxPointSize),
                          FloatBits(m_minPointSize),
                          FloatBits(m_scaleA),
                          FloatBits(m_scaleB),
                          FloatBits(m_scaleC),
                          TRUE,
                          D3DBLEND_SRCALPHA,
                          D3DBLEND_INVSRCALPHA,
                          FALSE,
                          FALSE,
                          D3DCULL_NONE};
  for (std::size_t i = 0; i < std::size(pushed); ++i) states->PushRenderState(pushed[i], values[i]);
  device->SetVertexShader(nullptr);

  if (m_starCount > 0 && m_vertices != nullptr && !m_starTextures.empty()) {
    device->SetStreamSource(0, m_vertices, 0, sizeof(StarVertex));
    // The remainder of an uneven split is left undrawn.
    const UINT perTexture = static_cast<UINT>(m_starCount) / static_cast<UINT>(m_starTextures.size());
    for (std::size_t i = 0; i < m_starTextures.size() && perTexture > 0; ++i) {
      device->SetFVF(kStarFVF);
      device->SetTexture(0, m_starTextures[i]);
      device->DrawPrimitive(D3DPT_POINTLIST, static_cast<UINT>(i) * perTexture, perTexture);
    }
  }

  states->PushRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  states->PushRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  for (NebulaQuad& nebula : m_nebulae) {
    // The skip comes before PushMatrix, so pushes and pops stay balanced.
    if (nebula.quad == nullptr) continue;
    states->PushMatrix(&nebula.placement);
    IDirect3DTexture9* texture = nebula.texture < static_cast<int>(m_nebulaTextures.size())
                                     ? m_nebulaTextures[nebula.texture]
                                     : nullptr;
    device->SetTexture(0, texture);
    nebula.quad->Render(device);
    states->PopMatrix();
  }
  // These two pops match the second pair of pushes; the loop after them undoes the first set in
  // reverse order.
  states->PopRenderState(D3DRS_DESTBLEND);
  states->PopRenderState(D3DRS_SRCBLEND);
  for (std::size_t i = std::size(pushed); i-- > 0;) states->PopRenderState(pushed[i]);
  return S_OK;
}

CStarbox* CreateStarbox(IScene* scene, int stars, int nebulae, bool hemisphere) {
  const StarboxPreferences& preferences = GetStarboxPreferences();
  if (preferences.forceNoPointSprites) stars = 0;
  auto* box = new CStarbox();
  box->AddRef();
  // The preference is an upper limit: with 1500 set, a request for 2000 gives 1500 and one for 300
  // gives 300.
  box->SetStarCount(std::min(preferences.backgroundStars, stars));
  box->SetRadii(250.0f, 500.0f);
  box->SetNebulaPlacement(250.0f, 250.0f);
  box->SetTextureFolder("./gfx/Space/");
  // With only the last factor set, size on screen falls in proportion to distance. In a viewport
  // 600 pixels high, a star of size 10 at distance 300 comes to 20 pixels and is cut to the
  // maximum of 16.
  box->SetPointSpriteParams(1, 16.0f, 3.0f, 0.0f, 0.0f, 1.0f);
  box->SetNebulaCount(std::min(preferences.backgroundNebulas, nebulae));
  // The names must be in place before Init, which makes no nebulae without them.
  for (int i = 0; i < 8; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "nebula%d.png", i);
    box->AddNebulaTexture(name);
  }
  // The placement is display randomness: it must not move the rules' stream.
  CrtStreamScope display(g_DisplayRandom);
  box->Init(scene, false, hemisphere);
  return box;
}
