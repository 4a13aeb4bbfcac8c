/*
 * Answers typed reads of an INI file from one map per type and goes to the platform's profile
 * functions only on a miss. The getters store whatever comes back, defaults included, so later
 * calls no longer see the file. GetFloat reads through GetString and therefore fills the text map
 * as well as its own. The setters write the file first and touch only the map of their own type.
 * The section and key listings use no cache: each call reads the file again into a buffer of the
 * caller's size.
 */
#include "scene3d/ini_file.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <new>

#include "platform/files.h"
#include "platform/ini.h"

#include "platform/safeguards.h"

namespace {

// The profile read's buffer: values come back cut to one character less.
constexpr std::size_t kValueBuffer = 1000;

// NUL-separated entries up to the first empty one.
std::vector<std::string> SplitEntries(const char* buffer, std::size_t length) {
  // The text "a", NUL, "bc", NUL, NUL gives "a" and "bc". The length bound also ends the scan, so
  // a last entry without its NUL is kept as far as it goes.
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < length && buffer[i] != '\0') {
    const std::size_t start = i;
    while (i < length && buffer[i] != '\0') ++i;
    out.emplace_back(buffer + start, i - start);
    ++i;
  }
  return out;
}

}  // namespace

// Nothing is read here. A null path is stored as an empty one, for which FileExists answers false.
CIniFile::CIniFile(const char* path) : m_path(path != nullptr ? path : "") {}

CIniFile::~CIniFile() = default;

std::string CIniFile::CacheKey(const char* section, const char* key) {
  std::string out = section != nullptr ? section : "";
  out += '.';
  if (key != nullptr) out += key;
  return out;
}

bool CIniFile::FileExists() const { return !m_path.empty() && plat::PathExists(m_path); }

// A listing read by fill into a buffer of bufferSize characters; empty when
// the file is missing or the buffer cannot be had.
template <class Fill>
std::vector<std::string> CIniFile::ReadListing(DWORD bufferSize, Fill fill) const {
  if (!FileExists() || bufferSize == 0) return {};
  std::vector<char> buffer;
  try {
    buffer.assign(bufferSize, '\0');
  } catch (const std::bad_alloc&) {
    return {};
  }
  const DWORD copied = fill(buffer.data(), buffer.size());
  // The count is widened by one to take in a terminator after the copied text, then held to the
  // buffer's size so that the split can't read beyond it.
  return SplitEntries(buffer.data(), std::min<std::size_t>(copied + 1, buffer.size()));
}

std::vector<std::string> CIniFile::GetSectionNames(DWORD bufferSize) const {
  return ReadListing(bufferSize, [this](char* out, std::size_t size) {
    return plat::ProfileGetSectionNames(out, size, m_path.c_str());
  });
}

std::vector<std::string> CIniFile::GetSectionKeys(const char* section, DWORD bufferSize) const {
  std::vector<std::string> keys;
  for (const std::string& line : ReadListing(bufferSize, [&](char* out, std::size_t size) {
         return plat::ProfileGetSection(section, out, size, m_path.c_str());
       })) {
    const std::size_t equals = line.find('=');
    // Only the first "=" counts: "a=b=c" gives the key "a".
    if (equals != std::string::npos && equals > 0) keys.push_back(line.substr(0, equals));
  }
  return keys;
}

// The default is cached like a value read, so the first call decides: after GetInt(s, k, 5) on a
// missing key, GetInt(s, k, 7) still returns 5.
INT CIniFile::GetInt(const char* section, const char* key, INT defaultValue) {
  const std::string cacheKey = CacheKey(section, key);
  const auto found = m_ints.find(cacheKey);
  if (found != m_ints.end()) return found->second;
  const INT value = plat::ProfileGetInt(section, key, defaultValue, m_path.c_str());
  m_ints.emplace(cacheKey, value);
  return value;
}

// Map nodes stay where they are when others are added, so returned pointers outlast reads of
// further keys.
const char* CIniFile::GetString(const char* section, const char* key, const char* defaultValue) {
  const std::string cacheKey = CacheKey(section, key);
  auto found = m_strings.find(cacheKey);
  if (found == m_strings.end()) {
    char buffer[kValueBuffer];
    const DWORD length =
        plat::ProfileGetString(section, key, defaultValue != nullptr ? defaultValue : "", buffer, sizeof buffer,
                               m_path.c_str());
    found = m_strings.emplace(cacheKey, std::string(buffer, length)).first;
  }
  return found->second.c_str();
}

float CIniFile::GetFloat(const char* section, const char* key, float defaultValue) {
  const std::string cacheKey = CacheKey(section, key);
  const auto found = m_floats.find(cacheKey);
  if (found != m_floats.end()) return found->second;
  // The default travels as text and comes back with six decimals: 0.1234567 is returned as about
  // 0.123457 when the key is missing.
  const std::string defaultText = FormatFloat(defaultValue);
  const float value = ParseFloat(GetString(section, key, defaultText.c_str()));
  m_floats.emplace(cacheKey, value);
  return value;
}

bool CIniFile::SetInt(const char* section, const char* key, INT value) {
  const std::string text = std::to_string(value);
  if (!plat::ProfileWriteString(section, key, text.c_str(), m_path.c_str())) return false;
  // Assignment replaces an entry that a getter stored earlier; emplace would leave the old value
  // in place.
  m_ints[CacheKey(section, key)] = value;
  return true;
}

bool CIniFile::SetFloat(const char* section, const char* key, float value) {
  const std::string text = FormatFloat(value);
  if (!plat::ProfileWriteString(section, key, text.c_str(), m_path.c_str())) return false;
  // The cache holds the value as given, while the file has its six-decimal text.
  m_floats[CacheKey(section, key)] = value;
  return true;
}

bool CIniFile::SetString(const char* section, const char* key, const char* value) {
  if (!plat::ProfileWriteString(section, key, value, m_path.c_str())) return false;
  m_strings[CacheKey(section, key)] = value != nullptr ? value : "";
  return true;
}

// The longest finite result is 47 characters: a sign, 39 digits, the point and six decimals. It
// fits the buffer.
std::string CIniFile::FormatFloat(float value) {
  // to_chars never looks at the locale; fixed with six decimals is "%f".
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 6);
  if (result.ec != std::errc()) return "0.000000";
  return std::string(buffer, result.ptr);
}

float CIniFile::ParseFloat(const char* text) {
  if (text == nullptr) return 0.0f;
  // The C conversion under the "C" locale: '.' is the decimal point even in
  // a process whose locale uses ','.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  const double value = strtod_l(text, nullptr, cLocale);
  // A double beyond the float's range becomes the float's infinity.
  if (value > FLT_MAX) return HUGE_VALF;
  // Casting a double outside the float's range is undefined in C++, so both sides are settled
  // before the cast. NaN fails both comparisons and is cast as it is.
  if (value < -FLT_MAX) return -HUGE_VALF;
  return static_cast<float>(value);
}
