#include "ui/framework/screen_registry.h"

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

std::string ResolveScreenPath(const char* path) {
  if (path == nullptr) return std::string();
  char fname[plat::MAX_FNAME];
  plat::SplitPath(path, nullptr, nullptr, fname, nullptr);
  DWORD type = 0;
  const char* registered = g_ScreenRegistry.FindFileAnyType(fname, type);
  return registered != nullptr ? std::string(registered) : std::string(path);
}
