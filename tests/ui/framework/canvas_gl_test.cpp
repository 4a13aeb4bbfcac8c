// The canvas drawn by the GL device, compared with a golden image, and on a
// device whose back buffer and depth buffer are multisampled.
#include <gtest/gtest.h>

#include <vector>

#include "golden.h"
#include "render9/d3dx9.h"
#include "render9/gl_device.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/layered_canvas.h"

namespace {

constexpr int kSize = 64;

// The canvas's target as ARGB, row 0 the top row.
std::vector<DWORD> ReadTarget(IDirect3DDevice9* device, LayeredCanvas& canvas) {
  std::vector<DWORD> argb;
  IDirect3DSurface9* target = canvas.GetSurface();
  IDirect3DSurface9* copy = nullptr;
  if (target == nullptr) return argb;
  if (SUCCEEDED(device->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                    nullptr)) &&
      SUCCEEDED(device->GetRenderTargetData(target, copy))) {
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      for (int y = 0; y < kSize; ++y) {
        const auto* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch);
        argb.insert(argb.end(), row, row + kSize);
      }
      copy->UnlockRect();
    }
  }
  if (copy != nullptr) copy->Release();
  target->Release();
  return argb;
}

// A canvas cleared dark grey with one layer: a blue rectangle at the left.
bool MakeRectangleCanvas(IDirect3DDevice9* device, LayeredCanvas& canvas) {
  if (canvas.Create(device, kSize, kSize, D3DFMT_A8R8G8B8, true, false) != S_OK) return false;
  canvas.SetLayerCount(1);
  canvas.clearColour = 0xFF202020;
  canvas.AddFilledRectangle(0, 4, 4, 0, 40, 60, 0, 0xFF2040E0, nullptr);
  return true;
}

// A second render without clearing draws the new shapes over what the
// first left: the blue rectangle stays under the green disc.
TEST(CanvasPicture, RenderWithoutClearingKeepsThePreviousPixels) {
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(r9::CreateHeadlessDevice(256, 256, &device), S_OK) << "no EGL display with a GL 3.3 core context";
  {
    ScopedHeadlessAppHooks hooks;
    hooks.SetDevice(device);
    LayeredCanvas canvas;
    ASSERT_TRUE(MakeRectangleCanvas(device, canvas));
    device->BeginScene();
    ASSERT_EQ(canvas.Render(device), S_OK);

    canvas.ClearLayer(0);
    canvas.clearEnabled = false;
    canvas.AddFilledCircle(0, 40, 32, 0, 18, 0xFF20C040, nullptr, 0);
    ASSERT_EQ(canvas.Render(device), S_OK);
    device->EndScene();

    const std::vector<DWORD> pixels = ReadTarget(device, canvas);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kSize * kSize));
    EXPECT_EQ(pixels[10 * kSize + 10], 0xFF2040E0u);  // the first render's rectangle
    EXPECT_EQ(pixels[32 * kSize + 40], 0xFF20C040u);  // the disc over it
    EXPECT_EQ(pixels[2 * kSize + 60], 0xFF202020u);   // the first clear
    EXPECT_TRUE(qvtest::MatchesGolden("ui", "canvas_without_clear", pixels, kSize, kSize));
    hooks.SetDevice(nullptr);
  }
  EXPECT_EQ(device->Release(), 0u);
}

// The program's device multisamples its back buffer and depth buffer; the
// canvas's texture has one sample. Drawn over that depth buffer the canvas
// stayed empty (a mini-map showed black): it draws without one.
TEST(CanvasPicture, DrawsOnADeviceWithAMultisampledDepthBuffer) {
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr) << "no EGL surfaceless display with a GL 3.3 core context";
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = 128;
  params.BackBufferHeight = 128;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.Windowed = TRUE;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D24S8;
  params.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(
      d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
      S_OK);
  {
    ScopedHeadlessAppHooks hooks;
    hooks.SetDevice(device);
    LayeredCanvas canvas;
    ASSERT_TRUE(MakeRectangleCanvas(device, canvas));
    IDirect3DSurface9* before = nullptr;
    ASSERT_EQ(device->GetDepthStencilSurface(&before), S_OK);
    device->BeginScene();
    ASSERT_EQ(canvas.Render(device), S_OK);
    device->EndScene();
    const std::vector<DWORD> pixels = ReadTarget(device, canvas);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kSize * kSize));
    EXPECT_EQ(pixels[10 * kSize + 10], 0xFF2040E0u);
    EXPECT_EQ(pixels[2 * kSize + 60], 0xFF202020u);
    // The device's own depth buffer is back for the frame's 3D drawing.
    IDirect3DSurface9* after = nullptr;
    ASSERT_EQ(device->GetDepthStencilSurface(&after), S_OK);
    EXPECT_EQ(after, before);
    after->Release();
    before->Release();
    hooks.SetDevice(nullptr);
  }
  EXPECT_EQ(device->Release(), 0u);
  EXPECT_EQ(d3d->Release(), 0u);
}

}  // namespace
