// The ground invasion's units and forces.
#include "battle/ground_units.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "battle/effect_builders.h"
#include "flow/process_manager.h"
#include "flow/process_types.h"
#include "graphics/display_random.h"
#include "graphics/overlay_graphic.h"
#include "graphics/ship_hardpoints.h"
#include "platform/crt_rand.h"
#include "platform/files.h"
#include "scene3d/bound_box.h"
#include "scene3d/scene.h"
#include "ui/flow/interface_processes.h"
#include "platform/safeguards.h"

namespace {

// Shots are silent once this many processes run.
constexpr LONG kGroundShotSoundLimit = 30;

std::atomic<ULONG> g_groundUnitsMade{0};

SmartPtr<CProcess> BattleGroundShot(IScene* scene, const char* weaponModel, const char* explosionTexture,
                                    const char* attackSound, const char* explosionSound,
                                    const D3DXVECTOR3& start, const D3DXVECTOR3& end, bool weaponFlag,
                                    ISceneNode* target, LONG weaponValue) {
  return CreateGenericFireWeaponProcess(scene, weaponModel, explosionTexture, attackSound, explosionSound,
                                        start, end, weaponFlag, 100.0f, target, -1,
                                        static_cast<float>(weaponValue), 1, 30, 30);
}

GroundShotMaker& ShotMaker() {
  static GroundShotMaker maker = &BattleGroundShot;
  return maker;
}

// The top byte is alpha, yet D3DXCOLOR takes it last: 0xFF800000 becomes red 128/255, about 0.502,
// green 0, blue 0, alpha 1.
D3DXCOLOR GroundColour(DWORD argb) {
  return D3DXCOLOR(static_cast<float>(argb >> 16 & 0xFF) / 255.0f,
                   static_cast<float>(argb >> 8 & 0xFF) / 255.0f, static_cast<float>(argb & 0xFF) / 255.0f,
                   static_cast<float>(argb >> 24 & 0xFF) / 255.0f);
}

D3DXVECTOR3 GroundTranslationOf(const D3DXMATRIX& m) { return D3DXVECTOR3(m._41, m._42, m._43); }

// A draw of 0 .. n-1 from the calling stream.
int GroundDraw(int n) {
  // A count of zero or less returns 0 without using up a draw; the unsigned casts keep the
  // remainder from going negative.
  return n > 0 ? static_cast<int>(static_cast<unsigned>(crt_rand()) % static_cast<unsigned>(n)) : 0;
}

}  // namespace

std::string GroundShadowFileName(const char* modelFile) {
  // Only the file's own name: a path's leading "./" must not take it all.
  std::string name = modelFile != nullptr ? modelFile : "";
  // Folders go before the dot search, then everything from the first dot: "./units/tank.v2.x"
  // gives "tank_Shadow.png", and null gives "_Shadow.png".
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) name.erase(dot);
  return name + "_Shadow.png";
}

void SetGroundShotMaker(GroundShotMaker maker) { ShotMaker() = maker != nullptr ? maker : &BattleGroundShot; }

// ---- CGroundUnit ----

CGroundUnit::CGroundUnit() : m_ulSerial(g_groundUnitsMade.fetch_add(1) + 1) {}

CGroundUnit::~CGroundUnit() { ReleaseModel(); }

ULONG CGroundUnit::GetMadeCount() { return g_groundUnitsMade.load(); }

ULONG CGroundUnit::AddRef() { return ++m_ulRefCount; }

ULONG CGroundUnit::Release() {
  // The count starts at 0 and is not driven below it. The result is kept in a local because the
  // member is gone after the delete.
  const ULONG left = m_ulRefCount > 0 ? --m_ulRefCount : 0;
  if (left == 0) delete this;
  return left;
}

void CGroundUnit::ReleaseModel() {
  // The shadow is a child of the model, so it is detached first. Each node leaves its parent
  // before the unit drops its own reference, which keeps the pointer usable during RemoveChild.
  if (m_pShadow != nullptr) {
    if (ISceneNode* parent = m_pShadow->GetParent(); parent != nullptr) parent->RemoveChild(m_pShadow);
    m_pShadow->Release();
    m_pShadow = nullptr;
  }
  if (m_pModel != nullptr) {
    if (ISceneNode* parent = m_pModel->GetParent(); parent != nullptr) parent->RemoveChild(m_pModel);
    m_pModel->Release();
    m_pModel = nullptr;
  }
  m_MuzzleFrames.clear();
  m_HitFrames.clear();
}

HRESULT CGroundUnit::Create(IScene* scene, GroundForce* ownForce, const char* modelFile, float angle,
                            float scale, const D3DXVECTOR3& position, const D3DXCOLOR& colour,
                            DWORD hitPoints) {
  m_pOwnForce = ownForce;
  // The old model goes before the scene is checked, so a null scene leaves the unit without a
  // model; SetPosition, Update and SetColors return early in that case.
  ReleaseModel();
  if (scene == nullptr) return E_INVALIDARG;
  m_pModel = new CShipGraphic;
  m_pModel->AddRef();
  m_pModel->Init(scene);
  m_pModel->SetConfiguration("", modelFile != nullptr ? modelFile : "");
  m_pModel->SetLightColor(&colour);
  m_pModel->SetAmbientColor(&colour);
  m_pModel->CloneFrames();
  RefreshFrames();

  // The units right of x = 0 face the other way.
  D3DXVECTOR3 light(1.0f, -1.0f, 0.5f);
  if (position.x > 0.0f) {
    light = D3DXVECTOR3(-1.0f, -1.0f, 0.5f);
    // An angle of 0 passed for a unit at x = 5 becomes -π, and the light's x direction is mirrored
    // with it.
    angle -= D3DX_PI;
  }
  m_pModel->SetLightDirection(&light);
  m_vPosition = position;
  MakeShadow(scene, modelFile, angle, scale);

  scene->AddNode(m_pModel);
  D3DXMATRIX local;
  D3DXMatrixScaling(&local, scale, scale, scale);
  if (angle != 0.0f) {
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, angle);
    local = local * turn;
  }
  m_pModel->SetLocalMatrix(&local);
  SetPosition(position);
  if (m_nState == kGroundUnitRunning || m_nState == kGroundUnitNew) {
    m_nState = kGroundUnitIdle;
    // While this is in scope the draws come from the display stream and leave the resolver's
    // alone. The start phase runs from 0 to 0.9999, so a crowd does not move in step.
    CrtStreamScope display(g_DisplayRandom);
    m_pModel->PlayAnimation("Idle", false, static_cast<float>(GroundDraw(10000)) * 0.0001f, 0.1f * m_fSpeed);
  }
  m_ulHitPoints = hitPoints;
  return S_OK;
}

void CGroundUnit::MakeShadow(IScene* scene, const char* modelFile, float angle, float scale) {
  const std::string shadow = std::string("./gfx/Models/") + GroundShadowFileName(modelFile);
  if (!plat::PathExists(shadow)) return;
  CBoundBox box;
  m_pModel->GetBounds(&box);
  const float width = box.IsEmpty() ? 0.0f : box.Range(0);
  const float depth = box.IsEmpty() ? 0.0f : box.Range(2);
  auto* overlay = new COverlayGraphic();
  overlay->AddRef();
  overlay->SetSize(static_cast<int>(width), static_cast<int>(depth));
  overlay->Build(scene, 255, 255, 255, 255);
  overlay->SetImages(shadow, "", "", "");
  D3DXMATRIX s, t, r;
  D3DXMatrixScaling(&s, scale, scale, scale);
  D3DXMatrixTranslation(&t, -width / 2.0f, 0.0f, -depth / 2.0f);
  // Create has already taken π off the angle of a right-hand unit. For a passed angle of 0 the
  // left side gets +π and the right -π, the same orientation.
  D3DXMatrixRotationY(&r, m_vPosition.x > 0.0f ? angle : angle + D3DX_PI);
  // With row vectors the leftmost matrix acts first: scale, then shift by half the width and
  // depth, then turn about the shifted origin.
  const D3DXMATRIX local = s * t * r;
  overlay->SetLocalMatrix(&local);
  m_pModel->AddChild(overlay);
  m_pShadow = overlay;
}

void CGroundUnit::SetWeapon(const char* weaponModel, const char* attackSound, const char* explosionTexture,
                            const char* explosionSound, BYTE weaponFlag, LONG weaponValue) {
  m_strWeaponModel = weaponModel != nullptr ? weaponModel : "";
  m_strAttackSound = attackSound != nullptr ? attackSound : "";
  m_strExplosionTexture = explosionTexture != nullptr ? explosionTexture : "";
  m_strExplosionSound = explosionSound != nullptr ? explosionSound : "";
  m_bWeaponFlag = weaponFlag;
  m_lWeaponValue = weaponValue;
}

void CGroundUnit::SetPosition(const D3DXVECTOR3& position) {
  if (m_pModel == nullptr) return;
  // Only the translation changes; scale and turn survive. m_vPosition is left alone and goes on
  // telling which side the unit came from.
  D3DXMATRIX local = *m_pModel->GetLocalMatrix(nullptr);
  local._41 = position.x;
  local._42 = position.y;
  local._43 = position.z;
  m_pModel->SetLocalMatrix(&local);
}

void CGroundUnit::SetForcedShot(int targetIndex, LONG damage) {
  m_nForcedTarget = targetIndex;
  m_lForcedDamage = damage;
}

void CGroundUnit::SetState(int state) {
  // Dead is final and a dying unit can only become dead, so SetRunning may be called on a whole
  // force without reviving the fallen. Repeating the current state does not restart its animation.
  if (state == m_nState || m_nState == kGroundUnitDead ||
      (m_nState == kGroundUnitShot && state != kGroundUnitDead))
    return;
  m_nState = state;
  if (m_pModel == nullptr) return;
  CrtStreamScope display(g_DisplayRandom);
  switch (state) {
    case kGroundUnitIdle:
    case kGroundUnitRunning:
      m_pModel->PlayAnimation(state == kGroundUnitIdle ? "Idle" : "Running", false,
                              static_cast<float>(GroundDraw(10000)) * 0.0001f, 0.1f * m_fSpeed);
      break;
    case kGroundUnitShot:
      // The state is already kGroundUnitShot here, so the nested call passes the guard above and
      // darkens the model.
      if (!m_pModel->PlayAnimation("Shot", true, 0.0f, 1.0f)) SetState(kGroundUnitDead);
      break;
    case kGroundUnitDead: {
      const D3DXCOLOR dark(0.0f, 0.0f, 0.0f, 1.0f);
      m_pModel->SetColor(1, &dark);
      break;
    }
    default:
      break;
  }
}

void CGroundUnit::Update(IScene* scene, CProcessManager* processes, float elapsedSeconds) {
  if (m_pModel == nullptr) return;
  if (m_nState == kGroundUnitShot && m_pModel->IsAnimationFinished()) {
    m_nState = kGroundUnitDead;
    const D3DXCOLOR dark(0.0f, 0.0f, 0.0f, 1.0f);
    m_pModel->SetColor(1, &dark);
  }
  if (m_nState != kGroundUnitRunning) return;
  CrtStreamScope display(g_DisplayRandom);
  // The draw is made per call, not per second: at 60 updates a second a running unit tries a shot
  // about every 17 seconds. A forced target skips the draw and shoots at once.
  if (m_nForcedTarget == -1 && GroundDraw(1000) != 0) {
    // The pace varies from 1.00 to 1.29 times m_fSpeed: a draw of 15 over 0.02 s at speed 1 moves
    // 1.15 * 0.02 = 0.023.
    const float step = (1.0f + static_cast<float>(GroundDraw(30)) * 0.01f) * elapsedSeconds * m_fSpeed;
    D3DXMATRIX local = *m_pModel->GetLocalMatrix(nullptr);
    // The side comes from the starting position, so a unit that crosses x = 0 keeps going the same
    // way.
    local._41 += m_vPosition.x < 0.0f ? step : -step;
    m_pModel->SetLocalMatrix(&local);
    return;
  }
  Shoot(scene, processes);
}

void CGroundUnit::Shoot(IScene* scene, CProcessManager* processes) {
  if (m_pEnemyForce == nullptr || m_pEnemyForce->GetUnits().empty()) return;
  const std::vector<CGroundUnitRef>& enemies = m_pEnemyForce->GetUnits();
  CGroundUnit* target = nullptr;
  bool forced = false;
  // The index is checked against the current list; one out of range falls back to a random pick. A
  // random pick with no hit points left means no shot this time, while a forced one is not tested
  // for that.
  if (m_nForcedTarget >= 0 && static_cast<std::size_t>(m_nForcedTarget) < enemies.size()) {
    target = enemies[static_cast<std::size_t>(m_nForcedTarget)].get();
    forced = true;
  } else {
    target = enemies[static_cast<std::size_t>(GroundDraw(static_cast<int>(enemies.size())))].get();
    if (target == nullptr || target->GetHitPoints() == 0) return;
  }
  // Cleared before the effect is made, so a forced shot is used up even if the maker returns null.
  m_nForcedTarget = -1;
  if (target == nullptr) return;

  D3DXVECTOR3 start = GroundTranslationOf(*m_pModel->GetLocalMatrix(nullptr));
  if (!m_MuzzleFrames.empty() && m_MuzzleFrames.front() != nullptr)
    start += GroundTranslationOf(m_MuzzleFrames.front()->CombinedMatrix);
  D3DXVECTOR3 end(0.0f, start.y, 0.0f);
  if (!target->m_HitFrames.empty()) {
    const D3DXFRAME_EX* hit =
        target
            ->m_HitFrames[static_cast<std::size_t>(GroundDraw(static_cast<int>(target->m_HitFrames.size())))];
    if (hit != nullptr) end = GroundTranslationOf(hit->CombinedMatrix);
  }
  // With 29 processes running the shot is heard, with 30 it is not; without a manager it is silent
  // too.
  const bool sounds = processes != nullptr && processes->CountProcesses() < kGroundShotSoundLimit;
  auto text = [](const std::string& s, bool use) { return use && !s.empty() ? s.c_str() : nullptr; };
  SmartPtr<CProcess> effect = ShotMaker()(
      scene, text(m_strWeaponModel, true), text(m_strExplosionTexture, true), text(m_strAttackSound, sounds),
      text(m_strExplosionSound, sounds), start, end, m_bWeaponFlag != 0, target->m_pModel, m_lWeaponValue);
  if (!effect) return;
  // Only a forced shot carries damage; a random one is just for show and changes no hit points.
  if (forced) {
    SmartPtr<CProcess> shot(new CShootGroundUnitProcess(target, m_lForcedDamage));
    if (processes == nullptr) {
      shot->OnUpdate(0);
    } else {
      // The damage lands when the effect has played.
      SmartPtr<CProcess> spawner = CMultispawnProcess::Create(processes, effect);
      if (auto* multi = dynamic_cast<CMultispawnProcess*>(spawner.get()); multi != nullptr)
        multi->AddSpawn(shot);
    }
  }
  if (processes != nullptr) processes->Attach(effect);
}

void CGroundUnit::Damage(LONG amount) {
  // A hit is taken whole or not at all: with 10 points left, 4 leaves 6 and adds 4 to the losses,
  // 10 kills, and 12 is ignored. The sign test comes first, since a negative amount would turn
  // huge as a DWORD.
  if (amount < 0 || m_ulHitPoints < static_cast<DWORD>(amount)) return;
  m_ulHitPoints -= static_cast<DWORD>(amount);
  if (m_pOwnForce != nullptr) m_pOwnForce->AddLosses(amount);
  if (m_ulHitPoints != 0 || m_nState == kGroundUnitShot || m_nState == kGroundUnitDead) return;
  m_nState = kGroundUnitShot;
  // Without the animation the unit is dead at once.
  if (m_pModel == nullptr || !m_pModel->PlayAnimation("Shot", true, 0.0f, 1.0f)) SetState(kGroundUnitDead);
}

void CGroundUnit::FinishDying() {
  if (m_nState != kGroundUnitShot) return;
  if (m_pModel != nullptr) m_pModel->FinishAnimation();
  SetState(kGroundUnitDead);
}

void CGroundUnit::SetColors(const D3DXCOLOR& colourA, const D3DXCOLOR& colourB) {
  if (m_pModel == nullptr) return;
  m_pModel->SetColor(0, &colourA);
  m_pModel->SetColor(1, &colourB);
}

void CGroundUnit::RefreshFrames() {
  m_MuzzleFrames.clear();
  m_HitFrames.clear();
  if (m_pModel == nullptr) return;
  m_pModel->GetWeaponMountFrames(m_MuzzleFrames);
  GetGraphicHardpoints(m_HitFrames, m_pModel, nullptr);
}

// ---- GroundForce ----

GroundForce::~GroundForce() { ReleaseUnits(); }

void GroundForce::AddUnit(CGroundUnit* unit) {
  if (unit == nullptr) return;
  // SetColors does nothing without a model, so Create has to come before AddUnit for the colours
  // to take here.
  unit->SetColors(GroundColour(m_dwColourA), GroundColour(m_dwColourB));
  // The entry adds a reference; for a freshly made unit, whose count is 0, it is the first and so
  // makes the force its owner.
  m_Units.emplace_back(unit);
}

void GroundForce::SetColors(DWORD colourA, DWORD colourB) {
  m_dwColourA = colourA;
  m_dwColourB = colourB;
  for (const CGroundUnitRef& unit : m_Units) unit->SetColors(GroundColour(colourA), GroundColour(colourB));
}

void GroundForce::SetRunning(bool running) {
  m_bRunning = running;
  for (const CGroundUnitRef& unit : m_Units) unit->SetState(running ? kGroundUnitRunning : kGroundUnitIdle);
}

void GroundForce::Update(IScene* scene, CProcessManager* processes, float elapsedSeconds, int unitIndex,
                         int targetIndex, LONG damage) {
  for (std::size_t i = 0; i < m_Units.size(); ++i) {
    CGroundUnit* unit = m_Units[i].get();
    // The forced shot is set just before the unit's own update, so a running unit can fire it in
    // the same frame; one that is not running keeps it until it does.
    if (targetIndex != -1 && unitIndex >= 0 && static_cast<std::size_t>(unitIndex) == i) {
      // A target the enemy force does not hold forces nothing.
      const GroundForce* enemy = unit->GetEnemyForce();
      if (enemy != nullptr && targetIndex >= 0 &&
          static_cast<std::size_t>(targetIndex) < enemy->GetUnits().size())
        unit->SetForcedShot(targetIndex, damage);
    }
    unit->Update(scene, processes, elapsedSeconds);
  }
}

void GroundForce::RefreshFrames() {
  for (const CGroundUnitRef& unit : m_Units) unit->RefreshFrames();
}

void GroundForce::ReleaseUnits() {
  // Drops the force's references; a unit that a pending CShootGroundUnitProcess still targets
  // lives on until that process goes.
  m_Units.clear();
  m_lLosses = 0;
}

// ---- CShootGroundUnitProcess ----

CShootGroundUnitProcess::CShootGroundUnitProcess(CGroundUnit* target, LONG damage)
    : CProcess(PROCESS_SHOOT_GROUND_UNIT), m_Target(target), m_lDamage(damage) {}

// The process kills itself in its first step, so the damage lands once.
void CShootGroundUnitProcess::OnInitialize() {
  if (m_Target) m_Target->Damage(m_lDamage);
  Kill();
}
