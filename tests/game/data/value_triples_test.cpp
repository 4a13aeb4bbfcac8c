/*
 * Checks that the operations changing a triple also hand the new value back through their last
 * parameter.
 */
#include "data/value_triples.h"

#include <gtest/gtest.h>

TEST(ValueTriples, Int3AssignAndFillReturnTheNewValue) {
  Int3 a, b, out;
  b.v[0] = 1;
  b.v[1] = -2;
  b.v[2] = 3;
  a.Assign(b, out);
  EXPECT_EQ(a.v[1], -2);
  EXPECT_EQ(out.v[2], 3);
  a.Fill(7, out);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(a.v[i], 7);
    EXPECT_EQ(out.v[i], 7);
  }
}

TEST(ValueTriples, Vector3ArithmeticByClass) {
  Vector3 a, b, out;
  a.v[0] = 1.0f;
  a.v[1] = 2.0f;
  a.v[2] = 3.0f;
  b.v[0] = 0.5f;
  // b.v[1] is left unset; the middle sum of 2.0 relies on a new Vector3 starting at zero.
  b.v[2] = -1.0f;
  a.AddAssign(b, out);
  EXPECT_FLOAT_EQ(out.v[0], 1.5f);
  EXPECT_FLOAT_EQ(out.v[1], 2.0f);
  EXPECT_FLOAT_EQ(out.v[2], 2.0f);
  a.AddScalar(1.0f, out);
  a.SubtractScalar(0.5f, out);
  EXPECT_FLOAT_EQ(a.v[0], 2.0f);
  EXPECT_FLOAT_EQ(out.v[2], 2.5f);

  // Divided leaves its object alone; DivideAssign changes it. Both multiply by
  // the reciprocal, so the results are bit-equal to x * (1 / 3).
  Vector3 third;
  // At this point a holds 2, 2.5 and 2.5, the values the exact comparisons below start from.
  a.Divided(3.0f, third);
  EXPECT_FLOAT_EQ(a.v[0], 2.0f);
  const float r = 1.0f / 3.0f;
  EXPECT_EQ(third.v[1], 2.5f * r);
  a.DivideAssign(3.0f, out);
  EXPECT_EQ(a.v[0], 2.0f * r);
  EXPECT_EQ(out.v[2], 2.5f * r);
}
