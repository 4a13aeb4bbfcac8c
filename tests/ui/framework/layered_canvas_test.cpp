// The canvas on the recording device: its target's life across a device
// loss, its guards, and the calls one render makes.
#include "ui/framework/layered_canvas.h"

#include "device_fixture.h"
#include "render9/test_hooks.h"

namespace {

class LayeredCanvasTest : public RecordingDeviceTest {};

TEST_F(LayeredCanvasTest, RenderBeforeCreateFailsAndCallsNothing) {
  LayeredCanvas canvas;
  canvas.SetLayerCount(1);
  canvas.AddLine(0, 0, 0, 0, 5, 5, 0, 0xFFFFFFFF, nullptr);
  EXPECT_EQ(canvas.Render(device_), E_FAIL);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(canvas.needsRedraw());
}

TEST_F(LayeredCanvasTest, CreateRefusesSizesNoTargetCanHave) {
  D3DCAPS9 caps{};
  ASSERT_EQ(device_->GetDeviceCaps(&caps), S_OK);
  const int over = static_cast<int>(caps.MaxTextureWidth) + 1;
  LayeredCanvas canvas;
  ASSERT_EQ(canvas.Create(device_, 16, 8, D3DFMT_A8R8G8B8, true, false), S_OK);
  const int sizes[][2] = {{0, 8}, {8, 0}, {-4, 8}, {8, -1}, {over, 8}, {8, over}};
  for (const auto& size : sizes) {
    EXPECT_EQ(canvas.Create(device_, size[0], size[1], D3DFMT_A8R8G8B8, true, false), E_INVALIDARG)
        << size[0] << " x " << size[1];
    EXPECT_EQ(canvas.width(), 16);
    IDirect3DSurface9* surface = canvas.GetSurface();
    ASSERT_NE(surface, nullptr);
    surface->Release();
  }
}

TEST_F(LayeredCanvasTest, ALaterCreateKeepsTheFirstViewportAndQuad) {
  LayeredCanvas canvas;
  ASSERT_EQ(canvas.Create(device_, 64, 32, D3DFMT_A8R8G8B8, false, false), S_OK);
  EXPECT_FALSE(canvas.isTexture());
  ASSERT_EQ(canvas.Create(device_, 128, 128, D3DFMT_A8R8G8B8, true, false), S_OK);
  EXPECT_TRUE(canvas.isTexture());
  EXPECT_EQ(canvas.width(), 128);
  EXPECT_EQ(canvas.viewport().Width, 64u);
  EXPECT_EQ(canvas.viewport().Height, 32u);
  const SCREENVERTEX* quad = canvas.screenQuad();
  const float corners[4][4] = {{0, 32, 0, 1}, {0, 0, 0, 0}, {64, 32, 1, 1}, {64, 0, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(quad[i].x, corners[i][0]);
    EXPECT_EQ(quad[i].y, corners[i][1]);
    EXPECT_EQ(quad[i].u, corners[i][2]);
    EXPECT_EQ(quad[i].v, corners[i][3]);
    EXPECT_EQ(quad[i].colour, 0xFFFFFFFFu);
  }
}

// The texture lives in the default pool even when system memory is asked,
// so the device cannot reset until the canvas lets go of it.
TEST_F(LayeredCanvasTest, ReleaseAndRecreateFollowADeviceLoss) {
  LayeredCanvas canvas;
  ASSERT_EQ(canvas.Create(device_, 32, 32, D3DFMT_A8R8G8B8, true, true), S_OK);
  IDirect3DTexture9* texture = canvas.GetTexture();
  ASSERT_NE(texture, nullptr);
  D3DSURFACE_DESC desc{};
  ASSERT_EQ(texture->GetLevelDesc(0, &desc), S_OK);
  EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
  EXPECT_EQ(desc.Usage & D3DUSAGE_RENDERTARGET, D3DUSAGE_RENDERTARGET);
  texture->Release();
  ASSERT_EQ(canvas.Render(device_), S_OK);
  EXPECT_FALSE(canvas.needsRedraw());

  ASSERT_EQ(r9::test::SimulateDeviceLost(device_), S_OK);
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = 1024;
  params.BackBufferHeight = 768;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.Windowed = TRUE;
  EXPECT_EQ(device_->Reset(&params), D3DERR_INVALIDCALL);
  canvas.Release();
  EXPECT_TRUE(canvas.needsRedraw());
  EXPECT_EQ(canvas.GetTexture(), nullptr);
  EXPECT_EQ(canvas.Render(device_), E_FAIL);  // no target to draw into
  ASSERT_EQ(device_->Reset(&params), S_OK);

  ASSERT_EQ(canvas.Recreate(device_), S_OK);
  EXPECT_TRUE(canvas.isTexture());
  EXPECT_EQ(canvas.width(), 32);
  EXPECT_EQ(canvas.Render(device_), S_OK);
}

TEST_F(LayeredCanvasTest, ClearingEveryLayerOfACanvasWithoutLayersOnlyAsksForARedraw) {
  LayeredCanvas canvas;
  ASSERT_EQ(canvas.Create(device_, 16, 16, D3DFMT_A8R8G8B8, true, false), S_OK);
  ASSERT_EQ(canvas.Render(device_), S_OK);
  ASSERT_FALSE(canvas.needsRedraw());
  canvas.ClearLayer(-1);
  EXPECT_TRUE(canvas.needsRedraw());
  EXPECT_EQ(canvas.layerCount(), 0u);
}

TEST_F(LayeredCanvasTest, AddersFollowTheirSlot) {
  LayeredCanvas canvas;
  canvas.SetLayerCount(2);
  // No layer 2 and no batch in the slot: nothing is added, the slot stays.
  LineListBatch* missing = nullptr;
  canvas.AddLine(2, 0, 0, 0, 1, 1, 0, 0xFFFFFFFF, &missing);
  EXPECT_EQ(missing, nullptr);
  EXPECT_TRUE(canvas.layer(0).empty() && canvas.layer(1).empty());

  // A slot holding a batch of layer 0 takes the shape, whatever layer is named.
  TriangleListBatch* slot = nullptr;
  canvas.AddTriangle(0, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0xFF00FF00, &slot);
  ASSERT_NE(slot, nullptr);
  canvas.AddTriangle(1, 1, 1, 0, 5, 1, 0, 1, 5, 0, 0xFF00FF00, &slot);
  canvas.AddTriangle(2, 2, 2, 0, 6, 2, 0, 2, 6, 0, 0xFF00FF00, &slot);
  ASSERT_EQ(canvas.layer(0).size(), 1u);
  EXPECT_EQ(canvas.layer(0)[0].get(), slot);
  EXPECT_EQ(slot->vertices().size(), 9u);
  EXPECT_TRUE(canvas.layer(1).empty());

  // Without a slot every shape makes its own batch.
  canvas.AddFilledCircle(1, 8, 8, 0, 3, 0xFFFF0000, nullptr, 3);
  canvas.AddFilledRectangle(1, 0, 0, 0, 2, 2, 0, 0xFFFF0000, nullptr);
  EXPECT_EQ(canvas.layer(1).size(), 2u);
}

// One render: the canvas's target and viewport in with no depth buffer (the
// device's may be multisampled, which a canvas cannot be drawn with), the
// flat states pushed, the layers drawn in order, and everything put back.
TEST_F(LayeredCanvasTest, RenderDrawsTheLayersInOrderIntoItsTarget) {
  LayeredCanvas canvas;
  ASSERT_EQ(canvas.Create(device_, 16, 16, D3DFMT_A8R8G8B8, true, false), S_OK);
  canvas.SetLayerCount(2);
  canvas.AddFilledRectangle(1, 0, 0, 0, 8, 8, 0, 0xFF0000FF, nullptr);
  canvas.AddLine(0, 0, 0, 0, 15, 15, 0, 0xFFFFFFFF, nullptr);
  canvas.clearColour = 0xFF102030;
  Calls();
  ASSERT_EQ(canvas.Render(device_), S_OK);
  const std::vector<std::string> flat = {
      "SetRenderState(ZWRITEENABLE, 0x0)", "SetRenderState(ZENABLE, 0x0)", "SetRenderState(LIGHTING, 0x0)"};
  const std::vector<std::string> restore = {
      "SetRenderState(LIGHTING, 0x1)",     "SetRenderState(ZENABLE, 0x1)",
      "SetRenderState(ZWRITEENABLE, 0x1)", "SetViewport(0, 0, 16, 16)",
      "SetRenderTarget(0, backbuffer)",    "SetDepthStencilSurface(depthbuffer)"};
  const std::string line = "DrawPrimitiveUP(LINELIST, 1, stride 20, #fb853ee5)";
  const std::string rectangle = "DrawPrimitiveUP(TRIANGLESTRIP, 2, stride 20, #e0e44935)";
  std::vector<std::string> expected = {"SetRenderTarget(0, ?)", "SetDepthStencilSurface(null)",
                                       "SetViewport(0, 0, 16, 16)", "Clear(0, 0x1, 0xff102030)"};
  expected.insert(expected.end(), flat.begin(), flat.end());
  expected.insert(expected.end(), {"SetFVF(0x44)", "SetTexture(0, null)", line, rectangle});
  expected.insert(expected.end(), restore.begin(), restore.end());
  EXPECT_EQ(Calls(), expected);
  EXPECT_FALSE(canvas.needsRedraw());

  // Without clearing, the old pixels stay under the new shapes.
  canvas.clearEnabled = false;
  ASSERT_EQ(canvas.Render(device_), S_OK);
  expected.erase(expected.begin() + 3);
  EXPECT_EQ(Calls(), expected);

  // With a background the target is always cleared, the background quad
  // drawn first, and needsRedraw left as it was.
  canvas.ClearLayer(0);
  ASSERT_EQ(canvas.RenderWithBackground(device_, nullptr), S_OK);
  EXPECT_TRUE(canvas.needsRedraw());
  const std::vector<std::string> calls = Calls();
  ASSERT_GE(calls.size(), 11u);
  EXPECT_EQ(calls[1], "SetDepthStencilSurface(null)");
  EXPECT_EQ(calls[3], "Clear(0, 0x1, 0xff102030)");
  EXPECT_EQ(calls[7], "SetFVF(0x144)");
  EXPECT_EQ(calls[9].rfind("DrawPrimitiveUP(TRIANGLESTRIP, 2, stride 28, ", 0), 0u) << calls[9];
  EXPECT_EQ(calls[calls.size() - 7], rectangle);
  EXPECT_EQ(calls.back(), "SetDepthStencilSurface(depthbuffer)");
}

}  // namespace
