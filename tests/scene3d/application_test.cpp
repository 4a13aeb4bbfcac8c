// The application shell and its 2D window, on the recording device.
#include "scene3d/application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render9/d3dx9.h"
#include "render9/null_device.h"
#include "render9/test_hooks.h"
#include "scene3d/scene.h"
#include "scene_test_support.h"
#include "support/test_support.h"

namespace {

// Reaches the settings path, as a test must to point it at its own file.
class TestApplication : public CApplication {
 public:
  using CApplication::m_settingsPath;
};

// Each test runs against the recording null Direct3D. SetUp installs its factory before the body,
// so an application created there gets an r9::NullDevice, whose log the tests can read. The
// factory is a static setting of CD3DApplication, so TearDown puts nullptr back to keep it from
// reaching tests outside this fixture.
class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override { CD3DApplication::SetDirect3DFactory(&r9::CreateNullDirect3D9); }
  void TearDown() override { CD3DApplication::SetDirect3DFactory(nullptr); }
  qvtest::TempFolders folders_;
};

TEST_F(ApplicationTest, ConfirmDeviceFollowsTheSettingsFile) {
  TestApplication app;
  app.m_settingsPath = folders_.Root() + "/none.ini";  // no file: every behaviour allowed
  D3DCAPS9 caps{};
  struct Case {
    DWORD behaviour;
    D3DFORMAT backBuffer;
    HRESULT want;
  };
  // Rows differ by one trait where they can, to show which one decides. The first has the hardware
  // flag that the second passes with, so the pure flag alone refuses it. The last has the second's
  // flags, so its back buffer format refuses it: X8R8G8B8 has no alpha bits, while both accepted
  // formats have some.
  const Case noFile[] = {
      {D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, D3DFMT_A8R8G8B8, E_FAIL},
      {D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DFMT_A8R8G8B8, S_OK},
      {D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3DFMT_A1R5G5B5, S_OK},
      {D3DCREATE_MIXED_VERTEXPROCESSING, D3DFMT_A8R8G8B8, S_OK},
      {D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DFMT_X8R8G8B8, E_FAIL},
  };
  for (const Case& c : noFile)
    EXPECT_EQ(app.ConfirmDevice(&caps, c.behaviour, D3DFMT_X8R8G8B8, c.backBuffer), c.want) << c.behaviour;
  // 64 is 0x40, the value of D3DCREATE_HARDWARE_VERTEXPROCESSING, so with this file only that
  // behaviour passes and software processing, accepted above, now fails. The same object is asked
  // again after the path changes, so ConfirmDevice must not hold on to what it found for the
  // earlier path.
  app.m_settingsPath = folders_.WriteFile("app.ini", "[DEVICE]\nBEHAVIOR=64\n");
  EXPECT_EQ(app.ConfirmDevice(&caps, D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8),
            E_FAIL);
  EXPECT_EQ(app.ConfirmDevice(&caps, D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8),
            S_OK);
}

TEST(ApplicationSettings, PathIsTheExecutableWithIniAppended) {
  EXPECT_EQ(SettingsPathFor("/opt/game/QV2Umbrath"), "/opt/game/QV2Umbrath.ini");
  // MAX_PATH is 260: 255 characters and the 4 of ".ini" make 259, which leaves one for the
  // terminator. One character more would need 261.
  const std::string longest(MAX_PATH - 5, 'a');  // + ".ini" fills the buffer but its terminator
  EXPECT_EQ(SettingsPathFor(longest), longest + ".ini");
  EXPECT_EQ(SettingsPathFor(longest + "b"), "");  // too long: defaults, not a cut path
}

TEST_F(ApplicationTest, CreationPicksAConfirmedDeviceAndRestoresTheFixedState) {
  IApplication* app = CreateApplication(nullptr, nullptr, "Shell");
  ASSERT_NE(app, nullptr);
  D3DDEVICE_CREATION_PARAMETERS creation;
  ASSERT_EQ(app->GetDevice()->GetCreationParameters(&creation), S_OK);
  EXPECT_EQ(creation.BehaviorFlags, D3DCREATE_HARDWARE_VERTEXPROCESSING);  // the pure device was refused
  ASSERT_NE(app->GetScene(), nullptr);
  EXPECT_EQ(app->GetSceneAgain(), app->GetScene());
  EXPECT_STREQ(static_cast<CApplication*>(app)->GetTitle(), "Shell");

  // The restore step's fixed state, as the device sees it after a reset.
  auto* device = dynamic_cast<r9::NullDevice*>(app->GetDevice());
  // The cast gives null for a device of another class, and the calls below need the null device's
  // log.
  ASSERT_NE(device, nullptr);
  device->KeepCalls(true);  // a program's device keeps none of its own accord
  // The loss takes two frames to play out. The first presents, finds the device lost and still
  // returns S_OK; the second resets the device and restores its state before drawing. The log is
  // cleared between them so that it holds the second frame alone.
  ASSERT_EQ(r9::test::SimulateDeviceLost(device), S_OK);
  app->GetScene()->SetRenderFlags(8);  // presents, and so finds the device lost
  ASSERT_EQ(app->RenderFrame(), S_OK);
  device->ClearCalls();
  ASSERT_EQ(app->RenderFrame(), S_OK);
  std::vector<std::string> fixed;
  bool afterReset = false;
  for (const std::string& line : device->Calls()) {
    if (line == "Reset()") afterReset = true;
    // rfind with position 0 can match only at the start of the line, so each of these is a prefix
    // test.
    const bool state = line.rfind("SetMaterial", 0) == 0 || line.rfind("SetTextureStageState", 0) == 0 ||
                       line.rfind("SetSamplerState", 0) == 0 || line.rfind("SetRenderState", 0) == 0 ||
                       line.rfind("SetTransform", 0) == 0;
    if (afterReset && state) fixed.push_back(line);
    // The break comes after the push, so the projection line is kept as the last entry. Stopping
    // before it would lose the entry that ends the expected list.
    if (line.rfind("SetTransform(PROJECTION", 0) == 0) break;  // the scene's own drawing follows
  }
  // Material red (diffuse and ambient); stage 0 modulates texture and
  // diffuse; linear filters; blending, alpha test at 15; a perspective of
  // 45 degrees at 800 / 600, planes 1 and 100. The identity world it sets is
  // the reset device's own, so the device records no line for it.
  D3DXMATRIX projection;
  // The matrix is computed with the library's own function and turned into text by TransformLine,
  // so the expected line follows the device's format without numbers copied by hand.
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 800.0f / 600.0f, 1.0f, 100.0f);
  // The vectors are compared entry by entry, so the order of the restore calls counts as well as
  // their values; a state added, dropped or moved in the restore step must be changed here too. In
  // Direct3D's values, blend factors 0x5 and 0x6 are source alpha and its inverse, and alpha
  // function 0x7 passes on greater or equal.
  const std::vector<std::string> expected = {"SetMaterial(#82d70435)",
                                             "SetTextureStageState(0, COLOROP, 0x4)",
                                             "SetTextureStageState(0, COLORARG1, 0x2)",
                                             "SetTextureStageState(0, COLORARG2, 0x0)",
                                             "SetTextureStageState(0, ALPHAOP, 0x4)",
                                             "SetTextureStageState(0, ALPHAARG1, 0x2)",
                                             "SetTextureStageState(0, ALPHAARG2, 0x0)",
                                             "SetSamplerState(0, MINFILTER, 0x2)",
                                             "SetSamplerState(0, MAGFILTER, 0x2)",
                                             "SetRenderState(DITHERENABLE, 0x0)",
                                             "SetRenderState(SPECULARENABLE, 0x0)",
                                             "SetRenderState(ZENABLE, 0x1)",
                                             "SetRenderState(AMBIENT, 0xf0f0f)",
                                             "SetRenderState(ALPHABLENDENABLE, 0x1)",
                                             "SetRenderState(SRCBLEND, 0x5)",
                                             "SetRenderState(DESTBLEND, 0x6)",
                                             "SetRenderState(ALPHATESTENABLE, 0x1)",
                                             "SetRenderState(ALPHAREF, 0xf)",
                                             "SetRenderState(ALPHAFUNC, 0x7)",
                                             scene3d_test::TransformLine("PROJECTION", projection)};
  EXPECT_EQ(fixed, expected);
  // The reset has brought the device out of its lost state, not merely been logged.
  EXPECT_EQ(device->TestCooperativeLevel(), S_OK);
  app->Delete();
}

TEST_F(ApplicationTest, RenderFrameFollowsTheSceneFlagsAndMsgProcEndsRun) {
  // The callback is a lambda without captures, so the counter it raises has to be static. A static
  // keeps its value if the test is repeated in one process, hence the assignment that follows.
  static int moves = 0;
  moves = 0;
  IApplication* app = CreateApplication(nullptr, nullptr, "Shell");
  ASSERT_NE(app, nullptr);
  app->SetFrameMoveCallback([](float) { ++moves; });
  auto* device = dynamic_cast<r9::NullDevice*>(app->GetDevice());
  ASSERT_NE(device, nullptr);
  device->KeepCalls(true);
  // Cleared once, before both frames. The single present counted below therefore also shows that
  // the frame with flags 0 presented nothing.
  device->ClearCalls();
  app->GetScene()->SetRenderFlags(0);
  ASSERT_EQ(app->RenderFrame(), S_OK);
  EXPECT_EQ(moves, 0);
  app->GetScene()->SetRenderFlags(4 | 8);
  ASSERT_EQ(app->RenderFrame(), S_OK);
  EXPECT_EQ(moves, 1);
  int presents = 0;
  for (const std::string& line : device->Calls()) presents += line == "Present()" ? 1 : 0;
  EXPECT_EQ(presents, 1);

  // Run stops once the message procedure has seen the window close.
  EXPECT_EQ(app->MsgProc(nullptr, WM_CLOSE, 0, 0), 0);
  EXPECT_EQ(app->Run(), 0);
  app->Delete();
}

TEST(Window2D, AChildSitsInsideItsParentAndDrawsOneStrip) {
  IWindow* parent = CreateWindow2D(nullptr, "parent", RECT{100, 200, 400, 500}, D3DXCOLOR(1, 1, 1, 1));
  IWindow* child = CreateWindow2D(parent, "child", RECT{10, 10, 110, 60}, D3DXCOLOR(1, 0, 0, 1));
  RECT rect{};
  // With wParam 0, lParam points to a plain RECT, which the child fills with its own rectangle
  // moved by the parent's left and top: 100 + 10 = 110 and 200 + 10 = 210, then 100 + 110 = 210
  // and 200 + 60 = 260.
  EXPECT_EQ(child->HandleMessage(nullptr, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&rect)), 0);
  EXPECT_EQ(rect.left, 110);
  EXPECT_EQ(rect.top, 210);
  EXPECT_EQ(rect.right, 210);
  EXPECT_EQ(rect.bottom, 260);
  RECT untouched{1, 2, 3, 4};
  // With wParam 1 Windows passes a larger structure in lParam instead of a lone RECT, so the child
  // must not write its rectangle there.
  child->HandleMessage(nullptr, WM_NCCALCSIZE, 1, reinterpret_cast<LPARAM>(&untouched));
  EXPECT_EQ(untouched.left, 1);
  EXPECT_EQ(child->Reserved(), 0);

  r9::NullDevice* device = nullptr;
  ASSERT_EQ(r9::CreateNullDevice(640, 480, &device), S_OK);
  ASSERT_EQ(child->Render(device), S_OK);
  // back() on an empty vector is undefined, so this has to stop the test first.
  ASSERT_FALSE(device->Calls().empty());
  // Two triangles in a strip are four vertices, one rectangle, at 28 bytes each. Only the start of
  // the line is compared, which leaves the rest of its text free, and back() requires the draw to
  // be the last recorded call.
  EXPECT_EQ(device->Calls().back().rfind("DrawPrimitiveUP(TRIANGLESTRIP, 2, stride 28", 0), 0u);
  device->Release();
  // The child was created with a pointer to its parent, so it goes first and never outlives it.
  child->Delete();
  parent->Delete();
}

}  // namespace
