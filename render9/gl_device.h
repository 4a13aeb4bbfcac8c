// The GL device: IDirect3DDevice9 drawn with OpenGL 3.3 core through
// libepoxy, into an off-screen back buffer: on an EGL surfaceless display
// (Mesa's llvmpipe in tests and CI), or on the SDL window the window resolver
// gives (render9/window.h), where Present shows the back buffer.
//
// Conventions: row 0 is the top row in uploads, locks, read-backs and files;
// front faces are clockwise; pre-transformed (XYZRHW) vertices sit on
// Direct3D's pixel centres, so quads at pixel - 0.5 map texels 1:1. Depth
// runs 0 to 1. The fixed function is emulated by generated GLSL (see
// ffp_shader.h); fog, stencil and vertex blending are kept in the state
// mirror but not drawn.
#pragma once

#include "render9/d3d9.h"

namespace r9 {

// A device with a width x height back buffer and its own GL context, current
// on the calling thread, which owns the device. Fails with
// D3DERR_NOTAVAILABLE when no EGL display or GL 3.3 core context can be made.
HRESULT CreateHeadlessDevice(UINT width, UINT height, IDirect3DDevice9** device);

}  // namespace r9
