// The galaxy map's asteroid field: one large core rock near the middle,
// smaller rocks around it and a few dust-cloud billboards, all placed from
// the field's seed so a field always looks the same. The core rock's
// attachment points (where mining-base modules sit) are offered through
// IAsteroidFieldGraphic.
//
// The layout draws from a stream of its own seeded with the field's seed,
// never from the rules' or the display's stream. Main thread.
#pragma once

#include <vector>

#include "graphics/lit_node.h"
#include "graphics/model_graphics.h"
#include "scene3d/scene_node.h"

inline constexpr IID IID_IAsteroidFieldGraphic{
    0x9566B616, 0x56E0, 0x4A88, {0x8F, 0x3F, 0xD6, 0x94, 0xC7, 0x68, 0x9B, 0x26}};

class IAsteroidFieldGraphic : public ICoreUnknown {
 public:
  // The core rock's attachment matrix scaled by the core scale and moved by
  // the rock's position; -1 and the identity without a core rock.
  virtual int GetAttachmentMatrix(D3DXMATRIX* out, int index) = 0;
  // (0, 0, 0) without rocks.
  virtual void GetCoreRockPosition(D3DXVECTOR3* out) = 0;
  virtual float GetCoreRadius() = 0;
  // The top of the core rock's box; 0 without rocks.
  virtual float GetCoreRockHeight() = 0;

 protected:
  ~IAsteroidFieldGraphic() = default;
};

class CAsteroidFieldGraphic : public CSceneNode, public CLitNode, public IAsteroidFieldGraphic {
 public:
  CAsteroidFieldGraphic();
  ~CAsteroidFieldGraphic() override;
  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS

  // Stores the scene and builds the field from the stored parameters.
  virtual HRESULT Init(IScene* scene);
  // Stores count, seed and light; with a scene, builds the field again (the
  // rocks and clouds of an earlier build are removed).
  virtual void SetParams(unsigned rockCount, unsigned seed, const D3DXVECTOR3* lightDirection);

  int GetAttachmentMatrix(D3DXMATRIX* out, int index) override;
  void GetCoreRockPosition(D3DXVECTOR3* out) override;
  float GetCoreRadius() override { return m_coreRadius; }
  float GetCoreRockHeight() override;

  // A dust cloud's width at that distance from the centre: 100 less 0.65
  // per unit, never below 4.
  static float CloudSize(float distance);
  // The way a rock at position is pushed out of the core's reach: the
  // position normalised with its height then dropped; a position on the
  // centre's vertical (no way in the plane) goes out along x.
  static D3DXVECTOR3 PushOutDirection(const D3DXVECTOR3& position);

  // For the tests.
  const std::vector<CAsteroidGraphic*>& Rocks() const { return m_rocks; }
  const std::vector<ISceneNode*>& Clouds() const { return m_clouds; }
  float CoreScale() const { return m_coreScale; }

 private:
  void BuildField();
  void RemoveAll();

  IScene* m_scene = nullptr;
  unsigned m_rockCount = 0;
  unsigned m_seed = 0;
  float m_coreScale = 1.0f;
  float m_coreRadius = 0.0f;
  std::vector<CAsteroidGraphic*> m_rocks;
  std::vector<ISceneNode*> m_clouds;
};
