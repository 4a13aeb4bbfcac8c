// The adapter object, device life and the copies between surfaces, on the
// recording device (whose surfaces keep their bytes, so copies are checked
// on the CPU), and the error strings.
#include <gtest/gtest.h>

#include <cstdlib>

#include <cstdio>

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "render9/d3dx9.h"
#include "render9/dxerr.h"
#include "render9/null_device.h"
#include "render9/test_hooks.h"
#include "tests/support/sanitizers.h"

namespace {

// Checks what the adapter, the device and its surfaces answer through the Direct3D 9 interfaces,
// mostly on a device that records calls instead of drawing. One fixture makes an adapter for each
// test, the other a 64x32 device, and both demand a final count of zero, so a test must release
// every reference it is handed. Windowed supplies the creation and reset parameters. Pixels reads
// a surface by locking it, so the tests first copy a render target or the front buffer into a
// SYSTEMMEM surface. The last test runs the same path on the GL adapter and judges the picture
// that a present leaves.
D3DPRESENT_PARAMETERS Windowed(UINT w, UINT h) {
  // Zeroed members carry meaning: the back buffer format stays D3DFMT_UNKNOWN, which CreateDevice
  // must resolve, and the sample type stays D3DMULTISAMPLE_NONE until a test sets one.
  D3DPRESENT_PARAMETERS p{};
  p.BackBufferWidth = w;
  p.BackBufferHeight = h;
  p.SwapEffect = D3DSWAPEFFECT_DISCARD;
  p.Windowed = TRUE;
  p.EnableAutoDepthStencil = TRUE;
  p.AutoDepthStencilFormat = D3DFMT_D16;
  return p;
}

// Returns the surface as packed rows, so pixel (x, y) is entry y * Width + x and a 4x2 surface
// gives eight entries. It takes four bytes per pixel, so pass 32-bit formats.
std::vector<DWORD> Pixels(IDirect3DSurface9* s) {
  D3DSURFACE_DESC desc;
  s->GetDesc(&desc);
  std::vector<DWORD> out(desc.Width * desc.Height);
  D3DLOCKED_RECT locked;
  EXPECT_EQ(s->LockRect(&locked, nullptr, 0), S_OK);
  // Rows are copied one at a time because Pitch is the distance in bytes between rows and may
  // exceed Width * 4, while the vector has no padding.
  for (UINT y = 0; y < desc.Height; ++y)
    std::memcpy(&out[y * desc.Width], static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, desc.Width * 4);
  s->UnlockRect();
  return out;
}

// Owns one adapter per test. The zero expected in TearDown catches a test that keeps a reference,
// for instance the one GetDirect3D hands out.
class NullAdapterTest : public ::testing::Test {
 protected:
  void SetUp() override { d3d_ = r9::CreateNullDirect3D9(); }
  void TearDown() override { EXPECT_EQ(d3d_->Release(), 0u); }
  IDirect3D9* d3d_ = nullptr;
};

TEST_F(NullAdapterTest, AnswersForOneHalAdapter) {
  EXPECT_EQ(d3d_->GetAdapterCount(), 1u);
  D3DADAPTER_IDENTIFIER9 id;
  EXPECT_EQ(d3d_->GetAdapterIdentifier(0, 0, &id), S_OK);
  EXPECT_GT(std::strlen(id.Description), 0u);
  // Index 0 is the one adapter, so index 1 is already out of range.
  EXPECT_EQ(d3d_->GetAdapterIdentifier(1, 0, &id), D3DERR_INVALIDCALL);

  // Modes sorted by size, all at 60 Hz.
  const UINT count = d3d_->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
  // The count is asserted, not just expected, because the loop and the past-the-end call below
  // both index by it.
  ASSERT_EQ(count, 5u);
  // Starting from 0x0 lets the first mode go through the same comparison as the rest.
  D3DDISPLAYMODE previous{0, 0, 0, D3DFMT_UNKNOWN};
  for (UINT i = 0; i < count; ++i) {
    D3DDISPLAYMODE mode;
    ASSERT_EQ(d3d_->EnumAdapterModes(0, D3DFMT_X8R8G8B8, i, &mode), S_OK);
    // The order is strict, by width and then by height. A mode listed twice would fail, since
    // neither its width nor its height exceeds the one before.
    EXPECT_TRUE(mode.Width > previous.Width ||
                (mode.Width == previous.Width && mode.Height > previous.Height));
    EXPECT_EQ(mode.RefreshRate, 60u);
    previous = mode;
  }
  D3DDISPLAYMODE mode;
  // The valid indices are 0 to count - 1, so index 5 of five modes must be refused.
  EXPECT_EQ(d3d_->EnumAdapterModes(0, D3DFMT_X8R8G8B8, count, &mode), D3DERR_INVALIDCALL);

  // The calls run while the table is being built and got keeps their results, so the loop below
  // merely compares.
  struct Check {
    HRESULT got, want;
  };
  DWORD quality = 0;
  // Refusals sit beside accepted neighbours that differ in little: the same formats pass on HAL
  // and fail on REF, a colour format fails as a depth format, and 2 samples pass where 3 and 32
  // fail. The answer is D3DERR_NOTAVAILABLE, meaning a well-formed question about something
  // unsupported, not D3DERR_INVALIDCALL.
  const Check checks[] = {
      {d3d_->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, TRUE), S_OK},
      {d3d_->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, TRUE), S_OK},
      {d3d_->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, TRUE), D3DERR_NOTAVAILABLE},
      {d3d_->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, TRUE), D3DERR_NOTAVAILABLE},
      {d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE,
                               D3DFMT_A8R8G8B8),
       S_OK},
      {d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT5), S_OK},
      {d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                               D3DFMT_D24S8),
       S_OK},
      {d3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_D16), S_OK},
      {d3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8),
       D3DERR_NOTAVAILABLE},
      {d3d_->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, TRUE, D3DMULTISAMPLE_NONE,
                                        &quality),
       S_OK},
      {d3d_->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, TRUE, D3DMULTISAMPLE_2_SAMPLES,
                                        &quality),
       S_OK},
      {d3d_->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, TRUE,
                                        static_cast<D3DMULTISAMPLE_TYPE>(3), &quality),
       D3DERR_NOTAVAILABLE},
      {d3d_->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, TRUE,
                                        static_cast<D3DMULTISAMPLE_TYPE>(32), &quality),
       D3DERR_NOTAVAILABLE},
  };
  // Rows have no names, so the index identifies a failure, counted from 0: "check 3" is the
  // A1R5G5B5 back buffer.
  for (std::size_t i = 0; i < std::size(checks); ++i)
    EXPECT_EQ(checks[i].got, checks[i].want) << "check " << i;

  D3DCAPS9 caps;
  ASSERT_EQ(d3d_->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), S_OK);
  EXPECT_NE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);
  // The version macros put the same marker in the high word and major and minor below it, so a
  // plain >= orders versions: 3.0 passes and 1.1 fails.
  EXPECT_GE(caps.VertexShaderVersion, D3DVS_VERSION(2, 0));
  EXPECT_GE(caps.PixelShaderVersion, D3DPS_VERSION(2, 0));
  EXPECT_NE(caps.FVFCaps & D3DFVFCAPS_PSIZE, 0u);
  EXPECT_NE(caps.CursorCaps & D3DCURSORCAPS_COLOR, 0u);
  EXPECT_NE(caps.Caps2 & D3DCAPS2_FULLSCREENGAMMA, 0u);
  // A limit above 0xFFFF tells callers that 32-bit indices can be used.
  EXPECT_EQ(caps.MaxVertexIndex, 0x00FFFFFFu);
  EXPECT_EQ(d3d_->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3DERR_NOTAVAILABLE);
}

// Creates a device with each accepted kind of vertex processing, then goes through the refusals
// with a single pointer that must still be null at the end.
TEST_F(NullAdapterTest, CreateDeviceReportsItsFlagsAndRefusesOtherTypes) {
  // Each set names exactly one of hardware, software or mixed processing; MULTITHREADED and
  // PUREDEVICE are additions to that choice.
  const DWORD flagSets[] = {
      D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED,
      D3DCREATE_MIXED_VERTEXPROCESSING, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE};
  for (DWORD flags : flagSets) {
    // The parameters are made afresh in each pass because CreateDevice writes the resolved format
    // into them. A reused struct would arrive with X8R8G8B8 already set and prove nothing.
    D3DPRESENT_PARAMETERS params = Windowed(320, 200);
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, flags, &params, &device), S_OK);
    D3DDEVICE_CREATION_PARAMETERS creation;
    ASSERT_EQ(device->GetCreationParameters(&creation), S_OK);
    EXPECT_EQ(creation.BehaviorFlags, flags);
    EXPECT_EQ(creation.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(params.BackBufferFormat, D3DFMT_X8R8G8B8);  // UNKNOWN resolved
    // GetDirect3D adds a reference to the adapter, so it is released here or TearDown would not
    // reach zero.
    IDirect3D9* back = nullptr;
    ASSERT_EQ(device->GetDirect3D(&back), S_OK);
    EXPECT_EQ(back, d3d_);
    back->Release();
    EXPECT_EQ(device->Release(), 0u);
  }
  D3DPRESENT_PARAMETERS params = Windowed(320, 200);
  IDirect3DDevice9* device = nullptr;
  EXPECT_EQ(
      d3d_->CreateDevice(0, D3DDEVTYPE_REF, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
      D3DERR_NOTAVAILABLE);
  // Vertex processing must be named once.
  EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &params, &device), D3DERR_INVALIDCALL);
  EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                               D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                               &params, &device),
            D3DERR_INVALIDCALL);
  // 64 lies beyond the sample types the enumeration has, so this is a malformed call and not
  // merely an unavailable mode, which would be D3DERR_NOTAVAILABLE.
  params.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(64);
  EXPECT_EQ(
      d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
      D3DERR_INVALIDCALL);
  // Holds for all four refusals above: a failed creation hands out no device.
  EXPECT_EQ(device, nullptr);
}

// A program's device (made by the adapter) draws for as long as the program
// runs: it keeps no lines, so its memory stays what its resources take,
// until a test asks for lines. The heap is read with mallinfo2. A
// sanitizer's allocator leaves that figure unchanged, so there only the line
// count tells, and a few hundred frames tell it as well as thousands: the
// sanitizer builds draw fewer (under ThreadSanitizer the thousands took
// minutes).
TEST_F(NullAdapterTest, AProgramsDeviceKeepsNoLinesUntilAsked) {
#if defined(QV_TEST_ASAN) || defined(QV_TEST_TSAN)
  constexpr int kWarmFrames = 50;
  constexpr int kFrames = 400;
#else
  // The warm-up lets buffers that grow once reach their size before the first heap reading, so
  // that what is measured is growth per frame.
  constexpr int kWarmFrames = 1000;
  constexpr int kFrames = 20000;
#endif
  D3DPRESENT_PARAMETERS params = Windowed(320, 200);
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
            S_OK);
  // CreateDevice returns the plain interface; the cast reaches KeepCalls, Calls and the resource
  // count of the recording device.
  auto* recording = dynamic_cast<r9::NullDevice*>(device);
  ASSERT_NE(recording, nullptr);
  // The layout must match the FVF set in the frame: four floats, a colour and two floats make 16 +
  // 4 + 8 = 28 bytes, the stride expected in the recorded line.
  struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
  };
  // A quad's bytes are long enough for a hash taken when the lines are read.
  auto frame = [&](int i) {
    // The position repeats every 64 frames, so the data differs from frame to frame while x + 8
    // stays within the 320 pixel width.
    const float x = static_cast<float>(i % 64);
    // Strip order is bottom left, top left, bottom right, top right, which makes two triangles
    // from four vertices.
    const Vertex quad[4] = {{x, 8, 0, 1, 0xFFFFFFFF, 0, 1},
                            {x, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                            {x + 8, 8, 0, 1, 0xFFFFFFFF, 1, 1},
                            {x + 8, 0, 0, 1, 0xFFFFFFFF, 1, 0}};
    // XYZRHW vertices are already in screen space, so this matrix does not move the quad. It is
    // one more call whose arguments change from frame to frame.
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, x, 0, 0);
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->SetTransform(D3DTS_WORLD, &world);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    device->EndScene();
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
  };
  // Created before the warm-up, so its memory is in both heap readings. It is also the one
  // resource that the count below expects.
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
  for (int i = 0; i < kWarmFrames; ++i) frame(i);
  const std::size_t heapBefore = mallinfo2().uordblks;
  for (int i = 0; i < kFrames; ++i) frame(i);
  // The difference taken below is clamped at zero because size_t would wrap if the heap had
  // shrunk: 100 after and 300 before gives 100 - 100 = 0. The bound of 65536 bytes over 20000
  // frames is about 3 bytes a frame, too little for even a short line.
  const std::size_t heapAfter = mallinfo2().uordblks;
  EXPECT_TRUE(recording->Calls().empty());
  // Kept, 20000 frames were more than 2 MB of lines.
  EXPECT_LT(heapAfter - std::min(heapAfter, heapBefore), std::size_t{64} << 10);
  EXPECT_EQ(recording->CreatedResources(), 1u);  // counted while nothing was kept

  // From here calls are kept, so the single frame that follows can be checked line by line.
  recording->KeepCalls(true);
  frame(1);
  const std::vector<std::string>& lines = recording->Calls();
  // The frame makes seven device calls but leaves eight lines, so lines and calls do not match one
  // to one. Up to the draw they do: BeginScene is 0, Clear 1, SetFVF 2, SetTransform 3 and the
  // draw 4.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines.front(), "BeginScene()");
  // rfind with position 0 can match at the start alone, so a result of 0 means "begins with". The
  // hash that follows the prefix is left out of the comparison.
  EXPECT_EQ(lines[4].rfind("DrawPrimitiveUP(TRIANGLESTRIP, 2, stride 28, #", 0), 0u);
  EXPECT_EQ(lines[4].find('.'), std::string::npos);  // the quad's hash is written in
  EXPECT_EQ(lines.back(), "Present()");
  // Switching off stops the recording but clears nothing, so frame 2 must leave the count at 8 and
  // not 16.
  recording->KeepCalls(false);
  frame(2);
  EXPECT_EQ(recording->Calls().size(), 8u);  // what was kept stays until cleared
  recording->ClearCalls();
  EXPECT_TRUE(recording->Calls().empty());
  // The texture goes before its device, whose count is expected to reach zero next.
  texture->Release();
  EXPECT_EQ(device->Release(), 0u);
}

// Owns a 64x32 recording device. The front buffer tests rely on that size for their copies, and
// TearDown fails if the device is still referenced.
class LifeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(r9::CreateNullDevice(64, 32, &device_), S_OK); }
  void TearDown() override { EXPECT_EQ(device_->Release(), 0u); }
  r9::NullDevice* device_ = nullptr;
};

// Walks the device from working to lost, through two refused resets, to working again. One
// resource sits in each pool: the DEFAULT one has to be released before Reset, the MANAGED one may
// stay.
TEST_F(LifeTest, LostDeviceCycle) {
  IDirect3DTexture9* managed = nullptr;
  IDirect3DTexture9* target = nullptr;
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), S_OK);
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                   nullptr),
            S_OK);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(device_->TestCooperativeLevel(), S_OK);

  ASSERT_EQ(r9::test::SimulateDeviceLost(device_), S_OK);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  // DEVICENOTRESET says that the device can be reset now, whereas DEVICELOST would tell a program
  // to keep waiting.
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

  // The size differs from the fixture's 64x32, so the viewport read after the reset shows that the
  // new parameters took effect.
  D3DPRESENT_PARAMETERS params = Windowed(128, 96);
  EXPECT_EQ(device_->Reset(&params), D3DERR_INVALIDCALL);  // the DEFAULT texture lives
  // A refused Reset must leave the device waiting for another attempt, not half restored.
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  // A caller's reference to the back buffer stops it too.
  IDirect3DSurface9* back = nullptr;
  // With the texture gone, the reference to the back buffer is the sole obstacle left, so the next
  // refusal can be put down to it.
  target->Release();
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
  EXPECT_EQ(device_->Reset(&params), D3DERR_INVALIDCALL);
  back->Release();

  ASSERT_EQ(device_->Reset(&params), S_OK);
  EXPECT_EQ(device_->TestCooperativeLevel(), S_OK);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
  // Reset sets the viewport to the whole new back buffer, hence 128 and not the old 64.
  D3DVIEWPORT9 viewport;
  device_->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 128u);
  // The MANAGED texture survived with its bytes.
  D3DLOCKED_RECT locked;
  EXPECT_EQ(managed->LockRect(0, &locked, nullptr, 0), S_OK);
  managed->UnlockRect(0);
  EXPECT_EQ(device_->EvictManagedResources(), S_OK);
  // One Release reaches zero, so neither the reset nor the eviction left an extra reference on the
  // texture.
  EXPECT_EQ(managed->Release(), 0u);
}

// The script's trigger: the present that finds the named file takes it and
// reports the device lost, once; without the file (or the variable) every
// present goes through.
TEST_F(LifeTest, TheTriggerFileLosesTheDeviceOnce) {
  const std::string trigger = ::testing::TempDir() + "presentation_test_lose_device";
  // A file left by an interrupted run would make the first present report a loss, so it is removed
  // first.
  std::remove(trigger.c_str());
  // The device was already made in SetUp, so the variable has to be read after creation for this
  // to have an effect.
  ASSERT_EQ(setenv("QV_FORCE_DEVICE_LOST_FILE", trigger.c_str(), 1), 0);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK) << "no file yet";
  std::FILE* file = std::fopen(trigger.c_str(), "w");
  ASSERT_NE(file, nullptr);
  // The file is closed empty: its presence is the signal, not its content.
  std::fclose(file);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  // Were the file still there, the present after the reset would lose the device again.
  EXPECT_EQ(std::fopen(trigger.c_str(), "r"), nullptr) << "the file is taken";
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  D3DPRESENT_PARAMETERS params = Windowed(64, 32);
  ASSERT_EQ(device_->Reset(&params), S_OK);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK) << "lost once";
  // The environment belongs to the whole process, so the variable is removed before other tests
  // present.
  ASSERT_EQ(unsetenv("QV_FORCE_DEVICE_LOST_FILE"), 0);
}

// Fills and copies small surfaces whose pixels can be listed by hand, then tries calls that must
// be refused, and last swaps the bound target and depth surface. The targets are created as not
// lockable, so their pixels are read through SYSTEMMEM copies.
TEST_F(LifeTest, CopiesBetweenSurfacesAndTheirRefusals) {
  IDirect3DSurface9* rt = nullptr;
  IDirect3DSurface9* sys = nullptr;
  IDirect3DSurface9* small = nullptr;
  ASSERT_EQ(device_->CreateRenderTarget(4, 2, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &rt, nullptr),
            S_OK);
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(4, 2, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &sys, nullptr),
            S_OK);
  ASSERT_EQ(
      device_->CreateRenderTarget(2, 1, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &small, nullptr),
      S_OK);

  ASSERT_EQ(device_->ColorFill(rt, nullptr, 0xFF000000u), S_OK);
  // Left and top are inside and right and bottom outside, so this covers columns 2 and 3 of both
  // rows and leaves columns 0 and 1 black.
  const RECT right{2, 0, 4, 2};
  ASSERT_EQ(device_->ColorFill(rt, &right, 0xFFFFFFFFu), S_OK);
  ASSERT_EQ(device_->GetRenderTargetData(rt, sys), S_OK);
  EXPECT_EQ(Pixels(sys), (std::vector<DWORD>{0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u,
                                             0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu}));

  // Point keeps the two halves; linear blends across the middle.
  ASSERT_EQ(device_->StretchRect(rt, nullptr, small, nullptr, D3DTEXF_POINT), S_OK);
  IDirect3DSurface9* sysSmall = nullptr;
  ASSERT_EQ(
      device_->CreateOffscreenPlainSurface(2, 1, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &sysSmall, nullptr),
      S_OK);
  // Each pixel of the 2x1 target stands for a 2x2 block of the source. Pixel 0 samples within
  // columns 0 and 1, all black, and pixel 1 within columns 2 and 3, all white.
  ASSERT_EQ(device_->GetRenderTargetData(small, sysSmall), S_OK);
  EXPECT_EQ(Pixels(sysSmall), (std::vector<DWORD>{0xFF000000u, 0xFFFFFFFFu}));
  // Columns 1 and 2 of row 0 are one black and one white pixel. Shrunk to a single pixel, the
  // sample falls at x = 2.0, midway between their centres at 1.5 and 2.5, so each weighs half: 255
  // / 2 = 127.5, rounded to 0x80. Alpha is FF in both and stays FF.
  const RECT middle{1, 0, 3, 1};
  const RECT one{0, 0, 1, 1};
  ASSERT_EQ(device_->StretchRect(rt, &middle, small, &one, D3DTEXF_LINEAR), S_OK);
  ASSERT_EQ(device_->GetRenderTargetData(small, sysSmall), S_OK);
  EXPECT_EQ(Pixels(sysSmall)[0], 0xFF808080u);

  // Rectangles that leave a surface are refused, never clipped.
  const RECT outside{3, 0, 5, 2};
  // Left equals right, so the width is zero although the rectangle lies inside the surface. The
  // one above reaches column 4 of a surface whose last column is 3.
  const RECT empty{1, 1, 1, 2};
  EXPECT_EQ(device_->ColorFill(rt, &outside, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->ColorFill(rt, &empty, 0), D3DERR_INVALIDCALL);
  // The same rectangle is tried as source here and as destination next, so both sides of a copy
  // are covered.
  EXPECT_EQ(device_->StretchRect(rt, &outside, small, nullptr, D3DTEXF_POINT), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->StretchRect(small, nullptr, rt, &outside, D3DTEXF_POINT), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->ColorFill(sys, nullptr, 0), D3DERR_INVALIDCALL);         // not a DEFAULT surface
  EXPECT_EQ(device_->GetRenderTargetData(rt, sysSmall), D3DERR_INVALIDCALL);  // sizes differ
  // The pools suit UpdateSurface, so the position is what gets refused: four columns placed at x =
  // 1 would end one past the width of 4.
  const POINT at{1, 0};
  EXPECT_EQ(device_->UpdateSurface(sys, nullptr, rt, &at), D3DERR_INVALIDCALL);
  // Targets above the limit.
  IDirect3DSurface9* huge = nullptr;
  // 16385 is one above 16384, tried as a width here and as the height of a texture below.
  EXPECT_EQ(
      device_->CreateRenderTarget(16385, 4, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &huge, nullptr),
      D3DERR_INVALIDCALL);
  IDirect3DTexture9* hugeTexture = nullptr;
  EXPECT_EQ(device_->CreateTexture(4, 16385, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                   &hugeTexture, nullptr),
            D3DERR_INVALIDCALL);

  // The target and the depth surface swap and come back.
  IDirect3DSurface9* back = nullptr;
  // The getter adds a reference, which keeps the back buffer at hand so that it can be bound
  // again.
  ASSERT_EQ(device_->GetRenderTarget(0, &back), S_OK);
  ASSERT_EQ(device_->SetRenderTarget(0, rt), S_OK);
  D3DVIEWPORT9 viewport;
  device_->GetViewport(&viewport);
  // Binding a target resets the viewport to its full size, here 4 wide.
  EXPECT_EQ(viewport.Width, 4u);
  // A SYSTEMMEM surface cannot be drawn to, and slot 1 is refused next even with a valid target.
  // Neither call may disturb slot 0.
  EXPECT_EQ(device_->SetRenderTarget(0, sys), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetRenderTarget(1, rt), D3DERR_INVALIDCALL);
  // The back buffer is bound again before rt is released, so that the count of rt can reach zero
  // at the end.
  ASSERT_EQ(device_->SetRenderTarget(0, back), S_OK);
  back->Release();
  IDirect3DSurface9* depth = nullptr;
  ASSERT_EQ(device_->GetDepthStencilSurface(&depth), S_OK);
  // Null is a valid argument that unbinds the depth surface; the getter then answers
  // D3DERR_NOTFOUND. The reference in depth keeps the surface alive until it is bound again.
  ASSERT_EQ(device_->SetDepthStencilSurface(nullptr), S_OK);
  IDirect3DSurface9* none = nullptr;
  EXPECT_EQ(device_->GetDepthStencilSurface(&none), D3DERR_NOTFOUND);
  ASSERT_EQ(device_->SetDepthStencilSurface(depth), S_OK);
  depth->Release();

  for (IDirect3DSurface9* s : {rt, sys, small, sysSmall}) EXPECT_EQ(s->Release(), 0u);
}

// The front buffer is the back buffer as the last present left it: a change
// after a present shows only at the next one, whichever way it was made (a
// fill, a copy, a lock), and a present of an unchanged back buffer keeps it.
TEST_F(LifeTest, FrontBufferFollowsEachPresentedChange) {
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
  IDirect3DSurface9* source = nullptr;
  ASSERT_EQ(
      device_->CreateRenderTarget(64, 32, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &source, nullptr),
      S_OK);
  ASSERT_EQ(device_->ColorFill(source, nullptr, 0xFF00FF00u), S_OK);
  IDirect3DSurface9* front = nullptr;
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &front, nullptr),
            S_OK);
  // Reads the last pixel, (63, 31) at index 2047, so a copy that stops short would show.
  const auto shown = [&] {
    EXPECT_EQ(device_->GetFrontBufferData(0, front), S_OK);
    return Pixels(front)[64 * 32 - 1];
  };
  // Alpha is written as 0, yet the step below expects 0xFFABCDEF: the unused byte must read as
  // opaque in the front buffer copy.
  const auto lockAndWrite = [&] {
    D3DLOCKED_RECT locked;
    ASSERT_EQ(back->LockRect(&locked, nullptr, 0), S_OK);
    for (UINT y = 0; y < 32; ++y)
      for (UINT x = 0; x < 64; ++x)
        reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] = 0x00ABCDEFu;
    back->UnlockRect();
  };
  // One change to the back buffer, with the colour expected on the front buffer on either side of
  // the next present.
  struct Step {
    const char* change;
    std::function<void()> apply;
    DWORD before, after;  // shown before and after the present that follows
  };
  // The steps form a chain in which each before value is the after value of the row above,
  // starting from the black of a device that has presented nothing. Inserting or reordering rows
  // means adjusting their neighbours.
  const Step steps[] = {
      {"fill", [&] { ASSERT_EQ(device_->ColorFill(back, nullptr, 0xFF112233u), S_OK); }, 0xFF000000u,
       0xFF112233u},
      {"nothing", [] {}, 0xFF112233u, 0xFF112233u},
      {"copy", [&] { ASSERT_EQ(device_->StretchRect(source, nullptr, back, nullptr, D3DTEXF_NONE), S_OK); },
       0xFF112233u, 0xFF00FF00u},
      {"lock", lockAndWrite, 0xFF00FF00u, 0xFFABCDEFu},
      {"fill again", [&] { ASSERT_EQ(device_->ColorFill(back, nullptr, 0xFF112233u), S_OK); }, 0xFFABCDEFu,
       0xFF112233u},
  };
  for (const Step& step : steps) {
    // An assertion that fails inside apply leaves just that lambda and the loop goes on, so the
    // trace is needed to name the step.
    SCOPED_TRACE(step.change);
    step.apply();
    EXPECT_EQ(shown(), step.before);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(shown(), step.after);
  }
  for (IDirect3DSurface9* s : {front, source, back}) s->Release();
}

TEST_F(LifeTest, FrontBufferGammaAndCursorAreKept) {
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
  // The fill happens before any present, so the first read of the front buffer below must still be
  // black.
  ASSERT_EQ(device_->ColorFill(back, nullptr, 0xFF336699u), S_OK);
  back->Release();
  IDirect3DSurface9* front = nullptr;
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &front, nullptr),
            S_OK);
  ASSERT_EQ(device_->GetFrontBufferData(0, front), S_OK);
  EXPECT_EQ(Pixels(front)[0], 0xFF000000u);  // nothing presented yet
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
  ASSERT_EQ(device_->GetFrontBufferData(0, front), S_OK);
  EXPECT_EQ(Pixels(front)[64 * 32 - 1], 0xFF336699u);
  front->Release();

  D3DGAMMARAMP ramp;
  device_->GetGammaRamp(0, &ramp);
  // Entries have 16 bits, so an identity ramp ends at 255 * 257 = 65535.
  EXPECT_EQ(ramp.red[255], 0xFFFF);  // identity at first
  // Identity would hold 128 * 257 = 32896 here, so reading 1234 back can come from nothing but the
  // ramp just set.
  ramp.green[128] = 1234;
  device_->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
  D3DGAMMARAMP back2;
  device_->GetGammaRamp(0, &back2);
  EXPECT_EQ(back2.green[128], 1234);

  IDirect3DSurface9* image = nullptr;
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &image, nullptr),
            S_OK);
  // The hot spot has to lie in the image: columns run from 0 to 31, so 32 is one too far.
  EXPECT_EQ(device_->SetCursorProperties(32, 0, image), D3DERR_INVALIDCALL);
  ASSERT_EQ(device_->SetCursorProperties(3, 4, image), S_OK);
  // The caller's reference goes before the cursor state is read, so the device must keep the
  // pixels by itself.
  image->Release();
  device_->SetCursorPosition(100, 50, D3DCURSOR_IMMEDIATE_UPDATE);
  // ShowCursor returns the previous state, so the first call answers FALSE and the second TRUE.
  EXPECT_EQ(device_->ShowCursor(TRUE), FALSE);
  EXPECT_EQ(device_->ShowCursor(TRUE), TRUE);
  r9::test::CursorState cursor;
  ASSERT_EQ(r9::test::GetCursorState(device_, &cursor), S_OK);
  EXPECT_EQ(cursor.hotSpotX, 3u);
  EXPECT_EQ(cursor.hotSpotY, 4u);
  EXPECT_EQ(cursor.x, 100);
  EXPECT_TRUE(cursor.shown);
  EXPECT_EQ(cursor.argb.size(), 32u * 32u);
}

// Checks names by content and asks that each known code also has a description, then that an
// unknown code gets the same fallback word for both.
TEST(ErrorStrings, NameAndDescribeTheCodesInUse) {
  struct Row {
    HRESULT code;
    const char* name;
  };
  // Direct3D codes are 0x88760000 plus a number, so 0x8876081A is code 2074 and 0x88760827 is code
  // 2087.
  const Row rows[] = {{S_OK, "S_OK"},
                      {E_FAIL, "E_FAIL"},
                      {E_INVALIDARG, "E_INVALIDARG"},
                      {E_POINTER, "E_POINTER"},
                      {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
                      {E_NOTIMPL, "E_NOTIMPL"},
                      {E_NOINTERFACE, "E_NOINTERFACE"},
                      {D3DERR_DEVICELOST, "D3DERR_DEVICELOST"},
                      {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET"},
                      {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL"},
                      {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE"},
                      {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY"},
                      {static_cast<HRESULT>(0x8876081Au), "D3DERR_UNSUPPORTEDCOLORARG"},
                      {static_cast<HRESULT>(0x88760827u), "D3DERR_DRIVERINTERNALERROR"},
                      {D3DXERR_INVALIDDATA, "D3DXERR_INVALIDDATA"},
                      {static_cast<HRESULT>(0x12345678), "Unknown"}};
  for (const Row& row : rows) {
    EXPECT_STREQ(DXGetErrorString(row.code), row.name);
    // The last row is left out because its description is meant to be "Unknown", which is checked
    // after the loop.
    if (std::strcmp(row.name, "Unknown") != 0) {
      EXPECT_STRNE(DXGetErrorDescription(row.code), "Unknown") << row.name;
    }
  }
  EXPECT_STREQ(DXGetErrorDescription(static_cast<HRESULT>(0x12345678)), "Unknown");
}

}  // namespace

namespace {

// The GL adapter: a multisampled back buffer is resolved at Present.
TEST(HalAdapter, MultisampledBackBufferIsResolvedAtPresent) {
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr) << "no EGL surfaceless display with a GL 3.3 core context";
  D3DADAPTER_IDENTIFIER9 id;
  ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), S_OK);
  EXPECT_GT(std::strlen(id.Description), 0u);  // GL_RENDERER
  // The quality pointer is null, which the call accepts when the caller wants just the yes or no.
  ASSERT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                            D3DMULTISAMPLE_4_SAMPLES, nullptr),
            S_OK);
  D3DPRESENT_PARAMETERS params = Windowed(32, 32);
  params.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(
      d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
      S_OK);
  // Four floats and a colour, 20 bytes, matching XYZRHW and DIFFUSE in the FVF below.
  struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
  };
  // A slanted edge: multisampling leaves partly covered pixels grey.
  const Vertex triangle[3] = {
      {0, 0, 0, 1, 0xFFFFFFFFu}, {32, 0, 0, 1, 0xFFFFFFFFu}, {0, 29, 0, 1, 0xFFFFFFFFu}};
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  // With culling off, the winding of the triangle does not decide whether it is drawn.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  device->BeginScene();
  // The long edge runs from (32, 0) to (0, 29). The uneven slope makes it cut pixels at different
  // places, so their coverage varies along the edge.
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(Vertex)), S_OK);
  device->EndScene();
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
  IDirect3DSurface9* front = nullptr;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &front, nullptr),
            S_OK);
  // The back buffer has four samples per pixel and the front buffer one, so what is read here is
  // the resolved picture.
  ASSERT_EQ(device->GetFrontBufferData(0, front), S_OK);
  const std::vector<DWORD> pixels = Pixels(front);
  // Pixel (2, 2) lies well inside, since 2/32 + 2/29 is below 1, and (31, 31) well outside. Both
  // must be pure, so the resolve may not smear colour beyond the edge. The mask drops alpha.
  EXPECT_EQ(pixels[2 * 32 + 2] & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_EQ(pixels[31 * 32 + 31] & 0xFFFFFFu, 0u);
  int partial = 0;
  // The triangle is white on black, so the blue byte alone gives the coverage: 0 outside, 0xFF
  // inside, something between on the edge.
  for (DWORD p : pixels) partial += (p & 0xFF) != 0 && (p & 0xFF) != 0xFF ? 1 : 0;
  // Without multisampling each pixel would be black or white and the count 0. The edge crosses up
  // to about 60 pixels, so 10 leaves room for different sample positions.
  EXPECT_GT(partial, 10);
  front->Release();
  EXPECT_EQ(device->Release(), 0u);
  EXPECT_EQ(d3d->Release(), 0u);
}

}  // namespace
