// The string-table lookup and printf-style formatting the planet windows
// share.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/string_table.h"

// The entry's text in the table; the entry's own name when the table (or
// the string table) lacks it.
inline std::string PlanetTableText(const char* table, const char* entry) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry, 1) : nullptr;
  return text != nullptr ? text : entry;
}

// A printf-style text of any length (the caller's own format, never a
// table's: table texts go through FormatTableText).
inline std::string PlanetFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string PlanetFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(out.data(), out.size() + 1, format, again);
  va_end(again);
  return out;
}
