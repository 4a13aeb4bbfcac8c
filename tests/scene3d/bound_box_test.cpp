#include <gtest/gtest.h>

#include "scene3d/bound_box.h"

namespace {

D3DXVECTOR3 V(float x, float y, float z) { return {x, y, z}; }

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

CBoundBox Box(D3DXVECTOR3 lo, D3DXVECTOR3 hi) {
  CBoundBox b;
  b.Set(lo, hi);
  return b;
}

TEST(BoundBox, EmptyFlagAndUnion) {
  CBoundBox box;
  EXPECT_TRUE(box.IsEmpty());
  box.Union(V(1, 2, 3));
  EXPECT_FALSE(box.IsEmpty());
  EXPECT_EQ(box.Lo(), V(1, 2, 3));
  EXPECT_EQ(box.Hi(), V(1, 2, 3));

  // An empty box adds nothing, also to an empty box.
  CBoundBox empty;
  box.Union(empty);
  EXPECT_EQ(box.Hi(), V(1, 2, 3));
  CBoundBox alsoEmpty;
  alsoEmpty.Union(empty);
  EXPECT_TRUE(alsoEmpty.IsEmpty());

  box.Union(Box(V(-1, 5, 0), V(0, 6, 4)));
  EXPECT_EQ(box.Lo(), V(-1, 2, 0));
  EXPECT_EQ(box.Hi(), V(1, 6, 4));
  box.Union(box);  // with itself: unchanged
  EXPECT_EQ(box.Lo(), V(-1, 2, 0));

  // Offset clears the flag even on an empty box.
  box.SetEmpty();
  box.Offset(V(1, 1, 1));
  EXPECT_FALSE(box.IsEmpty());
  EXPECT_EQ(box.Lo(), V(0, 3, 1));
}

TEST(BoundBox, MembersTable) {
  const CBoundBox b = Box(V(0, 0, 0), V(2, 4, 6));
  EXPECT_EQ(b.Mid(), V(1, 2, 3));
  // Range of each axis, and of axes outside 0..2 (answered 0).
  const struct {
    int axis;
    float range;
  } ranges[] = {{0, 2}, {1, 4}, {2, 6}, {-1, 0}, {3, 0}};
  for (const auto& r : ranges) EXPECT_EQ(b.Range(r.axis), r.range) << r.axis;

  D3DXVECTOR3 c[8];
  b.GetCornerPoints(c);
  const D3DXVECTOR3 corners[8] = {V(0, 0, 0), V(2, 0, 0), V(2, 4, 0), V(0, 4, 0),
                                  V(0, 0, 6), V(2, 0, 6), V(2, 4, 6), V(0, 4, 6)};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(c[i], corners[i]) << i;
  D3DXVECTOR3 e[6];
  b.GetAxisEndpoints(e);
  const D3DXVECTOR3 ends[6] = {V(2, 2, 3), V(0, 2, 3), V(1, 4, 3), V(1, 0, 3), V(1, 2, 6), V(1, 2, 0)};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(e[i], ends[i]) << i;

  CBoundBox s = b;
  s.Scale(V(2, 1, -1));
  EXPECT_EQ(s.Lo(), V(-1, 0, 6));  // a negative factor leaves low above high
  EXPECT_EQ(s.Hi(), V(3, 4, 0));
}

TEST(BoundBox, TransformBy) {
  CBoundBox b = Box(V(0, 0, 0), V(2, 1, 0));
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  b.TransformBy(&m);
  EXPECT_EQ(b.Lo(), V(0, 0, 0));
  EXPECT_EQ(b.Hi(), V(2, 1, 0));
  D3DXMatrixRotationZ(&m, D3DX_PI / 2);
  b.TransformBy(&m);
  ExpectNear(b.Lo(), V(-1, 0, 0));
  ExpectNear(b.Hi(), V(0, 2, 0));
  b.TransformBy(nullptr);
  ExpectNear(b.Hi(), V(0, 2, 0));
}

TEST(BoundBox, FreeFunctionsInThePlane) {
  const CBoundBox outer = Box(V(0, 0, 0), V(10, 10, 1));
  const CBoundBox inner = Box(V(2, 2, 0), V(4, 4, 1));
  const struct {
    D3DXVECTOR3 point;
    bool inside;
  } points[] = {{V(0, 5, 99), true}, {V(10, 10, -5), true}, {V(10.01f, 5, 0), false}, {V(5, -0.01f, 0), false}};
  for (const auto& p : points) EXPECT_EQ(ContainsXY(p.point, outer), p.inside);
  EXPECT_TRUE(ContainsXY(inner, outer));
  EXPECT_FALSE(ContainsXY(outer, inner));

  // Only a's corners are tried: a box wholly inside a does not intersect it.
  EXPECT_FALSE(IntersectsXY(outer, inner));
  EXPECT_TRUE(IntersectsXY(inner, outer));

  EXPECT_EQ(ClosestPointInBox(V(-1, 5, 7), outer), V(0, 5, 1));
  EXPECT_EQ(ClosestPointInBoxXY(V(-1, 5, 7), outer), V(0, 5, 7));

  D3DXVECTOR3 offset(9, 9, 9);
  EXPECT_TRUE(CalcOffsetToFitXY(inner, outer, &offset));
  EXPECT_EQ(offset, V(0, 0, 0));
  EXPECT_TRUE(CalcOffsetToFitXY(Box(V(-3, 8, 0), V(1, 12, 0)), outer, &offset));
  EXPECT_EQ(offset, V(3, -2, 0));
  // Wider than the frame: both adjustments apply.
  EXPECT_TRUE(CalcOffsetToFitXY(Box(V(-1, 0, 0), V(12, 1, 0)), outer, &offset));
  EXPECT_EQ(offset, V(-1, 0, 0));
}

}  // namespace
