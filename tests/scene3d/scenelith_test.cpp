/*
 * Pins the library's marker values and that assignment returns its target.
 */
#include <gtest/gtest.h>

#include "scene3d/scenelith.h"

namespace {

TEST(ScenelithLibrary, MarkerExports) {
  EXPECT_EQ(fnScenelith(), 42);
  EXPECT_EQ(nScenelith, 0);
  CScenelith a;
  CScenelith b;
  EXPECT_EQ(&(a = b), &a);
}

}  // namespace
