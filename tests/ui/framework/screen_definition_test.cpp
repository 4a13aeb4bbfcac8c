// The conversion of parsed definitions into control definitions: field
// ids, flags, images and alphas, tiling, and the layout scripts with their
// relayout.
#include "ui/framework/screen_definition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/resource_pack.h"
#include "tests/support/log_capture.h"
#include "tests/support/package_writer.h"
#include "tests/support/test_support.h"
#include "ui/framework/app_hooks.h"

using qvtest::DefinitionObject;

namespace {

// Feeds small definition texts through the parser and EFDXScreen's conversion, then checks the
// resulting control definitions. Convert parses the text, hands the tree and its path to the
// screen and returns the definitions in conversion order; Def looks one up by OBJID afterwards.
// The package test loads its own screen from disk, and the relayout test calls RelayoutRect
// directly with a definition built by hand.
class ScreenDefinition : public ::testing::Test {
 protected:
  // Converts a plain definition that lies at path.
  std::vector<EFDXObjectDef> Convert(const std::string& text, const std::string& path = "screens/Test.txt") {
    std::vector<EFDXObjectDef> defs;
    // The path does more than name the definition in messages: image files are looked up in its
    // folder.
    screen_.SetRoot(ParseEFDXText(text.data(), text.size(), path.c_str()), path);
    const int count = screen_.Convert(defs);
    EXPECT_EQ(count, static_cast<int>(defs.size()));
    return defs;
  }
  // Needs a Convert first; an unknown id throws and so fails the test.
  const EFDXObjectDef& Def(const std::string& id) { return screen_.Definitions().at(id); }

  // Declared first and therefore destroyed last, so the hooks are still in place while the screen
  // and the log go away.
  ScopedHeadlessAppHooks hooks_;  // a 1024 x 768 screen
  qvtest::LogCapture log_;
  EFDXScreen screen_;
};

TEST_F(ScreenDefinition, ScriptsEvaluateLeftToRight) {
  const struct {
    const char* script;
    int width;
  } cases[] = {{"2+3*4", 20},   {"10%3", 3},      {"=-5+10", 5},
               {"2*(3+4)", 14}, {"99999", 32767}, {"0-99999", -32768}};
  // Operators have no precedence: 2+3*4 is (2+3)*4 = 20, and only brackets change that. A leading
  // equals sign is skipped, % is not a remainder (10%3 gives 3, not 1), and results are held
  // within the signed 16-bit range, -32768 to 32767.
  for (const auto& c : cases) {
    const auto defs =
        Convert(DefinitionObject("Root", "", std::string("EXPANDEDH 5\nObject.Width ") + c.script + "\n"));
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_EQ(defs[0].width, c.width) << c.script;
    // The script is kept as written beside its result, because a relayout evaluates it again.
    EXPECT_EQ(defs[0].scripts.at("Object.Width"), c.script);
  }
}

TEST_F(ScreenDefinition, ScriptsReadParentOwnAndScreenValues) {
  const std::vector<BYTE> png = qvtest::PackageImageBytes({"wide.png", 64, 20});
  const std::string path = log_.Folders().WriteFile("screens/wide.png", std::string(png.begin(), png.end()));
  // Cuts off the 8 characters of wide.png and keeps the slash, so file names can be appended
  // directly.
  const std::string folder = path.substr(0, path.size() - 8);
  const auto defs =
      Convert(DefinitionObject("Root", "",
                               "X 10\nY 20\nEXPANDEDW 300\nEXPANDEDH 200\n"
                               "Object.Left Object.Parent.Object.Width+7\n") +
                  // Width from the image first (64), then from the script.
                  DefinitionObject("Child", "Root",
                                   "EXPANDEDH 20\nEVENT Mouse away\nIMAGEFILE wide.png\n!EVENT\n"
                                   "Object.Width Object.Parent.Object.Width-10\n"
                                   "Object.Parent.Top Object.Parent.Object.Bottom-Object.Height\n") +
                  DefinitionObject("Right", "Root",
                                   "EXPANDEDW 100\nEXPANDEDH 10\nObject.Right System.ScreenWidth\n"
                                   "Object.Bottom Object.Height+Object.Top+System.ScreenHeight\n"),
              folder + "Test.txt");
  ASSERT_EQ(defs.size(), 3u);
  EXPECT_EQ(Def("Root").left, 7);  // a root reads its parent as 0
  // The parent's 300 minus 10; the script wins over the 64 pixels of the image.
  EXPECT_EQ(Def("Child").width, 290);
  EXPECT_EQ(Def("Child").top, 200);  // parent bottom 220 minus own height
  EXPECT_EQ(Def("Child").stateImages.at(1), folder + "wide.png");
  EXPECT_EQ(Def("Child").scaleToWindow, 1);  // sized by script, no tiling
  // A script for the right or bottom edge moves the control and keeps its size: the right edge at
  // 1024 with a width of 100 puts the left at 924.
  EXPECT_EQ(Def("Right").left, 1024 - 100);
  // Bottom is 10 + 0 + 768 = 778, less the height of 10.
  EXPECT_EQ(Def("Right").top, 768);  // bottom = 10 + 0 + 768
}

TEST_F(ScreenDefinition, FieldIdsGoBreadthFirstAndFlagsFollowTheType) {
  // A1 and B1 stand in the text before C and D but get the higher ids, since a whole level is
  // numbered before the next one starts.
  const auto defs =
      Convert(DefinitionObject("Root", "", "EXPANDEDW 9\nEXPANDEDH 9\n") +
              DefinitionObject("A", "Root", "TAG checkbox\nEXPANDEDW 9\nEXPANDEDH 9\n") +
              DefinitionObject("A1", "A", "TAG String\nMaxValue -4\nEXPANDEDW 9\nEXPANDEDH 9\n") +
              DefinitionObject("B", "Root", "TAG StaticString\nEXPANDEDW 9\nEXPANDEDH 9\n") +
              DefinitionObject("B1", "B", "TAG String\nEXPANDEDW 9\nEXPANDEDH 9\n") +
              DefinitionObject("C", "Root", "TAG Button\nEXPANDEDW 9\nEXPANDEDH 9\n") +
              DefinitionObject("D", "Root", "TAG String\nMaxValue 999999\nEXPANDEDW 9\nEXPANDEDH 9\n"));
  // The last column shows the limits on MaxValue: -4 is raised to 1, 999999 is cut to
  // kMaxStringCapacity, and without a value a String gets 20 while the other types here get 100.
  // Root has no TAG and becomes a frame; the lower-case checkbox tag is recognised and gives a
  // button with a flag.
  const struct {
    const char* id;
    int fieldId, type;
    DWORD flags;
    int maximum;
  } cases[] = {
      {"Root", 1, EF_TYPE_FRAME, EFDEF_PAINTER, 100},
      {"A", 2, EF_TYPE_BUTTON, EFDEF_CHECKBOX | EFDEF_DIRECT | EFDEF_PAINTER, 100},
      {"B", 3, EF_TYPE_STATIC_STRING, EFDEF_DIRECT | EFDEF_NO_NORMAL_IMAGE, 100},
      {"C", 4, EF_TYPE_BUTTON, EFDEF_PAINTER, 100},
      {"D", 5, EF_TYPE_STRING, EFDEF_DIRECT | EFDEF_NO_NORMAL_IMAGE, kMaxStringCapacity},
      {"A1", 6, EF_TYPE_STRING, EFDEF_DIRECT | EFDEF_NO_NORMAL_IMAGE, 1},
      {"B1", 7, EF_TYPE_STRING, EFDEF_DIRECT | EFDEF_NO_NORMAL_IMAGE, 20},
  };
  ASSERT_EQ(defs.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(defs[i].objId, c.id);
    EXPECT_EQ(defs[i].fieldId, c.fieldId) << c.id;
    EXPECT_EQ(defs[i].type, c.type) << c.id;
    EXPECT_EQ(defs[i].flags, c.flags) << c.id;
    EXPECT_EQ(defs[i].maximum, c.maximum) << c.id;
  }
}

TEST_F(ScreenDefinition, StateImagesAndAlphas) {
  // The path has no folder part, so the image names come out just as written.
  const auto defs = Convert(
      DefinitionObject(
          "Root", "",
          "EXPANDEDW 9\nEXPANDEDH 9\nEVENT Mouse away\nIMAGEFILE up.png\nALPHAVALUE1 40\n!EVENT\n"
          "EVENT Mouse down\nALPHAVALUE1 80\n!EVENT\nEVENT Glow\nIMAGEFILE glow.png\n!EVENT\n") +
          DefinitionObject(
              "Off", "Root",
              "EXPANDEDW 9\nEXPANDEDH 9\nEVENT Default\nIMAGEFILE up.png\nALPHAVALUE1 50\n!EVENT\n") +
          DefinitionObject(
              "Pics", "Root",
              "TAG PictureBox\nEXPANDEDW 9\nEXPANDEDH 9\nEVENT Image01\nIMAGEFILE one.png\nALPHAVALUE1 100\n"
              "!EVENT\nEVENT Image02\nIMAGEFILE two.png\n!EVENT\nEVENT Image04\nIMAGEFILE four.png\n!EVENT\n"
              "EVENT Extra\nIMAGEFILE extra.png\n!EVENT\n"),
      "Test.txt");
  const EFDXObjectDef& root = Def("Root");
  EXPECT_EQ(root.GetStateImage(1), "up.png");
  // Percent are scaled to 0 to 255: 255 * 40 / 100 = 102.
  EXPECT_EQ(root.GetStateAlpha(1), 102);  // 40 %
  // "Mouse down" without an image: none, alpha 0; a missing "Mouse over"
  // falls back to the normal image with alpha 0; a missing "Hide" too, alpha 255.
  EXPECT_EQ(root.GetStateImage(2), "");
  EXPECT_EQ(root.GetStateAlpha(2), 0);
  EXPECT_EQ(root.GetStateImage(3), "up.png");
  EXPECT_EQ(root.GetStateAlpha(3), 0);
  EXPECT_EQ(root.GetStateAlpha(4), 255);
  // Events outside the fixed states are appended from state 6 on. Without an ALPHAVALUE1 such an
  // extra state is opaque, unlike the second picture of the picture box below, which gets 0.
  EXPECT_EQ(root.GetStateImage(6), "glow.png");
  EXPECT_EQ(root.GetStateAlpha(6), 255);
  EXPECT_EQ(root.numberedImages, 1);

  const EFDXObjectDef& off = Def("Off");
  EXPECT_EQ(off.GetStateImage(1), "");  // 50 % switches the image off
  EXPECT_EQ(off.GetStateAlpha(1), 0);
  // With its only image switched off the frame is flagged as having no normal image, but it keeps
  // its painter.
  EXPECT_EQ(off.flags & (EFDEF_NO_NORMAL_IMAGE | EFDEF_PAINTER), EFDEF_NO_NORMAL_IMAGE | EFDEF_PAINTER);

  const EFDXObjectDef& pics = Def("Pics");
  // Numbered pictures also start at state 6, so Image01 is 6 and Image02 is 7.
  EXPECT_EQ(pics.GetStateImage(6), "one.png");
  EXPECT_EQ(pics.GetStateAlpha(6), 255);
  EXPECT_EQ(pics.GetStateImage(7), "two.png");
  EXPECT_EQ(pics.GetStateAlpha(7), 0);
  EXPECT_EQ(pics.GetStateImage(8), "");  // numbering stops at the gap; no extra states
  EXPECT_EQ(pics.numberedImages, 2);
  EXPECT_EQ(pics.GetStateImage(1), "");
}

TEST_F(ScreenDefinition, TilingBeyondTheSizeIsCleared) {
  // Set before the conversion, which is when the tiling message checked below is written.
  hooks_.SetDebugMode(true);
  Convert(
      DefinitionObject("Root", "",
                       "EXPANDEDW 40\nEXPANDEDH 30\nTILESTARTX 4\nTILEENDX 40\nTILESTARTY 2\nTILEENDY 30\n") +
      DefinitionObject("Fits", "Root",
                       "EXPANDEDW 40\nEXPANDEDH 30\nTILESTARTX 4\nTILEENDX 39\nTILEY\nTILEENDY 5\n"));
  const EFDXObjectDef& root = Def("Root");
  // An end border of 40 on a width of 40 is already out of bounds, as is 30 on a height of 30. The
  // start borders, small enough by themselves, are cleared along with them.
  EXPECT_EQ(root.tileStartX + root.tileEndX + root.tileStartY + root.tileEndY, 0);
  EXPECT_EQ(root.stretchMiddleX + root.stretchMiddleY, 0);
  const EFDXObjectDef& fits = Def("Fits");
  // Each border is compared with the size by itself: 39 is below 40 and stays, although 4 + 39
  // exceeds the width.
  EXPECT_EQ(fits.tileEndX, 39);
  EXPECT_EQ(fits.stretchMiddleX, 1);
  EXPECT_EQ(fits.stretchMiddleY, 0);  // TILEY tiles instead
  EXPECT_EQ(fits.tileY, 1);
  const std::string text = log_.Text();
  EXPECT_NE(text.find("OBJID Root has out of bounds tiling info. TileStartX: 4, TileEndX: 40, Width: 40"),
            std::string::npos);
  EXPECT_EQ(text.find("TileStartX: 2"), std::string::npos);  // the y axis is silent
}

TEST_F(ScreenDefinition, FontsAndDuplicateIds) {
  Convert(DefinitionObject("Root", "", "EXPANDEDW 9\nEXPANDEDH 9\n") +
          DefinitionObject("List", "Root", "TAG ListBox\nEXPANDEDW 9\nEXPANDEDH 9\n") +
          DefinitionObject("Entry", "List", "TAG ListBoxEntry\nEXPANDEDW 9\nEXPANDEDH 9\n") +
          DefinitionObject("Face", "Entry",
                           "TAG Font\nFONTNAME Mono\nEVENT Default\nFONTCOLOR 255\nTEXTALIGN 7\n!EVENT\n"
                           "EVENT Mouse over\nFONTCOLOR 65280\n!EVENT\n") +
          DefinitionObject("Entry", "Root", "TAG Frame\nEXPANDEDW 9\nEXPANDEDH 9\n"));
  const EFDXObjectDef& face = Def("Face");
  EXPECT_EQ(face.parentId, "List");  // a font under an entry look styles the list
  EXPECT_EQ(face.fontFace, "Mono");
  // FONTCOLOR holds red in its lowest byte, the result holds it above green and blue: 255 is
  // 0x0000FF and becomes opaque red, 0xFFFF0000. Green, 65280 or 0x00FF00, sits in the middle and
  // keeps its place.
  EXPECT_EQ(face.fontColour, 0xFFFF0000u);
  EXPECT_EQ(face.hoverFontColour, 0xFF00FF00u);
  // TEXTALIGN 7 is not taken over as it stands but ends up as 1.
  EXPECT_EQ(face.alignment, 1);
  // The definition names no size, so this is the default.
  EXPECT_EQ(face.fontSize, -11);
  // Of two objects with one OBJID the later converted (breadth-first: the
  // entry look, one level deeper than the frame) holds the map entry.
  EXPECT_EQ(Def("Entry").type, EF_TYPE_LISTBOX_ENTRY);
  // Both objects called Entry are counted; only the lookup by id merges them.
  EXPECT_EQ(screen_.ObjectCount(), 5);
}

TEST_F(ScreenDefinition, DivisionByZeroNamesTheDefinitionAndControl) {
  Convert(DefinitionObject("Root", "", "EXPANDEDH 9\nObject.Width 10/(Object.Parent.Object.Width)\n"),
          "screens/Odd.txt");
  // A root reads its parent's width as 0, so the script divides 10 by 0. The result is 0 and the
  // conversion carries on.
  EXPECT_EQ(Def("Root").width, 0);
  EXPECT_TRUE(log_.Contains("Layout script of screens/Odd.txt, OBJID Root, divides by zero")) << log_.Text();
}

TEST_F(ScreenDefinition, PackagesNameTheirImagesAsMembers) {
  ICorePackManager* packs = nullptr;
  ASSERT_TRUE(CreatePackManager(&packs));
  // The hooks must know the pack manager before Load, which opens the package through it.
  hooks_.SetResourcePacks(packs);
  const std::string path = log_.Folders().Root() + "/Panel.dxpack";
  ASSERT_TRUE(qvtest::MakePackage(path,
                                  "OBJECT\nOBJID Root\nEVENT Mouse away\nIMAGEFILE art/panel.png\n!EVENT\n"
                                  "EVENT Mouse over\nIMAGEFILE art/hot.png\n!EVENT\n!OBJECT\n",
                                  {{"art/panel.png", 80, 60}, {"art/hot.png", 80, 60}}));
  EFDXScreen screen;
  // Asked for under another extension: the package is tried first.
  ASSERT_EQ(screen.Load((log_.Folders().Root() + "/Panel.txt").c_str()), S_OK);
  EXPECT_EQ(screen.Path(), path);
  std::vector<EFDXObjectDef> defs;
  ASSERT_EQ(screen.Convert(defs), 1);
  EXPECT_TRUE(screen.IsPackage());
  // Neither a size nor a script is given, so the normal image's 80 x 60 becomes the size.
  EXPECT_EQ(defs[0].width, 80);
  EXPECT_EQ(defs[0].height, 60);
  // Member names stay relative to the package, whereas images beside a plain definition get its
  // folder in front.
  EXPECT_EQ(defs[0].GetStateImage(1), "art/panel.png");
  EXPECT_EQ(defs[0].GetStateImage(3), "art/hot.png");
  EXPECT_STREQ(screen.GetStateImage(*screen.Root(), 3), "art/hot.png");
  // The definition has no event for state 4, so the answer is the 100 passed in as the fallback.
  EXPECT_EQ(screen.GetStateInt(*screen.Root(), "ALPHAVALUE1", 4, false, 100, 0), 100);
  // There is neither a package nor a text of this name.
  EXPECT_EQ(screen.Load((log_.Folders().Root() + "/Absent.txt").c_str()), E_FAIL);
  // The hooks let go of the manager before it is released, so they are not left with a dangling
  // pointer.
  hooks_.SetResourcePacks(nullptr);
  packs->Release();
}

TEST_F(ScreenDefinition, RelayoutEvaluatesTheStoredScriptsAgain) {
  EFDXObjectDef def;
  // Sizes have to be settled before edges. The height becomes 300 / 2 = 150, then the bottom moves
  // to 300 and the top to 150. With the bottom first, the control would sit at 280 and grow down
  // to 430.
  def.scripts = {{"Object.Width", "System.ScreenWidth-Object.Left"},
                 {"Object.Height", "Object.Parent.Object.Height/2"},
                 {"Object.Bottom", "Object.Parent.Object.Bottom"},
                 {"Object.Parent.Width", "1"}};  // not evaluated again
  const RECT own{10, 20, 30, 40};
  const RECT parent{0, 0, 500, 300};
  // The screen size comes from the arguments, 800 x 600, and not from the hooks' screen.
  const RECT rect = RelayoutRect(def, own, parent, 800, 600);
  EXPECT_EQ(rect.left, 10);
  // The width is 800 - 10 = 790, counted from the unchanged left edge at 10.
  EXPECT_EQ(rect.right, 800);      // width: screen width minus own left
  EXPECT_EQ(rect.bottom, 300);     // moved so the bottom sits on the parent's
  EXPECT_EQ(rect.top, 300 - 150);  // after the height script made it 150 high
}

}  // namespace
