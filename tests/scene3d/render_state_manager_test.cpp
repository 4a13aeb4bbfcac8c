/*
 * Checks a manager that changes device render states and world matrices on stacks, so that a pop
 * brings back what was there before. The tests run on a null device that keeps its states and
 * records calls, which lets them compare the manager's answers with what the device holds. The
 * manager must be given a device before use, and the view and projection before a push that needs
 * the combined matrices.
 */
#include <gtest/gtest.h>

#include "render9/null_device.h"
#include "scene3d/render_state_manager.h"
#include "scene_test_support.h"

namespace {

using scene3d_test::Identity;
using scene3d_test::Translation;

class RenderStateManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(64, 64, &device_), S_OK);
    manager_.SetDevice(device_);
    // Drops the calls made so far, so the tests count from an empty record.
    device_->ClearCalls();
  }
  void TearDown() override {
    // The manager lets go of the device before the fixture gives up its reference.
    manager_.SetDevice(nullptr);
    device_->Release();
  }
  // Asks the device itself, so a push that changed only the manager's own record would be noticed.
  DWORD State(D3DRENDERSTATETYPE s) {
    DWORD v = 0;
    device_->GetRenderState(s, &v);
    return v;
  }

  r9::NullDevice* device_ = nullptr;
  CRenderStateManager manager_;
};

TEST_F(RenderStateManagerTest, RenderStateStacks) {
  const DWORD before = State(D3DRS_ZWRITEENABLE);
  // Never pushed: refused, the device untouched.
  EXPECT_EQ(manager_.PopRenderState(D3DRS_ZWRITEENABLE), E_INVALIDARG);
  EXPECT_TRUE(device_->Calls().empty());

  EXPECT_EQ(manager_.PushRenderState(D3DRS_ZWRITEENABLE, FALSE), S_OK);
  EXPECT_EQ(manager_.PushRenderState(D3DRS_ALPHABLENDENABLE, TRUE), S_OK);
  // 7 differs from both FALSE and the starting value, so each level of the stack can be told
  // apart.
  EXPECT_EQ(manager_.PushRenderState(D3DRS_ZWRITEENABLE, 7), S_OK);
  EXPECT_EQ(State(D3DRS_ZWRITEENABLE), 7u);
  // Each state has its own stack: the blend state pushed in between neither blocks this pop nor is
  // changed by it.
  EXPECT_EQ(manager_.PopRenderState(D3DRS_ZWRITEENABLE), S_OK);
  EXPECT_EQ(State(D3DRS_ZWRITEENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(manager_.PopRenderState(D3DRS_ZWRITEENABLE), S_OK);
  EXPECT_EQ(State(D3DRS_ZWRITEENABLE), before);
  EXPECT_EQ(manager_.PopRenderState(D3DRS_ZWRITEENABLE), E_INVALIDARG);
  EXPECT_EQ(manager_.PopRenderState(D3DRS_ALPHABLENDENABLE), S_OK);

  // A failing read pushes nothing.
  device_->FailNext("GetRenderState", E_FAIL);
  // A push reads the old value first; without it there would be nothing to restore, so the stack
  // stays empty.
  EXPECT_EQ(manager_.PushRenderState(D3DRS_LIGHTING, FALSE), E_FAIL);
  EXPECT_EQ(manager_.PopRenderState(D3DRS_LIGHTING), E_INVALIDARG);
}

TEST_F(RenderStateManagerTest, MatrixHierarchy) {
  D3DXMATRIX view = Translation(0, 0, 5);
  D3DXMATRIX projection;
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 1, 1, 100);
  manager_.SetViewProjection(&view, &projection);

  // Each push and pop leaves the stack's top as the device's world.
  auto deviceWorld = [&] {
    D3DXMATRIX m;
    device_->GetTransform(D3DTS_WORLD, &m);
    return m;
  };
  const D3DXMATRIX b = Translation(1, 0, 0);
  const D3DXMATRIX a = Translation(0, 2, 0);
  EXPECT_EQ(manager_.PushMatrix(&b), S_OK);
  EXPECT_EQ(deviceWorld(), b);
  EXPECT_EQ(manager_.PushMatrix(&a), S_OK);
  // The new matrix multiplies the parent from the left, so with row vectors it is applied first.
  // The result here moves by (1, 2, 0).
  const D3DXMATRIX ab = a * b;
  EXPECT_EQ(*manager_.GetWorld(), ab);
  EXPECT_EQ(deviceWorld(), ab);
  EXPECT_EQ(*manager_.GetWorldView(), ab * view);
  // The matrices are compared exactly, so the product is grouped as view * projection first;
  // another grouping could round differently.
  EXPECT_EQ(*manager_.GetWorldViewProjection(), ab * (view * projection));
  EXPECT_EQ(manager_.PopMatrix(), S_OK);
  EXPECT_EQ(*manager_.GetWorld(), b);
  EXPECT_EQ(deviceWorld(), b);
  // A pop leaves the world-derived matrices describing the last push.
  EXPECT_EQ(*manager_.GetWorldView(), ab * view);
  // Null makes the world the identity, not the parent's matrix.
  EXPECT_EQ(manager_.PushMatrix(nullptr), S_OK);
  EXPECT_EQ(*manager_.GetWorld(), Identity());
  EXPECT_EQ(deviceWorld(), Identity());
  EXPECT_EQ(manager_.PopMatrix(), S_OK);
  EXPECT_EQ(manager_.PopMatrix(), S_OK);
  EXPECT_EQ(deviceWorld(), Identity());
  // Nothing was drawn, so the device took none of these worlds.
  EXPECT_TRUE(device_->Calls().empty());

  // Without the device the matrix calls refuse.
  manager_.SetDevice(nullptr);
  EXPECT_EQ(manager_.PushMatrix(&a), E_FAIL);
  EXPECT_EQ(manager_.PopMatrix(), E_FAIL);
}

TEST_F(RenderStateManagerTest, Stages) {
  EXPECT_EQ(manager_.SetColorStage(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE), S_OK);
  EXPECT_EQ(manager_.SetAlphaStage(1, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT), S_OK);
  // Each call sets an operation and two arguments, so two calls make six records.
  ASSERT_EQ(device_->Calls().size(), 6u);
  // rfind with position 0 tests for a prefix, leaving the value at the end of the record
  // unchecked.
  EXPECT_EQ(device_->Calls()[0].rfind("SetTextureStageState(0, COLOROP", 0), 0u) << device_->Calls()[0];
  EXPECT_EQ(device_->Calls()[5].rfind("SetTextureStageState(1, ALPHAARG2", 0), 0u) << device_->Calls()[5];
}

}  // namespace
