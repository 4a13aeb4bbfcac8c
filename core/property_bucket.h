// CPropertyBucket: the named values of one definition record, kept as texts.
//
// The XML data readers fill a bucket from elements and attributes; game code
// reads typed values back with defaults. Names compare case-sensitively and a
// name may hold several values, kept in the order they were added. Numbers are
// stored as decimal text, colours as the signed decimal text of the 32-bit
// value alpha << 24 | red << 16 | green << 8 | blue.
//
// A bucket owns its texts; pointers returned by the getters stay valid until
// the value is replaced, the bucket cleared or destroyed. A bucket takes no
// lock: fill it on one thread, after that any thread may read it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/win_types.h"

// The C runtime's atoi as the data was written against: leading blanks, a
// sign and digits (0 when none); out-of-range values saturate instead of
// wrapping. Null gives 0.
int CrtAtoi(const char* text);

class CPropertyBucket {
 public:
  using PropertyMap = std::multimap<std::string, std::string>;
  using iterator = PropertyMap::iterator;

  CPropertyBucket() = default;
  CPropertyBucket(const CPropertyBucket& other) { CopyFrom(other); }
  CPropertyBucket& operator=(const CPropertyBucket& other) {
    CopyFrom(other);
    return *this;
  }
  virtual ~CPropertyBucket() = default;

  // Replaces the content by a copy of other's.
  void CopyFrom(const CPropertyBucket& other);
  void Clear() { m_Values.clear(); }

  int HasValue(const char* name) const;
  // 1 and the first entry of the name, or 0 (entry untouched).
  int FindValue(const char* name, iterator& entry);
  // The first value's text, or null.
  const char* GetValueText(const char* name) const;
  // The first value's text, or the default pointer itself.
  const char* GetString(const char* name, const char* defaultValue) const;
  // The C runtime's atoi of the first value ("abc" is 0, not the default).
  int GetInt(const char* name, int defaultValue) const;
  float GetFloat(const char* name, float defaultValue) const;
  // atoi of the first value or the default; either way alpha is forced opaque.
  DWORD GetColor(const char* name, DWORD defaultValue) const;
  // Clears out and appends every value of the name in insertion order.
  int GetValues(const char* name, std::vector<std::string>& out) const;

  void AddValue(const char* name, const char* text);
  void AddInt(const char* name, int value);
  void AddColor(const char* name, int red, int green, int blue, int alpha);
  // Replaces the first value's text and returns 1; without a value, adds one
  // and returns 0.
  int SetString(const char* name, const char* text);
  int SetInt(const char* name, int value);
  // "name value": split at the first blank; without a blank the whole line is
  // both name and value.
  void AddLine(const char* line);

  const PropertyMap& Values() const { return m_Values; }

 protected:
  PropertyMap m_Values;
};
