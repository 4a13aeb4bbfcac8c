// Calls what the game programs import from libScenelith.so, through the
// shared library alone.
#include <gtest/gtest.h>

#include "scene3d/scenelith.h"

namespace {

TEST(ScenelithImports, MarkerExportsResolveThroughTheLibrary) {
  EXPECT_EQ(fnScenelith(), 42);
  EXPECT_EQ(nScenelith, 0);
}

}  // namespace
