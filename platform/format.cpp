/*
 * Each variadic function only opens and closes the argument list around its va_list twin, which
 * does the formatting with vsnprintf, into the caller's buffer or a string sized to fit.
 */
#include "platform/format.h"

#include <cstdio>
#include <cstring>

#include "platform/safeguards.h"

namespace plat {

int FormatToV(char* out, std::size_t outSize, const char* format, va_list args) {
  // Without a buffer the result is 0, not the full length, so this can't be used to measure text.
  if (out == nullptr || outSize == 0) return 0;
  const int n = std::vsnprintf(out, outSize, format, args);
  if (n < 0) out[0] = '\0';
  return n;
}

int FormatTo(char* out, std::size_t outSize, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = FormatToV(out, outSize, format, args);
  va_end(args);
  return n;
}

std::string FormatV(const char* format, va_list args) {
  // The measuring pass uses up its list, so it runs on a copy and args stays fresh for the second
  // pass.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  // One extra byte takes vsnprintf's terminator; the resize below drops it.
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(n));
  return text;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  return text;
}

std::size_t CopyString(char* out, std::size_t outSize, const char* src) {
  if (src == nullptr) src = "";
  const std::size_t len = std::strlen(src);
  if (out == nullptr || outSize == 0) return len;
  // With outSize 4, "abcdef" gives n = 3: "abc" is stored and 6 returned.
  const std::size_t n = len < outSize - 1 ? len : outSize - 1;
  std::memcpy(out, src, n);
  out[n] = '\0';
  return len;
}

}  // namespace plat
