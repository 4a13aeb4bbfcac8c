/*
 * Converts between bytes and Base64 text, with kAlphabet giving the digit for a 6-bit value and
 * DigitValue going the other way for the decoder. The pointer overloads do the work; the vector
 * and string overloads pass on data and size.
 */
#include "core/base64.h"

#include "platform/safeguards.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DigitValue(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

void Base64EncodeText(std::string& out, const void* bytes, std::size_t count) {
  // Cleared before the input is read, so bytes must not point into out.
  out.clear();
  if (bytes == nullptr) return;
  const auto* in = static_cast<const unsigned char*>(bytes);
  std::size_t groups = count / 3;
  out.reserve(groups * 4 + groups * 4 / 72);
  std::size_t onLine = 0;
  for (std::size_t g = 0; g < groups; ++g) {
    unsigned value = (unsigned{in[3 * g]} << 16) | (unsigned{in[3 * g + 1]} << 8) | in[3 * g + 2];
    for (int shift = 18; shift >= 0; shift -= 6) {
      // Tested before a digit is written: 54 bytes give 72 characters and no line feed, 57 bytes
      // give 72, a line feed and 4 more.
      if (onLine == 72) {
        out.push_back('\n');
        onLine = 0;
      }
      out.push_back(kAlphabet[(value >> shift) & 63]);
      ++onLine;
    }
  }
}

void Base64EncodeText(std::string& out, const std::vector<std::uint8_t>& bytes) {
  Base64EncodeText(out, bytes.data(), bytes.size());
}

bool Base64DecodeBytes(std::vector<std::uint8_t>& out, const char* text, std::size_t length) {
  // A leading NUL counts as empty whatever the length, but a text of skipped characters alone
  // succeeds with out empty.
  if (text == nullptr || length == 0 || *text == '\0') return false;
  out.clear();
  out.reserve(length / 4 * 3);
  unsigned bits = 0;
  int bitCount = 0;
  for (std::size_t i = 0; i < length; ++i) {
    int digit = DigitValue(static_cast<unsigned char>(text[i]));
    if (digit < 0) continue;
    bits = ((bits << 6) | static_cast<unsigned>(digit)) & 0xFFFFFF;
    bitCount += 6;
    if (bitCount >= 8) {
      bitCount -= 8;
      // For "TW" the digits 19 and 22 give 1238 in 12 bits; shifting by 4 writes 77, 'M', and
      // keeps 4 bits for the next digit.
      out.push_back(static_cast<std::uint8_t>((bits >> bitCount) & 0xFF));
    }
  }
  return true;
}

bool Base64DecodeBytes(std::vector<std::uint8_t>& out, const std::string& text) {
  return Base64DecodeBytes(out, text.data(), text.size());
}
