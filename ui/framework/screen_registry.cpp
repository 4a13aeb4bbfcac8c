#include "ui/framework/screen_registry.h"

#include "core/edition.h"
#include "platform/files.h"
#include "platform/safeguards.h"

FileRegistry g_ScreenRegistry;

int RegisterScreenDirectory(const char* folder, DWORD type) {
  if (folder == nullptr) return 0;
  std::string mask = folder;
  if (!mask.empty() && mask.back() != '\\' && mask.back() != '/') mask += '\\';
  mask += "*.dxpack";
  return g_ScreenRegistry.RegisterFiles(mask.c_str(), 1, type);
}

namespace {
std::string g_screenModFolder;
}  // namespace

void SetScreenModFolder(const char* folder) { g_screenModFolder = folder != nullptr ? folder : ""; }

std::string ResolveScreenPath(const char* path) {
  if (path == nullptr) return std::string();
  char fname[plat::MAX_FNAME];
  plat::SplitPath(path, nullptr, nullptr, fname, nullptr);
  DWORD type = 0;
  if (IsBaseEdition()) {
    if (!g_screenModFolder.empty()) {
      std::string inMod = g_screenModFolder + "\\" + path;
      if (plat::FileExists(inMod)) return inMod;
    }
    // The base game names its screens relative to the folder it was started
    // in, which need not be the install folder (a player starts it from
    // anywhere): a path that is not there is read from the install's
    // registered screens instead.
    if (plat::FileExists(path)) return std::string(path);
    const char* registered = g_ScreenRegistry.FindFileAnyType(fname, type);
    return registered != nullptr ? std::string(registered) : std::string(path);
  }
  const char* registered = g_ScreenRegistry.FindFileAnyType(fname, type);
  return registered != nullptr ? std::string(registered) : std::string(path);
}
