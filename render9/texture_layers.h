// Our own usage flag beside Direct3D's, for volume textures whose slices
// are pictures of one size sampled one at a time (a texture array),
// filtered within a slice and never across slices, the slice chosen by the
// whole number of the third coordinate. A shader reads it through a
// sampler2DArray. Each mip level halves the width and height and keeps
// every slice (a volume's levels halve the depth too), so a slice's levels
// are the levels of the picture it holds. Same thread rules as any
// resource.
#pragma once

#include "render9/d3d9types.h"

constexpr DWORD R9USAGE_TEXTURELAYERS = 0x40000000;
