/*
 * Checks the scene graph against a recording device by comparing logs of draws, device calls, poly
 * counts and return values. The logging nodes draw no geometry: Render appends their names to a
 * log the fixture owns, so a name in the log means that the walk reached the node and did not cull
 * it. The fixture's camera looks from the origin along +z and sees z from 1 to 1000, so most trees
 * are laid out by z alone. A test that compares the last of several frames clears the log before
 * it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "render9/null_device.h"
#include "scene3d/camera.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "scene_test_support.h"
#include "support/test_support.h"

namespace {

using scene3d_test::LinesStarting;

// A node that writes its name to a shared log when it draws, and keeps the
// device's world matrix it would have drawn with.
class LoggingNode : public CSceneNode {
 public:
  LoggingNode(std::vector<std::string>* log, const char* name, LONG polys) : m_log(log), m_polys(polys) {
    SetName(name);
  }
  HRESULT Render(IScene* scene) override {
    m_log->push_back(GetName());
    // Read during the draw, because the scene puts the device's world back to identity when the
    // walk ends.
    scene->GetDevice()->GetTransform(D3DTS_WORLD, &m_drawnWorld);
    return S_OK;
  }
  LONG GetPolyCount() override { return m_polys; }
  const D3DXMATRIX& DrawnWorld() const { return m_drawnWorld; }

 private:
  // Borrowed from the fixture, whose TearDown closes the scene before its members are destroyed.
  std::vector<std::string>* m_log;
  LONG m_polys;
  // Means something only after Render has run.
  D3DXMATRIX m_drawnWorld;
};

// A batch that writes "batch " and its name to the log when it draws.
class LoggingBatch : public ISceneBatch {
 public:
  LoggingBatch(std::vector<std::string>* log, const char* name) : m_log(log), m_name(name) {}
  void DrawAfterWalk(IScene*) override { m_log->push_back("batch " + m_name); }

 private:
  std::vector<std::string>* m_log;
  std::string m_name;
};

// A logging node that queues its batches when it draws.
class BatchingNode : public LoggingNode {
 public:
  // The poly count is fixed at 1. The batches are borrowed and must outlive the frames that draw
  // them.
  BatchingNode(std::vector<std::string>* log, const char* name, std::vector<ISceneBatch*> batches)
      : LoggingNode(log, name, 1), m_batches(std::move(batches)) {}
  HRESULT Render(IScene* scene) override {
    // Batches are queued before the node logs its own name, so a batch drawn at once would show up
    // ahead of its node. A refused batch ends the draw with no name logged.
    for (ISceneBatch* batch : m_batches)
      if (!scene->QueueAfterWalk(batch)) return E_FAIL;
    return LoggingNode::Render(scene);
  }

 private:
  std::vector<ISceneBatch*> m_batches;
};

// Gives each test its own device, scene and log.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(100, 100, &device_), S_OK);
    scene_ = static_cast<CScene*>(CreateScene(device_));
    ASSERT_NE(scene_, nullptr);
    // A camera at the origin looking down +z, planes 1 and 1000.
    auto* camera = static_cast<CCamera*>(scene_->GetCamera());
    // The last two viewport values serve as the near and far distances here, not as the usual
    // depth range of 0 to 1.
    camera->SetViewport(D3DVIEWPORT9{0, 0, 100, 100, 1, 1000});
    camera->SetFreeLook(true);
    camera->SetYAxisUp(true);  // up (0, 1, 0) in free look
    camera->SetEyeAndDirection(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1));
  }
  // The scene goes before the device reference, and the global resource manager goes last, as in
  // RecordingScene::Close.
  void TearDown() override {
    scene_->Cleanup();
    scene_->Delete();
    device_->Release();
    DestroyGlobalResourceManager();
  }
  // A node with a unit box at z, added under parent (the root when null).
  ISceneNode* Add(const char* name, float z, ISceneNode* parent = nullptr, LONG polys = 1) {
    auto* node = new LoggingNode(&log_, name, polys);
    // This reference keeps the node alive until it hangs in the tree. After the Release below the
    // tree holds it, so the returned pointer is good only while the node stays there.
    node->AddRef();
    CBoundBox box;
    box.Set(D3DXVECTOR3(-0.5f, -0.5f, -0.5f), D3DXVECTOR3(0.5f, 0.5f, 0.5f));
    node->SetBounds(&box);
    // The matrix is relative to the parent: a node at 2 under a parent at 10 stands at 12, with
    // its box from 11.5 to 12.5.
    const D3DXMATRIX m = scene3d_test::Translation(0, 0, z);
    node->SetLocalMatrix(&m);
    (parent != nullptr ? parent : scene_->GetRoot())->AddChild(node);
    node->Release();
    return node;
  }
  // Reads the value in force now, which shows whether a state was put back.
  DWORD State(D3DRENDERSTATETYPE s) {
    DWORD v = 0;
    device_->GetRenderState(s, &v);
    return v;
  }

  r9::NullDevice* device_ = nullptr;
  CScene* scene_ = nullptr;
  std::vector<std::string> log_;
};

TEST_F(SceneTest, NewScene) {
  EXPECT_STREQ(scene_->GetRoot()->GetName(), "Root");
  EXPECT_EQ(scene_->GetRenderFlags(), 0u);
  EXPECT_NE(scene_->GetResourceManager(), nullptr);
  // The growth test further down passes this size by one node.
  EXPECT_EQ(scene_->TransparentCapacity(), 1024u);
  EXPECT_EQ(CreateScene(nullptr), nullptr);
  // Flags 0: neither a clear nor BeginScene/EndScene.
  device_->ClearCalls();
  EXPECT_EQ(scene_->Render(), S_OK);
  EXPECT_TRUE(LinesStarting(device_, "Clear").empty());
  EXPECT_TRUE(LinesStarting(device_, "BeginScene").empty());
  scene_->SetRenderFlags(SCENE_CLEAR | SCENE_BEGIN_END);
  device_->ClearCalls();
  scene_->Render();
  EXPECT_EQ(LinesStarting(device_, "Clear").size(), 1u);
  EXPECT_EQ(LinesStarting(device_, "BeginScene").size(), 1u);
  EXPECT_EQ(device_->Calls().back(), "EndScene()");
}

TEST_F(SceneTest, CamerasTable) {
  auto* extra = new CCamera;
  // The scene's own camera holds index 0, so the first one added gets 1.
  EXPECT_EQ(scene_->AddCamera(extra), 1);
  EXPECT_EQ(scene_->AddCamera(nullptr), -1);
  EXPECT_NE(scene_->GetCamera(), extra);  // adding does not activate
  scene_->SetActiveCamera(1);
  EXPECT_EQ(scene_->GetCamera(), extra);
  // With two cameras only 0 and 1 are valid; an index outside them leaves the active camera as it
  // was.
  scene_->SetActiveCamera(2);
  scene_->SetActiveCamera(-1);
  EXPECT_EQ(scene_->GetCamera(), extra);
  CCamera outside;
  // SetCamera takes a camera that was never added to the table. Null is refused and the active
  // camera stays.
  EXPECT_EQ(scene_->SetCamera(&outside), &outside);
  EXPECT_EQ(scene_->SetCamera(nullptr), nullptr);
  EXPECT_EQ(scene_->GetCamera(), &outside);
  // The camera on the stack dies when this body ends, so the scene must let go of it before
  // TearDown runs.
  scene_->SetActiveCamera(0);
}

TEST_F(SceneTest, WorldTransformsOfAThreeLevelTree) {
  ISceneNode* b = Add("B", 10);
  ISceneNode* a = Add("A", 2, b);
  device_->ClearCalls();
  scene_->Render();
  const D3DXMATRIX mb = scene3d_test::Translation(0, 0, 10);
  // With row vectors the child's local matrix comes first, then the parent's world; the distances
  // add up to z 12.
  const D3DXMATRIX mab = scene3d_test::Translation(0, 0, 2) * mb;
  EXPECT_EQ(static_cast<LoggingNode*>(b)->DrawnWorld(), mb);
  EXPECT_EQ(static_cast<LoggingNode*>(a)->DrawnWorld(), mab);
  D3DXMATRIX after;
  device_->GetTransform(D3DTS_WORLD, &after);
  // Identity after the frame shows that each world pushed in the walk was popped again.
  EXPECT_EQ(after, scene3d_test::Identity());
  // The nodes drew nothing, so the device took none of their worlds.
  EXPECT_TRUE(LinesStarting(device_, "SetTransform(WORLD").empty());
  EXPECT_EQ(log_, (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(scene_->GetPolyCount(), 2);
}

TEST_F(SceneTest, TransparentPassDrawsLastQueuedFirstAndRestoresStates) {
  const DWORD zwrite = State(D3DRS_ZWRITEENABLE);
  const DWORD blend = State(D3DRS_ALPHABLENDENABLE);
  Add("opaque", 5);
  // A is queued before B and the pass takes the list from its end, so B at 20 is drawn before A at
  // 10.
  Add("A", 10)->SetTransparent(true);
  ISceneNode* b = Add("B", 20);
  b->SetTransparent(true);
  device_->ClearCalls();
  scene_->Render();
  EXPECT_EQ(log_, (std::vector<std::string>{"opaque", "B", "A"}));
  const std::vector<std::string> states = LinesStarting(device_, "SetRenderState");
  // Two calls open the pass and two put the old values back. Setting the states for each of the
  // two nodes would give eight.
  ASSERT_EQ(states.size(), 4u);
  EXPECT_EQ(states[0], "SetRenderState(ZWRITEENABLE, 0x0)");
  EXPECT_EQ(states[1], "SetRenderState(ALPHABLENDENABLE, 0x1)");
  EXPECT_EQ(State(D3DRS_ZWRITEENABLE), zwrite);
  EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), blend);
  // Each is drawn with its world matrix pushed.
  EXPECT_EQ(static_cast<LoggingNode*>(b)->DrawnWorld(), scene3d_test::Translation(0, 0, 20));
  // The list must be empty after the frame, or the next one would draw these nodes again.
  EXPECT_EQ(scene_->TransparentCount(), 0u);
}

TEST_F(SceneTest, QueuedBatchesDrawOnceAfterTheOpaqueWalkBeforeTheTransparentPass) {
  LoggingBatch x(&log_, "x"), y(&log_, "y");
  auto add = [&](const char* name, std::vector<ISceneBatch*> batches) {
    // These nodes are given no box, so they are not culled, and they go to the root without a
    // reference held here.
    auto* node = new BatchingNode(&log_, name, std::move(batches));
    scene_->GetRoot()->AddChild(node);
    return node;
  };
  add("a", {&x});
  // Node a has already queued x, so this second request adds nothing and x keeps its place ahead
  // of y.
  add("b", {&y, &x});
  Add("t", 10)->SetTransparent(true);
  // The second frame gives the same log only if the queue was emptied after the first.
  for (int frame = 0; frame < 2; ++frame) {
    log_.clear();
    scene_->Render();
    EXPECT_EQ(log_, (std::vector<std::string>{"a", "b", "batch x", "batch y", "t"})) << frame;
  }
  // Outside the walk the caller draws itself.
  EXPECT_FALSE(scene_->QueueAfterWalk(&x));
  EXPECT_FALSE(scene_->QueueAfterWalk(nullptr));
}

// The 1025th node finds all 1024 places taken, and the list grows by 256 to 1280. The log's size
// shows that no entry was lost in the move.
TEST_F(SceneTest, ATransparentListOf1025GrowsTo1280) {
  for (int i = 0; i < 1025; ++i) Add("t", 10)->SetTransparent(true);
  scene_->Render();
  EXPECT_EQ(scene_->TransparentCapacity(), 1280u);
  EXPECT_EQ(log_.size(), 1025u);
}

TEST_F(SceneTest, AHiddenRootDrawsNothing) {
  Add("near", 10, nullptr, 19);
  // Hiding the root takes the whole tree out of both the draw and the poly count, so the 19 is not
  // counted.
  scene_->GetRoot()->SetHidden(true);
  scene_->Render();
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(scene_->GetPolyCount(), 0);
}

TEST_F(SceneTest, HiddenAndCulledSubtrees) {
  // Each node has a different poly count, so one wrongly drawn or skipped shows in the total as
  // well as in the log.
  ISceneNode* hidden = Add("hidden", 10, nullptr, 5);
  Add("underHidden", 1, hidden, 7);
  hidden->SetHidden(true);
  // Its box runs from 1999.5 to 2000.5, wholly past the far plane at 1000.
  ISceneNode* far = Add("far", 2000, nullptr, 11);
  Add("underFar", 5, far, 13);  // skipped with its parent
  ISceneNode* empty = Add("empty", 5000, nullptr, 17);
  empty->SetBounds(nullptr);  // an empty box is never culled
  // A box reaching past the far plane: each child is tested on its own.
  ISceneNode* wide = Add("wide", 10, nullptr, 23);
  Add("wideNear", 1, wide, 29);
  // Stands at 10 + 1990 = 2000, which stretches the box of "wide" from 9.5 to 2000.5. The parent
  // and "wideNear" at 11 are drawn, this one is culled.
  Add("wideFar", 1990, wide, 31);
  ISceneNode* near = Add("near", 10, nullptr, 19);
  Add("underNear", 1, near, 37);  // under a box wholly inside
  scene_->Render();
  EXPECT_EQ(log_, (std::vector<std::string>{"empty", "wide", "wideNear", "near", "underNear"}));
  // The sum is 125; the nodes left out hold 5, 7, 11, 13 and 31.
  EXPECT_EQ(scene_->GetPolyCount(), 17 + 23 + 29 + 19 + 37);
}

// A parent's box holds its children as they are now: a child moved, added,
// or grown after the parent's box was last read is drawn when in
// view and skipped when not, however the parent's old box lay. The camera
// sees z from 1 to 1000; "parent" has no box of its own.
TEST_F(SceneTest, AParentsBoxFollowsItsChildren) {
  struct Tree {
    ISceneNode* parent;
    ISceneNode* child;
  };
  // Each change is made between two frames, and the list names what the second frame draws. An
  // empty list means that the parent is skipped too.
  const struct {
    const char* name;
    float parentZ;  // the child starts at the parent's place
    std::function<void(const Tree&)> change;
    std::vector<std::string> drawn;
  } cases[] = {
      {"moved into view", 2000,
       [](const Tree& t) {
         // Brings the child from 2000 to 10, while the parent's own place stays beyond the far
         // plane.
         const D3DXMATRIX m = scene3d_test::Translation(0, 0, -1990);
         t.child->SetLocalMatrix(&m);
       },
       {"parent", "child"}},
      {"moved out of a box wholly in view", 10,
       [](const Tree& t) {
         // Takes the child to 10 + 1990 = 2000. The parent has nothing else in its box, so it
         // leaves the view as well.
         const D3DXMATRIX m = scene3d_test::Translation(0, 0, 1990);
         t.child->SetLocalMatrix(&m);
       },
       {}},
      {"added in view", 2000, [this](const Tree& t) { Add("added", -1990, t.parent); },
       {"parent", "added"}},
      {"grown into view", 2000,
       [](const Tree& t) {
         CBoundBox box;
         // The child stays at 2000, but its box now starts at 2000 - 1995 = 5 and so reaches into
         // the view.
         box.Set(D3DXVECTOR3(-0.5f, -0.5f, -1995), D3DXVECTOR3(0.5f, 0.5f, 0.5f));
         t.child->SetBounds(&box);
       },
       {"parent", "child"}},
      {"a grandchild moved into view", 2000,
       [this](const Tree& t) {
         ISceneNode* grandchild = Add("grandchild", 0, t.child);
         // This extra frame lets the boxes be read with the grandchild still at 2000. Without it
         // the move would not test a kept box two levels up.
         scene_->Update(0.0f);
         scene_->Render();
         const D3DXMATRIX m = scene3d_test::Translation(0, 0, -1990);
         grandchild->SetLocalMatrix(&m);
       },
       {"parent", "child", "grandchild"}},
  };
  for (const auto& c : cases) {
    scene_->GetRoot()->RemoveAllChildren();
    ISceneNode* parent = Add("parent", c.parentZ);
    // Removes the box that Add gave the parent. With it, the parent at 10 would still be drawn
    // after its child had moved out.
    parent->SetBounds(nullptr);
    const Tree tree{parent, Add("child", 0, parent)};
    scene_->Update(0.0f);
    scene_->Render();  // the boxes are read, and kept
    c.change(tree);
    // Drops the names logged by the earlier frames, so only the frame after the change is
    // compared.
    log_.clear();
    scene_->Update(0.0f);
    scene_->Render();
    EXPECT_EQ(log_, c.drawn) << c.name;
  }
}

TEST_F(SceneTest, FrustumTable) {
  // The frustum is read after a frame, so that it is the one of the fixture's camera.
  scene_->Render();
  const CViewFrustum& f = scene_->Frustum();
  const struct {
    const char* name;
    D3DXVECTOR3 lo, hi;
    // True when the whole box lies beyond a plane. The box around everything has no corner in
    // view, yet no single plane shuts it out, so it counts as not outside.
    bool outside;
  } cases[] = {
      {"in front", {-1, -1, 10}, {1, 1, 12}, false},
      {"behind", {-1, -1, -12}, {1, 1, -10}, true},
      {"beyond far", {-1, -1, 1001}, {1, 1, 1002}, true},
      {"straddles near", {-1, -1, -5}, {1, 1, 5}, false},
      {"far left", {-500, -1, 10}, {-400, 1, 12}, true},
      {"around everything", {-5000, -5000, -5000}, {5000, 5000, 5000}, false},
  };
  for (const auto& c : cases) {
    CBoundBox box;
    box.Set(c.lo, c.hi);
    EXPECT_EQ(f.IsBoxOutside(box), c.outside) << c.name;
  }
}

TEST_F(SceneTest, UpdateWalkStopsAtAFailureAndRefreshesBounds) {
  struct Failing : CSceneNode {
    HRESULT Update(float) override { return E_FAIL; }
  };
  struct Counting : CSceneNode {
    int* updates;
    explicit Counting(int* u) : updates(u) {}
    HRESULT Update(float) override {
      ++*updates;
      return S_OK;
    }
  };
  int updates = 0;
  auto* first = new Counting(&updates);
  auto* failing = new Failing;
  auto* after = new Counting(&updates);
  // The casts give the braced list one element type, which the loop needs to deduce it.
  for (CSceneNode* n : {static_cast<CSceneNode*>(first), static_cast<CSceneNode*>(failing),
                        static_cast<CSceneNode*>(after)}) {
    n->AddRef();
    scene_->AddNode(n);
    n->Release();
  }
  first->SetHidden(true);  // hidden nodes are still updated
  CBoundBox box;
  box.Set(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
  failing->SetBounds(&box);
  EXPECT_EQ(scene_->Update(0.1f), E_FAIL);
  // The walk goes in the order the nodes were added: "first" counts once, "failing" ends the walk,
  // and "after" is not reached.
  EXPECT_EQ(updates, 1);
  // The failure does not keep the bounds from being refreshed, neither the failing node's nor the
  // root's above it.
  EXPECT_FALSE(failing->IsBoundsDirty());
  EXPECT_FALSE(scene_->GetRoot()->IsBoundsDirty());
}

TEST_F(SceneTest, PolyReportLines) {
  qvtest::TempFolders temp;
  const std::string path = temp.Root() + "/debug.txt";
  const char* old = std::getenv("QV2_DEBUG_OUTPUT");
  // Copied because the setenv below may invalidate the text that getenv returned; after that the
  // old pointer is only compared with null.
  const std::string saved = old != nullptr ? old : "";
  setenv("QV2_DEBUG_OUTPUT", path.c_str(), 1);
  ISceneNode* b = Add("B", 10, nullptr, 3);
  Add("A", 1, b, 4);
  Add("H", 10, nullptr, 100)->SetHidden(true);
  scene_->RequestPolyReport();
  EXPECT_TRUE(scene_->IsPolyReportRequested());
  scene_->Render();
  EXPECT_FALSE(scene_->IsPolyReportRequested());
  scene_->Render();  // the next frame writes nothing
  if (old != nullptr) {
    setenv("QV2_DEBUG_OUTPUT", saved.c_str(), 1);
  } else {
    // A variable that was not set before is removed, not left behind as an empty one.
    unsetenv("QV2_DEBUG_OUTPUT");
  }
  // The total runs on from line to line: 0, then 3, then 3 + 4 = 7. The hidden node gets no line
  // and its 100 is not added.
  EXPECT_EQ(qvtest::ReadFileBytes(path),
            "REPORTING SCENE NODE POLY COUNT:\n"
            "Node Name: 'Root'  Poly Count: 0   Total:0\n"
            "Node Name: 'B'  Poly Count: 3   Total:3\n"
            "Node Name: 'A'  Poly Count: 4   Total:7\n");
}

TEST_F(SceneTest, DeviceWalksAndTheStateManagerDevice) {
  struct Tracking : CSceneNode {
    std::vector<std::string>* log;
    explicit Tracking(std::vector<std::string>* l) : log(l) {}
    HRESULT InvalidateDeviceObjects(IScene*) override {
      log->push_back(std::string("invalidate ") + GetName());
      return S_OK;
    }
    HRESULT RestoreDeviceObjects(IScene*) override {
      log->push_back(std::string("restore ") + GetName());
      return S_OK;
    }
  };
  auto* parent = new Tracking(&log_);
  parent->SetName("p");
  parent->AddRef();
  auto* child = new Tracking(&log_);
  child->SetName("c");
  parent->AddChild(child);
  scene_->AddNode(parent);
  parent->Release();
  scene_->InvalidateDeviceObjects();
  // The state manager has no device between the two walks, so a push fails. The same null argument
  // succeeds after the restore, so the argument is not the cause.
  EXPECT_EQ(scene_->GetRenderStateManager()->PushMatrix(nullptr), E_FAIL);
  scene_->RestoreDeviceObjects();
  EXPECT_EQ(scene_->GetRenderStateManager()->PushMatrix(nullptr), S_OK);
  // Balances the push above, so the stack is level again before the scene closes.
  scene_->GetRenderStateManager()->PopMatrix();
  // Both walks visit the parent before its child.
  EXPECT_EQ(log_, (std::vector<std::string>{"invalidate p", "invalidate c", "restore p", "restore c"}));
}

}  // namespace
