// Window code runs on one thread: the first thread that enters the window
// system owns it for the rest of the run. Debug builds assert it at every
// public entry; release builds check nothing.
#pragma once

#include <cassert>

// True when the calling thread is the window system's thread (the first
// caller becomes it).
bool OnWindowThread();

#ifdef NDEBUG
#define QV_ASSERT_WINDOW_THREAD() ((void)0)
#else
#define QV_ASSERT_WINDOW_THREAD() assert(OnWindowThread())
#endif
