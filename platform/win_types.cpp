/*
 * Compares GUIDs and converts them to and from text. The parser checks the length and dashes,
 * reads five hex groups into 64-bit integers and cuts those into fields. The formatter writes the
 * fields in the same order, so its output parses back to an equal GUID.
 */
#include "platform/win_types.h"

#include <cstring>

#include "platform/safeguards.h"

bool operator==(const GUID& a, const GUID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

namespace plat {

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads `digits` hex digits at text; false on any other character.
bool ReadHex(const char* text, int digits, ULONGLONG* value) {
  ULONGLONG v = 0;
  for (int i = 0; i < digits; ++i) {
    const int d = HexDigitValue(text[i]);
    if (d < 0) return false;
    // Twelve digits at most are asked for, 48 bits, so the shift loses nothing.
    v = (v << 4) | static_cast<ULONGLONG>(d);
  }
  *value = v;
  return true;
}

}  // namespace

bool GuidFromString(const char* text, GUID* out) {
  if (text == nullptr || out == nullptr) return false;
  std::size_t length = std::strlen(text);
  if (length == 38) {
    if (text[0] != '{' || text[37] != '}') return false;
    // Steps over the opening brace; the closing one now sits at index 36, past everything read
    // below.
    ++text;
    length = 36;
  }
  if (length != 36) return false;
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return false;

  ULONGLONG d1, d2, d3, d4a, d4b;
  if (!ReadHex(text, 8, &d1) || !ReadHex(text + 9, 4, &d2) || !ReadHex(text + 14, 4, &d3) ||
      !ReadHex(text + 19, 4, &d4a) || !ReadHex(text + 24, 12, &d4b))
    return false;

  GUID g;
  g.Data1 = static_cast<DWORD>(d1);
  g.Data2 = static_cast<WORD>(d2);
  g.Data3 = static_cast<WORD>(d3);
  g.Data4[0] = static_cast<BYTE>(d4a >> 8);
  g.Data4[1] = static_cast<BYTE>(d4a);
  // The first byte in the text is the highest of the group: 0123456789ab gives Data4[2] = 0x01
  // (shift 40) and Data4[7] = 0xab (shift 0).
  for (int i = 0; i < 6; ++i) g.Data4[2 + i] = static_cast<BYTE>(d4b >> (8 * (5 - i)));
  *out = g;
  return true;
}

void GuidToString(const GUID& guid, char out[37]) {
  static const char kDigits[] = "0123456789abcdef";
  char* p = out;
  auto put = [&p](ULONGLONG value, int digits) {
    // Highest digit first, keeping leading zeros: 0x1f with 4 digits gives 001f.
    for (int i = digits - 1; i >= 0; --i) *p++ = kDigits[(value >> (4 * i)) & 0xF];
  };
  put(guid.Data1, 8);
  *p++ = '-';
  put(guid.Data2, 4);
  *p++ = '-';
  put(guid.Data3, 4);
  *p++ = '-';
  put(guid.Data4[0], 2);
  put(guid.Data4[1], 2);
  *p++ = '-';
  for (int i = 2; i < 8; ++i) put(guid.Data4[i], 2);
  *p = '\0';
}

}  // namespace plat
