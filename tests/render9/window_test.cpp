// The GL device on a real window: SDL's off-screen video driver gives an
// SDL window with a GL context (through EGL) on a machine without a display.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render9/d3dx9.h"
#include "render9/test_hooks.h"
#include "render9/window.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;
constexpr DWORD kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

SDL_Window* g_window = nullptr;
// Windows made another size than the client area from outside: one wider
// than the client area's shape, one taller.
constexpr int kWideWidth = 100, kTallHeight = 80;
SDL_Window* g_wide = nullptr;
SDL_Window* g_tall = nullptr;
const HWND kShellWindow = reinterpret_cast<HWND>(std::uintptr_t{0x5100});
const HWND kOtherWindow = reinterpret_cast<HWND>(std::uintptr_t{0x5200});
const HWND kWideWindow = reinterpret_cast<HWND>(std::uintptr_t{0x5300});
const HWND kTallWindow = reinterpret_cast<HWND>(std::uintptr_t{0x5400});

bool Resolve(HWND handle, r9::WindowInfo* info) {
  SDL_Window* window = handle == kShellWindow ? g_window
                       : handle == kWideWindow ? g_wide
                       : handle == kTallWindow ? g_tall
                                               : nullptr;
  if (window == nullptr) return false;
  info->clientWidth = kWidth;
  info->clientHeight = kHeight;
  info->sdlWindow = window;
  return true;
}

// What the window's default framebuffer holds just before the swap, as
// ARGB with row 0 the window's top row, and its size.
std::vector<DWORD> g_shown;
int g_shownWidth = 0, g_shownHeight = 0;
int g_swaps = 0;

void ReadWindow() {
  ++g_swaps;
  SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &g_shownWidth, &g_shownHeight);
  const int w = g_shownWidth, h = g_shownHeight;
  std::vector<DWORD> bottomUp(static_cast<std::size_t>(w) * h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
  g_shown.resize(bottomUp.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) g_shown[y * w + x] = bottomUp[(h - 1 - y) * w + x];
}

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    g_window = SDL_CreateWindow("window test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    ASSERT_NE(g_window, nullptr) << SDL_GetError();
    g_wide = SDL_CreateWindow("wide", 0, 0, kWideWidth, kHeight, SDL_WINDOW_OPENGL);
    g_tall = SDL_CreateWindow("tall", 0, 0, kWidth, kTallHeight, SDL_WINDOW_OPENGL);
    ASSERT_TRUE(g_wide != nullptr && g_tall != nullptr) << SDL_GetError();
  }
  static void TearDownTestSuite() {
    for (SDL_Window** w : {&g_window, &g_wide, &g_tall}) {
      if (*w != nullptr) SDL_DestroyWindow(*w);
      *w = nullptr;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void SetUp() override {
    ASSERT_NE(g_window, nullptr);
    r9::SetWindowResolver(Resolve);
    r9::test::SetBeforeSwapHook(ReadWindow);
    g_swaps = 0;
    direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d_, nullptr);
  }
  void TearDown() override {
    if (device_ != nullptr) {
      EXPECT_EQ(device_->Release(), 0u);
    }
    if (direct3d_ != nullptr) direct3d_->Release();
    r9::test::SetBeforeSwapHook(nullptr);
    r9::SetWindowResolver(nullptr);
  }

  // A device for `window` through the adapter object; a back buffer of size
  // 0 takes the window's client size.
  void CreateOn(HWND window, UINT width, UINT height, D3DMULTISAMPLE_TYPE samples) {
    D3DPRESENT_PARAMETERS params{};
    params.Windowed = TRUE;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.hDeviceWindow = window;
    params.MultiSampleType = samples;
    ASSERT_EQ(direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device_),
              S_OK);
    ASSERT_EQ(params.BackBufferWidth, UINT{kWidth});
    ASSERT_EQ(params.BackBufferHeight, UINT{kHeight});
  }

  // A device on the window, sized by it; clears to blue, draws a red quad
  // over the top half, presents.
  void DrawAndPresent(HWND window, D3DMULTISAMPLE_TYPE samples) {
    ASSERT_NO_FATAL_FAILURE(CreateOn(window, 0, 0, samples));
    DrawAndPresentAgain();
  }
  // The same picture on the device made already.
  void DrawAndPresentAgain() {
    struct Vertex {
      float x, y, z, rhw;
      D3DCOLOR colour;
    };
    const float w = kWidth - 0.5f, h = kHeight / 2 - 0.5f;
    const Vertex quad[4] = {{-0.5f, h, 0, 1, kRed}, {-0.5f, -0.5f, 0, 1, kRed}, {w, h, 0, 1, kRed},
                            {w, -0.5f, 0, 1, kRed}};
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0), S_OK);
    ASSERT_EQ(device_->BeginScene(), S_OK);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), S_OK);
    ASSERT_EQ(device_->EndScene(), S_OK);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
  }

  // The presented image as GetFrontBufferData gives it.
  std::vector<DWORD> FrontBuffer() {
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(device_->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface,
                                                   nullptr),
              S_OK);
    std::vector<DWORD> pixels;
    if (surface == nullptr) return pixels;
    EXPECT_EQ(device_->GetFrontBufferData(0, surface), S_OK);
    D3DLOCKED_RECT locked{};
    if (surface->LockRect(&locked, nullptr, D3DLOCK_READONLY) == S_OK) {
      for (int y = 0; y < kHeight; ++y) {
        const auto* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch);
        pixels.insert(pixels.end(), row, row + kWidth);
      }
      surface->UnlockRect();
    }
    surface->Release();
    return pixels;
  }

  // Red over the top half, blue below, sampled away from the edge.
  static void ExpectUpright(const std::vector<DWORD>& pixels, const char* what) {
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kWidth) * kHeight) << what;
    for (int y : {1, kHeight / 4, kHeight / 2 - 2})
      EXPECT_EQ(pixels[y * kWidth + kWidth / 2], kRed) << what << " row " << y;
    for (int y : {kHeight / 2 + 1, kHeight * 3 / 4, kHeight - 2})
      EXPECT_EQ(pixels[y * kWidth + kWidth / 2], kBlue) << what << " row " << y;
  }

  IDirect3D9* direct3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
};

// The back buffer reaches the window the right way up, multisampled or not,
// and the front buffer keeps the image shown.
TEST_F(WindowTest, PresentShowsTheBackBufferUprightOnTheWindow) {
  for (D3DMULTISAMPLE_TYPE samples : {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_4_SAMPLES}) {
    SCOPED_TRACE(static_cast<int>(samples));
    g_shown.clear();
    ASSERT_NO_FATAL_FAILURE(DrawAndPresent(kShellWindow, samples));
    ASSERT_EQ(g_swaps, 1);
    ExpectUpright(g_shown, "window");
    ExpectUpright(FrontBuffer(), "front buffer");
    ASSERT_EQ(device_->Release(), 0u);
    device_ = nullptr;
    g_swaps = 0;
  }
}

// A handle the resolver does not know gets the off-screen device: nothing
// reaches the window, and the front buffer is the back buffer's copy.
TEST_F(WindowTest, AnUnknownHandleDrawsOffScreen) {
  ASSERT_NO_FATAL_FAILURE(CreateOn(kOtherWindow, kWidth, kHeight, D3DMULTISAMPLE_NONE));
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(g_swaps, 0);
  const std::vector<DWORD> front = FrontBuffer();
  ASSERT_EQ(front.size(), static_cast<std::size_t>(kWidth) * kHeight);
  EXPECT_EQ(front[0], kBlue);
}

// A ramp set on a window device reads back as set, and the device takes it
// itself (the caps say so): the window system's own ramp, the whole
// screen's on X11, stays as it was.
TEST_F(WindowTest, AGammaRampSetOnTheWindowReadsBackAndLeavesTheScreensRampAlone) {
  ASSERT_NO_FATAL_FAILURE(CreateOn(kShellWindow, 0, 0, D3DMULTISAMPLE_NONE));
  D3DGAMMARAMP before{};
  const bool windowHasRamp = SDL_GetWindowGammaRamp(g_window, before.red, before.green, before.blue) == 0;
  D3DGAMMARAMP ramp{};
  for (int i = 0; i < 256; ++i) {
    ramp.red[i] = static_cast<WORD>(i * 200);
    ramp.green[i] = static_cast<WORD>(i * 150);
    ramp.blue[i] = static_cast<WORD>(65535 - i * 100);
  }
  device_->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
  D3DGAMMARAMP back{};
  device_->GetGammaRamp(0, &back);
  EXPECT_EQ(std::memcmp(&ramp, &back, sizeof ramp), 0);
  D3DCAPS9 caps{};
  ASSERT_EQ(device_->GetDeviceCaps(&caps), S_OK);
  EXPECT_NE(caps.Caps2 & D3DCAPS2_FULLSCREENGAMMA, 0u);
  if (windowHasRamp) {
    D3DGAMMARAMP after{};
    ASSERT_EQ(SDL_GetWindowGammaRamp(g_window, after.red, after.green, after.blue), 0);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  }
}

// The ramp shows in the window: every channel of the picture goes through
// it as the present draws it (here brighter red, no green, inverted blue),
// upright and whole inside its rectangle, between black bars on a window of
// another shape; the front buffer keeps the picture as drawn. With the
// identity ramp again the picture shows as drawn.
TEST_F(WindowTest, TheGammaRampMapsThePicturesColoursOnTheWindow) {
  constexpr DWORD kBlack = 0xFF000000u;
  D3DGAMMARAMP ramp{};
  for (int i = 0; i < 256; ++i) {
    ramp.red[i] = static_cast<WORD>(std::min(65535, i * 257 * 2));
    ramp.green[i] = 0;
    ramp.blue[i] = static_cast<WORD>((255 - i) * 257);
  }
  // Red (255, 0, 0) becomes (255, 0, 255), blue (0, 0, 255) becomes
  // (0, 0, 0).
  constexpr DWORD kRedThrough = 0xFFFF00FFu, kBlueThrough = 0xFF000000u;
  const struct {
    const char* name;
    HWND window;
    int width;
    int left;  // where the picture's columns start
  } cases[] = {{"the window of the picture's size", kShellWindow, kWidth, 0},
               {"a wider window", kWideWindow, kWideWidth, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(CreateOn(c.window, 0, 0, D3DMULTISAMPLE_NONE));
    device_->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
    g_shown.clear();
    ASSERT_NO_FATAL_FAILURE(DrawAndPresentAgain());
    ASSERT_EQ(g_shownWidth, c.width);
    ASSERT_EQ(g_shown.size(), static_cast<std::size_t>(c.width) * kHeight);
    const int middle = c.left + kWidth / 2;
    for (int y : {1, kHeight / 4, kHeight / 2 - 2}) EXPECT_EQ(g_shown[y * c.width + middle], kRedThrough) << y;
    for (int y : {kHeight / 2 + 1, kHeight - 2}) EXPECT_EQ(g_shown[y * c.width + middle], kBlueThrough) << y;
    if (c.left > 0) {
      EXPECT_EQ(g_shown[kHeight / 4 * c.width + c.left / 2], kBlack);
    }
    ExpectUpright(FrontBuffer(), "front buffer");
    // The identity ramp: the picture as drawn.
    D3DGAMMARAMP identity{};
    for (int i = 0; i < 256; ++i) identity.red[i] = identity.green[i] = identity.blue[i] = static_cast<WORD>(i * 257);
    device_->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &identity);
    g_shown.clear();
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(g_shown[kHeight / 4 * c.width + middle], kRed);
    ASSERT_EQ(device_->Release(), 0u);
    device_ = nullptr;
  }
}

// One SDL cursor per image: setting an image again reuses it. The cursor's
// visibility and position reach the window.
TEST_F(WindowTest, CursorsGoToTheWindowOnePerImage) {
  ASSERT_NO_FATAL_FAILURE(CreateOn(kShellWindow, 0, 0, D3DMULTISAMPLE_NONE));
  auto image = [this](DWORD colour) {
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(device_->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr), S_OK);
    D3DLOCKED_RECT locked{};
    if (surface != nullptr && surface->LockRect(&locked, nullptr, 0) == S_OK) {
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
          reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] = colour;
      surface->UnlockRect();
    }
    return surface;
  };
  IDirect3DSurface9* red = image(kRed);
  IDirect3DSurface9* blue = image(kBlue);
  ASSERT_TRUE(red != nullptr && blue != nullptr);
  r9::test::CursorState state;
  const struct {
    IDirect3DSurface9* surface;
    UINT hotSpot, images;
  } steps[] = {{red, 1, 1}, {red, 1, 1}, {blue, 1, 2}, {red, 2, 3}, {red, 1, 3}};
  for (const auto& step : steps) {
    ASSERT_EQ(device_->SetCursorProperties(step.hotSpot, step.hotSpot, step.surface), S_OK);
    ASSERT_EQ(r9::test::GetCursorState(device_, &state), S_OK);
    EXPECT_EQ(state.windowCursorImages, step.images);
  }
  red->Release();
  blue->Release();

  EXPECT_EQ(device_->ShowCursor(TRUE), FALSE);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_EQ(device_->ShowCursor(FALSE), TRUE);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  EXPECT_EQ(device_->ShowCursor(FALSE), FALSE);

  device_->SetCursorPosition(5, 7, 0);
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 7);
}

}  // namespace

namespace {

// A lost device on a window is reset and shows the next frame. A GL error
// flag that an earlier call left pending (nothing reads the flag per call)
// made the reset's own allocation look failed: Reset answered
// D3DERR_NOTAVAILABLE, and the program ended with a fatal error.
TEST_F(WindowTest, ALostDeviceIsResetWhateverErrorFlagWasPending) {
  for (D3DMULTISAMPLE_TYPE samples : {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_4_SAMPLES}) {
    SCOPED_TRACE(static_cast<int>(samples));
    ASSERT_NO_FATAL_FAILURE(DrawAndPresent(kShellWindow, samples));
    glEnable(0xFFFF);  // leaves GL_INVALID_ENUM pending
    ASSERT_EQ(r9::test::SimulateDeviceLost(device_), S_OK);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS params{};
    params.Windowed = TRUE;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = kShellWindow;
    params.MultiSampleType = samples;
    ASSERT_EQ(device_->Reset(&params), S_OK);
    g_shown.clear();
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1.0f, 0), S_OK);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    ASSERT_FALSE(g_shown.empty());
    EXPECT_EQ(g_shown[kHeight / 2 * kWidth + kWidth / 2], kRed);
    ASSERT_EQ(device_->Release(), 0u);
    device_ = nullptr;
  }
}

}  // namespace

namespace {

// A window made another size from outside, of another shape than the
// client area, shows the back buffer whole and undistorted in the middle
// (the rectangle the window layer maps the pointer through), with black
// bars, whatever the window's buffer held before and whatever colour mask
// the game's last draw left. Before, the back buffer was stretched over the
// whole window.
TEST_F(WindowTest, AWindowOfAnotherShapeShowsThePictureWholeBetweenBlackBars) {
  constexpr DWORD kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;
  const struct {
    const char* name;
    HWND window;
    int width, height;  // the window
    RECT picture;       // where the 64 x 48 picture must appear
  } cases[] = {
      {"wider: bars left and right", kWideWindow, kWideWidth, kHeight, {18, 0, 82, kHeight}},
      {"taller: bars above and below", kTallWindow, kWidth, kTallHeight, {0, 16, kWidth, 64}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(CreateOn(c.window, 0, 0, D3DMULTISAMPLE_NONE));
    // What an earlier, larger picture left in the window's buffer.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0), S_OK);
    // The game's last draw wrote no colour.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    g_shown.clear();
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    ASSERT_EQ(g_shownWidth, c.width);
    ASSERT_EQ(g_shownHeight, c.height);
    ASSERT_EQ(g_shown.size(), static_cast<std::size_t>(c.width) * c.height);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const bool inside = x >= c.picture.left && x < c.picture.right && y >= c.picture.top && y < c.picture.bottom;
        const DWORD got = g_shown[static_cast<std::size_t>(y) * c.width + x];
        if (got != (inside ? kBlue : kBlack) && wrong++ < 4)
          ADD_FAILURE() << "pixel " << x << ", " << y << ": " << std::hex << got << (got == kWhite ? " (stale)" : "");
      }
    EXPECT_EQ(wrong, 0);
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(!mask[0] && !mask[1] && !mask[2] && !mask[3]) << "the game's colour mask is kept";
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    ASSERT_EQ(device_->Release(), 0u);
    device_ = nullptr;
  }
}

}  // namespace
