// The fleet graphic: ships in their formation slots, scaling, bobbing and
// its level-of-detail stop, colours.
#include "graphics/fleet_graphic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics_test_support.h"
#include "scene3d/camera.h"
#include "tests/support/test_support.h"

namespace {

class FleetGraphicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_.Open());
    const std::string header = "[VASTRIM2FLEETFORMATION]\n";
    // Three ships get this vee, with the lead at the origin and the wings 40 to each side and 40
    // back; two ships get the ranks below, side by side.
    folders_.WriteFile("f/std_vee_3.fleet", header + "3\n1 0 0 0 0 0\n2 -40 0 -40 0 0\n3 40 0 -40 0 0\n");
    folders_.WriteFile("f/default_ranks_2.fleet", header + "2\n1 -40 0 0 0 0\n2 40 0 0 0 0\n");
    FileRegistry registry;
    registry.RegisterFiles((folders_.Root() + "/f/*.fleet").c_str(), 1, 0);
    // SetShips loads its formation by way of this registry, so it has to be filled before a test
    // calls it.
    SetFleetFormationRegistry(registry);
  }
  void TearDown() override {
    g_FleetFormationRegistry = FileRegistry();
    scene_.Close();
  }
  static D3DXMATRIX Local(ISceneNode* node) {
    D3DXMATRIX m;
    node->GetLocalMatrix(&m);
    return m;
  }

  qvtest::TempFolders folders_;
  graphics_test::RecordingScene scene_;
};

TEST_F(FleetGraphicTest, OneShipUnscaledMoreShipsScaledInTheirSlots) {
  for (int ships = 0; ships <= 3; ++ships) {
    SCOPED_TRACE(ships);
    // The test holds one reference to the graphic and drops it at the end of each round. The nodes
    // become the graphic's children and are not released here.
    auto* graphic = new CFleetGraphic();
    graphic->AddRef();
    graphic->Init(scene_.scene);
    CSceneNode* nodes[3] = {};
    for (int i = 0; i < ships; ++i) nodes[i] = new CSceneNode();
    graphic->SetShips(nodes[0], nodes[1], nodes[2]);
    EXPECT_EQ(graphic->GetChildCount(), ships);
    if (ships == 0) {
      EXPECT_EQ(graphic->GetLeadShip(), nullptr);
    } else {
      EXPECT_EQ(graphic->GetLeadShip(), nodes[0]);
      EXPECT_EQ(graphic->Formation()->GetType(), ships == 1 ? 1 : ships == 2 ? 7 : 2);
      EXPECT_FLOAT_EQ(Local(nodes[0])._11, ships == 1 ? 1.0f : 0.7f);
      // Slot positions at a quarter of the file's.
      if (ships == 2) {
        // The second slot's x of 40 in the file becomes 40 × 0.25 = 10.
        EXPECT_FLOAT_EQ(Local(nodes[1])._41, 10.0f);
      }
    }
    graphic->Release();
  }
}

TEST_F(FleetGraphicTest, BobbingStopsBeyondTheDetailDistance) {
  auto* graphic = new CFleetGraphic();
  graphic->AddRef();
  graphic->Init(scene_.scene);
  auto* ship = new CSceneNode();
  graphic->SetShips(ship, nullptr, nullptr);
  ICamera* camera = scene_.scene->GetCamera();
  ASSERT_NE(camera, nullptr);
  camera->SetDistanceRange(1.0f, 100000.0f);
  camera->SetDistance(5000.0f, true);  // beyond 4 × 248 + 200
  // The limit works out at 1192, so at 5000 Update must leave the ship at this height, while the
  // later 500 lies within the limit and lets it move.
  const float y = Local(ship)._42;
  graphic->Update(0.7f);
  EXPECT_EQ(Local(ship)._42, y);
  camera->SetDistance(500.0f, true);
  graphic->Update(0.7f);
  // The bob stays within half a unit of zero, up or down.
  EXPECT_LE(std::fabs(Local(ship)._42), 0.5f);
  EXPECT_NE(Local(ship)._42, y);
  // Hidden: the clock stops too.
  const float time = graphic->Time();
  graphic->SetHidden(true);
  graphic->Update(1.0f);
  EXPECT_EQ(graphic->Time(), time);

  D3DXCOLOR colour(0.5f, 0.5f, 0.5f, 1.0f);
  EXPECT_EQ(graphic->SetColor(2, &colour), S_OK);
  // Colour indices run from 0 to 2. SetColor tells a bad index from a null colour by its result
  // code, while GetColor answers a bad index with null.
  EXPECT_EQ(graphic->SetColor(3, &colour), E_INVALIDARG);
  EXPECT_EQ(graphic->SetColor(0, nullptr), E_POINTER);
  D3DXCOLOR out;
  EXPECT_EQ(graphic->GetColor(2, &out)->r, 0.5f);
  EXPECT_EQ(graphic->GetColor(3, &out), nullptr);
  EXPECT_EQ(graphic->GetColorCount(), 3);
  graphic->Release();
}

}  // namespace
