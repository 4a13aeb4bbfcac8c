// A damaged ship's effects: smoke and fire, a coloured glow, or an
// electrical bolt jumping between the ship's hard points, each bound to one
// hard point of the ship's graphic. How strongly they show follows the
// ship's damage ratio (damage taken ÷ maximum hit points); nothing shows
// below 10 %. Battles add an effect at each hit, the map attaches the
// effects to a ship's graphic when it builds one, and the ship refreshes
// them when its damage changes (CShipDamageIndicator is the game model's
// IShipDamageIndicator, made through the graphics port).
//
// Randomness: every draw (hard point, kind, thinning shuffle, bolt mesh,
// strike points, sound number) uses the display stream, never the rules'.
//
// Threads: the node work runs on the main thread. Any thread may construct
// an indicator (no device work); Refresh and ClearEffects called on another
// thread queue their work for the main thread, which runs it in
// RunQueuedDamageIndicatorWork under the game-state lock. Every other
// operation is main thread only.
//
// Ownership: the indicator owns its effect records and one reference on
// each effect node; the ship and the scene are borrowed (the ship owns the
// indicator, the map window outlives its ships' indicators).
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "graphics/lit_node.h"
#include "graphics/mesh_merge.h"
#include "ports/graphics_port.h"
#include "scene3d/scene_node.h"

class classStarShip;
class IScene;
struct ID3DXAnimationController;

// The hard points of a ship graphic (positions in the graphic's space), one
// default point when it lists none; false, and out empty, when the node is
// no ship graphic. The ship graphics install theirs; tests may install a
// double. Null restores the ship graphics' own.
using DamageHardpointSource = bool (*)(ISceneNode* node, std::vector<D3DXVECTOR3>& out);
void SetDamageHardpointSource(DamageHardpointSource source);
bool GetDamageHardpoints(ISceneNode* node, std::vector<D3DXVECTOR3>& out);

// The game settings the effects read: "ShowShipDamage" (GameOptions),
// "GfxForceNoPointSprites" (Video), the level-of-detail distance
// ("LevelOfDetailZoomLevel" × 248 + 200) and the viewer for the bolt's sound.
struct DamageEffectSettings {
  bool showShipDamage = true;
  bool forceNoPointSprites = false;
  float levelOfDetailDistance = 4 * 248.0f + 200.0f;
};
DamageEffectSettings& GetDamageEffectSettings();
// Reads them from the preferences (at start-up).
void ApplyDamageEffectPreferences(GraphicsPreferenceReader read, void* context);

struct DamageEffect {
  enum Kind : DWORD { kSmokeAndFire = 0, kBolt = 1, kGlow = 2, kHeavySmokeAndFire = 3, kNone = 4 };
  ISceneNode* nodeA = nullptr;  // smoke, glow or bolt
  ISceneNode* nodeB = nullptr;  // fire; null for the other kinds
  D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
  DWORD kind = kSmokeAndFire;
  short hardPoint = 0;
};

class CShipDamageIndicator final : public IShipDamageIndicator {
 public:
  // Bit of a hard-point index asking for a random hard point.
  static constexpr unsigned short kRandomHardpoint = 0x8000;

  // Takes the main map's scene when the map exists (none: effects are then
  // recorded without nodes).
  explicit CShipDamageIndicator(classStarShip* ship);
  CShipDamageIndicator(classStarShip* ship, IScene* scene);
  ~CShipDamageIndicator() override;
  CShipDamageIndicator(const CShipDamageIndicator&) = delete;
  CShipDamageIndicator& operator=(const CShipDamageIndicator&) = delete;

  // IShipDamageIndicator: RefreshEffects, and ClearEffects(true); queued
  // when called off the main thread.
  void Refresh() override;
  void ClearEffects() override;

  // parent: the ship's graphic node (may be null). hardPoint: an index, or
  // one with kRandomHardpoint set; an index at or past the count is taken
  // as a random one. defer: record without nodes.
  void AddDamageEffect(ISceneNode* parent, unsigned short hardPoint, bool defer);
  // Makes the nodes of every record again under parent.
  void AttachEffects(ISceneNode* parent);
  void RefreshEffects();
  void UpdateEffectIntensity(DamageEffect* effect);
  // Drops the nodes of one effect; the record stays.
  void RemoveEffect(std::size_t index);
  void ClearEffects(bool freeList);
  void SaveEffects();
  void RestoreEffects(bool dropCopy);
  void DiscardSavedEffects();
  void CollectEffectNodes(std::vector<ISceneNode*>& out) const;

  // For the tests.
  const std::vector<DamageEffect*>& Effects() const { return m_effects; }
  LONG LastDamage() const { return m_lastDamage; }
  IScene* Scene() const { return m_scene; }

 private:
  // Damage taken and maximum hit points of the ship.
  void ReadDamage(LONG* damage, LONG* maxHitPoints) const;
  void CreateEffectNodes(ISceneNode* parent, DamageEffect* effect, const D3DXVECTOR3* hardPoint);
  void RunRefresh();
  void RunClear();

  std::vector<DamageEffect*> m_effects;
  std::vector<DamageEffect*> m_saved;
  classStarShip* m_ship;
  IScene* m_scene;
  LONG m_lastDamage = 0;
  bool m_savedValid = false;

  friend void RunQueuedDamageIndicatorWork();
};

// Runs the Refresh and ClearEffects calls other threads queued, and
// releases the nodes of indicators destroyed on other threads. Main thread,
// once a frame.
void RunQueuedDamageIndicatorWork();
// The thread that counts as the main thread (the one that started the
// program, until set).
void SetDamageIndicatorMainThread(std::thread::id thread = std::this_thread::get_id());
bool IsDamageIndicatorMainThread();

// The bolt of an electrical effect: a model from "./gfx/weapons/" drawn from
// the point where its last strike ended to a random hard point, animated
// over one second a strike, with a pause of 0.2 to 1.5 s between strikes.
class CShipDamageElectricalBolt : public CSceneNode, public CLitNode {
 public:
  CShipDamageElectricalBolt() = default;
  ~CShipDamageElectricalBolt() override;
  CShipDamageElectricalBolt(const CShipDamageElectricalBolt&) = delete;
  CShipDamageElectricalBolt& operator=(const CShipDamageElectricalBolt&) = delete;

  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS
  HRESULT Update(float elapsedSeconds) override;
  HRESULT Render(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  LONG GetPolyCount() override { return static_cast<LONG>(m_polyCount); }
  virtual HRESULT Init(IScene* scene);

  HRESULT SetMeshName(const char* name);
  // E_INVALIDARG without a scene.
  HRESULT SetShip(classStarShip* ship);
  void ScheduleStrike();
  // A random hard point of the parent graphic into out; out unchanged when
  // it has none.
  void GetRandomHardpoint(D3DXVECTOR3* out);
  // Points the bolt from the current point to p, which becomes current.
  void AimAt(const D3DXVECTOR3& p);

  // The "GfxForceNoTexDamage" switches; the no-texture one draws the bolt
  // without textures.
  static GraphicSwitches& Switches();
  // The bolt's sound: the game's sound system in the programs.
  using SoundPlayer = void (*)(const char* name);
  static void SetSoundPlayer(SoundPlayer player);

  // For the tests.
  float LengthScale() const { return m_lengthScale; }
  bool IsWaiting() const { return m_waiting; }
  bool IsSoundPending() const { return m_soundPending; }
  const D3DXVECTOR3& CurrentPoint() const { return m_current; }
  float Countdown() const { return m_countdown; }

 private:
  D3DXFRAME* m_root = nullptr;
  float m_pending = 0.0f;
  float m_lengthScale = 0.0f;
  DWORD m_polyCount = 0;
  IScene* m_scene = nullptr;
  ID3DXAnimationController* m_controller = nullptr;
  FrameList m_meshFrames;
  float m_strikeTimer = 0.0f;
  std::string m_meshName;
  classStarShip* m_ship = nullptr;
  bool m_waiting = false;
  float m_countdown = 0.0f;
  bool m_soundPending = false;
  bool m_done = false;
  D3DXVECTOR3 m_current{0.0f, 0.0f, 0.0f};
};

// A bolt with one reference, loaded and timed, drawn deferred.
CShipDamageElectricalBolt* CreateElectricalBolt(IScene* scene, const char* meshName, classStarShip* ship);
