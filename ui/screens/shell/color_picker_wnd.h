// The colour picker (CColorPickerWnd) and its palette control
// (CColorPaletteWnd). The player mixes an opaque colour on three sliders
// (0..255) or takes a palette swatch, compares it with the colour being
// replaced and applies it; the applied colour goes to the target window as
// message 0x8053 (wparam the colour, lparam the caller's cookie).
//
// Ownership: one picker for the run, g_pColorPickerWnd, made hidden under
// the root window at start-up and reused: its sliders, palette and new
// colour keep their values between openings, so a reopened picker starts
// with the last mixed colour. The palette is a child control made by the
// picker's package through the control type "ColorPalette".
//
// Opening: SetPopup(1), Show(), SetCurrentColour, SetTarget. Apply clears
// the target; Cancel only hides, so target and cookie stay until the next
// opening replaces them.
//
// Threads: main thread only.
#pragma once

#include <vector>

#include "platform/win_types.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class MWinEditFields;
class PushButton;

// The message a picked colour travels in (wparam the ARGB colour).
constexpr DWORD kColourPickedMessage = 0x8053;

// Paints a colour swatch (a control tinted with the colour); null
// does nothing.
void PaintColourSwatch(MWin* swatch, D3DCOLOR argb);
// The colour a swatch is drawn in (0 when it draws nothing).
D3DCOLOR PaintedColour(const MWin* swatch);

class CColorPaletteWnd : public classEditFieldWin {
 public:
  static constexpr int kControlType = 12360;
  static constexpr const char* kControlTag = "ColorPalette";
  static constexpr int kDefaultColourCount = 48;
  // The swatches' colours when the preferences do not keep their own.
  static const D3DCOLOR kDefaultColours[kDefaultColourCount];

  explicit CColorPaletteWnd(MWin* parent);
  ~CColorPaletteWnd() override;

  // Once: the swatches from "screens\ColorPaletteWnd.dxpack".
  void Create() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Colours the next swatch (past the last one, nothing) and moves on.
  void SetNextColour(D3DCOLOR argb);
  // Latches that swatch, releases the others and tells the parent its
  // colour; nothing for an index past the end.
  void SelectSwatch(int index);
  int GetSwatchCount() const { return static_cast<int>(m_swatches.size()); }
  D3DCOLOR SwatchColour(int index) const;
  PushButton* Swatch(int index) const;

 private:
  void Latch(const MWin* chosen);

  std::vector<PushButton*> m_swatches;
  int m_nextSwatch = 0;
  bool m_created = false;
};

// Registers the palette control type with a window's control group.
int RegisterColorPaletteType(MWinEditFields& group);

class CColorPickerWnd : public classEditFieldWin {
 public:
  explicit CColorPickerWnd(MWin* parent);
  ~CColorPickerWnd() override;

  void Create() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // The colour being replaced, shown beside the new one.
  void SetCurrentColour(D3DCOLOR argb);
  // Who hears the applied colour, and what it hears back with it.
  void SetTarget(MWin* target, LPARAM cookie);

  D3DCOLOR CurrentColour() const { return m_currentColour; }
  D3DCOLOR NewColour() const { return m_newColour; }
  MWin* Target() const { return m_target; }
  LPARAM Cookie() const { return m_cookie; }
  CColorPaletteWnd* Palette() const { return m_palette; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  void Init();
  void UpdateNewColour();
  void SetSliders(D3DCOLOR argb);
  int SliderValue(WORD field) const;
  void Apply();

  WORD m_red = 0xFFFF, m_green = 0xFFFF, m_blue = 0xFFFF;
  WORD m_redValue = 0xFFFF, m_greenValue = 0xFFFF, m_blueValue = 0xFFFF;
  D3DCOLOR m_currentColour = 0xFF000000;
  D3DCOLOR m_newColour = 0xFF000000;
  MWin* m_target = nullptr;
  LPARAM m_cookie = 0;
  CColorPaletteWnd* m_palette = nullptr;
  bool m_created = false;

 public:
  WindowRegistration<CColorPickerWnd> registration;
};

extern CColorPickerWnd* g_pColorPickerWnd;

// The picker, kept in g_pColorPickerWnd and hidden.
CColorPickerWnd* CreateColorPickerWindow(MWin* parent);
