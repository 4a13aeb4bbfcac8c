// Data check of the screen fonts: the font files the build copies, their
// licence and the alias file that maps the faces screens ask for onto them.
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/safeguards.h"

namespace {

datacheck::CheckResult CheckFonts(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  const std::string folder = context.installFolder + "/fonts/";
  int present = 0;
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "copyright.DejaVu", "FontAliases.ini"}) {
    if (plat::FileExists(folder + name))
      ++present;
    else
      result.errors.push_back(std::string("fonts/") + name + ": missing (the build copies the fonts)");
  }
  const std::vector<std::string> aliases =
      plat::ProfileSection("Aliases", (folder + "FontAliases.ini").c_str());
  if (aliases.empty()) result.errors.push_back("fonts/FontAliases.ini: no [Aliases] entries");
  result.counts.push_back({"font files", present});
  result.counts.push_back({"font aliases", static_cast<int>(aliases.size())});
  return result;
}

datacheck::DataCheckRegistrar s_registerFonts("font files", &CheckFonts);

}  // namespace
