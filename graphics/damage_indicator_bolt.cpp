// The electrical bolt of a damaged ship: its strike cycle, aim and drawing.
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/random_range.h"
#include "core/sound_system.h"
#include "data/game_types.h"
#include "graphics/damage_indicator.h"
#include "graphics/display_random.h"
#include "graphics/heading_pitch.h"
#include "graphics/weapon_fire.h"
#include "objects/starship.h"
#include "render9/d3dx9mesh.h"
#include "scene3d/camera.h"
#include "scene3d/frame_hierarchy.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kBoltFolder = "./gfx/weapons/";
// Compared with the length scale, not the distance. The scale is a hundredth of the length, so
// strikes shorter than 0.001 units count as having none.
constexpr float kBoltTinyLength = 0.00001f;

void PlayThroughSoundSystem(const char* name) {
  if (g_pSoundSystem != nullptr) g_pSoundSystem->Play(name);
}

CShipDamageElectricalBolt::SoundPlayer& BoltSoundPlayer() {
  static CShipDamageElectricalBolt::SoundPlayer player = &PlayThroughSoundSystem;
  return player;
}

// combined × Scaling(s, 1, 1 − s): the bolt model spans 100 units along x.
D3DXMATRIX ScaleBoltMatrix(const D3DXMATRIX& combined, float s) {
  D3DXMATRIX scaling;
  // A strike of 40 units has s = 0.4, which scales x by 0.4 and z by 0.6. The matrix stands on the
  // right of the product, so it acts after the frame's own placement.
  D3DXMatrixScaling(&scaling, s, 1.0f, 1.0f - s);
  return combined * scaling;
}

}  // namespace

GraphicSwitches& CShipDamageElectricalBolt::Switches() {
  static GraphicSwitches switches;
  return switches;
}

void CShipDamageElectricalBolt::SetSoundPlayer(SoundPlayer player) {
  BoltSoundPlayer() = player != nullptr ? player : &PlayThroughSoundSystem;
}

CShipDamageElectricalBolt::~CShipDamageElectricalBolt() {
  if (m_controller != nullptr) m_controller->Release();
}

bool CShipDamageElectricalBolt::QueryInterface(REFIID iid, void** out) {
  if (LitNodeQuery(this, iid, out)) return true;
  return CSceneNode::QueryInterface(iid, out);
}

HRESULT CShipDamageElectricalBolt::SetMeshName(const char* name) {
  m_meshName = name != nullptr ? name : "";
  return S_OK;
}

// Gives the bolt its own clone of the model's animation controller, so its time runs apart from
// that of other bolts. The mesh name and the scene must be set beforehand, as both are used to
// find the model.
HRESULT CShipDamageElectricalBolt::SetShip(classStarShip* ship) {
  m_ship = ship;
  IResManager* resources = m_scene != nullptr ? m_scene->GetResourceManager() : nullptr;
  if (resources == nullptr) return E_INVALIDARG;
  if (m_controller != nullptr) m_controller->Release();
  m_controller = nullptr;
  const HRESULT hr = resources->CloneAnimationController(&m_controller, kBoltFolder, m_meshName.c_str());
  if (SUCCEEDED(hr) && m_controller != nullptr) {
    m_controller->ResetTime();
    m_pending = 0.0f;
  }
  return hr;
}

// Needs the mesh name first. If the model can't be loaded it returns before a strike is scheduled,
// so a new bolt stays idle and draws nothing.
HRESULT CShipDamageElectricalBolt::Init(IScene* scene) {
  D3DXMatrixIdentity(&m_local);
  m_scene = scene;
  m_root = nullptr;
  m_meshFrames.clear();
  m_polyCount = 0;
  IResManager* resources = scene != nullptr ? scene->GetResourceManager() : nullptr;
  if (resources != nullptr && !m_meshName.empty())
    m_root = resources->GetFrameHierarchy(scene->GetDevice(), kBoltFolder, m_meshName.c_str(), kBoltFolder,
                                          ".dds", true);
  if (m_root == nullptr) return E_INVALIDARG;
  static_cast<D3DXFRAME_EX*>(m_root)->UpdateHierarchy(nullptr);
  CollectMeshFrames(m_root, m_meshFrames);
  m_polyCount = CountFaces(m_root);
  // The loader makes no progressive meshes: every mesh is at full detail.
  CBoundBox box;
  // The box reaches 50 units each way, matching the model's span of 100.
  box.Set(D3DXVECTOR3(-50, -50, -50), D3DXVECTOR3(50, 50, 50));
  SetBounds(&box);
  SetShip(m_ship);
  ScheduleStrike();
  // A bolt not yet added to a ship graphic has no parent to ask, so its current point stays as it
  // was: the origin for a new bolt, whose first strike starts there.
  GetRandomHardpoint(&m_current);
  return S_OK;
}

HRESULT CShipDamageElectricalBolt::InvalidateDeviceObjects(IScene*) {
  m_scene = nullptr;
  return S_OK;
}

HRESULT CShipDamageElectricalBolt::RestoreDeviceObjects(IScene* scene) { return Init(scene); }

// Leaves m_done alone, so a strike that is still being drawn goes on until Update aims the next
// one.
void CShipDamageElectricalBolt::ScheduleStrike() {
  CrtStreamScope display(g_DisplayRandom);
  m_waiting = true;
  m_countdown = RandomFloatInRange(0.2f, 1.5f);
}

void CShipDamageElectricalBolt::GetRandomHardpoint(D3DXVECTOR3* out) {
  std::vector<D3DXVECTOR3> points;
  GetDamageHardpoints(GetParent(), points);
  if (points.empty() || out == nullptr) return;
  CrtStreamScope display(g_DisplayRandom);
  RandomShuffle(points);
  *out = points.front();
}

void CShipDamageElectricalBolt::AimAt(const D3DXVECTOR3& p) {
  const D3DXVECTOR3 d = p - m_current;
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // The model is 100 units long, so a strike from (10, 0, 0) to (10, 0, 40) has length 40 and
  // scale 0.4.
  m_lengthScale = length * 0.01f;
  // The ships' and shots' heading rule: a strike straight along −x points
  // along −x (heading π).
  float heading = 0.0f;
  float pitch = 0.0f;
  HeadingPitchTo(m_current, p, heading, pitch);
  D3DXMATRIX climb;
  D3DXMATRIX turn;
  D3DXMATRIX place;
  D3DXMatrixRotationZ(&climb, pitch);
  D3DXMatrixRotationY(&turn, -heading);
  D3DXMatrixTranslation(&place, m_current.x, m_current.y, m_current.z);
  // Pitch, then heading, then the move to the start point; with the move earlier, the turns would
  // swing the bolt around the graphic's origin.
  const D3DXMATRIX local = climb * turn * place;
  SetLocalMatrix(&local);  // so that the boxes above follow the bolt
  // Last, because the heading and the placement above need the old point. The next strike starts
  // where this one ends.
  m_current = p;
}

HRESULT CShipDamageElectricalBolt::Update(float elapsedSeconds) {
  m_pending += elapsedSeconds;
  m_strikeTimer += elapsedSeconds;
  if (m_waiting) {
    m_countdown -= elapsedSeconds;
    if (m_countdown <= 0.001f) {
      m_waiting = false;
      m_done = false;
      // Stays the target when the parent has no hard points, so the bolt then strikes towards the
      // origin.
      D3DXVECTOR3 p(0.0f, 0.0f, 0.0f);
      GetRandomHardpoint(&p);
      AimAt(p);
      // A strike onto its own starting point (the same hard point again,
      // or a ship with one) draws nothing, so nothing would ever end it:
      // the bolt waits for the next one at once.
      if (m_lengthScale < kBoltTinyLength)
        ScheduleStrike();
      else
        m_soundPending = true;
    }
  }
  return S_OK;
}

HRESULT CShipDamageElectricalBolt::Render(IScene* scene) {
  // The scale is 0 until the first strike is aimed, so a new bolt draws nothing during its first
  // wait.
  if (m_done || m_lengthScale < kBoltTinyLength || scene == nullptr) return S_OK;
  if (m_soundPending && m_ship != nullptr && m_ship->IsVisibleTo(static_cast<LONG>(g_ulLocalPlayerID))) {
    ICamera* camera = scene->GetCamera();
    // A strike seen from too far away keeps its flag, so the sound can still play if the camera
    // comes near while the strike is being drawn.
    if (camera != nullptr && camera->GetDistance() <= GetDamageEffectSettings().levelOfDetailDistance) {
      // One sound a strike: the flag goes with the sound it asked for.
      char name[40];
      {
        CrtStreamScope display(g_DisplayRandom);
        std::snprintf(name, sizeof name, "battle_elec_damage_%d",
                      static_cast<int>(RandomFloatInRange(0.0f, 4.0f)));
      }
      BoltSoundPlayer()(name);
      m_soundPending = false;
    }
  }
  // Schedules the next strike by the bolt's own clock, so the cycle goes on even without a
  // controller to report the end of the animation.
  if (m_strikeTimer >= 1.0f) {
    ScheduleStrike();
    m_strikeTimer = 0.0f;
  }
  IDirect3DDevice9* device = scene->GetDevice();
  IRenderStateManager* states = scene->GetRenderStateManager();
  if (m_root == nullptr || states == nullptr || device == nullptr) return S_OK;
  if (m_controller != nullptr) {
    // Update only gathers time; the animation moves here by the whole sum, so several updates
    // between two draws aren't lost.
    m_controller->AdvanceTime(m_pending, nullptr);
    // The end of the strike: m_done stops later draws until Update aims again, and the reset
    // starts the next strike's animation from the beginning. The current frame is still drawn
    // below.
    if (m_controller->GetTime() >= 1.0) {
      m_done = true;
      m_controller->ResetTime();
      ScheduleStrike();
    }
  }
  m_pending = 0.0f;
  // Must follow AdvanceTime, which changes the frames' own matrices; the combined matrices used
  // for drawing are worked out from those.
  static_cast<D3DXFRAME_EX*>(m_root)->UpdateHierarchy(nullptr);
  DrawAnimatedEffect(device, states, m_meshFrames, Switches().forceNoTexture,
                     [this](const D3DXMATRIX& combined) { return ScaleBoltMatrix(combined, m_lengthScale); });
  return S_OK;
}

CShipDamageElectricalBolt* CreateElectricalBolt(IScene* scene, const char* meshName, classStarShip* ship) {
  auto* bolt = new CShipDamageElectricalBolt();
  // This is the reference the caller receives and must release; the damage indicator does so when
  // it drops the node.
  bolt->AddRef();
  bolt->SetMeshName(meshName);
  bolt->Init(scene);
  // Comes after Init, which sets the scene that SetShip needs. The controller cloned during Init
  // is released and replaced here.
  bolt->SetShip(ship);
  bolt->SetTransparent(true);
  return bolt;
}
