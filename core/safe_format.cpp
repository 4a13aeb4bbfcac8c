#include "core/safe_format.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

enum class ArgKind { kInteger, kFloating, kText };

struct Conversion {
  ArgKind kind;
  std::string flags;   // flags, width and precision as written
  std::string length;  // length modifier as written
  char conversion;
};

constexpr int kMaxWidth = 255;

bool KindOf(char c, ArgKind& kind) {
  if (std::strchr("diouxXc", c) != nullptr) {
    kind = ArgKind::kInteger;
    return true;
  }
  if (std::strchr("fFeEgGaA", c) != nullptr) {
    kind = ArgKind::kFloating;
    return true;
  }
  if (c == 's') {
    kind = ArgKind::kText;
    return true;
  }
  return false;  // n, p, m and anything unknown
}

// Splits a format into literal pieces and conversions. pieces has one more
// entry than conversions: pieces[i] precedes conversions[i]. False for a
// conversion this helper does not accept.
bool ParseFormat(const char* text, std::vector<std::string>& pieces, std::vector<Conversion>& conversions) {
  pieces.assign(1, std::string());
  conversions.clear();
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != '%') {
      pieces.back() += *p;
      continue;
    }
    ++p;
    if (*p == '%') {
      pieces.back() += "%%";
      continue;
    }
    Conversion conv{};
    while (*p != '\0' && std::strchr("-+ #0'", *p) != nullptr) conv.flags += *p++;
    int width = 0;
    while (*p >= '0' && *p <= '9') {
      width = width * 10 + (*p - '0');
      if (width > kMaxWidth) return false;
      conv.flags += *p++;
    }
    if (*p == '$' || *p == '*') return false;  // positional or argument-taken widths
    if (*p == '.') {
      conv.flags += *p++;
      if (*p == '*') return false;
      int precision = 0;
      while (*p >= '0' && *p <= '9') {
        precision = precision * 10 + (*p - '0');
        if (precision > kMaxWidth) return false;
        conv.flags += *p++;
      }
    }
    while (*p != '\0' && std::strchr("hlLqjzt", *p) != nullptr) conv.length += *p++;
    if (*p == '\0' || !KindOf(*p, conv.kind)) return false;
    conv.conversion = *p;
    conversions.push_back(conv);
    pieces.emplace_back();
  }
  return true;
}

// The table text rebuilt with expected's length modifiers, or false.
bool BuildCheckedFormat(const char* tableText, const char* expected, std::string& format) {
  if (tableText == nullptr) return false;
  std::vector<std::string> expectedPieces, pieces;
  std::vector<Conversion> expectedConvs, convs;
  if (!ParseFormat(expected, expectedPieces, expectedConvs)) return false;
  if (!ParseFormat(tableText, pieces, convs)) return false;
  if (convs.size() > expectedConvs.size()) return false;
  format.clear();
  for (std::size_t i = 0; i < convs.size(); ++i) {
    if (convs[i].kind != expectedConvs[i].kind) return false;
    format += pieces[i];
    format += '%';
    format += convs[i].flags;
    // The caller's modifier decides how wide the argument is; a character
    // conversion takes an int like every integer.
    if (convs[i].conversion != 'c' && expectedConvs[i].conversion != 'c') format += expectedConvs[i].length;
    format += convs[i].conversion;
  }
  format += pieces.back();
  return true;
}

}  // namespace

bool IsTableFormatCompatible(const char* tableText, const char* expected) {
  std::string format;
  return expected != nullptr && BuildCheckedFormat(tableText, expected, format);
}

bool FormatTableText(std::string& out, const char* tableText, const char* expected, ...) {
  std::string format;
  const bool useTable = BuildCheckedFormat(tableText, expected, format);
  va_list args;
  va_start(args, expected);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  out = plat::FormatV(useTable ? format.c_str() : expected, args);
#pragma GCC diagnostic pop
  va_end(args);
  return useTable;
}
