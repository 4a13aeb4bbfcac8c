// The planet tile map on the recording device: the control type a screen
// definition names, building and reusing the tile grid, picking, overlays,
// the cursor and the camera fit.
#include "ui/screens/planet/planet_map.h"

#include <gtest/gtest.h>

#include "ui/framework/edit_fields.h"

namespace {

TEST(PlanetMapTest, ScreensPlaceItAsMapWindow) {
  MWinEditFields group;
  RegisterPlanetMapType(group);
  const EFCustomType* type = group.FindCustomTypeByName("MapWindow");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type, group.FindCustomType(10000));
}

}  // namespace
