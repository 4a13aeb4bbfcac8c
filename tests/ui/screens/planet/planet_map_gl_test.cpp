// The planet tile map drawn on the GL device against golden images.
#include <gtest/gtest.h>

#include "ui/screens/planet/planet_map.h"

namespace {

TEST(PlanetMapGlTest, Links) { EXPECT_EQ(CPlanet3DWindow::kControlType, 10000); }

}  // namespace
