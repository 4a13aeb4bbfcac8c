// Slider: a track with a draggable thumb, and, read-only and without thumb,
// the status bar that shows a value as a filled part. It is also the middle
// of every scrollbar. Every change is reported with kind 0x8023 (wparam the
// code below, lparam the value after the change) first to the linked
// windows, then to the owner.
//
// A self-moving slider (0x1000000) applies its moves itself; otherwise it
// only reports and its owner sets the value. Values run from 0 to maximum;
// with steps, values snap to multiples of step in the direction of the move.
//
// Arithmetic: thumb offsets are worked out in 64 bits (a status bar may show
// a population in the billions), and no length or step ever divides by 0.
//
// Threads: main thread only.
#pragma once

#include <vector>

#include "ui/framework/mwin.h"

class TexturePainter;

// Slider flags (window flag word).
enum : DWORD {
  SLF_HORIZONTAL = 0x40000,
  SLF_VERTICAL = 0x80000,
  SLF_DRAGGING = 0x400000,
  SLF_NO_THUMB = 0x800000,
  SLF_SELF_MOVING = 0x1000000,
  SLF_READ_ONLY = 0x2000000,
};

// Codes of the 0x8023 notification (wparam).
enum : DWORD {
  SLIDER_CODE_UP = 0x8024,
  SLIDER_CODE_DOWN = 0x8025,
  SLIDER_CODE_PAGE_UP = 0x8026,
  SLIDER_CODE_PAGE_DOWN = 0x8027,
  SLIDER_CODE_LEFT = 0x8028,
  SLIDER_CODE_RIGHT = 0x8029,
  SLIDER_CODE_PAGE_LEFT = 0x802A,
  SLIDER_CODE_PAGE_RIGHT = 0x802B,
  SLIDER_CODE_DRAG = 0x8034,
  SLIDER_CODE_RELEASE = 0x8035,
};

// Move flags of MoveBy and Notify.
constexpr DWORD SLM_LINE = 0x1;
constexpr DWORD SLM_STEP = 0x2;
constexpr DWORD SLM_NEGATIVE = 0x8;
constexpr DWORD SLM_MOVE_SELF = 0x10;
constexpr DWORD SLM_ABSOLUTE = 0x20;

LONG SliderProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);

class Slider : public MWin {
 public:
  Slider(MWin* parent, WORD controlId);
  ~Slider() override;

  void SetRange(int newMaximum, int newSteps);
  void SetPosition(int newValue);
  using MWin::SetPosition;
  void ShowThumb(bool show);
  void SetThumbSize(int length, int grab);
  void SetTrackOffset(int offsetX, int offsetY);
  void AddLinkedWindow(MWin* window);
  void MoveBy(DWORD moveFlags);
  void Notify(WORD controlId, DWORD code, DWORD moveFlags, int newValue);

  // The value under a pointer position along the axis (control coordinates).
  int ValueAt(int pos) const;
  bool IsHorizontal() const { return (flags & SLF_HORIZONTAL) != 0; }
  // The painter of the thumb, made on first use; the slider owns it.
  TexturePainter* EnsureThumbPainter();
  // The painter of the filled part, made on first use; the slider owns it.
  TexturePainter* EnsureFillPainter();

  void SetSize(int newWidth, int newHeight) override;
  void UpdateLayout() override;
  HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager) override;
  void ComputeBoundsWithChildren() override;
  void SetColour(BYTE red, BYTE green, BYTE blue) override;
  void SetColourARGB(D3DCOLOR argb) override;

  WORD trackLength = 0;
  WORD thumbLength = 20;
  WORD effectiveThumb = 20;
  WORD grabLength = 20;
  int maximum = 0;
  int value = 0;
  int step = 1;
  int steps = 0;
  int thumbOffset = 0;
  MWin* savedFocusLock = nullptr;
  int lineStep = 1;
  int pageStep = 1;
  std::vector<MWin*> linkedWindows;
  int trackOffsetX = 0, trackOffsetY = 0;
  RECT thumbRect{0, 0, 20, 20};
  // Whether the fill image is placed (value > 0 and a fill painter).
  bool fillPlaced = false;
  TexturePainter* fillPainter = nullptr;
  TexturePainter* thumbPainter = nullptr;
  bool drawThumb = true;
  bool thumbColourize = false;

 private:
  void RecomputeThumbOffset();
  void PlaceFillAndThumb();
  void Redraw() { OnStateChanged(); }
};
