// What the new game's race screens name: the portrait and logo of every
// playable race (a name without extension is found as ".png" or ".dds"),
// the custom race's own portrait and default logo that the galleries and
// the working race start with, the portraits of the positions the opponent
// screen shows for a race it does not know, and the four screen packages.
#include <string>

#include "apps/datacheck/datacheck.h"
#include "core/safe_format.h"
#include "data/race_config.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

// The opponent screen's nine slots show "RaceImage00".."RaceImage08" for a
// race it cannot find.
constexpr int kUnknownSlotPortraits = 9;

bool PictureExists(const std::string& install, const std::string& name) {
  if (name.empty()) return false;
  const std::string path = install + "/" + name;
  if (plat::FileExists(path)) return true;
  const std::size_t slash = name.find_last_of("\\/");
  const bool hasExtension = name.find('.', slash == std::string::npos ? 0 : slash) != std::string::npos;
  return !hasExtension && (plat::FileExists(path + ".png") || plat::FileExists(path + ".dds"));
}

datacheck::CheckResult CheckRaceScreens(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::string& install = context.installFolder;
  int pictures = 0;
  const auto need = [&](const std::string& name, const std::string& what) {
    ++pictures;
    if (!PictureExists(install, name)) result.errors.push_back(what + ": no picture " + name);
  };
  for (int i = 0; const RaceConfig* race = GetRaceConfig(i); ++i) {
    const std::string name = race->GetString("Name", "");
    need(race->GetString("Portrait", ""), "race " + name + " portrait");
    need(race->GetString("Logo", ""), "race " + name + " logo");
  }
  need("gfx\\race\\race_custom.png", "custom race portrait");
  need("gfx\\race\\RaceLogo_default.png", "custom race logo");
  for (int slot = 0; slot < kUnknownSlotPortraits; ++slot) {
    std::string name;
    FormatTableText(name, "Gfx\\Race\\RaceImage%02lu.png", "%02lu", static_cast<unsigned long>(slot));
    need(name, "opponent slot of an unknown race");
  }
  int packages = 0;
  for (const char* package : {"RaceWnd", "CustomRaceWnd", "OpponentWnd", "OpponentEntryWnd"}) {
    ++packages;
    if (!plat::FileExists(install + "/Screens/" + package + ".dxpack"))
      result.errors.push_back(std::string("race screens: no screen package Screens/") + package + ".dxpack");
  }
  result.counts.push_back({"race pictures", pictures});
  result.counts.push_back({"race screen packages", packages});
  return result;
}

datacheck::DataCheckRegistrar s_registerRaceScreens("race screens", &CheckRaceScreens);

}  // namespace
