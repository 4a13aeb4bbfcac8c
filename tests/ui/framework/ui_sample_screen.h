// The shipped sample screen and its list row, built from the generated
// packages in gamedata/Screens exactly as a game screen builds its own: the
// tooltip table loaded, the custom map control registered, fields bound.
// The harness records what the screen's OnMessage receives and reads the
// bound values by name.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "core/string_table.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/edit_fields.h"

namespace qvtest {

// The tooltip table of the generated packages, installed while it lives.
class SampleToolTips {
 public:
  SampleToolTips() : previous_(g_pToolTipTable) {
    std::string text = ReadFileBytes(FixturePath("../../gamedata/Data/English/ToolTips.tips"));
    table_.Parse(text.data(), static_cast<unsigned>(text.size()), "ToolTips.tips");
    g_pToolTipTable = &table_;
  }
  ~SampleToolTips() { g_pToolTipTable = previous_; }
  SampleToolTips(const SampleToolTips&) = delete;
  SampleToolTips& operator=(const SampleToolTips&) = delete;

 private:
  StringTable table_;
  StringTable* previous_;
};

// A screen window over the whole harness screen, built from one package.
class SampleScreen : public classEditFieldWin {
 public:
  SampleScreen(WindowHarness& harness, MWin* parent, const char* package, int x, int y, int width, int height)
      : classEditFieldWin(parent) {
    // Not the package's own name: that is the name of its root control.
    SetName((std::string(package) + "Screen").c_str());
    SetPosition(x, y);
    SetSize(width, height);
    // The map window is the game's own control: a plain window stands in.
    controlGroup->RegisterCustomType(10000, &StubMap, nullptr, nullptr, "MapWindow");
    const std::string path = FixturePath(std::string("../../gamedata/Screens/") + package + ".dxpack");
    created_ = CreateFromDefinition(path.c_str()) == 0;
    harness.SetSenderIdReader([this](MWin* sender, WORD* id) {
      const int field = MWinEditFields::FieldOfWindowId(efGroup, sender->id);
      if (field < 0) return false;
      *id = static_cast<WORD>(field);
      return true;
    });
    g_EditFieldMessageTap = [](classEditFieldWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
      WindowHarness::RecordNotification(window, message, wparam, lparam);
    };
  }
  ~SampleScreen() override { g_EditFieldMessageTap = nullptr; }

  bool created() const { return created_; }
  // The control of an OBJID, null when the package has none.
  MWin* Control(const char* objId) { return GetFieldWindow(GetFieldId(objId)); }

 private:
  static MWin* StubMap(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
    auto* window = new MWin(parent);
    window->id = windowId;
    return window;
  }

  bool created_ = false;
};

// The sample screen with its bound values: the option check box and the
// title text.
class UiSampleScreen : public SampleScreen {
 public:
  UiSampleScreen(WindowHarness& harness, int width, int height)
      : SampleScreen(harness, harness.root(), "UiSample", 0, 0, width, height) {
    if (!created()) return;
    BindField(GetFieldId("OptionCheck"), &option);
    BindField(GetFieldId("Title"), title);
    std::snprintf(title, sizeof title, "%s", "Interface sample");
    SetFieldText(GetFieldId("OkButton"), "OK");
    SetFieldText(GetFieldId("CancelButton"), "Cancel");
    SetFieldText(GetFieldId("ApplyButton"), "Apply");
    SetFieldText(GetFieldId("OptionLabel"), "Sample option");
    SetFieldText(GetFieldId("OptionsTitle"), "Options");
    SetFieldText(GetFieldId("AutoLabel"), "Automatic");
    SetFieldDisabled(GetFieldId("ApplyButton"), 1, 1);
    harness.SetOwnerUnderTest(this);
    harness.SetBoundReader([this](const std::string& name, std::string* value) {
      if (name != "Option") return false;
      *value = std::to_string(option);
      return true;
    });
    UpdateFields();
    Show();
  }

  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override {
    // OK writes the title, as a screen answers its own buttons.
    if (message == MWinMessage(MWIN_MSG_ACTIVATE, GetFieldId("OkButton"))) {
      std::snprintf(title, sizeof title, "%s", "Accepted");
      UpdateFields();
      return 1;
    }
    // The check box flips the bound option; filling the fields shows it.
    if (message == MWinMessage(MWIN_MSG_ACTIVATE, GetFieldId("OptionCheck"))) {
      option ^= 1;
      UpdateFields();
      return 1;
    }
    return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }

  DWORD option = 0;
  char title[64] = {};
};

}  // namespace qvtest
