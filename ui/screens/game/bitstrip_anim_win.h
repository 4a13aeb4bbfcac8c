// CBitstripAnimWin: a control that plays a bit strip (square frames side by
// side in one image) over its rectangle at a number of frames a second.
// Screens place it through the control type "BitstripAnimWindow" (10001);
// the title screen's "please wait" animation is one.
//
// The frame advances on the tick: the elapsed milliseconds add up, and when
// the sum exceeds one frame's time it starts again from 0 (what is over is
// dropped, so at 10 frames a second and 30 ms ticks a frame lasts 120 ms).
// A rate of 0 or less (or not a number) shows the first frame and never
// advances.
//
// Threads: main thread only. Ownership: the control owns its strip.
#pragma once

#include <memory>

#include "platform/win_types.h"
#include "render9/d3d9.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/layered_canvas.h"

class IBitstripTexture;
class MWinEditFields;

class CBitstripAnimWin : public classEditFieldWin {
 public:
  static constexpr int kControlType = 10001;
  static constexpr const char* kControlTag = "BitstripAnimWindow";

  explicit CBitstripAnimWin(MWin* parent);
  ~CBitstripAnimWin() override;
  CBitstripAnimWin(const CBitstripAnimWin&) = delete;
  CBitstripAnimWin& operator=(const CBitstripAnimWin&) = delete;

  // Loads the strip (into the strip already held, or a new one on the
  // device), spans the control's screen rectangle with it, keeps the rate
  // and starts the frame's time again. The strip's result.
  HRESULT SetAnimation(IDirect3DDevice9* device, const char* file, float framesPerSecond);

  // E_FAIL while hidden; else the window base, then the strip's current
  // frame over the rectangle (z-writes and lighting off for the draw).
  HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager) override;
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice(IDirect3DDevice9* device) override;
  // Pointer moves and clicks are taken without effect; the tick advances
  // the frame and is not reported as handled.
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  IBitstripTexture* GetStrip() const { return m_strip.get(); }
  float GetFramesPerSecond() const { return m_framesPerSecond; }
  DWORD GetElapsed() const { return m_elapsed; }
  const SCREENVERTEX* GetVertices() const { return m_vertices; }

 private:
  std::unique_ptr<IBitstripTexture> m_strip;
  float m_framesPerSecond = 0.0f;
  SCREENVERTEX m_vertices[4] = {};
  DWORD m_elapsed = 0;
};

// Registers control type 10001 "BitstripAnimWindow" with a control group; 0
// when registered.
int RegisterBitstripAnimType(MWinEditFields& group);
