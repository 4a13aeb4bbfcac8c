// Controls that show values with geometry of their own:
//  - PictoGraph: a number as rows of one repeated icon, one icon size per
//    decimal digit (the largest size for the leading digits);
//  - PieBar: shares of a total as coloured segments of one bar;
//  - PieGraph: shares of a total as slices of a disc (fans of 100 steps a
//    turn);
//  - Dial: a needle the user turns with the pointer or the wheel, which
//    tells its parent of each change (0x8056).
// The drawn shapes are untextured pre-transformed triangles (see
// drawn_geometry.h); the pictograph draws its icon with its painter.
//
// Totals are 64-bit, so many large amounts never wrap. A pictograph stops
// placing icons at its bottom edge, and one of width 0 places none, so a
// huge value costs no more than the icons that fit.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/framework/drawn_geometry.h"
#include "ui/framework/layered_canvas.h"
#include "ui/framework/mwin.h"

class PictoGraph : public MWin {
 public:
  explicit PictoGraph(MWin* parent);

  // n levels: scales (i + 2) / (n + 1) for i from n - 1 down to 0.
  void SetLevelCount(int n);
  void SetValue(DWORD v);
  DWORD GetValue() const { return value_; }
  // Loads the icon into the painter and takes its size.
  void SetImageName(const char* name);
  // The icon's size at scale 1 (SetImageName sets it from the image).
  void SetIconSize(int width, int height);
  void SetAlpha(BYTE alpha);

  const std::vector<float>& LevelScales() const { return levelScales_; }
  const std::vector<DWORD>& Digits() const { return digits_; }
  // The icons placed for each level.
  const std::vector<UINT>& LevelQuadCounts() const { return levelQuads_; }
  const std::vector<SCREENVERTEX>& Vertices() const { return vertices_; }
  UINT QuadCount() const { return static_cast<UINT>(vertices_.size() / 4); }

  HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager) override;

 private:
  void Layout();

  DWORD value_ = 0;
  std::vector<float> levelScales_;
  std::vector<DWORD> digits_;
  std::vector<UINT> levelQuads_;
  std::string imageName_;
  int iconWidth_ = 0, iconHeight_ = 0;
  std::vector<SCREENVERTEX> vertices_;
  BYTE alpha_ = 255;
};

struct ColourShare {
  DWORD amount = 0;
  float red = 0, green = 0, blue = 0, alpha = 1;
};

class PieBar : public MWin {
 public:
  struct Segment {
    ColourShare share;
    float length = 0;
    Vertex2D strip[6] = {};
  };
  explicit PieBar(MWin* parent);

  void Clear();
  // Ignored for amount 0.
  void AddSegment(DWORD amount, float red, float green, float blue, float alpha, bool rebuild);
  void Rebuild();
  void SetHorizontal(bool on) { horizontal_ = on; }
  void SetShaded(bool on) { shaded_ = on; }
  const std::vector<Segment>& Segments() const { return segments_; }
  std::uint64_t Total() const { return total_; }

  HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager) override;

 private:
  std::vector<Segment> segments_;
  std::uint64_t total_ = 0;
  bool horizontal_ = true;
  bool shaded_ = false;
};

class PieGraph : public MWin {
 public:
  struct Slice {
    ColourShare share;
    UINT steps = 0;                 // fan triangles
    std::vector<Vertex2D> fan;      // centre, then steps + 1 rim points
  };
  explicit PieGraph(MWin* parent);

  void Clear();
  void AddSlice(DWORD amount, float red, float green, float blue, float alpha, bool rebuild);
  void SetShaded(bool on) { shaded_ = on; }
  void Rebuild();
  const std::vector<Slice>& Slices() const { return slices_; }

  HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager) override;

 private:
  std::vector<Slice> slices_;
  std::uint64_t total_ = 0;
  bool shaded_ = false;
};

LONG DialProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);
enum : DWORD { kDialChangedKind = 0x8056, MWF_DIAL_DRAGGING = 0x400000 };

class Dial : public MWin {
 public:
  explicit Dial(MWin* parent);

  void Create() override;
  HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager) override;

  void SetAngle(float radians);
  void SetAngleDegrees(float degrees);
  float GetAngle() const { return angleDegrees_; }
  void SetStepDegrees(float step);
  void SetStepRadians(float step);
  float GetStepDegrees() const { return step_; }
  void SetMode(DWORD mode) { mode_ = mode; }
  // The needle's colour (kept when the dial is created later).
  void SetNeedleColour(D3DCOLOR argb);
  // The angle of a point in the control's coordinates, snapped to the step;
  // false (nothing changes) at the very centre.
  bool SetAngleFromPoint(int px, int py);
  const Vertex2D* Needle() const { return needle_; }

  LONG OnMessage(DWORD message, WPARAM wparam, LPARAM lparam);

 private:
  void Notify();

  float angleDegrees_ = 0;
  float radius_ = 0, centreX_ = 0, centreY_ = 0;
  float step_ = 0;
  DWORD mode_ = 0;
  D3DCOLOR needleColour_ = 0xFF000000u;  // black until set
  Vertex2D base_[4] = {};
  Vertex2D needle_[4] = {};
  std::uint64_t savedFocusLock_ = 0;  // serial of the earlier lock holder
};
