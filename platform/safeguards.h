// Include last in every .cpp of the game. Poisons calls the project forbids:
// unbounded string copies and formats (use plat::CopyString, plat::FormatTo)
// glibc's rand (use crt_rand, or the rule generators), and the C library's
// case folding and case-insensitive compares, which follow the process locale
// (use plat::ToLowerAscii, plat::StrICmp and the rest of platform/text.h).
// Anything included after this header may not use them either, so it must
// stay last.
#pragma once

#pragma GCC poison sprintf vsprintf strcpy strcat gets
#pragma GCC poison rand srand
#pragma GCC poison strcasecmp strncasecmp tolower toupper
