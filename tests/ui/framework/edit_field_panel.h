// A screen built from its definition for the script tests: a plain
// definition file with its images on disk, a button, a checkbox bound to a
// flag word and a label bound to a text. A click on the button sets both
// bound values and fills the fields again. The harness records what the
// screen's OnMessage receives and reads the bound values by name.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "tests/support/package_writer.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "ui/framework/edit_field_win.h"

// Makes the screen the owner under test: what reaches its procedure is
// recorded (through the message tap) with the senders' field ids, and
// EXPECT BOUND asks the reader. The screen clears the tap when it goes.
inline void AttachScreenToHarness(qvtest::WindowHarness& harness, classEditFieldWin* screen,
                                  qvtest::WindowHarness::BoundReader reader) {
  harness.SetOwnerUnderTest(screen);
  harness.SetBoundReader(std::move(reader));
  harness.SetSenderIdReader([screen](MWin* sender, WORD* id) {
    const int field = MWinEditFields::FieldOfWindowId(screen->efGroup, sender->id);
    if (field < 0) return false;
    *id = static_cast<WORD>(field);
    return true;
  });
  g_EditFieldMessageTap = [](classEditFieldWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
    qvtest::WindowHarness::RecordNotification(window, message, wparam, lparam);
  };
}

class EditFieldPanel : public classEditFieldWin {
 public:
  EditFieldPanel(qvtest::WindowHarness& harness, const qvtest::TempFolders& folders)
      : classEditFieldWin(harness.root()) {
    SetName("EditFieldPanel");
    const std::string path = folders.WriteFile("screens/EditFieldPanel.txt", Definition());
    WriteImage(folders, "back.png", 320, 200, 0xFF203048u);
    WriteImage(folders, "ok.png", 100, 30, 0xFF6070A0u);
    WriteImage(folders, "ok_hot.png", 100, 30, 0xFF90A0D0u);
    WriteImage(folders, "ok_down.png", 100, 30, 0xFF404870u);
    WriteImage(folders, "box.png", 20, 20, 0xFF808080u);
    WriteImage(folders, "box_on.png", 20, 20, 0xFF40C040u);
    created_ = CreateFromDefinition(path.c_str()) == 0;
    BindField(GetFieldId("Check"), &flags);
    BindField(GetFieldId("Label"), text);
    SetFieldText(GetFieldId("Ok"), "Press");
    AttachScreenToHarness(harness, this, [this](const std::string& name, std::string* value) {
      if (name != "Flags") return false;
      *value = std::to_string(flags);
      return true;
    });
    Show();
  }
  ~EditFieldPanel() override { g_EditFieldMessageTap = nullptr; }

  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override {
    if (message == MWinMessage(MWIN_MSG_ACTIVATE, GetFieldId("Ok"))) {
      std::snprintf(text, sizeof text, "%s", "Pressed");
      flags |= 1;
      UpdateFields();
      return 1;
    }
    return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }

  bool created() const { return created_; }

  DWORD flags = 0;
  char text[21] = {};

 private:
  static std::string Definition() {
    return "OBJECT\nOBJID Panel\nX 100\nY 100\nEXPANDEDW 320\nEXPANDEDH 200\n"
           "EVENT Mouse away\nIMAGEFILE back.png\n!EVENT\n!OBJECT\n"
           "OBJECT\nOBJID Ok\nPARENTID Panel\nTAG Button\nCHILD\nX 20\nY 20\n"
           "EVENT Mouse away\nIMAGEFILE ok.png\n!EVENT\nEVENT Mouse over\nIMAGEFILE ok_hot.png\n!EVENT\n"
           "EVENT Mouse down\nIMAGEFILE ok_down.png\n!EVENT\n!OBJECT\n"
           "OBJECT\nOBJID OkFont\nPARENTID Ok\nTAG Font\nFONTNAME Arial\nFONTSIZE -14\nFONTBOLD\n"
           "FONTCOLOR 16777215\n!OBJECT\n"
           "OBJECT\nOBJID Check\nPARENTID Panel\nTAG Checkbox\nCHILD\nX 20\nY 80\n"
           "EVENT Mouse away\nIMAGEFILE box.png\n!EVENT\nEVENT Mouse down\nIMAGEFILE "
           "box_on.png\n!EVENT\n!OBJECT\n"
           "OBJECT\nOBJID Label\nPARENTID Panel\nTAG StaticString\nCHILD\nX 60\nY 80\nEXPANDEDW "
           "240\nEXPANDEDH 20\n"
           "!OBJECT\n"
           "OBJECT\nOBJID LabelFont\nPARENTID Label\nTAG Font\nFONTNAME Arial\nFONTSIZE -14\nTEXTALIGN 0\n"
           "FONTCOLOR 65535\n!OBJECT\n";
  }
  static void WriteImage(const qvtest::TempFolders& folders, const char* name, UINT width, UINT height,
                         DWORD argb) {
    const std::vector<BYTE> png = qvtest::PackageImageBytes({name, width, height, argb});
    folders.WriteFile(std::string("screens/") + name, std::string(png.begin(), png.end()));
  }

  bool created_ = false;
};
