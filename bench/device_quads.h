// What the device benchmarks share: the pre-transformed, lit and textured
// vertex their quads are made of, and the read-back that waits for the
// drawing, so a time is the GPU's too.
#pragma once

#include <vector>

#include "render9/d3dx9.h"
#include "render9/test_hooks.h"

namespace qvbench {

struct TexturedVertex {
  float x, y, z, rhw;
  D3DCOLOR colour;
  float u, v;
};
constexpr DWORD kTexturedFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

inline void Finish(IDirect3DDevice9* device) {
  std::vector<DWORD> pixels;
  r9::test::ReadBackBuffer(device, &pixels, nullptr, nullptr);
}

}  // namespace qvbench
