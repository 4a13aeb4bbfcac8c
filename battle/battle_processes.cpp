#include "battle/battle_processes.h"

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

void DropNode(ISceneNode*& node) {
  if (node != nullptr) node->Release();
  node = nullptr;
}

bool ShipIsGone(classStarShip* ship) { return ship->m_lHitPoints < 1 || ship->IsRemoved(); }

}  // namespace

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

void CRotateShipProcess::QueueTurn() {
  if (m_pShip == nullptr || m_pTarget == nullptr) return;
  const LONG direction = m_pShip->GetDirectionTo(m_pTarget->GetPosition());
  if (direction >= 0 && direction <= 7) m_pShip->MakeTurnStep(direction);
}

void CRotateShipProcess::OnUpdate(LONG elapsedMs) {
  InitializeOnce();
  if (m_pShip == nullptr) return;
  if (ShipIsGone(m_pShip)) Kill();
  m_pShip->ClearMoveSteps(true);
  QueueTurn();
  if (!m_pShip->AnimateMove(static_cast<float>(elapsedMs) * 0.001f)) Kill();
}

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

void CShipDefensesProcess::OnUpdate(LONG elapsedMs) {
  InitializeOnce();
  m_fRemaining -= static_cast<float>(elapsedMs) * 0.001f;
  if (m_fRemaining <= 0.0f) Kill();
}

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
  if (m_bOnlyWhenVisible) {
    const LONG viewer = static_cast<LONG>(g_ulLocalPlayerID);
    if (m_pShip != nullptr)
      play = m_pShip->IsVisibleTo(viewer);
    else if (m_pBase != nullptr)
      play = m_pBase->IsVisibleTo(viewer);
  }
  if (!play) return;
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

bool CExplosionProcess::RefersTo(const QVObject* object) const {
  return object != nullptr && (object == m_pShip || object == m_pBase);
}

// ---- CFleetShipDieProcess ----

CFleetShipDieProcess::CFleetShipDieProcess(LONG shipId, ISceneNode* node, bool notify)
    : CProcess(PROCESS_FLEET_SHIP_DIE), m_lShipId(shipId), m_pNode(node), m_bNotify(notify) {
  HoldNode(m_pNode);
}

CFleetShipDieProcess::~CFleetShipDieProcess() { DropNode(m_pNode); }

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

void CBreakupBase::CollectFrames() {
  m_Frames.clear();
  CollectShipNodeMeshFrames(m_pNode, m_Frames);
}

void CBreakupBase::OnInitialize() {
  m_fStep = 1.0f / 30.0f;
  m_Directions.assign(m_Frames.size(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
  m_Kept.clear();
  if (m_Frames.empty()) return;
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
  if (m_fAccumulated > m_fStep && !m_Frames.empty() && m_Kept.size() == m_Frames.size()) {
    CrtStreamScope scope(g_DisplayRandom);
    D3DXMATRIX rx, ry, lift;
    D3DXMatrixRotationX(&rx, -kBreakupPi * RandomFloatInRange(0.005f, 0.01f));
    D3DXMatrixRotationY(&ry, -kBreakupPi * RandomFloatInRange(0.01f, 0.03f));
    D3DXMatrixTranslation(&lift, 0.0f, 1.0f, 0.0f);
    D3DXMATRIX& root = m_Frames[0]->CombinedMatrix;
    root = root * rx * ry * lift;
    for (std::size_t i = 1; i < m_Frames.size(); ++i) {
      D3DXMATRIX move;
      D3DXMatrixTranslation(&move, m_Directions[i].x, m_Directions[i].y, m_Directions[i].z);
      m_Kept[i] = m_Kept[i] * move;
      m_Frames[i]->CombinedMatrix = m_Kept[i];
    }
    m_fAccumulated = 0.0f;
  }
  if (Fades() && m_fTotal > 0.0f) SetShipNodeFade(m_pNode, 1.0f - m_fRemaining / m_fTotal);
}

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
    UIUpdateBattleShip(m_pShip->GetIndex(), m_bRefresh);
  }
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

void CCreateFleetBattleCombatProcess::OnInitialize() {
  if (m_pCombat != nullptr) m_pCombat->BuildNextRound();
  Kill();
}

CBattleReportProcess::CBattleReportProcess(classStarShip* ship, CFleetCombat* combat, LONG flag)
    : CProcess(PROCESS_BATTLE_REPORT), m_pShip(ship), m_pCombat(combat), m_lFlag(flag) {}

void CBattleReportProcess::OnInitialize() {
  UIShowBattleReport(m_pShip, m_pShip, m_lFlag);
  if (m_pCombat != nullptr) m_pCombat->SetEnded();
  Kill();
}

CUpdateFleetContextControlsProcess::CUpdateFleetContextControlsProcess()
    : CProcess(PROCESS_UPDATE_FLEET_CONTEXT_CONTROLS) {}

void CUpdateFleetContextControlsProcess::OnInitialize() {
  UIRefreshContextPanel(false);
  Kill();
}

SmartPtr<CProcess> CreateShipsFaceOffProcess(classStarShip* first, QVObject* second, float seconds) {
  SmartPtr<CProcess> wait(new CWaitProcess(static_cast<DWORD>(std::lround(seconds * 1000.0f))));
  auto* turns = new CCompositeProcess(PROCESS_DESTROY_SHIP);
  SmartPtr<CProcess> composite(turns);
  if (first != nullptr && !first->IsStarbase())
    turns->GetProcessManager().Attach(SmartPtr<CProcess>(new CRotateShipProcess(first, second)));
  if (second != nullptr && second->GetKind() == 0) {
    auto* ship = static_cast<classStarShip*>(second);
    if (!ship->IsStarbase())
      turns->GetProcessManager().Attach(SmartPtr<CProcess>(new CRotateShipProcess(ship, first)));
  }
  wait->AppendNext(composite);
  return wait;
}
