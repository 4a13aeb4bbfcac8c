// The planet image made with the GL device: its tiles are scratch textures
// coloured on the CPU, so it must match the recording device's image (the
// same golden) exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "golden.h"
#include "planet_image_support.h"
#include "render9/gl_device.h"
#include "scene3d/resource_manager.h"

namespace {

TEST(PlanetImageGl, MatchesTheGolden) {
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(r9::CreateHeadlessDevice(64, 64, &device), S_OK)
      << "no EGL surfaceless display with a GL 3.3 core context";
  std::vector<std::uint32_t> pixels;
  ASSERT_EQ(graphics_test::DrawPlanetImage(device, pixels), S_OK);
  device->Release();
  const std::vector<DWORD> argb(pixels.begin(), pixels.end());
  EXPECT_TRUE(qvtest::MatchesGolden("graphics", "planet_image", argb, 256, 128, qvtest::kExact));
}

}  // namespace
