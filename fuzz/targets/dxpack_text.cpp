// Screen definitions in their plain-text form (mods and fixtures): the input
// is the definition, parsed, converted into control definitions with their
// layout scripts, and each converted definition laid out again.
#include <algorithm>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "ui/framework/screen_definition.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(dxpack_text) {
  EFDXScreen screen;
  // The folder holds no images: a measurement finds nothing on disk.
  screen.SetRoot(ParseEFDXText(reinterpret_cast<const char*>(data), size, "fuzz"), "Screens/Fuzz.txt");
  std::vector<EFDXObjectDef> definitions;
  screen.Convert(definitions);
  const RECT parent{0, 0, 640, 480};
  for (const EFDXObjectDef& definition : definitions) {
    // A window is 16-bit: the definition's point clamped as SetPosition does.
    const LONG left = std::clamp(definition.left, -32767, 32767),
               top = std::clamp(definition.top, -32767, 32767);
    const RECT own{left, top, left + 1, top + 1};
    RelayoutRect(definition, own, parent, 1024, 768);
  }
}

// A screen with every kind of line the reader knows: nested objects, state
// events, numbered pictures, fonts, tiling and scripts.
QV_FUZZ_SEEDS(dxpack_text, seeds) {
  const std::string_view texts[] = {
      "OBJECT\nOBJID Root\nEXPANDEDW 640\nEXPANDEDH 480\nEVENT Mouse away\nIMAGEFILE back.png\nHUESHIFT\n"
      "TILESTARTX 4\nTILEENDX 12\nTILEY\n!EVENT\n!OBJECT\n"
      "OBJECT\nOBJID Ok\nPARENTID Root\nTAG Button\nCHILD\nX 10\nY 20\nEXPANDEDW 80\nEXPANDEDH 24\n"
      "Object.Right Object.Parent.Object.Right-10\nObject.Width (Object.Parent.Object.Width-20)/2\n"
      "EVENT Mouse over\nIMAGEFILE hot.png\nALPHAVALUE1 40\n!EVENT\nEVENT Mouse down\nALPHAVALUE1 "
      "50\n!EVENT\n"
      "EVENT Glow\nIMAGEFILE glow.png\nTEXT\nfree text\n!TEXT\n!EVENT\n!OBJECT\n"
      "OBJECT\nOBJID OkFont\nPARENTID Ok\nTAG Font\nFONTNAME Sans\nEVENT Default\nFONTCOLOR 255\nFONTBOLD\n"
      "TEXTALIGN 2\n!EVENT\n!OBJECT\n"
      "OBJECT\nOBJID Pics\nPARENTID Root\nTAG PictureBox\nEXPANDEDW 32\nEXPANDEDH 32\n"
      "EVENT Image01\nIMAGEFILE a.png\n!EVENT\nEVENT Image02\nIMAGEFILE b.png\nALPHAVALUE1 "
      "60\n!EVENT\n!OBJECT\n"
      "OBJECT\nOBJID Name\nPARENTID Root\nTAG String\nMaxValue 30\nEXPANDEDW 100\nEXPANDEDH 16\n"
      "Object.Parent.Bottom System.ScreenHeight-Object.Height\n!OBJECT\n",
      "OBJECT\r\nOBJID List\r\nTAG ListBox\r\nEXPANDEDW 200\r\nEXPANDEDH 100\r\n!OBJECT\r\n"
      "OBJECT\r\nOBJID Row\r\nPARENTID List\r\nTAG ListBoxEntry\r\nEXPANDEDW 200\r\nEXPANDEDH "
      "14\r\n!OBJECT\r\n"
      "OBJECT\r\nOBJID RowFont\r\nPARENTID Row\r\nTAG Font\r\n!OBJECT\r\n"
      "OBJECT\r\nOBJID Bar\r\nPARENTID List\r\nTAG Scrollbar\r\nEXPANDEDW 12\r\nEXPANDEDH 100\r\n!OBJECT\r\n"
      "OBJECT\r\nOBJID Thumb\r\nPARENTID Bar\r\nTAG Tab\r\nEXPANDEDW 12\r\nEXPANDEDH 20\r\n"
      "Object.Height 10/(Object.Parent.Object.Width-12)\r\n!OBJECT\r\n",
  };
  for (std::string_view text : texts) seeds.emplace_back(text.begin(), text.end());
}
