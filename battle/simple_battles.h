// The battles shown on the galaxy map: one ship (or fleet) attacking
// another, or a mining base, played as a short chain of processes on the
// map itself (the camera pans to the battle first when "ViewAttacks" is
// on), or resolved at once. The game model has decided every outcome
// already; the end of each chain applies it through the game model's
// ApplyBattleOutcome or ApplyMiningBaseBattleOutcome, once.
//
// Random draws of the map battles come from the display stream. Main
// thread only (the battle port queues calls from other threads).
#pragma once

#include <functional>

#include "flow/process.h"
#include "flow/smart_ptr.h"
#include "ports/battle_port.h"

class CAsteroidFieldMiningBase;
class IScene;
class ISceneNode;
class QVObject;
class classPlanet;
class classStarShip;

// Waits for the map camera to reach the battle (less than 20 units on both
// axes, or 2000 ms at most; at once with "ViewAttacks" off or without a
// map), then starts the battle in its Kill.
class CStartBattleProcessBase : public CProcess {
 public:
  CStartBattleProcessBase(float x, float y);
  void OnUpdate(LONG elapsedMs) override;
  void Kill() override;

 protected:
  virtual void StartBattle() = 0;
  float m_fX, m_fY;
  LONG m_lWaited = 0;

 private:
  bool m_bStarted = false;
};

class CStartFleetBattleProcess : public CStartBattleProcessBase {
 public:
  CStartFleetBattleProcess(float x, float y, const BattleReport& request);

 protected:
  void StartBattle() override;

 private:
  BattleReport m_Request;
};

class CStartSimpleBattleProcess : public CStartBattleProcessBase {
 public:
  CStartSimpleBattleProcess(float x, float y, const BattleReport& battle);
  void OnInitialize() override;

 protected:
  void StartBattle() override;

 private:
  BattleReport m_Battle;
};

class CStartSimpleBattleVsAsteroidFieldMiningBaseProcess : public CStartBattleProcessBase {
 public:
  CStartSimpleBattleVsAsteroidFieldMiningBaseProcess(float x, float y, classStarShip* ship,
                                                     CAsteroidFieldMiningBase* base);
  void OnInitialize() override;

 protected:
  void StartBattle() override;

 private:
  classStarShip* m_pShip;
  CAsteroidFieldMiningBase* m_pBase;
};

class CSimpleShipBattleProcess : public CProcess {
 public:
  CSimpleShipBattleProcess(IScene* scene, const BattleReport& battle, ISceneNode* attackerNode,
                           ISceneNode* defenderNode);
  ~CSimpleShipBattleProcess() override;
  void OnInitialize() override;
  bool RefersTo(const QVObject* object) const override;

 private:
  IScene* m_pScene;
  BattleReport m_Battle;
  ISceneNode* m_pAttackerNode;
  ISceneNode* m_pDefenderNode;
};

class CEndBattleProcess : public CProcess {
 public:
  CEndBattleProcess(const BattleReport& battle, ISceneNode* first, ISceneNode* second);
  ~CEndBattleProcess() override;
  void OnInitialize() override;
  // The sides given as lone ships (a fleet is not compared).
  bool RefersTo(const QVObject* object) const override;

 private:
  BattleReport m_Battle;
  ISceneNode* m_pFirst;
  ISceneNode* m_pSecond;
};

class CSimpleShipBattleProcessVsAsteroidFieldMiningBase : public CProcess {
 public:
  CSimpleShipBattleProcessVsAsteroidFieldMiningBase(IScene* scene, classStarShip* ship, ISceneNode* shipNode,
                                                    CAsteroidFieldMiningBase* base, ISceneNode* baseNode);
  ~CSimpleShipBattleProcessVsAsteroidFieldMiningBase() override;
  void OnInitialize() override;
  bool RefersTo(const QVObject* object) const override;

 private:
  IScene* m_pScene;
  classStarShip* m_pShip;
  ISceneNode* m_pShipNode;
  CAsteroidFieldMiningBase* m_pBase;
  ISceneNode* m_pBaseNode;
};

class CEndBattleVsAsteroidFieldMiningBaseProcess : public CProcess {
 public:
  CEndBattleVsAsteroidFieldMiningBaseProcess(classStarShip* ship, CAsteroidFieldMiningBase* base);
  void OnInitialize() override;
  bool RefersTo(const QVObject* object) const override;

 private:
  classStarShip* m_pShip;
  CAsteroidFieldMiningBase* m_pBase;
};

// The three displays of a ship battle and the two of a battle against a
// mining base.
void UIInstantBattle(const BattleReport& battle);
void UISimpleShipBattle(const BattleReport& battle);
void RunSimpleShipBattle(const BattleReport& battle);
void UIInstantBattleVsAsteroidFieldMiningBase(classStarShip* ship, CAsteroidFieldMiningBase* base);
void UISimpleShipBattleVsAsteroidFieldMiningBase(classStarShip* ship, CAsteroidFieldMiningBase* base);
void RunSimpleShipBattleVsAsteroidFieldMiningBase(classStarShip* ship, CAsteroidFieldMiningBase* base);

// The game screen's way to open the fleet battle window (popup kind 30):
// set while the game screen exists. Without it a fleet battle plays as a
// simple battle.
using FleetBattleWindowHook = std::function<void(const BattleReport& battle)>;
FleetBattleWindowHook SetFleetBattleWindowHook(FleetBattleWindowHook hook);
// The game screen's UIFleetBattle: bans ship movement and starts the fleet
// battle (after the camera pan) through the hook; false without a hook.
using FleetBattleStarter = std::function<bool(const BattleReport& battle)>;
FleetBattleStarter SetFleetBattleStarter(FleetBattleStarter starter);
bool UIFleetBattle(const BattleReport& battle);
