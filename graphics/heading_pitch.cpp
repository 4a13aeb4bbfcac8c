/*
 * Turns the offset between two points into a yaw from the arctangent of z over x and a pitch from
 * the arcsine of height over length.
 */
#include "graphics/heading_pitch.h"

#include <algorithm>
#include <cmath>

#include "platform/safeguards.h"

void HeadingPitchTo(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float& yaw, float& pitch) {
  const D3DXVECTOR3 d = to - from;
  constexpr float kTwoPi = 2.0f * D3DX_PI;
  if (std::fabs(d.x) >= 0.0001f) {
    // atan only covers −π/2 to π/2, so the signs choose the quadrant: d = (−1, 0, −1) gives π/4 +
    // π = 5π/4.
    yaw = std::atan(d.z / d.x);
    if (d.x < 0.0f)
      yaw += D3DX_PI;
    else if (d.z < 0.0f)
      yaw += kTwoPi;
  } else {
    yaw = d.z > 0.0f ? D3DX_PI / 2.0f : 3.0f * D3DX_PI / 2.0f;
  }
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Rounding can put the ratio a hair past ±1, where asin has no value.
  pitch = length > 0.0f ? std::asin(std::clamp(d.y / length, -1.0f, 1.0f)) : 0.0f;
}
