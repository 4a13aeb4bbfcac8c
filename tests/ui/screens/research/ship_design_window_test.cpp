// The ship design view on the recording device with a generated hull (a
// 4 x 2 x 8 body, weapon mounts W01..W04, an engine mount P01, markers E01
// and L0) and a pod part: clicks, the preview on hard points and on the
// ground, the wheel, pan steps, mounting sounds, the camera commands and
// the drags the designer feeds it.
#include "ui/screens/research/ship_design_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/component_def.h"
#include "data/ship_types.h"
#include "graphics/ship_fixtures.h"
#include "graphics/ship_graphic.h"
#include "ports/audio_port.h"
#include "render9/null_device.h"
#include "scene3d/camera.h"
#include "scene3d/frame_hierarchy.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene_node.h"
#include "support/test_support.h"
#include "ui/framework/app_hooks.h"

namespace {

using namespace ship_fixtures;

constexpr float kPi = 3.14159265f;
// The view stands away from the screen's origin, so mixing up screen and view coordinates would
// shift every hit by 40 and 30 pixels.
constexpr int kViewX = 40;
constexpr int kViewY = 30;
constexpr int kViewSize = 400;

// Packs a point as pointer messages carry it, x in the low word and y in the high one: At(2, 3) is
// 0x00030002. The cast through WORD keeps the sign bits of a negative x out of y, which matters
// because Send can produce points left of the view.
LPARAM At(int x, int y) {
  return static_cast<LPARAM>((static_cast<DWORD>(static_cast<WORD>(y)) << 16) | static_cast<WORD>(x));
}

struct Note {
  DWORD kind;
  std::string path;  // wparam as a mount path; "(null)" for none
};

// The designer's stand-in: what the view tells its parent.
class Parent : public classEditFieldWin {
 public:
  Parent() : classEditFieldWin(nullptr) {}
  // Keeps clicks, selections and pick-ups and ignores other kinds, so the tests can count notes
  // exactly. Only the two path kinds have wparam read as a string; for a click it is never
  // dereferenced. The text is copied, so a note does not depend on how long the sender keeps it.
  LONG OnMessage(MWin*, DWORD message, WPARAM wparam, LPARAM) override {
    const DWORD kind = MWinKind(message);
    if (kind != MWIN_MSG_LCLICK && kind != DESIGNVIEW_MSG_SELECTED && kind != DESIGNVIEW_MSG_PICKED_UP) return 0;
    const bool pathNote = kind == DESIGNVIEW_MSG_SELECTED || kind == DESIGNVIEW_MSG_PICKED_UP;
    const char* path = pathNote ? reinterpret_cast<const char*>(wparam) : nullptr;
    notes.push_back({kind, path != nullptr ? path : "(null)"});
    // The low word of a message is the sender's id, the high part its kind, as MWinMessage joins
    // them in Send.
    lastId = static_cast<WORD>(message & 0xFFFF);
    return 0;
  }
  std::vector<Note> notes;
  WORD lastId = 0;
};

class SoundLog : public AudioPort {
 public:
  void Play(const char* name) override { played.emplace_back(name); }
  std::vector<std::string> played;
};

class ShipDesignWindowTest : public ::testing::Test {
 protected:
  // The audio log goes in before the view exists, and the models are written before their folder
  // is registered. A failed ASSERT leaves SetUp at once and skips the test body, but TearDown
  // still runs.
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(1024, 768, &device), S_OK);
    hooks.SetDevice(device);
    const std::string root = folders.Root() + "/gfx";
    folders.WriteFile("gfx/models/Test_Medium.x", XHullText(true));
    folders.WriteFile("gfx/models/S0_Pod.x", XPodText());
    previousAudio = InstallAudioPort(&sounds);
    parent = new Parent;
    // The view's scene makes the resource manager the models register with.
    view = new CShipDesignWindow(parent);
    ASSERT_EQ(ResourceManagerSetBaseDirectory("gfx"), S_OK);
    ASSERT_EQ(ResourceManagerRegisterFiles(QV_GFX_FOLDER, "*.fx"), S_OK);
    // Effects come from the installed graphics folder, but the models from the temporary one, so
    // the tests load the hull and pod written above.
    ASSERT_EQ(ResourceManagerRegisterFiles(root.c_str(), "*.x"), S_OK);
    view->id = 77;
    view->SetPosition(kViewX, kViewY);
    view->SetSize(kViewSize, kViewSize);
    camera = view->GetCamera();
    ASSERT_NE(camera, nullptr);
  }
  // The order matters: the windows go first, while the parent, the sound log and the resource
  // manager they may use are still there. The device is released last, and a count of 0 shows that
  // nothing kept a reference to it.
  void TearDown() override {
    delete view;  // a window does not delete its children
    delete parent;
    InstallAudioPort(previousAudio);
    DestroyGlobalResourceManager();
    EXPECT_EQ(device->Release(), 0u);
  }

  // lparam: a screen point for a pointer message, which reaches the view in
  // its own coordinates, as the framework routes it.
  LONG Send(DWORD kind, WPARAM wparam = 0, LPARAM lparam = 0) {
    // A screen point (240, 230) reaches the view as (200, 200). Callers therefore pass screen
    // points, such as those from ScreenOf, and must not subtract the view's position themselves.
    if (IsPointerKind(kind)) lparam = At(MWinPointX(lparam) - kViewX, MWinPointY(lparam) - kViewY);
    return view->OnMessage(view, MWinMessage(kind, view->id), wparam, lparam);
  }
  void LoadHull() { ASSERT_EQ(view->LoadHullModel("Test_Medium.x"), S_OK); }
  // Camera motion is smoothed, and one long step finishes it. Call this before projecting a point,
  // or the pixel belongs to a camera that is still moving.
  void Settle() { camera->Update(10.0f); }
  // Where a point of the hull's space shows on the screen.
  POINT ScreenOf(const D3DXVECTOR3& world) {
    D3DXVECTOR2 screen;
    camera->WorldToScreen(&screen, &world);
    // Rounds to the nearest pixel; the half pixel this can lose is why ground positions are
    // compared with a wider tolerance than mount positions.
    return POINT{static_cast<int>(std::lround(screen.x)), static_cast<int>(std::lround(screen.y))};
  }
  // Takes the frame's position from the fourth row of its combined matrix, where D3DX keeps the
  // translation. Lifting the point by `up` aims at a part standing on the mount instead of at the
  // mount itself. A missing frame is reported and gives (0, 0), since ASSERT cannot return from a
  // function with a result.
  POINT ScreenOfFrame(const char* path, float up = 0.0f) {
    D3DXFRAME_EX* frame = view->GetHull()->FindFrameByPath(path);
    EXPECT_NE(frame, nullptr) << path;
    if (frame == nullptr) return POINT{0, 0};
    const D3DXMATRIX& m = frame->CombinedMatrix;
    return ScreenOf(D3DXVECTOR3(m._41, m._42 + up, m._43));
  }

  ScopedHeadlessAppHooks hooks;
  qvtest::TempFolders folders;
  r9::NullDevice* device = nullptr;
  // Members are destroyed after TearDown, so the log outlives its time as the installed port.
  SoundLog sounds;
  AudioPort* previousAudio = nullptr;
  Parent* parent = nullptr;
  CShipDesignWindow* view = nullptr;
  ICamera* camera = nullptr;
};

TEST_F(ShipDesignWindowTest, ClicksSelectMountedPartsAndPassTheBodyToTheParent) {
  LoadHull();
  ASSERT_EQ(view->AttachAtWPoint("S0_Pod.x", "Pod", 1.0f, 0, 0, 0), "W01");
  Settle();
  const POINT body = ScreenOf(D3DXVECTOR3(1.0f, 2.0f, 2.5f));
  const POINT pod = ScreenOfFrame("W01", 0.2f);

  EXPECT_EQ(Send(MWIN_MSG_LCLICK, 0, At(body.x, body.y)), 1);
  ASSERT_EQ(parent->notes.size(), 1u);
  EXPECT_EQ(parent->notes[0].kind, static_cast<DWORD>(MWIN_MSG_LCLICK)) << "the body selects nothing";
  EXPECT_EQ(parent->lastId, 77);

  parent->notes.clear();
  EXPECT_EQ(Send(MWIN_MSG_LCLICK, 0, At(pod.x, pod.y)), 1);
  ASSERT_EQ(parent->notes.size(), 1u);
  EXPECT_EQ(parent->notes[0].kind, DESIGNVIEW_MSG_SELECTED);
  EXPECT_EQ(parent->notes[0].path, "W01");

  // A right click clears the selection once; then there is none to clear.
  parent->notes.clear();
  EXPECT_EQ(Send(MWIN_MSG_RCLICK, 0, At(pod.x, pod.y)), 1);
  ASSERT_EQ(parent->notes.size(), 1u);
  EXPECT_EQ(parent->notes[0].path, "(null)");
  EXPECT_EQ(Send(MWIN_MSG_RCLICK, 0, At(pod.x, pod.y)), 0);

  // With a part at the pointer a click neither selects nor clears.
  Send(MWIN_MSG_LCLICK, 0, At(pod.x, pod.y));
  view->SetPreviewComponent("S0_Pod.x", false);
  ASSERT_NE(view->GetPreview(), nullptr);
  parent->notes.clear();
  EXPECT_EQ(Send(MWIN_MSG_RCLICK, 0, At(pod.x, pod.y)), 0);
  EXPECT_TRUE(parent->notes.empty());
  EXPECT_EQ(Send(MWIN_MSG_LCLICK, 0, At(pod.x, pod.y)), 1);
  ASSERT_EQ(parent->notes.size(), 1u);
  EXPECT_EQ(parent->notes[0].kind, static_cast<DWORD>(MWIN_MSG_LCLICK));
}

TEST_F(ShipDesignWindowTest, ThePreviewStandsOnTheHardPointOrTheGroundAndHidesWhileTheCameraDrags) {
  LoadHull();
  Settle();
  view->SetPreviewComponent("S0_Pod.x", false);
  CShipGraphic* preview = view->GetPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_STREQ(preview->GetName(), "Selection");
  EXPECT_FLOAT_EQ(preview->GetFade(), 0.4f);
  // Set before the first move, so the matrix checked below must come from the stored angles: a
  // quarter turn makes _11 the cosine of 90 degrees, 0, where an unturned part has 1.
  view->SetPreviewRotation(kPi / 2.0f, 0.0f, 0.0f);

  const POINT mount = ScreenOfFrame("W02");
  EXPECT_EQ(Send(MWIN_MSG_MOUSE_MOVE, 0, At(mount.x, mount.y)), 1);
  D3DXMATRIX local;
  preview->GetLocalMatrix(&local);
  // The position must be the mount's own, (-1, 2, 1), to within 1e-4; a point merely found under
  // the rounded pixel would seldom be that close.
  EXPECT_NEAR(local._41, -1.0f, 1e-4f);
  EXPECT_NEAR(local._42, 2.0f, 1e-4f);
  EXPECT_NEAR(local._43, 1.0f, 1e-4f);
  EXPECT_NEAR(local._11, 0.0f, 1e-4f) << "turned by the stored yaw";
  EXPECT_FALSE(preview->IsHidden());

  // Off the hull: on the ground plane under the pointer.
  const POINT ground = ScreenOf(D3DXVECTOR3(6.0f, 0.0f, -5.0f));
  Send(MWIN_MSG_MOUSE_MOVE, 0, At(ground.x, ground.y));
  preview->GetLocalMatrix(&local);
  EXPECT_NEAR(local._41, 6.0f, 0.05f);
  EXPECT_FLOAT_EQ(local._42, 0.0f);
  EXPECT_NEAR(local._43, -5.0f, 0.05f);

  // The middle button starts a camera drag. The preview hides on the move during it and is back by
  // the first move after the release.
  Send(MWIN_MSG_MBUTTON_DOWN, 0, At(ground.x, ground.y));
  Send(MWIN_MSG_MOUSE_MOVE, 0, At(ground.x + 20, ground.y));
  EXPECT_TRUE(preview->IsHidden());
  Send(MWIN_MSG_MBUTTON_UP, 0, At(ground.x + 20, ground.y));
  Send(MWIN_MSG_MOUSE_MOVE, 0, At(ground.x, ground.y));
  EXPECT_FALSE(preview->IsHidden());
}

TEST_F(ShipDesignWindowTest, AWheelNotchZoomsTenUnitsSmoothlyAndAThousandWithShiftWithinTheRange) {
  LoadHull();
  struct Case {
    int delta;
    DWORD keys;
    float expected;
  };
  // A zoom past the nearest distance stops a tenth outside it.
  const Case cases[] = {{120, 0, 90.0f}, {-120, 0, 110.0f}, {120, 0x8000, 10.1f}, {-240, 0x8000, 500.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    // Passing true sets the distance at once, so each case starts from 100 whatever the one before
    // left.
    camera->SetDistance(100.0f, true);
    // The wheel's delta and the keys come from the hooks, not from the message, which is why Send
    // gets no parameters below.
    hooks.SetMouseState(200, 200, c.delta, c.keys);
    EXPECT_EQ(Send(MWIN_MSG_WHEEL), 1);
    EXPECT_FLOAT_EQ(camera->GetDistance(), 100.0f) << "pending, not applied at once";
    Settle();
    EXPECT_NEAR(camera->GetDistance(), c.expected, 0.01f);
    EXPECT_GE(camera->GetDistance(), 10.0f);
    EXPECT_LE(camera->GetDistance(), 500.0f);
  }
}

TEST_F(ShipDesignWindowTest, APanStepMovesAtMostTenUnitsAndNothingWhenThePointerIsInTheSky) {
  LoadHull();
  Settle();
  const auto target = [this] { return D3DXVECTOR2(camera->GetTargetX(), camera->GetTargetY()); };
  const D3DXVECTOR2 before = target();
  Send(MWIN_MSG_LBUTTON_DOWN, 0, At(kViewX + 10, kViewY + 390));
  // The whole drag arrives as one move, so exactly one pan step is measured.
  Send(MWIN_MSG_MOUSE_MOVE, 0, At(kViewX + 390, kViewY + 200));
  Settle();  // the pan is smoothed like every other motion
  const D3DXVECTOR2 moved = target() - before;
  const float step = std::sqrt(moved.x * moved.x + moved.y * moved.y);
  EXPECT_GT(step, 1.0f);
  // The limit holds for the length of the step, not for each axis: a move of (10, 10) is about
  // 14.1 long and would fail. The small margin allows for float rounding.
  EXPECT_LE(step, 10.0f + 1e-3f);
  Send(MWIN_MSG_LBUTTON_UP, 0, At(kViewX + 390, kViewY + 200));

  // Looking along the ground from the side, the upper half of the view
  // shows sky: a drag there has no ground point and pans nothing.
  Send(0x436);
  Settle();
  const D3DXVECTOR2 level = target();
  Send(MWIN_MSG_LBUTTON_DOWN, 0, At(kViewX + 100, kViewY + 20));
  Send(MWIN_MSG_MOUSE_MOVE, 0, At(kViewX + 300, kViewY + 60));
  Send(MWIN_MSG_LBUTTON_UP, 0, At(kViewX + 300, kViewY + 60));
  // Without settling, a pan wrongly begun would still be pending and the comparison would miss it.
  Settle();
  EXPECT_FLOAT_EQ(target().x, level.x);
  EXPECT_FLOAT_EQ(target().y, level.y);
}

TEST_F(ShipDesignWindowTest, MountingPlaysItsSoundOnlyOnAHardPointAndRemovingAlways) {
  LoadHull();
  Settle();
  // Called directly and not through Send, so the point stays in screen coordinates. This corner of
  // the view has no hard point, and the empty path reports that nothing was mounted.
  EXPECT_EQ(view->AddComponentAtCursor(kViewX + 2, kViewY + 2, "S0_Pod.x", 1.0f, 0, 0, 0, "Pod"), "");
  EXPECT_TRUE(sounds.played.empty());
  const POINT mount = ScreenOfFrame("W03");
  EXPECT_EQ(view->AddComponentAtCursor(mount.x, mount.y, "S0_Pod.x", 1.0f, 0, 0, 0, "Pod"), "W03");
  EXPECT_EQ(sounds.played, std::vector<std::string>{"QV2_AddToShip"});

  sounds.played.clear();
  EXPECT_FALSE(view->RemoveComponent("W04"));
  EXPECT_TRUE(view->RemoveComponent("W03"));
  // Two sounds for two calls: the failed removal from the empty W04 plays one as well. The outer
  // parentheses keep the macro from splitting its arguments at the comma in the braces.
  EXPECT_EQ(sounds.played, (std::vector<std::string>{"QV2_RemFromShip", "QV2_RemFromShip"}));
  EXPECT_TRUE(view->CopyPlacements().empty());
}

TEST_F(ShipDesignWindowTest, IndicatorsLeaveOutMarkersAndKeepTheirHiddenStateWhenRebuilt) {
  LoadHull();
  ISceneNode* indicators = view->GetIndicators();
  ASSERT_NE(indicators, nullptr);
  EXPECT_STREQ(indicators->GetName(), "hps");
  // Every free point shows but E01 and L0: the four weapon mounts and P01.
  std::vector<D3DXFRAME_EX*> open;
  view->GetHull()->GetOpenHardpoints(open);
  int shown = 0;
  for (D3DXFRAME_EX* frame : open) {
    const POINT at = ScreenOfFrame(frame->Name);
    // Counts a point only if its own pixel leads back to the same frame, so a mount hidden behind
    // another would lower the count.
    if (view->HardPointAt(at.x, at.y) == frame) ++shown;
    EXPECT_TRUE(frame->Name[0] != 'E' && frame->Name[0] != 'L') << frame->Name;
  }
  EXPECT_EQ(shown, 5);
  EXPECT_EQ(Send(0x43E), 1);
  EXPECT_TRUE(view->GetIndicators()->IsHidden());
  // Mounting on P01 changes the set of free points, so the rebuild has different indicators to
  // make. The node is then fetched afresh, as the pointer taken earlier may no longer be the
  // current one.
  ASSERT_NE(view->AttachAtPPoint("S0_Pod.x", "Drive", 1.0f, 0, 0, 0), "");
  view->RebuildHardPointIndicators();
  EXPECT_TRUE(view->GetIndicators()->IsHidden());
}

TEST_F(ShipDesignWindowTest, LoadingFromAnEmptyComponentListFailsAndLeavesNoShip) {
  // A hull is loaded first, so the failure must also remove a ship that was already there; the
  // calls after it then run without one and must fail quietly.
  LoadHull();
  classShipTypes empty;
  EXPECT_EQ(view->LoadFromComponents(empty, "S0"), E_FAIL);
  EXPECT_EQ(view->GetHull(), nullptr);
  EXPECT_EQ(view->GetIndicators(), nullptr);
  EXPECT_EQ(view->LoadHullModel(nullptr), E_FAIL);
  EXPECT_EQ(view->AttachAtWPoint("S0_Pod.x", "Pod", 1.0f, 0, 0, 0), "");
  EXPECT_EQ(view->SaveShipConfig("Nothing.cfg", 1), E_FAIL);
}

TEST_F(ShipDesignWindowTest, TopViewLooksStraightDownFromTheFitDistanceAndDefaultTurnsOverTheSmoothingTime) {
  const float pitch = camera->GetPitch();
  // The command returns 0 with or without a hull, so only the unchanged pitch shows that it did
  // nothing here.
  EXPECT_EQ(Send(0x435), 0);
  EXPECT_FLOAT_EQ(camera->GetPitch(), pitch) << "the fits need a hull";
  LoadHull();
  Send(0x43B);  // pending motion the fit drops
  EXPECT_EQ(Send(0x435), 0);
  EXPECT_NEAR(camera->GetPitch(), kPi / 2.0f, 1e-5f);
  // The remainder brings the difference into -pi to pi, so a yaw of -pi/2 and one of 3pi/2 both
  // count as the same direction.
  EXPECT_NEAR(std::remainder(camera->GetYaw() + kPi / 2.0f, 2.0f * kPi), 0.0f, 1e-5f);
  EXPECT_NEAR(camera->GetDistance(), 1.85f * 8.0f, 1e-3f) << "the body is 8 long";
  Settle();
  // Still 14.8 (1.85 times 8) after settling, which shows that the motion started by 0x43B was
  // dropped and not merely delayed.
  EXPECT_NEAR(camera->GetDistance(), 1.85f * 8.0f, 1e-3f);

  Send(0x439);
  // A step this short leaves the turn from 90 down to 45 degrees unfinished; a jump straight to
  // the default would fail the next check.
  camera->Update(0.01f);
  EXPECT_GT(camera->GetPitch(), kPi / 4.0f + 0.01f) << "still turning";
  Settle();
  EXPECT_NEAR(camera->GetPitch(), kPi / 4.0f, 1e-4f);
  EXPECT_NEAR(std::remainder(camera->GetYaw() - 3.0f * kPi / 4.0f, 2.0f * kPi), 0.0f, 1e-4f);
}

TEST_F(ShipDesignWindowTest, APickedUpPartLeavesTheHullAndTheDropEndsTheDrag) {
  LoadHull();
  ASSERT_EQ(view->AttachAtWPoint("S0_Pod.x", "Pod", 1.0f, 0, 0, 0), "W01");
  Settle();
  const POINT pod = ScreenOfFrame("W01", 0.2f);
  // The drag runs in the order 0x8100 to pick up, 0x8101 to move and 0x8102 to drop. A move or a
  // drop outside a drag returns 0.
  EXPECT_EQ(Send(0x8101, 0, At(pod.x, pod.y)), 0) << "nothing picked up yet";
  EXPECT_EQ(Send(0x8100, 0, At(pod.x, pod.y)), 1);
  ASSERT_EQ(parent->notes.size(), 1u);
  EXPECT_EQ(parent->notes[0].kind, DESIGNVIEW_MSG_PICKED_UP);
  EXPECT_EQ(parent->notes[0].path, "W01");
  // The part is gone from the hull from the pick-up on, and the drop does not put it back: the
  // last pick-up at the same point finds nothing.
  EXPECT_TRUE(view->CopyPlacements().empty());
  EXPECT_EQ(Send(0x8101, 0, At(pod.x, pod.y)), 1);
  EXPECT_EQ(Send(0x8102, 0, At(pod.x, pod.y)), 1);
  EXPECT_EQ(Send(0x8102, 0, At(pod.x, pod.y)), 0) << "the drop ended it";
  EXPECT_EQ(Send(0x8100, 0, At(pod.x, pod.y)), 0) << "nothing left to pick up there";
}

}  // namespace
