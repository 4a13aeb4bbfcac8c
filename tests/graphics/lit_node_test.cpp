// The light mixin and the global ambient override.
#include "graphics/lit_node.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "render9/null_device.h"
#include "scene3d/scene_node.h"

namespace {

// The smallest lit graphic: the scene-node part, then the lit part.
class LitProbe : public CSceneNode, public CLitNode {
 public:
  // Clearing out first means a refused iid leaves null, not a stale pointer. The lit part is asked
  // before the scene node, whose answer is final.
  bool QueryInterface(REFIID iid, void** out) override {
    if (out != nullptr) *out = nullptr;
    if (LitNodeQuery(this, iid, out)) return true;
    return CSceneNode::QueryInterface(iid, out);
  }
  CORE_REFCOUNT_FORWARDERS
};

// Leaves the global override zero and off when a case ends, even after a failed assertion. The
// switch-off must come second, since SetGlobalAmbient turns the override on.
struct AmbientReset {
  ~AmbientReset() {
    const D3DXCOLOR zero(0, 0, 0, 0);
    SetGlobalAmbient(&zero);
    SetGlobalAmbientOn(false);
  }
};

TEST(LitNode, NewNodeAndDirectionTable) {
  LitProbe node;
  D3DXVECTOR3 direction;
  D3DXCOLOR colour;
  node.GetLightDirection(&direction);
  node.GetLightColor(&colour);
  EXPECT_EQ(direction, D3DXVECTOR3(0, -1, 0));
  EXPECT_EQ(colour, D3DXCOLOR(1, 1, 1, 1));

  struct Case {
    D3DXVECTOR3 given;
    D3DXVECTOR3 stored;
  };
  // A zero vector has no direction: the previous one stays (no NaN).
  const Case cases[] = {{{0, 0, 5}, {0, 0, 1}}, {{0, 0, 0}, {0, 0, 1}}, {{3, 0, -4}, {0.6f, 0, -0.8f}}};
  // One node serves all rows, so the zero vector's expected (0, 0, 1) is what the first row left
  // behind. The last row has length 5: 3/5 = 0.6 and -4/5 = -0.8.
  for (const Case& c : cases) {
    node.SetLightDirection(&c.given);
    node.GetLightDirection(&direction);
    EXPECT_NEAR(direction.x, c.stored.x, 1e-6f);
    EXPECT_NEAR(direction.y, c.stored.y, 1e-6f);
    EXPECT_NEAR(direction.z, c.stored.z, 1e-6f);
  }
}

TEST(LitNode, GlobalOverrideBeatsOwnAmbientUntilSwitchedOff) {
  // Tests that apply the video preferences leave the override on.
  { AmbientReset clean; }
  AmbientReset reset;
  LitProbe node;
  D3DXCOLOR out;
  node.GetAmbientColor(&out);
  EXPECT_EQ(out, D3DXCOLOR(0, 0, 0, 0));  // unset ambient starts at zero

  const D3DXCOLOR global(0.2f, 0.3f, 0.4f, 1.0f);
  const D3DXCOLOR own(0.9f, 0.8f, 0.7f, 1.0f);
  SetGlobalAmbient(&global);
  EXPECT_TRUE(IsGlobalAmbientOn());
  // The node keeps this colour although the override hides it; it shows once the override goes
  // off.
  node.SetAmbientColor(&own);
  node.GetAmbientColor(&out);
  EXPECT_EQ(out, global);
  EXPECT_EQ(*node.GetAmbientColorPtr(), global);

  SetGlobalAmbientOn(false);
  node.GetAmbientColor(&out);
  EXPECT_EQ(out, own);
  SetGlobalAmbientOn(true);  // the override's colour was kept
  node.GetAmbientColor(&out);
  EXPECT_EQ(out, global);
}

TEST(LitNode, AmbientLightPreferenceSetsTheOverride) {
  AmbientReset reset;
  std::map<std::string, int> values{{"AmbientLight", 40}};
  // The reader captures nothing and gets the table through the context pointer; a key missing from
  // the table returns the caller's fallback. The preference works as a percentage, so 40 gives 0.4
  // per channel, with alpha at 1.
  ApplyGraphicsPreferences(
      [](void* context, const char* /*section*/, const char* key, int fallback) {
        auto& table = *static_cast<std::map<std::string, int>*>(context);
        auto it = table.find(key);
        return it == table.end() ? fallback : it->second;
      },
      &values);
  LitProbe node;
  D3DXCOLOR out;
  node.GetAmbientColor(&out);
  EXPECT_NEAR(out.r, 0.4f, 1e-6f);
  EXPECT_NEAR(out.g, 0.4f, 1e-6f);
  EXPECT_NEAR(out.b, 0.4f, 1e-6f);
  EXPECT_EQ(out.a, 1.0f);
}

TEST(LitNode, QueryAnswersLitPartAndFallsThrough) {
  auto* node = new LitProbe();
  node->AddRef();
  void* out = nullptr;
  ASSERT_TRUE(node->QueryInterface(IID_ILitNode, &out));
  EXPECT_EQ(out, static_cast<ILitNode*>(node));
  // One reference from AddRef and one taken by the successful query, which the caller must
  // release.
  EXPECT_EQ(node->GetRefCount(), 2);
  static_cast<ILitNode*>(out)->Release();

  // This junk pointer is never dereferenced; it shows that a refused query overwrites it with
  // null.
  out = reinterpret_cast<void*>(0x1);
  EXPECT_FALSE(node->QueryInterface(IID_IColoredNode, &out));
  EXPECT_EQ(out, nullptr);
  ASSERT_TRUE(node->QueryInterface(IID_ISceneNode, &out));
  static_cast<ISceneNode*>(out)->Release();
  EXPECT_EQ(node->Release(), 0);
}

// Each axis is scaled by the radius over its largest positive coordinate: x by 10/2 = 5, so -1
// becomes -5, and z by 10/4 = 2.5, so 1 becomes 2.5. The largest y is 0, which cannot be a
// divisor, so y keeps its -3.
TEST(LitNode, SphereCloneScalesEachAxisAndLeavesAFlatAxisAlone) {
  r9::NullDevice* device = nullptr;
  ASSERT_EQ(r9::CreateNullDevice(16, 16, &device), S_OK);
  // A triangle flat in y (no positive y) with x up to 2 and z up to 4.
  ID3DXMesh* mesh = nullptr;
  ASSERT_EQ(D3DXCreateMeshFVF(1, 3, D3DXMESH_MANAGED, D3DFVF_XYZ, device, &mesh), S_OK);
  float* v = nullptr;
  ASSERT_EQ(mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v)), S_OK);
  const float positions[9] = {2, 0, 0, -1, 0, 4, 0, -3, 1};
  std::memcpy(v, positions, sizeof positions);
  mesh->UnlockVertexBuffer();
  mesh->AddRef();  // the shared cache's reference
  ID3DXMesh* shared = mesh;

  // The call puts the clone in mesh and releases the caller's reference to the source, leaving
  // shared with the cache's alone.
  ASSERT_EQ(CloneSphereForFixedFunction(device, &mesh, 10.0f), S_OK);
  EXPECT_NE(mesh, shared);
  EXPECT_EQ(shared->Release(), 0u);  // the clone gave back one of the two
  ASSERT_EQ(mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v)), S_OK);
  const float expected[9] = {10, 0, 0, -5, 0, 10, 0, -3, 2.5f};
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(v[i], expected[i]) << i;
  mesh->UnlockVertexBuffer();
  mesh->Release();
  device->Release();
}

}  // namespace
