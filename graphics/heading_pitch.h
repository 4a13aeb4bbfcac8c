// The heading and pitch of the line between two points, as the ship turns,
// the weapon fire and the beams aim: yaw is measured in the x-z plane from
// +x toward +z, in [0, 2π); pitch is the climb above that plane.
#pragma once

#include "render9/d3dx9math.h"

// Yaw and pitch of to - from. A line shorter than 0.0001 along x is taken
// as straight along z (3π/2 toward -z or when z is 0 too, π/2 toward +z);
// equal points give pitch 0.
void HeadingPitchTo(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float& yaw, float& pitch);
