/*
 * Builds the process chains that play ship deaths, mining base deaths, single shots and whole
 * volleys, and returns them unstarted; an empty handle means there is nothing to play. Steps that
 * follow one another are linked with SetNext, while steps that overlap are attached to a
 * composite, each behind a wait of its own. Scene nodes are made during the build, with
 * explosions, shockwaves and defence spheres hidden until their process shows them. The volleys
 * collect mounts and target points, shuffle both and build one delayed shot per pair. Deaths and
 * ship volleys also note what they built in the current battle record, if one is set.
 */
#include "battle/effect_builders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "battle/battle_processes.h"
#include "battle/battle_seams.h"
#include "battle/fleet_combat.h"
#include "battle/ship_node_access.h"
#include "core/debug_log.h"
#include "core/random_range.h"
#include "data/component_def.h"
#include "data/game_types.h"
#include "flow/generic_processes.h"
#include "flow/process_types.h"
#include "graphics/shockwave_graphic.h"
#include "graphics/weapon_effects.h"
#include "graphics/weapon_fire.h"
#include "objects/asteroid_field.h"
#include "objects/fleet.h"
#include "objects/starship.h"
#include "scene3d/billboard.h"
#include "scene3d/frame_hierarchy.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "ui/flow/interface_processes.h"
#include "platform/safeguards.h"

namespace {

// Borrowed, and null when nothing is being recorded.
BattleBuildRecord* g_pCurrentBattleRecord = nullptr;

constexpr float kBuilderPi = 3.14159265f;

SmartPtr<CProcess> MakeWait(unsigned long ms) { return SmartPtr<CProcess>(new CWaitProcess(ms)); }

// The pointer leads into the rounds vector and goes stale when a round is added, so callers fetch
// it afresh for each entry. Null means the entry is dropped.
BattleBuildRecord::Round* RecordRound() {
  if (g_pCurrentBattleRecord == nullptr || g_pCurrentBattleRecord->rounds.empty()) return nullptr;
  return &g_pCurrentBattleRecord->rounds.back();
}

// An explosion billboard: hidden and paused until its explosion process
// shows and runs it.
ISceneNode* MakeExplosionBillboard(IScene* scene, const D3DXVECTOR3& at, float size, const char* texture,
                                   bool transparent) {
  // The caller receives the creation reference and must release it once a parent and a process
  // have been given the node.
  ISceneNode* node = CreateBitstripBillboard(scene, at, D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f), size, size,
                                             "./gfx/explosions/", texture, 30.0f, false);
  if (node == nullptr) return nullptr;
  node->SetHidden(true);
  node->SetPaused(true);
  if (transparent) node->SetTransparent(true);
  return node;
}

D3DXVECTOR3 FrameTranslation(const D3DXFRAME_EX* frame) {
  return D3DXVECTOR3(frame->CombinedMatrix._41, frame->CombinedMatrix._42, frame->CombinedMatrix._43);
}

// The death explosions shared by ships and mining bases.
struct ExplosionPlan {
  // In the viewer a ship's explosions hang under its own node and use its coordinates; otherwise
  // they stand in the scene's root at world positions. Mining bases use the root in both cases.
  bool inViewer = false;
  bool starbase = false;
  bool miningBase = false;
  bool simple = false;
  float scale = 1.0f;
  bool flag = false;
};

// Gives one explosion in simple mode, otherwise at most 9. The first draw, 4 to 9, is just
// compared with the number of points: if it is smaller, a second draw of 4 to 9 is the answer,
// else the number of points is. With 6 points, a first draw of 5 and a second of 9 give 9, so the
// count can exceed the points and the caller must clamp its index. No points give no explosions.
int DeathExplosionCount(bool simple, std::size_t points) {
  if (simple) return 1;
  const int r = crt_rand() % 6 + 4;
  return static_cast<std::size_t>(r) < points ? crt_rand() % 6 + 4 : static_cast<int>(points);
}

// Builds the explosions into the composite; returns the running delay.
unsigned long BuildDeathExplosions(CCompositeProcess& composite, IScene* scene, ISceneNode* node,
                                   classStarShip* ship, CAsteroidFieldMiningBase* base,
                                   const std::vector<D3DXFRAME_EX*>& points, int count,
                                   const ExplosionPlan& plan) {
  D3DXMATRIX world;
  node->GetWorldMatrix(&world);
  unsigned long delay = 0;
  for (int i = 0; i < count; ++i) {
    SmartPtr<CProcess> wait = MakeWait(delay);
    // Sizes run from 50 to 74. A starbase in the viewer gets 700 to 1036, and the last explosion
    // is doubled on top of that.
    float size = static_cast<float>(crt_rand() % 25 + 50);
    if (plan.inViewer && plan.starbase && !plan.miningBase) size *= 14.0f;
    std::string sound;
    const bool last = i == count - 1;
    // Just the last explosion carries a sound, so a death is heard once however many explosions it
    // has.
    if (last) {
      size *= 2.0f;
      if (plan.miningBase) {
        sound = "BATTLE_MININGBASE_EXPLOSION";
      } else if (plan.starbase) {
        sound = "BATTLE_STARBASE_EXPLOSION";
      } else {
        const unsigned long r = static_cast<unsigned long>(crt_rand() % 6);
        char name[64];
        // A draw of 0 keeps the plain name and 1 to 5 append the number, as in
        // BATTLE_DEFAULT_EXPLOSION_3.
        if (r == 0)
          std::snprintf(name, sizeof name, "%s", "BATTLE_DEFAULT_EXPLOSION");
        else
          std::snprintf(name, sizeof name, "%s_%lu", "BATTLE_DEFAULT_EXPLOSION", r);
        sound = name;
      }
    }
    char texture[64];
    GetRandomExplosionTexture(texture, sizeof texture);
    D3DXVECTOR3 at(0.0f, 0.0f, 0.0f);
    // The first explosion sits at the node's origin, the others at the shuffled points. The index
    // stops at the last point: with 6 points, explosions 6, 7 and 8 all use point 5.
    if (i > 0 && !points.empty()) at = FrameTranslation(points[std::min<std::size_t>(i, points.size() - 1)]);
    const bool worldPlace = !plan.inViewer || plan.miningBase;
    if (worldPlace) D3DXVec3TransformCoord(&at, &at, &world);
    ISceneNode* billboard = MakeExplosionBillboard(scene, at, size, texture, true);
    // Jitter: each shift applies when its own draw is even.
    D3DXMATRIX local;
    // The jitter is worked out even when the billboard could not be made, so the number of random
    // draws does not depend on that failure.
    D3DXMatrixIdentity(&local);
    if (billboard != nullptr) billboard->GetLocalMatrix(&local);
    const D3DXVECTOR3 shifts[2] = {{-1.0f, 1.0f, 1.0f}, {1.0f, -1.0f, 1.0f}};
    for (const D3DXVECTOR3& shift : shifts) {
      if (crt_rand() % 2 != 0) continue;
      D3DXMATRIX t;
      D3DXMatrixTranslation(&t, shift.x, shift.y, shift.z);
      // Multiplying on the right applies the shift after the billboard's own placement, along the
      // axes of its parent.
      local = local * t;
    }
    // Two further shifts, again each on an even draw: the first moves x by 0.4 to 1 and the other
    // axes by 1, the second does the same with y.
    for (int axis = 0; axis < 2; ++axis) {
      if (crt_rand() % 2 != 0) continue;
      const float r = RandomFloatInRange(0.4f, 1.0f);
      D3DXMATRIX t;
      D3DXMatrixTranslation(&t, axis == 0 ? r : 1.0f, axis == 1 ? r : 1.0f, 1.0f);
      local = local * t;
    }
    if (billboard != nullptr) {
      billboard->SetLocalMatrix(&local);
      ISceneNode* parent = worldPlace ? (scene != nullptr ? scene->GetRoot() : nullptr) : node;
      if (parent != nullptr) parent->AddChild(billboard);
      SmartPtr<CProcess> explosion(base != nullptr
                                       ? new CExplosionProcess(billboard, nullptr, 1.66f, plan.flag, base)
                                       : new CExplosionProcess(billboard, nullptr, 1.66f, plan.flag, ship));
      // The builder's reference is given up after the parent and the process have received the
      // node; releasing it earlier could destroy the node in between.
      billboard->Release();
      if (!sound.empty()) {
        SmartPtr<CProcess> play(new CPlaySoundProcess(sound.c_str(), 0));
        // The sound is placed ahead of the explosion in the chain, behind the same wait. Without a
        // billboard neither is linked and the wait runs alone.
        wait->SetNext(play);
        play->SetNext(explosion);
      } else {
        wait->SetNext(explosion);
      }
    }
    composite.GetProcessManager().Attach(wait);
    // Each explosion starts 0 to 9 ms after the one before, so nine of them are spread over at
    // most 72 ms.
    delay += static_cast<unsigned long>(crt_rand() % 10);
  }
  return delay;
}

}  // namespace

BattleBuildRecord* CurrentBattleRecord() { return g_pCurrentBattleRecord; }
// Just the pointer is stored: the record must outlive the builds made while it is set, and null
// ends the recording.
void SetCurrentBattleRecord(BattleBuildRecord* record) { g_pCurrentBattleRecord = record; }

// The result is a wait of delay seconds, then a composite of explosions, breakup, shockwaves and
// fade running side by side, then the step that takes the ship away. With remove that step is
// CDestroyShipProcess, otherwise CFleetShipDieProcess. A missing ship or node gives an empty
// handle and records nothing.
SmartPtr<CProcess> BuildShipDeath(bool inViewer, IScene* scene, classStarShip* ship, ISceneNode* node,
                                  float delay, bool remove, float scale, bool flag) {
  if (ship == nullptr || node == nullptr) return SmartPtr<CProcess>();
  SmartPtr<CProcess> wait = MakeWait(static_cast<unsigned long>(delay * 1000.0f));
  const BattleOptions& options = GetBattleOptions();
  // Called once on either path that uses it, as every call makes a new process.
  auto removal = [&]() -> SmartPtr<CProcess> {
    if (remove) return SmartPtr<CProcess>(new CDestroyShipProcess(ship));
    return SmartPtr<CProcess>(new CFleetShipDieProcess(ship->GetIndex(), node, false));
  };
  BattleBuildRecord::Death death;
  death.shipId = ship->GetIndex();
  // Without explosions, and for a node that is no ship graphic (nothing to
  // blow apart), the ship leaves at once after the delay: a death that only
  // waited would leave its node on the stage, and the battle's end waits for
  // every dead ship to leave it.
  if (!options.showExplosions || !IsShipGraphicNode(node)) {
    wait->SetNext(removal());
    if (BattleBuildRecord::Round* round = RecordRound()) round->deaths.push_back(death);
    return wait;
  }
  auto* composite = new CCompositeProcess(PROCESS_BATTLE_COMPOSITE);
  // The handle takes the composite over at once, and the raw pointer serves just to fill it while
  // the handle lives.
  SmartPtr<CProcess> deathChain(composite);
  std::vector<D3DXFRAME_EX*> points;
  CollectGraphicHardpoints(ship, node, points, nullptr);
  RandomShuffle(points);
  const int count = DeathExplosionCount(options.simpleExplosions, points.size());
  ExplosionPlan plan;
  plan.inViewer = inViewer;
  plan.starbase = ship->IsStarbase();
  plan.simple = options.simpleExplosions;
  plan.scale = scale;
  plan.flag = flag;
  const unsigned long running =
      BuildDeathExplosions(*composite, scene, node, ship, nullptr, points, count, plan);
  death.explosions = count;
  {
    // The breakup starts 2 ms into the composite, whereas the first explosion has a wait of 0.
    SmartPtr<CProcess> pause = MakeWait(2);
    pause->SetNext(SmartPtr<CProcess>(new CShipBreakupProcess(ship, node, scale, inViewer)));
    composite->GetProcessManager().Attach(pause);
  }
  if (plan.starbase && !options.simpleExplosions) {
    // The draw is cut down to a whole number, so 2.7 gives two waves.
    const int waves = static_cast<int>(RandomFloatInRange(1.0f, 4.0f));
    float angle = 0.0f;
    unsigned long at = running;
    D3DXMATRIX world;
    node->GetWorldMatrix(&world);
    for (int k = 0; k < waves; ++k) {
      CShockwaveGraphic* wave = CreateShockwaveGraphic(scene, "shockwave01.X", 1.0f);
      // Angle and start time build up from wave to wave, each 50 to 350 ms after the one before,
      // beginning where the explosions' delays ended. Both are drawn before the null test, so a
      // wave that cannot be made still uses up its draws and its time.
      angle += RandomFloatInRange(0.0f, kBuilderPi);
      at = static_cast<unsigned long>(static_cast<float>(at) + RandomFloatInRange(50.0f, 350.0f));
      if (wave == nullptr) continue;
      wave->SetHidden(true);
      wave->SetPaused(true);
      D3DXMATRIX turn, m;
      D3DXMatrixRotationZ(&turn, angle);
      // The turn is applied first, about the wave's own z axis, and the node's world placement
      // second. The wave stands in the root with this copy, so it does not follow the node
      // afterwards.
      m = turn * world;
      wave->SetLocalMatrix(&m);
      if (scene != nullptr && scene->GetRoot() != nullptr) scene->GetRoot()->AddChild(wave);
      SmartPtr<CProcess> waveWait = MakeWait(at);
      waveWait->SetNext(SmartPtr<CProcess>(new CExplosionProcess(wave, nullptr, 1.0f, flag, ship)));
      wave->Release();
      composite->GetProcessManager().Attach(waveWait);
      ++death.shockwaves;
    }
  }
  composite->GetProcessManager().Attach(SmartPtr<CProcess>(new CFadeNodeProcess(node, scale, false)));
  if (remove) {
    deathChain->SetNext(removal());
  } else {
    // A ship that is not removed outright stays for another 1.5 seconds after the whole composite
    // has ended.
    SmartPtr<CProcess> linger = MakeWait(1500);
    linger->SetNext(SmartPtr<CProcess>(new CFleetShipDieProcess(ship->GetIndex(), node, !inViewer)));
    deathChain->SetNext(linger);
  }
  wait->SetNext(deathChain);
  // Recorded at the end because the shockwave count is complete just here.
  if (BattleBuildRecord::Round* round = RecordRound()) round->deaths.push_back(death);
  return wait;
}

// Works like the ship's death but without shockwaves, a record or a closing removal step: when
// explosions are off, or the node is no ship graphic, the chain is the bare wait. What becomes of
// the base afterwards is not decided by this chain.
SmartPtr<CProcess> BuildMiningBaseDeath(IScene* scene, CAsteroidFieldMiningBase* base, ISceneNode* node,
                                        float delay, float scale, bool flag) {
  if (base == nullptr || node == nullptr) return SmartPtr<CProcess>();
  SmartPtr<CProcess> wait = MakeWait(static_cast<unsigned long>(delay * 1000.0f));
  const BattleOptions& options = GetBattleOptions();
  if (!options.showExplosions || !IsShipGraphicNode(node)) return wait;
  auto* composite = new CCompositeProcess(PROCESS_BATTLE_COMPOSITE);
  SmartPtr<CProcess> chain(composite);
  std::vector<D3DXFRAME_EX*> frames;
  CollectShipNodeFrames(node, frames);
  RandomShuffle(frames);
  // A base without frames explodes at its origin: one frame with an
  // identity matrix, shared by every call.
  static D3DXFRAME_EX s_originFrame;
  if (frames.empty()) frames.push_back(&s_originFrame);
  const int count = DeathExplosionCount(options.simpleExplosions, frames.size());
  ExplosionPlan plan;
  plan.miningBase = true;
  plan.simple = options.simpleExplosions;
  plan.scale = scale;
  plan.flag = flag;
  // The returned delay is not needed here, as no shockwaves follow.
  BuildDeathExplosions(*composite, scene, node, nullptr, base, frames, count, plan);
  SmartPtr<CProcess> pause = MakeWait(2);
  pause->SetNext(SmartPtr<CProcess>(new CAsteroidFieldMiningBaseBreakupProcess(node, scale)));
  composite->GetProcessManager().Attach(pause);
  composite->GetProcessManager().Attach(SmartPtr<CProcess>(new CFadeNodeProcess(node, scale, false)));
  wait->SetNext(chain);
  return wait;
}

// ---- Shots ----

WeaponVisuals ReadWeaponVisuals(const CComponentDef* weapon) {
  WeaponVisuals v;
  v.animation = GetWeaponAnimation(weapon);
  v.launchFrame = GetLaunchFrame(weapon);
  v.impactFrame = GetImpactFrame(weapon);
  v.frameCount = GetFrameCount(weapon);
  v.widthPercent = GetScaleWidthPercent(weapon);
  GetExplosionTexture(weapon, v.explosion, sizeof v.explosion);
  return v;
}

namespace {

ISceneNode* SceneRoot(IScene* scene) { return scene != nullptr ? scene->GetRoot() : nullptr; }

// A negative frame becomes 0; converted directly, -1 would turn into 4294967295.
DWORD FrameId(int frame) { return static_cast<DWORD>(std::max(frame, 0)); }

// The shot's node, in the scene's root, with one reference for the caller.
CWeaponFire* MakeShotNode(IScene* scene, const char* model, bool instant, int launch, int impact,
                          int frames) {
  CWeaponFire* node =
      CreateWeaponFire(scene, model, instant, FrameId(launch), FrameId(impact), FrameId(frames));
  if (node != nullptr && SceneRoot(scene) != nullptr) SceneRoot(scene)->AddChild(node);
  return node;
}

}  // namespace

// Builds one shot as a composite: the attack sound, and beside it the flight followed by what
// happens on arrival. A defenceKind of 3 means no defence; fraction is the damage as a share of
// the defender's hit points and decides whether the shot looks deflected. On arrival damage comes
// first, then the explosion. travelTime receives the flight's length, or 0 when no shot is built.
SmartPtr<CProcess> BuildWeaponFire(bool inViewer, IScene* scene, classStarShip* attacker,
                                   ISceneNode* attackerNode, classStarShip* defender,
                                   ISceneNode* defenderNode, const D3DXVECTOR3& start, const D3DXVECTOR3& end,
                                   const D3DXVECTOR3& startLocal, const D3DXVECTOR3& endLocal,
                                   const CComponentDef* weapon, const WeaponVisuals& visuals, int defenceKind,
                                   CWeaponDefense* sphere, float fraction, long damage, bool beam,
                                   bool mapFlag, float* travelTime) {
  if (travelTime != nullptr) *travelTime = 0.0f;
  if (visuals.animation == nullptr || defender == nullptr || defenderNode == nullptr)
    return SmartPtr<CProcess>();
  auto* shot = new CCompositeProcess(PROCESS_BATTLE_COMPOSITE);
  SmartPtr<CProcess> handle(shot);
  // Off the map the shot is heard in any case. On the map the attacker must be known and visible
  // to the local player, so the sound does not betray a hidden ship.
  const bool heard =
      !mapFlag || (attacker != nullptr && attacker->IsVisibleTo(static_cast<LONG>(g_ulLocalPlayerID)));
  if (heard)
    shot->GetProcessManager().Attach(SmartPtr<CProcess>(new CPlaySoundProcess(GetAttackSound(weapon), 0)));
  // The beam's drawn end and the point of impact are kept apart, and both begin at the aimed
  // point.
  D3DXVECTOR3 beamEnd = end;
  D3DXVECTOR3 impact = end;
  SmartPtr<CProcess> deflect;
  if (defenceKind != 3) {
    D3DXVECTOR3 hit = end;
    if (sphere != nullptr) {
      D3DXVECTOR3 local(0.0f, 0.0f, 0.0f);
      sphere->FindImpactPoint(start, end, &local, &hit);
      // The sphere glows where the shot meets it.
      sphere->AddImpact(local);
    }
    // Under three tenths the shot stops at the sphere: 20 damage against 100 hit points gives 0.2
    // and is deflected, 40 gives 0.4 and carries on to the aimed point, though the sphere has
    // glowed either way. Without a sphere hit equals end, and just the deflect sound is prepared.
    if (fraction < 0.3f) {
      deflect = SmartPtr<CProcess>(new CPlaySoundProcess(GetDeflectSound(weapon), 0));
      if (beam) beamEnd = hit;
      impact = hit;
    }
  }
  SmartPtr<CProcess> apply;
  if (fraction > 0.0f && damage > 0)
    apply = SmartPtr<CProcess>(new CApplyDamageProcess(defender, damage, defenderNode, -1, true));
  CWeaponFire* node = MakeShotNode(scene, visuals.animation, beam, visuals.launchFrame, visuals.impactFrame,
                                   visuals.frameCount);
  // The handle lets go of the half-filled composite on this return.
  if (node == nullptr) return SmartPtr<CProcess>();
  node->SetWidthPercent(static_cast<float>(visuals.widthPercent));
  auto* fire = new CFireWeaponProcess(node, start, beamEnd, impact, startLocal, endLocal, inViewer,
                                      weapon != nullptr ? weapon->GetWeaponClass() : (beam ? 1 : 0),
                                      attackerNode, defenderNode, nullptr, defender->IsStarbase());
  SmartPtr<CProcess> fireHandle(fire);
  node->Release();
  if (travelTime != nullptr) *travelTime = fire->GetTravelTime();
  ISceneNode* billboard = nullptr;
  if (visuals.explosion[0] != '\0' && GetBattleOptions().showExplosions) {
    D3DXVECTOR3 at = impact;
    ISceneNode* parent = SceneRoot(scene);
    // In the viewer the billboard hangs under the defender, so the world impact is brought into
    // that node's space. If the matrix has no inverse, D3DXMatrixInverse answers null and the
    // point stays as it was.
    if (inViewer) {
      D3DXMATRIX world, inverse;
      defenderNode->GetWorldMatrix(&world);
      if (D3DXMatrixInverse(&inverse, nullptr, &world) != nullptr)
        D3DXVec3TransformCoord(&at, &impact, &inverse);
      parent = defenderNode;
    }
    billboard = MakeExplosionBillboard(scene, at, 32.0f, visuals.explosion, true);
    if (billboard != nullptr && parent != nullptr) parent->AddChild(billboard);
  }
  // The lambda reads billboard by reference, so it has to be called before the release further
  // down.
  auto explosion = [&](bool withSound) {
    return SmartPtr<CProcess>(
        new CExplosionProcess(billboard, withSound ? GetExplosionSound(weapon) : nullptr, 1.66f));
  };
  // Damage takes precedence: when there is any, the deflect sound prepared above is dropped and
  // the explosion follows with its own sound. A deflect without damage plays together with a
  // silent explosion, so the two sounds do not overlap.
  if (apply) {
    fireHandle->SetNext(apply);
    if (billboard != nullptr) apply->SetNext(explosion(true));
  } else if (deflect) {
    if (billboard != nullptr) {
      auto* both = new CCompositeProcess(PROCESS_BATTLE_COMPOSITE);
      SmartPtr<CProcess> bothHandle(both);
      both->GetProcessManager().Attach(explosion(false));
      both->GetProcessManager().Attach(deflect);
      fireHandle->SetNext(bothHandle);
    } else {
      fireHandle->SetNext(deflect);
    }
  } else if (billboard != nullptr) {
    fireHandle->SetNext(explosion(true));
  }
  if (billboard != nullptr) billboard->Release();
  shot->GetProcessManager().Attach(fireHandle);
  return handle;
}

// A shot for show, with no defender and no damage: the flight, then an explosion if a texture is
// named and explosions are on. Needs a scene and a model; variant is not used.
SmartPtr<CProcess> CreateGenericFireWeaponProcess(IScene* scene, const char* model,
                                                  const char* explosionTexture, const char* attackSound,
                                                  const char* explosionSound, const D3DXVECTOR3& start,
                                                  const D3DXVECTOR3& end, bool instant, float width,
                                                  ISceneNode* parent, long variant, float speed,
                                                  int launchFrame, int impactFrame, int frameCount) {
  (void)variant;
  if (scene == nullptr || model == nullptr) return SmartPtr<CProcess>();
  CWeaponFire* node = MakeShotNode(scene, model, instant, launchFrame, impactFrame, frameCount);
  if (node == nullptr) return SmartPtr<CProcess>();
  // The width loses its fraction, so 12.7 becomes 12.
  node->SetWidthPercent(static_cast<float>(static_cast<long>(width)));
  node->SetSpeed(speed);
  SmartPtr<CProcess> fire(new CGenericFireWeaponProcess(node, start, end, attackSound));
  node->Release();
  if (explosionTexture != nullptr && explosionTexture[0] != '\0' && GetBattleOptions().showExplosions) {
    ISceneNode* billboard = MakeExplosionBillboard(scene, end, 32.0f, explosionTexture, false);
    if (billboard != nullptr) {
      // The billboard was placed at end without conversion, so with a parent given, end counts as
      // a position in that parent's space; under the root it is a world position.
      ISceneNode* holder = parent != nullptr ? parent : SceneRoot(scene);
      if (holder != nullptr) holder->AddChild(billboard);
      fire->SetNext(SmartPtr<CProcess>(new CExplosionProcess(billboard, explosionSound, 1.66f)));
      billboard->Release();
    }
  }
  return fire;
}

// ---- Volleys ----

namespace {

struct VolleySlot {
  explicit VolleySlot(LONG c) : category(c) {}
  // The weapon category, which differs from the slot's place in the array; attack and assist
  // values are looked up by this number.
  LONG category;
  std::vector<D3DXFRAME_EX*> mounts;
  // Set when the slot has no mounts of its own and borrowed the ship's general hard points; it
  // then fires a single shot.
  bool fallback = false;
  // A shuffled list of indices into mounts; shot i leaves from mounts[order[i]], so a mount is
  // used once at most.
  std::vector<unsigned short> order;
  int shots = 0;
};

// A Fisher-Yates shuffle from the front: element i changes places with one of 0 to i, itself
// included. A list of n uses n - 1 draws, and an empty or single one uses none.
void ShuffleIndices(std::vector<unsigned short>& order) {
  for (std::size_t i = 1; i < order.size(); ++i) {
    const std::size_t j = static_cast<std::size_t>(crt_rand() & 0x7FFF) % (i + 1);
    std::swap(order[i], order[j]);
  }
}

std::vector<unsigned short> IdentityOrder(std::size_t n) {
  std::vector<unsigned short> order(n);
  // The indices are 16 bits wide, so a list may hold up to 65536 entries before numbers repeat.
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<unsigned short>(i);
  return order;
}

CComponentDef* BestWeaponOfShip(LONG category, classStarShip* ship) {
  CComponentDef* weapon = GetBestWeaponOfClass(category, ship);
  // The cast to CFleet rests on the IsFleet test before it, so the two must stay together.
  if (weapon == nullptr && ship != nullptr && ship->IsFleet())
    weapon = GetBestWeaponOfClass(category, static_cast<CFleet*>(ship)->GetFirstMember());
  return weapon;
}

// The attacker's side of a volley, shared by the shots at ships and at
// mining bases: mount lists by slot (beam, missile, mass driver), the
// general hard points for a slot without mounts whose attack counts, the
// attack assist, the attacker's world matrix and the shuffled slot orders.
struct VolleyMounts {
  // The slots stand in the order beam, missile, mass driver with categories 1, 2 and 0. The assist
  // array below goes by category instead, so slot 0 reads assist[1].
  VolleySlot slots[3] = {VolleySlot(1), VolleySlot(2), VolleySlot(0)};
  float assist[3] = {0.0f, 0.0f, 0.0f};
  D3DXMATRIX world;
};

// Steps up to the slot shuffles; false when no slot has a mount. The target
// list is gathered between the mounts and the fallbacks, as the volley
// reads them.
template <typename GatherTargets>
bool PrepareVolleyMounts(classStarShip* attacker, ISceneNode* attackerNode, VolleyMounts& v,
                         GatherTargets gatherTargets) {
  for (VolleySlot& slot : v.slots) CollectWeaponHardpoints(slot.category, attackerNode, slot.mounts);
  gatherTargets();
  attacker->GetStarbaseAttackAssist(v.assist);
  for (VolleySlot& slot : v.slots) {
    if (!slot.mounts.empty()) continue;
    // A slot without mounts gets the general hard points when attack and assist together are not
    // zero, so strength lent by an assist is shown even on a ship without such weapons.
    if (static_cast<float>(attacker->GetAttack(slot.category)) + v.assist[slot.category] != 0.0f) {
      CollectGraphicHardpoints(attacker, attackerNode, slot.mounts, nullptr);
      slot.fallback = true;
    }
  }
  // Leaves before the world matrix is read and before any shuffle, so an unarmed attacker uses no
  // random draws and v.world stays unset.
  if (v.slots[0].mounts.empty() && v.slots[1].mounts.empty() && v.slots[2].mounts.empty()) return false;
  attackerNode->GetWorldMatrix(&v.world);
  for (VolleySlot& slot : v.slots) {
    slot.order = IdentityOrder(slot.mounts.size());
    if (!slot.order.empty()) ShuffleIndices(slot.order);
  }
  return true;
}

// The weapon that fires from a mount: the one mounted there, else the
// ship's best of the category (its fleet's first member's for a fleet) when
// the slot is its own, else the best or the category's default. Null: the
// shot is skipped.
CComponentDef* WeaponAtMount(classStarShip* attacker, ISceneNode* attackerNode, D3DXFRAME_EX* mount,
                             const VolleySlot& slot, const float* assist) {
  CComponentDef* weapon = ComponentAtHardpoint(attacker, attackerNode, mount, slot.category);
  if (weapon != nullptr) return weapon;
  // A slot with its own mounts and no assist may end with null here, and its shot is dropped. A
  // borrowed or assisted slot goes on to the category's default weapon, since the attacker may own
  // none of that kind.
  if (!slot.fallback && assist[slot.category] <= 0.0f) return BestWeaponOfShip(slot.category, attacker);
  weapon = GetBestWeaponOfClass(slot.category, attacker);
  return weapon != nullptr ? weapon : GetWeaponDefForType(slot.category);
}

D3DXVECTOR3 PlacedFramePoint(const D3DXFRAME_EX* frame, const D3DXMATRIX& world) {
  const D3DXVECTOR3 local = FrameTranslation(frame);
  D3DXVECTOR3 out;
  D3DXVec3TransformCoord(&out, &local, &world);
  return out;
}

// One defence sphere around the defender, made at its first shot: hidden and
// paused until the defence reaction shows it.
CWeaponDefense* DefenceSphere(CWeaponDefense*& slot, IScene* scene, const char* texture, float size,
                              classStarShip* defender, ISceneNode* defenderNode) {
  // slot is a reference into the caller's array, so the first success is kept and later shots
  // share the sphere. After a failure it stays null and the next shot tries again. The caller
  // releases the creation reference when the volley is complete.
  if (slot != nullptr) return slot;
  slot = CreateWeaponDefense(scene, "Defense_Sphere.x", texture, 3.0f, size, defender, defenderNode);
  if (slot == nullptr) return nullptr;
  slot->SetHidden(true);
  SetNodeDisplayFlag(slot, true);
  defenderNode->AddChild(slot);
  return slot;
}

// Converting a negative float to an unsigned type is undefined, and short flights do give negative
// times: 0.2 * 1000 - 300 is -100, which becomes no wait.
unsigned long ReactionWait(float ms) { return ms < 1.0f ? 0 : static_cast<unsigned long>(ms); }

// How many of the slot's shots are fired: its count, at most one per mount
// and per target point.
int FiredShotCount(const VolleySlot& slot, std::size_t targetCount) {
  // The limit also keeps the index i inside both shuffled orders; a slot with 12 shots, 4 mounts
  // and 10 targets fires 4.
  return std::min<int>(slot.shots, static_cast<int>(std::min(slot.order.size(), targetCount)));
}

// The mount and target frames of the slot's shot i; false, with the
// builder's warning, when one is missing (the shot is skipped).
bool ShotFrames(const VolleySlot& slot, int i, const std::vector<D3DXFRAME_EX*>& targets,
                const std::vector<unsigned short>& targetOrder, const char* builder, D3DXFRAME_EX** mount,
                D3DXFRAME_EX** target) {
  *mount = slot.mounts[slot.order[i]];
  *target = targets[targetOrder[i]];
  if (*mount != nullptr && *target != nullptr) return true;
  DebugMessage("WARNING: %s: %s has no frame", builder, *mount == nullptr ? "Attacker" : "Defender");
  return false;
}

// A shot leaves at the slot's clock plus up to 99 ms; the volley's total
// time grows to the end of its animation and half a second.
unsigned long ShotDelay(unsigned long clock, const WeaponVisuals& visuals, float* totalTime) {
  const unsigned long delay = clock + static_cast<unsigned long>(crt_rand() % 100);
  // The animation is counted at 30 frames a second. With a clock of 100, a draw of 40 and 60
  // frames the end is 0.14 + 2 + 0.5 = 2.64 seconds.
  const float end =
      static_cast<float>(delay) * 0.001f + static_cast<float>(visuals.frameCount) / 30.0f + 0.5f;
  if (totalTime != nullptr) *totalTime = std::max(*totalTime, end);
  return delay;
}

}  // namespace

// Turns the hits of one attack into visible shots and divides the damage among them. Mounts and
// targets are gathered and shuffled, each slot gets a number of shots, every shot is built behind
// its own delay, and the defence spheres are timed last from the final flight. totalTime is set to
// 0 first and then grows to the end of the latest shot. An empty handle means no mounts or no
// shots, and then none of the damage is applied here.
SmartPtr<CProcess> DoShipVolley(bool inViewer, IScene* scene, classStarShip* attacker,
                                ISceneNode* attackerNode, classStarShip* defender, ISceneNode* defenderNode,
                                long damage, float* totalTime, bool mapFlag, float defenceScale, long beam,
                                long massDriver, long missile) {
  if (attacker == nullptr || attackerNode == nullptr || defender == nullptr || defenderNode == nullptr)
    return SmartPtr<CProcess>();
  if (totalTime != nullptr) *totalTime = 0.0f;
  // In slot order and not by category; it must match the order of VolleyMounts::slots.
  const long hits[3] = {beam, missile, massDriver};
  std::vector<D3DXFRAME_EX*> targets;
  D3DXMATRIX defenderWorld;
  VolleyMounts v;
  if (!PrepareVolleyMounts(attacker, attackerNode, v, [&] {
        CollectGraphicHardpoints(defender, defenderNode, targets, &defenderWorld);
      }))
    return SmartPtr<CProcess>();
  std::vector<unsigned short> targetOrder = IdentityOrder(targets.size());
  ShuffleIndices(targetOrder);

  const bool starbase = attacker->IsStarbase();
  int total = 0;
  for (int s = 0; s < 3; ++s) {
    VolleySlot& slot = v.slots[s];
    // A starbase fires one shot per hit, a borrowed slot one in all. Otherwise it is half the
    // hits, limited by mounts and targets: 5 hits with 4 mounts and 10 targets give 2, while a
    // single hit gives 0.5, cut to 0 and raised to 1 so that a hit is seen.
    if (starbase) {
      slot.shots = static_cast<int>(hits[s]);
    } else if (slot.fallback) {
      slot.shots = slot.mounts.empty() ? 0 : 1;
    } else {
      const float limit = static_cast<float>(std::min(slot.mounts.size(), targets.size()));
      slot.shots = static_cast<int>(std::min(static_cast<float>(hits[s]) * 0.5f, limit));
      if (hits[s] > 0 && !slot.mounts.empty()) slot.shots = std::max(slot.shots, 1);
    }
    total += slot.shots;
  }
  if (total == 0) return SmartPtr<CProcess>();
  auto* volley = new CCompositeProcess(PROCESS_BATTLE_COMPOSITE);
  SmartPtr<CProcess> handle(volley);
  // The division drops the remainder, and total is not zero here thanks to the return above.
  const long perShot = damage / total;
  long given = 0;
  int built = 0;
  float defence[3] = {0.0f, 0.0f, 0.0f};
  defender->GetStarbaseDefenseAssist(defence);
  // Spheres by defence kind: armour, shields, point defence.
  CWeaponDefense* spheres[3] = {nullptr, nullptr, nullptr};
  const char* sphereTextures[3] = {"armor_texture.png", "shield_texture.png", "point_texture.png"};
  // The three layers differ by two percent each so that they nest instead of lying on the same
  // surface.
  const float sphereSizes[3] = {defenceScale * 0.98f, defenceScale, defenceScale * 1.02f};
  const LONG startMax = defender->m_lBattleStartMaxHitPoints;
  float lastTravel = 0.0f;
  for (int s = 0; s < 3; ++s) {
    VolleySlot& slot = v.slots[s];
    const int n = FiredShotCount(slot, targetOrder.size());
    unsigned long clock = 0;
    // The clock advances in the loop header, so a shot skipped with continue still leaves its 50
    // ms gap.
    for (int i = 0; i < n; ++i, clock += 50) {
      D3DXFRAME_EX* mount = nullptr;
      D3DXFRAME_EX* target = nullptr;
      if (!ShotFrames(slot, i, targets, targetOrder, "DoShipVolley", &mount, &target)) continue;
      const D3DXVECTOR3 from = PlacedFramePoint(mount, v.world);
      const D3DXVECTOR3 to = PlacedFramePoint(target, defenderWorld);
      CComponentDef* weapon = WeaponAtMount(attacker, attackerNode, mount, slot, v.assist);
      if (weapon == nullptr) continue;
      const WeaponVisuals visuals = ReadWeaponVisuals(weapon);
      const LONG weaponClass = weapon->GetWeaponClass();
      int kind = 3;
      CWeaponDefense* sphere = nullptr;
      // The range test guards the index into defence. Kind 3 stays when the class is out of range
      // or the defender has nothing against it, and BuildWeaponFire then leaves out the sphere and
      // the deflection.
      if (weaponClass >= 0 && weaponClass <= 2 &&
          static_cast<float>(defender->GetDefense(weaponClass)) + defence[weaponClass] > 0.0f) {
        kind = weaponClass == 0 ? 0 : weaponClass == 1 ? 1 : 2;
        sphere = DefenceSphere(spheres[kind], scene, sphereTextures[kind], sphereSizes[kind], defender,
                               defenderNode);
      }
      // Taken before the animation is checked, so a weapon without one still lengthens totalTime,
      // and its bare wait and record entry are added below.
      const unsigned long delay = ShotDelay(clock, visuals, totalTime);
      SmartPtr<CProcess> wait = MakeWait(delay);
      BattleBuildRecord::Shot shot;
      shot.slot = s;
      shot.mount = slot.order[i];
      shot.target = targetOrder[i];
      shot.delay = delay;
      shot.defence = kind;
      if (visuals.animation != nullptr) {
        ++built;
        // The shot that brings built up to total takes what is left: 100 damage over 3 shots is
        // dealt as 33, 33 and 34.
        const long shotDamage = built == total ? damage - given : perShot;
        given += shotDamage;
        shot.damage = shotDamage;
        // A defender that had no hit points at the start takes any damage
        // as all of it.
        const float fraction = startMax > 0 ? static_cast<float>(shotDamage) / static_cast<float>(startMax)
                                            : (shotDamage > 0 ? 1.0f : 0.0f);
        float travel = 0.0f;
        SmartPtr<CProcess> fire =
            BuildWeaponFire(inViewer, scene, attacker, attackerNode, defender, defenderNode, from, to,
                            FrameTranslation(mount), FrameTranslation(target), weapon, visuals, kind, sphere,
                            fraction, shotDamage, weaponClass == 1, mapFlag, &travel);
        if (fire) {
          // Holds the flight of the shot built last, not the longest one; the defence timing below
          // follows it.
          lastTravel = travel;
          wait->SetNext(fire);
        }
      }
      if (BattleBuildRecord::Round* round = RecordRound()) round->shots.push_back(shot);
      volley->GetProcessManager().Attach(wait);
    }
  }
  // The defences show as the shots arrive.
  if (spheres[1] != nullptr) {
    // The shield reacts much earlier than the other layers: a travel time of 3 gives 3 * 166.7 -
    // 300, about 200 ms, against 2700 ms for armour and point defence.
    SmartPtr<CProcess> wait = MakeWait(ReactionWait(lastTravel * 166.7f - 300.0f));
    wait->SetNext(SmartPtr<CProcess>(new CShipDefensesProcess(spheres[1], 2.0f)));
    volley->GetProcessManager().Attach(wait);
  }
  if (spheres[0] != nullptr || spheres[2] != nullptr) {
    // Armour and point defence share one wait, so they go into a composite that starts both at the
    // same moment.
    auto* layers = new CCompositeProcess(PROCESS_BATTLE_COMPOSITE);
    SmartPtr<CProcess> layersHandle(layers);
    for (int kind : {0, 2})
      if (spheres[kind] != nullptr)
        layers->GetProcessManager().Attach(SmartPtr<CProcess>(new CShipDefensesProcess(spheres[kind], 2.0f)));
    SmartPtr<CProcess> wait = MakeWait(ReactionWait(lastTravel * 1000.0f - 300.0f));
    wait->SetNext(layersHandle);
    volley->GetProcessManager().Attach(wait);
  }
  // The creation references end here, after the reaction processes have been given the spheres;
  // the spheres are children of the defender's node by now.
  for (CWeaponDefense* sphere : spheres)
    if (sphere != nullptr) sphere->Release();
  return handle;
}

// The volley against a mining base is for show: it applies no damage, raises no defence spheres
// and writes no record. Mounts and weapons are chosen as for ships, but the number of shots comes
// from the mounts, as there are no hits to go by.
SmartPtr<CProcess> DoShipAttackAsteroidFieldMiningBase(IScene* scene, classStarShip* attacker,
                                                       ISceneNode* attackerNode,
                                                       CAsteroidFieldMiningBase* base, ISceneNode* baseNode,
                                                       float* totalTime) {
  if (attacker == nullptr || attackerNode == nullptr || base == nullptr || baseNode == nullptr)
    return SmartPtr<CProcess>();
  if (totalTime != nullptr) *totalTime = 0.0f;
  std::vector<D3DXFRAME_EX*> targets;
  VolleyMounts v;
  if (!PrepareVolleyMounts(attacker, attackerNode, v,
                           [&] { CollectGraphicHardpoints(nullptr, baseNode, targets, nullptr); }))
    return SmartPtr<CProcess>();
  // A base without hard points is aimed at its origin: one frame with an
  // identity matrix, shared by every call.
  static D3DXFRAME_EX s_baseOrigin;
  if (targets.empty()) targets.push_back(&s_baseOrigin);
  // The base's own placement, whatever graphic it has.
  D3DXMATRIX baseWorld;
  baseNode->GetWorldMatrix(&baseWorld);
  std::vector<unsigned short> targetOrder = IdentityOrder(targets.size());
  ShuffleIndices(targetOrder);
  auto* volley = new CCompositeProcess(PROCESS_BATTLE_COMPOSITE);
  SmartPtr<CProcess> handle(volley);
  int shotsBuilt = 0;
  for (VolleySlot& slot : v.slots) {
    if (slot.fallback) {
      slot.shots = slot.mounts.empty() ? 0 : 1;
    } else {
      // Half the mounts fire, limited by the targets, and at least one: 5 mounts with 10 targets
      // give 2, 5 mounts with 1 target give 1, and a single mount still gives 1.
      const float size = static_cast<float>(slot.mounts.size());
      slot.shots =
          static_cast<int>(std::min(size * 0.5f, std::min(size, static_cast<float>(targets.size()))));
      if (!slot.mounts.empty()) slot.shots = std::max(slot.shots, 1);
    }
    const int n = FiredShotCount(slot, targetOrder.size());
    unsigned long clock = 0;
    for (int i = 0; i < n; ++i, clock += 50) {
      D3DXFRAME_EX* mount = nullptr;
      D3DXFRAME_EX* target = nullptr;
      if (!ShotFrames(slot, i, targets, targetOrder, "DoShipAttackAsteroidFieldMiningBase", &mount, &target))
        continue;
      CComponentDef* weapon = WeaponAtMount(attacker, attackerNode, mount, slot, v.assist);
      if (weapon == nullptr) continue;
      const WeaponVisuals visuals = ReadWeaponVisuals(weapon);
      const unsigned long delay = ShotDelay(clock, visuals, totalTime);
      SmartPtr<CProcess> wait = MakeWait(delay);
      if (visuals.animation != nullptr) {
        // The null parent puts the explosion in the scene's root, which fits the world position
        // passed as the end point.
        SmartPtr<CProcess> fire = CreateGenericFireWeaponProcess(
            scene, visuals.animation, visuals.explosion, GetAttackSound(weapon), GetExplosionSound(weapon),
            PlacedFramePoint(mount, v.world), PlacedFramePoint(target, baseWorld),
            weapon->GetWeaponClass() == 1, static_cast<float>(visuals.widthPercent), nullptr, -1, 1.0f,
            visuals.launchFrame, visuals.impactFrame, visuals.frameCount);
        if (fire) wait->SetNext(fire);
      }
      volley->GetProcessManager().Attach(wait);
      // Counts waits and not flights, so a weapon without an animation still makes the volley
      // count as built; the empty handle below is for an attack in which no mount found a weapon.
      ++shotsBuilt;
    }
  }
  if (shotsBuilt == 0) return SmartPtr<CProcess>();
  return handle;
}
