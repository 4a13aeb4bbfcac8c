/*
 * Works on text through free functions that keep no state between calls. UnescapedText sizes a
 * buffer for UnescapeText, which rewrites the text in one forward pass. FormatMillions scales a
 * number, fetches its unit from the global string table and prints through FormatString. The
 * character tests return 1 or 0 and serve as building blocks: RemoveBlanks filters with one,
 * IsValidFileName applies another to each byte.
 */
#include "core/text_helpers.h"

#include <cstdarg>
#include <cstring>
#include <utility>
#include <vector>

#include "core/string_table.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/text.h"

// Last: poisons the calls the game must not make.
#include "platform/safeguards.h"

namespace {
bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::string UnescapedText(const char* text) {
  if (text == nullptr) return std::string();
  const unsigned n = static_cast<unsigned>(std::strlen(text));
  std::vector<char> out(n + 2, '\0');
  UnescapeText(text, out.data(), n);
  return std::string(out.data());
}

void UnescapeText(const char* src, char* dst, unsigned n) {
  if (dst == nullptr) return;
  if (src == nullptr) {
    dst[0] = '\0';
    return;
  }
  // Never read past the source's own terminator, whatever n the caller gave.
  n = static_cast<unsigned>(strnlen(src, n));
  // The code below copies src[0] unconditionally and looks back at src[i - 1], so it needs at
  // least one character.
  if (n == 0) {
    dst[0] = '\0';
    return;
  }
  // o: last byte written; k: last byte written that ends real text, so
  // blanks before a line break can be dropped by stepping back to it.
  unsigned o = 0;
  unsigned k = 0;
  dst[0] = src[0];
  for (unsigned i = 1; i < n; ++i) {
    const char c = src[i];
    if (c == '\\' && i + 1 < n) {
      // A blank just before the escape is overwritten by it.
      if (dst[o] != ' ') ++o;
      const char e = src[i + 1];
      if (e == 'n' || e == 'r') {
        dst[o] = e == 'n' ? '\n' : '\r';
        ++i;
        while (i + 1 < n && IsBlankOrTab(src[i + 1])) ++i;
      } else if (e == 't') {
        dst[o] = '\t';
        ++i;
      } else {
        // An unknown escape writes only the backslash. i stays put, so the next pass handles the
        // following character by the normal rules.
        dst[o] = '\\';
      }
    } else if (c == ' ') {
      // Tabs count towards the run once a blank has started it. Three blanks give one tab, two
      // give one blank; k stays behind so a line break can still drop either.
      unsigned j = i;
      while (j < n && IsBlankOrTab(src[j])) ++j;
      ++o;
      dst[o] = (j - i >= 3) ? '\t' : ' ';
      i = j - 1;
    } else if (c == '\n') {
      // For "ab", two blanks and a line break, o is 2 and k is 1: stepping back to 1 puts the
      // break at index 2, over the blank.
      if (IsBlankOrTab(src[i - 1])) o = k;
      ++o;
      dst[o] = '\n';
      k = o;
      while (i + 1 < n && IsBlankOrTab(src[i + 1])) ++i;
    } else {
      ++o;
      dst[o] = c;
      if (c != '\t') k = o;
    }
  }
  ++o;
  // Each pass consumes at least one source character per byte written, so o never exceeds n and
  // the terminator fits in n + 1 bytes.
  if (n >= o) dst[o] = '\0';
}

int FormatString(std::string& out, const char* fmt, ...) {
  if (fmt == nullptr) return 0;
  va_list args;
  va_start(args, fmt);
  // Formatted into a separate string first, so an argument may point into out's own buffer.
  std::string text = plat::FormatV(fmt, args);
  va_end(args);
  if (text.empty()) return 0;
  out = std::move(text);
  return static_cast<int>(out.size());
}

void FormatMillions(DWORD millions, std::string& out) {
  const char* key = "MillionAbbreviation";
  float value = static_cast<float>(millions);
  // 1500 gives 1.500 with the billion unit, 2500000 gives 2.500 with the trillion unit.
  if (millions > 999999u) {
    key = "TrillionAbbreviation";
    value = static_cast<float>(millions) * 0.000001f;
  } else if (millions > 999u) {
    key = "BillionAbbreviation";
    value = static_cast<float>(millions) * 0.001f;
  }
  const char* unit = g_pStringTable != nullptr ? g_pStringTable->GetString("Common", key) : "";
  // FormatString leaves out alone on an empty result, so old text must be cleared here.
  out.clear();
  FormatString(out, "%0.*f %s", 3, static_cast<double>(value), unit);
}

void AssignCString(std::string& out, const char* text) {
  if (text == nullptr)
    out.clear();
  else
    out = text;
}

std::string& RemoveBlanks(std::string& out, const std::string& text) {
  // Built apart from out, so both parameters may be the same string.
  std::string result;
  result.reserve(text.size());
  for (char c : text)
    if (!IsBlankChar(static_cast<unsigned char>(c))) result.push_back(c);
  out = std::move(result);
  return out;
}

int ReplaceFirst(std::string& text, const std::string& what, const std::string& with) {
  // An empty what matches at position 0, so with is inserted in front and the result is 1.
  const std::size_t at = text.find(what);
  if (at == std::string::npos) return 0;
  text.replace(at, what.size(), with);
  return 1;
}

int ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  // An empty what would match at every resume position and the loop would never end.
  if (what.empty()) return 0;
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
    ++count;
  }
  return count;
}

int IsBlankChar(int c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '\0'; }

int IsClosingPunctuation(unsigned c) {
  switch (c) {
    case '!':
    case '"':
    case '%':
    case '\'':
    case ')':
    case ',':
    case '.':
    case ':':
    case ';':
    case '?':
    case ']':
    case '}':
      return 1;
    default:
      return 0;
  }
}

int IsValidFileNameChar(unsigned c) {
  if (c <= 31) return 0;
  switch (c) {
    case '"':
    case '%':
    case ',':
    case '.':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
      return 0;
    default:
      return 1;
  }
}

// The dot is refused too, so this suits a bare name: "save1" passes, "save.1" does not.
int IsValidFileName(const unsigned char* name) {
  if (name == nullptr || name[0] == 0) return 0;
  for (const unsigned char* p = name; *p != 0; ++p)
    if (!IsValidFileNameChar(*p)) return 0;
  return 1;
}

int IsPrintableChar(int c) {
  // This range check comes first so that the cast below cannot change the value.
  if (c < 32 || c > 255) return 0;
  if (c <= 126) return 1;  // the C locale's printable range
  // Above ASCII the game's texts are code page 1252.
  return plat::IsPrintableCp1252(static_cast<unsigned char>(c)) ? 1 : 0;
}

int AppendFileTo(FILE* out, const char* path) {
  if (out == nullptr || path == nullptr) return 0;
  const std::string native = plat::ResolvePath(path);
  // Binary mode keeps the bytes unchanged. An empty file adds nothing and still returns 1.
  FILE* in = std::fopen(native.c_str(), "rb");
  if (in == nullptr) return 0;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) std::fwrite(buffer, 1, n, out);
  std::fclose(in);
  return 1;
}

// Digits come first, so 'A' has value 10 rather than the 0 of standard Base64. The 65 characters
// and the terminator fill the array.
const char g_szBase64Alphabet[66] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/=";
