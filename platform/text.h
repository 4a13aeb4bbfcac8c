// Text: the game's strings are single-byte code page 1252, as in its data
// files. Conversion to UTF-8 happens only at the edges (typed input, font
// glyphs, file names shown to the user). Any thread may call these.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// Every byte maps; the five bytes undefined in code page 1252 (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the control characters of the same value.
std::string Cp1252ToUtf8(std::string_view cp1252);

// Characters without a code page 1252 form become '?'. Malformed UTF-8 bytes
// become '?' one by one.
std::string Utf8ToCp1252(std::string_view utf8);

// Typed text: as Utf8ToCp1252, but a character without a code page 1252
// form, or a malformed byte, is left out rather than typed as '?'.
std::string TypedUtf8ToCp1252(std::string_view utf8);

// Printable in code page 1252: ASCII 0x20..0x7E and the defined letters and
// signs from 0x80 up (0xA0 no-break space included).
bool IsPrintableCp1252(unsigned char c);

// ASCII-only case folding, as the C runtime does in the "C" locale.
char ToLowerAscii(char c);
char ToUpperAscii(char c);
int StrICmp(const char* a, const char* b);
int StrNICmp(const char* a, const char* b, std::size_t n);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Three-way compare with ASCII case folding: < 0, 0 or > 0.
int CompareNoCase(std::string_view a, std::string_view b);
// Strict weak order for sorting names case-insensitively; ties broken by
// plain byte order so equal-but-for-case names keep one stable order.
bool LessNoCase(std::string_view a, std::string_view b);
// Key order for maps and sets whose keys ignore case: names equal but for
// case are one key (unlike LessNoCase, which keeps them apart).
struct KeyLessNoCase {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return CompareNoCase(a, b) < 0; }
};

}  // namespace plat
