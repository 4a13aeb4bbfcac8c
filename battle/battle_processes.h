// The small processes a battle is played with: ships turning to face each
// other, ships destroyed, damage shown on a hull, defence spheres shown for
// a while, explosions, a ship leaving the battle, ships and mining bases
// breaking apart, the battle window's combat log, the next round's build
// and the report at the end. The battle code chains them (volleys, rounds,
// deaths); each one does one step.
//
// Every process that keeps a scene node holds a reference and releases it
// when it goes. "Hide and detach" is: hide the node, take it out of its
// parent, release it.
//
// The processes that work on a ship or a mining base answer RefersTo, so
// the galaxy's removal of an object kills them first.
//
// Random draws of the break-ups happen every frame and come from the
// display stream. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "flow/process.h"
#include "flow/smart_ptr.h"
#include "render9/d3dx9math.h"

class CAsteroidFieldMiningBase;
class CFleetCombat;
class CWeaponFire;
class ISceneNode;
class QVObject;
class classStarShip;
struct D3DXFRAME_EX;

class CRotateShipProcess : public CProcess {
 public:
  CRotateShipProcess(classStarShip* ship, QVObject* target);
  void OnUpdate(LONG elapsedMs) override;
  bool RefersTo(const QVObject* object) const override;

 private:
  void QueueTurn();
  classStarShip* m_pShip;
  QVObject* m_pTarget;
};

class CDestroyShipProcess : public CProcess {
 public:
  explicit CDestroyShipProcess(classStarShip* ship);
  void OnInitialize() override;

 private:
  classStarShip* m_pShip;
};

class CApplyDamageProcess : public CProcess {
 public:
  CApplyDamageProcess(classStarShip* ship, LONG damage, ISceneNode* node, short hardpoint, bool flag);
  ~CApplyDamageProcess() override;
  void OnInitialize() override;
  bool RefersTo(const QVObject* object) const override;
  classStarShip* GetShip() const { return m_pShip; }
  LONG GetDamage() const { return m_lDamage; }

 private:
  classStarShip* m_pShip;
  LONG m_lDamage;
  ISceneNode* m_pNode;
  short m_sHardpoint;
  bool m_bFlag;
};

class CShipDefensesProcess : public CProcess {
 public:
  CShipDefensesProcess(ISceneNode* node, float seconds);
  ~CShipDefensesProcess() override;
  void OnInitialize() override;
  void OnUpdate(LONG elapsedMs) override;
  void Kill() override;

 private:
  ISceneNode* m_pNode;
  float m_fRemaining;
};

class CExplosionProcess : public CProcess {
 public:
  CExplosionProcess(ISceneNode* node, const char* sound, float seconds, bool onlyWhenVisible = false,
                    classStarShip* ship = nullptr);
  CExplosionProcess(ISceneNode* node, const char* sound, float seconds, bool onlyWhenVisible,
                    CAsteroidFieldMiningBase* base);
  ~CExplosionProcess() override;
  void OnInitialize() override;
  void OnUpdate(LONG elapsedMs) override;
  void Kill() override;
  bool RefersTo(const QVObject* object) const override;
  ISceneNode* GetNode() const { return m_pNode; }
  const std::string& GetSound() const { return m_sound; }
  // Whether OnInitialize played the sound (tests).
  bool PlayedSound() const { return m_bPlayed; }

 private:
  ISceneNode* m_pNode;
  std::string m_sound;
  float m_fRemaining;
  bool m_bOnlyWhenVisible;
  classStarShip* m_pShip = nullptr;
  CAsteroidFieldMiningBase* m_pBase = nullptr;
  bool m_bPlayed = false;
};

// A shot that carries damage to a target: the round builder lets a ship die
// when the last shot aimed at it lands.
class IBattleShotProcess {
 public:
  virtual ~IBattleShotProcess() = default;
  virtual ISceneNode* GetShotTarget() const = 0;
  // Seconds until the shot arrives (never below 0).
  virtual float GetRemainingTime() const = 0;
};

// The weapon-fire node of a node (borrowed), or null.
CWeaponFire* WeaponFireOfNode(ISceneNode* node);

// A shot without damage or defences, from start to end; with an end node,
// end is an offset in that node's space, followed every frame. The node is
// removed when its animation is done, and after kLongestShot seconds at the
// latest (a model that never loaded is never done).
class CGenericFireWeaponProcess : public CProcess {
 public:
  static constexpr float kLongestShot = 6.0f;
  CGenericFireWeaponProcess(ISceneNode* node, const D3DXVECTOR3& start, const D3DXVECTOR3& end,
                            const char* sound = nullptr, ISceneNode* endNode = nullptr);
  ~CGenericFireWeaponProcess() override;
  void OnInitialize() override;
  void OnUpdate(LONG elapsedMs) override;
  void Kill() override;
  ISceneNode* GetNode() const { return m_pNode; }
  const std::string& GetSound() const { return m_sound; }

 private:
  void Place();
  ISceneNode* m_pNode;
  D3DXVECTOR3 m_Start, m_End;
  float m_fDistance;
  std::string m_sound;
  ISceneNode* m_pEndNode;
  float m_fTime = 0.0f;
};

// One shot of a volley: the node flies from the shooter's muzzle to the
// target. p is the muzzle, q where the shot's model ends (the target point,
// or the point on a shield that stopped a beam), r where it shows its
// impact; muzzle and target offsets are in the shooter's and the target's
// space. Fire kinds: 0 mass driver, 1 beam, 2 missile. While tracking (in
// the battle viewer) beams and missiles follow both ships every frame, and a
// mass-driver shot is aimed once where the target will be when it arrives
// (unless the target is fixed: a starbase). The node is removed when its
// animation is done, after kLongestShot seconds at the latest.
class CFireWeaponProcess : public CProcess, public IBattleShotProcess {
 public:
  static constexpr float kLongestShot = CGenericFireWeaponProcess::kLongestShot;
  CFireWeaponProcess(ISceneNode* node, const D3DXVECTOR3& p, const D3DXVECTOR3& q, const D3DXVECTOR3& r,
                     const D3DXVECTOR3& muzzleOffset, const D3DXVECTOR3& targetOffset, bool tracking,
                     LONG fireKind, ISceneNode* shooter, ISceneNode* target, const char* sound,
                     bool fixedTarget);
  ~CFireWeaponProcess() override;
  void OnInitialize() override;
  void OnUpdate(LONG elapsedMs) override;
  void Kill() override;
  float GetTravelTime() const { return m_fTravel; }
  float GetRemainingTime() const override;
  ISceneNode* GetShotTarget() const override { return m_pTarget; }
  ISceneNode* GetNode() const { return m_pNode; }
  // The fraction of the shot's way at which it shows its impact.
  float GetImpactFraction() const { return m_fImpactFraction; }

 private:
  void Place();
  ISceneNode* m_pNode;
  D3DXVECTOR3 m_P, m_Q, m_R;
  D3DXVECTOR3 m_MuzzleOffset, m_TargetOffset;
  D3DXVECTOR3 m_Muzzle{0.0f, 0.0f, 0.0f};
  bool m_bTracking;
  LONG m_lKind;
  ISceneNode* m_pShooter;
  ISceneNode* m_pTarget;
  std::string m_sound;
  bool m_bFixedTarget;
  bool m_bPlaced = false;
  float m_fTravel = 0.0f;
  float m_fImpactFraction = 1.0f;
  float m_fTime = 0.0f;
  bool m_bStarted = false;
};

class CFleetShipDieProcess : public CProcess {
 public:
  CFleetShipDieProcess(LONG shipId, ISceneNode* node, bool notify);
  ~CFleetShipDieProcess() override;
  void OnInitialize() override;
  LONG GetShipId() const { return m_lShipId; }

 private:
  LONG m_lShipId;
  ISceneNode* m_pNode;
  bool m_bNotify;
};

// The pieces of a ship or mining base flying apart: the root frame turns
// and lifts, every other mesh frame moves away from it.
class CBreakupBase : public CProcess {
 public:
  CBreakupBase(LONG type, ISceneNode* node, float seconds);
  ~CBreakupBase() override;
  void OnInitialize() override;
  void OnUpdate(LONG elapsedMs) override;
  void Kill() override;
  // The mesh frames of the node again (after the device was restored).
  void CollectFrames();
  std::size_t FrameCount() const { return m_Frames.size(); }

 protected:
  virtual bool Fades() const = 0;
  ISceneNode* m_pNode;
  float m_fRemaining;
  float m_fTotal;
  float m_fAccumulated = 0.0f;
  float m_fStep = 1.0f / 30.0f;
  std::vector<D3DXFRAME_EX*> m_Frames;
  std::vector<D3DXVECTOR3> m_Directions;
  std::vector<D3DXMATRIX> m_Kept;
};

class CShipBreakupProcess : public CBreakupBase {
 public:
  CShipBreakupProcess(classStarShip* ship, ISceneNode* node, float seconds, bool refresh);
  void OnInitialize() override;
  bool RefersTo(const QVObject* object) const override;

 protected:
  bool Fades() const override { return true; }

 private:
  classStarShip* m_pShip;
  bool m_bRefresh;
};

class CAsteroidFieldMiningBaseBreakupProcess : public CBreakupBase {
 public:
  CAsteroidFieldMiningBaseBreakupProcess(ISceneNode* node, float seconds);

 protected:
  bool Fades() const override { return false; }
};

class CAddFleetBattleMessageToMarqueeProcess : public CProcess {
 public:
  CAddFleetBattleMessageToMarqueeProcess(classStarShip* attacker, classStarShip* defender, LONG damage,
                                         bool destroyed, bool beam, bool massDriver, bool missile);
  void OnInitialize() override;

 private:
  classStarShip* m_pAttacker;
  classStarShip* m_pDefender;
  LONG m_lDamage;
  bool m_bDestroyed, m_bBeam, m_bMassDriver, m_bMissile;
};

class CCreateFleetBattleCombatProcess : public CProcess {
 public:
  explicit CCreateFleetBattleCombatProcess(CFleetCombat* combat);
  void OnInitialize() override;

 private:
  CFleetCombat* m_pCombat;
};

class CBattleReportProcess : public CProcess {
 public:
  CBattleReportProcess(classStarShip* ship, CFleetCombat* combat, LONG flag);
  void OnInitialize() override;

 private:
  classStarShip* m_pShip;
  CFleetCombat* m_pCombat;
  LONG m_lFlag;
};

class CUpdateFleetContextControlsProcess : public CProcess {
 public:
  CUpdateFleetContextControlsProcess();
  void OnInitialize() override;
};

// The opening of a simple battle: a wait of seconds, then both ships turn
// to face each other (a starbase does not turn). Returns the wait.
SmartPtr<CProcess> CreateShipsFaceOffProcess(classStarShip* first, QVObject* second, float seconds);

// Hides the node, takes it out of its parent and releases it.
void HideAndDetachNode(ISceneNode*& node);
