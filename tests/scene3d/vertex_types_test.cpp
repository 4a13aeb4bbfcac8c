/*
 * Pins the vertex layouts that the device reads through their FVF codes, the packing of float
 * colours into 0xAARRGGBB, and what each setter writes.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "scene3d/vertex_types.h"

namespace {

TEST(VertexTypes, FormatsAndPacking) {
  EXPECT_EQ(UNLITVERTEX::FVF, 0x152u);
  EXPECT_EQ(LITVERTEX::FVF, 0x142u);
  EXPECT_EQ(LITCOLOREDVERTEX::FVF, 0x42u);
  EXPECT_EQ(VERTEX2D::FVF, 0x144u);
  // Position and normal take 12 bytes each, hence 24. Below, 16 is a position plus a packed
  // colour, then four floats.
  EXPECT_EQ(offsetof(UNLITVERTEX, color), 24u);
  EXPECT_EQ(offsetof(LITVERTEX, u), 16u);
  EXPECT_EQ(offsetof(VERTEX2D, color), 16u);
}

TEST(VertexTypes, ColourPackingTable) {
  const struct {
    D3DXCOLOR colour;
    D3DCOLOR packed;
  } cases[] = {
      {{1.0f, 0.5f, 0.0f, 2.0f}, 0xFFFF8000u},
      {{-0.5f, 1.0f, 0.0f, 1.0f}, 0xFF00FF00u},
      {{0.2f, 0.2f, 0.2f, 0.0f}, 0x00333333u},
  };
  for (const auto& c : cases) {
    LITCOLOREDVERTEX v{};
    v.Set(D3DXVECTOR3(1, 2, 3), c.colour);
    EXPECT_EQ(v.color, c.packed);
    EXPECT_EQ(v.z, 3.0f);
  }
}

TEST(VertexTypes, Setters) {
  UNLITVERTEX u{};
  u.Set(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(0, 0, 1), D3DXCOLOR(1, 1, 1, 1), D3DXVECTOR2(0.25f, 0.75f));
  EXPECT_EQ(u.nz, 1.0f);
  EXPECT_EQ(u.color, 0xFFFFFFFFu);
  EXPECT_EQ(u.v, 0.75f);
  LITVERTEX l{};
  l.Set(D3DXVECTOR3(4, 5, 6), D3DXCOLOR(0, 0, 1, 1), D3DXVECTOR2(1, 0));
  EXPECT_EQ(l.color, 0xFF0000FFu);
  EXPECT_EQ(l.u, 1.0f);

  VERTEX2D v{};
  v.Set(1, 2, 0.5f, 1, 0x11223344u, 3, 4);
  EXPECT_EQ(v.z, 0.5f);
  v.Set(D3DXVECTOR2(7, 8), 0.5f, D3DXCOLOR(0, 0, 0, 1), D3DXVECTOR2(0, 1));
  EXPECT_EQ(v.z, 0.0f);  // the point form always writes z = 0
  EXPECT_EQ(v.rhw, 0.5f);
  EXPECT_EQ(v.color, 0xFF000000u);
  // Changes only the texture coordinates; x keeps its 7.
  v.SetUV(D3DXVECTOR2(0.5f, 0.25f));
  EXPECT_EQ(v.u, 0.5f);
  EXPECT_EQ(v.x, 7.0f);
  VERTEX2D copy{};
  copy = v;
  EXPECT_EQ(copy.v, 0.25f);
}

}  // namespace
