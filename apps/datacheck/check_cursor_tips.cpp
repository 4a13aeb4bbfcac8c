// Data check of the pointer and tooltip files the window system reads:
//  - the software cursor strip gfx/Cursors/Default/Arrow.png decodes, is
//    32 pixels high and as wide as its frames, and Default.ini gives it at
//    least one frame and a hot spot inside the 32 x 32 frame;
//  - the tooltip table Data/English/ToolTips.tips parses through the game's
//    string-table reader.
// Both are made by the content generators (tools/ui_art, tools/screens).
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "core/string_table.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "render9/image_codec.h"
#include "platform/safeguards.h"

namespace {

constexpr int kFrameSide = 32;

datacheck::CheckResult CheckCursorAndTips(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::string folder = context.installFolder + "/gfx/Cursors/Default/";
  const std::string strip = folder + "Arrow.png", settings = folder + "Default.ini";
  std::vector<BYTE> bytes;
  D3DXIMAGE_INFO info{};
  if (FAILED(r9::img::ReadFileBytes(strip.c_str(), &bytes)) ||
      FAILED(r9::img::ReadInfo(bytes.data(), bytes.size(), &info))) {
    result.errors.push_back("gfx/Cursors/Default/Arrow.png: missing or no image (tools/ui_art makes it)");
  } else if (!plat::FileExists(settings)) {
    result.errors.push_back("gfx/Cursors/Default/Default.ini: missing");
  } else {
    const int frames = plat::ProfileGetInt("Arrow.png", "Frames", 0, settings.c_str());
    const int x = plat::ProfileGetInt("Arrow.png", "Hot spot x", 0, settings.c_str());
    const int y = plat::ProfileGetInt("Arrow.png", "Hot spot y", 0, settings.c_str());
    if (frames < 1)
      result.errors.push_back("gfx/Cursors/Default/Default.ini: [Arrow.png] Frames is " + std::to_string(frames) +
                              ", at least 1 is needed");
    else if (info.Height != static_cast<UINT>(kFrameSide) || info.Width != static_cast<UINT>(kFrameSide * frames))
      result.errors.push_back("gfx/Cursors/Default/Arrow.png: " + std::to_string(info.Width) + " x " +
                              std::to_string(info.Height) + " is no strip of " + std::to_string(frames) +
                              " frames of 32 x 32");
    if (x < 0 || y < 0 || x >= kFrameSide || y >= kFrameSide)
      result.errors.push_back("gfx/Cursors/Default/Default.ini: the hot spot lies outside the 32 x 32 frame");
    result.counts.push_back({"cursor frames", frames});
  }

  const std::string tips = context.installFolder + "/Data/English/ToolTips.tips";
  std::vector<BYTE> text;
  if (FAILED(r9::img::ReadFileBytes(tips.c_str(), &text))) {
    result.errors.push_back("Data/English/ToolTips.tips: missing (tools/screens makes it)");
  } else {
    StringTable table;
    text.push_back(0);
    if (table.Parse(reinterpret_cast<char*>(text.data()), static_cast<unsigned>(text.size() - 1), tips.c_str()) != 0)
      result.errors.push_back("Data/English/ToolTips.tips: the string-table reader stops at a syntax error");
    result.counts.push_back({"tooltips", static_cast<int>(table.Count())});
  }
  return result;
}

datacheck::DataCheckRegistrar s_registerCursorTips("cursor and tooltips", &CheckCursorAndTips);

}  // namespace
