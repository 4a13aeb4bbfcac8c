// Meshes, buffers and the .x reader on the recording device.
#include <gtest/gtest.h>

#include <cstring>

#include "render9/d3dx9.h"

namespace {

TEST(Buffer, HoldsZeroedBytesUntilTheLastRelease) {
  ID3DXBuffer* buffer = nullptr;
  ASSERT_EQ(D3DXCreateBuffer(12, &buffer), S_OK);
  ASSERT_EQ(buffer->GetBufferSize(), 12u);
  const auto* bytes = static_cast<const unsigned char*>(buffer->GetBufferPointer());
  for (int i = 0; i < 12; ++i) EXPECT_EQ(bytes[i], 0);
  EXPECT_EQ(buffer->AddRef(), 2u);
  EXPECT_EQ(buffer->Release(), 1u);
  EXPECT_EQ(buffer->Release(), 0u);
  EXPECT_EQ(D3DXCreateBuffer(4, nullptr), D3DERR_INVALIDCALL);
}

}  // namespace
