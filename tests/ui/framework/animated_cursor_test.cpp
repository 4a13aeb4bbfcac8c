// The animated cursor on the recording device with a fake clock: frames cut
// from a strip, paced at 30 a second, and the settings a strip may lack.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/tick_counter.h"
#include "render9/d3dx9tex.h"
#include "render9/null_device.h"
#include "render9/test_hooks.h"
#include "tests/support/test_support.h"
#include "ui/framework/animated_cursor.h"

namespace {

// The fake clock's current count. Tests move it forward by hand, so no test waits for real time.
LONGLONG g_now = 0;
constexpr LONGLONG kFrequency = 3000;  // 100 counts per thirtieth of a second

// Sets up a null device, a temporary cursor folder with its Default.ini, and the fake clock. The
// clock has to be in place before a test builds its cursor.
class Cursor : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static because its address is handed to SetTickCounterClock and must stay valid after SetUp
    // returns. The last function gives milliseconds: 3000 counts make 1000.
    static const TickCounterClock clock{[] { return g_now; }, [] { return kFrequency; },
                                        [] { return static_cast<DWORD>(g_now * 1000 / kFrequency); }};
    // The count is a global that earlier tests have moved, so each test starts it afresh.
    g_now = 1000;
    SetTickCounterClock(&clock);
    ASSERT_EQ(r9::CreateNullDevice(640, 480, &device_), S_OK);
    folder_ = folders_.Root() + "/Cursors/";
    // Three 32-pixel frames: red, green, blue.
    WriteStrip("Arrow.png", 96, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu});
    WriteStrip("Plain.png", 32, {0xFF808080u});
    WriteStrip("Zero.png", 32, {0xFF808080u});
    WriteStrip("Many.png", 32, {0xFF808080u});
    // Plain.png gets no section on purpose. The hot spot of 40 lies outside a 32-pixel frame, and
    // the counts 0 and 500 lie outside what a 32-pixel strip can be cut into.
    folders_.WriteFile("Cursors/Default.ini",
                       "[Arrow.png]\nFrames=3\nHot spot x=40\nHot spot y=2\n[Zero.png]\nFrames=0\n"
                       "[Many.png]\nFrames=500\n");
  }
  void TearDown() override {
    device_->Release();
    SetTickCounterClock(nullptr);
  }
  void WriteStrip(const char* name, UINT width, std::initializer_list<DWORD> colours) {
    folders_.WriteFile(std::string("Cursors/") + name, "");
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(width, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr),
              S_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), S_OK);
    // The width must be a multiple of the number of colours. 96 over 3 gives 32, so x = 40 picks
    // colour 1; with a width of 100 the last column would pick a fourth colour that is not there.
    const UINT frameWidth = width / static_cast<UINT>(colours.size());
    for (UINT y = 0; y < 32; ++y) {
      // Pitch counts bytes and may exceed the width times four, so the row is found with byte
      // arithmetic before the cast.
      auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
      for (UINT x = 0; x < width; ++x) row[x] = *(colours.begin() + x / frameWidth);
    }
    surface->UnlockRect();
    ASSERT_EQ(D3DXSaveSurfaceToFileA((folder_ + name).c_str(), D3DXIFF_PNG, surface, nullptr, nullptr), S_OK);
    surface->Release();
  }
  // The strips made here have one flat colour per frame, so the first pixel is enough to tell
  // which frame is shown; 0 means no cursor image.
  DWORD ShownColour() {
    r9::test::CursorState state;
    EXPECT_EQ(r9::test::GetCursorState(device_, &state), S_OK);
    return state.argb.empty() ? 0 : state.argb[0];
  }

  qvtest::TempFolders folders_;
  r9::NullDevice* device_ = nullptr;
  std::string folder_;
};

TEST_F(Cursor, AStripOfThreeCyclesAtThirtyFramesASecond) {
  AnimatedCursor cursor(device_, folder_.c_str(), "Arrow.png");
  ASSERT_EQ(cursor.CursorName(), "Arrow.png");
  EXPECT_EQ(cursor.Frames(), 3);
  EXPECT_EQ(ShownColour(), 0xFFFF0000u);
  r9::test::CursorState state;
  r9::test::GetCursorState(device_, &state);
  EXPECT_EQ(state.hotSpotX, 31u);  // 40 kept inside the frame
  EXPECT_EQ(state.hotSpotY, 2u);
  // Red is already on show, so the list starts at green and ends with red again.
  const DWORD expected[] = {0xFF00FF00u, 0xFF0000FFu, 0xFFFF0000u};
  for (DWORD colour : expected) {
    cursor.Animate(0.0f);  // no tick due yet
    EXPECT_NE(ShownColour(), colour);
    g_now += 101;  // just past one thirtieth of a second
    cursor.Animate(0.0f);
    EXPECT_EQ(ShownColour(), colour);
  }
  // Frames are numbered from 1: three steps went 1, 2, 3 and back to 1.
  EXPECT_EQ(cursor.Frame(), 1);
}

TEST_F(Cursor, AStripWithoutASectionHasOneFrame) {
  AnimatedCursor cursor(device_, folder_.c_str(), "Plain.png");
  EXPECT_EQ(cursor.Frames(), 1);
  EXPECT_EQ(ShownColour(), 0xFF808080u);
  // Ten frame times pass at once, yet a single frame has nowhere to go.
  g_now += 1000;
  cursor.Animate(0.0f);
  EXPECT_EQ(cursor.Frame(), 1);
  // Frame counts stay within 1 .. the strip's width: no frame is 0 pixels.
  struct Case {
    const char* strip;
    int frames;
  };
  // 500 frames are cut down to 32, one pixel each, and 0 is raised to 1.
  for (const Case& c : {Case{"Zero.png", 1}, Case{"Many.png", 32}}) {
    AnimatedCursor clamped(device_, folder_.c_str(), c.strip);
    EXPECT_EQ(clamped.Frames(), c.frames) << c.strip;
    g_now += 101;
    clamped.Animate(0.0f);
    EXPECT_EQ(ShownColour(), 0xFF808080u) << c.strip;
  }
  // A strip that cannot be found leaves the name empty, which is how a caller can tell that the
  // load failed.
  AnimatedCursor missing(device_, folder_.c_str(), "Nothing.png");
  EXPECT_TRUE(missing.CursorName().empty());
}

}  // namespace

// The strip the game ships: every frame is shown in turn, each differing from
// the one before, and the cycle comes back to the first.
TEST_F(Cursor, TheShippedStripCyclesThroughItsFrames) {
  const std::string shipped = qvtest::FixturePath("../../gamedata/gfx/Cursors/Default/");
  AnimatedCursor cursor(device_, shipped.c_str(), "Arrow.png");
  ASSERT_EQ(cursor.CursorName(), "Arrow.png");
  ASSERT_GT(cursor.Frames(), 1);
  std::vector<std::vector<DWORD>> shown;
  // Takes one picture more than there are frames, each before the step, so the first is the
  // starting frame and the last should be that frame again. With 3 frames the pictures show 1, 2,
  // 3, 1.
  for (int i = 0; i <= cursor.Frames(); ++i) {
    r9::test::CursorState state;
    ASSERT_EQ(r9::test::GetCursorState(device_, &state), S_OK);
    ASSERT_EQ(state.argb.size(), 32u * 32u);
    shown.push_back(state.argb);
    g_now += 101;
    cursor.Animate(0.0f);
  }
  // Stops before the final pair, because the wrap to the first frame is checked on its own below.
  for (size_t i = 1; i + 1 < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]) << "frame " << i + 1;
  EXPECT_EQ(shown.back(), shown.front());
  // The loop also steps after its last picture, which moves the cursor on from frame 1 to 2.
  EXPECT_EQ(cursor.Frame(), 2);
}
