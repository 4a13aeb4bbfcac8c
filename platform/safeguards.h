// Include last in every .cpp of the game. Poisons calls the project forbids:
// unbounded string copies and formats (use plat::CopyString, plat::FormatTo)
// glibc's rand (use crt_rand, or the rule generators), and the C library's
// case folding and case-insensitive compares, which follow the process locale
// (use plat::ToLowerAscii, plat::StrICmp and the rest of platform/text.h).
// Anything included after this header may not use them either, so it must
// stay last.
#pragma once

// A batched build (QV_UNITY) compiles several .cpp files as one, and the
// next file's includes would come after the poison, so there it is left out;
// the test build_checks.poisoned_names reads these lines and checks the
// sources for the names in every build.
#ifndef QV_UNITY_BUILD
#pragma GCC poison sprintf vsprintf strcpy strcat gets
#pragma GCC poison rand srand
#pragma GCC poison strcasecmp strncasecmp tolower toupper
#endif
