/*
 * Hashes file paths into resource keys and composes the path that a folder and file request stands
 * for. A key is made by splitting the path, trading the extension for a class word, starting at
 * the base word and hashing the rest. Registration and lookup must use the same base word, or a
 * request misses its file.
 */
#include "scene3d/resource_key.h"

#include <cstring>

#include "platform/files.h"
#include "platform/safeguards.h"

namespace scene3d {

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualNoCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (UpperAscii(*a) != UpperAscii(*b)) return false;
  }
  // The loop stops at the first terminator, so this holds only when both strings end together:
  // ".x" does not equal ".xx".
  return *a == *b;
}

bool EndsWithSeparator(const std::string& s) { return !s.empty() && (s.back() == '\\' || s.back() == '/'); }

}  // namespace

int GetExtensionClass(const char* extension) {
  if (extension == nullptr) return 1;
  if (EqualNoCase(extension, ".png") || EqualNoCase(extension, ".dds")) return 2;
  if (EqualNoCase(extension, ".x")) return 4;
  if (EqualNoCase(extension, ".fx")) return 32;
  return 1;
}

std::uint32_t ComputeResourceKey(const char* path, const std::string& baseWord) {
  if (path == nullptr || std::strlen(path) > kMaxResourcePath) return kNoResourceKey;
  char dir[plat::MAX_DIR];
  char name[plat::MAX_FNAME];
  char ext[plat::MAX_EXT];
  plat::SplitPath(path, nullptr, dir, name, ext);

  std::string text = std::string(dir) + name;
  switch (GetExtensionClass(ext)) {
    case 2:
      text += "gfx";
      break;
    case 4:
      text += "mdl";
      break;
    case 32:
      text += "fx";
      break;
    default:
      text += ext;
      break;
  }
  // A class word can be longer than the extension it replaces: a 259-character path ending in ".x"
  // grows to 260 with "mdl".
  if (text.size() > kMaxResourcePath) return kNoResourceKey;

  std::size_t start = 0;
  if (!baseWord.empty()) {
    for (char& c : text) c = UpperAscii(c);
    // The word as a whole folder name first: an install path such as
    // "/home/gfxtools/game/gfx/..." holds it earlier inside another name,
    // and keys counted from there would match no request. Without such a
    // folder, the first occurrence anywhere (the class word included).
    const auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
    std::size_t at = std::string::npos;
    for (std::size_t from = text.find(baseWord); from != std::string::npos;
         from = text.find(baseWord, from + 1)) {
      const std::size_t end = from + baseWord.size();
      // With "GFX" and "/HOME/GFXTOOLS/GAME/GFX/AGFX", the hit at 6 fails because "T" follows it;
      // the one at 20 is taken.
      if ((from == 0 || isSeparator(text[from - 1])) && end < text.size() && isSeparator(text[end])) {
        at = from;
        break;
      }
    }
    if (at == std::string::npos) at = text.find(baseWord);
    if (at != std::string::npos) start = at;
  }
  std::uint32_t h = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' || c == '/' || c == '.') continue;
    // Needed when the base word is empty, as the text was not upper-cased above.
    c = UpperAscii(c);
    // Bytes above 0x7F count as negative and wrap in the unsigned sum.
    const auto value = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    // "AB" gives 65, then 66 + 65 * 32 = 2146. With h below the modulus, h * 32 stays under 2^30.
    h = (value + h * 32u) % kResourceKeyModulus;
  }
  return h;
}

std::string ComposeRequestPath(const char* folder, const char* file) {
  char fileDir[plat::MAX_DIR];
  char name[plat::MAX_FNAME];
  char ext[plat::MAX_EXT];
  plat::SplitPath(file != nullptr ? file : "", nullptr, fileDir, name, ext);
  char drive[plat::MAX_DRIVE];
  char folderDir[plat::MAX_DIR];
  plat::SplitPath(folder != nullptr ? folder : "", drive, folderDir, nullptr, nullptr);

  std::string text = folderDir;
  // An empty directory or a lone separator gets one more; the hash skips separators, so extras do
  // not alter it.
  if (text.size() < 2 || !EndsWithSeparator(text)) text += "\\";
  text += fileDir;
  std::string candidate = drive;
  candidate += text;
  if (!text.empty() && !EndsWithSeparator(text)) candidate += "\\";
  candidate += name;
  candidate += ext;
  // The cut eats into the extension first, which can change the class and so the key.
  if (candidate.size() > kMaxResourcePath) candidate.resize(kMaxResourcePath);
  return candidate;
}

}  // namespace scene3d
