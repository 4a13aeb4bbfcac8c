// Names and descriptions of result codes, for logs and error boxes.
#pragma once

#include "render9/d3d9types.h"

// The code's name ("D3DERR_DEVICELOST"), or "Unknown".
const char* DXGetErrorString(HRESULT hr);
// A sentence saying what the code means, or "Unknown".
const char* DXGetErrorDescription(HRESULT hr);
