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
class CWeaponDefense;
class IScene;
class ISceneNode;
class classStarShip;

// How a weapon shows: the shot's model (null: no visible shot), its launch
// and impact frames and frame count (30 a second), its width in percent and
// its impact's explosion texture (empty: none).
struct WeaponVisuals {
  const char* animation = nullptr;
  int launchFrame = 1;
  int impactFrame = 30;
  int frameCount = 30;
  int widthPercent = 100;
  char explosion[64] = {};
};
WeaponVisuals ReadWeaponVisuals(const CComponentDef* weapon);

SmartPtr<CProcess> BuildShipDeath(bool inViewer, IScene* scene, classStarShip* ship, ISceneNode* node,
                                  float delay, bool remove, float scale, bool flag);
SmartPtr<CProcess> BuildMiningBaseDeath(IScene* scene, CAsteroidFieldMiningBase* base, ISceneNode* node,
                                        float delay, float scale, bool flag);

// One shot of a volley: the attack sound, the shot itself
// (CFireWeaponProcess), the defence it meets (defenceKind 0 armour, 1
// shields, 2 point defence, 3 none; a sphere, when given, gets the impact),
// the damage it carries (a fraction of the defender's maximum hit points at
// the start of the battle below 0.3 is deflected: the deflect sound plays and
// a beam stops at the sphere) and its impact explosion. start and end are in
// world coordinates, startLocal and endLocal in the shooter's and the
// defender's space (the mount frames' own translations). damage is the
// shot's share of the record. travelTime receives the shot's travel time.
SmartPtr<CProcess> BuildWeaponFire(bool inViewer, IScene* scene, classStarShip* attacker,
                                   ISceneNode* attackerNode, classStarShip* defender,
                                   ISceneNode* defenderNode, const D3DXVECTOR3& start, const D3DXVECTOR3& end,
                                   const D3DXVECTOR3& startLocal, const D3DXVECTOR3& endLocal,
                                   const CComponentDef* weapon, const WeaponVisuals& visuals, int defenceKind,
                                   CWeaponDefense* sphere, float fraction, long damage, bool beam,
                                   bool mapFlag, float* travelTime);

// A shot without damage or defences (a ship firing at a mining base, the
// ground units): the shot's node from start to end, its explosion at end
// (a child of parent, else of the scene root) when it has an explosion
// texture and explosions are shown. width is in percent of the model's
// width; speed is the animation's speed. variant has no use here (only the
// invasion passes one) and is ignored. Null without a scene.
SmartPtr<CProcess> CreateGenericFireWeaponProcess(IScene* scene, const char* model,
                                                  const char* explosionTexture, const char* attackSound,
                                                  const char* explosionSound, const D3DXVECTOR3& start,
                                                  const D3DXVECTOR3& end, bool instant, float width,
                                                  ISceneNode* parent, long variant, float speed,
                                                  int launchFrame, int impactFrame, int frameCount);

// A ship firing at a mining base: the volley's mounts, weapons and timing
// without damage or defences. Null without ship, base or nodes, or when no
// shot can be fired.
SmartPtr<CProcess> DoShipAttackAsteroidFieldMiningBase(IScene* scene, classStarShip* attacker,
                                                       ISceneNode* attackerNode,
                                                       CAsteroidFieldMiningBase* base, ISceneNode* baseNode,
                                                       float* totalTime);

// One attack record as shots: null without ships or nodes, or when no shot
// can be fired. totalTime receives the end of the latest shot in seconds.
SmartPtr<CProcess> DoShipVolley(bool inViewer, IScene* scene, classStarShip* attacker,
                                ISceneNode* attackerNode, classStarShip* defender, ISceneNode* defenderNode,
                                long damage, float* totalTime, bool mapFlag, float defenceScale, long beam,
                                long massDriver, long missile);
