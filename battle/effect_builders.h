// The builders of a battle's effect chains: a ship's death (explosions,
// break-up, shockwaves, fade, removal), a mining base's destruction, one
// volley of shots from one ship at another, and one shot. Each returns the
// first process of its chain (or null) for the caller to chain or attach;
// none attaches anything itself.
//
// Random draws come from whatever stream the caller has swapped in (the
// fleet battle's round stream, the display stream on the map).
//
// Main thread only.
#pragma once

#include "flow/process.h"
#include "flow/smart_ptr.h"
#include "render9/d3dx9math.h"

class CAsteroidFieldMiningBase;
class CComponentDef;
class IScene;
class ISceneNode;
class classStarShip;

// A process that carries a shot to its target (the weapon fire); the round
// builder lets a ship die when the last shot aimed at it lands.
class IBattleShotProcess {
 public:
  virtual ~IBattleShotProcess() = default;
  virtual ISceneNode* GetShotTarget() const = 0;
  virtual float GetRemainingTime() const = 0;
};

SmartPtr<CProcess> BuildShipDeath(bool inViewer, IScene* scene, classStarShip* ship, ISceneNode* node,
                                  float delay, bool remove, float scale, bool flag);
SmartPtr<CProcess> BuildMiningBaseDeath(IScene* scene, CAsteroidFieldMiningBase* base, ISceneNode* node,
                                        float delay, float scale, bool flag);

// One attack record as shots: null without ships or nodes, or when no shot
// can be fired. totalTime receives the end of the latest shot in seconds.
SmartPtr<CProcess> DoShipVolley(bool inViewer, IScene* scene, classStarShip* attacker,
                                ISceneNode* attackerNode, classStarShip* defender, ISceneNode* defenderNode,
                                long damage, float* totalTime, bool mapFlag, float defenceScale, long beam,
                                long massDriver, long missile);
