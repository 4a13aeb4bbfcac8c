/*
 * Turns numbers into screen-space vertices for four controls, and turns pointer and wheel input
 * into an angle for one of them. Setters store values and build the geometry, at once or when the
 * caller asks for a rebuild, and Render draws the stored vertices. Geometry is taken from the
 * window's screen rectangle, so the bar, the pie and the dial make sure the window is created
 * before they build. Each Render refuses a hidden window and ends with the shared step that puts
 * text and children on top.
 */
#include "ui/framework/value_displays.h"

#include <algorithm>
#include <cmath>

#include "core/debug_log.h"
#include "render9/d3dx9tex.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/texture_painter.h"
#include "ui/framework/tool_tip_win.h"
#include "platform/safeguards.h"

namespace {

constexpr DWORD kClipFlag = 0x80;
constexpr float kTwoPi = 6.2831853f;
constexpr float kPieStep = 0.06283186f;  // a hundredth of a turn

// Darkens the colour to 40 percent when shaded, so a full red of 1.0 becomes 0.4. Colour channels
// are clamped to 0..1 first; alpha passes through unchanged.
D3DCOLOR Shaded(const ColourShare& share, bool shaded) {
  const float f = shaded ? 0.4f : 1.0f;
  return PackColour(std::clamp(share.red, 0.0f, 1.0f) * f, std::clamp(share.green, 0.0f, 1.0f) * f,
                    std::clamp(share.blue, 0.0f, 1.0f) * f, share.alpha);
}

// The text and the children over a control's own drawing.
HRESULT RenderTextAndChildren(MWin* window, IDirect3DDevice9* device, FontManager* fontManager) {
  const HRESULT result = window->RenderText(device, fontManager);
  // Re-read each step: a window may be unlinked while the tree draws.
  for (int i = 0; i < window->ChildCount(); ++i)
    if (MWin* child = window->GetChildAt(i)) child->Render(device, fontManager);
  // Only the text's result reaches the caller; what the children return is dropped.
  return result;
}

}  // namespace

// ---- PictoGraph

PictoGraph::PictoGraph(MWin* parentWindow) : MWin(parentWindow) {
  if (parentWindow != nullptr) SetSize(parentWindow->width, parentWindow->height);
  SetTextOffset(5, 5);
  flags &= ~kClipFlag;
  SetLevelCount(3);
}

// Three levels give the scales 1.0, 0.75 and 0.5, largest first, in the same order as the digits.
// The digits are cleared because Layout uses their index to read the scales, and a longer digit
// list would read past the end; the next SetValue splits the value again.
void PictoGraph::SetLevelCount(int n) {
  digits_.clear();
  levelScales_.clear();
  n = std::clamp(n, 0, 9);  // 10^9 is the largest power in 32 bits
  const float c = 1.0f / static_cast<float>(n + 1);
  for (int i = n - 1; i >= 0; --i) levelScales_.push_back(static_cast<float>(i + 2) * c);
}

void PictoGraph::SetIconSize(int iconW, int iconH) {
  iconWidth_ = std::max(0, iconW);
  iconHeight_ = std::max(0, iconH);
  Layout();
}

void PictoGraph::SetImageName(const char* name) {
  // The same name again does not reload the image.
  if (name != nullptr && imageName_ == name) return;
  if (name == nullptr) {
    imageName_.clear();
    return;
  }
  imageName_ = name;
  if (imageName_.empty()) return;
  TexturePainter* painter = EnsureTexturePainter();
  if (painter == nullptr) {
    DebugMessage("PictoGraph:SetImageName: pTexturePainter is NULL. Image in: %s", name);
    return;
  }
  painter->Clear();
  // The icon is loaded as state 1, the state Render asks the painter for.
  painter->AddStateImage(GetAppHooks()->GetDevice(), name, 1, false);
  D3DXIMAGE_INFO info{};
  // If the image's size cannot be read, the earlier icon size stays in force.
  if (SUCCEEDED(painter->GetImageInfo(painter->ResolvePath(name), &info)))
    SetIconSize(static_cast<int>(info.Width), static_cast<int>(info.Height));
}

void PictoGraph::SetAlpha(BYTE newAlpha) {
  alpha_ = newAlpha;
  // Alpha moves no icon, so the placed vertices are recoloured without a new layout.
  for (SCREENVERTEX& vertex : vertices_) vertex.colour = static_cast<D3DCOLOR>(alpha_) << 24 | 0x00FFFFFFu;
}

void PictoGraph::SetValue(DWORD v) {
  value_ = v;
  digits_.clear();
  DWORD divisor = 1;
  // Starts at 1 so that the divisor ends at ten to the power of levels minus one. With three
  // levels it is 100, and 2345 splits into 23, 4 and 5: 23 of the largest icons, then 4 and 5 of
  // the smaller ones.
  for (std::size_t i = 1; i < levelScales_.size(); ++i) divisor *= 10;
  // The first level takes everything above the other levels' digits.
  for (std::size_t i = 0; i < levelScales_.size(); ++i, divisor /= 10) {
    digits_.push_back(v / divisor);
    v %= divisor;
  }
  Layout();
}

// Finds how tightly the icons must be packed, then places them level by level from the largest.
// The vertices are cleared first, so a value of 0 or an icon without a size leaves nothing to
// draw.
void PictoGraph::Layout() {
  vertices_.clear();
  levelQuads_.assign(digits_.size(), 0);
  if (value_ == 0 || width <= 0 || iconWidth_ <= 0 || iconHeight_ <= 0) return;
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < digits_.size(); ++i)
    total += static_cast<std::uint64_t>(levelScales_[i] * static_cast<float>(iconWidth_)) * digits_[i];
  int rows = 4;
  // Takes the smallest divisor that fits; icons then advance by their width over that number and
  // so overlap. For a total of 500, a control 200 wide and 30 high and an icon 20 high, i = 1
  // needs 2 lines, or 40 pixels, and fails; i = 2 gives 250 a row, 1 line, and is taken. If none
  // fits, rows stays 4.
  for (int i = 1; i <= 4; ++i) {
    const std::uint64_t perRow = total / static_cast<std::uint64_t>(i);
    const std::uint64_t lines = std::max<std::uint64_t>(1, perRow / static_cast<std::uint64_t>(width));
    if (static_cast<std::uint64_t>(width) >= perRow ||
        static_cast<std::uint64_t>(iconHeight_) * lines <= static_cast<std::uint64_t>(height)) {
      rows = i;
      break;
    }
  }
  const RECT& screen = GetScreenRect();
  const float left = static_cast<float>(screen.left), right = static_cast<float>(screen.left + width);
  const float bottom = static_cast<float>(screen.top + height);
  const float rowHeight = (levelScales_.empty() ? 1.0f : levelScales_[0]) * static_cast<float>(iconHeight_);
  // The rows stack from the top; smaller icons sit on the row's baseline,
  // and a block that fits the control sits on its bottom edge.
  const float blockHeight = rowHeight * static_cast<float>(rows);
  float rowTop = static_cast<float>(screen.top) + std::max(0.0f, static_cast<float>(height) - blockHeight);
  float x = left;
  const D3DCOLOR colour = static_cast<D3DCOLOR>(alpha_) << 24 | 0x00FFFFFFu;
  for (std::size_t level = 0; level < digits_.size(); ++level) {
    const float w = std::trunc(levelScales_[level] * static_cast<float>(iconWidth_));
    const float h = levelScales_[level] * static_cast<float>(iconHeight_);
    const float step = w / static_cast<float>(rows);
    // Levels under a pixel are skipped. With a step of 0, x would never advance and a huge digit
    // would stack its icons on one spot.
    if (w < 1.0f || h < 1.0f || step <= 0.0f) continue;
    for (DWORD n = 0; n < digits_[level]; ++n) {
      // Without the x > left test, an icon wider than the control would wrap before it is placed
      // and leave the first row empty.
      if (x + w > right && x > left) {
        x = left;
        rowTop += rowHeight;
      }
      const float top = rowTop + rowHeight - h;
      // Ends the whole layout, not just this level, so the smaller icons go missing first. The
      // half pixel absorbs rounding in the row heights.
      if (top + h > bottom + 0.5f) return;  // no room left below
      // Four vertices an icon, in the order top-left, top-right, bottom-left, bottom-right;
      // QuadCount relies on the four.
      const SCREENVERTEX quad[4] = {{x, top, 0, 1, colour, 0, 0},
                                    {x + w, top, 0, 1, colour, 1, 0},
                                    {x, top + h, 0, 1, colour, 0, 1},
                                    {x + w, top + h, 0, 1, colour, 1, 1}};
      vertices_.insert(vertices_.end(), std::begin(quad), std::end(quad));
      ++levelQuads_[level];
      x += step;
    }
  }
}

HRESULT PictoGraph::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  if (IsHidden()) return E_FAIL;
  if (texturePainter != nullptr && !levelScales_.empty() && value_ != 0 && !vertices_.empty())
    texturePainter->RenderState(device, 1, vertices_, QuadCount());
  return RenderTextAndChildren(this, device, fontManager);
}

// ---- PieBar

PieBar::PieBar(MWin* parentWindow) : MWin(parentWindow) {}

void PieBar::Clear() {
  segments_.clear();
  total_ = 0;
}

// Each new amount changes the share of the earlier ones: 30 alone fills the bar, and after adding
// 10 it fills three quarters. When adding several, pass rebuild only with the last one.
void PieBar::AddSegment(DWORD amount, float red, float green, float blue, float alpha, bool rebuild) {
  if (amount == 0) return;
  Segment segment;
  segment.share = {amount, red, green, blue, alpha};
  segments_.push_back(segment);
  total_ += amount;
  if (rebuild) Rebuild();
}

// Lays the segments end to end along the bar in the order they were added. In a bar 200 long,
// amounts 30 and 10 become 150 and 50. Swapping the axes here lets one loop serve both directions.
void PieBar::Rebuild() {
  if (IsCreated() == 0) Create();
  const RECT& screen = GetScreenRect();
  const float along = horizontal_ ? static_cast<float>(width) : static_cast<float>(height);
  const float thickness = horizontal_ ? static_cast<float>(height) : static_cast<float>(width);
  const float edge0 = horizontal_ ? static_cast<float>(screen.top) : static_cast<float>(screen.left);
  const float middle = edge0 + thickness / 2.0f - 1.0f;
  const float edge1 = edge0 + thickness;
  float position = horizontal_ ? static_cast<float>(screen.left) : static_cast<float>(screen.top);
  for (Segment& segment : segments_) {
    segment.length =
        total_ == 0 ? 0.0f
                    : static_cast<float>(static_cast<double>(segment.share.amount) / static_cast<double>(total_) *
                                         along);
    // A segment under one pixel takes no room and its strip is not refreshed; Render skips it by
    // its length.
    if (segment.length < 1.0f) continue;
    const D3DCOLOR centre = Shaded(segment.share, false);
    const D3DCOLOR rim = Shaded(segment.share, shaded_);
    const float across[3] = {edge0, middle, edge1};
    const D3DCOLOR colours[3] = {rim, centre, rim};
    // Each pass adds the start and end point of one line along the bar: near edge, middle, far
    // edge. The six vertices form a strip of four triangles, and the colour blends from rim to
    // centre across it.
    for (int pair = 0; pair < 3; ++pair) {
      const float a0 = position, a1 = position + segment.length;
      segment.strip[pair * 2] = horizontal_ ? MakeVertex2D(a0, across[pair], colours[pair])
                                            : MakeVertex2D(across[pair], a0, colours[pair]);
      segment.strip[pair * 2 + 1] = horizontal_ ? MakeVertex2D(a1, across[pair], colours[pair])
                                                : MakeVertex2D(across[pair], a1, colours[pair]);
    }
    position += segment.length;
  }
}

HRESULT PieBar::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  if (IsHidden()) return E_FAIL;
  if (texturePainter != nullptr) texturePainter->Render(device);
  for (const Segment& segment : segments_)
    if (segment.length > 1.0f) DrawUntexturedPrimitives(device, D3DPT_TRIANGLESTRIP, segment.strip, 4);
  return RenderTextAndChildren(this, device, fontManager);
}

// ---- PieGraph

PieGraph::PieGraph(MWin* parentWindow) : MWin(parentWindow) {}

void PieGraph::Clear() {
  slices_.clear();
  total_ = 0;
}

// Like the bar's segments, every slice depends on the total, so the rebuild can wait for the last
// one added.
void PieGraph::AddSlice(DWORD amount, float red, float green, float blue, float alpha, bool rebuild) {
  if (amount == 0) return;
  Slice slice;
  slice.share = {amount, red, green, blue, alpha};
  slices_.push_back(slice);
  total_ += amount;
  if (rebuild) Rebuild();
}

void PieGraph::Rebuild() {
  if (IsCreated() == 0) Create();
  const RECT& screen = GetScreenRect();
  const float cx = static_cast<float>(screen.left + screen.right) / 2.0f;
  const float cy = static_cast<float>(screen.top + screen.bottom) / 2.0f;
  // Half the shorter side, so the disc fits a control that is not square.
  const float r = static_cast<float>(std::min(screen.right - screen.left, screen.bottom - screen.top)) / 2.0f;
  float angle = 0.0f;
  for (Slice& slice : slices_) {
    // Emptied first, because the fan is appended to below and a second Rebuild would otherwise
    // double it.
    slice.fan.clear();
    slice.steps = 0;
    if (slice.share.amount == 0 || total_ == 0) continue;
    // Rounded up, so slices can overlap by a step.
    slice.steps = static_cast<UINT>(
        std::ceil(static_cast<double>(slice.share.amount) / static_cast<double>(total_) * 100.0));
    // A third of the total rounds up to 34 steps, which takes 36 vertices: the centre and 35 rim
    // points. Three such slices make 102 steps, two more than a full turn.
    slice.fan.push_back(MakeVertex2D(cx, cy, Shaded(slice.share, false)));
    const D3DCOLOR rim = Shaded(slice.share, shaded_);
    for (UINT k = 0; k <= slice.steps; ++k) {
      slice.fan.push_back(MakeVertex2D(cx + std::cos(angle) * r, cy + std::sin(angle) * r, rim));
      angle += kPieStep;
    }
    angle -= kPieStep;  // the next slice starts on this one's last rim point
  }
}

HRESULT PieGraph::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  if (IsHidden()) return E_FAIL;
  // An uncreated window has no geometry built for its place yet, so the slices are rebuilt before
  // the first draw.
  if (IsCreated() == 0) Rebuild();
  if (texturePainter != nullptr) texturePainter->Render(device);
  for (const Slice& slice : slices_)
    if (slice.steps > 0) DrawUntexturedPrimitives(device, D3DPT_TRIANGLEFAN, slice.fan.data(), slice.steps);
  return RenderTextAndChildren(this, device, fontManager);
}

// ---- Dial

Dial::Dial(MWin* parentWindow) : MWin(parentWindow) {
  messageProc = &DialProc;
  acceptsWheel = 1;
}

// Takes radius and centre from the screen rectangle and builds the needle pointing straight up,
// which is angle 0. The tip reaches the rim and the tail a third of the radius.
void Dial::Create() {
  MWin::Create();
  const RECT& screen = GetScreenRect();
  radius_ = static_cast<float>(std::min(screen.right - screen.left, screen.bottom - screen.top)) / 2.0f;
  centreX_ = static_cast<float>(screen.left + screen.right) / 2.0f;
  centreY_ = static_cast<float>(screen.top + screen.bottom) / 2.0f;
  base_[0] = MakeVertex2D(centreX_ - 0.1f * radius_, centreY_, needleColour_);
  base_[1] = MakeVertex2D(centreX_, centreY_ - radius_, needleColour_);
  base_[2] = MakeVertex2D(centreX_ + 0.1f * radius_, centreY_, needleColour_);
  base_[3] = MakeVertex2D(centreX_, centreY_ + radius_ / 3.0f, needleColour_);
  // Turns the new base to the stored angle, so an angle set before creation is kept.
  SetAngleDegrees(angleDegrees_);
}

// Always turns the upright base, never the last needle, so rounding does not build up over many
// moves. Screen y grows downwards, which makes positive angles clockwise: at 90 degrees the tip
// points right.
void Dial::SetAngle(float radians) {
  angleDegrees_ = radians * 57.295776f;
  const float c = std::cos(radians), s = std::sin(radians);
  for (int i = 0; i < 4; ++i) {
    const float dx = base_[i].x - centreX_, dy = base_[i].y - centreY_;
    needle_[i] = base_[i];
    needle_[i].x = centreX_ + dx * c - dy * s;
    needle_[i].y = centreY_ + dx * s + dy * c;
  }
}

void Dial::SetAngleDegrees(float degrees) { SetAngle(degrees * 0.017453292f); }

// Brings the step into 0 to below 360: -90 becomes 270, and 360 becomes 0, which means a free
// dial.
void Dial::SetStepDegrees(float step) {
  step = std::fmod(step, 360.0f);
  step_ = step < 0.0f ? step + 360.0f : step;
}

void Dial::SetStepRadians(float step) {
  step = std::fmod(step, kTwoPi);
  if (step < 0.0f) step += kTwoPi;
  step_ = step * 57.295776f;
}

void Dial::SetNeedleColour(D3DCOLOR argb) {
  needleColour_ = argb;
  for (int i = 0; i < 4; ++i) base_[i].colour = needle_[i].colour = argb;
}

// Measures the direction from the centre and shifts it a quarter turn so that up is 0. A point to
// the right gives 90 degrees, below 180 and left 270. The exact centre has no direction and is
// refused.
bool Dial::SetAngleFromPoint(int px, int py) {
  const float dx = static_cast<float>(px) - radius_, dy = static_cast<float>(py) - radius_;
  if (std::fabs(dx) <= 0.0001f && std::fabs(dy) <= 0.0001f) return false;
  constexpr float kPi = 3.14159265f;
  float theta = dx == 0.0f ? (dy > 0.0f ? kPi / 2.0f : -kPi / 2.0f) : std::atan(dy / dx);
  if (dx < 0.0f)
    theta += kPi;
  else if (dy > 0.0f)
    theta += kTwoPi;
  theta += kPi / 2.0f;
  if (theta > kTwoPi) theta -= kTwoPi;
  float degrees = theta * 57.295776f;
  if (step_ > 0.0f && step_ < 360.0f) {
    // Only the marks up to the angle are tried: a dial with step 90 set at
    // 140 stays there, though 180 lies within half a step.
    for (float mark = 0.0f; mark < 360.0f && mark <= degrees; mark += step_)
      if (degrees - mark <= step_ / 2.0f) {
        // With a step of 90, an angle of 130 is 40 past the mark at 90, within the half step of
        // 45, and snaps back to 90.
        degrees = mark;
        break;
      }
  }
  SetAngleDegrees(degrees);
  return true;
}

void Dial::Notify() { SendToParent(MWinMessage(kDialChangedKind, id), 0, 0); }

// Returns 1 for a message it has dealt with and 0 otherwise. A disabled dial swallows the input
// range without acting. The window is created first because SetAngleFromPoint needs the radius.
LONG Dial::OnMessage(DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  if (disabled != 0 && kind >= 0x8004 && kind <= 0x801E) return 1;
  if (IsCreated() == 0) Create();
  switch (kind) {
    case MWIN_MSG_LBUTTON_DOWN:
      // Tested before the lock is taken, so a press on the exact centre starts no drag.
      if (!SetAngleFromPoint(MWinPointX(lparam), MWinPointY(lparam))) return 0;
      if (MWin* previous = LockFocus(); previous != nullptr)
        savedFocusLock_ = previous->Serial();
      else
        savedFocusLock_ = 0;
      flags |= MWF_DIAL_DRAGGING;
      Notify();
      return 1;
    case MWIN_MSG_MOUSE_MOVE:
      if (g_pFocusLockWindow != this || (flags & MWF_DIAL_DRAGGING) == 0) return 0;
      if (!SetAngleFromPoint(MWinPointX(lparam), MWinPointY(lparam))) return 0;
      Notify();
      return 1;
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_LBUTTON_UP:
    case 0x800F: {
      // The lock is given up only if this dial still holds it, then handed back to the earlier
      // holder if that window is still found. The drag flag is cleared before the angle is read,
      // so a release on the exact centre also ends the drag.
      if (g_pFocusLockWindow == this) UnlockFocus();
      // The earlier holder may have been freed while the dial was held.
      MWin* previous = savedFocusLock_ != 0 ? MWin::FindBySerial(savedFocusLock_) : nullptr;
      savedFocusLock_ = 0;
      if (previous != nullptr) previous->LockFocus();
      flags &= ~MWF_DIAL_DRAGGING;
      if (!SetAngleFromPoint(MWinPointX(lparam), MWinPointY(lparam))) return 0;
      Notify();
      return 1;
    }
    case MWIN_MSG_WHEEL: {
      // One wheel notch is 120 units. A delta of 240 with a step of 15 turns the needle by 30
      // degrees.
      const int notches = GetAppHooks()->GetMouseWheelDelta() / 120;
      float change = static_cast<float>(notches) * step_;
      // A free dial turns one degree per notch.
      if (std::fabs(change) < 0.00001f) change = static_cast<float>(notches);
      SetAngleDegrees(angleDegrees_ + change);
      Notify();
      return 1;
    }
    case MWIN_MSG_RCLICK:
    case MWIN_MSG_RBUTTON_UP:
      if (mode_ != 1) return 0;
      // In mode 1 a right click mirrors the needle about the vertical: 90 becomes 270.
      SetAngleDegrees(360.0f - angleDegrees_);
      Notify();
      return 1;
    case MWIN_MSG_HOVER:
      // The parent gets the hover under this dial's id and can show the tip; with tooltips off the
      // message ends here.
      if (g_bToolTipsEnabled) SendToParent(MWinMessage(MWIN_MSG_HOVER, id), wparam, lparam);
      return 1;
    default:
      return 0;
  }
}

LONG DialProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  auto* dial = dynamic_cast<Dial*>(window);
  return dial != nullptr ? dial->OnMessage(message, wparam, lparam) : 0;
}

HRESULT Dial::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  if (IsHidden()) return E_FAIL;
  if (IsCreated() == 0) Create();
  if (texturePainter != nullptr) texturePainter->Render(device);
  // The four needle points make two triangles, fanned from the left corner.
  DrawUntexturedPrimitives(device, D3DPT_TRIANGLEFAN, needle_, 2);
  return RenderTextAndChildren(this, device, fontManager);
}
