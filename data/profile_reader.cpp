#include "data/profile_reader.h"

#include <set>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

// Section numbers above this are no count a real file reaches; they are
// ignored so that a stray name cannot raise the bound.
constexpr ULONG kLargestSectionNumber = 99999;

// The key name of a section line "key = value" whose "=" is at eq.
std::string_view KeyName(const std::string& line, std::size_t eq) {
  std::size_t end = eq;
  while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  return std::string_view(line).substr(0, end);
}

// The number n of a name "<prefix>n" (any letter case, decimal digits only);
// false for any other name and for numbers no real file reaches, so a stray
// name cannot raise a bound.
bool NumberAfterPrefix(std::string_view name, std::string_view prefix, ULONG& number) {
  if (name.size() <= prefix.size() || !plat::EqualsNoCase(name.substr(0, prefix.size()), prefix))
    return false;
  number = 0;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    number = number * 10 + static_cast<ULONG>(name[i] - '0');
    if (number > kLargestSectionNumber) return false;
  }
  return true;
}

}  // namespace

bool ProfileReader::FileExists() const { return plat::FileExists(m_Path); }

LONG ProfileReader::GetInt(const char* section, const char* key, LONG defaultValue) const {
  return m_File.GetInt(section, key, defaultValue);
}

std::string ProfileReader::GetText(const char* section, const char* key, const char* defaultValue,
                                   std::size_t capacity) const {
  std::vector<char> buffer(capacity > 0 ? capacity : 1, '\0');
  const DWORD n =
      plat::ProfileGetString(section, key, defaultValue, buffer.data(), buffer.size(), m_Path.c_str());
  return std::string(buffer.data(), n);
}

bool ProfileReader::HasKey(const char* section, const char* key) const { return m_File.HasKey(section, key); }

ULONG ProfileReader::NumberedSectionBound(const char* prefix) const {
  ULONG bound = 0;
  ULONG number = 0;
  for (const std::string& name : m_File.SectionNames())
    if (NumberAfterPrefix(name, prefix != nullptr ? prefix : "", number) && number + 1 > bound)
      bound = number + 1;
  return bound;
}

std::vector<ULONG> ProfileReader::NumberedKeys(const char* section, const char* prefix) const {
  std::set<ULONG> numbers;
  ULONG number = 0;
  for (const std::string& line : m_File.Section(section)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (NumberAfterPrefix(KeyName(line, eq), prefix != nullptr ? prefix : "", number)) numbers.insert(number);
  }
  return std::vector<ULONG>(numbers.begin(), numbers.end());
}

DWORD ConvertBarsToNewlines(char* buffer, DWORD length) {
  if (buffer == nullptr) return length;
  for (DWORD i = 0; i < length; ++i)
    if (buffer[i] == '|') buffer[i] = '\n';
  return length;
}

void ConvertBarsToNewlines(std::string& text) {
  ConvertBarsToNewlines(text.data(), static_cast<DWORD>(text.size()));
}

std::string FileBaseName(const char* path, std::size_t capacity) {
  char name[plat::MAX_FNAME] = {};
  plat::SplitPath(path != nullptr ? path : "", nullptr, nullptr, name, nullptr);
  std::string out = name;
  if (capacity > 0 && out.size() > capacity - 1) out.resize(capacity - 1);
  return out;
}
