// Animation sets read from files and posed onto frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "scene3d/animation_collection.h"
#include "support/test_support.h"

namespace {

using Collection = CAnimationCollection;

D3DXFRAME_EX* Named(const char* name) {
  auto* f = new D3DXFRAME_EX;
  f->Name = new char[std::strlen(name) + 1];
  std::strcpy(f->Name, name);
  return f;
}

class AnimationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const std::string& p : written_) std::remove(p.c_str());
  }
  // A model file in the test's temporary folder.
  std::string Write(const std::string& body) {
    const std::string path = folders_.Root() + "/anim_" + std::to_string(written_.size()) + ".x";
    std::ofstream(path) << "xof 0302txt 0064\n" << body;
    written_.push_back(path);
    return path;
  }
  Collection* Load(const std::string& path) {
    auto* c = new Collection;
    c->AddRef();
    EXPECT_TRUE(c->LoadAnimations(path.c_str()));
    return c;
  }
  qvtest::TempFolders folders_;
  std::vector<std::string> written_;
};

TEST_F(AnimationTest, FixtureGivesItsSetTracksAndKeys) {
  Collection* c = Load(qvtest::FixturePath("gfx/ship3.x"));
  ASSERT_EQ(c->GetSetCount(), 1u);
  EXPECT_STREQ(c->GetSetName(0), "Spin");
  const Collection::AnimationSet& spin = c->Sets()[0];
  EXPECT_EQ(spin.length, 100u);
  ASSERT_EQ(spin.tracks.size(), 2u);
  const Collection::Track& turret = spin.tracks[0];  // the last read comes first
  const Collection::Track& body = spin.tracks[1];
  EXPECT_EQ(turret.frame, "Turret");
  EXPECT_EQ(body.frame, "Body");
  EXPECT_EQ(body.rotation.size(), 2u);
  EXPECT_EQ(body.scale.size(), 2u);
  EXPECT_EQ(body.translation.size(), 3u);
  EXPECT_TRUE(body.matrix.empty());
  ASSERT_EQ(turret.matrix.size(), 2u);
  EXPECT_EQ(turret.matrix[1].time, 80u);
  EXPECT_FLOAT_EQ(turret.matrix[1].value._41, 4.0f);
  // File order w, x, y, z becomes x, y, z, w.
  EXPECT_FLOAT_EQ(body.rotation[1].value.w, 0.707107f);
  EXPECT_FLOAT_EQ(body.rotation[1].value.y, 0.707107f);
  EXPECT_EQ(body.translation[1].time, 50u);

  D3DXFRAME_EX* root = Named("Root");
  root->pFrameFirstChild = Named("Body");
  root->pFrameFirstChild->pFrameFirstChild = Named("Turret");
  c->BindToFrames(root);
  c->Animate("Spin", 50, 0);
  const D3DXMATRIX& m = root->pFrameFirstChild->TransformationMatrix;
  // Scale 1.5 then a 45-degree turn about y, then up 2.
  EXPECT_NEAR(m._42, 2.0f, 1e-5f);
  EXPECT_NEAR(m._11 * m._11 + m._13 * m._13, 1.5f * 1.5f, 1e-4f);
  EXPECT_NEAR(root->pFrameFirstChild->pFrameFirstChild->TransformationMatrix._41, 2.5f, 1e-5f);
  delete root;
  c->Release();
}

TEST_F(AnimationTest, AnimateCases) {
  Collection* c = Load(qvtest::FixturePath("gfx/walkrun.x"));
  ASSERT_EQ(c->GetSetCount(), 2u);
  EXPECT_STREQ(c->GetSetName(0), "Run");
  EXPECT_STREQ(c->GetSetName(1), "Walk");
  EXPECT_EQ(c->GetSetName(2), nullptr);
  EXPECT_EQ(c->GetSetName(-1), nullptr);
  D3DXFRAME_EX* leg = Named("Leg");
  c->BindToFrames(leg);
  struct Case {
    const char* set;
    DWORD time;
    DWORD loop;
    float x, y;
  } cases[] = {
      {nullptr, 100, 0, 0, 10},  // no name: Run, the first of the list
      {"Walk", 49, 0, 4.9f, 0},
      {"Walk", 150, 1, 4.9f, 0},  // 150 mod 101
      {"Walk", 150, 0, 10, 0},
      {"Walk", 150, 2, 10, 0},  // only 1 loops
  };
  for (const Case& k : cases) {
    c->Animate(k.set, k.time, k.loop);
    EXPECT_NEAR(leg->TransformationMatrix._41, k.x, 1e-4f) << k.time;
    EXPECT_NEAR(leg->TransformationMatrix._42, k.y, 1e-4f) << k.time;
  }
  leg->TransformationMatrix._41 = 77;
  c->Animate("Jump", 10, 0);
  EXPECT_EQ(leg->TransformationMatrix._41, 77) << "an unknown set changes nothing";
  c->BindToFrames(nullptr);
  c->Animate("Walk", 10, 0);
  EXPECT_EQ(leg->TransformationMatrix._41, 77) << "unbound tracks are skipped";
  delete leg;
  c->Release();
}

TEST_F(AnimationTest, OneKeyHoldsAndEarlyTimesHoldTheFirstKey) {
  Collection* c = Load(Write(R"(
Frame A {}
Frame B {}
AnimationSet S {
 Animation { {A} AnimationKey { 2; 1; 10; 3; 5.0, 0.0, 0.0;;; } }
 Animation { {B} AnimationKey { 2; 2; 10; 3; 1.0, 0.0, 0.0;;, 20; 3; 2.0, 0.0, 0.0;;; } }
 Animation { {Nowhere} AnimationKey { 2; 1; 0; 3; 9.0, 9.0, 9.0;;; } }
}
)"));
  D3DXFRAME_EX* a = Named("A");
  a->pFrameSibling = Named("B");
  c->BindToFrames(a);
  for (DWORD time : {0u, 5u, 10u, 15u, 20u}) {
    c->Animate("S", time, 0);
    EXPECT_FLOAT_EQ(a->TransformationMatrix._41, 5.0f) << time;
    const float expected = time <= 10 ? 1.0f : 1.0f + (time - 10) / 10.0f;
    EXPECT_NEAR(a->pFrameSibling->TransformationMatrix._41, expected, 1e-5f) << time;
  }
  delete a;
  c->Release();
}

TEST_F(AnimationTest, BrokenFilesLoadWhatHoldsAndEnd) {
  // No sets: empty and true. A missing file: empty and false.
  Collection* empty = Load(Write("Frame A {}\n"));
  EXPECT_EQ(empty->GetSetCount(), 0u);
  EXPECT_FALSE(empty->LoadAnimations("/no/such/file.x"));
  EXPECT_FALSE(empty->LoadAnimations(nullptr));
  empty->Release();

  // Translation keys with one value each: their count times the fixed
  // stride runs past the data, so that kind stays empty; scale keys read.
  Collection* c = Load(Write(R"(
AnimationSet S {
 Animation {
  AnimationKey { 2; 3; 0; 1; 1.0;;, 1; 1; 2.0;;, 2; 1; 3.0;;; }
  AnimationKey { 1; 1; 0; 3; 2.0, 2.0, 2.0;;; }
 }
}
)"));
  ASSERT_EQ(c->GetSetCount(), 1u);
  const Collection::Track& t = c->Sets()[0].tracks[0];
  EXPECT_TRUE(t.translation.empty());
  EXPECT_EQ(t.scale.size(), 1u);
  c->Release();

  // References in a cycle, and a chain deeper than the walk goes.
  std::string chain = "AnimationSet Loop { {Inner} }\nAnimation Inner { {Loop} {Inner} }\n";
  for (int i = 0; i < 100; ++i) chain += "Frame F" + std::to_string(i) + " { {F" + std::to_string(i + 1) + "} }\n";
  chain += "Frame F100 { {F0} }\n";
  Collection* cycle = Load(Write(chain));
  // The walk ends: Loop > Inner stops at the way back to Loop; the
  // top-level Inner then reaches Loop once more (not on its path).
  EXPECT_EQ(cycle->GetSetCount(), 2u);
  EXPECT_EQ(cycle->Sets()[1].tracks.size(), 2u);
  cycle->Release();

  // The largest length: no wrap of the divisor.
  Collection* longest = Load(Write("Frame A {}\nAnimationSet L { Animation { {A} AnimationKey { 2; 2; 0; 3; 0.0, "
                                   "0.0, 0.0;;, 4294967295; 3; 1.0, 0.0, 0.0;;; } } }\n"));
  D3DXFRAME_EX* a = Named("A");
  longest->BindToFrames(a);
  longest->Animate("L", 4294967295u, 1);
  EXPECT_NEAR(a->TransformationMatrix._41, 1.0f, 1e-5f);
  delete a;
  longest->Release();
}

}  // namespace
