// Drawing code that changes a device render state for a moment pushes the
// new value and pops it after; the value in force before each push comes
// back in reverse order, however the pieces of drawing code nest. The
// device is the one of the app hooks.
//
// Threads: main thread only (one map shared by every caller).
#pragma once

#include "platform/win_types.h"
#include "render9/d3d9types.h"

// Saves the device's current value of the state and sets value. When the
// current value cannot be read (no device, a refused call) nothing happens.
void PushRenderState(D3DRENDERSTATETYPE state, DWORD value);
// Sets the state back to the value saved by the latest push and returns the
// device's result; E_INVALIDARG, changing nothing, when no push is left.
HRESULT PopRenderState(D3DRENDERSTATETYPE state);
