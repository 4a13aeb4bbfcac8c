// Geometry and colour records of the window system: float rectangles,
// colours and colour pairs, a latched position, packed-colour unpacking.
// Plain values; no state, no threads rule beyond the caller's.
#pragma once

#include "platform/win_types.h"

struct FloatRect {
  float left = 0, top = 0, right = 0, bottom = 0;

  void Set(float l, float t, float r, float b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void SetFromRect(const RECT& rc) {
    Set(static_cast<float>(rc.left), static_cast<float>(rc.top), static_cast<float>(rc.right),
        static_cast<float>(rc.bottom));
  }
  // Truncates each value.
  RECT ToRect() const {
    RECT rc;
    rc.left = static_cast<LONG>(left);
    rc.top = static_cast<LONG>(top);
    rc.right = static_cast<LONG>(right);
    rc.bottom = static_cast<LONG>(bottom);
    return rc;
  }
  void CopyFrom(const FloatRect& other) { *this = other; }
  void Offset(float dx, float dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
};

struct FloatColor {
  float red = 0, green = 0, blue = 0, alpha = 0;
  void Set(float r, float g, float b, float a) {
    red = r;
    green = g;
    blue = b;
    alpha = a;
  }
};

struct TwoColor {
  FloatColor first;
  FloatColor second;
  void SetFirst(float r, float g, float b, float a) { first.Set(r, g, b, a); }
  void SetSecond(float r, float g, float b, float a) { second.Set(r, g, b, a); }
};

// A position whose current value can be latched into a saved copy.
struct LatchedPosition {
  float x = 0, y = 0, z = 0;
  float savedX = 0, savedY = 0, savedZ = 0;
};
struct Position3 {
  float x, y, z;
};
Position3 LatchPosition(LatchedPosition& position);

// r = bits 16-23, g = bits 8-15, b = bits 0-7, a = bits 24-31.
void UnpackColor(DWORD argb, unsigned char& r, unsigned char& g, unsigned char& b, unsigned char& a);
void UnpackColor(DWORD argb, unsigned char& a);
