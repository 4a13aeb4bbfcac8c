#include "platform/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/files.h"
#include "platform/safeguards.h"

#ifndef QV_BUNDLED_INSTALL_DIR
#define QV_BUNDLED_INSTALL_DIR "gamedata"
#endif

namespace plat {

namespace {

constexpr const char* kProgramFolder = "QV2Umbrath";

std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

// The variable's value, or "" when unset or empty.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string HomeFolder() {
  std::string home = Variable("HOME");
  if (!home.empty()) return home;
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
    return found->pw_dir;
  }
  // No home at all: stay in the current folder rather than write below "/".
  return ".";
}

// $XDG_<kind>_HOME/QV2Umbrath, else ~/<fallback>/QV2Umbrath. The base
// directory rules say a relative XDG value is to be ignored.
std::string XdgFolder(const char* variable, const char* fallback) {
  const std::string base = Variable(variable);
  if (!base.empty() && base[0] == '/') return WithoutTrailingSeparator(base) + "/" + kProgramFolder;
  return WithoutTrailingSeparator(HomeFolder()) + "/" + fallback + "/" + kProgramFolder;
}

// gamedata/ next to the executable's folder or one of its parents, so a
// build tree or an unpacked copy finds its own data wherever it lies.
std::string InstallFolderNearExecutable() {
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::string();
  std::string folder(buffer, static_cast<std::size_t>(n));
  for (;;) {
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos) return std::string();
    folder.resize(slash);
    std::string candidate = folder + "/gamedata";
    if (IsFolder(candidate)) return candidate;
    if (folder.empty()) return std::string();
  }
}

}  // namespace

std::string InstallFolder() {
  const std::string fromEnvironment = Variable("QV2_INSTALL_DIR");
  if (!fromEnvironment.empty()) return WithoutTrailingSeparator(fromEnvironment);
  // The executable does not move while it runs; look it up once.
  static const std::string s_nearExecutable = InstallFolderNearExecutable();
  if (!s_nearExecutable.empty()) return s_nearExecutable;
  return WithoutTrailingSeparator(QV_BUNDLED_INSTALL_DIR);
}

std::string UserDataFolder() {
  const std::string fromEnvironment = Variable("QV2_USER_DIR");
  if (!fromEnvironment.empty()) return WithoutTrailingSeparator(fromEnvironment);
  return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string UserConfigFolder() {
  const std::string fromEnvironment = Variable("QV2_CONFIG_DIR");
  if (!fromEnvironment.empty()) return WithoutTrailingSeparator(fromEnvironment);
  return XdgFolder("XDG_CONFIG_HOME", ".config");
}

bool EnsureUserFolders() {
  const bool data = CreateFolder(UserDataFolder());
  const bool config = CreateFolder(UserConfigFolder());
  return data && config;
}

}  // namespace plat
