// The sector grid: the shared lattice, the line modes and the cells.
#include "graphics/grid.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "graphics_test_support.h"
#include "scene3d/vertex_types.h"

namespace {

using graphics_test::DrawNode;
using graphics_test::Starting;

// Checks how grid cells are placed and drawn by reading the calls a recording device logs. The
// lattice, its buffers and the line mode belong to CGrid as a whole, not to one cell, so what one
// case sets would carry over into the next. Teardown therefore frees the cells, restores the
// default lattice and line mode, and closes the scene last, since that releases the device.
class GridTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scene_.Open()); }
  void TearDown() override {
    ReleaseGridCells(cells_);
    CGrid lattice;  // the default lattice back for the next case
    lattice.SetParams(15, 15, 100, 100, D3DXCOLOR(0.09f, 0.23f, 0.43f, 1.0f));
    CGrid::SetLineMode(false, false);
    scene_.Close();
  }
  graphics_test::RecordingScene scene_;
  std::vector<std::vector<CGrid*>> cells_;
};

// A cell spans 15 tiles of 100 units, 1500 in all, so cell (2, 3) sits at x = 2 × 1500 and z = 3 ×
// 1500. Its lattice has 16 × 16 = 256 vertices and 16 + 16 = 32 lines.
TEST_F(GridTest, CellsArePlacedNamedAndShareOneLattice) {
  CGrid::BuildGridCells(scene_.scene, 3, 4, 15, 100, cells_);
  ASSERT_EQ(cells_.size(), 3u);
  ASSERT_EQ(cells_[2].size(), 4u);
  EXPECT_EQ(CGrid::VertexCount(), 256);
  EXPECT_EQ(CGrid::LineCount(), 32);
  CGrid* cell = cells_[2][3];
  EXPECT_STREQ(cell->GetName(), "Grid_2_3");
  D3DXMATRIX local;
  cell->GetLocalMatrix(&local);
  EXPECT_EQ(D3DXVECTOR3(local._41, local._42, local._43), D3DXVECTOR3(3000, 0, 4500));
  CBoundBox box;
  cell->GetBounds(&box);
  EXPECT_EQ(box.Hi(), D3DXVECTOR3(1500, 0, 1500));
  // Twelve cells, one vertex buffer and one index buffer.
  EXPECT_EQ(Starting(scene_.device->Calls(), "CreateVertexBuffer").size(), 1u);
  EXPECT_EQ(Starting(scene_.device->Calls(), "CreateIndexBuffer").size(), 1u);
  EXPECT_EQ(scene_.scene->GetRoot()->GetChildCount(), 12);
}

// The border's four lines lead the index buffer, so border mode draws from index 0 with a count of
// 4. All-lines mode wins when both are on. The hide flag stops the draw, but GetPolyCount still
// follows the line mode.
TEST_F(GridTest, LineModesAndTheHideFlag) {
  CGrid::BuildGridCells(scene_.scene, 1, 1, 15, 100, cells_);
  CGrid* cell = cells_[0][0];
  struct Case {
    bool allLines, border;
    DWORD flags;
    const char* draw;  // null: no draw
    LONG polys;
  } const cases[] = {
      {false, true, 0, "DrawIndexedPrimitive(LINELIST, 0, 0, 256, 0, 4)", 4},
      {true, false, 0, "DrawIndexedPrimitive(LINELIST, 0, 0, 256, 0, 32)", 32},
      {true, true, 0, "DrawIndexedPrimitive(LINELIST, 0, 0, 256, 0, 32)", 32},
      {false, false, 0, nullptr, 0},
      {true, true, CGrid::kHideGridFlag, nullptr, 32},
  };
  for (const Case& c : cases) {
    CGrid::SetLineMode(c.allLines, c.border);
    scene_.scene->SetRenderFlags(c.flags);
    const auto draws = Starting(DrawNode(scene_, cell), "Draw");
    if (c.draw == nullptr) {
      EXPECT_TRUE(draws.empty()) << c.allLines << c.border << c.flags;
    } else {
      ASSERT_EQ(draws.size(), 1u);
      EXPECT_EQ(draws[0], c.draw);
    }
    EXPECT_EQ(cell->GetPolyCount(), c.polys);
  }
}

TEST_F(GridTest, LatticeVerticesAndIndexOrder) {
  // A non-square lattice: 2 × 1 tiles of 10 × 20 units.
  auto* grid = new CGrid();
  grid->AddRef();
  grid->SetParams(2, 1, 10, 20, D3DXCOLOR(1.0f, 0.5f, 0.0f, 1.0f));
  ASSERT_EQ(grid->CreateBuffers(scene_.scene), S_OK);
  // Two by one tiles need 3 × 2 = 6 vertices and 3 + 2 = 5 lines.
  EXPECT_EQ(CGrid::VertexCount(), 6);
  EXPECT_EQ(CGrid::LineCount(), 5);
  CGrid::SetLineMode(true, true);
  scene_.device->ClearCalls();
  grid->Render(scene_.scene);
  const auto draws = Starting(scene_.device->Calls(), "DrawIndexedPrimitive");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0], "DrawIndexedPrimitive(LINELIST, 0, 0, 6, 0, 5)");
  // This drops the only reference, and with the grid goes the last user of the shared buffers.
  EXPECT_EQ(grid->Release(), 0);
  EXPECT_FALSE(CGrid::BuffersBuilt());
}

TEST_F(GridTest, SharedBuffersAreCountedAndRebuiltFromTheLastParams) {
  CGrid::BuildGridCells(scene_.scene, 2, 1, 15, 100, cells_);
  ASSERT_TRUE(CGrid::BuffersBuilt());
  cells_[0][0]->InvalidateDeviceObjects(scene_.scene);
  EXPECT_TRUE(CGrid::BuffersBuilt());  // the other cell still holds them
  cells_[1][0]->InvalidateDeviceObjects(scene_.scene);
  EXPECT_FALSE(CGrid::BuffersBuilt());
  EXPECT_EQ(scene_.device->LiveResources(), 0u);

  // Set through cell 0 only, while no buffers exist, yet cell 1 must draw it too: 5 × 5 vertices
  // of 16 bytes make the 400 below, and 5 + 5 lines make 10.
  cells_[0][0]->SetParams(4, 4, 100, 100, D3DXCOLOR(1, 1, 1, 1));
  scene_.device->ClearCalls();
  ASSERT_EQ(cells_[0][0]->RestoreDeviceObjects(scene_.scene), S_OK);
  ASSERT_EQ(cells_[1][0]->RestoreDeviceObjects(scene_.scene), S_OK);
  // Both show the lattice of the last SetParams: 25 vertices.
  EXPECT_EQ(Starting(scene_.device->Calls(), "CreateVertexBuffer(400,").size(), 1u);
  CGrid::SetLineMode(true, false);
  EXPECT_EQ(Starting(DrawNode(scene_, cells_[1][0]), "DrawIndexedPrimitive")[0],
            "DrawIndexedPrimitive(LINELIST, 0, 0, 25, 0, 10)");
}

}  // namespace
