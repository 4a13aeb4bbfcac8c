/*
 * Checks the texture helpers on a small 8 x 4 texture of a null device: what they write is read
 * back pixel by pixel, at the edges of the level and beyond them. Null textures and reference
 * counts are covered too.
 */
#include "render9/texture_helpers.h"

#include <gtest/gtest.h>

#include "render9/null_device.h"

namespace {

class TextureHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(64, 64, &device_), S_OK);
    ASSERT_EQ(device_->CreateTexture(8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_, nullptr), S_OK);
  }
  void TearDown() override {
    // The texture goes before the device that made it.
    texture_->Release();
    device_->Release();
  }
  r9::NullDevice* device_ = nullptr;
  IDirect3DTexture9* texture_ = nullptr;
};

TEST_F(TextureHelpers, FillReadAndClear) {
  EXPECT_EQ(FillTexture(texture_, 8, 4, 0xFF112233u), S_OK);
  EXPECT_EQ(GetTexturePixel(texture_, POINT{7, 3}), 0xFF112233u);
  EXPECT_EQ(ClearTextureRows(texture_, 2), S_OK);
  // Clearing two rows empties rows 0 and 1, so these reads sit on either side of the border.
  EXPECT_EQ(GetTexturePixel(texture_, POINT{7, 1}), 0u);
  EXPECT_EQ(GetTexturePixel(texture_, POINT{7, 2}), 0xFF112233u);
  // Outside the level: x at the width, y at the height, negative.
  EXPECT_EQ(GetTexturePixel(texture_, POINT{8, 0}), 0u);
  EXPECT_EQ(GetTexturePixel(texture_, POINT{0, 4}), 0u);
  EXPECT_EQ(GetTexturePixel(texture_, POINT{-1, 0}), 0u);
  // Sizes past the level are cut to it, not written past it.
  EXPECT_EQ(FillTexture(texture_, 100, 100, 0x01020304u), S_OK);
  EXPECT_EQ(ClearTextureRows(texture_, 100), S_OK);
  EXPECT_EQ(GetTexturePixel(texture_, POINT{0, 3}), 0u);
}

TEST_F(TextureHelpers, NullTextureAndTheReferenceGivenBack) {
  EXPECT_EQ(FillTexture(nullptr, 1, 1, 0), E_FAIL);
  EXPECT_EQ(ClearTextureRows(nullptr, 1), E_FAIL);
  EXPECT_EQ(GetTexturePixel(nullptr, POINT{0, 0}), 0u);
  FillTexture(texture_, 1, 1, 5);
  texture_->AddRef();
  // AddRef makes the count 2, so Release answers 1 only if FillTexture kept no reference.
  EXPECT_EQ(texture_->Release(), 1u);
}

}  // namespace
