#include "platform/registry.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace plat {

namespace {

// Every call reads or rewrites the whole file; one lock keeps two writers
// in this process from losing each other's values.
std::recursive_mutex g_registryMutex;

constexpr const char* kDwordPrefix = "dword:";
// The unnamed (default) value of a key, as registry exports spell it.
constexpr const char* kDefaultValueName = "@";
// Registers a key that has no values yet; never read back as a value.
constexpr const char* kKeyMarker = "@@key";

std::string RegistryFile() { return UserConfigFolder() + "/registry.ini"; }

std::string SectionName(RegistryRoot root, const char* subKey) {
  std::string name = root == RegistryRoot::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
  std::string_view sub = subKey ? subKey : "";
  // Either separator and stray separators at the ends name the same key.
  while (!sub.empty() && (sub.front() == '\\' || sub.front() == '/')) sub.remove_prefix(1);
  while (!sub.empty() && (sub.back() == '\\' || sub.back() == '/')) sub.remove_suffix(1);
  if (!sub.empty()) {
    name += '\\';
    for (char c : sub) name += c == '/' ? '\\' : c;
  }
  return name;
}

const char* ValueName(const char* valueName) {
  return (valueName == nullptr || valueName[0] == '\0') ? kDefaultValueName : valueName;
}

// The value as written in the file (quotes kept); false when missing.
bool FindRawValue(RegistryRoot root, const char* subKey, const char* valueName, std::string* raw) {
  const std::string file = RegistryFile();
  const std::string name = ValueName(valueName);
  for (const std::string& entry : ProfileSection(SectionName(root, subKey).c_str(), file.c_str())) {
    const std::size_t eq = entry.find('=');
    if (eq == std::string::npos || !EqualsNoCase(std::string_view(entry).substr(0, eq), name)) continue;
    *raw = entry.substr(eq + 1);
    return true;
  }
  return false;
}

bool IsQuoted(const std::string& raw) { return raw.size() >= 2 && raw.front() == '"' && raw.back() == '"'; }

bool ParseDword(const std::string& raw, DWORD* out) {
  if (raw.size() != 6 + 8 || raw.compare(0, 6, kDwordPrefix) != 0) return false;
  DWORD value = 0;
  for (std::size_t i = 6; i < raw.size(); ++i) {
    const char c = ToLowerAscii(raw[i]);
    DWORD digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<DWORD>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<DWORD>(c - 'a' + 10);
    } else {
      return false;
    }
    value = (value << 4) | digit;
  }
  *out = value;
  return true;
}

}  // namespace

bool RegistryKeyExists(RegistryRoot root, const char* subKey) {
  std::lock_guard<std::recursive_mutex> lock(g_registryMutex);
  const std::string file = RegistryFile();
  const std::string section = SectionName(root, subKey);
  for (const std::string& name : ProfileSectionNames(file.c_str())) {
    if (EqualsNoCase(name, section)) return true;
  }
  return false;
}

bool CreateRegistryKey(RegistryRoot root, const char* subKey) {
  std::lock_guard<std::recursive_mutex> lock(g_registryMutex);
  if (RegistryKeyExists(root, subKey)) return true;
  // The profile functions make a section only together with a key; the
  // marker is removed again at once and the empty section stays.
  const std::string file = RegistryFile();
  const std::string section = SectionName(root, subKey);
  if (!CreateFolder(UserConfigFolder())) return false;
  return ProfileWriteString(section.c_str(), kKeyMarker, "", file.c_str()) &&
         ProfileWriteString(section.c_str(), kKeyMarker, nullptr, file.c_str());
}

bool RegistryReadString(RegistryRoot root, const char* subKey, const char* valueName, char* out,
                        std::size_t outSize) {
  std::lock_guard<std::recursive_mutex> lock(g_registryMutex);
  std::string raw;
  // Strings are always written between quotes; anything else is a number
  // or was not written by us.
  if (!FindRawValue(root, subKey, valueName, &raw) || !IsQuoted(raw)) {
    CopyString(out, outSize, "");
    return false;
  }
  CopyString(out, outSize, raw.substr(1, raw.size() - 2).c_str());
  return true;
}

bool RegistryReadDword(RegistryRoot root, const char* subKey, const char* valueName, DWORD* out) {
  std::lock_guard<std::recursive_mutex> lock(g_registryMutex);
  std::string raw;
  DWORD value = 0;
  if (!FindRawValue(root, subKey, valueName, &raw) || !ParseDword(raw, &value)) return false;
  if (out != nullptr) *out = value;
  return true;
}

bool RegistryWriteString(RegistryRoot root, const char* subKey, const char* valueName, const char* value) {
  std::lock_guard<std::recursive_mutex> lock(g_registryMutex);
  if (!CreateFolder(UserConfigFolder())) return false;
  // The quotes keep blanks at the ends and tell a string from a number; the
  // profile reader removes exactly one pair.
  const std::string quoted = "\"" + std::string(value ? value : "") + "\"";
  return ProfileWriteString(SectionName(root, subKey).c_str(), ValueName(valueName), quoted.c_str(),
                            RegistryFile().c_str());
}

bool RegistryWriteDword(RegistryRoot root, const char* subKey, const char* valueName, DWORD value) {
  std::lock_guard<std::recursive_mutex> lock(g_registryMutex);
  if (!CreateFolder(UserConfigFolder())) return false;
  const std::string text = Format("%s%08x", kDwordPrefix, value);
  return ProfileWriteString(SectionName(root, subKey).c_str(), ValueName(valueName), text.c_str(),
                            RegistryFile().c_str());
}

}  // namespace plat
