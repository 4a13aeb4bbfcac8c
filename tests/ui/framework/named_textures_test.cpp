// The named-texture cache keeps exactly one reference per entry.
#include "ui/framework/named_textures.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/debug_log.h"
#include "device_fixture.h"

namespace {

// Checks the named-texture cache by arithmetic on reference counts: textures made on the recording
// device go in under names, and the number the last Release answers shows whether the cache gave
// back what it took. The cache is reached through free functions and outlives a single test, so
// TearDown has to empty it.
class NamedTexturesTest : public RecordingDeviceTest {
 protected:
  void TearDown() override {
    // The cache drops its references before the base class cleans up.
    ReleaseAllNamedTextures();
    RecordingDeviceTest::TearDown();
  }
  IDirect3DTexture9* MakeTexture() {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
    return texture;
  }
};

TEST_F(NamedTexturesTest, ReferencesBalanceAfterReleasingEverything) {
  IDirect3DTexture9* piece = MakeTexture();
  EXPECT_EQ(AddNamedTexture("Gfx/Screens/Frame.png", piece), 2u);
  // The same texture under the same name takes a further reference: 1 from the creation, 2 after
  // the first add, 3 now.
  EXPECT_EQ(AddNamedTexture("Gfx/Screens/Frame.png", piece), 3u);
  // A null texture answers 0 and leaves the existing entry in place.
  EXPECT_EQ(AddNamedTexture("Gfx/Screens/Frame.png", nullptr), 0u);
  EXPECT_TRUE(IsNamedTexture("Gfx/Screens/Frame.png"));
  EXPECT_FALSE(IsNamedTexture(""));

  IDirect3DTexture9* found = FindNamedTexture("Gfx/Screens/Frame.png");
  EXPECT_EQ(found, piece);
  // The lookup hands out a reference of its own, 3 to 4, which the caller has to release.
  EXPECT_EQ(found->Release(), 3u);
  EXPECT_EQ(FindNamedTexture("Gfx/Screens/Other.png"), nullptr);

  // The caller still holds its reference, so shutdown logs the leftover.
  const std::string log = (std::filesystem::temp_directory_path() / "named_textures_test.err").string();
  const std::string previous = GetDebugFile();
  std::filesystem::remove(log);
  SetDebugFile(log.c_str());
  ReleaseAllNamedTextures();
  SetDebugFile(previous.c_str());
  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  EXPECT_NE(text.str().find("Gfx/Screens/Frame.png not cleared 1 counts left."), std::string::npos) << text.str();
  std::filesystem::remove(log);

  EXPECT_FALSE(IsNamedTexture("Gfx/Screens/Frame.png"));
  EXPECT_EQ(piece->Release(), 0u);
}

TEST_F(NamedTexturesTest, ReleasingByPrefixIgnoresLetterCase) {
  IDirect3DTexture9* texture = MakeTexture();
  AddNamedTexture("PlanetTex_Ocean", texture);
  AddNamedTexture("planettex_desert", texture);
  AddNamedTexture("Gfx/Thumbnails/ship.png", texture);
  AddNamedTexture("Gfx/Thumbnails/ship.png", texture);
  ReleaseNamedTextures("PlanetTex_*");
  EXPECT_FALSE(IsNamedTexture("PlanetTex_Ocean"));
  EXPECT_FALSE(IsNamedTexture("planettex_desert"));
  EXPECT_TRUE(IsNamedTexture("Gfx/Thumbnails/ship.png"));

  const std::string dump = (std::filesystem::temp_directory_path() / "named_textures_dump.txt").string();
  DumpNamedTextures(dump.c_str());
  std::stringstream text;
  text << std::ifstream(dump).rdbuf();
  // Two adds under one name show as 2; the caller's own reference is not in that number.
  EXPECT_EQ(text.str(), "Gfx/Thumbnails/ship.png: 2\n");
  std::filesystem::remove(dump);

  // One removal gives back both references, otherwise the last Release below could not reach 0.
  RemoveNamedTexture("Gfx/Thumbnails/ship.png");
  EXPECT_FALSE(IsNamedTexture("Gfx/Thumbnails/ship.png"));
  AddNamedTexture("Anything", texture);
  // A lone star is an empty prefix, which matches whatever is left.
  ReleaseNamedTextures("*");
  EXPECT_FALSE(IsNamedTexture("Anything"));
  EXPECT_EQ(texture->Release(), 0u);
}

}  // namespace
