/*
 * Does element-by-element arithmetic on triples. Apart from Divided, each operation changes its
 * own object first and copies it to out last, so out may be that same object.
 */
#include "data/value_triples.h"

#include "platform/safeguards.h"

void Int3::Assign(const Int3& source, Int3& out) {
  for (int i = 0; i < 3; ++i) v[i] = source.v[i];
  out = *this;
}

void Int3::Fill(LONG value, Int3& out) {
  for (int i = 0; i < 3; ++i) v[i] = value;
  out = *this;
}

void Vector3::AddAssign(const Vector3& other, Vector3& out) {
  for (int i = 0; i < 3; ++i) v[i] += other.v[i];
  out = *this;
}

void Vector3::AddScalar(float value, Vector3& out) {
  for (int i = 0; i < 3; ++i) v[i] += value;
  out = *this;
}

void Vector3::SubtractScalar(float value, Vector3& out) {
  for (int i = 0; i < 3; ++i) v[i] -= value;
  out = *this;
}

// Dividing {8, 4, 2} by 4 multiplies each value by 0.25 and leaves {2, 1, 0.5}.
void Vector3::DivideAssign(float value, Vector3& out) {
  const float reciprocal = 1.0f / value;
  for (int i = 0; i < 3; ++i) v[i] *= reciprocal;
  out = *this;
}

void Vector3::Divided(float value, Vector3& out) const {
  const float reciprocal = 1.0f / value;
  Vector3 result;
  for (int i = 0; i < 3; ++i) result.v[i] = v[i] * reciprocal;
  out = result;
}
