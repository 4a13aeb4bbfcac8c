// datacheck: loads the install folder through the game's readers and reports
// what was found and every loader error. Exit code 0 only when no check
// reported an error.
//
//   datacheck [CHECK...]   every check, or only the ones named ("tech tree",
//                          "graphics files"...; exit code 2 for a name no
//                          check has)
//
// The data is loaded in full either way (each mod over it only when a check
// named runs with mods); naming checks only leaves the others out. The
// tests of broken data name the check that must catch each break, so a
// case does not pay for the slow checks of the graphics.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "apps/datacheck/datacheck.h"
#include "galaxy/galaxy_scope.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

struct FolderSummary {
  int files = 0;
  std::map<std::string, int> byExtension;  // lower case, "" for none
};

std::string ExtensionOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::string();
  std::string ext = name.substr(dot);
  for (char& c : ext) c = plat::ToLowerAscii(c);
  return ext;
}

// Counts files below folder by the top folder they are in. Hidden names
// (version-control markers) are not game data. The depth bound stops a
// symbolic-link loop.
void CountFiles(const std::string& folder, const std::string& top, int depth,
                std::map<std::string, FolderSummary>& summary) {
  if (depth > 16) return;
  for (const std::string& name : plat::ListFolder(folder, "*", plat::ListKind::Files)) {
    if (name[0] == '.') continue;
    FolderSummary& s = summary[top];
    ++s.files;
    ++s.byExtension[ExtensionOf(name)];
  }
  for (const std::string& name : plat::ListFolder(folder, "*", plat::ListKind::Folders)) {
    if (name[0] == '.') continue;
    CountFiles(folder + "/" + name, top.empty() ? name : top, depth + 1, summary);
  }
}

void PrintFiles(const std::string& installFolder) {
  std::map<std::string, FolderSummary> summary;
  CountFiles(installFolder, std::string(), 0, summary);
  std::printf("files in the install folder:\n");
  if (summary.empty()) std::printf("  (none)\n");
  for (const auto& [top, s] : summary) {
    std::string kinds;
    for (const auto& [ext, n] : s.byExtension) {
      if (!kinds.empty()) kinds += ", ";
      kinds += std::to_string(n) + " " + (ext.empty() ? std::string("without extension") : ext);
    }
    std::printf("  %-12s %4d  (%s)\n", top.empty() ? "." : top.c_str(), s.files, kinds.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<datacheck::Check> checks = datacheck::RegisteredChecks();
  std::vector<std::string> wanted;
  for (int i = 1; i < argc; ++i) {
    const bool known = std::any_of(checks.begin(), checks.end(), [&](const datacheck::Check& check) {
      return plat::CompareNoCase(check.name, argv[i]) == 0;
    });
    if (!known) {
      std::fprintf(stderr, "datacheck: no check named '%s'; the checks are:\n", argv[i]);
      for (const datacheck::Check& check : checks) std::fprintf(stderr, "  %s\n", check.name.c_str());
      return 2;
    }
    wanted.emplace_back(argv[i]);
  }
  auto isWanted = [&](const datacheck::Check& check) {
    return wanted.empty() || std::any_of(wanted.begin(), wanted.end(), [&](const std::string& name) {
             return plat::CompareNoCase(check.name, name) == 0;
           });
  };

  datacheck::CheckContext context;
  context.installFolder = plat::InstallFolder();
  context.userDataFolder = plat::UserDataFolder();

  std::printf("install folder:   %s%s\n", context.installFolder.c_str(),
              plat::DirectoryExists(context.installFolder) ? "" : "  (missing)");
  std::printf("user data folder: %s%s\n", context.userDataFolder.c_str(),
              plat::DirectoryExists(context.userDataFolder) ? "" : "  (not created yet)");
  PrintFiles(context.installFolder);

  int failedChecks = 0;
  int errors = 0;
  int ran = 0;
  auto runsIn = [&](const datacheck::Check& check, bool modPass) {
    const bool inPass =
        modPass ? check.scope != datacheck::Scope::Base : check.scope != datacheck::Scope::ModsOnly;
    return inPass && isWanted(check);
  };
  auto runPass = [&](bool modPass) {
    for (const datacheck::Check& check : checks) {
      if (!runsIn(check, modPass)) continue;
      const datacheck::CheckResult result = check.run(context);
      std::string counts;
      for (const auto& count : result.counts) {
        if (!counts.empty()) counts += ", ";
        counts += std::to_string(count.number) + " " + count.what;
      }
      std::printf("  %-24s %s%s%s\n", check.name.c_str(), result.errors.empty() ? "ok" : "FAILED",
                  counts.empty() ? "" : ": ", counts.c_str());
      for (const std::string& note : result.notes) std::printf("    %s\n", note.c_str());
      for (const std::string& error : result.errors) std::printf("    error: %s\n", error.c_str());
      errors += static_cast<int>(result.errors.size());
      failedChecks += result.errors.empty() ? 0 : 1;
      ++ran;
    }
  };
  // The bundled data alone, then each mod over it, as the game would load
  // them; the bundled set's galaxy stays for the mod passes to compare with.
  datacheck::LoadedDataSet bundled(context, std::string());
  context.galaxy = &bundled.Galaxy();
  context.bundled = context.galaxy;
  context.loaderErrors = bundled.LoaderErrors();
  std::printf("checks:\n");
  {
    GalaxyScope scope(bundled.Galaxy());
    runPass(false);
  }
  // A mod pass loads the whole data again: when none of the checks named
  // runs in it (a broken-data case names one check of the bundled data),
  // it is left out.
  const bool anyModCheck = std::any_of(checks.begin(), checks.end(),
                                       [&](const datacheck::Check& check) { return runsIn(check, true); });
  const std::string modsFolder = context.installFolder + "/Mods";
  for (const std::string& name : plat::ListFolder(modsFolder, "*", plat::ListKind::Folders)) {
    if (!anyModCheck) break;
    if (name[0] == '.') continue;
    const std::string modFolder = modsFolder + "/" + name;
    datacheck::LoadedDataSet modded(context, modFolder);
    context.modFolder = modFolder;
    context.galaxy = &modded.Galaxy();
    context.loaderErrors = modded.LoaderErrors();
    std::printf("checks with mod folder Mods/%s:\n", name.c_str());
    GalaxyScope scope(modded.Galaxy());
    runPass(true);
  }
  context.galaxy = nullptr;
  std::printf("summary: %d checks, %d failed, %d errors\n", ran, failedChecks, errors);
  return errors == 0 ? 0 : 1;
}
