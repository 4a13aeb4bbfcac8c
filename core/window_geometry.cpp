/*
 * Copies a position's current coordinates over its saved ones, and splits packed colours into
 * bytes.
 */
#include "core/window_geometry.h"

// Last: poisons the calls the game must not make.
#include "platform/safeguards.h"

Position3 LatchPosition(LatchedPosition& position) {
  position.savedX = position.x;
  position.savedY = position.y;
  position.savedZ = position.z;
  return Position3{position.x, position.y, position.z};
}

// The cast keeps the low eight bits after each shift: 0x80FF4020 gives r 255, g 64, b 32, a 128.
void UnpackColor(DWORD argb, unsigned char& r, unsigned char& g, unsigned char& b, unsigned char& a) {
  r = static_cast<unsigned char>(argb >> 16);
  g = static_cast<unsigned char>(argb >> 8);
  b = static_cast<unsigned char>(argb);
  a = static_cast<unsigned char>(argb >> 24);
}

void UnpackColor(DWORD argb, unsigned char& a) { a = static_cast<unsigned char>(argb >> 24); }
