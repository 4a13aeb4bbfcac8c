// A screen with the list controls for the script tests, built from a plain
// definition with its images on disk: a slider with a thumb bound to a
// volume, a text list with a row look and a scrollbar, a multiple-selection
// list of row screens, and a button with a tooltip (the tooltip window is
// made as the shell makes it). The harness records what the screen's
// OnMessage receives, except the rows' own selection notes (their senders
// are rows, which are not in the window tree), and reads the bound volume.
#pragma once

#include <string>
#include <vector>

#include "tests/support/package_writer.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/list_box.h"
#include "ui/framework/tool_tip_win.h"

// Sets the whole screen up in its constructor. It writes the images and both definitions to disk,
// creates the screen from the file, binds the volume, fills the two lists, and then installs the
// tooltip window, the harness readers and the message tap before showing itself. Fields are found
// by their OBJID text, so a name changed in Definition or RowDefinition must change in the
// GetFieldId calls too. The readers capture this panel and are valid only while it lives.
class ListPanel : public classEditFieldWin {
 public:
  ListPanel(qvtest::WindowHarness& harness, const qvtest::TempFolders& folders) : classEditFieldWin(harness.root()) {
    SetName("ListPanel");
    struct Image {
      const char* name;
      UINT w, h;
      DWORD argb;
    };
    // Each size equals the Box of the object that shows the image, for example 160 x 14 for
    // line.png and the Row object, so change the two together.
    const Image images[] = {
        {"back.png", 420, 300, 0xFF1C2430u},  {"track.png", 200, 20, 0xFF404858u}, {"knob.png", 10, 20, 0xFFE0C040u},
        {"list.png", 160, 84, 0xFF283040u},   {"line.png", 160, 14, 0xFF283040u},   {"sel.png", 160, 14, 0xFF3060A0u},   {"cur.png", 160, 14, 0xFF405060u},
        {"bar.png", 16, 84, 0xFF303848u},     {"arrow.png", 16, 12, 0xFF8090A0u},  {"row.png", 180, 30, 0xFF283848u},
        {"row_sel.png", 180, 30, 0xFF3868B0u}, {"row_hot.png", 180, 30, 0xFF385068u}, {"help.png", 80, 24, 0xFF609060u},
    };
    for (const Image& image : images) {
      // PNG data contains zero bytes. Building the string from an iterator pair keeps them, where
      // a plain char pointer would stop at the first one.
      const std::vector<BYTE> png = qvtest::PackageImageBytes({image.name, image.w, image.h, image.argb});
      folders.WriteFile(std::string("screens/") + image.name, std::string(png.begin(), png.end()));
    }
    const std::string rowPath = folders.WriteFile("screens/FleetRow.txt", RowDefinition());
    const std::string path = folders.WriteFile("screens/ListPanel.txt", Definition());
    // A constructor cannot return the result, so it is kept for created(), which the test asserts
    // before it runs a script. Zero means success.
    created_ = CreateFromDefinition(path.c_str()) == 0;
    // The binding takes the address of the member, and the bound reader below reports that same
    // member to the script.
    BindField(GetFieldId("Volume"), &volume);

    // The cast gives null when the field is missing or of another class. The list then stays
    // empty, and created() does not show it.
    if (auto* names = dynamic_cast<ListBox*>(GetFieldWindow(GetFieldId("Names")))) {
      // Ten names at 14 pixels a row need 140 pixels, but the list is 84 high. Six rows fit, which
      // leaves four to scroll to.
      const char* const kNames[] = {"Aldebaran", "Bellatrix", "Capella", "Deneb", "Elnath",
                                    "Fomalhaut", "Gienah",    "Hadar",   "Izar",  "Jabbah"};
      DWORD id = 1;
      for (const char* name : kNames) names->AddItem(name, id++, LBI_END, 0, 0);
    }
    if (auto* fleets = dynamic_cast<CustomListBox*>(GetFieldWindow(GetFieldId("Fleets")))) {
      fleets->listFlags |= CLF_MULTIPLE;
      // Six rows of 30 pixels need 180, more than the 120 of the Fleets box, so this list
      // overflows as well.
      for (DWORD key = 1; key <= 6; ++key) {
        auto* row = new CCustomListBoxEntry(fleets);
        row->CreateFromDefinition(rowPath.c_str(), &rowCache_);
        row->SetSize(180, 30);
        // The Label field exists only once the row has been created from its definition, so the
        // text has to come after that call.
        row->SetFieldText(row->GetFieldId("Label"), ("Fleet " + std::to_string(key)).c_str());
        row->key = key;
        fleets->AddEntry(row, 0, true);
      }
    }
    SetFieldToolTip(GetFieldId("Help"), "Opens the fleet manual");

    auto* tip = new ToolTipWin(harness.root(), ToolTipWin::kWindowId);
    tip->fontManager = &harness.fonts();
    tip->SetFontName(qvtest::WindowHarness::kBodyFont);
    tip->SetTextColour(0xFF000000);
    g_pToolTipWindow = tip;

    harness.SetOwnerUnderTest(this);
    harness.SetBoundReader([this](const std::string& name, std::string* value) {
      if (name != "Volume") return false;
      *value = std::to_string(volume);
      return true;
    });
    // Turns a window id into a field number. A negative result means the sender is no field of
    // this screen, and id is then left untouched.
    harness.SetSenderIdReader([this](MWin* sender, WORD* id) {
      const int field = MWinEditFields::FieldOfWindowId(efGroup, sender->id);
      if (field < 0) return false;
      *id = static_cast<WORD>(field);
      return true;
    });
    g_EditFieldMessageTap = [](classEditFieldWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
      // The message carries a low word beside its kind, so the kind is taken out before it is
      // compared.
      if (MWinKind(message) != MWIN_MSG_LIST_SELECT)
        qvtest::WindowHarness::RecordNotification(window, message, wparam, lparam);
    };
    // Showing comes last, so that the lists are filled and the tap is in place for whatever this
    // call sends.
    Show();
  }
  // The tap is a global and would outlive the panel, recording messages of screens made by later
  // tests.
  ~ListPanel() override { g_EditFieldMessageTap = nullptr; }

  bool created() const { return created_; }
  int volume = 0;

 private:
  // Wraps a body in one OBJECT block. The body must end with a newline, because the closing line
  // is appended directly. An empty parent leaves out both PARENTID and CHILD.
  static std::string Object(const std::string& id, const std::string& parent, const std::string& body) {
    std::string text = "OBJECT\nOBJID " + id + "\n";
    if (!parent.empty()) text += "PARENTID " + parent + "\nCHILD\n";
    return text + body + "!OBJECT\n";
  }
  static std::string Box(int x, int y, int w, int h) {
    return "X " + std::to_string(x) + "\nY " + std::to_string(y) + "\nEXPANDEDW " + std::to_string(w) +
           "\nEXPANDEDH " + std::to_string(h) + "\n";
  }
  // The away image is always written. A null down or over leaves out that whole event, so the
  // object has no image for the state.
  static std::string Look(const char* away, const char* down = nullptr, const char* over = nullptr) {
    std::string text = std::string("EVENT Mouse away\nIMAGEFILE ") + away + "\n!EVENT\n";
    if (down != nullptr) text += std::string("EVENT Mouse down\nIMAGEFILE ") + down + "\n!EVENT\n";
    if (over != nullptr) text += std::string("EVENT Mouse over\nIMAGEFILE ") + over + "\n!EVENT\n";
    return text;
  }
  // Each parent is written before its children. Child boxes count from the parent's corner: Bar at
  // x 144 with width 16 ends at 160, the right edge of Names, and Down at y 72 with height 12 ends
  // at 84, the bottom of Bar.
  static std::string Definition() {
    return "OBJECT\nOBJID Panel\n" + Box(100, 100, 420, 300) + Look("back.png") + "!OBJECT\n" +
           Object("Volume", "Panel", "TAG Slider\nMaxValue 100\n" + Box(20, 20, 200, 20) + Look("track.png")) +
           Object("Knob", "Volume", "TAG Tab\n" + Box(0, 0, 10, 20) + Look("knob.png")) +
           Object("Names", "Panel", "TAG ListBox\n" + Box(20, 60, 160, 84) + Look("list.png")) +
           Object("NamesFont", "Names", "TAG Font\nFONTNAME Arial\nFONTSIZE -12\nFONTCOLOR 16777215\n") +
           Object("Row", "Names", "TAG ListBoxEntry\n" + Box(0, 0, 160, 14) + Look("line.png", "sel.png", "cur.png")) +
           Object("Bar", "Names", "TAG Scrollbar\n" + Box(144, 0, 16, 84) + Look("bar.png")) +
           Object("Up", "Bar", "TAG Button\n" + Box(0, 0, 16, 12) + Look("arrow.png")) +
           Object("Down", "Bar", "TAG Button\n" + Box(0, 72, 16, 12) + Look("arrow.png")) +
           Object("Fleets", "Panel", "TAG CustomListBox\n" + Box(200, 60, 200, 120)) +
           Object("Help", "Panel", "TAG Button\n" + Box(20, 250, 80, 24) + Look("help.png"));
  }
  // The root object Row here belongs to a file of its own and is separate from the Row under
  // Names, which is the look of a text line.
  static std::string RowDefinition() {
    return "OBJECT\nOBJID Row\n" + Box(0, 0, 180, 30) + Look("row.png", "row_sel.png", "row_hot.png") + "!OBJECT\n" +
           Object("Label", "Row", "TAG StaticString\n" + Box(8, 4, 160, 22)) +
           Object("LabelFont", "Label", "TAG Font\nFONTNAME Arial\nFONTSIZE -12\nTEXTALIGN 0\nFONTCOLOR 16777215\n");
  }

  std::vector<EFDXObjectDef> rowCache_;
  bool created_ = false;
};
