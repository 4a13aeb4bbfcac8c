// The battle texture list on the recording device: explosion pictures are
// listed once each with their textures, released
// and fetched again around a device reset, and emptied at shutdown; a file
// that is no readable image is left out.
#include "battle/battle_textures.h"

#include <gtest/gtest.h>

#include <string>

#include "battle_test_support.h"
#include "core/edition.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "tests/support/test_support.h"

namespace {

class BattleTexturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ResourceManagerSetBaseDirectory("gfx"), S_OK);
    ASSERT_EQ(ResourceManagerRegisterFiles(QV_GAMEDATA_FOLDER "/gfx/explosions", "*.png"), S_OK);
  }
  void TearDown() override { ClearBattleTextures(); }

  battletest::HeadlessSceneWindow window_;
};

TEST_F(BattleTexturesTest, TheExplosionPicturesAreKeptAcrossADeviceResetAndClearedAtShutdown) {
  // What a game's start lists: "Exp_01.png" to "Exp_13.png" and
  // "shockwave.png" (no weapons are loaded).
  for (int n = 1; n <= 13; ++n)
    AddBattleTexture(("./gfx/explosions/Exp_" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".png").c_str(),
                     window_.GetScene());
  AddBattleTexture("./gfx/explosions/shockwave.png", window_.GetScene());
  ASSERT_EQ(GetBattleTextures().size(), 14u);
  EXPECT_EQ(GetBattleTextures().front().path, "./gfx/explosions/Exp_01.png");
  EXPECT_EQ(GetBattleTextures().back().path, "./gfx/explosions/shockwave.png");
  for (const BattleTextureEntry& entry : GetBattleTextures()) EXPECT_NE(entry.texture, nullptr) << entry.path;

  AddBattleTexture("./gfx/explosions/Exp_05.png", window_.GetScene());
  EXPECT_EQ(GetBattleTextures().size(), 14u);  // listed once

  ReleaseBattleTextures();
  ASSERT_EQ(GetBattleTextures().size(), 14u);
  for (const BattleTextureEntry& entry : GetBattleTextures()) EXPECT_EQ(entry.texture, nullptr);
  ReloadBattleTextures(window_.GetScene());
  for (const BattleTextureEntry& entry : GetBattleTextures()) EXPECT_NE(entry.texture, nullptr) << entry.path;

  ClearBattleTextures();
  EXPECT_TRUE(GetBattleTextures().empty());
}

// The base game keeps no list: a preloaded picture is left loaded in the
// scene's resource manager, and nothing is held across a reset.
TEST_F(BattleTexturesTest, TheBaseGameKeepsNoListButThePictureStaysLoaded) {
  ScopedEdition base(Edition::Base);
  AddBattleTexture("./gfx/explosions/Exp_01.png", window_.GetScene());
  EXPECT_TRUE(GetBattleTextures().empty());
  IScene* scene = window_.GetScene();
  IDirect3DTexture9* loaded = scene->GetResourceManager()->GetTexture(
      scene->GetDevice(), "", "./gfx/explosions/Exp_01.png", ".dds", false);
  ASSERT_NE(loaded, nullptr);
  loaded->Release();
}

TEST_F(BattleTexturesTest, AFileThatIsNoImageIsLeftOut) {
  qvtest::TempFolders folders;
  const std::string broken = folders.WriteFile("gfx/explosions/broken.png", "not a picture");
  AddBattleTexture(broken.c_str(), window_.GetScene());
  AddBattleTexture((folders.Root() + "/gfx/explosions/missing.png").c_str(), window_.GetScene());
  EXPECT_TRUE(GetBattleTextures().empty());
  // Without a scene the path alone is kept.
  AddBattleTexture("./gfx/explosions/Exp_02.png", nullptr);
  ASSERT_EQ(GetBattleTextures().size(), 1u);
  EXPECT_EQ(GetBattleTextures()[0].texture, nullptr);
}

}  // namespace
