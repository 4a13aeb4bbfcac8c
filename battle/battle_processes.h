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
