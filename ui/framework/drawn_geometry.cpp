/*
 * Draws coloured vertices straight from the caller's memory, bracketing the draw with saved device
 * state, and packs float colours into the ARGB words such vertices carry.
 */
#include "ui/framework/drawn_geometry.h"

#include <algorithm>
#include <cmath>

#include "ui/framework/render_state_stack.h"
#include "platform/safeguards.h"

HRESULT DrawUntexturedPrimitives(IDirect3DDevice9* device, D3DPRIMITIVETYPE type, const Vertex2D* vertices,
                                 UINT count) {
  if (device == nullptr || vertices == nullptr || count == 0) return E_FAIL;
  PushRenderState(D3DRS_ZWRITEENABLE, FALSE);
  PushRenderState(D3DRS_LIGHTING, FALSE);
  // Wrap is Direct3D's default mode. It is what gets written back if GetSamplerState fails, as it
  // may on a pure device.
  DWORD addressU = D3DTADDRESS_WRAP, addressV = D3DTADDRESS_WRAP;
  device->GetSamplerState(0, D3DSAMP_ADDRESSU, &addressU);
  device->GetSamplerState(0, D3DSAMP_ADDRESSV, &addressV);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  device->SetTexture(0, nullptr);
  device->SetFVF(kVertex2DFvf);
  const HRESULT result = device->DrawPrimitiveUP(type, count, vertices, sizeof(Vertex2D));
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, addressU);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, addressV);
  PopRenderState(D3DRS_LIGHTING);
  PopRenderState(D3DRS_ZWRITEENABLE);
  return result;
}

D3DCOLOR PackColour(float red, float green, float blue, float alpha) {
  // Rounds to nearest: 0.5 becomes 127.5 and then 128, while 1.2 is clamped to 255. Red 1, green
  // 0.5, blue 0, alpha 1 gives 0xFFFF8000.
  auto byte = [](float c) { return static_cast<DWORD>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
  return byte(alpha) << 24 | byte(red) << 16 | byte(green) << 8 | byte(blue);
}
