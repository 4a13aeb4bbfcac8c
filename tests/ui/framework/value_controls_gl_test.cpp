// A screen of entry and value controls built from its definition, driven
// by an input script on the GL device and ending in a screenshot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/package_writer.h"
#include "tests/support/test_support.h"
#include "edit_field_panel.h"
#include "tests/support/window_harness.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/spinner.h"
#include "ui/framework/value_displays.h"

namespace {

// Loads a panel with a text field, a spinner, a pie bar, a pie graph and a dial from a definition
// text, then lets an input script drive it on the GL device. The constructor writes the definition
// and its images to a temporary folder, loads them, fills the controls by field id and ties the
// screen to the harness. The test checks the load result before running the script, and gives the
// panel up for deletion afterwards.
class ValuePanel : public classEditFieldWin {
 public:
  ValuePanel(qvtest::WindowHarness& harness, const qvtest::TempFolders& folders)
      : classEditFieldWin(harness.root()) {
    SetName("ValuePanel");
    const std::string path = folders.WriteFile("screens/ValuePanel.txt", Definition());
    WriteImage(folders, "back.png", 400, 240, 0xFF202838u);
    WriteImage(folders, "field.png", 200, 22, 0xFF101010u);
    WriteImage(folders, "up.png", 20, 12, 0xFF70A070u);
    WriteImage(folders, "down.png", 20, 12, 0xFFA07070u);
    // A constructor cannot return the result, so it is kept here for the test to assert before the
    // script runs. A return of 0 means success.
    created = CreateFromDefinition(path.c_str()) == 0;
    BindField(GetFieldId("Name"), name);
    // The cast gives null if the field is of another type, and the filling is then skipped.
    if (auto* spinner = dynamic_cast<Spinner*>(GetFieldWindow(GetFieldId("Size")))) {
      for (const char* size : {"Small", "Medium", "Large"}) spinner->AddItem(size, true);
    }
    if (auto* bar = dynamic_cast<PieBar*>(GetFieldWindow(GetFieldId("Shares")))) {
      bar->SetShaded(true);
      bar->AddSegment(1, 0.9f, 0.2f, 0.2f, 1, false);
      bar->AddSegment(1, 0.2f, 0.8f, 0.2f, 1, false);
      // The last argument is true just on the final segment, so the bar is laid out once, with the
      // full total known. Amounts 1, 1 and 2 on a width of 200 give 50, 50 and 100 pixels.
      bar->AddSegment(2, 0.2f, 0.4f, 0.9f, 1, true);
    }
    if (auto* pie = dynamic_cast<PieGraph*>(GetFieldWindow(GetFieldId("Pie")))) {
      pie->AddSlice(1, 0.9f, 0.7f, 0.1f, 1, false);
      pie->AddSlice(3, 0.3f, 0.3f, 0.8f, 1, true);
    }
    if (auto* dial = dynamic_cast<Dial*>(GetFieldWindow(GetFieldId("Heading")))) {
      dial->SetNeedleColour(0xFFE0E0E0u);
      dial->SetStepDegrees(90);
    }
    UpdateFields();
    // The lambda holds this and reads the buffer at the time of the question, so it sees what has
    // been typed by then. Other field names are answered with false.
    AttachScreenToHarness(harness, this, [this](const std::string& field, std::string* value) {
      if (field != "Name") return false;
      *value = name;
      return true;
    });
    Show();
  }
  // The tap is a global and would outlive the panel.
  ~ValuePanel() override { g_EditFieldMessageTap = nullptr; }

  bool created = false;
  // Twenty characters, as the Name field's MaxValue says, and a terminating null. Change the two
  // together.
  char name[21] = {};

 private:
  // The body must end in a newline, or the closing mark would join its last line.
  static std::string Object(const std::string& body) { return "OBJECT\n" + body + "!OBJECT\n"; }
  static std::string Definition() {
    return Object("OBJID Panel\nX 100\nY 100\nEXPANDEDW 400\nEXPANDEDH 240\n"
                  "EVENT Mouse away\nIMAGEFILE back.png\n!EVENT\n") +
           Object("OBJID Name\nPARENTID Panel\nTAG String\nCHILD\nX 20\nY 20\nEXPANDEDW 200\nEXPANDEDH 22\n"
                  "MaxValue 20\nEVENT Mouse away\nIMAGEFILE field.png\n!EVENT\n") +
           Object("OBJID NameFont\nPARENTID Name\nTAG Font\nFONTNAME Arial\nFONTSIZE -14\nTEXTALIGN 0\n"
                  "FONTCOLOR 16777215\n") +
           Object("OBJID Size\nPARENTID Panel\nTAG Spinner\nCHILD\nX 240\nY 20\nEXPANDEDW 140\nEXPANDEDH 24\n") +
           Object("OBJID SizeText\nPARENTID Size\nTAG StaticString\nCHILD\nX 0\nY 0\nEXPANDEDW 110\nEXPANDEDH 24\n") +
           Object("OBJID SizeTextFont\nPARENTID SizeText\nTAG Font\nFONTNAME Arial\nFONTSIZE -14\nTEXTALIGN 0\n"
                  "FONTCOLOR 16776960\n") +
           Object("OBJID SizeUp\nPARENTID Size\nTAG Button\nCHILD\nX 115\nY 0\n"
                  "EVENT Mouse away\nIMAGEFILE up.png\n!EVENT\n") +
           Object("OBJID SizeDown\nPARENTID Size\nTAG Button\nCHILD\nX 115\nY 12\n"
                  "EVENT Mouse away\nIMAGEFILE down.png\n!EVENT\n") +
           Object("OBJID Shares\nPARENTID Panel\nTAG PieBar\nCHILD\nX 20\nY 70\nEXPANDEDW 200\nEXPANDEDH 20\n") +
           Object("OBJID Pie\nPARENTID Panel\nTAG PieGraph\nCHILD\nX 20\nY 110\nEXPANDEDW 100\nEXPANDEDH 100\n") +
           Object("OBJID Heading\nPARENTID Panel\nTAG Dial\nCHILD\nX 240\nY 110\nEXPANDEDW 100\nEXPANDEDH 100\n");
  }
  static void WriteImage(const qvtest::TempFolders& folders, const char* file, UINT width, UINT height,
                         DWORD argb) {
    // Building the string from a range keeps the zero bytes inside the PNG.
    const std::vector<BYTE> png = qvtest::PackageImageBytes({file, width, height, argb});
    folders.WriteFile(std::string("screens/") + file, std::string(png.begin(), png.end()));
  }
};

TEST(ValueControlsScript, TypingSpinningAndTurningAScreensControls) {
  const std::string path = qvtest::WindowHarness::InputScript("value_controls.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl);
  ASSERT_NE(harness.device(), nullptr);
  qvtest::TempFolders folders;
  auto* panel = new ValuePanel(harness, folders);
  ASSERT_TRUE(panel->created);
  EXPECT_TRUE(harness.RunScript(path));
  // RunScript is checked with EXPECT, so the panel is given up even when the script fails.
  MWin::DeleteWhenIdle(panel);
}

}  // namespace
