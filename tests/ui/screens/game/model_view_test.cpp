// The model view and the scene view on the recording device, by input
// replay: the wheel's notches, the middle drag's turn by half, the camera
// presets (and that the camera panel's commands reach them), loading
// without a name, the light that keeps the model's lit side toward the
// viewer; the scene view's nodes, clearing and processes.
#include "ui/screens/game/model_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "flow/process.h"
#include "graphics/lit_node.h"
#include "graphics/ship_graphic.h"
#include "render9/null_device.h"
#include "scene3d/bound_box.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "ui/framework/app_hooks.h"
#include "ui/screens/game/camera_control_wnd.h"
#include "ui/screens/game/scene_view.h"

namespace {

// A node whose box spans size units on every axis.
ISceneNode* BoxNode(float size) {
  auto* node = new CSceneNode();
  node->AddRef();
  CBoundBox box;
  box.Set(D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(size, size / 2.0f, size / 4.0f));
  node->SetBounds(&box);
  return node;
}

// A lit model: the light the view hands it can be read back.
class LitBox : public CSceneNode, public CLitNode {
 public:
  LitBox() {
    CBoundBox box;
    box.Set(D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(40.0f, 40.0f, 40.0f));
    SetBounds(&box);
  }
  bool QueryInterface(REFIID iid, void** out) override {
    if (out != nullptr) *out = nullptr;
    if (LitNodeQuery(this, iid, out)) return true;
    return CSceneNode::QueryInterface(iid, out);
  }
  CORE_REFCOUNT_FORWARDERS
};

LPARAM At(int x, int y) {
  return static_cast<LPARAM>((static_cast<DWORD>(static_cast<WORD>(y)) << 16) | static_cast<WORD>(x));
}

class ModelViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(1024, 768, &device), S_OK);
    hooks.SetDevice(device);
    view = new CModelViewWindow(nullptr);
    ASSERT_NE(view->GetCamera(), nullptr);
    view->SetPosition(100, 100);
    view->SetSize(200, 200);
    camera = view->GetCamera();
  }
  void TearDown() override {
    delete view;
    DestroyGlobalResourceManager();
    EXPECT_EQ(device->Release(), 0u);
  }
  LONG Send(CModelViewWindow* to, DWORD kind, WPARAM wparam = 0, LPARAM lparam = 0) {
    return to->OnMessage(to, MWinMessage(kind, to->id), wparam, lparam);
  }
  struct Pose {
    float pitch, yaw, distance;
  };
  Pose PoseOf() const { return {camera->GetPitch(), camera->GetYaw(), camera->GetDistance()}; }

  ScopedHeadlessAppHooks hooks;
  r9::NullDevice* device = nullptr;
  CModelViewWindow* view = nullptr;
  ICamera* camera = nullptr;
};

TEST_F(ModelViewTest, LoadingWithoutANameIsAnInvalidArgumentAndLeavesNoModel) {
  ISceneNode* node = BoxNode(40.0f);
  view->SetModel(node);
  node->Release();
  EXPECT_EQ(view->LoadModel(nullptr, true, nullptr), E_INVALIDARG);
  EXPECT_EQ(view->GetModel(), nullptr);
  EXPECT_EQ(view->LoadModel("", false, nullptr), E_INVALIDARG);
  EXPECT_EQ(view->LoadModel("NoSuchHull.x", false, nullptr), E_FAIL);
  EXPECT_EQ(view->GetModel(), nullptr);
}

TEST_F(ModelViewTest, AWheelNotchZoomsByTenAndWithShiftByAThousand) {
  view->SetZoomRange(10.0f, 5000.0f);
  struct Case {
    int delta;
    DWORD keys;
    float change;
  };
  const Case cases[] = {{120, 0, -10.0f}, {120, 0x8000, -1000.0f}, {60, 0, 0.0f}, {-240, 0, 20.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    camera->SetDistance(2000.0f, true);
    hooks.SetMouseState(150, 150, c.delta, c.keys);
    EXPECT_EQ(Send(view, MWIN_MSG_WHEEL), 1);
    EXPECT_FLOAT_EQ(camera->GetDistance(), 2000.0f + c.change);
  }
}

TEST_F(ModelViewTest, AMiddleDragInTheUpperHalfTurnsTheOtherWay) {
  const auto yawChangeOfDragAt = [&](int y) {
    const float before = camera->GetYaw();
    Send(view, MWIN_MSG_MBUTTON_DOWN, 0, At(150, y));
    Send(view, MWIN_MSG_MOUSE_MOVE, 0, At(170, y));
    Send(view, MWIN_MSG_MBUTTON_UP, 0, At(170, y));
    return camera->GetYaw() - before;
  };
  const float upper = yawChangeOfDragAt(120);
  const float lower = yawChangeOfDragAt(280);
  EXPECT_NE(lower, 0.0f);
  EXPECT_FLOAT_EQ(upper, -lower);
  EXPECT_EQ(MWin::GetCaptureWindow(), nullptr) << "the button's release ends the capture";
  // Without the capture a move turns nothing.
  const float yaw = camera->GetYaw();
  EXPECT_EQ(Send(view, MWIN_MSG_MOUSE_MOVE, 0, At(190, 280)), 0);
  EXPECT_FLOAT_EQ(camera->GetYaw(), yaw);
}

TEST_F(ModelViewTest, PresetsResetAndTurnTheCameraByTheModel) {
  const Pose start = PoseOf();
  EXPECT_EQ(Send(view, 1081), 1);
  EXPECT_FLOAT_EQ(PoseOf().yaw, start.yaw) << "1081 needs a model";
  EXPECT_FLOAT_EQ(PoseOf().distance, start.distance);
  Send(view, 1077);
  EXPECT_FLOAT_EQ(camera->GetDistance(), 30.0f) << "the extent counts as 20 without a model";

  ISceneNode* node = BoxNode(40.0f);
  view->SetModel(node);
  node->Release();
  Send(view, 1077);
  EXPECT_FLOAT_EQ(camera->GetDistance(), 60.0f) << "1.5 x the largest extent";
  Send(view, 1083);
  EXPECT_FLOAT_EQ(camera->GetDistance(), 30.0f);
  Send(view, 1082);
  EXPECT_FLOAT_EQ(camera->GetDistance(), 125.0f) << "a quarter of the maximum zoom";
  const float rotation = view->GetAutoRotation();
  Send(view, 1085);
  EXPECT_EQ(view->GetAutoRotation(), rotation != 0.0f ? 0.0f : 0.0002f);
}

// The lit side faces the viewer from the start (the camera keeps its tilt
// below the model) and stays toward it while the camera turns: on its own,
// by a drag and by a preset. The light once sat behind the model, so the
// planet's model showed its night side.
TEST_F(ModelViewTest, TheModelShowsItsLitSideHoweverTheCameraTurns) {
  EXPECT_FLOAT_EQ(camera->GetPitch(), -3.1415927f / 4.0f) << "the first update keeps the starting tilt";
  auto* model = new LitBox();
  model->AddRef();
  view->SetModel(model);
  // The cosine between the way toward the light and the way to the eye.
  const auto facing = [&] {
    D3DXVECTOR3 light;
    model->GetLightDirection(&light);
    D3DXVECTOR3 eye;
    D3DXVECTOR3 at;
    camera->GetEye(&eye);
    camera->GetLookAt(&at);
    D3DXVECTOR3 toEye = eye - at;
    D3DXVec3Normalize(&toEye, &toEye);
    return -D3DXVec3Dot(&light, &toEye);
  };
  const float start = facing();
  EXPECT_GT(start, 0.4f);
  struct Turn {
    const char* what;
    std::function<void()> apply;
  };
  const Turn turns[] = {
      {"half a turn of auto-rotation",
       [&] { Send(view, MWIN_MSG_TICK, static_cast<WPARAM>(3.1415927f / 0.00062831852f)); }},
      {"a middle drag",
       [&] {
         Send(view, MWIN_MSG_MBUTTON_DOWN, 0, At(150, 250));
         Send(view, MWIN_MSG_MOUSE_MOVE, 0, At(40, 180));
         Send(view, MWIN_MSG_MBUTTON_UP, 0, At(40, 180));
       }},
      {"the top view preset", [&] { Send(view, 1078); }},
  };
  for (const Turn& turn : turns) {
    SCOPED_TRACE(turn.what);
    const float yaw = camera->GetYaw();
    const float pitch = camera->GetPitch();
    turn.apply();
    EXPECT_TRUE(camera->GetYaw() != yaw || camera->GetPitch() != pitch) << "the camera turned";
    EXPECT_NEAR(facing(), start, 1e-4f);
  }
  view->SetModel(nullptr);
  model->Release();
}

// Ships stand on the ground plane (y up): the view looks down on one from
// above, as the designer does, in the light it is given, fixed in the scene
// while the view turns; without a light, one from above. It once looked at
// a ship's keel, lit from above, and the ship showed dark. Another model
// puts the camera back where the view starts.
TEST_F(ModelViewTest, AShipIsSeenFromAboveInItsOwnLight) {
  const Pose start = PoseOf();
  struct Case {
    const char* what;
    bool giveLight;
    D3DXVECTOR3 given;  // the screen's light
    D3DXVECTOR3 seen;   // the ship's, normalised
  };
  const float third = 1.0f / std::sqrt(3.0f);
  const Case cases[] = {
      {"the shipyard's light straight down", true, {0.0f, -1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
      {"no light given", false, {}, {-third, -third, -third}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* view = new CModelViewWindow(nullptr);
    view->SetPosition(100, 100);
    view->SetSize(200, 200);
    ICamera* shipCamera = view->GetCamera();
    if (c.giveLight) view->SetLight(c.given, D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
    auto* ship = new CShipGraphic();
    ship->AddRef();
    view->SetModel(ship);
    EXPECT_TRUE(view->ShowsShip());
    for (int tick = 0; tick < 3; ++tick) {
      D3DXVECTOR3 eye;
      shipCamera->GetEye(&eye);
      EXPECT_GT(eye.y, 0.5f * shipCamera->GetDistance()) << "above the ship, tick " << tick;
      const D3DXVECTOR3 light = *ship->GetLightDirectionPtr();
      EXPECT_NEAR(light.x, c.seen.x, 1e-5f);
      EXPECT_NEAR(light.y, c.seen.y, 1e-5f);
      EXPECT_NEAR(light.z, c.seen.z, 1e-5f);
      Send(view, MWIN_MSG_TICK, 1000);  // a tenth of a turn
    }
    auto* planet = new LitBox();
    planet->AddRef();
    view->SetModel(planet);
    EXPECT_FALSE(view->ShowsShip());
    EXPECT_NEAR(shipCamera->GetPitch(), start.pitch, 1e-5f);
    EXPECT_NEAR(shipCamera->GetYaw(), start.yaw, 1e-5f);
    view->SetModel(nullptr);
    planet->Release();
    ship->Release();
    delete view;
  }
}

// The camera panel's buttons send their commands as the message kind; the
// screen holding both passes them on. A scene view has no presets.
TEST_F(ModelViewTest, TheCameraPanelsCommandsReachTheModelViewButNotASceneView) {
  CSceneViewWnd* scene = new CSceneViewWnd(nullptr);
  for (DWORD command = CCameraControlWnd::kFirstCommand; command <= CModelViewWindow::kLastPreset; ++command) {
    SCOPED_TRACE(command);
    EXPECT_EQ(Send(view, command), 1);
    EXPECT_EQ(Send(scene, command), 0);
  }
  const float before = camera->GetYaw();
  Send(view, 1075);
  EXPECT_NEAR(camera->GetYaw() - before, 3.1415927f / 5.0f, 1e-5f);
  delete scene;
}

class CountingProcess : public CProcess {
 public:
  explicit CountingProcess(int* updates) : CProcess(900), m_updates(updates) {}
  void OnUpdate(LONG) override { ++*m_updates; }

 private:
  int* m_updates;
};

TEST_F(ModelViewTest, ASceneViewAddsAParentOnceClearsToItsBackgroundAndStepsItsProcesses) {
  auto* scene = new CSceneViewWnd(nullptr);
  ISceneNode* root = scene->GetScene()->GetRoot();
  ISceneNode* background = BoxNode(1.0f);
  scene->SetBackground(background);
  background->Release();
  ISceneNode* parent = BoxNode(2.0f);
  EXPECT_EQ(scene->AddNode(BoxNode(3.0f), parent), S_OK);
  EXPECT_EQ(scene->AddNode(BoxNode(4.0f), parent), S_OK);
  EXPECT_EQ(root->GetChildCount(), 2) << "the background and the parent, once";
  EXPECT_EQ(parent->GetChildCount(), 2);
  EXPECT_EQ(scene->AddNode(nullptr, parent), E_FAIL);

  int updates = 0;
  scene->GetProcessManager()->Attach(SmartPtr<CProcess>(new CountingProcess(&updates)));
  EXPECT_EQ(Send(scene, MWIN_MSG_TICK, 16), 0);
  scene->SetProcessesPaused(true);
  Send(scene, MWIN_MSG_TICK, 16);
  EXPECT_EQ(updates, 1);

  scene->ClearScene();
  EXPECT_FALSE(scene->GetProcessManager()->HasProcesses());
  ASSERT_EQ(root->GetChildCount(), 1);
  EXPECT_EQ(root->GetChild(0), scene->GetBackground());
  EXPECT_EQ(parent->GetParent(), nullptr);
  parent->Release();

  // Processes still running when the window goes are detached first.
  scene->GetProcessManager()->Attach(SmartPtr<CProcess>(new CountingProcess(&updates)));
  scene->AddNode(BoxNode(5.0f), nullptr);
  delete scene;
}

}  // namespace
