// Tooltip window.
#include "ui/framework/tool_tip_win.h"

#include <algorithm>

#include "ui/framework/app_hooks.h"
#include "ui/framework/font_manager.h"
#include "platform/safeguards.h"

ToolTipWin* g_pToolTipWindow = nullptr;
bool g_bToolTipsEnabled = true;

namespace {

// Must describe SCREENVERTEX exactly, since DrawPrimitiveUP reads the quads as raw memory:
// position with rhw, then colour, then one texture coordinate pair.
constexpr DWORD kTipFvf = 0x144;  // D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1
constexpr DWORD kSingleLineNoClip = 288;

// Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift makes the quad cover
// exactly the pixels of the rectangle: left 10 and right 110 become 9.5 and 109.5, which fill
// columns 10 to 109.
void SetQuad(SCREENVERTEX (&quad)[4], const RECT& r, D3DCOLOR colour) {
  const float left = static_cast<float>(r.left) - 0.5f, right = static_cast<float>(r.right) - 0.5f;
  const float top = static_cast<float>(r.top) - 0.5f, bottom = static_cast<float>(r.bottom) - 0.5f;
  // Left-bottom, left-top, right-bottom, right-top: a two-triangle strip.
  quad[0] = {left, bottom, 0.0f, 1.0f, colour, 0.0f, 1.0f};
  quad[1] = {left, top, 0.0f, 1.0f, colour, 0.0f, 0.0f};
  quad[2] = {right, bottom, 0.0f, 1.0f, colour, 1.0f, 1.0f};
  quad[3] = {right, top, 0.0f, 1.0f, colour, 1.0f, 0.0f};
}

void Recolour(SCREENVERTEX (&quad)[4], D3DCOLOR colour) {
  for (SCREENVERTEX& v : quad) v.colour = colour;
}

// Each channel is widened before its shift; a plain BYTE would promote to int, and a high alpha
// would run into the sign bit. Red 0x11, green 0x22, blue 0x33 and alpha 0xFF give 0xFF112233.
D3DCOLOR Argb(BYTE red, BYTE green, BYTE blue, BYTE alpha) {
  return static_cast<D3DCOLOR>(alpha) << 24 | static_cast<D3DCOLOR>(red) << 16 | static_cast<D3DCOLOR>(green) << 8 |
         blue;
}

}  // namespace

ToolTipWin::ToolTipWin(MWin* parentWindow, WORD windowId) : FormattedTextWin(parentWindow, windowId) {
  SetName("ToolTip Win");
  flags |= MWF_HIDDEN | MWF_MOUSE_TRANSPARENT | 0x80;
  MWin::SetPosition(0, 0);
  MWin::SetSize(100, 100);
  textOffsetX = 2;
  textOffsetY = 2;
  textFormat = 272;  // DT_WORDBREAK | DT_NOCLIP, left-aligned
}

ToolTipWin::~ToolTipWin() {
  // Another tooltip may be registered by now, so only the registered one clears the global.
  if (g_pToolTipWindow == this) g_pToolTipWindow = nullptr;
}

// Text equal to the one already held is neither moved nor measured again, only raised and shown,
// so a repeated hover leaves the tip where PlaceNear put it. Null also clears the held text, which
// makes the next call lay out afresh.
int ToolTipWin::ShowText(const char* newText, int screenX, int screenY) {
  if (newText == nullptr) {
    text.clear();
    Hide(1);
    return 1;
  }
  if (text.empty() || text != newText) {
    short cx = static_cast<short>(screenX), cy = static_cast<short>(screenY);
    if (parent != nullptr) parent->ScreenToClient(screenX, screenY, &cx, &cy);
    // The position comes before Layout, which measures from the current screen rectangle.
    SetPosition(cx, cy);
    Layout(newText);
    FormattedTextWin::SetText(newText, fontManager);
  }
  BringToFront(1);
  Show();
  return 1;
}

namespace {
// The widest single line a tip takes before it wraps, in pixels.
constexpr int kOneLineTipWidth = 240;
}  // namespace

void ToolTipWin::Layout(const char* newText) {
  FontManager* fonts = Fonts(fontManager);
  if (fonts == nullptr || newText == nullptr) return;
  const std::string font = GetFontName();
  int total = 0;
  const int word = fonts->MeasureWords(font, newText, total);
  const RECT at = GetScreenRect();
  const int agHeight = fonts->MeasureTextHeight(font, "Ag", at, kSingleLineNoClip);
  // A tooltip that cannot be measured keeps its size.
  if (word <= 0 || agHeight <= 0) return;
  // The check above also keeps this loop finite, since a word width of 0 would never reach total /
  // 3. With a widest word of 60 and a total of 900, n stops at 5 and the text width is 300; with
  // 40 and 100, n stays 1 and the one-line rule gives 100.
  int n = 1;
  while (word * n < total / 3) ++n;
  // The box aims at three lines of the widest word's multiples, which for a
  // short tip ("Show every part") is one word a line in a narrow column. A
  // text that fits one line of moderate width keeps to that one line; a
  // longer one wraps no narrower than that line.
  const int textWidth = std::max(word * n, std::min(total, kOneLineTipWidth));
  RECT rect{at.left, at.top, at.left + 2 * textOffsetX + textWidth, at.top + 2 * textOffsetY + agHeight};
  // The measure may enlarge the box (a text taller than a line), never
  // shrink it below the word width.
  RECT calc = rect;
  if (SUCCEEDED(fonts->CalcTextRect(font, newText, calc, GetTextFormat(), false, nullptr))) {
    rect.right = std::max(rect.right, calc.right);
    rect.bottom = std::max(rect.bottom, calc.bottom);
  }
  // The new width is the limit the wrap below works to. If that wrap or its measure fails, this
  // first size stands.
  SetSize(rect.right - rect.left, rect.bottom - rect.top);
  std::string wrapped;
  if (FAILED(fonts->WrapText(font, newText, width, wrapped))) return;
  RECT measured = GetScreenRect();
  if (FAILED(fonts->CalcTextRect(font, wrapped, measured, GetTextFormat(), false, nullptr))) return;
  const RECT& screen = GetScreenRect();
  if (measured.right - measured.left != width || measured.bottom - measured.top != height) {
    // The second pass keeps the larger extent on the right and bottom: a 100 by 20 box and a 96 by
    // 34 measure from the same corner give 100 by 34.
    const RECT both{std::max(screen.left, measured.left), std::max(screen.top, measured.top),
                    std::max(screen.right, measured.right), std::max(screen.bottom, measured.bottom)};
    SetSize(both.right - both.left, both.bottom - both.top);
  }
}

// Needs the size from Layout, so ShowText comes first. Only one coordinate changes and the other
// stays as ShowText left it: with a control top of 30 and a tip height of 24, the tip moves to y 6
// and keeps its x.
void ToolTipWin::PlaceNear(const RECT& controlRect, int screenWidth, int screenHeight) {
  const RECT& r = GetScreenRect();
  int sx = r.left, sy = r.top;
  if (controlRect.top - height > 0) {
    sy = controlRect.top - height;
  } else if (controlRect.right + width < screenWidth) {
    sx = controlRect.right;
  } else if (controlRect.left - width > 0) {
    sx = controlRect.left - width;
  } else if (controlRect.bottom + height < screenHeight) {
    sy = controlRect.bottom;
  } else {
    return;
  }
  short cx = static_cast<short>(sx), cy = static_cast<short>(sy);
  if (parent != nullptr) parent->ScreenToClient(sx, sy, &cx, &cy);
  SetPosition(cx, cy);
}

void ToolTipWin::SetBackgroundColour(BYTE red, BYTE green, BYTE blue, BYTE alpha) {
  backgroundColour = Argb(red, green, blue, alpha);
  // Recolouring the quad makes the change visible without a new layout; the stored colour serves
  // the next UpdateLayout.
  Recolour(backgroundQuad, backgroundColour);
}

void ToolTipWin::SetBorderColour(BYTE red, BYTE green, BYTE blue, BYTE alpha) {
  borderColour = Argb(red, green, blue, alpha);
  Recolour(borderQuad, borderColour);
}

void ToolTipWin::UpdateLayout() {
  FormattedTextWin::UpdateLayout();
  ComputeScreenRect();
  const RECT& screen = GetScreenRect();
  textRect = screen;
  SetQuad(backgroundQuad, screen, backgroundColour);
  // The frame lies outside the window's own rectangle: a border of 3 around 100 by 20 makes a quad
  // of 106 by 26.
  const RECT frame{screen.left - borderWidth, screen.top - borderWidth, screen.right + borderWidth,
                   screen.bottom + borderWidth};
  SetQuad(borderQuad, frame, borderColour);
}

HRESULT ToolTipWin::Render(IDirect3DDevice9* device, FontManager* fonts) {
  if (IsHidden()) return E_FAIL;
  if (device != nullptr) {
    device->SetFVF(kTipFvf);
    device->SetTexture(0, nullptr);
    device->SetMaterial(&material);
    // The border is a full quad, not a ring, so it has to be drawn before the background that
    // covers its middle.
    if (borderWidth > 0) device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, borderQuad, sizeof(SCREENVERTEX));
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, backgroundQuad, sizeof(SCREENVERTEX));
  }
  return RenderText(device, fonts != nullptr ? fonts : fontManager);
}

// The text is kept, so a later ShowText with the same text brings the tip back without a new
// layout.
void ToolTipWin::Hide(int) { flags |= MWF_HIDDEN; }
