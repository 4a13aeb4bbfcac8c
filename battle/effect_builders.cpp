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
#include "core/random_range.h"
#include "flow/generic_processes.h"
#include "flow/process_types.h"
#include "graphics/shockwave_graphic.h"
#include "graphics/weapon_effects.h"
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

BattleBuildRecord* g_pCurrentBattleRecord = nullptr;

constexpr float kBuilderPi = 3.14159265f;

SmartPtr<CProcess> MakeWait(unsigned long ms) { return SmartPtr<CProcess>(new CWaitProcess(ms)); }

BattleBuildRecord::Round* RecordRound() {
  if (g_pCurrentBattleRecord == nullptr || g_pCurrentBattleRecord->rounds.empty()) return nullptr;
  return &g_pCurrentBattleRecord->rounds.back();
}

// An explosion billboard: hidden and paused until its explosion process
// shows and runs it.
ISceneNode* MakeExplosionBillboard(IScene* scene, const D3DXVECTOR3& at, float size, const char* texture,
                                   bool transparent) {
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
  bool inViewer = false;
  bool starbase = false;
  bool miningBase = false;
  bool simple = false;
  float scale = 1.0f;
  bool flag = false;
};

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
    float size = static_cast<float>(crt_rand() % 25 + 50);
    if (plan.inViewer && plan.starbase && !plan.miningBase) size *= 14.0f;
    std::string sound;
    const bool last = i == count - 1;
    if (last) {
      size *= 2.0f;
      if (plan.miningBase) {
        sound = "BATTLE_MININGBASE_EXPLOSION";
      } else if (plan.starbase) {
        sound = "BATTLE_STARBASE_EXPLOSION";
      } else {
        const unsigned long r = static_cast<unsigned long>(crt_rand() % 6);
        char name[64];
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
    if (i > 0 && !points.empty()) at = FrameTranslation(points[std::min<std::size_t>(i, points.size() - 1)]);
    const bool worldPlace = !plan.inViewer || plan.miningBase;
    if (worldPlace) D3DXVec3TransformCoord(&at, &at, &world);
    ISceneNode* billboard = MakeExplosionBillboard(scene, at, size, texture, true);
    // Jitter: each shift applies when its own draw is even.
    D3DXMATRIX local;
    D3DXMatrixIdentity(&local);
    if (billboard != nullptr) billboard->GetLocalMatrix(&local);
    const D3DXVECTOR3 shifts[2] = {{-1.0f, 1.0f, 1.0f}, {1.0f, -1.0f, 1.0f}};
    for (const D3DXVECTOR3& shift : shifts) {
      if (crt_rand() % 2 != 0) continue;
      D3DXMATRIX t;
      D3DXMatrixTranslation(&t, shift.x, shift.y, shift.z);
      local = local * t;
    }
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
      billboard->Release();
      if (!sound.empty()) {
        SmartPtr<CProcess> play(new CPlaySoundProcess(sound.c_str(), 0));
        wait->SetNext(play);
        play->SetNext(explosion);
      } else {
        wait->SetNext(explosion);
      }
    }
    composite.GetProcessManager().Attach(wait);
    delay += static_cast<unsigned long>(crt_rand() % 10);
  }
  return delay;
}

}  // namespace

BattleBuildRecord* CurrentBattleRecord() { return g_pCurrentBattleRecord; }
void SetCurrentBattleRecord(BattleBuildRecord* record) { g_pCurrentBattleRecord = record; }

SmartPtr<CProcess> BuildShipDeath(bool inViewer, IScene* scene, classStarShip* ship, ISceneNode* node,
                                  float delay, bool remove, float scale, bool flag) {
  if (ship == nullptr || node == nullptr) return SmartPtr<CProcess>();
  SmartPtr<CProcess> wait = MakeWait(static_cast<unsigned long>(delay * 1000.0f));
  const BattleOptions& options = GetBattleOptions();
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
    SmartPtr<CProcess> pause = MakeWait(2);
    pause->SetNext(SmartPtr<CProcess>(new CShipBreakupProcess(ship, node, scale, inViewer)));
    composite->GetProcessManager().Attach(pause);
  }
  if (plan.starbase && !options.simpleExplosions) {
    const int waves = static_cast<int>(RandomFloatInRange(1.0f, 4.0f));
    float angle = 0.0f;
    unsigned long at = running;
    D3DXMATRIX world;
    node->GetWorldMatrix(&world);
    for (int k = 0; k < waves; ++k) {
      CShockwaveGraphic* wave = CreateShockwaveGraphic(scene, "shockwave01.X", 1.0f);
      angle += RandomFloatInRange(0.0f, kBuilderPi);
      at = static_cast<unsigned long>(static_cast<float>(at) + RandomFloatInRange(50.0f, 350.0f));
      if (wave == nullptr) continue;
      wave->SetHidden(true);
      wave->SetPaused(true);
      D3DXMATRIX turn, m;
      D3DXMatrixRotationZ(&turn, angle);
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
    SmartPtr<CProcess> linger = MakeWait(1500);
    linger->SetNext(SmartPtr<CProcess>(new CFleetShipDieProcess(ship->GetIndex(), node, !inViewer)));
    deathChain->SetNext(linger);
  }
  wait->SetNext(deathChain);
  if (BattleBuildRecord::Round* round = RecordRound()) round->deaths.push_back(death);
  return wait;
}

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
  BuildDeathExplosions(*composite, scene, node, nullptr, base, frames, count, plan);
  SmartPtr<CProcess> pause = MakeWait(2);
  pause->SetNext(SmartPtr<CProcess>(new CAsteroidFieldMiningBaseBreakupProcess(node, scale)));
  composite->GetProcessManager().Attach(pause);
  composite->GetProcessManager().Attach(SmartPtr<CProcess>(new CFadeNodeProcess(node, scale, false)));
  wait->SetNext(chain);
  return wait;
}

// ---- Volleys ----

namespace {

struct VolleySlot {
  explicit VolleySlot(LONG c) : category(c) {}
  LONG category;
  std::vector<D3DXFRAME_EX*> mounts;
  bool fallback = false;
  std::vector<unsigned short> order;
  int shots = 0;
};

void ShuffleIndices(std::vector<unsigned short>& order) {
  for (std::size_t i = 1; i < order.size(); ++i) {
    const std::size_t j = static_cast<std::size_t>(crt_rand() & 0x7FFF) % (i + 1);
    std::swap(order[i], order[j]);
  }
}

CComponentDef* BestWeaponOfShip(LONG category, classStarShip* ship) {
  CComponentDef* weapon = GetBestWeaponOfClass(category, ship);
  if (weapon == nullptr && ship != nullptr && ship->IsFleet())
    weapon = GetBestWeaponOfClass(category, static_cast<CFleet*>(ship)->GetFirstMember());
  return weapon;
}

}  // namespace

SmartPtr<CProcess> DoShipVolley(bool inViewer, IScene* scene, classStarShip* attacker,
                                ISceneNode* attackerNode, classStarShip* defender, ISceneNode* defenderNode,
                                long damage, float* totalTime, bool mapFlag, float defenceScale, long beam,
                                long massDriver, long missile) {
  if (attacker == nullptr || attackerNode == nullptr || defender == nullptr || defenderNode == nullptr)
    return SmartPtr<CProcess>();
  if (totalTime != nullptr) *totalTime = 0.0f;
  VolleySlot slots[3] = {VolleySlot(1), VolleySlot(2), VolleySlot(0)};
  const long hits[3] = {beam, missile, massDriver};
  for (VolleySlot& slot : slots) CollectWeaponHardpoints(slot.category, attackerNode, slot.mounts);
  std::vector<D3DXFRAME_EX*> targets;
  D3DXMATRIX defenderWorld;
  CollectGraphicHardpoints(defender, defenderNode, targets, &defenderWorld);
  float assist[3] = {0.0f, 0.0f, 0.0f};
  attacker->GetStarbaseAttackAssist(assist);
  for (VolleySlot& slot : slots) {
    if (!slot.mounts.empty()) continue;
    if (static_cast<float>(attacker->GetAttack(slot.category)) + assist[slot.category] != 0.0f) {
      CollectGraphicHardpoints(attacker, attackerNode, slot.mounts, nullptr);
      slot.fallback = true;
    }
  }
  if (slots[0].mounts.empty() && slots[1].mounts.empty() && slots[2].mounts.empty())
    return SmartPtr<CProcess>();
  D3DXMATRIX attackerWorld;
  attackerNode->GetWorldMatrix(&attackerWorld);
  for (VolleySlot& slot : slots) {
    slot.order.resize(slot.mounts.size());
    for (std::size_t i = 0; i < slot.order.size(); ++i) slot.order[i] = static_cast<unsigned short>(i);
    if (!slot.order.empty()) ShuffleIndices(slot.order);
  }
  std::vector<unsigned short> targetOrder(targets.size());
  for (std::size_t i = 0; i < targetOrder.size(); ++i) targetOrder[i] = static_cast<unsigned short>(i);
  ShuffleIndices(targetOrder);

  const bool starbase = attacker->IsStarbase();
  int total = 0;
  for (int s = 0; s < 3; ++s) {
    VolleySlot& slot = slots[s];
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
  const long perShot = damage / total;
  long given = 0;
  int built = 0;
  for (int s = 0; s < 3; ++s) {
    VolleySlot& slot = slots[s];
    const int n =
        std::min<int>(slot.shots, static_cast<int>(std::min(slot.order.size(), targetOrder.size())));
    unsigned long clock = 0;
    for (int i = 0; i < n; ++i, clock += 50) {
      D3DXFRAME_EX* mount = slot.mounts[slot.order[i]];
      CComponentDef* weapon = ComponentAtHardpoint(attacker, attackerNode, mount, slot.category);
      if (weapon == nullptr) {
        if (!slot.fallback && assist[slot.category] <= 0.0f) {
          weapon = BestWeaponOfShip(slot.category, attacker);
          if (weapon == nullptr) continue;
        } else {
          weapon = GetBestWeaponOfClass(slot.category, attacker);
          if (weapon == nullptr) weapon = GetWeaponDefForType(slot.category);
        }
      }
      const int frames = GetFrameCount(weapon);
      const unsigned long delay = clock + static_cast<unsigned long>(crt_rand() % 100);
      const float end = static_cast<float>(delay) * 0.001f + static_cast<float>(frames) / 30.0f + 0.5f;
      if (totalTime != nullptr) *totalTime = std::max(*totalTime, end);
      SmartPtr<CProcess> wait = MakeWait(delay);
      BattleBuildRecord::Shot shot;
      shot.slot = s;
      shot.mount = slot.order[i];
      shot.target = targetOrder[i];
      shot.delay = delay;
      if (GetWeaponAnimation(weapon) != nullptr) {
        ++built;
        const long shotDamage = built == total ? damage - given : perShot;
        given += shotDamage;
        shot.damage = shotDamage;
        // The shot's node and its flight come with the weapon fire; the
        // damage it carries shows when it lands.
        if (shotDamage > 0)
          wait->SetNext(
              SmartPtr<CProcess>(new CApplyDamageProcess(defender, shotDamage, defenderNode, -1, true)));
      }
      if (BattleBuildRecord::Round* round = RecordRound()) round->shots.push_back(shot);
      volley->GetProcessManager().Attach(wait);
    }
  }
  (void)inViewer;
  (void)scene;
  (void)mapFlag;
  (void)defenceScale;
  (void)attackerWorld;
  return handle;
}
