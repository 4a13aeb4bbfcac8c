// The bit-strip animation control on the recording device: the frame's
// timing on the tick list (the sum started again, not reduced), a rate of 0
// or less that never advances, the draw of the current frame over the
// control with its states put back, a control without animation drawing
// only its base, and the strip across a device loss.
#include "ui/screens/game/bitstrip_anim_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "render9/null_device.h"
#include "scene3d/bitstrip_texture.h"
#include "scene3d/resource_manager.h"
#include "tests/scene3d/scene_test_support.h"
#include "tests/support/test_support.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/edit_fields.h"

namespace {

class BitstripAnimWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DestroyGlobalResourceManager();  // the strips read their files themselves
    ASSERT_EQ(r9::CreateNullDevice(1024, 768, &device), S_OK);
    hooks.SetDevice(device);
    strip = temp.Root() + "/strip.png";
    ASSERT_EQ(scene3d_test::WriteStrip(device, strip, 8, {0xFF000010, 0xFF000020, 0xFF000030, 0xFF000040}), S_OK);
    control = new CBitstripAnimWin(nullptr);
    control->SetPosition(100, 50);
    control->SetSize(64, 32);
    control->Show();
  }
  void TearDown() override {
    delete control;
    EXPECT_EQ(device->Release(), 0u);
  }
  // The frames shown after each of count ticks of ms milliseconds, as the
  // frame delivers them to the tick list.
  std::vector<int> FramesOverTicks(int count, int ms) {
    std::vector<int> frames;
    for (int i = 0; i < count; ++i) {
      MWin::DispatchTicks(static_cast<float>(ms) / 1000.0f);
      frames.push_back(control->GetStrip()->GetFrame());
    }
    return frames;
  }
  std::vector<std::string> Draw() {
    device->ClearCalls();
    last = control->Render(device, nullptr);
    std::vector<std::string> lines;
    for (const std::string& line : device->Calls())
      if (line.rfind("Batch(", 0) != 0) lines.push_back(line.substr(0, line.find(", #")));
    return lines;
  }

  qvtest::TempFolders temp;
  ScopedHeadlessAppHooks hooks;
  r9::NullDevice* device = nullptr;
  std::string strip;
  CBitstripAnimWin* control = nullptr;
  HRESULT last = S_OK;
};

TEST_F(BitstripAnimWinTest, TheFrameAdvancesWhenTheTicksSumPastOneFramesTime) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float rate;
    int tickMs;
    std::vector<int> frames;
  } const cases[] = {
      // 100 ms a frame: 30, 60, 90, 120 > 100 starts again at 0, so every
      // fourth tick (120 ms), never every 100 ms.
      {10.0f, 30, {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3}},
      // 40 ms: every second tick; four frames wrap round to the first.
      {25.0f, 30, {0, 1, 1, 2, 2, 3, 3, 0}},
      // Exactly one frame's time is not past it.
      {10.0f, 100, {0, 1, 1, 2}},
      // No frame time: the first frame stays.
      {0.0f, 30, {0, 0, 0, 0, 0, 0}},
      {-4.0f, 30, {0, 0, 0, 0}},
      {nan, 30, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rate << " a second, ticks of " << c.tickMs << " ms");
    ASSERT_EQ(control->SetAnimation(device, strip.c_str(), c.rate), S_OK);
    EXPECT_EQ(control->GetStrip()->GetFrame(), 0);
    EXPECT_EQ(FramesOverTicks(static_cast<int>(c.frames.size()), c.tickMs), c.frames);
    if (!(c.rate > 0.0f)) {
      EXPECT_EQ(control->GetElapsed(), 0u);
    }
  }
  // A new animation starts its frame's time again.
  MWin::DispatchTicks(0.05f);
  ASSERT_EQ(control->SetAnimation(device, strip.c_str(), 10.0f), S_OK);
  EXPECT_EQ(control->GetElapsed(), 0u);
  // The tick is not reported as handled; pointer moves and clicks are.
  const auto send = [this](DWORD kind, WPARAM wparam) {
    return control->OnMessage(control, MWinMessage(kind, control->id), wparam, 0);
  };
  EXPECT_EQ(send(MWIN_MSG_TICK, 30), 0);
  for (DWORD kind : {MWIN_MSG_MOUSE_MOVE, MWIN_MSG_LCLICK, MWIN_MSG_RCLICK}) EXPECT_EQ(send(kind, 0), 1) << kind;
}

TEST_F(BitstripAnimWinTest, TheCurrentFrameIsDrawnOverTheControlWithItsStatesPutBack) {
  // Without an animation only the window base draws (and answers).
  std::vector<std::string> lines = Draw();
  const HRESULT base = last;
  for (const std::string& line : lines) EXPECT_EQ(line.find("DrawPrimitiveUP"), std::string::npos) << line;

  ASSERT_EQ(control->SetAnimation(device, strip.c_str(), 10.0f), S_OK);
  // The four corners of the control's screen rectangle, at pixel centres,
  // with the frame's corners in strip order.
  const SCREENVERTEX* v = control->GetVertices();
  const float expected[4][4] = {{99.5f, 49.5f, 0, 0}, {163.5f, 49.5f, 1, 0}, {99.5f, 81.5f, 0, 1}, {163.5f, 81.5f, 1, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
    EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
    EXPECT_FLOAT_EQ(v[i].u, expected[i][2]) << i;
    EXPECT_FLOAT_EQ(v[i].v, expected[i][3]) << i;
    EXPECT_EQ(v[i].colour, 0xFFFFFFFFu) << i;
  }
  device->SetRenderState(D3DRS_LIGHTING, TRUE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  lines = Draw();
  EXPECT_EQ(last, base) << "the window base's answer";
  std::vector<std::string> ours;
  for (const std::string& line : lines)
    if (line.rfind("SetRenderState", 0) == 0 || line.rfind("SetFVF", 0) == 0 || line.rfind("SetTexture", 0) == 0 ||
        line.rfind("DrawPrimitiveUP", 0) == 0)
      ours.push_back(line);
  // The frame's texture for the one strip, then the states as they were
  // and no texture left bound.
  ASSERT_EQ(ours.size(), 8u);
  EXPECT_EQ(ours[0], "SetRenderState(ZWRITEENABLE, 0x0)");
  EXPECT_EQ(ours[1], "SetRenderState(LIGHTING, 0x0)");
  EXPECT_EQ(ours[2], "SetFVF(0x144)");
  EXPECT_EQ(ours[3].rfind("SetTexture(0, tex", 0), 0u) << ours[3];
  EXPECT_EQ(ours[4], "DrawPrimitiveUP(TRIANGLESTRIP, 2, stride 28");
  EXPECT_EQ(ours[5], "SetTexture(0, null)");
  EXPECT_EQ(ours[6], "SetRenderState(LIGHTING, 0x1)");
  EXPECT_EQ(ours[7], "SetRenderState(ZWRITEENABLE, 0x1)");

  control->Hide(0);
  EXPECT_TRUE(Draw().empty());
  EXPECT_EQ(last, E_FAIL);
}

TEST_F(BitstripAnimWinTest, TheStripOutlivesADeviceLossAndTakesANewFile) {
  ASSERT_EQ(control->SetAnimation(device, strip.c_str(), 10.0f), S_OK);
  IBitstripTexture* held = control->GetStrip();
  ASSERT_EQ(held->SetFrame(2), S_OK);
  EXPECT_EQ(control->OnLostDevice(), S_OK);
  EXPECT_EQ(held->GetTexture(), nullptr);
  EXPECT_EQ(control->OnResetDevice(device), S_OK);
  IDirect3DTexture9* frame = held->GetTexture();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(scene3d_test::FirstTexel(frame), 0xFF000030u);
  frame->Release();
  // A second animation goes into the strip already held, from its first
  // frame.
  const std::string other = temp.Root() + "/other.png";
  ASSERT_EQ(scene3d_test::WriteStrip(device, other, 8, {0xFF0000A0, 0xFF0000B0}), S_OK);
  ASSERT_EQ(control->SetAnimation(device, other.c_str(), 5.0f), S_OK);
  EXPECT_EQ(control->GetStrip(), held);
  EXPECT_EQ(held->GetFrameCount(), 2);
  EXPECT_EQ(held->GetFrame(), 0);
  // A file that is not there is refused.
  EXPECT_TRUE(FAILED(control->SetAnimation(device, (temp.Root() + "/none.png").c_str(), 5.0f)));
}

TEST(BitstripAnimWinType, ScreensPlaceItAsControlType10001) {
  MWinEditFields group;
  EXPECT_EQ(RegisterBitstripAnimType(group), 0);
  const EFCustomType* type = group.FindCustomTypeByName("BitstripAnimWindow");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->code, 10001);
}

}  // namespace
