// The damage indicator: its effect records, their particle nodes and bolts,
// the thinning after repairs, and the queue of work other threads hand to
// the main thread.
#include "graphics/damage_indicator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>

#include "core/game_state_lock.h"
#include "core/random_range.h"
#include "empire/civilization_banner.h"
#include "graphics/display_random.h"
#include "graphics/galaxy_view.h"
#include "graphics/particle_node.h"
#include "graphics/ship_graphic.h"
#include "graphics/ship_hardpoints.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kParticleFolder = "./gfx/particles/";
// At exactly this ratio the comparisons differ: with 10 damage of 100, AddDamageEffect (<) still
// makes a record, UpdateEffectIntensity (<=) hides its nodes, and RefreshEffects clears the whole
// list.
constexpr float kShowRatio = 0.1f;
constexpr float kHeavyRatio = 0.6f;

// Values at full strength. Each pair fills slots 0 and 1 of the node's setters. SetStrength later
// scales emission and life from here, while size, spawn direction and wind stay as MakeParticles
// set them.
struct ParticleSet {
  float emission[2];
  float size[2];
  float life[2];
  D3DXVECTOR3 spawn[2];
  D3DXVECTOR3 wind;
  const char* texture;
};

const ParticleSet kSmoke = {{10, 20},         {10, 20},   {0.25f, 1.5f}, {{-0.2f, 0.2f, -0.2f}, {2, 5, 2}},
                            {0, 0.3f, -0.5f}, "smoke.png"};
const ParticleSet kFire = {{40, 50},  {2, 4},    {0.05f, 0.25f}, {{-2, 25, -1}, {2, 30, 0}},
                           {0, 0, 0}, "Fire.png"};
const ParticleSet kGlow = {{100, 300}, {1, 3},        {0.25f, 0.75f}, {{-5, -5, -5}, {5, 5, 5}},
                           {0, 0, 0},  "particle.png"};

// Takes the bytes in the order alpha, red, green, blue from the top. 0xEEF07800 gives red 240/255
// = 0.94, green 120/255 = 0.47, blue 0 and alpha 238/255 = 0.93.
D3DXCOLOR Unpack(DWORD argb) {
  return D3DXCOLOR(static_cast<float>(argb >> 16 & 0xFF) / 255.0f,
                   static_cast<float>(argb >> 8 & 0xFF) / 255.0f, static_cast<float>(argb & 0xFF) / 255.0f,
                   static_cast<float>(argb >> 24 & 0xFF) / 255.0f);
}

// Emission and life of a particle node, scaled by the intensity.
void SetStrength(ISceneNode* node, const ParticleSet& set, float f) {
  // The cast is unchecked, so the caller must know from the effect's kind that the node is a
  // particle node; a bolt must never come here.
  auto* particles = static_cast<CParticleNode*>(node);
  // Scaled from the constant table, not from the node's present values, so repeated updates don't
  // compound. With f = 0.5 smoke gets emission 5 and 10, however often this runs.
  particles->SetEmission(0, set.emission[0] * f);
  particles->SetEmission(1, set.emission[1] * f);
  particles->SetLife(0, set.life[0] * f);
  particles->SetLife(1, set.life[1] * f);
}

// Builds a node at full strength but doesn't call Init on it; CreateEffectNodes does that once the
// node is in its record.
CParticleNode* MakeParticles(IScene* scene, int mode, const D3DXCOLOR& colour, const D3DXVECTOR3& at,
                             const ParticleSet& set) {
  CParticleNode* node = CreateParticleNode(scene, kParticleFolder, nullptr);
  node->SetMode(mode);
  node->SetColor(colour);
  node->m_x = at.x;
  node->m_y = at.y;
  node->m_z = at.z;
  // The scene draws a particle node in its transparent pass from the node's
  // world matrix, which the offset above is no part of: without the same
  // place in the local matrix every effect showed at the hull's middle,
  // inside the hull. The engine emitters of the battles are placed the same
  // way.
  D3DXMATRIX place;
  D3DXMatrixTranslation(&place, at.x, at.y, at.z);
  node->SetLocalMatrix(&place);
  node->SetWind(set.wind);
  node->SetEmitterPosition(D3DXVECTOR3(0, 0, 0));
  node->SetSpawnDirection(0, set.spawn[0]);
  node->SetSpawnDirection(1, set.spawn[1]);
  node->SetSize(0, set.size[0]);
  node->SetSize(1, set.size[1]);
  node->SetEmission(0, set.emission[0]);
  node->SetEmission(1, set.emission[1]);
  node->SetLife(0, set.life[0]);
  node->SetLife(1, set.life[1]);
  node->SetTextureName(set.texture);
  return node;
}

// White stands in when there is no ship or no owner. Callers mask off the top byte and put in
// their own alpha, so the alpha returned here has no effect.
DWORD EngineColourOf(classStarShip* ship) {
  classCivilization* civ = ship != nullptr ? ship->GetOwnerCiv() : nullptr;
  return civ != nullptr ? civ->Banner().m_EngineColor : 0xFFFFFFFF;
}

// The ship graphic's hard points, each at its frame's place in the
// graphic's space.
bool ShipGraphicHardpoints(ISceneNode* node, std::vector<D3DXVECTOR3>& out) {
  IShipGraphic* graphic = nullptr;
  if (!node->QueryInterface(IID_IShipGraphic, reinterpret_cast<void**>(&graphic)) || graphic == nullptr)
    return false;
  // The query serves only to test that the node is a ship graphic. Its reference is given back at
  // once, because the rest works on the node the caller holds.
  graphic->Release();
  ShipFrameList frames;
  GetGraphicHardpoints(frames, node, nullptr);
  for (const D3DXFRAME_EX* frame : frames) {
    // Null frames are skipped, so an index into out counts the frames that exist and may differ
    // from the place in the frame list.
    if (frame != nullptr)
      out.push_back(
          D3DXVECTOR3(frame->CombinedMatrix._41, frame->CombinedMatrix._42, frame->CombinedMatrix._43));
  }
  return true;
}

DamageHardpointSource& HardpointSource() {
  // Handed out by reference, so that SetDamageHardpointSource can replace the function in place.
  static DamageHardpointSource source = &ShipGraphicHardpoints;
  return source;
}

// ---- Work other threads hand to the main thread ----

struct QueuedDamageWork {
  CShipDamageIndicator* indicator;
  bool clear;  // ClearEffects, else Refresh
};

struct DamageWorkQueue {
  std::mutex mutex;
  std::vector<QueuedDamageWork> work;
  // Nodes of indicators that went on another thread, released here.
  std::vector<ISceneNode*> orphans;
  // Taken when the queue is first made, which is why the queue is forced into being during static
  // initialisation: a first call from a worker would record that worker as the main thread.
  std::thread::id mainThread = std::this_thread::get_id();
};

DamageWorkQueue& WorkQueue() {
  static DamageWorkQueue queue;
  return queue;
}

// Made during static initialisation, on the thread that starts the program.
const bool g_damageQueueMade = (WorkQueue(), true);

void Queue(CShipDamageIndicator* indicator, bool clear) {
  DamageWorkQueue& queue = WorkQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  // One call of each kind waits per indicator: a second says nothing new,
  // and the queue stays bounded while no frame runs it.
  for (const QueuedDamageWork& w : queue.work) {
    if (w.indicator == indicator && w.clear == clear) return;
  }
  queue.work.push_back({indicator, clear});
}

// Takes the pointer by reference and nulls it, so a second call on the same record does nothing.
// The indicator's own reference goes last, since the node is still needed to find its parent and
// leave it.
void DropNode(ISceneNode*& node) {
  if (node == nullptr) return;
  node->SetHidden(true);
  if (ISceneNode* parent = node->GetParent(); parent != nullptr) parent->RemoveChild(node);
  node->Release();
  node = nullptr;
}

// Deletes (with their nodes) the records of list that keep does not hold.
void DeleteRecordsNotIn(const std::vector<DamageEffect*>& list, const std::vector<DamageEffect*>& keep) {
  for (DamageEffect* effect : list) {
    if (std::find(keep.begin(), keep.end(), effect) != keep.end()) continue;
    DropNode(effect->nodeA);
    DropNode(effect->nodeB);
    delete effect;
  }
}

}  // namespace

void SetDamageHardpointSource(DamageHardpointSource source) {
  HardpointSource() = source != nullptr ? source : &ShipGraphicHardpoints;
}

bool GetDamageHardpoints(ISceneNode* node, std::vector<D3DXVECTOR3>& out) {
  // Emptied before any test, so a failed call never leaves points from an earlier graphic in out.
  out.clear();
  if (node == nullptr) return false;
  return HardpointSource()(node, out);
}

DamageEffectSettings& GetDamageEffectSettings() {
  static DamageEffectSettings settings;
  return settings;
}

void ApplyDamageEffectPreferences(GraphicsPreferenceReader read, void* context) {
  if (read == nullptr) return;
  DamageEffectSettings& s = GetDamageEffectSettings();
  // Any value but 0 turns the effects on, whereas the force switches below need exactly 1.
  s.showShipDamage = read(context, "GameOptions", "ShowShipDamage", 1) != 0;
  s.forceNoPointSprites = read(context, "Video", "GfxForceNoPointSprites", 0) == 1;
  // Level 4 gives 4 * 248 + 200 = 1192, the same as the default in the settings struct. The bolt
  // compares its camera distance with this before it plays a sound.
  s.levelOfDetailDistance =
      static_cast<float>(read(context, "Display", "LevelOfDetailZoomLevel", 4)) * 248.0f + 200.0f;
  const bool tnl = read(context, "Video", "GfxForceTnL", 0) == 1;
  CShipDamageElectricalBolt::Switches().SetForceTnL(tnl);
  CShipDamageElectricalBolt::Switches().SetForceNoTexture(read(context, "Video", "GfxForceNoTexDamage", 0) ==
                                                          1);
}

void SetDamageIndicatorMainThread(std::thread::id thread) {
  DamageWorkQueue& queue = WorkQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  queue.mainThread = thread;
}

bool IsDamageIndicatorMainThread() {
  DamageWorkQueue& queue = WorkQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  return queue.mainThread == std::this_thread::get_id();
}

void RunQueuedDamageIndicatorWork() {
  // The work reads the ships: game-state lock first, then the queue's own.
  GameStateGuard guard;
  std::vector<QueuedDamageWork> work;
  std::vector<ISceneNode*> orphans;
  {
    DamageWorkQueue& queue = WorkQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    // Both lists are swapped out so that the lock is held only briefly. Calls queued while the
    // work below runs land in the emptied list and wait for the next run.
    work.swap(queue.work);
    orphans.swap(queue.orphans);
  }
  for (ISceneNode*& node : orphans) DropNode(node);
  for (const QueuedDamageWork& item : work) {
    if (item.clear)
      item.indicator->RunClear();
    else
      item.indicator->RunRefresh();
  }
}

// ---------------------------------------------------------------------------

namespace {

IScene* MainMapScene() { return g_pMainMap != nullptr ? g_pMainMap->m_pScene : nullptr; }

}  // namespace

CShipDamageIndicator::CShipDamageIndicator(classStarShip* ship)
    : CShipDamageIndicator(ship, MainMapScene()) {}

CShipDamageIndicator::CShipDamageIndicator(classStarShip* ship, IScene* scene)
    : m_ship(ship), m_scene(scene) {
  // Only the damage: any thread may make an indicator, and the hit-point
  // rule may change the ship.
  m_lastDamage = ship != nullptr ? ship->GetDamage() : 0;
}

CShipDamageIndicator::~CShipDamageIndicator() {
  // Asked before the lock is taken: the function locks the same mutex, which isn't recursive, so
  // asking inside the block would deadlock.
  const bool mainThread = IsDamageIndicatorMainThread();
  {
    // Its queued calls die with it; nodes of an indicator that goes on
    // another thread are released where the scene lives.
    DamageWorkQueue& queue = WorkQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.work.erase(std::remove_if(queue.work.begin(), queue.work.end(),
                                    [this](const QueuedDamageWork& w) { return w.indicator == this; }),
                     queue.work.end());
    if (!mainThread) {
      // Moving the nodes out nulls the pointers in these records, so the RemoveEffect loop below
      // finds nothing to release for them on this thread.
      for (DamageEffect* effect : m_effects) {
        for (ISceneNode** node : {&effect->nodeA, &effect->nodeB}) {
          if (*node != nullptr) queue.orphans.push_back(*node);
          *node = nullptr;
        }
      }
    }
  }
  for (std::size_t i = 0; i < m_effects.size(); ++i) RemoveEffect(i);
  // The records of both lists are the indicator's (a record may be in both).
  DeleteRecordsNotIn(m_saved, m_effects);
  // Records that are also in the saved list were passed over by the call above, so each is deleted
  // once.
  for (DamageEffect* effect : m_effects) delete effect;
}

// Without a ship both values are 0. Callers test for a maximum of 0 before they divide or treat it
// as nothing to show.
void CShipDamageIndicator::ReadDamage(LONG* damage, LONG* maxHitPoints) const {
  *damage = m_ship != nullptr ? m_ship->GetDamage() : 0;
  *maxHitPoints = m_ship != nullptr ? m_ship->CalcMaxHitPoints() : 0;
}

void CShipDamageIndicator::Refresh() {
  // The queued call ends in RunRefresh, not here, so it isn't tested for its thread a second time.
  if (!IsDamageIndicatorMainThread()) {
    Queue(this, false);
    return;
  }
  RunRefresh();
}

void CShipDamageIndicator::ClearEffects() {
  if (!IsDamageIndicatorMainThread()) {
    Queue(this, true);
    return;
  }
  RunClear();
}

void CShipDamageIndicator::RunRefresh() { RefreshEffects(); }

void CShipDamageIndicator::RunClear() { ClearEffects(true); }

// Keeps at most one effect per hard-point index: a further hit on an occupied point adjusts the
// effect there instead of adding another. A new effect is always recorded, even when it gets no
// nodes, so that AttachEffects can build them later.
void CShipDamageIndicator::AddDamageEffect(ISceneNode* parent, unsigned short hardPoint, bool defer) {
  CrtStreamScope display(g_DisplayRandom);
  const DamageEffectSettings& settings = GetDamageEffectSettings();
  if (!settings.showShipDamage) defer = true;
  // Without the map's scene there is nowhere to make nodes.
  if (m_scene == nullptr) defer = true;
  LONG damage = 0;
  LONG maxHitPoints = 0;
  ReadDamage(&damage, &maxHitPoints);
  // Stored before the threshold test, so even a hit too light to show sets the level from which
  // RefreshEffects measures the next repair.
  m_lastDamage = damage;
  // A ship without hit points has no damage ratio: it shows nothing.
  if (maxHitPoints <= 0 || static_cast<float>(damage) / static_cast<float>(maxHitPoints) < kShowRatio) return;

  D3DXVECTOR3 point(0, 0, 0);
  const D3DXVECTOR3* found = nullptr;
  // An index with the random bit set becomes negative here. If no graphic is at hand to choose a
  // point, it is recorded that way, and CreateEffectNodes then fails its range test and leaves the
  // effect at the origin.
  short index = static_cast<short>(hardPoint);
  std::vector<D3DXVECTOR3> points;
  if (parent != nullptr && GetDamageHardpoints(parent, points)) {
    // A graphic that lists no points gets no record at all, unlike a missing graphic, which still
    // gets one.
    if (points.empty()) return;
    // An index past the list is taken as a request for any hard point.
    if ((hardPoint & kRandomHardpoint) != 0 || hardPoint >= points.size())
      index = static_cast<short>(RandomFloatInRange(0.0f, static_cast<float>(points.size() - 1)));
    point = points[static_cast<std::size_t>(index)];
    found = &point;
  }

  for (DamageEffect* effect : m_effects) {
    if (effect->hardPoint == index) {
      UpdateEffectIntensity(effect);
      return;
    }
  }

  auto* effect = new DamageEffect();
  if (found != nullptr) effect->position = *found;
  effect->hardPoint = index;
  // Truncation turns the draw into a whole number: 0 and 1 give smoke and fire, 2 a bolt, 3 a
  // glow. Smoke and fire is thus about twice as likely as either of the others.
  int n = static_cast<int>(RandomFloatInRange(0.0f, 4.0f));
  // The bolt is the one kind drawn from a mesh instead of particles. The draw above is made either
  // way, so this setting doesn't shift the display stream.
  if (settings.forceNoPointSprites) n = 2;
  effect->kind = n == 2 ? DamageEffect::kBolt : n == 3 ? DamageEffect::kGlow : DamageEffect::kSmokeAndFire;

  if (!defer) {
    CreateEffectNodes(parent, effect, found);
    if (parent != nullptr) {
      if (effect->nodeA != nullptr) parent->AddChild(effect->nodeA);
      if (effect->nodeB != nullptr) parent->AddChild(effect->nodeB);
      UpdateEffectIntensity(effect);
    }
  }
  m_effects.push_back(effect);
}

// Fills nodeA and nodeB without releasing what they held, so earlier nodes must be dropped first.
// The new nodes aren't yet in the scene graph: the caller adds them to parent.
void CShipDamageIndicator::CreateEffectNodes(ISceneNode* parent, DamageEffect* effect,
                                             const D3DXVECTOR3* hardPoint) {
  if (parent == nullptr || m_scene == nullptr) return;
  CrtStreamScope display(g_DisplayRandom);
  D3DXVECTOR3 at(0, 0, 0);
  if (hardPoint != nullptr) {
    at = *hardPoint;
  } else {
    // AttachEffects passes no point, so it is looked up by index in the new graphic. An index that
    // graphic doesn't have leaves the effect at the origin.
    std::vector<D3DXVECTOR3> points;
    GetDamageHardpoints(parent, points);
    if (effect->hardPoint >= 0 && static_cast<std::size_t>(effect->hardPoint) < points.size())
      at = points[static_cast<std::size_t>(effect->hardPoint)];
  }
  LONG damage = 0;
  LONG maxHitPoints = 0;
  ReadDamage(&damage, &maxHitPoints);
  switch (effect->kind) {
    case DamageEffect::kSmokeAndFire:
    case DamageEffect::kHeavySmokeAndFire: {
      // Judged when the nodes are made, and the kind isn't changed. A ship that goes from 30 to 70
      // damage of 100 keeps its engine-coloured smoke until the nodes are built again.
      const bool heavy = effect->kind == DamageEffect::kHeavySmokeAndFire ||
                         static_cast<float>(damage) >= kHeavyRatio * static_cast<float>(maxHitPoints);
      // Heavy damage burns orange under white smoke. Otherwise both take the owner's engine
      // colour, with the alpha byte replaced by 0xEE and the smoke then halved in all four
      // channels.
      const DWORD base = heavy ? 0xEEF07800 : ((EngineColourOf(m_ship) & 0x00FFFFFF) | 0xEE000000);
      D3DXCOLOR smokeColour = heavy ? D3DXCOLOR(1, 1, 1, 1) : Unpack(base);
      if (!heavy)
        smokeColour =
            D3DXCOLOR(smokeColour.r * 0.5f, smokeColour.g * 0.5f, smokeColour.b * 0.5f, smokeColour.a * 0.5f);
      CParticleNode* smoke = MakeParticles(m_scene, heavy ? 4 : 1, smokeColour, at, kSmoke);
      CParticleNode* fire = MakeParticles(m_scene, 3, Unpack(base), at, kFire);
      effect->nodeA = smoke;
      effect->nodeB = fire;
      UpdateEffectIntensity(effect);
      smoke->Init(m_scene, kParticleFolder);
      fire->Init(m_scene, kParticleFolder);
      break;
    }
    case DamageEffect::kBolt: {
      char name[32];
      std::snprintf(name, sizeof name, "elec_dmg_%d.x", static_cast<int>(RandomFloatInRange(0.0f, 1.0f)));
      effect->nodeA = CreateElectricalBolt(m_scene, name, m_ship);
      break;
    }
    case DamageEffect::kGlow: {
      CParticleNode* glow =
          MakeParticles(m_scene, 0, Unpack((EngineColourOf(m_ship) & 0x00FFFFFF) | 0xEE000000), at, kGlow);
      effect->nodeA = glow;
      glow->Init(m_scene, kParticleFolder);
      UpdateEffectIntensity(effect);
      break;
    }
    default:
      effect->kind = DamageEffect::kNone;
      effect->nodeA = nullptr;
      effect->nodeB = nullptr;
      break;
  }
}

// Hides or shows an effect's nodes and sets their strength from the present damage. Records
// without nodes pass through unharmed, so callers needn't check for them.
void CShipDamageIndicator::UpdateEffectIntensity(DamageEffect* effect) {
  if (effect == nullptr) return;
  LONG damage = 0;
  LONG maxHitPoints = 0;
  ReadDamage(&damage, &maxHitPoints);
  const float ratio = maxHitPoints > 0 ? static_cast<float>(damage) / static_cast<float>(maxHitPoints) : 0.0f;
  if (damage < 0 || ratio <= kShowRatio) {
    if (effect->nodeA != nullptr) effect->nodeA->SetHidden(true);
    if (effect->nodeB != nullptr) effect->nodeB->SetHidden(true);
    return;
  }
  // Strength grows with damage and is full from half damage on: 25 of 100 gives 0.5, while 50 and
  // 80 both give 1.
  const float f = std::min(1.0f, 2.0f * ratio);
  // The order of the enum matters here: kNone is the one kind above kHeavySmokeAndFire. A new kind
  // placed after it would never be shown again once hidden.
  if (effect->kind > DamageEffect::kHeavySmokeAndFire || effect->nodeA == nullptr) return;
  effect->nodeA->SetHidden(false);
  switch (effect->kind) {
    case DamageEffect::kGlow:
      SetStrength(effect->nodeA, kGlow, f);
      break;
    case DamageEffect::kSmokeAndFire:
    case DamageEffect::kHeavySmokeAndFire:
      SetStrength(effect->nodeA, kSmoke, f);
      if (effect->nodeB == nullptr) return;
      effect->nodeB->SetHidden(false);
      SetStrength(effect->nodeB, kFire, f);
      break;
    // A bolt ends here: it has been shown again, but it has no strength to set.
    default:
      break;
  }
}

// Call ClearEffects(false) first if the records still have nodes, for the pointers are
// overwritten. With a null parent no nodes are made.
void CShipDamageIndicator::AttachEffects(ISceneNode* parent) {
  for (DamageEffect* effect : m_effects) {
    CreateEffectNodes(parent, effect, nullptr);
    if (parent != nullptr) {
      if (effect->nodeA != nullptr) parent->AddChild(effect->nodeA);
      if (effect->nodeB != nullptr) parent->AddChild(effect->nodeB);
    }
    UpdateEffectIntensity(effect);
  }
}

void CShipDamageIndicator::RefreshEffects() {
  LONG damage = 0;
  LONG maxHitPoints = 0;
  ReadDamage(&damage, &maxHitPoints);
  const double showFloor = kShowRatio * static_cast<double>(maxHitPoints);
  // No hit points at all: nothing can show (the ratio has no meaning).
  if (maxHitPoints <= 0 || showFloor >= static_cast<double>(damage)) {
    ClearEffects(true);
    return;
  }
  // Negative or zero when damage grew or stayed, and then no effect is dropped.
  const LONG repaired = m_lastDamage - damage;
  if (repaired > 0) {
    CrtStreamScope display(g_DisplayRandom);
    RandomShuffle(m_effects);
    // The share kept is the damage above the threshold now over that before the repair. With a
    // maximum of 100 and damage down from 60 to 30, it is (30 - 10) / (60 - 10) = 0.4; of 4
    // effects 4 * 0.6 = 2.4, so 2 go.
    const double kept = (damage - showFloor) / (static_cast<double>(damage) + repaired - showFloor);
    const auto drop = static_cast<std::size_t>(static_cast<double>(m_effects.size()) * (1.0 - kept));
    // The shuffle has already made the choice random, so effects can simply be taken off the end.
    // RemoveEffect drops the nodes but doesn't shorten the list, so the record is still there to
    // delete before the pop.
    for (std::size_t i = 0; i < drop && !m_effects.empty(); ++i) {
      RemoveEffect(m_effects.size() - 1);
      // A record the saved list still holds stays with that list.
      if (std::find(m_saved.begin(), m_saved.end(), m_effects.back()) == m_saved.end())
        delete m_effects.back();
      m_effects.pop_back();
    }
    // Moves the base line down, or the next refresh would count the same repair again and thin the
    // list further.
    m_lastDamage = damage;
  }
  for (DamageEffect* effect : m_effects) UpdateEffectIntensity(effect);
}

void CShipDamageIndicator::RemoveEffect(std::size_t index) {
  if (index >= m_effects.size()) return;
  DropNode(m_effects[index]->nodeA);
  DropNode(m_effects[index]->nodeB);
}

// With freeList false the records keep their kind and hard point, ready for AttachEffects to give
// them nodes under another graphic.
void CShipDamageIndicator::ClearEffects(bool freeList) {
  for (std::size_t i = 0; i < m_effects.size(); ++i) RemoveEffect(i);
  if (freeList) {
    // The saved list may share the records: they go with the last list that
    // holds them.
    for (DamageEffect* effect : m_effects) {
      if (std::find(m_saved.begin(), m_saved.end(), effect) == m_saved.end()) delete effect;
    }
    m_effects.clear();
    m_effects.shrink_to_fit();
    // From 0 the next refresh sees no repair, so effects added afterwards aren't thinned for
    // damage mended before the clear.
    m_lastDamage = 0;
  }
}

// Copies the pointers, not the records, so changes to a shared record show in both lists. The flag
// tells a saved empty list from no save at all.
void CShipDamageIndicator::SaveEffects() {
  m_savedValid = true;
  m_saved = m_effects;
}

void CShipDamageIndicator::RestoreEffects(bool dropCopy) {
  if (!m_savedValid) return;
  // Records made since the save are in no list any more: they go.
  DeleteRecordsNotIn(m_effects, m_saved);
  // Records thinned out since the save come back without nodes, because those were dropped at the
  // time; AttachEffects has to build them again.
  m_effects = m_saved;
  if (dropCopy) {
    m_saved.clear();
    m_savedValid = false;
  }
}

void CShipDamageIndicator::DiscardSavedEffects() {
  if (!m_savedValid) return;
  DeleteRecordsNotIn(m_saved, m_effects);
  m_saved.clear();
  m_savedValid = false;
}

// The pointers are borrowed: no reference is added, so they hold only until the effects are next
// removed or cleared.
void CShipDamageIndicator::CollectEffectNodes(std::vector<ISceneNode*>& out) const {
  out.clear();
  for (const DamageEffect* effect : m_effects) {
    if (effect->nodeA != nullptr) out.push_back(effect->nodeA);
    if (effect->nodeB != nullptr) out.push_back(effect->nodeB);
  }
}
