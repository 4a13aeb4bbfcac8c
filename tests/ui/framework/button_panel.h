// The panel the button scripts play on: a recording owner "panel" at
// (100, 100), 400 x 220, with the push buttons "ok" (hover highlight),
// "latch" (latched), "off" (disabled) and "check", and the static string
// "label" whose text does not fit. "DefaultEditFieldKeyMap" targets the
// panel and is active.
#pragma once

#include "support/window_harness.h"
#include "ui/framework/key_maps.h"
#include "ui/framework/push_button.h"

struct ButtonPanel {
  MWin* panel = nullptr;
  PushButton* ok = nullptr;
  PushButton* latch = nullptr;
  PushButton* off = nullptr;
  PushButton* check = nullptr;
  StaticString* label = nullptr;
};

inline ButtonPanel BuildButtonPanel(qvtest::WindowHarness& harness) {
  // Normal, pressed, hover, disabled.
  static const D3DCOLOR kLooks[4] = {0xFF3A4A60, 0xFF1E6FD0, 0xFF5A8AC0, 0xFF404040};
  ButtonPanel p;
  p.panel = harness.CreateOwner("panel", 100, 100, 400, 220);
  harness.PaintStates(p.panel, {0xFF202830, 0xFF202830, 0xFF202830, 0xFF202830});
  p.panel->imageStates = 0;

  auto button = [&](const char* name, const char* text, int x, int y) {
    auto* b = new PushButton(p.panel, NextWindowId());
    b->SetName(name);
    b->SetPosition(x, y);
    b->SetSize(120, 40);
    b->SetFontName(qvtest::WindowHarness::kBodyFont);
    b->SetText(text);
    b->SetTextColour(0xFFFFFFFF);
    b->textFormat = 0x1 | 0x4 | 0x20 | 0x100;  // centred on one line, no clip
    harness.PaintStates(b, kLooks);
    return b;
  };
  p.ok = button("ok", "OK", 20, 20);
  p.ok->SetHoverHighlight(1);
  p.latch = button("latch", "Latched", 20, 80);
  p.latch->SetLatched(1);
  p.off = button("off", "Disabled", 20, 140);
  p.off->SetToolTipText("Not now");
  p.off->SetDisabled(1, 1);
  p.check = button("check", "Check", 180, 80);
  p.check->focusFlags = MWFF_NAVIGABLE;
  p.ok->navIds[4] = p.check->id;

  p.label = new StaticString(p.panel, NextWindowId(), 0);
  p.label->SetName("label");
  p.label->SetPosition(180, 20);
  p.label->SetSize(120, 40);
  p.label->SetFontName(qvtest::WindowHarness::kBodyFont);
  p.label->SetText("A label far too long for its box");
  p.label->SetTextColour(0xFFE0E0A0);
  p.label->textFormat = 0x20 | 0x100;  // left, one line, no clip

  harness.keyMaps().CreateMap(keymaps::kDefaultEditFieldName, &DefaultEditFieldKeyMapHandler, p.panel,
                              keymaps::kDefaultEditField, 0);
  harness.keyMaps().Activate(keymaps::kDefaultEditFieldName, 0);
  return p;
}
