// The fleet graphic: its formation, its ships and their bobbing.
#include "graphics/fleet_graphic.h"

#include <cmath>

#include "core/debug_log.h"
#include "core/ini_file.h"
#include "core/random_range.h"
#include "graphics/display_random.h"
#include "scene3d/camera.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

// Two pi, the range of the starting phases and one full period of the sine.
constexpr float kFullTurn = 6.2831855f;
// The formation type of a fleet of three.
constexpr int kFleetFormationType = 2;

// With the default level of 4 the distance is 4 * 248 + 200 = 1192.
float LevelOfDetailDistance() {
  return static_cast<float>(GetPreferenceInt("Display", "LevelOfDetailZoomLevel", 4)) * 248.0f + 200.0f;
}

}  // namespace

CFleetGraphic::CFleetGraphic() {
  const D3DXVECTOR3 light(1.0f, -1.0f, -1.0f);
  SetLightDirection(&light);
  {
    // The starting phases are display values: drawn from the display's
    // stream, never the rules'.
    CrtStreamScope display(g_DisplayRandom);
    m_time = RandomFloatInRange(0.0f, kFullTurn);
    for (float& phase : m_phase) phase = RandomFloatInRange(0.0f, kFullTurn);
  }
  m_formation = new CFleetFormation();
  // The graphic's own reference, released in the destructor. The formation is never added as a
  // child, so device calls are forwarded to it by hand.
  m_formation->AddRef();
  m_formation->SetType(kFleetFormationType);
}

CFleetGraphic::~CFleetGraphic() {
  if (m_formation != nullptr) m_formation->Release();
  m_formation = nullptr;
}

bool CFleetGraphic::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  if (LitNodeQuery(this, iid, out)) return true;
  if (IsEqualInterfaceId(iid, IID_IColoredNode)) {
    *out = static_cast<IColoredNode*>(this);
    AddRef();
    return true;
  }
  // Hands out the concrete class, which lets a caller holding a plain scene node reach methods
  // such as SetShips.
  if (IsEqualInterfaceId(iid, CLSID_CFleetGraphic)) {
    *out = this;
    AddRef();
    return true;
  }
  return CSceneNode::QueryInterface(iid, out);
}

HRESULT CFleetGraphic::Update(float elapsedSeconds) {
  if (IsHidden()) return S_OK;
  // The clock advances before the camera test, so it also runs while the camera is too far away. A
  // hidden fleet's clock stands still.
  m_time += elapsedSeconds;
  ICamera* camera = m_scene != nullptr ? m_scene->GetCamera() : nullptr;
  if (camera == nullptr || camera->GetDistance() > LevelOfDetailDistance()) return S_OK;
  for (int i = 0; i < GetChildCount() && i < kColours; ++i) {
    ISceneNode* child = GetChild(i);
    D3DXMATRIX local;
    child->GetLocalMatrix(&local);
    // The height is overwritten, not added to, so it swings between -0.5 and 0.5 around the
    // graphic's own plane whatever the slot's y is. One swing takes about 6.28 / 0.8 = 7.85
    // seconds, and the phase goes by child index.
    local._42 = std::sin(m_time * 0.8f + m_phase[i]) * 0.5f;
    child->SetLocalMatrix(&local);
  }
  return S_OK;
}

HRESULT CFleetGraphic::PreRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  return states != nullptr ? states->PushMatrix(&m_local) : S_OK;
}

HRESULT CFleetGraphic::Render(IScene*) { return S_OK; }

HRESULT CFleetGraphic::PostRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  return states != nullptr ? states->PopMatrix() : S_OK;
}

HRESULT CFleetGraphic::InvalidateDeviceObjects(IScene* scene) {
  return m_formation != nullptr ? m_formation->InvalidateDeviceObjects(scene) : S_OK;
}

HRESULT CFleetGraphic::RestoreDeviceObjects(IScene* scene) {
  if (m_formation != nullptr) m_formation->RestoreDeviceObjects(scene);
  // Init stores the scene again, which Update needs to find the camera.
  return Init(scene);
}

HRESULT CFleetGraphic::Init(IScene* scene) {
  m_scene = scene;
  return S_OK;
}

HRESULT CFleetGraphic::SetColor(int index, const D3DXCOLOR* colour) {
  if (colour == nullptr) return E_POINTER;
  if (index < 0 || index >= kColours) return E_INVALIDARG;
  m_colours[index] = *colour;
  return S_OK;
}

// The returned pointer leads into the graphic's own array, so writing through it changes the
// stored colour. The copy to out is optional.
D3DXCOLOR* CFleetGraphic::GetColor(int index, D3DXCOLOR* out) {
  if (index < 0 || index >= kColours) return nullptr;
  if (out != nullptr) *out = m_colours[index];
  return &m_colours[index];
}

void CFleetGraphic::SetShips(ISceneNode* ship1, ISceneNode* ship2, ISceneNode* ship3) {
  ISceneNode* ships[kColours] = {ship1, ship2, ship3};
  int count = 0;
  for (ISceneNode* ship : ships) count += ship != nullptr ? 1 : 0;
  if (count == 0 || m_formation == nullptr) return;
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  // Loading the type again also resets the slot positions to the file's values. Without that, the
  // Scale call below would compound with the one from an earlier SetShips.
  m_formation->SetType(count == 1 ? 1 : count == 2 ? 7 : kFleetFormationType);
  m_formation->Scale(0.25f, 0.25f, 0.25f);
  if (count < 3) m_formation->SetLocalMatrix(&identity);
  float offsetZ = 0.0f;
  bool first = true;
  for (ISceneNode* ship : ships) {
    if (ship == nullptr) continue;
    m_formation->AddShip(nullptr, ship);
    AddChild(ship);
    // Two or three ships are shrunk to 0.7, which replaces their whole local matrix. A lone ship
    // keeps its own.
    if (count > 1) {
      D3DXMATRIX scale;
      D3DXMatrixScaling(&scale, 0.7f, 0.7f, 0.7f);
      ship->SetLocalMatrix(&scale);
    }
    if (first) {
      CBoundBox bounds;
      // The first ship given sets the offset: a lower z bound of -4 gives -2. Missing or empty
      // bounds leave it at 0.
      if (ship->GetBounds(&bounds) != nullptr && !bounds.IsEmpty()) offsetZ = bounds.Lo().z * 0.5f;
      first = false;
    }
  }
  // The ships are placed twice. ComputeBounds reads the node matrices, so they must stand in their
  // slots before the depth is known, and the shift made from that depth reaches them only through
  // the second PlaceShips. A depth of 10 with an offset of -2 moves the formation by 10 * 0.5 - 2
  // = 3 along z.
  m_formation->PlaceShips();
  m_formation->ComputeBounds();
  D3DXMATRIX shift;
  D3DXMatrixTranslation(&shift, 0.0f, 0.0f, m_formation->GetDepth() * 0.5f + offsetZ);
  m_formation->SetLocalMatrix(&shift);
  m_formation->PlaceShips();
}

ISceneNode* CFleetGraphic::GetLeadShip() const {
  return m_formation != nullptr && m_formation->GetShipCount() > 0 ? m_formation->GetShipNode(0) : nullptr;
}
