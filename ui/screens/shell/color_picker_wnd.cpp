/*
 * Lets the player mix an opaque colour from red, green and blue sliders or pick one from a palette
 * of swatches. A swatch click or SelectSwatch makes the palette send its parent the colour; the
 * picker moves its sliders to it and reads them back into the new colour, so the sliders are the
 * one source of the mix. Apply hands the result to the target set beforehand, or else to the
 * picker's parent. The picker's constructor registers the palette's control type, which has to
 * come before its screen package is loaded.
 */
#include "ui/screens/shell/color_picker_wnd.h"

#include <string>

#include "control_ids/ColorPickerWnd.h"
#include "core/debug_log.h"
#include "core/ini_file.h"
#include "ui/framework/edit_fields.h"
#include "ui/framework/mwin.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_definition.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/slider.h"
#include "ui/framework/texture_painter.h"
#include "ui/screens/shell/save_game_wnd.h"
#include "platform/safeguards.h"

CColorPickerWnd* g_pColorPickerWnd = nullptr;

namespace {

constexpr const char* kPickerPackage = "screens\\ColorPickerWnd.dxpack";
constexpr const char* kPalettePackage = "screens\\ColorPaletteWnd.dxpack";
constexpr const char* kPickerTable = "ColorPickerWnd";

// Gives the palette its window id straight away, since the palette puts that id in the low word of
// the messages it sends its parent.
MWin* MakePalette(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* palette = new CColorPaletteWnd(parent);
  palette->id = windowId;
  return palette;
}

// Sliders and swatches hand their values on as bytes of an ARGB colour.
BYTE ByteOf(int value) { return static_cast<BYTE>(value < 0 ? 0 : value > 255 ? 255 : value); }

}  // namespace

// The order matters: colour n goes to swatch n of the definition, so the first entry, 0xFF505050,
// is the one the picker starts with when the defaults are used. Each entry has full alpha.
const D3DCOLOR CColorPaletteWnd::kDefaultColours[kDefaultColourCount] = {
    0xFF505050, 0xFF8C8C8C, 0xFFCDCDCD, 0xFFFFFFFF, 0xFF7D0000, 0xFFAF0000, 0xFFFF0000, 0xFFFFA5A5,
    0xFF003232, 0xFF006632, 0xFF00FF00, 0xFF96FF96, 0xFF000F73, 0xFF0041A5, 0xFF00C8FF, 0xFF9BFFFF,
    0xFF4B004B, 0xFF9B00C8, 0xFFFA00FA, 0xFFFF96FF, 0xFFAF3200, 0xFFCC9632, 0xFFFFFF00, 0xFFFAFA96,
    0xFF734B21, 0xFF618B00, 0xFFD75566, 0xFF881258, 0xFFFFCE00, 0xFFFF7900, 0xFFFF9E00, 0xFFFFA058,
    0xFFFF1258, 0xFFFF7F58, 0xFF4E5888, 0xFF619470, 0xFF61B687, 0xFFB0124B, 0xFF6A241F, 0xFF666633,
    0xFF825513, 0xFF008EB3, 0xFF9BB3FF, 0xFFFF00A0, 0xFF885B70, 0xFFB000A6, 0xFFFF5000, 0xFFBC5050};

void PaintColourSwatch(MWin* swatch, D3DCOLOR argb) {
  // Callers pass the result of a lookup unchecked, so a missing control is skipped here.
  if (swatch == nullptr) return;
  // A control shows a colour only while it tints its picture.
  swatch->EnableColourize(1);
  swatch->SetColourARGB(argb);
}

// Without a swatch or a painter the result is 0, which has no alpha and so differs from opaque
// black, 0xFF000000.
D3DCOLOR PaintedColour(const MWin* swatch) {
  // The colour of its normal look (state 1).
  return swatch != nullptr && swatch->texturePainter != nullptr ? swatch->texturePainter->StateColour(1) : 0;
}

int RegisterColorPaletteType(MWinEditFields& group) {
  return group.RegisterCustomType(CColorPaletteWnd::kControlType, MakePalette, nullptr, nullptr,
                                  CColorPaletteWnd::kControlTag);
}

// ---- The palette

CColorPaletteWnd::CColorPaletteWnd(MWin* parent) : classEditFieldWin(parent) { SetName("CColorPaletteWnd"); }

CColorPaletteWnd::~CColorPaletteWnd() = default;

void CColorPaletteWnd::Create() {
  // A repeated pass would append the same buttons to m_swatches again and shift the index at which
  // SetNextColour goes on.
  if (!CreateOnce(m_created)) return;
  std::vector<EFDXObjectDef> objects;
  const std::string path = ResolveScreenPath(kPalettePackage);
  if (CreateFromDefinition(path.c_str(), &objects) != 0) {
    DebugError("ColorPaletteWnd: the screen package %s did not load", kPalettePackage);
    return;
  }
  // The definition's buttons are the swatches, in its order; its one
  // other control gives the palette its size.
  for (const EFDXObjectDef& object : objects) {
    MWin* window = GetFieldWindow(GetFieldId(object.objId.c_str()));
    if (auto* swatch = dynamic_cast<PushButton*>(window)) {
      swatch->SetHoverHighlight(0);
      m_swatches.push_back(swatch);
    } else if (window != nullptr) {
      const RECT r = window->GetRect();
      SetSize(r.right - r.left, r.bottom - r.top);
    }
  }
}

// Null for an index out of range, including every index when the package did not load; the callers
// here all accept that.
PushButton* CColorPaletteWnd::Swatch(int index) const {
  return index >= 0 && index < GetSwatchCount() ? m_swatches[static_cast<size_t>(index)] : nullptr;
}

D3DCOLOR CColorPaletteWnd::SwatchColour(int index) const {
  const PushButton* swatch = Swatch(index);
  return swatch != nullptr ? swatch->colour : 0;
}

// Fills the swatches from the first onwards, one per call. The counter advances even past the last
// swatch, where the colour is dropped: with 40 swatches, colours 41 to 48 would go nowhere.
// Nothing here rewinds it.
void CColorPaletteWnd::SetNextColour(D3DCOLOR argb) {
  PaintColourSwatch(Swatch(m_nextSwatch), argb);
  ++m_nextSwatch;
}

// Keeps at most one swatch latched by comparing pointers; null, or a window that is no swatch,
// releases them all.
void CColorPaletteWnd::Latch(const MWin* chosen) {
  for (PushButton* swatch : m_swatches) swatch->SetLatched(swatch == chosen ? 1 : 0);
}

// Does in code what a click does: latches the swatch and reports its colour with the same message.
// An index out of range changes nothing and sends nothing.
void CColorPaletteWnd::SelectSwatch(int index) {
  PushButton* swatch = Swatch(index);
  if (swatch == nullptr) return;
  Latch(swatch);
  SendToParent(kColourPickedMessage << 16 | id, swatch->colour, 0);
}

LONG CColorPaletteWnd::OnMessage(MWin*, DWORD message, WPARAM, LPARAM) {
  switch (MWinKind(message)) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_ACTIVATE: {
      const MWin* chosen = GetFieldWindow(static_cast<WORD>(message & 0xFFFF));
      Latch(chosen);
      // When the id finds no window, all swatches are released and opaque white is reported.
      const D3DCOLOR colour = chosen != nullptr ? chosen->colour : 0xFFFFFFFF;
      SendToParent(kColourPickedMessage << 16 | id, colour, 0);
      return 1;
    }
    default:
      return 0;
  }
}

// ---- The picker

CColorPickerWnd::CColorPickerWnd(MWin* parent) : classEditFieldWin(parent) {
  RegisterColorPaletteType(*controlGroup);
  SetName("ColorPickerWnd");
}

CColorPickerWnd::~CColorPickerWnd() = default;

void CColorPickerWnd::Create() {
  classEditFieldWin::Create();
  if (m_created) return;
  SetColourARGB(ShellScreenColour());
  Init();
  // Set even when Init stopped early because the package did not load, so a later Create does not
  // try again.
  m_created = true;
}

void CColorPickerWnd::Init() {
  if (!LoadScreenPackage(*this, kPickerPackage)) return;
  SetFieldText(Field(ids::ColorPickerWnd::ColorPicker_Title), ShellScreenText(kPickerTable, "ScreenTitle"));
  SetFieldText(Field(ids::ColorPickerWnd::ColorPicker_Mixer_Title),
               ShellScreenText(kPickerTable, "MixerTitle"));
  SetFieldText(Field(ids::ColorPickerWnd::ColorPicker_Apply_Button),
               ShellScreenText(kPickerTable, "AcceptBtn"));
  SetFieldText(Field(ids::ColorPickerWnd::ColorPicker_Cancel_Button),
               ShellScreenText(kPickerTable, "CancelBtn"));
  m_red = Field(ids::ColorPickerWnd::ColorPicker_Red_ColorScale);
  m_green = Field(ids::ColorPickerWnd::ColorPicker_Green_ColorScale);
  m_blue = Field(ids::ColorPickerWnd::ColorPicker_Blue_ColorScale);
  m_redValue = Field(ids::ColorPickerWnd::ColorPicker_Red_Value);
  m_greenValue = Field(ids::ColorPickerWnd::ColorPicker_Green_Value);
  m_blueValue = Field(ids::ColorPickerWnd::ColorPicker_Blue_Value);
  // The range matches a colour byte, so a slider's position is the component's value with no
  // scaling.
  for (WORD slider : {m_red, m_green, m_blue})
    if (auto* window = FieldAs<Slider>(slider)) window->SetRange(255, 0);
  for (WORD value : {m_redValue, m_greenValue, m_blueValue}) SetReadOnlyField(value, true);
  m_newColour = 0xFF000000;
  m_palette = FieldAs<CColorPaletteWnd>(Field(ids::ColorPickerWnd::ColorPicker_Swatch_Back));
  if (m_palette != nullptr) {
    m_palette->Show();
    m_palette->Create();
    // A palette whose first colour the preferences keep keeps the colours
    // its definition gives it.
    const int kept = g_pPreferences != nullptr ? g_pPreferences->GetInt("ColorPaletteWnd", "Color0", 0) : 0;
    if (kept == 0)
      for (D3DCOLOR colour : CColorPaletteWnd::kDefaultColours) m_palette->SetNextColour(colour);
    // Comes after the slider and value fields are looked up, because the message this sends makes
    // the picker use them.
    m_palette->SelectSwatch(0);
  }
  // Also needed without a palette, so that the swatch and the numbers show what the sliders hold.
  UpdateNewColour();
}

// A missing slider counts as 0, so its component is simply absent from the mix.
int CColorPickerWnd::SliderValue(WORD field) const {
  const auto* slider = FieldAs<const Slider>(field);
  return slider != nullptr ? slider->value : 0;
}

// Rebuilds the new colour from the sliders, then its swatch and the three numbers. Sliders at 125,
// 0 and 0 give 0xFF7D0000 and the texts "125", "0" and "0"; a value outside 0 to 255 is clamped
// first.
void CColorPickerWnd::UpdateNewColour() {
  const BYTE red = ByteOf(SliderValue(m_red));
  const BYTE green = ByteOf(SliderValue(m_green));
  const BYTE blue = ByteOf(SliderValue(m_blue));
  m_newColour = D3DCOLOR_ARGB(255, red, green, blue);
  PaintColourSwatch(GetFieldWindow(Field(ids::ColorPickerWnd::ColorPicker_Color_New)), m_newColour);
  const struct {
    WORD field;
    BYTE value;
  } texts[] = {{m_redValue, red}, {m_greenValue, green}, {m_blueValue, blue}};
  for (const auto& text : texts) {
    SetFieldEntryText(text.field, std::to_string(static_cast<int>(text.value)).c_str(), 0);
  }
}

// Splits the colour into its bytes and drops the alpha: 0xFFAF3200 sets 175, 50 and 0. It leaves
// m_newColour alone, so UpdateNewColour has to follow.
void CColorPickerWnd::SetSliders(D3DCOLOR argb) {
  const int parts[] = {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                       static_cast<int>(argb & 0xFF)};
  const WORD sliders[] = {m_red, m_green, m_blue};
  for (int i = 0; i < 3; ++i)
    if (auto* slider = FieldAs<Slider>(sliders[i])) slider->SetPosition(parts[i]);
}

// Only records and paints the colour to compare with; the sliders and the new colour stay as they
// are.
void CColorPickerWnd::SetCurrentColour(D3DCOLOR argb) {
  m_currentColour = argb;
  PaintColourSwatch(GetFieldWindow(Field(ids::ColorPickerWnd::ColorPicker_Color_Current)), argb);
}

// The target is not owned and has to stay alive while it is held, that is until Apply or the next
// call. The cookie goes back to it unchanged with the colour.
void CColorPickerWnd::SetTarget(MWin* target, LPARAM cookie) {
  m_target = target;
  m_cookie = cookie;
}

void CColorPickerWnd::Apply() {
  // The picker mixes opaque colours only, whatever the sliders held.
  const D3DCOLOR colour = m_newColour | 0xFF000000;
  if (MWin* target = m_target) {
    // Target and cookie are copied and cleared before the call, so one Apply answers one request
    // and a target that calls SetTarget from its handler keeps its new setting.
    const LPARAM cookie = m_cookie;
    m_target = nullptr;
    m_cookie = 0;
    Hide(0);
    // The low word is 0 here, while the parent gets the picker's id in it; a target tells its
    // requests apart by the cookie.
    target->Notify(kColourPickedMessage << 16, colour, cookie);
    return;
  }
  Hide(0);
  SendToParent(kColourPickedMessage << 16 | id, colour, 0);
}

LONG CColorPickerWnd::OnMessage(MWin*, DWORD message, WPARAM wparam, LPARAM) {
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  switch (MWinKind(message)) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case kColourPickedMessage:
      // The palette's colour arrives in wparam. The sliders must move first, as UpdateNewColour
      // reads the colour back from them.
      SetSliders(static_cast<D3DCOLOR>(wparam));
      UpdateNewColour();
      return 1;
    case 0x8301:
      UpdateNewColour();
      return 1;
    case MWIN_MSG_ACTIVATE:
      if (control == Field(ids::ColorPickerWnd::ColorPicker_Apply_Button))
        Apply();
      else if (control == Field(ids::ColorPickerWnd::ColorPicker_Cancel_Button))
        Hide(0);
      return 1;
    default:
      return 0;
  }
}

// The picker starts hidden and without its controls, which Create loads later.
CColorPickerWnd* CreateColorPickerWindow(MWin* parent) {
  auto* picker = new CColorPickerWnd(parent);
  picker->registration.Register(picker, g_pColorPickerWnd);
  picker->Hide(0);
  return picker;
}
