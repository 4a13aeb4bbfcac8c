// Hooks for tests and tools, on either device. Not for game code: the
// drawing layers see only d3d9.h. Each returns D3DERR_INVALIDCALL for a
// device that is not one of ours or a call from a foreign thread.
#pragma once

#include <vector>

#include "render9/d3d9.h"

namespace r9::test {

// The back buffer as ARGB, row 0 the top row. Ends the pending batch first.
// The recording device draws nothing and answers D3DERR_NOTAVAILABLE.
HRESULT ReadBackBuffer(IDirect3DDevice9* device, std::vector<DWORD>* argb, UINT* width, UINT* height);

// Merging of consecutive DrawPrimitiveUP calls; on by default.
HRESULT SetMerging(IDirect3DDevice9* device, bool on);

struct FrameStats {
  UINT draws = 0;          // draw calls accepted since BeginScene
  UINT batches = 0;        // draws handed to the backend since BeginScene
  UINT liveResources = 0;  // resources of the device alive now
};
HRESULT GetFrameStats(IDirect3DDevice9* device, FrameStats* stats);

// The GL device streams draw data through one ring of buffers; off, it
// makes a buffer per draw (the benchmark's reference). On by default.
HRESULT SetRingStreaming(IDirect3DDevice9* device, bool on);

// Module resources do not exist here, so D3DXCreateTextureFromResourceA
// fails. With this on, the recording device's resource loads succeed with
// a 4 x 4 A8R8G8B8 managed texture, so callers' caches can be tested.
HRESULT SetModuleResourceLoads(IDirect3DDevice9* device, bool on);

// Makes the device lost: Present answers D3DERR_DEVICELOST and
// TestCooperativeLevel D3DERR_DEVICENOTRESET until Reset succeeds.
HRESULT SimulateDeviceLost(IDirect3DDevice9* device);

// A loss a script can cause in a running program, where nothing in the GL
// stand-in ever loses the device (a driver reset, a locked screen): with the
// environment variable QV_FORCE_DEVICE_LOST_FILE naming a file, the first
// Present of any device that finds the file there deletes it and answers
// D3DERR_DEVICELOST, the device lost as by SimulateDeviceLost. Without the
// variable Present never looks. True when this call took the file.
bool TakeForcedDeviceLoss();

// What a device keeps of the cursor, with or without a window.
struct CursorState {
  UINT hotSpotX = 0, hotSpotY = 0, width = 0, height = 0;
  int x = 0, y = 0;
  bool shown = false;
  std::vector<DWORD> argb;
  // Distinct images (with their hot spots) a device on a window has asked
  // SDL to make a cursor of; 0 without a window.
  UINT windowCursorImages = 0;
};
HRESULT GetCursorState(IDirect3DDevice9* device, CursorState* state);

// Called by a GL device on a window after its back buffer is blitted to the
// window and before the swap, with the window's context current, so a test
// can read what the window shows. Null removes it. Any thread.
using BeforeSwapHook = void (*)();
void SetBeforeSwapHook(BeforeSwapHook hook);

// Whether a call from a foreign thread asserts in debug builds (it is
// refused either way). Tests of the refusal turn it off.
void SetAssertOnForeignThread(bool on);

}  // namespace r9::test
