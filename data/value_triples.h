// Int3 and Vector3: one combat value per weapon class 0, 1 and 2.
//
// Attack and defence come in threes (mass driver / armour, beam / shields,
// missile / point defence). Battle resolution, starbase assistance and the
// battle and fleet windows carry them in these two small value types.
// Plain values: no ownership, no locking; any thread may use its own copies.
// Dividing by 0 is not guarded: callers divide only by non-zero counts.
#pragma once

#include "platform/win_types.h"

struct Int3 {
  LONG v[3] = {0, 0, 0};

  // Copies the source's three values into this; out receives the new value.
  void Assign(const Int3& source, Int3& out);
  // Sets all three values; out receives the new value.
  void Fill(LONG value, Int3& out);
};

struct Vector3 {
  float v[3] = {0.0f, 0.0f, 0.0f};

  // Each operation that changes this hands a copy of the new value to out.
  void AddAssign(const Vector3& other, Vector3& out);
  void AddScalar(float value, Vector3& out);
  void SubtractScalar(float value, Vector3& out);
  // Multiplies by the reciprocal, computed once, as the battle code expects
  // (a / b and a * (1 / b) can differ in the last bit).
  void DivideAssign(float value, Vector3& out);
  // This times 1 / value, this left unchanged.
  void Divided(float value, Vector3& out) const;
};
