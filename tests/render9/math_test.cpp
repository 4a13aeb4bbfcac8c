// Row-vector, left-handed math: the cases where a sign, an order or a
// degenerate input would go wrong.
#include <gtest/gtest.h>

#include <cmath>

#include "render9/d3dx9math.h"
#include "render9/d3dx9mesh.h"

namespace {

// Checks the math functions against small inputs whose results can be worked out by hand. Each
// test builds its own matrices and vectors and shares no state with the others, so they can run in
// any order. Where rounding is expected, results are compared within an absolute tolerance, here
// per component. Exact comparison is kept for packed colours, bounding boxes and outputs that a
// refused call has to leave alone.
void ExpectNear(const D3DXVECTOR3& v, float x, float y, float z, float tolerance = 1e-4f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

// With near 1 and far 101, perspective depth is (1.01 * z - 1.01) / z, so z = 5 gives 4.04 / 5 =
// 0.808, far from linear. The orthographic depth is linear: (51 - 1) / 100 = 0.5.
TEST(Math, ProjectionsMapNearAndFarToZeroAndOne) {
  D3DXMATRIX perspective, ortho;
  D3DXMatrixPerspectiveFovLH(&perspective, D3DX_PI / 2, 2.0f, 1.0f, 101.0f);
  D3DXMatrixOrthoLH(&ortho, 200.0f, 100.0f, 1.0f, 101.0f);
  struct Case {
    const D3DXMATRIX* m;
    D3DXVECTOR3 in;
    D3DXVECTOR3 out;
  } cases[] = {
      {&perspective, {0, 0, 1}, {0, 0, 0}},
      {&perspective, {0, 0, 101}, {0, 0, 1}},
      // fov 90 degrees: y = z is the top edge; aspect 2 halves x.
      {&perspective, {10, 5, 5}, {1, 1, 0.808f}},
      {&ortho, {100, -50, 1}, {1, -1, 0}},
      {&ortho, {0, 0, 51}, {0, 0, 0.5f}},
  };
  // TransformCoord divides by w, which is what turns the perspective results into the 0 to 1
  // depths expected here.
  for (const Case& c : cases) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &c.in, c.m);
    ExpectNear(out, c.out.x, c.out.y, c.out.z);
  }
}

TEST(Math, LookAtIsLeftHandedAndRotationsTurnTheDesignsWay) {
  D3DXMATRIX view;
  const D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXVECTOR3 out, p(1, 2, 0);
  D3DXVec3TransformCoord(&out, &p, &view);
  // The eye stands at z -10 looking along +z, so the view only adds 10 to z; a right-handed view
  // would give -10.
  ExpectNear(out, 1, 2, 10);  // +x stays right, the target lies at +z

  D3DXMATRIX rx, ry, rz, ypr, product;
  const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0);
  D3DXMatrixRotationY(&ry, D3DX_PI / 2);
  D3DXVec3TransformNormal(&out, &x, &ry);
  // A positive turn about y takes +x to -z, and the turn about x below takes +y to +z. A
  // transposed matrix would flip both signs.
  ExpectNear(out, 0, 0, -1);
  D3DXMatrixRotationX(&rx, D3DX_PI / 2);
  D3DXVec3TransformNormal(&out, &y, &rx);
  ExpectNear(out, 0, 0, 1);
  // Yaw-pitch-roll is roll, then pitch, then yaw.
  D3DXMatrixRotationZ(&rz, 0.3f);
  D3DXMatrixRotationX(&rx, 0.2f);
  D3DXMatrixRotationY(&ry, 0.1f);
  D3DXMatrixRotationYawPitchRoll(&ypr, 0.1f, 0.2f, 0.3f);
  // Row vectors multiply from the left, so the leftmost factor acts first. The three angles
  // differ, so a swapped order or argument shows up in the elements.
  product = rz * rx * ry;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(ypr.m[r][c], product.m[r][c], 1e-5f);
  // A quaternion's matrix agrees with the axis rotation.
  D3DXQUATERNION q;
  D3DXMATRIX fromQ;
  // The quaternion holds half the angle, (sin 0.35, 0, 0, cos 0.35), yet its matrix must turn by
  // the full 0.7.
  D3DXQuaternionRotationAxis(&q, &x, 0.7f);
  D3DXMatrixRotationQuaternion(&fromQ, &q);
  D3DXMatrixRotationX(&rx, 0.7f);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(fromQ.m[r][c], rx.m[r][c], 1e-5f);
}

TEST(Math, InverseUndoesAndASingularMatrixGivesNull) {
  D3DXMATRIX m, inverse, product, translation, rotation;
  D3DXMatrixTranslation(&translation, 3, -2, 5);
  D3DXMatrixRotationYawPitchRoll(&rotation, 0.4f, 0.5f, 0.6f);
  // Rotate first, then move. Neither step changes volume, hence the determinant of 1 below.
  m = rotation * translation;
  float determinant = 0;
  ASSERT_EQ(D3DXMatrixInverse(&inverse, &determinant, &m), &inverse);
  EXPECT_NEAR(determinant, 1.0f, 1e-5f);
  product = m * inverse;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f);

  D3DXMATRIX flat, untouched;
  // Scaling y by 0 flattens space, so the determinant is 0 and no inverse exists.
  D3DXMatrixScaling(&flat, 1, 0, 1);
  D3DXMatrixIdentity(&untouched);
  D3DXMATRIX out = untouched;
  // The failed call still writes the determinant, which held about 1 from the first inverse, but
  // leaves the output matrix as it was.
  EXPECT_EQ(D3DXMatrixInverse(&out, &determinant, &flat), nullptr);
  EXPECT_EQ(determinant, 0.0f);
  EXPECT_TRUE(out == untouched);
}

TEST(Math, SlerpHitsItsEndpointsAndTakesTheShortArc) {
  D3DXQUATERNION a, b, out;
  const D3DXVECTOR3 axis(0, 1, 0);
  D3DXQuaternionRotationAxis(&a, &axis, 0.2f);
  D3DXQuaternionRotationAxis(&b, &axis, 1.4f);
  D3DXQuaternionSlerp(&out, &a, &b, 0.0f);
  EXPECT_NEAR(out.y, a.y, 1e-6f);
  EXPECT_NEAR(out.w, a.w, 1e-6f);
  D3DXQuaternionSlerp(&out, &a, &b, 1.0f);
  EXPECT_NEAR(out.y, b.y, 1e-6f);
  EXPECT_NEAR(out.w, b.w, 1e-6f);
  // Both rotations share an axis, so halfway is the mean angle: (0.2 + 1.4) / 2 = 0.8.
  D3DXQuaternionSlerp(&out, &a, &b, 0.5f);
  D3DXQUATERNION mid;
  D3DXQuaternionRotationAxis(&mid, &axis, 0.8f);
  EXPECT_NEAR(out.y, mid.y, 1e-5f);
  EXPECT_NEAR(out.w, mid.w, 1e-5f);
  // The same rotation written negated: halfway is still the middle angle.
  const D3DXQUATERNION negB(-b.x, -b.y, -b.z, -b.w);
  D3DXQuaternionSlerp(&out, &a, &negB, 0.5f);
  // q and -q are the same rotation, so only the size of y is compared. The short arc gives sin
  // 0.4, about 0.39; the long way round would give about 0.92.
  EXPECT_NEAR(std::fabs(out.y), mid.y, 1e-5f);
}

TEST(Math, PlanesFromPointsAndTheirIntersections) {
  const D3DXVECTOR3 p1(0, 2, 0), p2(0, 2, 1), p3(1, 2, 0);
  D3DXPLANE plane;
  D3DXPlaneFromPoints(&plane, &p1, &p2, &p3);
  EXPECT_NEAR(plane.b, 1.0f, 1e-6f);  // (p2 - p1) x (p3 - p1) points up
  // d is minus the normal's dot product with a point of the plane: -(1 * 2) = -2.
  EXPECT_NEAR(plane.d, -2.0f, 1e-6f);
  D3DXVECTOR3 hit;
  const D3DXVECTOR3 from(3, 10, 4), to(3, 0, 4);
  ASSERT_EQ(D3DXPlaneIntersectLine(&hit, &plane, &from, &to), &hit);
  ExpectNear(hit, 3, 2, 4);
  const D3DXVECTOR3 along1(0, 5, 0), along2(7, 5, 1);
  // This line runs along (7, 0, 1), at right angles to the normal, so it never meets the plane and
  // there is no point to return.
  EXPECT_EQ(D3DXPlaneIntersectLine(&hit, &plane, &along1, &along2), nullptr);
}

TEST(Math, ProjectAndUnprojectRoundTrip) {
  D3DXMATRIX world, view, projection;
  D3DXMatrixRotationY(&world, 0.3f);
  const D3DXVECTOR3 eye(5, 4, -20), at(0, 0, 0), up(0, 1, 0);
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 4.0f / 3.0f, 1.0f, 100.0f);
  const D3DVIEWPORT9 viewport{10, 20, 640, 480, 0.0f, 1.0f};
  const D3DXVECTOR3 point(1.5f, -2.0f, 3.0f);
  D3DXVECTOR3 screen, back;
  D3DXVec3Project(&screen, &point, &viewport, &projection, &view, &world);
  EXPECT_GT(screen.x, 10.0f);
  EXPECT_LT(screen.y, 500.0f);
  ASSERT_NE(D3DXVec3Unproject(&back, &screen, &viewport, &projection, &view, &world), nullptr);
  // The way back inverts the combined matrix and divides by w again, which adds rounding, so the
  // tolerance is wider than the default.
  ExpectNear(back, point.x, point.y, point.z, 2e-3f);
  // The centre of the view lands on the viewport's centre, y down.
  D3DXVec3Project(&screen, &at, &viewport, &projection, &view, nullptr);
  // Half of 640 and of 480 are added to the viewport's origin of (10, 20). A null world matrix
  // counts as identity.
  EXPECT_NEAR(screen.x, 10 + 320, 1e-3f);
  EXPECT_NEAR(screen.y, 20 + 240, 1e-3f);
}

TEST(Math, StridedArraysReadAndWriteAtTheirStrides) {
  struct Vertex {
    D3DXVECTOR3 p;
    float pad;
  };
  Vertex in[3] = {{{1, 0, 0}, 9}, {{0, 1, 0}, 9}, {{0, 0, 1}, 9}};
  // The position sits between other fields and the struct is 24 bytes against 16 for the input, so
  // mixing up the two strides or assuming packed vectors shows in the results.
  struct Out {
    float marker;
    D3DXVECTOR3 p;
    float pad[2];
  } out[3] = {};
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, 10, 20, 30);
  D3DXVec3TransformCoordArray(&out[0].p, sizeof(Out), &in[0].p, sizeof(Vertex), &m, 3);
  ExpectNear(out[2].p, 10, 20, 31);
  // The output array starts zeroed, so a write that strays from the position fields would show up
  // here.
  EXPECT_EQ(out[1].marker, 0.0f);
  EXPECT_EQ(out[1].pad[0], 0.0f);
  D3DXVec3TransformNormalArray(&out[0].p, sizeof(Out), &in[0].p, sizeof(Vertex), &m, 3);
  ExpectNear(out[1].p, 0, 1, 0);  // no translation for directions

  // The 2D form divides by w, as the texture-matrix code relies on.
  D3DXVECTOR2 uv[2] = {{0, 1}, {1, 0}};
  D3DXMATRIX scale;
  D3DXMatrixScaling(&scale, 2, 3, 1);
  scale._44 = 2;
  // Source and destination are the same array. With w = 2, (0, 1) becomes y = 3 / 2 = 1.5 and (1,
  // 0) becomes x = 2 / 2 = 1.
  D3DXVec2TransformCoordArray(uv, sizeof(D3DXVECTOR2), uv, sizeof(D3DXVECTOR2), &scale, 2);
  EXPECT_FLOAT_EQ(uv[0].y, 1.5f);
  EXPECT_FLOAT_EQ(uv[1].x, 1.0f);
}

TEST(Math, MatrixStackRefusesToPopItsLastEntry) {
  ID3DXMatrixStack* stack = nullptr;
  ASSERT_EQ(D3DXCreateMatrixStack(0, &stack), S_OK);
  EXPECT_TRUE(D3DXMatrixIsIdentity(stack->GetTop()));
  D3DXMATRIX t, r;
  D3DXMatrixTranslation(&t, 1, 2, 3);
  D3DXMatrixRotationZ(&r, 0.5f);
  EXPECT_EQ(stack->Push(), S_OK);
  stack->LoadMatrix(&t);
  // The local form multiplies on the left of the top entry; the plain form would give t × r and
  // move before rotating.
  stack->MultMatrixLocal(&r);  // r × t: rotate, then move
  EXPECT_TRUE(*stack->GetTop() == r * t);
  EXPECT_EQ(stack->Pop(), S_OK);
  EXPECT_TRUE(D3DXMatrixIsIdentity(stack->GetTop()));
  // The first pop used up the one push, so this one is refused and the identity at the bottom
  // stays readable.
  EXPECT_EQ(stack->Pop(), D3DERR_INVALIDCALL);
  EXPECT_TRUE(D3DXMatrixIsIdentity(stack->GetTop()));
  EXPECT_EQ(stack->Release(), 0u);
}

// Channels are clamped to 0..1, scaled by 255 and rounded: 0.5 gives 128 (0x80), 0.25 gives 64
// (0x40), 2 gives 255 and -1 gives 0. Alpha lands in the top byte, though it comes last in the
// colour.
TEST(Math, ColourPacking) {
  struct Case {
    D3DXCOLOR colour;
    D3DCOLOR packed;
  } cases[] = {
      {{1.0f, 0.5f, 0.0f, 2.0f}, 0xFFFF8000u},
      {{-1.0f, 1.0f, 0.25f, 0.0f}, 0x0000FF40u},
      // NaN packs as 0 instead of reaching an undefined conversion.
      {{std::nanf(""), 1.0f, std::nanf(""), std::nanf("")}, 0x0000FF00u},
  };
  for (const Case& c : cases) EXPECT_EQ(static_cast<D3DCOLOR>(c.colour), c.packed);
  EXPECT_EQ(static_cast<D3DCOLOR>(D3DXCOLOR(0x80336699u)), 0x80336699u);
}

TEST(Math, BoundingBoxOfStridedPositions) {
  const float data[] = {1, 2, 3, 99, -1, 5, 0, 99, 4, -6, 2, 99};  // stride of 16 bytes
  const auto* first = reinterpret_cast<const D3DXVECTOR3*>(data);
  // Starting at 7 shows that the call sets both corners outright: merging with old values would
  // leave 7 in the upper one.
  D3DXVECTOR3 lo(7, 7, 7), hi(7, 7, 7);
  EXPECT_EQ(D3DXComputeBoundingBox(first, 3, 16, &lo, &hi), S_OK);
  // Each component is taken on its own: x and z come from the second point, y from the third.
  EXPECT_EQ(lo, D3DXVECTOR3(-1, -6, 0));
  EXPECT_EQ(hi, D3DXVECTOR3(4, 5, 3));
  EXPECT_EQ(D3DXComputeBoundingBox(first, 1, 16, &lo, &hi), S_OK);
  EXPECT_EQ(lo, D3DXVECTOR3(1, 2, 3));
  EXPECT_EQ(hi, D3DXVECTOR3(1, 2, 3));
  // Refusals leave the outputs alone.
  for (DWORD count : {0u, 3u}) {
    lo = hi = D3DXVECTOR3(7, 7, 7);
    // A count of 0 goes with a valid pointer and a count of 3 with a null one, so each refusal has
    // a single cause.
    EXPECT_EQ(D3DXComputeBoundingBox(count == 0 ? first : nullptr, count, 16, &lo, &hi), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXComputeBoundingBox(first, count, 16, nullptr, &hi), D3DERR_INVALIDCALL);
    EXPECT_EQ(lo, D3DXVECTOR3(7, 7, 7));
    EXPECT_EQ(hi, D3DXVECTOR3(7, 7, 7));
  }
}

}  // namespace
