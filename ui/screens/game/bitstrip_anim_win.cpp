/*
 * Draws the current frame of a strip texture as a flat quad on the screen and steps that frame
 * from tick messages. SetAnimation loads the strip and fixes the quad and the rate, OnMessage adds
 * up tick time and picks the frame, and Render draws whichever frame the strip is on. The corners
 * are computed only in SetAnimation, so a control that moves or changes size needs that call
 * again.
 */
#include "ui/screens/game/bitstrip_anim_win.h"

#include "scene3d/bitstrip_texture.h"
#include "ui/framework/edit_fields.h"
#include "platform/safeguards.h"

namespace {

// Makes the control without a strip; until SetAnimation supplies one, Render draws only the window
// base.
MWin* MakeBitstripAnimControl(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* control = new CBitstripAnimWin(parent);
  control->id = windowId;
  return control;
}

constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;

}  // namespace

int RegisterBitstripAnimType(MWinEditFields& group) {
  return group.RegisterCustomType(CBitstripAnimWin::kControlType, MakeBitstripAnimControl, nullptr, nullptr,
                                  CBitstripAnimWin::kControlTag);
}

CBitstripAnimWin::CBitstripAnimWin(MWin* parent) : classEditFieldWin(parent) {
  SetName("BitstripAnimWin");
  StartTicks();
}

CBitstripAnimWin::~CBitstripAnimWin() = default;

HRESULT CBitstripAnimWin::SetAnimation(IDirect3DDevice9* device, const char* file, float framesPerSecond) {
  HRESULT hr = S_OK;
  if (m_strip != nullptr) {
    hr = m_strip->SetFile(file);
    if (SUCCEEDED(hr)) hr = m_strip->RestoreDeviceObjects(device);
  } else {
    m_strip.reset(CreateBitstripTexture(device, file));
    // A new strip must have at least one frame to count as loaded. On failure the corners and rate
    // below are still set, and Render and the tick check for a null strip.
    hr = m_strip != nullptr && m_strip->GetFrameCount() > 0 ? S_OK : E_FAIL;
  }
  ComputeScreenRect();
  const RECT& r = GetScreenRect();
  // Pixel centres: the quad's edges lie half a pixel up and left, so each
  // texel lands on one pixel.
  const float left = static_cast<float>(r.left) - 0.5f, right = static_cast<float>(r.right) - 0.5f;
  // A rectangle from 100 to 164 gets edges at 99.5 and 163.5, still 64 pixels apart.
  const float top = static_cast<float>(r.top) - 0.5f, bottom = static_cast<float>(r.bottom) - 0.5f;
  // Top left, top right, bottom left, bottom right: the order in which a triangle strip covers the
  // rectangle with two triangles.
  m_vertices[0] = {left, top, 0.0f, 1.0f, kWhite, 0.0f, 0.0f};
  m_vertices[1] = {right, top, 0.0f, 1.0f, kWhite, 1.0f, 0.0f};
  m_vertices[2] = {left, bottom, 0.0f, 1.0f, kWhite, 0.0f, 1.0f};
  m_vertices[3] = {right, bottom, 0.0f, 1.0f, kWhite, 1.0f, 1.0f};
  m_framesPerSecond = framesPerSecond;
  m_elapsed = 0;
  return hr;
}

HRESULT CBitstripAnimWin::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  if (IsHidden()) return E_FAIL;
  const HRESULT base = classEditFieldWin::Render(device, fontManager);
  if (m_strip == nullptr || device == nullptr) return base;
  IDirect3DTexture9* frame = m_strip->GetTexture();
  if (frame == nullptr) return base;
  // If the device cannot report a state, TRUE is what gets restored after the draw.
  DWORD zWrite = TRUE;
  DWORD lighting = TRUE;
  device->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite);
  device->GetRenderState(D3DRS_LIGHTING, &lighting);
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetFVF(kScreenVertexFvf);
  device->SetTexture(0, frame);
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_vertices, sizeof(SCREENVERTEX));
  // The device lets the frame go again: the strip may be replaced before the
  // next draw.
  device->SetTexture(0, nullptr);
  device->SetRenderState(D3DRS_LIGHTING, lighting);
  device->SetRenderState(D3DRS_ZWRITEENABLE, zWrite);
  // Gives back the reference GetTexture handed out; the earlier returns hold no frame to release.
  frame->Release();
  return base;
}

HRESULT CBitstripAnimWin::OnLostDevice() {
  if (m_strip != nullptr) m_strip->InvalidateDeviceObjects();
  return classEditFieldWin::OnLostDevice();
}

HRESULT CBitstripAnimWin::OnResetDevice(IDirect3DDevice9* device) {
  if (m_strip != nullptr) {
    // The strip comes back on its first frame; the animation goes on from
    // there.
    const int frame = m_strip->GetFrame();
    if (SUCCEEDED(m_strip->RestoreDeviceObjects(device))) m_strip->SetFrame(frame);
  }
  return classEditFieldWin::OnResetDevice(device);
}

LONG CBitstripAnimWin::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  switch (MWinKind(message)) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_TICK: {
      // A rate of 0 or less has no frame time: the first frame stays.
      if (!(m_framesPerSecond > 0.0f)) return 0;
      m_elapsed += static_cast<DWORD>(wparam);
      // The comparison is strict: at 10 frames a second with 50 ms ticks, a sum of 100 does not
      // advance yet, and the third tick, at 150, does.
      if (static_cast<float>(m_elapsed) > 1000.0f / m_framesPerSecond) {
        // Started again, not reduced by a frame's time: a frame lasts whole
        // ticks.
        m_elapsed = 0;
        // The remainder wraps the last frame to the first, so frame 7 of 8 is followed by 0; the
        // count check keeps it from dividing by zero.
        if (m_strip != nullptr && m_strip->GetFrameCount() > 0)
          m_strip->SetFrame((m_strip->GetFrame() + 1) % m_strip->GetFrameCount());
      }
      return 0;
    }
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}
