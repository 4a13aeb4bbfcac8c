/*
 * Plays a battle as a set of processes, each carrying one step. One-shot steps do their work in
 * OnInitialize and kill themselves there; steps that last call InitializeOnce first in OnUpdate,
 * then advance by the elapsed milliseconds and kill themselves when their time or animation runs
 * out. Shots are timed and hidden at construction, shown and aimed in OnInitialize, and taken out
 * of the scene in Kill. Break-ups copy the frame matrices at their start and move the pieces from
 * those copies. Ships, bases and combats are plain pointers, while scene nodes are held by
 * reference.
 */
#include "battle/battle_processes.h"

#include <algorithm>
#include <cmath>

#include "battle/battle_math.h"
#include "battle/battle_seams.h"
#include "battle/fleet_combat.h"
#include "battle/ship_node_access.h"
#include "core/random_range.h"
#include "core/sound_system.h"
#include "data/game_types.h"
#include "flow/generic_processes.h"
#include "flow/process_types.h"
#include "graphics/display_random.h"
#include "graphics/heading_pitch.h"
#include "graphics/weapon_fire.h"
#include "objects/asteroid_field.h"
#include "objects/starship.h"
#include "ports/ui_port.h"
#include "scene3d/frame_hierarchy.h"
#include "scene3d/scene_node.h"
#include "platform/safeguards.h"

namespace {

constexpr float kBreakupPi = 3.14159265f;

void HoldNode(ISceneNode* node) {
  if (node != nullptr) node->AddRef();
}

// Clears the caller's pointer after the release, so Kill followed by the destructor gives the
// reference back only once.
void DropNode(ISceneNode*& node) {
  if (node != nullptr) node->Release();
  node = nullptr;
}

// The ship must not be null. A ship at 0 hit points counts as gone even if it has not been marked
// as removed yet.
bool ShipIsGone(classStarShip* ship) { return ship->m_lHitPoints < 1 || ship->IsRemoved(); }

}  // namespace

// The parent lets go of the node first, while the caller's own reference still keeps it alive for
// the call. A second call finds null and does nothing, which lets Kill run again.
void HideAndDetachNode(ISceneNode*& node) {
  if (node == nullptr) return;
  node->SetHidden(true);
  if (ISceneNode* parent = node->GetParent()) parent->RemoveChild(node);
  DropNode(node);
}

// ---- CRotateShipProcess ----

CRotateShipProcess::CRotateShipProcess(classStarShip* ship, QVObject* target)
    : CProcess(PROCESS_ROTATE_SHIP), m_pShip(ship), m_pTarget(target) {
  QueueTurn();
}

// Only directions 0 to 7 make a turn step; another result from GetDirectionTo, or a missing ship
// or target, queues nothing.
void CRotateShipProcess::QueueTurn() {
  if (m_pShip == nullptr || m_pTarget == nullptr) return;
  const LONG direction = m_pShip->GetDirectionTo(m_pTarget->GetPosition());
  if (direction >= 0 && direction <= 7) m_pShip->MakeTurnStep(direction);
}

// Drops the steps queued before and works out the direction again on each update, so the turn
// follows the target's present position. The process ends when AnimateMove reports that nothing is
// left to animate.
void CRotateShipProcess::OnUpdate(LONG elapsedMs) {
  InitializeOnce();
  if (m_pShip == nullptr) return;
  if (ShipIsGone(m_pShip)) Kill();
  m_pShip->ClearMoveSteps(true);
  QueueTurn();
  if (!m_pShip->AnimateMove(static_cast<float>(elapsedMs) * 0.001f)) Kill();
}

// The target counts as well as the ship, because each update reads its position. The null test
// keeps a null object from matching a missing target.
bool CRotateShipProcess::RefersTo(const QVObject* object) const {
  return object != nullptr && (object == m_pShip || object == m_pTarget);
}

// ---- CDestroyShipProcess ----

CDestroyShipProcess::CDestroyShipProcess(classStarShip* ship)
    : CProcess(PROCESS_DESTROY_SHIP), m_pShip(ship) {}

void CDestroyShipProcess::OnInitialize() {
  if (m_pShip != nullptr) m_pShip->Destroy(1);
  Kill();
}

// ---- CApplyDamageProcess ----

CApplyDamageProcess::CApplyDamageProcess(classStarShip* ship, LONG damage, ISceneNode* node, short hardpoint,
                                         bool flag)
    : CProcess(PROCESS_APPLY_DAMAGE),
      m_pShip(ship),
      m_lDamage(damage),
      m_pNode(node),
      m_sHardpoint(hardpoint),
      m_bFlag(flag) {
  HoldNode(m_pNode);
}

CApplyDamageProcess::~CApplyDamageProcess() { DropNode(m_pNode); }

// The whole damage is reported once, then spread over effects. With damage 5 and a hard point, the
// first effect leaves 3 and the loop runs at 3 and 1, three effects in all; without a hard point
// it runs at 5, 3 and 1, again three. A hard point gets its effect even at damage 0.
void CApplyDamageProcess::OnInitialize() {
  if (m_pShip != nullptr) {
    UIDamageBattleShip(m_pShip->GetIndex(), m_lDamage);
    // One effect per two points of damage, the first at the hard point hit.
    LONG left = m_lDamage;
    if (m_sHardpoint >= 0) {
      AddBattleDamageEffect(m_pShip, m_pNode, m_sHardpoint, m_bFlag);
      left -= 2;
    }
    for (; left > 0; left -= 2) AddBattleDamageEffect(m_pShip, m_pNode, -1, m_bFlag);
  }
  Kill();
  // The effects are placed by now, so the node is released here and need not wait for the
  // destructor.
  DropNode(m_pNode);
}

bool CApplyDamageProcess::RefersTo(const QVObject* object) const {
  return object != nullptr && object == m_pShip;
}

// ---- CShipDefensesProcess ----

CShipDefensesProcess::CShipDefensesProcess(ISceneNode* node, float seconds)
    : CProcess(PROCESS_SHIP_DEFENSES), m_pNode(node), m_fRemaining(seconds) {
  HoldNode(m_pNode);
}

CShipDefensesProcess::~CShipDefensesProcess() { DropNode(m_pNode); }

void CShipDefensesProcess::OnInitialize() {
  if (m_pNode == nullptr) return;
  m_pNode->SetHidden(false);
  SetNodeDisplayFlag(m_pNode, false);
}

// The time starts to run at the first update, not at construction, so a sphere that waits in a
// chain still gets its full span. With zero seconds it is shown and removed in the same update.
void CShipDefensesProcess::OnUpdate(LONG elapsedMs) {
  InitializeOnce();
  m_fRemaining -= static_cast<float>(elapsedMs) * 0.001f;
  if (m_fRemaining <= 0.0f) Kill();
}

// The node goes before the base class ends the process, so the sphere leaves the scene whether its
// time ran out or something else killed it.
void CShipDefensesProcess::Kill() {
  HideAndDetachNode(m_pNode);
  CProcess::Kill();
}

// ---- CExplosionProcess ----

CExplosionProcess::CExplosionProcess(ISceneNode* node, const char* sound, float seconds, bool onlyWhenVisible,
                                     classStarShip* ship)
    : CProcess(PROCESS_EXPLOSION),
      m_pNode(node),
      m_sound(sound != nullptr ? sound : ""),
      m_fRemaining(seconds),
      m_bOnlyWhenVisible(onlyWhenVisible),
      m_pShip(ship) {
  HoldNode(m_pNode);
}

// Differs from the ship's constructor only in the object asked about visibility; m_pShip stays
// null, and OnInitialize picks whichever pointer is set.
CExplosionProcess::CExplosionProcess(ISceneNode* node, const char* sound, float seconds, bool onlyWhenVisible,
                                     CAsteroidFieldMiningBase* base)
    : CProcess(PROCESS_EXPLOSION),
      m_pNode(node),
      m_sound(sound != nullptr ? sound : ""),
      m_fRemaining(seconds),
      m_bOnlyWhenVisible(onlyWhenVisible),
      m_pBase(base) {
  HoldNode(m_pNode);
}

CExplosionProcess::~CExplosionProcess() { DropNode(m_pNode); }

void CExplosionProcess::OnInitialize() {
  if (m_pNode != nullptr) {
    m_pNode->SetHidden(false);
    m_pNode->SetPaused(false);
  }
  if (m_sound.empty()) return;
  bool play = !m_bOnlyWhenVisible;
  // Visibility is judged for the local player, and only for the sound; the node was already shown
  // above. With the flag set but neither a ship nor a base, play stays false and the explosion is
  // silent.
  if (m_bOnlyWhenVisible) {
    const LONG viewer = static_cast<LONG>(g_ulLocalPlayerID);
    if (m_pShip != nullptr)
      play = m_pShip->IsVisibleTo(viewer);
    else if (m_pBase != nullptr)
      play = m_pBase->IsVisibleTo(viewer);
  }
  if (!play) return;
  // Set before the sound system is looked at, so it records the decision to play even when there
  // is no sound system.
  m_bPlayed = true;
  if (g_pSoundSystem != nullptr) g_pSoundSystem->Play(m_sound.c_str());
}

void CExplosionProcess::OnUpdate(LONG elapsedMs) {
  InitializeOnce();
  m_fRemaining -= static_cast<float>(elapsedMs) * 0.001f;
  if (m_fRemaining <= 0.0f) Kill();
}

void CExplosionProcess::Kill() {
  HideAndDetachNode(m_pNode);
  CProcess::Kill();
}

// One of the two pointers is null, or both are, so without the null test a null object would match
// this process.
bool CExplosionProcess::RefersTo(const QVObject* object) const {
  return object != nullptr && (object == m_pShip || object == m_pBase);
}

// ---- Weapon fire ----

namespace {

// Turns the frame numbers from GetIds into seconds: frame 45 is reached at 1.5 s.
constexpr float kFireFramesPerSecond = 30.0f;

// Takes the point as a position, translation included, and reads the node's world matrix at the
// time of the call, so the result is good for that moment only.
D3DXVECTOR3 FireTransformPoint(const D3DXVECTOR3& point, ISceneNode* node) {
  D3DXMATRIX world;
  node->GetWorldMatrix(&world);
  D3DXVECTOR3 out;
  D3DXVec3TransformCoord(&out, &point, &world);
  return out;
}

float FireDistance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  const D3DXVECTOR3 d = b - a;
  return std::sqrt(BattleLengthSq(d));
}

// Points the shot's node from `from` toward `to`: rotation Z (pitch) x
// rotation Y (-yaw) x translation (from).
void AimFireNode(ISceneNode* node, const D3DXVECTOR3& from, const D3DXVECTOR3& to) {
  float yaw = 0.0f, pitch = 0.0f;
  HeadingPitchTo(from, to, yaw, pitch);
  D3DXMATRIX rz, ry, t;
  D3DXMatrixRotationZ(&rz, pitch);
  D3DXMatrixRotationY(&ry, -yaw);
  D3DXMatrixTranslation(&t, from.x, from.y, from.z);
  // D3DX matrices apply from left to right: the shot is pitched and turned about its own origin,
  // then moved to its start. With the translation first, the rotations would swing it around the
  // world's origin.
  const D3DXMATRIX local = rz * ry * t;
  node->SetLocalMatrix(&local);
}

void PlayFireSound(const std::string& sound) {
  if (!sound.empty() && g_pSoundSystem != nullptr) g_pSoundSystem->Play(sound.c_str());
}

}  // namespace

// Gives null for a null node and for a node without the interface, so callers test the result. The
// pointer must not be used after the node is released; the processes here ask again on each call
// instead of storing it.
CWeaponFire* WeaponFireOfNode(ISceneNode* node) {
  void* found = nullptr;
  if (node == nullptr || !node->QueryInterface(IID_IWeaponFire, &found) || found == nullptr) return nullptr;
  auto* fire = static_cast<CWeaponFire*>(found);
  // Borrowed: the caller holds the node.
  fire->Release();
  return fire;
}

CGenericFireWeaponProcess::CGenericFireWeaponProcess(ISceneNode* node, const D3DXVECTOR3& start,
                                                     const D3DXVECTOR3& end, const char* sound,
                                                     ISceneNode* endNode)
    : CProcess(PROCESS_FIRE_WEAPON),
      m_pNode(node),
      m_Start(start),
      m_End(end),
      m_fDistance(FireDistance(start, end)),
      m_sound(sound != nullptr ? sound : ""),
      m_pEndNode(endNode) {
  HoldNode(m_pNode);
  HoldNode(m_pEndNode);
  if (CWeaponFire* fire = WeaponFireOfNode(m_pNode)) {
    DWORD total = 0;
    fire->GetIds(nullptr, nullptr, &total);
    fire->SetEndTime(static_cast<float>(total) / kFireFramesPerSecond);
  }
  if (m_pNode != nullptr) {
    // Hidden until OnInitialize, so a shot that waits its turn in a chain is not seen early.
    m_pNode->SetHidden(true);
    SetNodeDisplayFlag(m_pNode, true);
  }
}

CGenericFireWeaponProcess::~CGenericFireWeaponProcess() {
  DropNode(m_pNode);
  DropNode(m_pEndNode);
}

// Works out the end again on each call, so a shot with an end node follows that node, while the
// start stays fixed. The length is set along with the aim, as the distance to a moving end changes
// too.
void CGenericFireWeaponProcess::Place() {
  if (m_pNode == nullptr) return;
  const D3DXVECTOR3 end = m_pEndNode != nullptr ? FireTransformPoint(m_End, m_pEndNode) : m_End;
  if (CWeaponFire* fire = WeaponFireOfNode(m_pNode)) fire->SetLength(FireDistance(m_Start, end));
  AimFireNode(m_pNode, m_Start, end);
}

void CGenericFireWeaponProcess::OnInitialize() {
  PlayFireSound(m_sound);
  if (m_pNode == nullptr) return;
  if (CWeaponFire* fire = WeaponFireOfNode(m_pNode)) fire->SetLength(m_fDistance);
  m_pNode->SetHidden(false);
  SetNodeDisplayFlag(m_pNode, false);
  Place();
}

void CGenericFireWeaponProcess::OnUpdate(LONG elapsedMs) {
  InitializeOnce();
  m_fTime += static_cast<float>(elapsedMs) * 0.001f;
  CWeaponFire* fire = WeaponFireOfNode(m_pNode);
  // A node without a weapon fire can't report that it is done, so only the time limit ends it.
  if ((fire != nullptr && fire->IsDone()) || m_fTime > kLongestShot || m_pNode == nullptr) {
    Kill();
    return;
  }
  Place();
}

void CGenericFireWeaponProcess::Kill() {
  HideAndDetachNode(m_pNode);
  DropNode(m_pEndNode);
  CProcess::Kill();
}

CFireWeaponProcess::CFireWeaponProcess(ISceneNode* node, const D3DXVECTOR3& p, const D3DXVECTOR3& q,
                                       const D3DXVECTOR3& r, const D3DXVECTOR3& muzzleOffset,
                                       const D3DXVECTOR3& targetOffset, bool tracking, LONG fireKind,
                                       ISceneNode* shooter, ISceneNode* target, const char* sound,
                                       bool fixedTarget)
    : CProcess(PROCESS_FIRE_WEAPON),
      m_pNode(node),
      m_P(p),
      m_Q(q),
      m_R(r),
      m_MuzzleOffset(muzzleOffset),
      m_TargetOffset(targetOffset),
      m_bTracking(tracking),
      m_lKind(fireKind),
      m_pShooter(shooter),
      m_pTarget(target),
      m_sound(sound != nullptr ? sound : ""),
      m_bFixedTarget(fixedTarget) {
  HoldNode(m_pNode);
  HoldNode(m_pShooter);
  HoldNode(m_pTarget);
  const float b = FireDistance(p, q);
  const float c = FireDistance(q, r);
  // A shot of no length arrives at once, its impact at its end.
  if (b > 0.0f) {
    // With q 100 from the muzzle and r 20 short of it, the impact shows at 1 - 20/100 = 0.8 of the
    // way, and the travel time is (100 - 20) x 0.01 = 0.8 s. Kind 1 takes 1 s at any distance.
    // When b is 0 the division is skipped and the defaults stay: travel 0, fraction 1.
    m_fImpactFraction = 1.0f - c / b;
    m_fTravel = fireKind == 1 ? 1.0f : (b - c) * 0.01f;
  }
  if (CWeaponFire* fire = WeaponFireOfNode(m_pNode)) {
    SetNodeDisplayFlag(m_pNode, true);
    m_pNode->SetHidden(true);
    DWORD launch = 0, impact = 0, total = 0;
    fire->GetIds(&launch, &impact, &total);
    const float d = m_fImpactFraction;
    // The end frame lies between launch and impact by the impact fraction. With launch 10, impact
    // 40 and total 60, a fraction of 0.8 ends at frame 34, about 1.13 s. A fraction of 1 adds the
    // 20 frames after the impact and ends at frame 60, 2 s; the test against 0.9999 leaves room
    // for rounding.
    float frame = static_cast<float>(launch) + d * (static_cast<float>(impact) - static_cast<float>(launch));
    if (d > 0.9999f) frame += static_cast<float>(total) - static_cast<float>(impact);
    fire->SetEndTime(frame / kFireFramesPerSecond);
  }
}

CFireWeaponProcess::~CFireWeaponProcess() {
  DropNode(m_pNode);
  DropNode(m_pShooter);
  DropNode(m_pTarget);
}

// Until OnInitialize has run, the whole travel time is left, however long the shot has waited in a
// chain. Afterwards a travel of 0.8 s with 0.5 s gone gives 0.3, and a late shot gives 0.
float CFireWeaponProcess::GetRemainingTime() const {
  return std::max(0.0f, m_fTravel - (m_bStarted ? m_fTime : 0.0f));
}

// Finds the muzzle and the target point, fits the model's length to the distance between them and
// aims the node. A missing shooter or target node falls back to the fixed points m_P and m_Q.
void CFireWeaponProcess::Place() {
  if (m_pNode == nullptr) return;
  CWeaponFire* fire = WeaponFireOfNode(m_pNode);
  // (1) The muzzle; a missile keeps the point it left from.
  if (!(m_lKind == 2 && m_bPlaced))
    m_Muzzle = m_pShooter != nullptr ? FireTransformPoint(m_MuzzleOffset, m_pShooter) : m_P;
  m_bPlaced = true;
  // (2) The target point.
  D3DXVECTOR3 target = m_pTarget != nullptr ? FireTransformPoint(m_TargetOffset, m_pTarget) : m_Q;
  if (m_bTracking && m_lKind == 0) {
    // Read before SetLength replaces it: OnInitialize set it to the distance from m_P to m_Q, the
    // length the shot was planned for. If that was 100 and the predicted distance is 150, the
    // speed becomes 1.5. A length of 0 leaves the speed alone, which also avoids a division by
    // zero.
    const float before = fire != nullptr ? fire->GetLength() : 0.0f;
    CFleetCombat* combat = GetPlayingFleetCombat();
    if (!m_bFixedTarget && combat != nullptr && m_pTarget != nullptr) {
      // Aimed where the target will be when the shot arrives.
      D3DXVECTOR3 position(0.0f, 0.0f, 0.0f), direction(0.0f, 0.0f, 1.0f);
      // The travel time is scaled by the playback speed before it is added to the combat's clock:
      // at speed 2, a shot of 0.8 s looks 1.6 ahead.
      combat->PredictNodePosition(m_pTarget, combat->GetClock() + combat->GetSpeed() * m_fTravel, &position,
                                  &direction);
      float heading = 0.0f, unusedPitch = 0.0f;
      HeadingPitchTo(D3DXVECTOR3(0.0f, 0.0f, 0.0f), direction, heading, unusedPitch);
      D3DXMATRIX ry, rz, t;
      D3DXMatrixRotationY(&ry, -heading - 4.712389f);
      // Rounding can leave a unit vector's y a little over 1, and asin would then give NaN and
      // spoil the whole matrix; the clamp prevents that.
      D3DXMatrixRotationZ(&rz, std::asin(std::clamp(direction.y, -1.0f, 1.0f)));
      D3DXMatrixTranslation(&t, position.x, position.y, position.z);
      // Stands in for the target's world matrix at the predicted time, so the offset in the
      // target's space lands on the same spot of the hull, turned first and then moved.
      const D3DXMATRIX m = ry * rz * t;
      D3DXVec3TransformCoord(&target, &m_TargetOffset, &m);
    }
    const float length = FireDistance(m_Muzzle, target);
    if (fire != nullptr) {
      fire->SetLength(length);
      // The animation keeps its duration over the new length.
      if (before > 0.0f) fire->SetSpeed(length / before);
    }
  } else if (fire != nullptr) {
    fire->SetLength(FireDistance(m_Muzzle, target));
  }
  // (3) Aim.
  AimFireNode(m_pNode, m_Muzzle, target);
}

void CFireWeaponProcess::OnInitialize() {
  PlayFireSound(m_sound);
  m_fTime = 0.0f;
  // From here GetRemainingTime counts down with m_fTime.
  m_bStarted = true;
  if (m_pNode == nullptr) return;
  // Must come before Place, which reads this length as the old one when it corrects a mass
  // driver's speed.
  if (CWeaponFire* fire = WeaponFireOfNode(m_pNode)) fire->SetLength(FireDistance(m_P, m_Q));
  m_pNode->SetHidden(false);
  SetNodeDisplayFlag(m_pNode, false);
  Place();
}

void CFireWeaponProcess::OnUpdate(LONG elapsedMs) {
  InitializeOnce();
  m_fTime += static_cast<float>(elapsedMs) * 0.001f;
  CWeaponFire* fire = WeaponFireOfNode(m_pNode);
  // A node that never reports done (its model did not load) goes after the
  // longest time a shot may take, so what waits for it still comes.
  if (m_pNode == nullptr || (fire != nullptr && fire->IsDone()) || m_fTime > kLongestShot) {
    Kill();
    return;
  }
  // Kind 0 is left out, so its prediction and speed change happen once, in OnInitialize. Beams and
  // missiles need both nodes to follow; with one missing, the shot stays as it was first placed.
  if (m_bTracking && (m_lKind == 1 || m_lKind == 2) && m_pShooter != nullptr && m_pTarget != nullptr) Place();
}

// Lets go of both ships' nodes as well, so GetShotTarget returns null once the shot has ended.
void CFireWeaponProcess::Kill() {
  HideAndDetachNode(m_pNode);
  DropNode(m_pShooter);
  DropNode(m_pTarget);
  CProcess::Kill();
}

// ---- CFleetShipDieProcess ----

CFleetShipDieProcess::CFleetShipDieProcess(LONG shipId, ISceneNode* node, bool notify)
    : CProcess(PROCESS_FLEET_SHIP_DIE), m_lShipId(shipId), m_pNode(node), m_bNotify(notify) {
  HoldNode(m_pNode);
}

CFleetShipDieProcess::~CFleetShipDieProcess() { DropNode(m_pNode); }

// The node is only hidden and stays with its parent, unlike the nodes of shots and explosions; the
// reference held here is released in the destructor.
void CFleetShipDieProcess::OnInitialize() {
  if (m_pNode != nullptr) m_pNode->SetHidden(true);
  if (m_bNotify) GetUiPort().SendMapMessage(1028, static_cast<DWORD>(m_lShipId), nullptr);
  Kill();
}

// ---- Break-ups ----

CBreakupBase::CBreakupBase(LONG type, ISceneNode* node, float seconds)
    : CProcess(type), m_pNode(node), m_fRemaining(seconds), m_fTotal(seconds) {
  HoldNode(m_pNode);
  CollectFrames();
}

CBreakupBase::~CBreakupBase() { DropNode(m_pNode); }

// Clears the list first, so a second call does not double it. The frame pointers belong to the
// node, and m_Directions and m_Kept are matched to them by index, so a new collection must give
// the same frames in the same order for the motion to carry on correctly.
void CBreakupBase::CollectFrames() {
  m_Frames.clear();
  CollectShipNodeMeshFrames(m_pNode, m_Frames);
}

// Frame 0 is taken as the root, and each other frame gets a unit direction away from it. A piece
// at (3, 0, 4) from the root has distance 5 and flies along (0.6, 0, 0.8). The root's own
// direction stays zero and is not used.
void CBreakupBase::OnInitialize() {
  m_fStep = 1.0f / 30.0f;
  m_Directions.assign(m_Frames.size(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
  m_Kept.clear();
  if (m_Frames.empty()) return;
  // The fourth row of a D3DX matrix holds its translation, so these three values are the root's
  // position.
  const D3DXMATRIX& root = m_Frames[0]->CombinedMatrix;
  const D3DXVECTOR3 origin(root._41, root._42, root._43);
  for (std::size_t i = 0; i < m_Frames.size(); ++i) {
    const D3DXMATRIX& m = m_Frames[i]->CombinedMatrix;
    m_Kept.push_back(m);
    if (i == 0) continue;
    D3DXVECTOR3 d = D3DXVECTOR3(m._41, m._42, m._43) - origin;
    // A piece at the root's own place flies upward.
    if (BattleLengthSq(d) > 0.0f)
      D3DXVec3Normalize(&d, &d);
    else
      d = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    m_Directions[i] = d;
  }
}

void CBreakupBase::OnUpdate(LONG elapsedMs) {
  InitializeOnce();
  const float t = static_cast<float>(elapsedMs) * 0.001f;
  m_fRemaining -= t;
  if (m_fRemaining <= 0.0f) {
    Kill();
    return;
  }
  m_fAccumulated += t;
  // At most one step is made per update, and the accumulated time then restarts from zero. With
  // updates of 16 ms the sums are 16, 32 and 48 ms, so the pieces move on every third update; a
  // single update of 100 ms also moves them just once. The size check keeps the index into m_Kept
  // and m_Directions in range.
  if (m_fAccumulated > m_fStep && !m_Frames.empty() && m_Kept.size() == m_Frames.size()) {
    CrtStreamScope scope(g_DisplayRandom);
    D3DXMATRIX rx, ry, lift;
    // Each step turns the root by 0.9 to 1.8 degrees about X and by 1.8 to 5.4 degrees about Y,
    // then lifts it by one unit.
    D3DXMatrixRotationX(&rx, -kBreakupPi * RandomFloatInRange(0.005f, 0.01f));
    D3DXMatrixRotationY(&ry, -kBreakupPi * RandomFloatInRange(0.01f, 0.03f));
    D3DXMatrixTranslation(&lift, 0.0f, 1.0f, 0.0f);
    D3DXMATRIX& root = m_Frames[0]->CombinedMatrix;
    root = root * rx * ry * lift;
    for (std::size_t i = 1; i < m_Frames.size(); ++i) {
      D3DXMATRIX move;
      D3DXMatrixTranslation(&move, m_Directions[i].x, m_Directions[i].y, m_Directions[i].z);
      // Each piece moves one unit per step, summed up in m_Kept and then written over the frame. A
      // CombinedMatrix changed elsewhere between steps therefore can't pull a piece back.
      m_Kept[i] = m_Kept[i] * move;
      m_Frames[i]->CombinedMatrix = m_Kept[i];
    }
    m_fAccumulated = 0.0f;
  }
  // Runs on every update, not just on motion steps, so the fade is smooth. With a total of 2 s and
  // 0.5 s left, the value is 1 - 0.5/2 = 0.75.
  if (Fades() && m_fTotal > 0.0f) SetShipNodeFade(m_pNode, 1.0f - m_fRemaining / m_fTotal);
}

// Forgets the frame pointers at once, while the node is still held; its reference goes in the
// destructor. The node is neither hidden nor detached here.
void CBreakupBase::Kill() {
  m_Frames.clear();
  m_Directions.clear();
  m_Kept.clear();
  CProcess::Kill();
}

CShipBreakupProcess::CShipBreakupProcess(classStarShip* ship, ISceneNode* node, float seconds, bool refresh)
    : CBreakupBase(PROCESS_SHIP_BREAKUP, node, seconds), m_pShip(ship), m_bRefresh(refresh) {}

void CShipBreakupProcess::OnInitialize() {
  if (m_pShip != nullptr) {
    ClearBattleDamageEffects(m_pShip);
    // The graphic is gone: its engines stop (a replay gives it new ones).
    UIRemoveBattleShipEmitters(m_pNode);
    UIUpdateBattleShip(m_pShip->GetIndex(), m_bRefresh);
  }
  // Runs last, so the matrices are copied after the ship's effects and emitters are gone and its
  // view has been updated. It also runs without a ship, so the pieces still fly apart.
  CBreakupBase::OnInitialize();
}

bool CShipBreakupProcess::RefersTo(const QVObject* object) const {
  return object != nullptr && object == m_pShip;
}

CAsteroidFieldMiningBaseBreakupProcess::CAsteroidFieldMiningBaseBreakupProcess(ISceneNode* node,
                                                                               float seconds)
    : CBreakupBase(PROCESS_MINING_BASE_BREAKUP, node, seconds) {}

// ---- Battle window steps ----

CAddFleetBattleMessageToMarqueeProcess::CAddFleetBattleMessageToMarqueeProcess(classStarShip* attacker,
                                                                               classStarShip* defender,
                                                                               LONG damage, bool destroyed,
                                                                               bool beam, bool massDriver,
                                                                               bool missile)
    : CProcess(PROCESS_BATTLE_MARQUEE_MESSAGE),
      m_pAttacker(attacker),
      m_pDefender(defender),
      m_lDamage(damage),
      m_bDestroyed(destroyed),
      m_bBeam(beam),
      m_bMassDriver(massDriver),
      m_bMissile(missile) {}

void CAddFleetBattleMessageToMarqueeProcess::OnInitialize() {
  UIAddCombatLogEntry(m_pAttacker, m_pDefender, m_lDamage, m_bDestroyed, m_bBeam, m_bMassDriver, m_bMissile);
  Kill();
}

CCreateFleetBattleCombatProcess::CCreateFleetBattleCombatProcess(CFleetCombat* combat)
    : CProcess(PROCESS_CREATE_FLEET_BATTLE_COMBAT), m_pCombat(combat) {}

// The round is built when this step's turn comes, not when the step is created, so it starts from
// the state that the steps before it left behind.
void CCreateFleetBattleCombatProcess::OnInitialize() {
  if (m_pCombat != nullptr) m_pCombat->BuildNextRound();
  Kill();
}

CBattleReportProcess::CBattleReportProcess(classStarShip* ship, CFleetCombat* combat, LONG flag)
    : CProcess(PROCESS_BATTLE_REPORT), m_pShip(ship), m_pCombat(combat), m_lFlag(flag) {}

void CBattleReportProcess::OnInitialize() {
  UIShowBattleReport(m_pShip, m_pShip, m_lFlag);
  // The combat is marked as ended only after the report has been requested; without a combat, the
  // report alone is shown.
  if (m_pCombat != nullptr) m_pCombat->SetEnded();
  Kill();
}

CUpdateFleetContextControlsProcess::CUpdateFleetContextControlsProcess()
    : CProcess(PROCESS_UPDATE_FLEET_CONTEXT_CONTROLS) {}

void CUpdateFleetContextControlsProcess::OnInitialize() {
  UIRefreshContextPanel(false);
  Kill();
}

// The wait takes whole milliseconds, so 1.5 s becomes 1500. Both turns go into one composite with
// its own process manager, which lets the ships turn side by side and not one after the other. The
// raw pointer turns stays valid because the smart pointer composite owns the object. With no ship
// able to turn, the composite is simply empty.
SmartPtr<CProcess> CreateShipsFaceOffProcess(classStarShip* first, QVObject* second, float seconds) {
  SmartPtr<CProcess> wait(new CWaitProcess(static_cast<DWORD>(std::lround(seconds * 1000.0f))));
  auto* turns = new CCompositeProcess(PROCESS_DESTROY_SHIP);
  SmartPtr<CProcess> composite(turns);
  if (first != nullptr && !first->IsStarbase())
    turns->GetProcessManager().Attach(SmartPtr<CProcess>(new CRotateShipProcess(first, second)));
  // The kind must be checked before the cast, as the target may be an object other than a ship;
  // such a target is faced but does not turn itself.
  if (second != nullptr && second->GetKind() == 0) {
    auto* ship = static_cast<classStarShip*>(second);
    if (!ship->IsStarbase())
      turns->GetProcessManager().Attach(SmartPtr<CProcess>(new CRotateShipProcess(ship, first)));
  }
  wait->AppendNext(composite);
  return wait;
}
