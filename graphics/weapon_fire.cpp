// The shot node and the defence glow of the battle scenes.
#include "graphics/weapon_fire.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/debug_log.h"
#include "objects/starship.h"
#include "platform/clock.h"
#include "render9/d3dx9mesh.h"
#include "scene3d/frame_hierarchy.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

// Models and their textures are both looked up here: the loaders are handed this path as the model
// folder and as the texture folder.
constexpr const char* kWeaponFolder = "./gfx/weapons/";
// Compared with the length scale, not with the distance: SetLength multiplies by 0.01, so this
// stands for a distance of 0.001 units.
constexpr float kTinyLength = 0.00001f;
// A squared distance, since it is compared with d2 and never rooted: at the peak of the pulse the
// glow reaches sqrt(6000), about 77 units from an impact.
constexpr float kGlowReach = 6000.0f;
constexpr float kHalfTurn = 3.14159265358979f;
const D3DCOLORVALUE kHalfGrey = {0.5f, 0.5f, 0.5f, 1.0f};

// A cube about the node's own origin; half is half the edge, so 50 gives a box from -50 to 50 on
// each axis.
void SetBoundsHalf(ISceneNode* node, float half) {
  CBoundBox box;
  box.Set(D3DXVECTOR3(-half, -half, -half), D3DXVECTOR3(half, half, half));
  node->SetBounds(&box);
}

// Byte offset of the vertex's first colour, or -1 when the format has none.
int DiffuseOffset(ID3DXBaseMesh* mesh) {
  // GetDeclaration fills the array up to an end marker whose stream is 0xFF. Entries after the
  // marker are not set, so the loop must stop there and not run to the end of the array.
  D3DVERTEXELEMENT9 elements[MAX_FVF_DECL_SIZE];
  if (FAILED(mesh->GetDeclaration(elements))) return -1;
  for (const D3DVERTEXELEMENT9& e : elements) {
    if (e.Stream == 0xFF) break;
    // Usage index 0 is the diffuse colour; index 1 would be the specular one, which the glow and
    // the shot colour must not overwrite.
    if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 0) return e.Offset;
  }
  return -1;
}

// Every vertex of the mesh gets the colour; nothing when it has none.
void SetVertexColor(ID3DXBaseMesh* mesh, DWORD colour) {
  const int offset = DiffuseOffset(mesh);
  if (offset < 0) return;
  BYTE* data = nullptr;
  if (FAILED(mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&data))) || data == nullptr) return;
  // The stride comes from the mesh because the vertex size depends on its format; the colour sits
  // at the same offset within each vertex.
  const DWORD stride = mesh->GetNumBytesPerVertex();
  for (DWORD i = 0; i < mesh->GetNumVertices(); ++i)
    *reinterpret_cast<DWORD*>(data + i * stride + static_cast<DWORD>(offset)) = colour;
  mesh->UnlockVertexBuffer();
}

// The mesh itself when it has a per-vertex colour, else a clone that has
// one (the given reference then goes to the clone); null when cloning fails.
ID3DXMesh* WithVertexColour(ID3DXMesh* mesh, IDirect3DDevice9* device) {
  if ((mesh->GetFVF() & D3DFVF_DIFFUSE) != 0) return mesh;
  ID3DXMesh* clone = nullptr;
  const HRESULT hr = mesh->CloneMeshFVF(mesh->GetOptions(), mesh->GetFVF() | D3DFVF_DIFFUSE, device, &clone);
  // Released before the result is looked at, so the caller's reference is used up on failure too.
  // A caller that wants to keep its mesh must add a reference first, as CWeaponFire::Init does.
  mesh->Release();
  return SUCCEEDED(hr) ? clone : nullptr;
}

// Picks the flat colour that the defence's material carries, used for drawing when textures are
// switched off. The match is case-sensitive and finds the word anywhere: "shield_texture.png"
// gives cyan, while a null name or one without a known word gives white.
D3DXCOLOR DefenceColour(const char* texture) {
  const std::string name = texture != nullptr ? texture : "";
  // Shield before point before armour: a "point_shield" texture is a shield.
  if (name.find("shield") != std::string::npos) return D3DXCOLOR(0.0f, 0.85f, 0.85f, 0.55f);
  if (name.find("point") != std::string::npos) return D3DXCOLOR(0.85f, 0.85f, 0.0f, 0.55f);
  if (name.find("armor") != std::string::npos) return D3DXCOLOR(0.6f, 0.0f, 0.0f, 0.55f);
  return D3DXCOLOR(1.0f, 1.0f, 1.0f, 0.55f);
}

}  // namespace

// Works through the fixed-function pipeline. Each state pushed here is popped once at the end, so
// a new early return between the two groups would leave the caller's states changed.
void DrawAnimatedEffect(IDirect3DDevice9* device, IRenderStateManager* states, const FrameList& meshFrames,
                        bool noTexture, const std::function<D3DXMATRIX(const D3DXMATRIX&)>& worldOf) {
  device->SetVertexShader(nullptr);
  states->PushRenderState(D3DRS_AMBIENT, 0xFF808080);
  states->PushRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  // Blended surfaces must not fill the depth buffer, or whatever is drawn behind them later would
  // be cut away.
  states->PushRenderState(D3DRS_ZWRITEENABLE, FALSE);
  states->PushRenderState(D3DRS_LIGHTING, FALSE);
  for (D3DXFRAME* frame : meshFrames) {
    auto* container = static_cast<D3DXMESHCONTAINER_EX*>(frame->pMeshContainer);
    ID3DXMesh* mesh = FrameMesh(frame);
    // A skipped frame has pushed no matrix yet, so the push and the pop below stay paired.
    if (mesh == nullptr || container == nullptr) continue;
    const D3DXMATRIX world = worldOf(static_cast<D3DXFRAME_EX*>(frame)->CombinedMatrix);
    states->PushMatrix(&world);
    // In a D3DX mesh the subset number is the index of the material, so one counter picks the
    // material, the texture and the faces.
    for (DWORD i = 0; i < container->NumMaterials; ++i) {
      D3DMATERIAL9 material{};
      if (container->pMaterials != nullptr) material = container->pMaterials[i].MatD3D;
      material.Ambient = kHalfGrey;
      device->SetMaterial(&material);
      IDirect3DTexture9* texture = container->ppTextures != nullptr ? container->ppTextures[i] : nullptr;
      if (noTexture)
        device->SetTexture(0, nullptr);
      else if (texture != nullptr)
        device->SetTexture(0, texture);
      mesh->DrawSubset(i);
    }
    states->PopMatrix();
  }
  states->PopRenderState(D3DRS_LIGHTING);
  states->PopRenderState(D3DRS_ZWRITEENABLE);
  states->PopRenderState(D3DRS_ALPHABLENDENABLE);
  states->PopRenderState(D3DRS_AMBIENT);
}

// Faces are stored as three indices in a row: face 2 reads entries 6, 7 and 8. The corners are
// written only on success, and the buffer is unlocked again before returning, so the caller can go
// on to lock the vertices.
bool ReadFaceCorners(ID3DXBaseMesh* mesh, DWORD face, DWORD corners[3]) {
  if (mesh == nullptr || face >= mesh->GetNumFaces()) return false;
  void* indices = nullptr;
  if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &indices)) || indices == nullptr) return false;
  // A large mesh has 32-bit indices; reading them as 16-bit pairs would give
  // the wrong corners.
  const bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
  for (DWORD k = 0; k < 3; ++k)
    corners[k] = wide ? static_cast<const DWORD*>(indices)[face * 3 + k]
                      : static_cast<const WORD*>(indices)[face * 3 + k];
  mesh->UnlockIndexBuffer();
  return true;
}

// With an animated position of (10, 2, 1), length scale 3 and width scale 0.5, a projectile moves
// to (30, 2, 0.5) and its axes stay as they were. A beam goes to (30, 1, 0.5), is stretched in its
// shape too, and is then turned by the sweep.
D3DXMATRIX BuildWeaponFireMatrix(const D3DXMATRIX& combined, float lengthScale, float widthScale,
                                 float sweepAngle, bool instant) {
  D3DXMATRIX m = combined;
  if (instant) {
    D3DXMATRIX scaling;
    D3DXMATRIX sweep;
    D3DXMatrixScaling(&scaling, lengthScale, widthScale, widthScale);
    D3DXMatrixRotationY(&sweep, sweepAngle);
    // D3DX multiplies row vectors, so the left matrix acts first: pose, then stretch, then turn.
    // Turning before the stretch would skew the beam, as the length scale applies to the x axis
    // only.
    m = m * scaling * sweep;
  } else {
    m._41 *= lengthScale;
    m._43 *= widthScale;
  }
  return m;
}

// ---------------------------------------------------------------------------

CWeaponFire::CWeaponFire() {
  char name[48];
  // The tick count is only a label: two shots made within the same millisecond get the same name.
  std::snprintf(name, sizeof name, "Weapon Fire %d", static_cast<int>(plat::TickCountMs()));
  SetName(name);
}

CWeaponFire::~CWeaponFire() {
  if (m_controller != nullptr) m_controller->Release();
}

bool CWeaponFire::QueryInterface(REFIID iid, void** out) {
  if (LitNodeQuery(this, iid, out)) return true;
  if (out != nullptr && IsEqualInterfaceId(iid, IID_IWeaponFire)) {
    *out = this;
    // The caller receives a counted reference and must release it.
    AddRef();
    return true;
  }
  return CSceneNode::QueryInterface(iid, out);
}

// Also serves as the reload after a device loss. The tree pointer, frame list and face count are
// cleared first, so a failed load leaves nothing stale to draw; Update and Render both test
// m_root. The model name must be set before the call.
HRESULT CWeaponFire::Init(IScene* scene) {
  m_scene = scene;
  m_root = nullptr;
  m_meshFrames.clear();
  m_polyCount = 0;
  IResManager* resources = scene != nullptr ? scene->GetResourceManager() : nullptr;
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  if (resources != nullptr && !m_modelName.empty())
    m_root =
        resources->GetFrameHierarchy(device, kWeaponFolder, m_modelName.c_str(), kWeaponFolder, ".dds", true);
  if (m_root == nullptr) {
    DebugError("CWeaponFire: cannot load %s", m_modelName.c_str());
    return E_INVALIDARG;
  }
  // The combined matrices are worked out from the root down, with no parent matrix above it.
  static_cast<D3DXFRAME_EX*>(m_root)->UpdateHierarchy(nullptr);
  CollectMeshFrames(m_root, m_meshFrames);
  m_polyCount = CountFaces(m_root);
  // The loader makes no progressive meshes: every mesh is at full detail.
  if (m_coloured) {
    // The tree is shared: a coloured mesh stays coloured for every shot of
    // the model, and a mesh that has its own colours keeps them.
    for (D3DXFRAME* frame : m_meshFrames) {
      D3DXMESHCONTAINER* container = frame->pMeshContainer;
      ID3DXMesh* mesh = FrameMesh(frame);
      if (mesh == nullptr || (mesh->GetFVF() & D3DFVF_DIFFUSE) != 0) continue;
      // WithVertexColour uses up one reference. This extra one keeps the container's mesh alive,
      // so when cloning fails the container still holds its old mesh with the count unchanged.
      mesh->AddRef();
      ID3DXMesh* coloured = WithVertexColour(mesh, device);
      if (coloured == nullptr) continue;
      SetVertexColor(coloured, m_colour);
      // The container's own reference to the old mesh is dropped and the clone's reference takes
      // its place, so the container owns the coloured mesh from here on.
      container->MeshData.pMesh->Release();
      container->MeshData.pMesh = coloured;
    }
  }
  SetBoundsHalf(this, 50.0f);
  m_done = false;
  if (m_controller != nullptr) m_controller->Release();
  m_controller = nullptr;
  const HRESULT hr = resources->CloneAnimationController(&m_controller, kWeaponFolder, m_modelName.c_str());
  if (m_controller != nullptr) m_controller->SetTrackPosition(0, m_totalTime);
  return hr;
}

HRESULT CWeaponFire::RestoreDeviceObjects(IScene* scene) { return Init(scene); }

void CWeaponFire::SetInstant(bool instant) {
  m_instant = instant;
  if (instant) m_sweepAngle = 0.0f;
}

// A distance of 500 gives a length scale of 5. For a beam the speed becomes 5 as well, so the
// ratio used in Update is 1 and the beam plays in real time at any length. This needs SetInstant
// to come first, and a SetSpeed afterwards replaces the value.
void CWeaponFire::SetLength(float length) {
  const float distance = std::fabs(length);
  m_lengthScale = distance * 0.01f;
  if (m_instant) m_speed = m_lengthScale;
  // The angle whose sideways shift at the target is 10 units: at distance 100 it is atan(0.1),
  // about 0.1 radians. The test keeps a zero distance out of the division.
  m_sweepTarget = m_lengthScale > kTinyLength ? std::atan(10.0f / distance) : 0.0f;
  SetBoundsHalf(this, distance * 0.5f);
}

void CWeaponFire::SetIds(DWORD id1, DWORD id2, DWORD id3) {
  m_ids[0] = id1;
  m_ids[1] = id2;
  m_ids[2] = id3;
}

void CWeaponFire::GetIds(DWORD* id1, DWORD* id2, DWORD* id3) const {
  if (id1 != nullptr) *id1 = m_ids[0];
  if (id2 != nullptr) *id2 = m_ids[1];
  if (id3 != nullptr) *id3 = m_ids[2];
}

void CWeaponFire::SetColor(bool on, DWORD colour) {
  m_coloured = on;
  m_colour = colour;
}

// Time passes only while the node is not paused. Three clocks run: the pending time not yet given
// to the animation, the sweep timer, and the total time that Init uses to place the animation
// track.
HRESULT CWeaponFire::Update(float elapsedSeconds) {
  if (IsPaused()) return S_OK;
  m_pending += elapsedSeconds;
  m_sweepTimer += elapsedSeconds;
  if (m_sweepTimer >= 0.01f) {
    // Each step adds the target angle times the seconds since the last step, so the full sweep
    // takes about one second: steps of 0.02 s each add a fiftieth of the target. The cap of 1 and
    // the clamp below keep a long frame from overshooting.
    m_sweepAngle += m_sweepTarget * std::min(m_sweepTimer, 1.0f);
    if (m_sweepAngle > m_sweepTarget)
      m_sweepAngle = m_sweepTarget;
    else
      m_sweepTimer = 0.0f;
  }
  m_totalTime += elapsedSeconds;
  if (m_root == nullptr || m_controller == nullptr) return S_OK;
  // The animation runs at speed ÷ length scale; a shot of no length would
  // divide by zero, and it has nowhere to travel: it is over at once.
  const bool arrived = m_lengthScale <= kTinyLength;
  // With speed 1 and length scale 5, a frame of 0.1 s advances the animation by 0.02 s, so an end
  // time of 1 is reached after 5 s.
  if (!arrived) m_controller->AdvanceTime(m_speed / m_lengthScale * m_pending, nullptr);
  if (arrived || m_controller->GetTime() >= m_endTime) {
    // From here Render draws nothing, and IsDone tells the owner that the node can go. Only Init
    // clears the flag.
    m_done = true;
    m_controller->SetTrackAnimationSet(0, nullptr);
    m_controller->ResetTime();
  } else {
    m_pending = 0.0f;
  }
  return S_OK;
}

HRESULT CWeaponFire::Render(IScene* scene) {
  if (m_done || m_root == nullptr || scene == nullptr) return S_OK;
  IDirect3DDevice9* device = scene->GetDevice();
  IRenderStateManager* states = scene->GetRenderStateManager();
  if (device == nullptr || states == nullptr) return S_OK;
  // Advancing by zero moves no time but writes this shot's pose into the frame tree. The tree is
  // shared by the shots of one model, so without this the shot would be drawn in the pose of
  // whichever was updated last.
  if (m_controller != nullptr) m_controller->AdvanceTime(0.0, nullptr);
  static_cast<D3DXFRAME_EX*>(m_root)->UpdateHierarchy(nullptr);
  DrawAnimatedEffect(device, states, m_meshFrames, CWeaponDefense::Switches().forceNoTexture,
                     [this](const D3DXMATRIX& combined) {
                       return BuildWeaponFireMatrix(combined, m_lengthScale, m_widthScale, m_sweepAngle,
                                                    m_instant);
                     });
  return S_OK;
}

// The model name goes in before Init, which loads by it. Init's result is not passed on: the
// caller gets a node in either case and owns the one reference taken here.
CWeaponFire* CreateWeaponFire(IScene* scene, const char* modelName, bool instant, DWORD id1, DWORD id2,
                              DWORD id3) {
  auto* shot = new CWeaponFire();
  shot->AddRef();
  shot->SetModelName(modelName);
  shot->Init(scene);
  shot->SetInstant(instant);
  shot->SetPaused(true);
  shot->SetHidden(true);
  shot->SetIds(id1, id2, id3);
  shot->SetTransparent(true);
  return shot;
}

// ---------------------------------------------------------------------------

GraphicSwitches& CWeaponDefense::Switches() {
  // One set of switches for the whole program, made at the first call; shots and defences read the
  // same object.
  static GraphicSwitches switches;
  return switches;
}

CWeaponDefense::CWeaponDefense() = default;

CWeaponDefense::~CWeaponDefense() {
  ReleaseAndClear(m_mesh);
  ReleaseAndClear(m_texture);
}

bool CWeaponDefense::QueryInterface(REFIID iid, void** out) {
  if (LitNodeQuery(this, iid, out)) return true;
  return CSceneNode::QueryInterface(iid, out);
}

LONG CWeaponDefense::GetPolyCount() {
  return m_mesh != nullptr ? static_cast<LONG>(m_mesh->GetNumFaces()) : 0;
}

// Only stores the values; nothing is loaded until Init, which needs the names and the scale. The
// ship and the target are kept as plain pointers without a reference, so the target must outlive
// any later FindImpactPoint.
HRESULT CWeaponDefense::SetParams(const char* meshName, const char* textureName, float duration, float scale,
                                  classStarShip* ship, ISceneNode* targetNode) {
  m_meshName = meshName != nullptr ? meshName : "";
  m_textureName = textureName != nullptr ? textureName : "";
  m_duration = duration;
  m_scale = scale;
  m_ship = ship;
  m_target = targetNode;
  const D3DXCOLOR colour = DefenceColour(textureName);
  m_material.Diffuse = {colour.r, colour.g, colour.b, colour.a};
  m_material.Ambient = m_material.Diffuse;
  return S_OK;
}

HRESULT CWeaponDefense::Init(IScene* scene) {
  m_scene = scene;
  // The old mesh and texture are given up first, so that Init can run again without leaking them.
  ReleaseAndClear(m_mesh);
  ReleaseAndClear(m_texture);
  if (m_meshName.empty()) return E_INVALIDARG;
  IResManager* resources = scene != nullptr ? scene->GetResourceManager() : nullptr;
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  if (resources == nullptr) return E_INVALIDARG;
  DWORD materials = 0;
  ID3DXMesh* mesh = resources->GetMesh(device, kWeaponFolder, m_meshName.c_str(), true, &materials);
  if (mesh == nullptr) {
    DebugError("CWeaponDefense: cannot load %s", m_meshName.c_str());
    return E_INVALIDARG;
  }
  // The glow is written into vertex colours, so a mesh without them must be swapped for a clone
  // that has them.
  m_mesh = WithVertexColour(mesh, device);
  if (m_mesh == nullptr) return E_INVALIDARG;
  ResetVertexColors();
  if (!Switches().forceNoTexture) {
    if (m_textureName.empty()) return E_INVALIDARG;
    m_texture = resources->GetTexture(device, kWeaponFolder, m_textureName.c_str(), ".dds", true);
  }
  m_time = 0.0f;
  m_sinceStart = 0.0f;
  SetBoundsHalf(this, 50.0f);
  D3DXMatrixScaling(&m_local, m_scale, m_scale, m_scale);
  return S_OK;
}

HRESULT CWeaponDefense::InvalidateDeviceObjects(IScene*) {
  ReleaseAndClear(m_mesh);
  ReleaseAndClear(m_texture);
  return S_OK;
}

HRESULT CWeaponDefense::RestoreDeviceObjects(IScene* scene) {
  // Init sets the vertex colours to zero. The impacts survive the reload, so the colours are
  // worked out from them again; after an Init that left no mesh, that call returns at once.
  const HRESULT hr = Init(scene);
  UpdateVertexColors();
  return hr;
}

HRESULT CWeaponDefense::Update(float elapsedSeconds) {
  if (IsPaused()) return S_OK;
  m_time = std::min(m_time + elapsedSeconds, m_duration);
  m_sinceStart += elapsedSeconds;
  if (m_duration > 0.0f && m_time / m_duration >= 0.5f) {
    m_pulseRate = 0.75f;
    m_pulseOffset = -0.75f;
  }
  // The time since the start is not set back between repaints: it holds off the repaint for the
  // first tenth of a second, after which each update repaints.
  if (m_sinceStart > 0.1f) UpdateVertexColors();
  return S_OK;
}

void CWeaponDefense::ResetVertexColors() {
  // A pulse of no duration never glows (the ratio would be 0 ÷ 0).
  const float phase = m_duration > 0.0f ? m_time / m_duration : 1.0f;
  m_radiusSquared = std::sin(phase * kHalfTurn) * kGlowReach;
  if (m_mesh == nullptr) return;
  SetVertexColor(m_mesh, 0);
}

// Rewrites the colour of each vertex from its distance to each impact: alpha carries the glow, the
// other three bytes a grey. The cost is vertices times impacts on each call.
void CWeaponDefense::UpdateVertexColors() {
  if (m_mesh == nullptr) return;
  const float phase = m_duration > 0.0f ? m_time / m_duration : 0.0f;
  const float pulse = m_duration > 0.0f ? std::sin((phase * m_pulseRate + m_pulseOffset) * kHalfTurn) : 0.0f;
  m_radiusSquared = pulse * kGlowReach;
  const int colourOffset = DiffuseOffset(m_mesh);
  if (colourOffset < 0) return;
  BYTE* data = nullptr;
  if (FAILED(m_mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&data))) || data == nullptr) return;
  const DWORD stride = m_mesh->GetNumBytesPerVertex();
  for (DWORD i = 0; i < m_mesh->GetNumVertices(); ++i) {
    BYTE* vertex = data + i * stride;
    D3DXVECTOR3 q;
    // The position is the first element of the vertex. It is scaled by m_local before the
    // comparison, so the distances are measured on the mesh at its scaled size.
    D3DXVec3TransformCoord(&q, reinterpret_cast<const D3DXVECTOR3*>(vertex), &m_local);
    double a = 0.0;
    double b = 0.0;
    for (const D3DXVECTOR3& h : m_impacts) {
      const D3DXVECTOR3 d = q - h;
      const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
      // A negative squared radius, as in the second half of the pulse, lets no vertex through, so
      // a stays 0. Impacts add up, and b sums the square of the running total, so the second of
      // two equal impacts adds four times as much to b as the first.
      if (d2 < m_radiusSquared) a += (1.0 - d2 / kGlowReach) * 0.75;
      b += a * a;
    }
    // One impact right at the vertex at full pulse gives a = 0.75 and alpha 191. At a squared
    // distance of 3000, a is 0.375 and alpha 95, which the next line cuts to 0. The visible patch
    // of a single impact thus ends sharply at about 44 units.
    double alpha = std::trunc(a * pulse * 255.0);
    // This also removes negative values, which could not be converted to an unsigned number below.
    if (alpha < 128.0) alpha = 0.0;
    if (alpha > 240.0) alpha = 240.0;
    // 128 − trunc(b × −255), held to a byte; b grows with the impacts.
    const double grey = std::min(255.0, 128.0 + std::trunc(b * 255.0));
    // The grey lies between 128 and 255, as b is never negative. The factor 0x010101 below copies
    // it into red, green and blue: 0x80 becomes 0x808080.
    const auto greyByte = static_cast<DWORD>(grey);
    *reinterpret_cast<DWORD*>(vertex + colourOffset) = static_cast<DWORD>(alpha) << 24 | greyByte * 0x010101u;
  }
  m_mesh->UnlockVertexBuffer();
}

HRESULT CWeaponDefense::Render(IScene* scene) {
  // A defence stays invisible until AddImpact has recorded a first hit.
  if (m_impacts.empty() || m_mesh == nullptr || scene == nullptr) return S_OK;
  IDirect3DDevice9* device = scene->GetDevice();
  IRenderStateManager* states = scene->GetRenderStateManager();
  if (device == nullptr || states == nullptr) return S_OK;
  device->SetVertexShader(nullptr);
  states->PushRenderState(D3DRS_AMBIENT, 0xFF808080);
  states->PushRenderState(D3DRS_ZWRITEENABLE, FALSE);
  if (Switches().forceNoTexture) {
    device->SetTexture(0, nullptr);
    device->SetMaterial(&m_material);
    // Lighting is pushed in both branches, so the single pop at the end fits either one.
    states->PushRenderState(D3DRS_LIGHTING, TRUE);
  } else {
    states->PushRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTexture(0, m_texture);
    D3DMATERIAL9 white{};
    white.Diffuse = white.Ambient = white.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    device->SetMaterial(&white);
  }
  m_mesh->DrawSubset(0);
  states->PopRenderState(D3DRS_ZWRITEENABLE);
  states->PopRenderState(D3DRS_LIGHTING);
  states->PopRenderState(D3DRS_AMBIENT);
  return S_OK;
}

// Moves the ray instead of the mesh: the target's position is taken off the start, while the
// direction is unaffected by a shift. The target's rotation is left out of the hit test and is
// only undone afterwards for the local point.
void CWeaponDefense::FindImpactPoint(const D3DXVECTOR3& from, const D3DXVECTOR3& to, D3DXVECTOR3* localPoint,
                                     D3DXVECTOR3* worldPoint) {
  D3DXVECTOR3 dir = to - from;
  D3DXVec3Normalize(&dir, &dir);
  // Without a target the defence stands at the origin of the world.
  D3DXMATRIX world;
  D3DXMatrixIdentity(&world);
  if (m_target != nullptr) m_target->GetWorldMatrix(&world);
  const D3DXVECTOR3 place(world._41, world._42, world._43);
  const D3DXVECTOR3 origin = from - place;
  // Kept whenever no hit can be read: no mesh, a miss, or a buffer that does not lock. For a
  // target at (100, 0, 0) the world point is then (100, 50, 0).
  D3DXVECTOR3 result(0.0f, 50.0f, 0.0f);
  BOOL hit = FALSE;
  DWORD face = 0;
  float u = 0.0f;
  float v = 0.0f;
  float distance = 0.0f;
  if (m_mesh != nullptr &&
      SUCCEEDED(D3DXIntersect(m_mesh, &origin, &dir, &hit, &face, &u, &v, &distance, nullptr, nullptr)) &&
      hit && face < m_mesh->GetNumFaces()) {
    DWORD corner[3] = {0, 0, 0};
    void* locked = nullptr;
    if (ReadFaceCorners(m_mesh, face, corner) &&
        SUCCEEDED(m_mesh->LockVertexBuffer(D3DLOCK_READONLY, &locked)) && locked != nullptr) {
      const BYTE* vertices = static_cast<const BYTE*>(locked);
      const DWORD stride = m_mesh->GetNumBytesPerVertex();
      const DWORD count = m_mesh->GetNumVertices();
      // Corner numbers beyond the vertex count would read outside the locked buffer; in that case
      // the default point stands.
      if (corner[0] < count && corner[1] < count && corner[2] < count) {
        const auto& p0 = *reinterpret_cast<const D3DXVECTOR3*>(vertices + corner[0] * stride);
        const auto& p1 = *reinterpret_cast<const D3DXVECTOR3*>(vertices + corner[1] * stride);
        const auto& p2 = *reinterpret_cast<const D3DXVECTOR3*>(vertices + corner[2] * stride);
        // D3DXIntersect gives the hit as weights within the face: u = v = 0 is the first corner, u
        // = 1 the second and v = 1 the third.
        result = p0 + (p1 - p0) * u + (p2 - p0) * v;
      }
      m_mesh->UnlockVertexBuffer();
    }
  }
  D3DXMATRIX turn = world;
  // Without its translation the matrix only turns and scales, so its inverse brings the point,
  // already relative to the target, into the target's frame. A matrix that cannot be inverted,
  // such as one with zero scale, leaves the point unturned.
  turn._41 = turn._42 = turn._43 = 0.0f;
  D3DXMATRIX inverse;
  if (D3DXMatrixInverse(&inverse, nullptr, &turn) == nullptr) D3DXMatrixIdentity(&inverse);
  if (localPoint != nullptr) D3DXVec3TransformCoord(localPoint, &result, &inverse);
  if (worldPoint != nullptr) *worldPoint = result + place;
}

// The point is compared with the vertices in the mesh's own frame, so pass FindImpactPoint's
// localPoint, not the world one. Points stay for the life of the node, and the same point added
// twice counts twice.
void CWeaponDefense::AddImpact(const D3DXVECTOR3& point) {
  m_impacts.push_back(point);
  UpdateVertexColors();
}

CWeaponDefense* CreateWeaponDefense(IScene* scene, const char* meshName, const char* textureName,
                                    float duration, float scale, classStarShip* ship,
                                    ISceneNode* targetNode) {
  auto* defence = new CWeaponDefense();
  defence->AddRef();
  // The parameters must be set before Init, which loads by them. Init's result is not passed on,
  // so the caller gets a node even when loading fails; one without a mesh draws nothing.
  defence->SetParams(meshName, textureName, duration, scale, ship, targetNode);
  defence->Init(scene);
  if (ship != nullptr) {
    char name[256];
    // A long ship name is cut to fit the buffer, and the text still ends with a zero.
    std::snprintf(name, sizeof name, "Wpn Def : %s tex=%s", ship->GetName().c_str(),
                  textureName != nullptr ? textureName : "");
    defence->SetName(name);
  }
  defence->SetTransparent(true);
  return defence;
}
