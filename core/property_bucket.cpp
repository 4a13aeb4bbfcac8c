/*
 * Stores named values as text, several per name if added so, and converts them to numbers or
 * colours on reading. Single-value getters and setters work on the first value of a name, while
 * GetValues returns them all in insertion order. Typed additions are turned into decimal text and
 * pass through AddValue, so every getter can read them.
 */
#include "core/property_bucket.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/format.h"
#include "platform/safeguards.h"

// Reads a leading decimal number and clamps it to the int range: "12px" gives 12, "abc" gives 0
// and "3000000000" gives 2147483647.
int CrtAtoi(const char* text) {
  if (!text) return 0;
  long long v = std::strtoll(text, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

namespace {

std::string IntText(int value) { return plat::Format("%d", value); }

}  // namespace

void CPropertyBucket::CopyFrom(const CPropertyBucket& other) {
  if (&other == this) return;
  m_Values = other.m_Values;
}

int CPropertyBucket::HasValue(const char* name) const {
  if (!name) return 0;
  return m_Values.find(name) != m_Values.end() ? 1 : 0;
}

// Leaves entry untouched when it returns 0.
int CPropertyBucket::FindValue(const char* name, iterator& entry) {
  if (!name) return 0;
  // lower_bound gives the first value of the name: equal keys keep insertion order.
  auto it = m_Values.lower_bound(name);
  if (it == m_Values.end() || it->first != name) return 0;
  entry = it;
  return 1;
}

// The pointer refers to the stored string: copy the text if it must outlive a change to that value
// or to the bucket's contents.
const char* CPropertyBucket::GetValueText(const char* name) const {
  if (!name) return nullptr;
  auto it = m_Values.lower_bound(name);
  if (it == m_Values.end() || it->first != name) return nullptr;
  return it->second.c_str();
}

const char* CPropertyBucket::GetString(const char* name, const char* defaultValue) const {
  const char* text = GetValueText(name);
  return text ? text : defaultValue;
}

// The default stands in for a missing name, not for bad text: a stored "abc" reads as 0.
int CPropertyBucket::GetInt(const char* name, int defaultValue) const {
  const char* text = GetValueText(name);
  return text ? CrtAtoi(text) : defaultValue;
}

float CPropertyBucket::GetFloat(const char* name, float defaultValue) const {
  const char* text = GetValueText(name);
  return text ? static_cast<float>(std::atof(text)) : defaultValue;
}

DWORD CPropertyBucket::GetColor(const char* name, DWORD defaultValue) const {
  const char* text = GetValueText(name);
  // Colours are expected as signed decimals, the form AddColor writes: "-16776961" turns back into
  // 0xFF0000FF.
  DWORD color = text ? static_cast<DWORD>(CrtAtoi(text)) : defaultValue;
  // Alpha is forced to opaque, for the default too, so a stored alpha is not returned here.
  return color | 0xFF000000u;
}

int CPropertyBucket::GetValues(const char* name, std::vector<std::string>& out) const {
  // Cleared before the name check, so old contents never survive a call.
  out.clear();
  if (!name) return 0;
  auto range = m_Values.equal_range(name);
  for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
  return static_cast<int>(out.size());
}

void CPropertyBucket::AddValue(const char* name, const char* text) {
  if (!name) return;
  // multimap::insert places an equal key after the existing ones.
  m_Values.insert({name, text ? text : ""});
}

void CPropertyBucket::AddInt(const char* name, int value) { AddValue(name, IntText(value).c_str()); }

void CPropertyBucket::AddColor(const char* name, int red, int green, int blue, int alpha) {
  // Unsigned arithmetic: alpha << 24 overflows a signed int for opaque colours.
  DWORD a = static_cast<DWORD>(alpha) << 24;
  // The masks drop the bits of a component above 255, so they cannot spill into the next one.
  DWORD r = (static_cast<DWORD>(red) << 16) & 0xFFFFFFu;
  DWORD gb = ((static_cast<DWORD>(green) << 8) | (static_cast<DWORD>(blue) & 0xFFu)) & 0xFFFFu;
  // Opaque red (255, 0, 0, 255) is 0xFFFF0000 and is stored as "-65536".
  AddInt(name, static_cast<int>(a | r | gb));
}

// Returns 1 when it replaced the first value, leaving further values of the name in place, and 0
// when it added one or the name was null.
int CPropertyBucket::SetString(const char* name, const char* text) {
  if (!name) return 0;
  iterator it;
  if (FindValue(name, it)) {
    it->second = text ? text : "";
    return 1;
  }
  AddValue(name, text);
  return 0;
}

int CPropertyBucket::SetInt(const char* name, int value) { return SetString(name, IntText(value).c_str()); }

// Splits at the first blank: "size 10 20" stores "10 20" under "size". A line without a blank
// becomes both name and value, so HasValue finds a bare switch.
void CPropertyBucket::AddLine(const char* line) {
  if (!line) return;
  const char* blank = std::strchr(line, ' ');
  if (!blank) {
    AddValue(line, line);
    return;
  }
  std::string name(line, static_cast<std::size_t>(blank - line));
  AddValue(name.c_str(), blank + 1);
}
