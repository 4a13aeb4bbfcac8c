/*
 * Checks how the shell picks, creates, resets and resizes its Direct3D 9 device, without a
 * graphics card. The enumeration tests write the adapter they want into g_script and call
 * MakeWindow; FakeAdapter answers the start-up's queries from that script and notes what
 * CreateDevice was asked for. The tests of lost devices and display changes put
 * r9::CreateNullDirect3D9 in as the factory instead. Script, factory and settings must be in place
 * before MakeWindow, because the device is chosen there. The last two tests call the gamma and
 * projection functions directly and make no window.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/app_window.h"
#include "render9/null_device.h"
#include "render9/test_hooks.h"
#include "shell/display_enumerator.h"
#include "shell/frame_loop.h"
#include "shell/main_window.h"
#include "shell/preferences.h"
#include "shell/render_device.h"
#include "shell/shell_links.h"
#include "shell/shell_utilities.h"
#include "shell_fixture.h"

namespace {

// An adapter whose enumeration the test writes: its device types with
// their capabilities, its modes, its best multisample type, and the
// multisample types at which device creation fails.
struct AdapterScript {
  // An entry here is what makes a device type exist: CheckDeviceType and GetDeviceCaps both refuse
  // a type without one. The map starts empty, so a test that wants a device has to fill it.
  std::map<D3DDEVTYPE, D3DCAPS9> caps;
  std::vector<D3DDISPLAYMODE> modes{{640, 480, 60, D3DFMT_X8R8G8B8},
                                    {800, 600, 60, D3DFMT_X8R8G8B8},
                                    {1024, 768, 60, D3DFMT_X8R8G8B8}};
  D3DDISPLAYMODE desktop{1024, 768, 60, D3DFMT_X8R8G8B8};
  int bestMultisample = 4;
  // 16 is the highest multisample type in Direct3D 9, so with this default no creation is refused.
  // A value of 2 refuses requests for 3 and up.
  int createFailsAbove = 16;
  // What CreateDevice was asked.
  std::vector<DWORD> flags;
  // The three lists grow together, one entry per CreateDevice call, so the same index in each
  // describes the same attempt.
  std::vector<int> multisample;
  std::vector<D3DDEVTYPE> types;
};
// Global because the factory given to SetDirect3DFactory is a plain function without arguments, so
// the adapter it makes has to find its script here.
AdapterScript g_script;

struct FakeAdapter final : IDirect3D9 {
  virtual ~FakeAdapter() = default;
  // The first reference belongs to whoever called the factory. Release deletes the object at zero,
  // so it must come from new.
  ULONG refs = 1;
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override {
    const ULONG left = --refs;
    if (left == 0) delete this;
    return left;
  }
  UINT GetAdapterCount() override { return 1; }
  HRESULT GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER9* id) override {
    *id = D3DADAPTER_IDENTIFIER9{};
    std::snprintf(id->Description, sizeof(id->Description), "Scripted adapter");
    return S_OK;
  }
  UINT GetAdapterModeCount(UINT, D3DFORMAT format) override {
    UINT n = 0;
    // Adds 1 for each mode of the asked format. The filter must stay the same as in
    // EnumAdapterModes, or some index below this count would give no mode.
    for (const D3DDISPLAYMODE& m : g_script.modes) n += m.Format == format;
    return n;
  }
  HRESULT EnumAdapterModes(UINT, D3DFORMAT format, UINT index, D3DDISPLAYMODE* mode) override {
    // The && skips the decrement for modes of another format, so index counts matching modes only.
    // With the default list and index 1, the 640 x 480 entry sees 1 and leaves 0, then 800 x 600
    // sees 0 and is returned.
    for (const D3DDISPLAYMODE& m : g_script.modes)
      if (m.Format == format && index-- == 0) {
        *mode = m;
        return S_OK;
      }
    return D3DERR_INVALIDCALL;
  }
  HRESULT GetAdapterDisplayMode(UINT, D3DDISPLAYMODE* mode) override {
    *mode = g_script.desktop;
    return S_OK;
  }
  HRESULT CheckDeviceType(UINT, D3DDEVTYPE type, D3DFORMAT, D3DFORMAT, BOOL) override {
    return g_script.caps.count(type) ? S_OK : D3DERR_NOTAVAILABLE;
  }
  HRESULT CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD, D3DRESOURCETYPE, D3DFORMAT) override { return S_OK; }
  HRESULT CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE type, DWORD* q) override {
    if (q != nullptr) *q = 1;
    // Types compare as numbers: a best of 4 accepts 0 to 4 and refuses 8. CreateDevice has its own
    // limit, so a type can be reported as supported here and still fail at creation.
    return static_cast<int>(type) <= g_script.bestMultisample ? S_OK : D3DERR_NOTAVAILABLE;
  }
  HRESULT CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT) override { return S_OK; }
  HRESULT GetDeviceCaps(UINT, D3DDEVTYPE type, D3DCAPS9* caps) override {
    auto found = g_script.caps.find(type);
    if (found == g_script.caps.end()) return D3DERR_NOTAVAILABLE;
    *caps = found->second;
    return S_OK;
  }
  HRESULT CreateDevice(UINT, D3DDEVTYPE type, HWND, DWORD flags, D3DPRESENT_PARAMETERS* p,
                       IDirect3DDevice9** device) override {
    // Noted before the failure check below, so refused attempts are in the lists too.
    g_script.flags.push_back(flags);
    g_script.multisample.push_back(static_cast<int>(p->MultiSampleType));
    g_script.types.push_back(type);
    if (static_cast<int>(p->MultiSampleType) > g_script.createFailsAbove) return D3DERR_NOTAVAILABLE;
    r9::NullDevice* made = nullptr;
    const HRESULT hr = r9::CreateNullDevice(p->BackBufferWidth, p->BackBufferHeight, &made);
    *device = made;
    return hr;
  }
};

IDirect3D9* MakeFakeAdapter() { return new FakeAdapter; }

// Apart from the type, only hardware T&L and the pixel shader version vary, so a different outcome
// between two cases comes from one of these.
D3DCAPS9 Caps(D3DDEVTYPE type, bool hardwareTnL, DWORD pixelShader) {
  D3DCAPS9 caps{};
  caps.DeviceType = type;
  caps.DevCaps = hardwareTnL ? D3DDEVCAPS_HWTRANSFORMANDLIGHT : 0;
  caps.FVFCaps = D3DFVFCAPS_PSIZE;
  caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
  caps.PixelShaderVersion = pixelShader;
  caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
  return caps;
}

class RenderDeviceTest : public ShellFixture {
 protected:
  void SetUp() override {
    // The base SetUp installs the null device's factory, so the fake has to go in after it. In the
    // other order the start-up would never read g_script.
    ShellFixture::SetUp();
    g_script = AdapterScript{};
    SetDirect3DFactory(MakeFakeAdapter);
  }
  bool Logged(const char* text) const { return Log().find(text) != std::string::npos; }
  int Count(const char* text) const {
    const std::string log = Log();
    int n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
};

// Each case offers a single device type and names the vertex processing it should end up with. The
// log lines of the mixed and software cases are the ones written on moving to the next pass, which
// shows that the passes were tried in turn.
TEST_F(RenderDeviceTest, ThePassesFallFromHardwareToMixedToSoftware) {
  struct Case {
    const char* name;
    std::map<D3DDEVTYPE, D3DCAPS9> caps;
    int vertexProcessing;  // forced: 0 the device's choice
    bool created;
    DWORD flags;
    const char* line;
  } cases[] = {
      {"hardware", {{D3DDEVTYPE_HAL, Caps(D3DDEVTYPE_HAL, true, D3DPS_VERSION(2, 0))}}, 0, true,
       D3DCREATE_HARDWARE_VERTEXPROCESSING, "HAL (hw vp): Scripted adapter"},
      {"no pixel shader 2.0: mixed", {{D3DDEVTYPE_HAL, Caps(D3DDEVTYPE_HAL, true, D3DPS_VERSION(1, 4))}}, 0, true,
       D3DCREATE_MIXED_VERTEXPROCESSING, "Failed to find a device that can start with hw vp mode. Trying mixed vp."},
      {"no hardware T&L: software", {{D3DDEVTYPE_HAL, Caps(D3DDEVTYPE_HAL, false, D3DPS_VERSION(2, 0))}}, 0, true,
       D3DCREATE_SOFTWARE_VERTEXPROCESSING, "Failed to find a device that can start with mixed vp mode.  Trying sw vp."},
      {"SOFTWAREVP on full hardware", {{D3DDEVTYPE_HAL, Caps(D3DDEVTYPE_HAL, true, D3DPS_VERSION(2, 0))}}, 3, true,
       D3DCREATE_SOFTWARE_VERTEXPROCESSING, "Using software vertex processing"},
      {"only a reference device: refused in every pass", {{D3DDEVTYPE_REF, Caps(D3DDEVTYPE_REF, true, 0)}}, 0,
       false, 0, "No compatible devices found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the recorded requests as well, so that empty() and back() below speak of this case
    // alone. The capabilities are assigned afterwards because this clears them.
    g_script = AdapterScript{};
    g_script.caps = c.caps;
    g_ShellSettings.vertexProcessing = c.vertexProcessing;
    EXPECT_EQ(MakeWindow() == 0, c.created);
    EXPECT_TRUE(Logged(c.line));
    if (c.created) {
      ASSERT_FALSE(g_script.flags.empty());
      // Multithreading is expected with each kind of vertex processing, so the table lists just
      // the flag that differs.
      EXPECT_EQ(g_script.flags.back(), c.flags | D3DCREATE_MULTITHREADED);
      EXPECT_EQ(g_script.types.back(), D3DDEVTYPE_HAL);
    } else {
      // No request at all means the reference device was turned down during enumeration, not by a
      // failed creation.
      EXPECT_TRUE(g_script.flags.empty());
    }
    // googletest runs SetUp and TearDown once for the whole test, so the loop renews the fixture
    // itself. Tearing down first closes this case's window, and ending on SetUp leaves the last
    // round ready for the framework's own TearDown.
    TearDown();
    SetUp();
  }
}

// The setting of 8 is above the 4 the adapter accepts. It falls to 0, not to the nearest supported
// type, and one creation is asked for.
TEST_F(RenderDeviceTest, MultisampleAboveTheBestIsDisabled) {
  g_script.caps = {{D3DDEVTYPE_HAL, Caps(D3DDEVTYPE_HAL, true, D3DPS_VERSION(2, 0))}};
  g_script.bestMultisample = 4;
  g_ShellSettings.multisample = 8;
  ASSERT_EQ(MakeWindow(), 0);
  EXPECT_TRUE(Logged("Multisample Type chosen in prefs not supported. Disabling multisampling."));
  EXPECT_EQ(g_script.multisample, std::vector<int>{0});
  EXPECT_EQ(GetMultisampleType(), D3DMULTISAMPLE_NONE);
}

// The adapter reports 4 as supported, but creation fails above 2: 4 and 3 are refused and 2
// succeeds. The log line appears once for the three attempts, so retries do not write it again.
TEST_F(RenderDeviceTest, ADeviceFailingAtFourIsMadeAtTwo) {
  g_script.caps = {{D3DDEVTYPE_HAL, Caps(D3DDEVTYPE_HAL, true, D3DPS_VERSION(2, 0))}};
  g_script.createFailsAbove = 2;
  g_ShellSettings.multisample = 4;
  ASSERT_EQ(MakeWindow(), 0);
  EXPECT_EQ(g_script.multisample, (std::vector<int>{4, 3, 2}));
  EXPECT_EQ(Count("Attempting to create D3DDevice"), 1);
  EXPECT_EQ(GetMultisampleType(), static_cast<D3DMULTISAMPLE_TYPE>(2));
}

// The modes are scripted out of order to show the sorting, and a pair of zeros closes each list.
// The windowed list keeps 1280 x 1024 although the scripted desktop is 1024 x 768.
TEST_F(RenderDeviceTest, ResolutionListsAreSortedAndClosed) {
  g_script.caps = {{D3DDEVTYPE_HAL, Caps(D3DDEVTYPE_HAL, true, D3DPS_VERSION(2, 0))}};
  g_script.modes = {{1280, 1024, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_X8R8G8B8},
                    {640, 480, 60, D3DFMT_X8R8G8B8},   {1024, 768, 75, D3DFMT_X8R8G8B8},
                    {1024, 768, 60, D3DFMT_X8R8G8B8}};
  ASSERT_EQ(MakeWindow(), 0);
  // 640 x 480 is below the enumeration's minimum; a mode differing only in
  // refresh rate repeats its pair.
  const std::vector<std::pair<int, int>> expected{{800, 600}, {1024, 768}, {1024, 768}, {1280, 1024}, {0, 0}};
  EXPECT_EQ(GetFullscreenResolutions(), expected);
  EXPECT_EQ(GetWindowedResolutions(), expected);
}

// Only the code passed in says the device is lost; the device itself is still good, so
// ValidateDevice succeeds afterwards. The unchanged pointer shows that no new device was made.
TEST_F(RenderDeviceTest, StillLostDeviceIsNotValidAndChangesNothing) {
  SetDirect3DFactory(r9::CreateNullDirect3D9);
  ASSERT_EQ(MakeWindow(), 0);
  IDirect3DDevice9* device = g_pD3DDevice;
  EXPECT_EQ(HandleCooperativeLevel(D3DERR_DEVICELOST), E_FAIL);
  EXPECT_EQ(g_pD3DDevice, device);
  EXPECT_EQ(ValidateDevice(), S_OK);
}

// One frame runs before the loss and three after it, and four draws are expected, so the loss
// costs no frame its drawing. The counts of 1 show that the later frames do not repeat the work.
TEST_F(RenderDeviceTest, ALostDeviceLosesAndRestoresItsObjectsOnce) {
  SetDirect3DFactory(r9::CreateNullDirect3D9);
  ASSERT_EQ(MakeWindow(), 0);
  int lost = 0, reset = 0, drawn = 0;
  rootWindow_.lostDevice = [&] { ++lost; };
  rootWindow_.resetDevice = [&] { ++reset; };
  rootWindow_.render = [&](IDirect3DDevice9*) { ++drawn; };
  RunFrame();
  ASSERT_EQ(r9::test::SimulateDeviceLost(g_pD3DDevice), S_OK);
  RunFrame();
  RunFrame();
  RunFrame();
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(reset, 1);
  EXPECT_EQ(drawn, 4) << "the window tree draws again after the reset";
  EXPECT_FALSE(AreDeviceObjectsLost());
  EXPECT_EQ(Count("Attempting to reset device."), 1);
}

// Full screen takes the whole screen on the desktop's own mode: the back
// buffer keeps the resolution asked for, and the window's client area (what
// pointer positions are mapped back to) is that size both ways. Before, a
// switch to full screen left the client area at the windowed size, so a
// full screen of another resolution than the window's mapped every click
// wrongly.
TEST_F(RenderDeviceTest, FullScreenAndBackKeepTheResolutionAskedFor) {
  SetDirect3DFactory(r9::CreateNullDirect3D9);
  // Has to come before MakeWindow, which creates the window and back buffer at the requested size.
  SetRequestedDisplay(false, 800, 600);
  ASSERT_EQ(MakeWindow(), 0);
  ASSERT_FALSE(plat::IsWindowFullScreen(GetMainWindow()));
  // The global flag, the platform window, the back buffer and the client area must all agree. A
  // failed ASSERT in here returns from the lambda only, so the test goes on with its next step.
  const auto expectDisplay = [](bool fullScreen, UINT width, UINT height) {
    EXPECT_EQ(g_bFullscreen, fullScreen);
    EXPECT_EQ(plat::IsWindowFullScreen(GetMainWindow()), fullScreen);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(g_pD3DDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), S_OK);
    D3DSURFACE_DESC desc{};
    EXPECT_EQ(backBuffer->GetDesc(&desc), S_OK);
    // GetBackBuffer adds a reference, and Direct3D 9 refuses to reset a device while one is held,
    // so it is given back before the next display change.
    backBuffer->Release();
    EXPECT_EQ(desc.Width, width);
    EXPECT_EQ(desc.Height, height);
    RECT client{};
    ASSERT_TRUE(GetClientRect(GetMainWindow(), &client));
    EXPECT_EQ(client.right, static_cast<LONG>(width));
    EXPECT_EQ(client.bottom, static_cast<LONG>(height));
  };
  // Each step starts from the display the previous one left, so the order matters: the third
  // changes only the mode, the fourth only the size. The last leaves 800 x 600 at full screen,
  // which the lost device check below relies on.
  const struct {
    const char* name;
    bool fullScreen;
    int width, height;
  } steps[] = {
      {"full screen at another resolution than the window's", true, 1024, 768},
      {"full screen at yet another", true, 1280, 1024},
      {"windowed again", false, 1280, 1024},
      {"windowed at another", false, 800, 600},
      {"full screen at the window's", true, 800, 600},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_EQ(SetDisplaySettings(step.fullScreen, step.width, step.height), 0);
    expectDisplay(step.fullScreen, static_cast<UINT>(step.width), static_cast<UINT>(step.height));
  }
  EXPECT_TRUE(Logged("Running fullscreen."));

  // A device lost at full screen is reset at full screen, at its resolution.
  RunFrame();
  ASSERT_EQ(r9::test::SimulateDeviceLost(g_pD3DDevice), S_OK);
  RunFrame();
  RunFrame();
  // The count covers the log as a whole, so 1 also says that the display changes above wrote no
  // such line.
  EXPECT_EQ(Count("Attempting to reset device."), 1);
  expectDisplay(true, 800, 600);
}

TEST(GammaRamp, IdentityAndExtremesStayInRange) {
  WORD ramp[256];
  for (WORD top : {WORD{255}, WORD{65535}}) {
    // At zero brightness and contrast the ramp is a straight line up to top. For 255, entry i is
    // i, and times 257 it gives i * 257; for 65535 the entry is i * 257 already, ending at 255 *
    // 257 = 65535.
    ComputeGammaRamp(0, 0, top, ramp);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(ramp[i] * (top == 255 ? 257 : 1), i * 257) << i;
  }
  // Includes values outside -1 to 1 and a NaN, which compares false with any bound. Checking the
  // upper end is enough: a WORD cannot be negative, and -1 wrapped into one would be 65535.
  const float values[] = {-1.0f, -0.5f, 0.5f, 1.0f, 3.0f, -7.0f, NAN};
  for (float brightness : values)
    for (float contrast : values) {
      ComputeGammaRamp(brightness, contrast, 255, ramp);
      for (int i = 0; i < 256; ++i) ASSERT_LE(ramp[i], 255) << brightness << " " << contrast << " " << i;
    }
  // Full brightness with raised contrast pushed entries above the top
  // before they were clamped.
  ComputeGammaRamp(1.0f, 0.5f, 255, ramp);
  EXPECT_EQ(ramp[255], 255);
  ComputeGammaRamp(-1.0f, 0, 255, ramp);
  EXPECT_EQ(ramp[255], 0);
}

// A height of zero gives 1 in place of a division by zero.
TEST(Projection, AZeroHeightGivesAspectOne) {
  EXPECT_FLOAT_EQ(ProjectionAspect(1024, 768), 1024.0f / 768.0f);
  EXPECT_FLOAT_EQ(ProjectionAspect(1024, 0), 1.0f);
}

}  // namespace
