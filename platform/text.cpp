#include "platform/text.h"

#include <cstdint>

#include "platform/file_names.h"
#include "platform/safeguards.h"

namespace plat {

namespace {

// Code points of bytes 0x80..0x9F. The five bytes the code page leaves
// undefined map to the C1 control of the same value, so every byte survives
// a round trip.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char32_t ByteToCodePoint(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return kHighControls[b - 0x80];
  return b;
}

// -1 when the code point has no code page 1252 form.
int CodePointToByte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == cp) return 0x80 + i;
  }
  return -1;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Every code point of the table is below 0x10000.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when the
// bytes there are not a well-formed sequence (overlong forms, surrogates and
// values past U+10FFFF included).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t* cp) {
  const unsigned char b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  std::size_t len;
  char32_t value;
  char32_t minimum;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, value = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, value = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, value = b0 & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    value = (value << 6) | (b & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *cp = value;
  return len;
}

// With a substitute, what has no code page 1252 form becomes that byte;
// without one (0) it is left out.
std::string Utf8ToCp1252Or(std::string_view utf8, char substitute) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    const std::size_t len = DecodeUtf8(utf8, i, &cp);
    const int b = len == 0 ? -1 : CodePointToByte(cp);
    if (b >= 0)
      out += static_cast<char>(b);
    else if (substitute != 0)
      out += substitute;
    i += len == 0 ? 1 : len;
  }
  return out;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size());
  for (char c : cp1252) AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToCp1252(std::string_view utf8) { return Utf8ToCp1252Or(utf8, '?'); }

std::string TypedUtf8ToCp1252(std::string_view utf8) { return Utf8ToCp1252Or(utf8, 0); }

bool IsValidUtf8(std::string_view text) {
  char32_t cp = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = DecodeUtf8(text, i, &cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string NativeFileName(std::string_view name) {
  return IsValidUtf8(name) ? std::string(name) : Cp1252ToUtf8(name);
}

std::string GameFileName(std::string_view native) {
  if (!IsValidUtf8(native)) return std::string(native);
  std::string out;
  out.reserve(native.size());
  char32_t cp = 0;
  for (std::size_t i = 0; i < native.size();) {
    const std::size_t len = DecodeUtf8(native, i, &cp);
    const int b = CodePointToByte(cp);
    if (b < 0) return std::string(native);
    out += static_cast<char>(b);
    i += len;
  }
  return out;
}

std::string CutFileName(std::string_view name, std::size_t maxNativeBytes) {
  const bool utf8 = IsValidUtf8(name);
  std::size_t used = 0;
  std::size_t end = 0;
  while (end < name.size()) {
    std::size_t len = 1;
    std::size_t bytes = 1;
    if (utf8) {
      char32_t cp = 0;
      len = bytes = DecodeUtf8(name, end, &cp);
    } else {
      const char32_t cp = ByteToCodePoint(static_cast<unsigned char>(name[end]));
      bytes = cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
    }
    if (used + bytes > maxNativeBytes) break;
    used += bytes;
    end += len;
  }
  // A cut code page name may have become well-formed UTF-8; kept as it is
  // then, it takes fewer bytes on disk, never more.
  return std::string(name.substr(0, end));
}

bool IsPrintableCp1252(unsigned char c) {
  if (c >= 0x20 && c <= 0x7E) return true;
  if (c >= 0xA0) return true;
  if (c >= 0x80) return c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D;
  return false;
}

char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = static_cast<unsigned char>(ToLowerAscii(a[i]));
    const int cb = static_cast<unsigned char>(ToLowerAscii(b[i]));
    if (ca != cb) return ca - cb;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int StrICmp(const char* a, const char* b) {
  return CompareNoCase(a ? std::string_view(a) : std::string_view(),
                       b ? std::string_view(b) : std::string_view());
}

int StrNICmp(const char* a, const char* b, std::size_t n) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = static_cast<unsigned char>(ToLowerAscii(a[i]));
    const int cb = static_cast<unsigned char>(ToLowerAscii(b[i]));
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;
  }
  return 0;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

bool LessNoCase(std::string_view a, std::string_view b) {
  const int folded = CompareNoCase(a, b);
  if (folded != 0) return folded < 0;
  return a < b;  // std::string_view compares bytes as unsigned
}

}  // namespace plat
