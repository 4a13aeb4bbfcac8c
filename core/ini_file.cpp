/*
 * Reads settings through a cache per type and writes them through to the file. A getter looks in
 * its cache first and asks the profile functions only on a miss, while a setter goes through Write
 * and updates its cache once the write was accepted. Write sends the text to the open batch if
 * there is one, else straight to the file. The section and key lists are separate from the caches
 * and are filled by LoadAll alone.
 */
#include "core/ini_file.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/format.h"
#include "platform/ini.h"
#include "platform/safeguards.h"

IniFile* g_pPreferences = nullptr;

int GetPreferenceInt(const char* section, const char* key, int defaultValue) {
  return g_pPreferences != nullptr ? g_pPreferences->GetInt(section, key, defaultValue) : defaultValue;
}

IniFile::IniFile(const std::string& path) : m_Path(path) {}

IniFile::~IniFile() { Clear(); }

// Forgets cached values and lists only; a batch opened by BeginWrites stays open.
void IniFile::Clear() {
  m_IntCache.clear();
  m_FloatCache.clear();
  m_StringCache.clear();
  m_SectionNames.clear();
  m_SectionKeys.clear();
  m_KeyCounts.clear();
}

int IniFile::FileExists() { return plat::FileExists(m_Path) ? 1 : 0; }

void IniFile::LoadAll() {
  // An unreadable file leaves the lists of the last load as they were.
  if (!plat::FileExists(m_Path)) return;
  m_SectionNames.clear();
  for (std::string& name : plat::ProfileSectionNames(m_Path.c_str()))
    m_SectionNames.push_back(std::move(name));

  m_SectionKeys.clear();
  for (const std::string& section : m_SectionNames) {
    int count = 0;
    for (const std::string& entry : plat::ProfileSection(section.c_str(), m_Path.c_str())) {
      const std::string::size_type equals = entry.find('=');
      // Lines without "=" or starting with it name no key.
      if (equals == std::string::npos || equals == 0) continue;
      ++count;
      // A multimap keeps entries with equal keys in insertion order, which is what gives
      // GetSectionKeys the order of the file.
      m_SectionKeys.insert({section, entry.substr(0, equals)});
    }
    m_KeyCounts[section] = count;
  }
}

// Walks the list from its start, so the cost grows with index. The returned pointer belongs to the
// list and ends with the next successful LoadAll or Clear.
const char* IniFile::GetSectionName(unsigned index) const {
  if (index >= m_SectionNames.size()) return "";
  auto it = m_SectionNames.begin();
  std::advance(it, index);
  return it->c_str();
}

int IniFile::GetKeyCount(const std::string& section) const {
  auto it = m_KeyCounts.find(section);
  return it == m_KeyCounts.end() ? 0 : it->second;
}

IniFile::KeyRange IniFile::GetSectionKeys(const std::string& section) const {
  return m_SectionKeys.equal_range(section);
}

int IniFile::GetInt(const std::string& section, const std::string& key, int defaultValue) {
  const std::string cacheKey = section + key;
  auto it = m_IntCache.find(cacheKey);
  if (it != m_IntCache.end()) return it->second;
  const int value = plat::ProfileGetInt(section.c_str(), key.c_str(), defaultValue, m_Path.c_str());
  // A default is cached like a real value: if the key is missing and the first call passes 5, a
  // later call passing 7 still gets 5.
  m_IntCache[cacheKey] = value;
  return value;
}

std::string& IniFile::GetString(std::string& out, const std::string& section, const std::string& key,
                                const char* defaultValue) {
  const std::string cacheKey = section + key;
  auto it = m_StringCache.find(cacheKey);
  if (it != m_StringCache.end()) {
    out = it->second;
    return out;
  }
  // Room for 999 characters and the terminator.
  char buffer[MAX_VALUE_LENGTH + 1] = {};
  plat::ProfileGetString(section.c_str(), key.c_str(), defaultValue ? defaultValue : "", buffer,
                         sizeof buffer, m_Path.c_str());
  m_StringCache[cacheKey] = buffer;
  out = buffer;
  return out;
}

float IniFile::GetFloat(const std::string& section, const std::string& key, float defaultValue) {
  const std::string cacheKey = section + key;
  auto it = m_FloatCache.find(cacheKey);
  if (it != m_FloatCache.end()) return it->second;
  // The default travels as text with six decimals, so 0.0000001 becomes "0.000000" and comes back
  // as 0. Going through GetString also leaves the text in the string cache.
  const std::string defaultText = plat::Format("%f", static_cast<double>(defaultValue));
  std::string text;
  GetString(text, section, key, defaultText.c_str());
  const float value = static_cast<float>(std::atof(text.c_str()));
  m_FloatCache[cacheKey] = value;
  return value;
}

bool IniFile::Write(const std::string& section, const std::string& key, const char* value) {
  if (m_pEdit) return m_pEdit->Write(section.c_str(), key.c_str(), value);
  return plat::ProfileWriteString(section.c_str(), key.c_str(), value, m_Path.c_str());
}

void IniFile::BeginWrites() {
  if (!m_pEdit) m_pEdit = std::make_unique<plat::ProfileEdit>(m_Path.c_str());
}

int IniFile::EndWrites() {
  if (!m_pEdit) return 1;
  // The result is taken before the batch is destroyed. The batch ends even when Commit fails, so
  // later setters write directly again.
  const bool written = m_pEdit->Commit();
  m_pEdit.reset();
  return written ? 1 : 0;
}

int IniFile::SetInt(const std::string& section, const std::string& key, int value) {
  const std::string text = plat::Format("%d", value);
  if (!Write(section, key, text.c_str())) return 0;
  // Reached only after Write succeeded, so a refused value never shows up in later reads.
  m_IntCache[section + key] = value;
  return 1;
}

int IniFile::SetFloat(const std::string& section, const std::string& key, float value) {
  const std::string text = plat::Format("%f", static_cast<double>(value));
  if (!Write(section, key, text.c_str())) return 0;
  m_FloatCache[section + key] = value;
  return 1;
}

int IniFile::SetString(const std::string& section, const std::string& key, const std::string& value) {
  if (!Write(section, key, value.c_str())) return 0;
  m_StringCache[section + key] = value;
  return 1;
}
