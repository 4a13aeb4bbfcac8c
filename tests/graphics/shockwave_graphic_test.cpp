// The explosion's shockwave ring with the generated model and strip.
#include "graphics/shockwave_graphic.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "graphics_test_support.h"
#include "scene3d/resource_manager.h"

namespace {

using graphics_test::DrawNode;
using graphics_test::Starting;

// Draws the shockwave ring on a recording scene and checks its timing, its texture calls and its
// refusal of a missing model. SetUp opens the scene before it registers the graphics files; the
// tests put their node in wave_, and TearDown releases it before the scene closes. The draw
// switches are shared by the whole class, so TearDown also puts them back to their defaults for
// the next test.
class ShockwaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_.Open());
    ASSERT_EQ(ResourceManagerSetBaseDirectory("gfx"), S_OK);
    for (const char* pattern : {"*.x", "*.png"})
      ASSERT_EQ(ResourceManagerRegisterFiles(QV_GFX_FOLDER, pattern), S_OK);
  }
  void TearDown() override {
    CShockwaveGraphic::Switches() = GraphicSwitches{};
    if (wave_ != nullptr) wave_->Release();
    scene_.Close();
  }
  graphics_test::RecordingScene scene_;
  CShockwaveGraphic* wave_ = nullptr;
};

TEST_F(ShockwaveTest, GrowsAndPlaysTheStripOnceOverTheFirstSecond) {
  // The shipped ring strip holds one frame; a sixteen-frame explosion strip
  // in its place shows the frames advancing.
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "fx_shockwave_gfx";
  fs::create_directories(folder / "explosions");
  const fs::path source = fs::path(QV_GFX_FOLDER) / "explosions";
  fs::copy_file(source / "shockwave01.X", folder / "explosions" / "shockwave01.X",
                fs::copy_options::overwrite_existing);
  fs::copy_file(source / "Exp_01.png", folder / "explosions" / "shockwave.png",
                fs::copy_options::overwrite_existing);
  // A fresh scene registers the temporary folder alone, so the ring finds the long strip under the
  // usual name shockwave.png.
  scene_.Close();
  ASSERT_TRUE(scene_.Open());
  ASSERT_EQ(ResourceManagerSetBaseDirectory("gfx"), S_OK);
  for (const char* pattern : {"*.X", "*.png"})
    ASSERT_EQ(ResourceManagerRegisterFiles(folder.string().c_str(), pattern), S_OK);

  wave_ = CreateShockwaveGraphic(scene_.scene, "shockwave01.X", 1.0f);
  ASSERT_NE(wave_->Bitstrip(), nullptr);
  const int frames = wave_->Bitstrip()->GetFrameCount();
  ASSERT_EQ(frames, 16);
  EXPECT_GT(wave_->GetPolyCount(), 0);
  EXPECT_EQ(wave_->Scale(), 0.0f);
  EXPECT_EQ(wave_->Bitstrip()->GetFrame(), 0);
  wave_->Update(0.5f);
  // Half of the first second gives frame 0.5 * 16 = 8.
  EXPECT_EQ(wave_->Bitstrip()->GetFrame(), frames / 2);
  wave_->Update(0.5f);
  EXPECT_FLOAT_EQ(wave_->Scale(), 35.0f);
  // At a full second the same sum gives 16, one past the end, so the strip must hold at frame 15.
  EXPECT_EQ(wave_->Bitstrip()->GetFrame(), frames - 1);
  wave_->Update(3.0f);
  EXPECT_EQ(wave_->Bitstrip()->GetFrame(), frames - 1);
  // Paused, nothing moves.
  wave_->SetPaused(true);
  wave_->Update(1.0f);
  // 0.5 + 0.5 + 3.0 seconds have run; the paused second adds nothing.
  EXPECT_FLOAT_EQ(wave_->Elapsed(), 4.0f);
}

TEST_F(ShockwaveTest, DrawsWithTheStripOrWithItsMaterialOnly) {
  wave_ = CreateShockwaveGraphic(scene_.scene, "shockwave01.X", 1.0f);
  wave_->Update(0.5f);
  for (bool noTexture : {false, true}) {
    CShockwaveGraphic::Switches().SetForceNoTexture(noTexture);
    const auto calls = DrawNode(scene_, wave_);
    const auto textures = Starting(calls, "SetTexture(0");
    // Without this check the loop below would pass on a draw that set no texture at all.
    ASSERT_FALSE(textures.empty());
    // Comparing two truths checks both ways: no null texture in the first pass, nothing but null
    // in the second.
    for (const std::string& t : textures) EXPECT_EQ(t == "SetTexture(0, null)", noTexture) << t;
    EXPECT_FALSE(Starting(calls, "SetRenderState(AMBIENT, 0xff808080)").empty());
    EXPECT_FALSE(Starting(calls, "DrawIndexedPrimitive").empty());
  }
}

TEST_F(ShockwaveTest, MissingModelIsRefused) {
  wave_ = new CShockwaveGraphic();
  // TearDown's Release gives back this reference.
  wave_->AddRef();
  wave_->SetModelName("no_such_ring.X");
  EXPECT_EQ(wave_->Init(scene_.scene), E_INVALIDARG);
  EXPECT_EQ(wave_->GetPolyCount(), 0);
  // Drawing after a failed Init must still be possible and put out no geometry.
  EXPECT_TRUE(Starting(DrawNode(scene_, wave_), "DrawIndexedPrimitive").empty());
}

}  // namespace
