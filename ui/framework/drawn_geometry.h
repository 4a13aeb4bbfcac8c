// Untextured pre-transformed geometry drawn by the controls that make their
// own shapes (the entry field's highlight, pie bars, pie graphs, dials):
// depth writes and lighting are pushed off and texture addressing clamped
// for the draw, then every state goes back.
//
// Main thread, on the device of the app hooks or the one given.
#pragma once

#include <vector>

#include "platform/win_types.h"
#include "render9/d3d9.h"
#include "ui/framework/primitive_batches.h"

// Draws count primitives of the type from the vertices; E_FAIL without a
// device or vertices.
HRESULT DrawUntexturedPrimitives(IDirect3DDevice9* device, D3DPRIMITIVETYPE type, const Vertex2D* vertices,
                                 UINT count);
inline Vertex2D MakeVertex2D(float x, float y, D3DCOLOR colour) { return Vertex2D{x, y, 0.0f, 1.0f, colour}; }
// Four float components 0..1 (each clamped) as ARGB.
D3DCOLOR PackColour(float red, float green, float blue, float alpha);
