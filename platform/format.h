// Checked printf-style formatting. The format attribute makes a wrong
// conversion a compile error; the output is always terminated and cut to the
// buffer. 32-bit fields (DWORD, LONG) take "%u" / "%d", never "%lu".
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace plat {

// Returns the length the full text would have had (like snprintf), or -1 on
// a format error (out then holds "").
int FormatTo(char* out, std::size_t outSize, const char* format, ...) __attribute__((format(printf, 3, 4)));
int FormatToV(char* out, std::size_t outSize, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// Copies at most outSize - 1 bytes of src and terminates; returns the
// length of src (so a result >= outSize means it was cut).
std::size_t CopyString(char* out, std::size_t outSize, const char* src);

}  // namespace plat
