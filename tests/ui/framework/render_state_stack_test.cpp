// Render states pushed and popped around drawing code.
#include "ui/framework/render_state_stack.h"

#include "device_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Pushes and pops render states on the recording device and compares the calls that result. A push
// saves the value in force and sets the new one, and a pop sets the saved value again, so each
// successful push or pop shows as one SetRenderState.
class RenderStateStackTest : public RecordingDeviceTest {};

TEST_F(RenderStateStackTest, NestedPushesComeBackInReverseOrder) {
  device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  Calls();
  PushRenderState(D3DRS_ZWRITEENABLE, FALSE);
  // The values run 1, 0, 7 and back through 0 to 1.
  PushRenderState(D3DRS_ZWRITEENABLE, 7);
  EXPECT_EQ(PopRenderState(D3DRS_ZWRITEENABLE), S_OK);
  EXPECT_EQ(PopRenderState(D3DRS_ZWRITEENABLE), S_OK);
  // A pop without a matching push fails and makes no device call.
  EXPECT_EQ(PopRenderState(D3DRS_ZWRITEENABLE), E_INVALIDARG);
  EXPECT_EQ(Calls(), (Lines{"SetRenderState(ZWRITEENABLE, 0x0)", "SetRenderState(ZWRITEENABLE, 0x7)",
                            "SetRenderState(ZWRITEENABLE, 0x0)", "SetRenderState(ZWRITEENABLE, 0x1)"}));
}

TEST_F(RenderStateStackTest, StatesKeepSeparateStacks) {
  device_->SetRenderState(D3DRS_LIGHTING, TRUE);
  device_->SetRenderState(D3DRS_CULLMODE, 3);
  Calls();
  PushRenderState(D3DRS_LIGHTING, FALSE);
  PushRenderState(D3DRS_CULLMODE, 1);
  EXPECT_EQ(PopRenderState(D3DRS_LIGHTING), S_OK);
  // The CULLMODE value still on its stack must not be taken for LIGHTING.
  EXPECT_EQ(PopRenderState(D3DRS_LIGHTING), E_INVALIDARG);
  EXPECT_EQ(PopRenderState(D3DRS_CULLMODE), S_OK);
  EXPECT_EQ(Calls(), (Lines{"SetRenderState(LIGHTING, 0x0)", "SetRenderState(CULLMODE, 0x1)",
                            "SetRenderState(LIGHTING, 0x1)", "SetRenderState(CULLMODE, 0x3)"}));
}

TEST_F(RenderStateStackTest, WithoutADeviceAPushKeepsNothing) {
  hooks_.SetDevice(nullptr);
  PushRenderState(D3DRS_LIGHTING, FALSE);
  hooks_.SetDevice(device_);
  // The device is back, but the push saved no value, so nothing can be restored.
  EXPECT_EQ(PopRenderState(D3DRS_LIGHTING), E_INVALIDARG);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
