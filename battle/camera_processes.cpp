/*
 * Moves a borrowed camera on every update according to a numbered view, either chosen outright or
 * taken from a random schedule of fifty entries drawn at construction. OnUpdate counts a timer
 * down through the schedule, works out which view is in force and runs its per-frame method, which
 * normally ends in SetEye. Views tied to nodes read the targets held by SetTargets; until those
 * are set they leave the camera alone or fall back to a plain view. The fleet version replaces
 * both overviews and the chase, and its instances share two remembered eyes.
 */
#include "battle/camera_processes.h"

#include <algorithm>
#include <cmath>

#include "battle/battle_math.h"
#include "battle/battle_seams.h"
#include "battle/fleet_combat.h"
#include "battle/ship_node_access.h"
#include "core/edition.h"
#include "core/random_range.h"
#include "flow/process_types.h"
#include "graphics/display_random.h"
#include "objects/starship.h"
#include "scene3d/bound_box.h"
#include "scene3d/camera.h"
#include "scene3d/scene_node.h"
#include "platform/safeguards.h"

namespace {

// The overview eyes of the fleet camera, remembered across battles.
struct PreviousEye {
  // False until the first overview has stored an eye; without it the first average would pull the
  // camera towards the world's origin.
  bool set = false;
  D3DXVECTOR3 eye{0.0f, 0.0f, 0.0f};
};
PreviousEye g_SideOverviewEye;
PreviousEye g_TopOverviewEye;

// Unless fresh, returns the midpoint between the new eye and the last result, then remembers that
// midpoint. With a remembered height of 100 and a wanted height of 200, successive calls give 150,
// 175 and 187.5. The gap halves per call and not per second, so the speed of the glide follows the
// frame rate.
D3DXVECTOR3 SmoothOverviewEye(PreviousEye& previous, const D3DXVECTOR3& eye, bool fresh) {
  if (!previous.set) {
    previous.set = true;
    previous.eye = eye;
  }
  D3DXVECTOR3 result = eye;
  if (!fresh) result = (eye + previous.eye) * 0.5f;
  previous.eye = result;
  return result;
}

// A vector whose length lies outside [40, 200] scaled to the nearer bound;
// a zero vector stays zero.
D3DXVECTOR3 ClampChaseLength(const D3DXVECTOR3& v) {
  const float length = D3DXVec3Length(&v);
  // Returning here also keeps a zero length out of the divisions below. A length of 20 is doubled
  // to reach 40, and one of 500 is multiplied by 0.4 to reach 200.
  if (length <= 0.0f) return v;
  if (length < 40.0f) return v * (40.0f / length);
  if (length > 200.0f) return v * (200.0f / length);
  return v;
}

}  // namespace

CMultiModeCameraProcess::CMultiModeCameraProcess(ICamera* camera, CrtStream* stream)
    : CProcess(PROCESS_CAMERA), m_pCamera(camera), m_pStream(stream != nullptr ? stream : &g_DisplayRandom) {
  // The scope has to be open before the first draw, or the schedule would be taken from whichever
  // stream is current. Each entry draws its mode first and its duration second, so swapping the
  // two changes the schedule a given stream produces.
  CrtStreamScope scope(Stream());
  // The base game's camera has eight per-frame modes and its automatic
  // mode in place of the ninth: its schedule draws from 0 to 9 with that
  // one replaced by 1, and changes view sooner.
  const bool base = IsBaseEdition();
  if (base) {
    m_fMinDuration = 1.5f;
    m_fMaxDuration = 4.0f;
  }
  for (int i = 0; i < kScheduleLength; ++i) {
    int mode = static_cast<int>(RandomFloatInRange(0.0f, base ? 9.0f : 12.0f));
    // The automatic mode cannot serve as its own sub-mode, as no per-frame method belongs to it;
    // its number is turned into the overhead view.
    if (mode == (base ? kBaseAutomaticMode : 11)) mode = 1;
    m_Modes[i] = mode;
    m_Durations[i] = RandomFloatInRange(m_fMinDuration, m_fMaxDuration);
  }
}

CMultiModeCameraProcess::~CMultiModeCameraProcess() {
  if (m_pTarget != nullptr) m_pTarget->Release();
  if (m_pSecondTarget != nullptr) m_pSecondTarget->Release();
}

void CMultiModeCameraProcess::SetClipPlanes(int mode) {
  if (m_pCamera == nullptr) return;
  // The viewport is read first so that its rectangle survives and just the depth range changes.
  D3DVIEWPORT9 viewport{};
  m_pCamera->GetViewport(&viewport);
  // The two overviews and mode 12 look from far off and trade near detail for reach; the other
  // views come close to a ship and need the nearer plane at 10.
  const bool wide = mode == 0 || mode == 1 || mode == 12;
  viewport.MinZ = wide ? 100.0f : 10.0f;
  viewport.MaxZ = wide ? 6000.0f : 5000.0f;
  m_pCamera->SetViewport(viewport);
}

// Without apply the number is stored and nothing else happens: angles, clip planes and the camera
// stay as they were. With it the orbit and chase start again from angle zero.
void CMultiModeCameraProcess::SetMode(int mode, bool apply) {
  if (!apply) {
    m_iMode = mode;
    return;
  }
  // This must test the old mode before it is overwritten: entering mode 12 turned free look off,
  // and leaving it has to turn it on again.
  if (m_pCamera != nullptr && m_iMode == 12) m_pCamera->SetFreeLook(true);
  m_iMode = mode;
  m_fOrbitAngle = 0.0f;
  m_fChaseAngle = 0.0f;
  if (m_pCamera == nullptr) return;
  if (mode == 12) {
    m_pCamera->SetEyeAndDirection(D3DXVECTOR3(0.0f, 200.0f, -400.0f), D3DXVECTOR3(0.0f, 0.0f, 1.0f));
    m_pCamera->SetFreeLook(false);
  }
  SetClipPlanes(mode);
  m_pCamera->Update(0.0f);
}

int CMultiModeCameraProcess::AutomaticMode() { return IsBaseEdition() ? kBaseAutomaticMode : 11; }

void CMultiModeCameraProcess::SetSubMode(int mode) {
  m_iSubMode = mode;
  // The sub-mode is stored in any case, but the planes follow it just in the automatic mode;
  // otherwise the schedule, which keeps running, would disturb the planes of a fixed view.
  if (m_pCamera != nullptr && m_iMode == AutomaticMode()) SetClipPlanes(mode);
}

void CMultiModeCameraProcess::RestartSchedule() {
  m_iScheduleIndex = 0;
  SetSubMode(m_Modes[0]);
  m_fTimer = m_Durations[0];
}

void CMultiModeCameraProcess::SetTargets(ISceneNode* node, ISceneNode* second) {
  if (m_pTarget != nullptr) m_pTarget->Release();
  if (m_pSecondTarget != nullptr) m_pSecondTarget->Release();
  m_pTarget = nullptr;
  m_pSecondTarget = nullptr;
  if (node != nullptr) {
    CBoundBox box;
    node->GetBounds(&box);
    const D3DXVECTOR3& hi = box.Hi();
    // The largest coordinate of the box's upper corner stands for the target's size. A corner at
    // (30, 12, 80) gives 80, which at scale 1 puts the eye of modes 2 to 6 at 100 + 80 = 180 above
    // the target. Without a node the former distance stays.
    m_fDistance = std::max(hi.x, std::max(hi.y, hi.z));
    node->AddRef();
    m_pTarget = node;
  }
  if (second != nullptr) {
    second->AddRef();
    m_pSecondTarget = second;
  }
}

// The schedule was drawn in the constructor and is not redrawn, so a new range affects just the
// holding times that Mode9 draws later.
void CMultiModeCameraProcess::SetDurationRange(float minimum, float maximum) {
  m_fMinDuration = minimum;
  m_fMaxDuration = maximum;
}

void CMultiModeCameraProcess::OnInitialize() {
  if (m_pCamera != nullptr) {
    m_pCamera->SetYAxisUp(true);
    m_pCamera->SetFreeLook(m_iMode != 12);
  }
  SetSubMode(m_Modes[m_iScheduleIndex]);
  m_fTimer = m_Durations[m_iScheduleIndex];
}

void CMultiModeCameraProcess::OnUpdate(LONG elapsedMs) {
  InitializeOnce();
  m_fTimer -= static_cast<float>(elapsedMs) * 0.001f;
  // The entry is applied before the index moves on, and the index wraps from 49 to 0, so the
  // schedule repeats without end. Clearing the random timer makes Mode9 pick a new viewpoint at
  // once when its turn comes.
  if (m_fTimer <= 0.0f) {
    SetSubMode(m_Modes[m_iScheduleIndex]);
    m_fTimer = m_Durations[m_iScheduleIndex];
    m_fRandomTimer = 0.0f;
    m_iScheduleIndex = (m_iScheduleIndex + 1) % kScheduleLength;
  }
  const int mode = m_iMode == AutomaticMode() ? m_iSubMode : m_iMode;
  // The base game's views end at 7: a rare 9 of its schedule, or a mode
  // above its automatic one, holds the camera still.
  if (IsBaseEdition() && mode >= kBaseAutomaticMode) return;
  switch (mode) {
    case 0:
      Mode0();
      break;
    case 1:
      Mode1();
      break;
    case 2:
      Mode2();
      break;
    case 3:
      Mode3();
      break;
    case 4:
      Mode4();
      break;
    case 5:
      Mode5();
      break;
    case 6:
      Mode6(elapsedMs);
      break;
    case 7:
      Mode7();
      break;
    case 8:
      Mode8();
      break;
    case 9:
      Mode9(elapsedMs);
      break;
    case 10:
      Mode10(elapsedMs);
      break;
    default:
      break;
  }
}

void CMultiModeCameraProcess::SetEye(const D3DXVECTOR3& eye, const D3DXVECTOR3& direction) {
  if (m_pCamera == nullptr) return;
  D3DXVECTOR3 unit = direction;
  // A zero direction has no unit form and is passed on as it is.
  if (BattleLengthSq(unit) > 0.0f) D3DXVec3Normalize(&unit, &unit);
  m_pCamera->SetEyeAndDirection(eye, unit);
}

void CMultiModeCameraProcess::OverviewSetUp() {
  if (m_pCamera == nullptr) return;
  m_pCamera->SetYAxisUp(true);
  m_pCamera->ResetOrientation();
  m_pCamera->SetFreeLook(true);
}

// The position is the translation row of the world matrix. On false neither output has been
// written, so callers must test the answer before reading them.
bool CMultiModeCameraProcess::TargetPosition(ISceneNode* node, D3DXVECTOR3* position,
                                             D3DXMATRIX* world) const {
  if (node == nullptr || m_pCamera == nullptr) return false;
  D3DXMATRIX m;
  node->GetWorldMatrix(&m);
  if (world != nullptr) *world = m;
  *position = D3DXVECTOR3(m._41, m._42, m._43);
  return true;
}

void CMultiModeCameraProcess::Mode0() {
  OverviewSetUp();
  const float s = m_fScale;
  // At scale 1 the eye is at (-600, 1600, 350), and the line of sight meets the plane y = 0 at
  // (-200, 0, 350).
  SetEye(D3DXVECTOR3(-400.0f * s - 200.0f, 1600.0f * s, 350.0f), D3DXVECTOR3(400.0f * s, -1600.0f * s, 0.0f));
}

void CMultiModeCameraProcess::Mode1() {
  OverviewSetUp();
  SetEye(D3DXVECTOR3(0.0f, 1600.0f * m_fScale, 250.0f), D3DXVECTOR3(0.0f, -1.0f, 0.0f));
}

void CMultiModeCameraProcess::EyeInTargetFrame(float z, bool mirrored) {
  D3DXVECTOR3 t;
  D3DXMATRIX m;
  if (!TargetPosition(m_pTarget, &t, &m)) return;
  const D3DXVECTOR3 local(0.0f, 100.0f * m_fScale + m_fDistance, z * m_fScale);
  D3DXVECTOR3 eye;
  D3DXVec3TransformCoord(&eye, &local, &m);
  // The sign is changed after the transform, so the mirror is the world's plane x = 0 and not the
  // target's own. An eye at x = 60 moves to -60, and the direction is taken from there, which
  // keeps the target in view.
  if (mirrored) eye.x = -eye.x;
  SetEye(eye, t - eye);
}

void CMultiModeCameraProcess::Mode2() { EyeInTargetFrame(-400.0f, false); }

void CMultiModeCameraProcess::Mode3() {
  D3DXVECTOR3 t;
  if (!TargetPosition(m_pTarget, &t, nullptr)) return;
  // The offset is added along the world's axes, so unlike Mode2 the camera does not swing when the
  // target turns.
  const D3DXVECTOR3 eye = t + D3DXVECTOR3(0.0f, 100.0f * m_fScale + m_fDistance, -400.0f * m_fScale);
  SetEye(eye, t - eye);
}

void CMultiModeCameraProcess::Mode4() { EyeInTargetFrame(-400.0f, true); }

void CMultiModeCameraProcess::Mode5() { EyeInTargetFrame(400.0f, true); }

void CMultiModeCameraProcess::Mode6(LONG elapsedMs) {
  D3DXVECTOR3 t;
  if (!TargetPosition(m_pTarget, &t, nullptr)) return;
  // The rate is 9 degrees a second, a full circle in 40 seconds, whatever the frame rate.
  m_fOrbitAngle += static_cast<float>(elapsedMs) * 0.001f * 0.15707964f;
  D3DXMATRIX rotation;
  D3DXMatrixRotationY(&rotation, m_fOrbitAngle);
  D3DXVECTOR3 offset(0.0f, 100.0f * m_fScale + m_fDistance, -600.0f * m_fScale);
  D3DXVECTOR3 turned;
  D3DXVec3TransformCoord(&turned, &offset, &rotation);
  const D3DXVECTOR3 eye = t + turned;
  SetEye(eye, t - eye);
}

bool CMultiModeCameraProcess::TargetOrPlainView(D3DXVECTOR3* t) {
  if (TargetPosition(m_pTarget, t, nullptr)) return true;
  SetEye(D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 1.0f));
  return false;
}

void CMultiModeCameraProcess::Mode7() {
  D3DXVECTOR3 t;
  if (!TargetOrPlainView(&t)) return;
  const D3DXVECTOR3 eye(0.0f, 0.0f, 350.0f);
  SetEye(eye, t - eye);
}

void CMultiModeCameraProcess::Mode8() {
  D3DXVECTOR3 t;
  // With the eye at the origin, the target's position is itself the direction to it.
  if (TargetOrPlainView(&t)) SetEye(D3DXVECTOR3(0.0f, 0.0f, 0.0f), t);
}

void CMultiModeCameraProcess::Mode9(LONG elapsedMs) {
  D3DXVECTOR3 t;
  if (!TargetOrPlainView(&t)) return;
  m_fRandomTimer -= static_cast<float>(elapsedMs) * 0.001f;
  if (m_fRandomTimer <= 0.0f) {
    // The eye is redrawn when the timer runs out and held in between, while the direction keeps
    // following the target. The height is 600 above or below and the horizontal radius 600, so at
    // scale 1 the eye starts about 849 from the target.
    CrtStreamScope scope(Stream());
    m_fRandomTimer = RandomFloatInRange(m_fMinDuration, m_fMaxDuration);
    const float angle = RandomFloatInRange(0.0f, 6.2831855f);
    const float s = m_fScale;
    const float up = crt_rand() % 100 > 49 ? 1.0f : -1.0f;
    m_RandomEye = D3DXVECTOR3(t.x + 600.0f * s * std::cos(angle), t.y + 600.0f * s * up,
                              t.z + 600.0f * s * std::sin(angle));
  }
  SetEye(m_RandomEye, t - m_RandomEye);
}

void CMultiModeCameraProcess::Mode10(LONG elapsedMs) {
  D3DXVECTOR3 t1, t2;
  if (!TargetPosition(m_pTarget, &t1, nullptr) || !TargetPosition(m_pSecondTarget, &t2, nullptr)) return;
  m_fChaseAngle += static_cast<float>(elapsedMs) * 0.001f;
  D3DXVECTOR3 v = (t2 - t1 + D3DXVECTOR3(0.0f, 75.0f * std::sin(m_fChaseAngle), 0.0f)) * m_fScale;
  v = ClampChaseLength(v);
  // A zero chase vector has no direction: the camera keeps its last eye.
  if (BattleLengthSq(v) <= 0.0f) return;
  // The eye lies on the far side of the first target from the second, so both are in line ahead.
  // With targets 500 apart, no sway and scale 1, the eye stands 200 behind the first.
  SetEye(t1 - v, v);
}

// ---- CFleetCameraProcess ----

CFleetCameraProcess::CFleetCameraProcess(ICamera* camera, CFleetCombat* combat, CrtStream* stream)
    : CMultiModeCameraProcess(camera, stream), m_pCombat(combat) {}

void CFleetCameraProcess::ForgetPreviousEyes() {
  g_SideOverviewEye = PreviousEye();
  g_TopOverviewEye = PreviousEye();
}

void CFleetCameraProcess::SetTargets(ISceneNode* node, ISceneNode* second) {
  // An incomplete pair is ignored and the former targets stay, so this override cannot be used to
  // clear them.
  if (node == nullptr || second == nullptr) return;
  classStarShip* ship = m_pCombat != nullptr ? m_pCombat->GetShipOfNode(node) : nullptr;
  m_lFirstIsStarbase = ship != nullptr && ship->IsStarbase() ? 1 : 0;
  int first = 7;
  int other = 7;
  if (ShipNodeSizeClass(node, &first) && ShipNodeSizeClass(second, &other))
    m_fScale = HullScale(first) / HullScale(5);
  CMultiModeCameraProcess::SetTargets(node, second);
}

// The distance comes from the wider horizontal side of the box, with 200 as its floor. A box 400
// by 200 and a field of view of a quarter pi give 400 / tan(0.628), about 551; an open battle
// panel adds a pad of 100. Without a combat the box is empty and the distance is 200.
void CFleetCameraProcess::OverviewFrame(D3DXVECTOR3* centre, float* height, float* pad,
                                        float* distance) const {
  D3DXVECTOR3 a(0.0f, 0.0f, 0.0f), b(0.0f, 0.0f, 0.0f);
  if (m_pCombat != nullptr) m_pCombat->GetShipExtents(&a, &b);
  const float w = b.x - a.x;
  const float d = b.z - a.z;
  const float wide = std::max(w, d);
  *pad = UIIsBattlePanelOpen() ? wide * 0.25f : 0.0f;
  const float fov = m_pCamera != nullptr ? m_pCamera->GetFieldOfView() : D3DX_PI / 4.0f;
  *distance = std::max(wide / std::tan(0.8f * fov) + *pad, 200.0f);
  *centre = (a + b) * 0.5f;
  *height = b.y - a.y;
}

void CFleetCameraProcess::Mode0() {
  D3DXVECTOR3 c;
  float h = 0.0f, pad = 0.0f, distance = 0.0f;
  OverviewFrame(&c, &h, &pad, &distance);
  OverviewSetUp();
  // The eye and the point looked at are both moved by the pad, which shifts the view sideways
  // without turning it. The height is counted from the top of the box. While m_bFresh holds, the
  // eye is taken without smoothing.
  D3DXVECTOR3 eye(c.x + 10.0f + 0.2f * distance + pad, c.y + h / 2.0f + distance, c.z);
  eye = SmoothOverviewEye(g_SideOverviewEye, eye, m_bFresh);
  SetEye(eye, D3DXVECTOR3(c.x + pad, c.y, c.z) - eye);
}

void CFleetCameraProcess::Mode1() {
  // Cleared before the smoothing below, so this view is averaged from its first frame on; the
  // clearing also ends the unsmoothed phase of Mode0.
  m_bFresh = false;
  D3DXVECTOR3 c;
  float h = 0.0f, pad = 0.0f, distance = 0.0f;
  OverviewFrame(&c, &h, &pad, &distance);
  OverviewSetUp();
  D3DXVECTOR3 eye(c.x, c.y + distance, c.z + distance * 0.5f + pad + 10.0f);
  eye = SmoothOverviewEye(g_TopOverviewEye, eye, m_bFresh);
  SetEye(eye, D3DXVECTOR3(c.x, c.y, c.z + pad) - eye);
}

void CFleetCameraProcess::Mode10(LONG elapsedMs) {
  m_bFresh = false;
  if (m_pCamera == nullptr || m_pTarget == nullptr || m_pSecondTarget == nullptr) return;
  // The chase is flown from the target that is not the starbase when the first one is, so the
  // camera sits behind the ship and looks towards the base.
  ISceneNode* reference = m_lFirstIsStarbase != 0 ? m_pSecondTarget : m_pTarget;
  ISceneNode* other = m_lFirstIsStarbase != 0 ? m_pTarget : m_pSecondTarget;
  D3DXVECTOR3 t1, t2;
  D3DXMATRIX m1;
  TargetPosition(reference, &t1, &m1);
  TargetPosition(other, &t2, nullptr);
  m_fChaseAngle += static_cast<float>(elapsedMs) * 0.001f;
  D3DXVECTOR3 v = t2 - t1;
  const D3DXVECTOR3 ahead(0.0f, 0.0f, 1.0f);
  D3DXVECTOR3 u;
  D3DXVec3TransformCoord(&u, &ahead, &m1);
  D3DXVECTOR3 n;
  D3DXVec3Cross(&n, &u, &v);
  if (BattleLengthSq(n) > 0.0f) D3DXVec3Normalize(&n, &n);
  // n is at right angles to v, or zero when the cross product vanishes, in which case there is no
  // sway. The swing reaches m_fDistance to either side, and the clamp comes afterwards so that it
  // also bounds the swung vector.
  v = v + n * (std::sin(m_fChaseAngle) * m_fDistance);
  v = ClampChaseLength(v);
  // A zero chase vector has no direction: the camera keeps its last eye.
  if (BattleLengthSq(v) <= 0.0f) return;
  SetEye(t1 - v, v);
}
