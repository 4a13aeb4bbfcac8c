// The install folder itself: it must exist and hold the Data folder that the
// game's definition files live in, with each main file in one place.
#include <string>

#include "apps/datacheck/datacheck.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

datacheck::CheckResult CheckInstallFolder(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  if (!plat::DirectoryExists(context.installFolder)) {
    result.errors.push_back(context.installFolder + ": install folder not found");
    return result;
  }
  const std::string data = context.installFolder + "/Data";
  if (!plat::DirectoryExists(data)) {
    result.errors.push_back(data + ": folder not found");
    return result;
  }
  int files = 0;
  for (const std::string& name : plat::ListFolder(data, "*.*"))
    files += name[0] == '.' ? 0 : 1;  // not hidden markers
  result.counts.push_back({"data files", files});

  // The loader takes a kind's main file from the English folder when both
  // folders hold one of that name, so a second, partial copy there (texts
  // only, say) would silently stand in for the whole file.
  for (const std::string& name : plat::ListFolder(data + "/English", "*.xml"))
    if (plat::FileExists(data + "/" + name))
      result.errors.push_back(
          "Data/English/" + name + ": hides Data/" + name +
          " (the loader reads the English folder's file instead); keep one complete file");
  return result;
}

datacheck::DataCheckRegistrar s_registerInstall("install folder", &CheckInstallFolder);

}  // namespace
