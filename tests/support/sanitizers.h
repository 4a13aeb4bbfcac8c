// Which sanitizer a test program is built with, for the few tests that play
// a shorter form of a long check there or skip what a sanitizer cannot see.
//
// QV_TEST_ASAN: AddressSanitizer (gcc says so with __SANITIZE_ADDRESS__,
// clang with __has_feature). QV_TEST_TSAN: ThreadSanitizer, likewise.
// Header only, macros only.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define QV_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_TEST_ASAN 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define QV_TEST_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QV_TEST_TSAN 1
#endif
#endif
