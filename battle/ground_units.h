// The ground invasion's units: animated soldiers (ship-graphic models with
// "Idle", "Running" and "Shot" animations) that run at each other and
// shoot, grouped in one force per side. The invasion window makes the units
// and forces, steps them every frame and shows the numbers; the outcome is
// the invasion resolver's alone, so every random draw here (animation
// phase, running step, target, shot) comes from the display stream.
//
// Ownership: a unit counts its own references (CGroundUnitRef holds one);
// it owns one reference on its model, which it adds to the scene's root. A
// force holds one reference on each of its units; a unit borrows its own
// and its enemy force (the window keeps both forces for the fight). Main
// thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "flow/process.h"
#include "graphics/ship_graphic.h"
#include "render9/d3dx9math.h"

class CProcessManager;
class GroundForce;
class IScene;

enum GroundUnitState : int {
  kGroundUnitIdle = 0,
  kGroundUnitRunning = 1,
  kGroundUnitShot = 2,  // dying: "Shot" plays once
  kGroundUnitDead = 3,
  kGroundUnitNew = 4,
};

class CGroundUnit {
 public:
  CGroundUnit();
  virtual ~CGroundUnit();
  CGroundUnit(const CGroundUnit&) = delete;
  CGroundUnit& operator=(const CGroundUnit&) = delete;
  virtual ULONG AddRef();
  // Deletes the unit with its last reference.
  virtual ULONG Release();

  // Makes the unit's model from modelFile (a file of the model folder)
  // under the scene's root, facing angle (turned by π for a unit right of
  // x = 0, which faces the other way), lit in colour, scaled by scale, at
  // position, with its shadow ("<file name>_Shadow.png" of the model
  // folder) when that exists. A new unit stands idle with hitPoints.
  HRESULT Create(IScene* scene, GroundForce* ownForce, const char* modelFile, float angle, float scale,
                 const D3DXVECTOR3& position, const D3DXCOLOR& colour, DWORD hitPoints);
  // The shot's look and sound, handed to the weapon-fire effect.
  void SetWeapon(const char* weaponModel, const char* attackSound, const char* explosionTexture,
                 const char* explosionSound, BYTE weaponFlag, LONG weaponValue);
  // Moves the model (its local matrix's translation).
  void SetPosition(const D3DXVECTOR3& position);
  void SetEnemyForce(GroundForce* force) { m_pEnemyForce = force; }
  GroundForce* GetEnemyForce() const { return m_pEnemyForce; }
  // The next shot goes to the enemy force's unit at targetIndex and lands
  // damage; -1 clears it.
  void SetForcedShot(int targetIndex, LONG damage);
  DWORD GetHitPoints() const { return m_ulHitPoints; }
  float GetSpeed() const { return m_fSpeed; }
  void SetSpeed(float speed) { m_fSpeed = speed; }
  int GetState() const { return m_nState; }
  // Idle and running loop their animations from a random point; a shot
  // unit plays "Shot" once (dead at once without it) and a dead one stays
  // dead, dark.
  void SetState(int state);
  // A dying unit whose animation ended is dead; a running one steps toward
  // x = 0, or (one frame in a thousand, or with a forced target) shoots.
  void Update(IScene* scene, CProcessManager* processes, float elapsedSeconds);
  // Takes amount off the hit points and counts it as the own force's
  // losses; more than is left does nothing. At 0 the unit dies.
  void Damage(LONG amount);
  // A dying unit ends its fall now: its model rests on the last frame of
  // "Shot" and the unit is dead. Any other unit is left as it is.
  void FinishDying();
  void SetColors(const D3DXCOLOR& colourA, const D3DXCOLOR& colourB);
  // The muzzle (weapon mount) and hit (hard point) frames of the model.
  void RefreshFrames();

  CShipGraphic* GetModel() const { return m_pModel; }
  ISceneNode* GetShadow() const { return m_pShadow; }
  const D3DXVECTOR3& GetPosition() const { return m_vPosition; }
  int GetForcedTarget() const { return m_nForcedTarget; }
  ULONG GetSerial() const { return m_ulSerial; }
  // Units made in this run.
  static ULONG GetMadeCount();

 private:
  void Shoot(IScene* scene, CProcessManager* processes);
  void ReleaseModel();
  void MakeShadow(IScene* scene, const char* modelFile, float angle, float scale);

  ULONG m_ulRefCount = 0;
  CShipGraphic* m_pModel = nullptr;
  ISceneNode* m_pShadow = nullptr;  // a child of the model
  D3DXVECTOR3 m_vPosition{0.0f, 0.0f, 0.0f};
  float m_fSpeed = 1.0f;
  ShipFrameList m_MuzzleFrames;
  ShipFrameList m_HitFrames;
  std::string m_strWeaponModel;
  std::string m_strAttackSound;
  std::string m_strExplosionTexture;
  std::string m_strExplosionSound;
  BYTE m_bWeaponFlag = 0;
  LONG m_lWeaponValue = 0;
  int m_nState = kGroundUnitNew;
  GroundForce* m_pOwnForce = nullptr;
  GroundForce* m_pEnemyForce = nullptr;
  DWORD m_ulHitPoints = 0;
  int m_nForcedTarget = -1;
  LONG m_lForcedDamage = 0;
  ULONG m_ulSerial = 0;
};

// One counted reference on a unit.
class CGroundUnitRef {
 public:
  CGroundUnitRef() = default;
  explicit CGroundUnitRef(CGroundUnit* unit) : m_pUnit(unit) {
    if (m_pUnit != nullptr) m_pUnit->AddRef();
  }
  CGroundUnitRef(const CGroundUnitRef& other) : CGroundUnitRef(other.m_pUnit) {}
  CGroundUnitRef(CGroundUnitRef&& other) noexcept : m_pUnit(std::exchange(other.m_pUnit, nullptr)) {}
  CGroundUnitRef& operator=(CGroundUnitRef other) {
    std::swap(m_pUnit, other.m_pUnit);
    return *this;
  }
  ~CGroundUnitRef() {
    if (m_pUnit != nullptr) m_pUnit->Release();
  }
  CGroundUnit* get() const { return m_pUnit; }
  CGroundUnit* operator->() const { return m_pUnit; }
  explicit operator bool() const { return m_pUnit != nullptr; }

 private:
  CGroundUnit* m_pUnit = nullptr;
};

class GroundForce {
 public:
  GroundForce() = default;
  ~GroundForce();
  GroundForce(const GroundForce&) = delete;
  GroundForce& operator=(const GroundForce&) = delete;

  // Holds the unit and gives it the force's colours.
  void AddUnit(CGroundUnit* unit);
  // ARGB colours, passed to every unit.
  void SetColors(DWORD colourA, DWORD colourB);
  // Every unit runs (on) or stands idle.
  void SetRunning(bool running);
  // Steps every unit in order; the unit at unitIndex first gets a forced
  // shot at the enemy's unit targetIndex (unless that is -1). An index
  // outside the units (or a negative target other than -1) forces nothing.
  void Update(IScene* scene, CProcessManager* processes, float elapsedSeconds, int unitIndex, int targetIndex,
              LONG damage);
  void RefreshFrames();
  // Lets every unit go and zeroes the losses.
  void ReleaseUnits();
  void AddLosses(LONG amount) { m_lLosses += amount; }
  LONG GetLosses() const { return m_lLosses; }
  const std::string& GetStyleName() const { return m_strStyle; }
  void SetStyleName(const std::string& style) { m_strStyle = style; }
  const std::vector<CGroundUnitRef>& GetUnits() const { return m_Units; }
  bool IsRunning() const { return m_bRunning; }

 private:
  DWORD m_dwColourA = 0xFFFFFFFF;
  DWORD m_dwColourB = 0xFFFFFFFF;
  std::string m_strStyle;
  std::vector<CGroundUnitRef> m_Units;
  bool m_bRunning = false;
  LONG m_lLosses = 0;
};

// Lands a shot's damage on its target when it starts, then ends.
class CShootGroundUnitProcess : public CProcess {
 public:
  CShootGroundUnitProcess(CGroundUnit* target, LONG damage);
  void OnInitialize() override;

 private:
  CGroundUnitRef m_Target;
  LONG m_lDamage;
};

// Makes a ground unit's shot effect: the battle's generic weapon fire from
// start to end, its explosion at the target's model. The battle's builder
// by default; tests install a stand-in. Null when no shot can be made.
using GroundShotMaker = SmartPtr<CProcess> (*)(IScene* scene, const char* weaponModel,
                                               const char* explosionTexture, const char* attackSound,
                                               const char* explosionSound, const D3DXVECTOR3& start,
                                               const D3DXVECTOR3& end, bool weaponFlag, ISceneNode* target,
                                               LONG weaponValue);
void SetGroundShotMaker(GroundShotMaker maker);

// The shadow picture of a ground model: the model file's own name (without
// its folders) up to its first dot, then "_Shadow.png".
std::string GroundShadowFileName(const char* modelFile);
