/*
 * Places satellites and ships on tilted circles round a planet and draws the satellites. For both,
 * Update advances a clock, and clock × speed gives the angle on the circle. The satellite builds
 * its orbit matrix from that when it is asked for, and PreRender pushes it on top of the node's
 * own matrix; the ship node writes it into its local matrix, which its child then follows.
 * SetOrbit and SetParams only store the satellite's values until Init has given it a scene, and
 * Init then loads the effect, sphere and texture. Init also serves as the restore step after the
 * device objects were released.
 */
#include "graphics/orbiting_graphic.h"

#include <cmath>
#include <new>

#include "core/debug_log.h"
#include "core/edition.h"
#include "graphics/display_random.h"
#include "platform/crt_rand.h"
#include "platform/files.h"
#include "scene3d/camera.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

// The grey every satellite takes on the fixed path when textures are off.
D3DMATERIAL9 PlainSatelliteMaterial() {
  D3DMATERIAL9 m{};
  m.Diffuse = {0.25f, 0.25f, 0.25f, 1.0f};
  m.Ambient = {0.25f, 0.25f, 0.25f, 1.0f};
  return m;
}

}  // namespace

// Either output may be null, and a null path counts as an empty one. "moon.dds" gives the default
// folder, "maps/moon.dds" gives "maps/", and both give the name "moon.dds".
void SplitTexturePath(const char* path, std::string* folder, std::string* name) {
  char drive[plat::MAX_DRIVE];
  char dir[plat::MAX_DIR];
  char fname[plat::MAX_FNAME];
  char ext[plat::MAX_EXT];
  plat::SplitPath(path != nullptr ? path : "", drive, dir, fname, ext);
  if (name != nullptr) *name = std::string(fname) + ext;
  if (folder == nullptr) return;
  // The directory is tested before the drive, so a path with a drive but no directory also gets
  // the default folder, and its drive is dropped.
  if (dir[0] == '\0') {
    *folder = "./gfx/planets/";
  } else if (drive[0] == '\0') {
    *folder = dir;
  } else {
    *folder = std::string(drive) + dir;
  }
}

// One set of switches for all satellites. Render reads it at each draw, so forcing the fixed path
// or no texture works without a new Init.
GraphicSwitches COrbitingGraphic::s_switches;

// D3DXMATRIX does not initialise itself, and OrbitMatrix multiplies by m_tilt even when SetOrbit
// was never called.
COrbitingGraphic::COrbitingGraphic() { D3DXMatrixIdentity(&m_tilt); }

COrbitingGraphic::~COrbitingGraphic() { ReleaseDeviceObjects(); }

// The technique handle belongs to the effect and must not outlive it. The parameter handles keep
// their old values, but Render uses them only while both the effect and the technique are set.
void COrbitingGraphic::ReleaseDeviceObjects() {
  ReleaseAndClear(m_effect);
  ReleaseAndClear(m_sphere);
  ReleaseAndClear(m_texture);
  m_technique = nullptr;
}

// The cast matters: with several base classes the IOrbitingGraphic part lies at its own address,
// so a plain this would hand out the wrong pointer. The caller owns the added reference.
bool COrbitingGraphic::QueryInterface(REFIID iid, void** out) {
  if (LitNodeQuery(this, iid, out)) return true;
  if (out != nullptr && IsEqualInterfaceId(iid, IID_IOrbitingGraphic)) {
    AddRef();
    *out = static_cast<IOrbitingGraphic*>(this);
    return true;
  }
  return CSceneNode::QueryInterface(iid, out);
}

// Negative values are stored as they come, and only Init replaces them. The sphere depends on the
// size, so it is made again here once a scene is known.
void COrbitingGraphic::SetOrbit(float speed, float size, float orbitRadius, float planetSize, float tiltX,
                                float tiltZ) {
  m_speed = speed;
  m_size = size;
  m_orbitRadius = orbitRadius;
  m_planetSize = planetSize;
  m_tiltX = tiltX;
  m_tiltZ = tiltZ;
  if (m_scene != nullptr) {
    ReleaseAndClear(m_sphere);
    m_sphere = CreateSphere();
  }
  CBoundBox box;
  box.Set(D3DXVECTOR3(-size, -size, -size), D3DXVECTOR3(size, size, size));
  SetBounds(&box);
  D3DXMATRIX rx, rz;
  D3DXMatrixRotationX(&rx, tiltX);
  D3DXMatrixRotationZ(&rz, tiltZ);
  // D3DX matrices apply from left to right: first the tilt about x, then the one about z.
  m_tilt = rx * rz;
}

// The texture is not loaded here. A new path on a satellite already in use shows only after the
// next Init.
void COrbitingGraphic::SetParams(const OrbitingGraphicParams& params) {
  SetOrbit(params.speed, params.size, params.orbitRadius, params.planetSize, params.tiltX, params.tiltZ);
  SetLightDirection(&params.lightDirection);
  SetLightColor(&params.lightColor);
  SplitTexturePath(params.texturePath.c_str(), &m_textureFolder, &m_textureName);
}

// Each resource is released before it is fetched again, so Init may run any number of times.
// Missing resources do not make it fail: it returns S_OK in every case.
HRESULT COrbitingGraphic::Init(IScene* scene) {
  m_scene = scene;
  IResManager* resources = scene != nullptr ? scene->GetResourceManager() : nullptr;
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  ReleaseAndClear(m_effect);
  if (resources != nullptr) m_effect = resources->GetEffect(device, "./gfx/fx/", "satellite.fx", true);
  FetchLitEffectHandles(m_effect, &m_handles);
  if (m_effect != nullptr) {
    m_diffuseTexture = m_effect->GetParameterByName(nullptr, "diffuseTexture");
    m_sizeHandle = m_effect->GetParameterByName(nullptr, "size");
    m_orbitCenterHandle = m_effect->GetParameterByName(nullptr, "vOrbitCenter");
    m_orbitHandle = m_effect->GetParameterByName(nullptr, "fOrbit");
    m_planetSizeHandle = m_effect->GetParameterByName(nullptr, "fPlanetSize");
  }
  // This must come before CreateSphere, which passes on whether there is a technique.
  m_technique = SelectLitTechnique(m_effect, s_switches.forceFixedFunction);

  {
    // A negative value means not chosen yet. The size becomes 70 to 100, the orbit three times
    // that (a size of 80 gives 240), and the speed 0 to 0.24. The orbit has to follow the size it
    // is derived from. The results replace the negative values, so the Init after a device reset
    // keeps the same satellite instead of drawing a new one.
    CrtStreamScope stream(g_DisplayRandom);
    if (m_size < 0.0f) m_size = static_cast<float>(crt_rand() % 31 + 70);
    if (m_orbitRadius < 0.0f) m_orbitRadius = 3.0f * m_size;
    if (m_speed < 0.0f) m_speed = static_cast<float>(crt_rand() % 25) * 0.01f;
  }
  // The size counts as a diameter here: 80 gives a box of ±40.
  const float half = m_size * 0.5f;
  CBoundBox box;
  box.Set(D3DXVECTOR3(-half, -half, -half), D3DXVECTOR3(half, half, half));
  SetBounds(&box);

  ReleaseAndClear(m_sphere);
  m_sphere = CreateSphere();

  ReleaseAndClear(m_texture);
  // With textures switched off nothing is loaded, so switching them on again shows the picture
  // only after the next Init.
  if (!s_switches.forceNoTexture) {
    if (resources != nullptr) {
      m_texture = resources->GetTexture(device, m_textureFolder.c_str(), m_textureName.c_str(), ".dds", true);
    } else {
      DebugMessage("Warning: OrbitingGraphic::Init - no resource manager in scene");
    }
  }
  return S_OK;
}

ID3DXMesh* COrbitingGraphic::CreateSphere() {
  return LoadBodySphere(m_scene, m_technique == nullptr, m_size, "COrbitingGraphic::CreateSphere: Could not load sphere.x");
}

HRESULT COrbitingGraphic::Update(float elapsedSeconds) {
  m_clock += elapsedSeconds;
  return S_OK;
}

// The satellite is moved out along x first and then turned about the planet's y axis; the other
// order would spin it in place and leave it at one spot. With radius 210, speed 0.1 and clock 10
// the angle is -1 radian, which puts it near (113.5, 0, 176.7) before the tilt. The turn carries
// the sphere round as well, so the same side keeps facing the planet.
D3DXMATRIX COrbitingGraphic::OrbitMatrix() const {
  D3DXMATRIX translation, spin;
  D3DXMatrixTranslation(&translation, m_orbitRadius, 0.0f, 0.0f);
  D3DXMatrixRotationY(&spin, -m_clock * m_speed);
  return translation * spin * m_tilt;
}

HRESULT COrbitingGraphic::PreRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (states == nullptr) return E_FAIL;
  states->PushMatrix(&m_local);
  // The planet's world position: where the orbit's centre is drawn.
  // (0, 0, 0, 1) times the world matrix: its last row.
  const D3DXMATRIX* world = states->GetWorld();
  // This has to be read between the two pushes. After the second one the matrix would give the
  // satellite's place, not the centre of its orbit.
  m_orbitCenter = D3DXVECTOR4(world->_41, world->_42, world->_43, world->_44);
  const D3DXMATRIX orbit = OrbitMatrix();
  states->PushMatrix(&orbit);
  return S_OK;
}

// Takes off both matrices that PreRender pushed, the orbit first.
HRESULT COrbitingGraphic::PostRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (states == nullptr) return E_FAIL;
  states->PopMatrix();
  states->PopMatrix();
  return S_OK;
}

// The orbit is not part of m_local, so the base class knows only the planet's place. The orbit
// goes in front, as in PreRender, which keeps this answer in step with what is drawn.
D3DXMATRIX* COrbitingGraphic::GetWorldMatrix(D3DXMATRIX* out) {
  if (out == nullptr) return nullptr;
  CSceneNode::GetWorldMatrix(out);
  *out = OrbitMatrix() * *out;
  return out;
}

HRESULT COrbitingGraphic::Render(IScene* scene) {
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  if (m_technique != nullptr && !s_switches.forceFixedFunction && m_effect != nullptr && device != nullptr) {
    SetLitEffectParameters(device, m_effect, m_handles, this);
    if (m_diffuseTexture != nullptr)
      m_effect->SetTexture(m_diffuseTexture, s_switches.forceNoTexture ? nullptr : m_texture);
    if (m_orbitHandle != nullptr) m_effect->SetFloat(m_orbitHandle, m_orbitRadius);
    if (m_planetSizeHandle != nullptr) m_effect->SetFloat(m_planetSizeHandle, m_planetSize);
    // The effect's time is the orbit angle in radians, not seconds. It is the product that
    // OrbitMatrix negates.
    if (m_handles.time != nullptr) m_effect->SetFloat(m_handles.time, m_clock * m_speed);
    if (m_sizeHandle != nullptr) m_effect->SetFloat(m_sizeHandle, m_size);
    if (m_orbitCenterHandle != nullptr) m_effect->SetVector(m_orbitCenterHandle, &m_orbitCenter);
    return DrawLitEffectPasses(m_effect, m_sphere, 1);
  }
  return DrawLitFixedFunction(scene, this, m_sphere, m_texture, s_switches.forceNoTexture,
                              PlainSatelliteMaterial());
}

HRESULT COrbitingGraphic::InvalidateDeviceObjects(IScene* scene) {
  (void)scene;
  ReleaseDeviceObjects();
  return S_OK;
}

HRESULT COrbitingGraphic::RestoreDeviceObjects(IScene* scene) { return Init(scene); }

LONG COrbitingGraphic::GetPolyCount() {
  return m_sphere != nullptr ? static_cast<LONG>(m_sphere->GetNumFaces()) : 0;
}

bool COrbitingShipGraphic::QueryInterface(REFIID iid, void** out) {
  if (out != nullptr && IsEqualInterfaceId(iid, IID_IOrbitingShipGraphic)) {
    AddRef();
    *out = static_cast<IOrbitingShipGraphic*>(this);
    return true;
  }
  return CSceneNode::QueryInterface(iid, out);
}

// The random tilt and start time are drawn anew on each call, so a second call also moves the ship
// to another place on another circle.
void COrbitingShipGraphic::SetOrbit(ISceneNode* shipNode, float radius, float speed) {
  m_ship = shipNode;
  m_radius = radius;
  m_speed = speed;
  {
    CrtStreamScope stream(g_DisplayRandom);
    // A value from −max to max in steps of a ten-thousandth of the span.
    m_tiltZ = -kMaxTilt + static_cast<float>(crt_rand() % 10001) * (2.0f * kMaxTilt) * 0.0001f;
    // Starts the clock between 0 and 10 seconds; a draw of 2500 gives 2.5. Ships made together
    // therefore need not start at the same angle.
    m_clock = static_cast<float>(crt_rand() % 10001) * 10.0f * 0.0001f;
  }
  if (shipNode != nullptr) {
    AddChild(shipNode);
    D3DXMATRIX scale, translation;
    D3DXMatrixScaling(&scale, 0.1f, 0.1f, 0.1f);
    D3DXMatrixTranslation(&translation, radius, 0.0f, 0.0f);
    // Scaling comes first so that it shrinks only the model. In the other order a radius of 200
    // would shrink to 20.
    const D3DXMATRIX placed = scale * translation;
    shipNode->SetLocalMatrix(&placed);
  }
  // A step of zero seconds puts the node on its circle at once, without waiting for the first real
  // update.
  Update(0.0f);
}

HRESULT COrbitingShipGraphic::Update(float elapsedSeconds) {
  m_clock += elapsedSeconds;
  D3DXMATRIX spin, tilt;
  D3DXMatrixRotationY(&spin, -m_clock * m_speed);
  D3DXMatrixRotationZ(&tilt, m_tiltZ);
  // Through SetLocalMatrix, so that the planet's box follows the ship.
  const D3DXMATRIX local = spin * tilt;
  SetLocalMatrix(&local);
  return S_OK;
}

// On each E_FAIL returned here nothing was pushed, so PostRender must not follow it. At exactly
// 800 the ship still shows, as it does in a scene without a camera.
HRESULT COrbitingShipGraphic::PreRender(IScene* scene) {
  if (scene == nullptr) return E_FAIL;
  ICamera* camera = scene->GetCamera();
  if (camera != nullptr && camera->GetDistance() > kHideDistance) return E_FAIL;
  IRenderStateManager* states = scene->GetRenderStateManager();
  if (states == nullptr) return E_FAIL;
  return states->PushMatrix(&m_local);
}

HRESULT COrbitingShipGraphic::PostRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (states == nullptr) return E_FAIL;
  return states->PopMatrix();
}

// Null also comes back when memory runs out, so callers must test the result. In both cases
// shipNode has not been touched.
COrbitingShipGraphic* CreateOrbitingShipGraphic(ISceneNode* shipNode, float radius, float speed) {
  // The base game shows no ship orbiting a planet.
  if (IsBaseEdition()) return nullptr;
  auto* node = new (std::nothrow) COrbitingShipGraphic();
  if (node == nullptr) return nullptr;
  node->AddRef();
  node->SetOrbit(shipNode, radius, speed);
  CBoundBox box;
  box.Set(D3DXVECTOR3(-50.0f, -50.0f, -50.0f), D3DXVECTOR3(50.0f, 50.0f, 50.0f));
  node->SetBounds(&box);
  return node;
}
